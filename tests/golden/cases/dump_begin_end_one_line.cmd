dump/b300.bin -B16 -E32
