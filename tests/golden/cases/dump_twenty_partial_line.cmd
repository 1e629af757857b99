dump/twenty.bin
