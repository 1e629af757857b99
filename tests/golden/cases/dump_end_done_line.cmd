dump/b500.bin -E100 -B80
