dump/wild/*.zzz
