#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: the program, its manual page and its
# documents land under the prefix, and the installed program runs.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/zinth >/dev/null
for f in bin/zinth share/man/man1/zinth.1 share/doc/zinth/README.md share/doc/zinth/copyright; do
  [ -f "$dest/opt/zinth/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^\.TH ZINTH 1 .*"Zinth [0-9]' "$dest/opt/zinth/share/man/man1/zinth.1" \
  || { echo "the installed page carries no version"; exit 1; }
printf 'AB' >"$dest/two.bin"
out=$("$dest/opt/zinth/bin/zinth" "$dest/two.bin" | tr -d '\r')
grep -q '^0000:000[0-9A-F] 41 42  *AB$' <<<"$out" || { echo "installed zinth printed: $out"; exit 1; }
