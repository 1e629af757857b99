dump/nosuchfile.bin
