dump/all256.bin -o:n -B65 -E100
