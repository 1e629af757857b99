text/letters200.txt -xoh
