dump/twenty.bin -B200
