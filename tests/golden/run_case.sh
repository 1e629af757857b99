#!/usr/bin/env bash
# Runs zinth with the arguments of one golden case inside tests/fixtures and
# compares its whole stdout, byte for byte, with the stored output, and its
# exit code with the stored code.
# Usage: run_case.sh ZINTH CASE.cmd [--update]
set -uo pipefail
zinth=$1
cmd=$2
base=${cmd%.cmd}
mode=${3:-}
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
# Times print in UTC and texts sort the same on every machine.
export TZ=UTC LC_ALL=C
want_rc=0
[ -f "$base.rc" ] && want_rc=$(cat "$base.rc")

out=$(mktemp)
trap 'rm -f "$out"' EXIT
eval "set -- $(cat "$cmd")"
(cd "$fixtures" && "$zinth" "$@" </dev/null >"$out")
rc=$?
# The size of the work record, the mapped address and the checkout's place
# depend on the build: they are written as N, ADDR and FIXTURES in the stored
# outputs. Under Wine the checkout's place reads as a path of its drive Z:
# (in a JSON text with its backslashes escaped).
WINFIXTURES="Z:${fixtures//\//\\}" JSONWINFIXTURES="Z:${fixtures//\//\\\\}" FIXTURES=$fixtures perl -0pi -e 's/(work memory of )\d+( bytes\.)/${1}N$2/; s/\(map at 0x[0-9a-f]+\)/(map at ADDR)/g; s/\Q$ENV{FIXTURES}\E/FIXTURES/g; s/\Q$ENV{WINFIXTURES}\E/FIXTURES/g; s/\Q$ENV{JSONWINFIXTURES}\E/FIXTURES/g' "$out"

if [ "$mode" = "--update" ]; then
  cp "$out" "$base.out"
  if [ "$rc" -ne 0 ]; then echo "$rc" >"$base.rc"; else rm -f "$base.rc"; fi
  exit 0
fi
status=0
if [ "$rc" != "$want_rc" ]; then
  echo "exit code $rc, expected $want_rc"
  status=1
fi
if ! cmp -s "$out" "$base.out"; then
  echo "stdout differs from $base.out:"
  diff <(cat -A "$base.out") <(cat -A "$out") | head -40
  status=1
fi
exit $status
