dump/three.bin -v3
