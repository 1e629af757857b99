dump/twenty.bin -xh
