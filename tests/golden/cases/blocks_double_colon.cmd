dump/b32.bin -v2 -blocks::
