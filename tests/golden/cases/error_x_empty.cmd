dump/three.bin -X
