text/ab_cdefg.bin -a
