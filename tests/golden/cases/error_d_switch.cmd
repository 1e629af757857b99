dump/three.bin -ddx
