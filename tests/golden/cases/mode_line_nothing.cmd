dump/three.bin -xoha
