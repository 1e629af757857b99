dump/three.bin -dws -xo -o:n -E10
