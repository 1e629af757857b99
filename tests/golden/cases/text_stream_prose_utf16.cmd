text/prose16.txt -xohu
