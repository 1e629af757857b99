text/strings.o -a
