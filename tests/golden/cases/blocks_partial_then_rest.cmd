dump/b32.bin -blocks:10
