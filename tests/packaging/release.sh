#!/usr/bin/env bash
# The release files: scripts/release runs twice on the commit checked out,
# each time in a place of its own (the second in another time zone, locale
# and umask), and must give the same files byte for
# byte. Then each file is checked: SHA256SUMS holds the others; each zip
# holds its program, README.txt and LICENSE.txt as the source's text with
# CR LF, the manual page and the sample, all at the commit's time; its
# zinth.exe is an image of its architecture with no link time stamp and,
# run under Wine in a fresh prefix, prints for the sample and for itself what
# the Debian package's zinth prints; the .deb and the source archive carry the
# commit's time and version, and lintian finds no error in the .deb.
# Usage: tests/packaging/release.sh   (needs the Windows tools and Wine:
# scripts/windows-tools run)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
start=$SECONDS
work=$(mktemp -d)
cleanup() {
  for p in "$work"/prefix-*; do [ -d "$p" ] && { WINEPREFIX=$p wineserver -k 2>/dev/null || true; }; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(sed -n 's/^project(zinth VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
epoch=$(git log -1 --format=%ct HEAD)
unset SOURCE_DATE_EPOCH
echo "== scripts/release, twice"
scripts/release "$work/one" >"$work/one.log" 2>&1 || { cat "$work/one.log"; exit 1; }
# The second run in another time zone, locale and umask: none may show.
(umask 077 && TZ=Pacific/Auckland LANG=C.UTF-8 scripts/release "$work/two") >"$work/two.log" 2>&1 \
  || { cat "$work/two.log"; exit 1; }

deb=zinth_${version}_$(dpkg --print-architecture).deb
files=("$deb" "zinth-$version-win32.zip" "zinth-$version-win64.zip" "zinth-$version.tar.gz" SHA256SUMS)
[ "$(cd "$work/one" && ls | sort)" = "$(printf '%s\n' "${files[@]}" | sort)" ] \
  || fail "the release files are $(ls "$work/one" | tr '\n' ' '), not ${files[*]}"
for f in "${files[@]}"; do
  cmp -s "$work/one/$f" "$work/two/$f" || fail "$f differs between two runs on the same commit"
done
out=$work/one
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
[ "$(awk '{print $2}' "$out/SHA256SUMS" | sort)" = "$(printf '%s\n' "${files[@]:0:4}" | sort)" ] \
  || fail "SHA256SUMS does not name the four files: $(cat "$out/SHA256SUMS")"

# The Debian package: version, files and times.
info=$(dpkg-deb --info "$out/$deb")
grep -q "^ Version: $version$" <<<"$info" || fail "the .deb is not of version $version"
times=$(dpkg-deb --fsys-tarfile "$out/$deb" | tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
[ "$times" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] || fail "the .deb's files are not of the commit's time: $times"
report=$(lintian --no-tag-display-limit "$out/$deb" 2>/dev/null || true)
if grep -q '^E:' <<<"$report"; then fail "lintian: $report"; fi
mkdir "$work/deb"
dpkg-deb -x "$out/$deb" "$work/deb"
posix=$work/deb/usr/bin/zinth
[ -x "$posix" ] || fail "the .deb holds no usr/bin/zinth"

# The source archive: the commit's files under zinth-VERSION/, at its time.
want=$(git -c core.quotePath=false ls-tree -r --name-only HEAD | sed "s|^|zinth-$version/|" | sort)
have=$(tar -tzf "$out/zinth-$version.tar.gz" | grep -v '/$' | sort)
[ "$want" = "$have" ] || fail "the source archive does not hold the commit's files: $(diff <(echo "$want") <(echo "$have") | head -5)"
times=$(TZ=UTC tar -tvzf "$out/zinth-$version.tar.gz" --full-time | awk '{print $4 " " $5}' | sort -u)
[ "$times" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] || fail "the source archive's files are not of the commit's time: $times"

le() {  # FILE OFFSET BYTES: the little-endian number there
  od -An -tu"$3" -j"$2" -N"$3" --endian=little "$1" | tr -d ' '
}
# What the builds print for the same input, less the size of the work record.
masked() { perl -pe 's/(work memory of )\d+( bytes\.)/${1}N$2/'; }

for arch in win32 win64; do
  case "$arch" in
    win32) machine=332 magic=267 loader=/usr/lib/wine/wine ;;      # 0x14c, PE32
    win64) machine=34404 magic=523 loader=/usr/lib/wine/wine64 ;;  # 0x8664, PE32+
  esac
  name=zinth-$version-$arch
  zip=$out/$name.zip
  members=$(unzip -Z1 "$zip")
  want=$(printf '%s\n' "$name/" "$name/zinth.exe" "$name/README.txt" "$name/LICENSE.txt" "$name/zinth.html" "$name/sample.bin")
  [ "$members" = "$want" ] || fail "$name.zip holds $(echo $members), not $(echo $want)"
  # DOS times hold even seconds: the commit's time, an odd second rounded up.
  dos=$(date -u -d "@$(((epoch + 1) / 2 * 2))" '+%Y%m%d.%H%M%S')
  times=$(zipinfo -T "$zip" | awk '/^[-d]/ {print $7}' | sort -u)
  [ "$times" = "$dos" ] || fail "$name.zip's members are not of the commit's time ($dos): $times"
  unzip -q "$zip" -d "$work/$arch"
  dir=$work/$arch/$name
  for pair in README.md:README.txt LICENSE:LICENSE.txt; do
    text=$dir/${pair#*:}
    if grep -q $'[^\r]$' "$text" || grep -q '^$' "$text"; then fail "$name/${pair#*:} has a line without CR LF"; fi
    cmp -s <(tr -d '\r' <"$text") "${pair%:*}" || fail "$name/${pair#*:} is not ${pair%:*}"
  done
  grep -q '<title>ZINTH(1)</title>' "$dir/zinth.html" && grep -q "Zinth $version" "$dir/zinth.html" \
    && grep -q 'id="ON_WINDOWS"' "$dir/zinth.html" || fail "$name/zinth.html is not the manual page of version $version"
  cmp -s "$dir/sample.bin" examples/sample.bin || fail "$name/sample.bin is not examples/sample.bin"

  exe=$dir/zinth.exe
  pe=$(le "$exe" 60 4)
  [ "$(le "$exe" "$pe" 4)" = 17744 ] || fail "$name/zinth.exe has no PE header"  # "PE\0\0"
  [ "$(le "$exe" $((pe + 4)) 2)" = "$machine" ] || fail "$name/zinth.exe is not for the machine $machine"
  [ "$(le "$exe" $((pe + 24)) 2)" = "$magic" ] || fail "$name/zinth.exe's optional header is not of magic $magic"
  [ "$(le "$exe" $((pe + 8)) 4)" = 0 ] || fail "$name/zinth.exe carries a link time stamp"

  export WINEPREFIX=$work/prefix-$arch WINEARCH=$arch WINELOADER=$loader WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  "$loader" wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  for args in "sample.bin" "-dw sample.bin" "-exe zinth.exe"; do
    # shellcheck disable=SC2086
    got=$(cd "$dir" && "$loader" zinth.exe $args </dev/null 2>/dev/null | masked | od -c)
    # shellcheck disable=SC2086
    expected=$(cd "$dir" && "$posix" $args </dev/null | masked | od -c)
    [ -n "$expected" ] && [ "$got" = "$expected" ] \
      || fail "$name/zinth.exe $args under Wine does not print what the .deb's zinth prints: $(diff <(echo "$expected") <(echo "$got") | head -8)"
  done
  wineserver -k 2>/dev/null || true
done
echo "== release files checked ($((SECONDS - start)) s): $([ "$failed" = 0 ] && echo passed || echo FAILED)"
exit $failed
