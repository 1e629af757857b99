dump/all256.bin
