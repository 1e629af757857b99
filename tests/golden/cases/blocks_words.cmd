dump/b32.bin -dw -blocks:8
