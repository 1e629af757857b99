dump/three.bin -xq
