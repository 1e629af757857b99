dump/b300.bin -blocks:16X4:256
