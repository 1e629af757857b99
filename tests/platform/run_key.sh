#!/usr/bin/env bash
# The key wait on a terminal: the probe reads one key from a pseudo-terminal
# (script(1)) on which the test types 'k', without echo; it must get 107.
# Usage: run_key.sh PROBE   (the program, or a script that runs it)
set -uo pipefail
probe=$1
command -v script >/dev/null || { echo "script(1) is missing: no terminal to test the key wait on"; exit 1; }
out=$( (sleep 2; printf 'k') | timeout 60 script -qec "$(printf '%q' "$probe") --key" /dev/null 2>&1)
# What a console shows, less its control sequences and line ends.
text=$(printf '%s' "$out" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r\n ')
if [ "$text" != "key:107" ]; then
  echo "the key wait read: $(printf '%s' "$out" | cat -A)"
  exit 1
fi
