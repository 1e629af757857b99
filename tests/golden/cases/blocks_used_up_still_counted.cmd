dump/b32.bin -v2 -blocks:20X3:8
