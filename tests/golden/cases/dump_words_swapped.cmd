dump/all256.bin -dws -E40
