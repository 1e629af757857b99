@cmdline/self.txt
