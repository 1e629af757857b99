dump/b300.bin -B5 -E60
