dump/three.bin -v0
