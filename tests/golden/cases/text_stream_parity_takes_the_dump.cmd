text/prose.txt -xoh -p -E32
