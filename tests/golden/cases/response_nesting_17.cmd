@cmdline/deep00.txt
