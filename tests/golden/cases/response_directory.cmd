@cmdline
