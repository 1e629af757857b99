dump/empty.bin
