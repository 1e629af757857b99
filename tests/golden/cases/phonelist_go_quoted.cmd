'-go"/dev/null"x0' -v6 phonelist/eof_mark.txt
