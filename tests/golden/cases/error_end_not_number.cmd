dump/three.bin -E1k
