text/ab_cdefg.bin -a -B3 -E5
