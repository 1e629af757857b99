#!/usr/bin/env bash
# Times the image dump with every option on two large files made here: a
# 32-bit program with tens of thousands of COFF symbols (i686-w64-mingw32-gcc
# keeps them) and an import library of tens of thousands of entries
# (llvm-dlltool: one short import member each), against objdump -x -t and
# llvm-readobj on the same files in the same run, and prints the ratios.
# Usage: bench/executable.sh [FUNCTIONS]   (default 30000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-30000}
"$root/scripts/build" "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
zinth=$root/build/zinth

t=$(mktemp -d /tmp/zinth-bench-exe.XXXXXX)
trap 'rm -rf "$t"' EXIT
python3 - "$t" "$n" <<'PY'
import sys
out, n = sys.argv[1], int(sys.argv[2])
with open(out + '/many.c', 'w') as c:
    for i in range(n):
        c.write('int __attribute__((noinline)) function_number_%d(int x) { return x + %d; }\n' % (i, i))
        c.write('static int table_%d[2] = {%d, %d};\n' % (i, i, i + 1))
    c.write('int __stdcall start(void) { int s = 0;\n')
    for i in range(0, n, 97):
        c.write('  s += function_number_%d(s) + table_%d[s & 1];\n' % (i, i))
    c.write('  return s; }\n')
with open(out + '/many.def', 'w') as d:
    d.write('LIBRARY many_exports_library.dll\nEXPORTS\n')
    for i in range(n):
        d.write('  exported_entry_number_%d\n' % i)
PY
i686-w64-mingw32-gcc -O1 -nostartfiles -nostdlib -fno-asynchronous-unwind-tables -e _start@0 \
  -Wl,--build-id -o "$t/many.exe" "$t/many.c"
llvm-dlltool -m i386 -d "$t/many.def" -l "$t/many.lib"
cat "$t/many.exe" "$t/many.lib" >/dev/null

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

compare() {  # file, zinth switch, then the other tools, one per argument
  local file=$1 switch=$2
  shift 2
  local size lines zt
  size=$(stat -c %s "$file")
  lines=$("$zinth" "$switch" "$file" | wc -l)
  zt=$(seconds "$zinth" "$switch" "$file")
  printf '%s: %d bytes, %d lines with %s\n' "$(basename "$file")" "$size" "$lines" "$switch"
  printf '  %-52s %8.3f s\n' "zinth $switch" "$zt"
  for tool in "$@"; do
    read -r -a cmd <<<"$tool"
    if ! command -v "${cmd[0]}" >/dev/null; then echo "  $tool: not installed"; continue; fi
    local ot
    ot=$(seconds "${cmd[@]}" "$file")
    printf '  %-52s %8.3f s   zinth takes %5.2f times its time\n' "$tool" "$ot" "$(echo "$zt / $ot" | bc -l)"
  done
}

"$zinth" -exe:S "$t/many.exe" | grep -m1 '^Symbol Table' | tr -d '\r'
compare "$t/many.exe" -exe:A "i686-w64-mingw32-objdump -x -t" "llvm-readobj --file-headers --sections --coff-debug-directory --symbols"
compare "$t/many.lib" -lib:A "i686-w64-mingw32-objdump -x -t" "llvm-readobj --file-headers --sections --symbols"
