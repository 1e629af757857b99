dump/three.bin -B12x
