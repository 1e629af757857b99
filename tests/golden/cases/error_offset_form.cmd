dump/three.bin -o:x
