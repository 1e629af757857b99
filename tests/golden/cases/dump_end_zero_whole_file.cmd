dump/twenty.bin -E0
