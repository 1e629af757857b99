dump/b300.bin -v2 -blocks:16X2 -E48
