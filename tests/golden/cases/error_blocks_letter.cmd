dump/three.bin -blocks:4y
