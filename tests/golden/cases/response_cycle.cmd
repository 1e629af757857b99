@cmdline/cycle_a.txt
