dump/three.bin -Odump/three.bin
