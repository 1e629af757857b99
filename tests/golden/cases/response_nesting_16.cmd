@cmdline/deep01.txt -v1
