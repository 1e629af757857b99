dump/words6.bin -dw
