dump/three.bin dump/nosuchfile.bin dump/twenty.bin
