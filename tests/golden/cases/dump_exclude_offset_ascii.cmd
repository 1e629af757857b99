dump/twenty.bin -Xoa
