text/ten_runs.bin -a
