@cmdline/unterminated.txt -xoh
