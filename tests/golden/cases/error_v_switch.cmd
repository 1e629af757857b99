dump/three.bin -vx
