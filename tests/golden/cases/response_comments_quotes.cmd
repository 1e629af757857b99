@cmdline/args_basic.txt
