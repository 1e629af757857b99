text/prose.txt -Xoh
