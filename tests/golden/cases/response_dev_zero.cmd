@/dev/zero
