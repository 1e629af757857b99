@cmdline/echo_wrap.txt
