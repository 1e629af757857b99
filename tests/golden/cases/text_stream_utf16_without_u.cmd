text/prose16.txt -xoh -v0
