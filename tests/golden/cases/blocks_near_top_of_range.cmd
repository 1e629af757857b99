dump/b32.bin -B4294967290 -blocks:10
