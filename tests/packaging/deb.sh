#!/usr/bin/env bash
# The Debian package: cpack builds it from the build tree, dpkg-deb shows its
# control fields and files, and lintian reports no error.
# Usage: deb.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/zinth_*.deb)
info=$(dpkg-deb --info "$deb")
for field in "Package: zinth" "Version: $version" "Section: utils" "Description: " "Depends: .*libc6"; do
  grep -qE "^ $field" <<<"$info" || { echo "control lacks '$field'"; echo "$info"; exit 1; }
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/zinth ./usr/share/man/man1/zinth.1.gz ./usr/share/doc/zinth/copyright \
         ./usr/share/doc/zinth/changelog.gz ./usr/share/doc/zinth/README.md; do
  grep -qF " $f" <<<"$contents" || { echo "package lacks $f"; echo "$contents"; exit 1; }
done
if grep -q ' root/root\b' <<<"$contents"; then :; else echo "files not owned by root"; exit 1; fi
report=$(lintian --no-tag-display-limit "$deb" 2>/dev/null || true)
if grep -q '^E:' <<<"$report"; then echo "lintian: $report"; exit 1; fi
exit 0
