@cmdline/empty.txt
