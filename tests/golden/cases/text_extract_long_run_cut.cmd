text/long_run.bin -a
