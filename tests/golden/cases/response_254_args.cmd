@cmdline/args254.txt dump/three.bin
