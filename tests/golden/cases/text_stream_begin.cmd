text/prose.txt -xoh -B200
