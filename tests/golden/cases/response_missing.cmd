@cmdline/nosuch.txt
