text/ab_cdefg.bin -aa
