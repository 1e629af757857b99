#!/usr/bin/env bash
# Times the image dump with every option (-exe:A) on one big 64-bit program
# made here: tens of thousands of functions, each with unwind information (a
# runtime function apiece in the exception directory) and a COFF symbol, and
# resources of thousands of string-table blocks and dialogs, all dumped in
# hex as well; then the same with -json (everything but the hex lines, as one
# document). objdump -x and llvm-readobj read the same file in the same run,
# and the ratios are printed.
# Usage: bench/executable_image.sh [FUNCTIONS]   (default 30000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-30000}
"$root/scripts/build" "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
zinth=$root/build/zinth

t=$(mktemp -d /tmp/zinth-bench-image.XXXXXX)
trap 'rm -rf "$t"' EXIT
python3 - "$t" "$n" <<'PY'
import sys
out, n = sys.argv[1], int(sys.argv[2])
with open(out + '/big.c', 'w') as c:
    c.write('#include <windows.h>\n')
    for i in range(n):
        c.write('int __attribute__((noinline)) work_%d(int x) { volatile int v[4]; v[x & 3] = x; return v[0] + %d; }\n'
                % (i, i))
    c.write('void start(void) { int s = 0;\n')
    for i in range(0, n, 101):
        c.write('  s += work_%d(s);\n' % i)
    c.write('  ExitProcess((UINT)s); }\n')
with open(out + '/big.rc', 'w') as r:
    r.write('#include <windows.h>\nSTRINGTABLE\nBEGIN\n')
    for i in range(n):
        r.write('  %d "String number %d of the benchmark image, with some text after it"\n' % (i + 1, i))
    r.write('END\n')
    for d in range(n // 30):
        r.write('%d DIALOG 0, 0, 200, 100\nSTYLE DS_SETFONT | WS_POPUP | WS_CAPTION\nCAPTION "Dialog %d"\n'
                'FONT 8, "MS Shell Dlg"\nBEGIN\n' % (d + 1, d))
        for k in range(6):
            r.write('  PUSHBUTTON "Button %d", %d, %d, 10, 40, 14\n' % (k, 100 + k, 10 + 30 * k))
        r.write('END\n')
PY
x86_64-w64-mingw32-windres "$t/big.rc" -O coff -o "$t/big_res.o"
x86_64-w64-mingw32-gcc -O1 -nostartfiles -nostdlib -e start -o "$t/big.exe" "$t/big.c" "$t/big_res.o" -lkernel32
cat "$t/big.exe" >/dev/null

seconds() {  # best of three wall-clock runs
  local best=""
  for _ in 1 2 3; do
    local t0 t1 s
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    s=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
  done
  echo "$best"
}

file=$t/big.exe
size=$(stat -c %s "$file")
lines=$("$zinth" -exe:A "$file" | wc -l)
functions=$("$zinth" -exe:A "$file" | grep -c 'other missing?' || true)
strings=$("$zinth" -exe:A "$file" | grep -c '^[0-9][0-9 ]*: String number' || true)
zt=$(seconds "$zinth" -exe:A "$file")
jt=$(seconds "$zinth" -json -exe:A "$file")
jbytes=$("$zinth" -json -exe:A "$file" | wc -c)
printf 'big.exe: %d bytes; -exe:A prints %d lines (%d runtime functions, %d strings)\n' "$size" "$lines" \
  "$functions" "$strings"
printf '  %-64s %8.3f s\n' "zinth -exe:A" "$zt"
printf '  %-64s %8.3f s   %6.3f times the text'"'"'s time (%d bytes of JSON)\n' "zinth -json -exe:A" "$jt" \
  "$(echo "$jt / $zt" | bc -l)" "$jbytes"
for tool in "x86_64-w64-mingw32-objdump -x" "x86_64-w64-mingw32-objdump -x -s" \
  "llvm-readobj --file-headers --sections --coff-imports --coff-exports --unwind" \
  "llvm-readobj --coff-resources"; do
  read -r -a cmd <<<"$tool"
  if ! command -v "${cmd[0]}" >/dev/null; then echo "  $tool: not installed"; continue; fi
  ot=$(seconds "${cmd[@]}" "$file")
  printf '  %-64s %8.3f s   zinth takes %6.3f times its time\n' "$tool" "$ot" "$(echo "$zt / $ot" | bc -l)"
done
