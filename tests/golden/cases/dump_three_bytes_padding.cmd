dump/three.bin
