/V1 /dev/null
