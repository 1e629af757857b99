dump/parity.bin -p
