dump/percent.txt
