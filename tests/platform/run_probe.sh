#!/usr/bin/env bash
# Runs the platform probe in a fresh directory and compares what it prints
# with tests/platform/probe.out, byte for byte.
# Usage: run_probe.sh PROBE [--update]   (PROBE: the program, or a script that
# runs it, such as the Windows build's under Wine)
set -uo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$work" "$out"' EXIT
(cd "$work" && TZ=UTC ZINTH_PROBE='grüße' "$probe" </dev/null >"$out")
rc=$?
if [ "${2:-}" = "--update" ]; then cp "$out" "$here/probe.out"; exit $rc; fi
[ $rc -eq 0 ] || { echo "the probe ended with code $rc"; exit 1; }
if ! cmp -s "$out" "$here/probe.out"; then
  echo "the probe's account differs from $here/probe.out:"
  diff "$here/probe.out" "$out" | head -40
  exit 1
fi
