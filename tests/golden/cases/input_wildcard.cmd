dump/wild/*.txt
