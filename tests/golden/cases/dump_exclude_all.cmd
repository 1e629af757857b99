dump/twenty.bin -xoha
