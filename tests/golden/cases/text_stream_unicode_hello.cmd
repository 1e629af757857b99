text/hello16.txt -xohu
