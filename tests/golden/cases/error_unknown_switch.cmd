dump/three.bin -q
