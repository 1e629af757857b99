text/strings.o -aa3
