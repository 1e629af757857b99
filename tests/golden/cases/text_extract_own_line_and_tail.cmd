text/run70_tail7.bin -a
