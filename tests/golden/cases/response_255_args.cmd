@cmdline/args255.txt dump/three.bin
