dump/nodir/deeper/file.txt
