#!/usr/bin/env bash
# The manual page: it renders, the linters find nothing in it, and every switch
# that the program's own help texts list, with every option letter of the image
# dump, is in it.
# Usage: man_page.sh ZINTH MANPAGE
set -euo pipefail
zinth=$1
page=$2
fail=0

lint=$(mandoc -Tlint -W style "$page" 2>&1 || true)
if [ -n "$lint" ]; then echo "mandoc -Tlint: $lint"; fail=1; fi
warn=$(groff -man -ww -z "$page" 2>&1 || true)
if [ -n "$warn" ]; then echo "groff -ww: $warn"; fail=1; fi
if ! MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'hex dump files'; then
  echo "man -l does not render the page"; fail=1
fi

# The page as text, with its hyphens as plain '-'.
text=$(mandoc -T ascii -O width=1000 "$page" | col -bx)

# Every switch word at the head of a help line ("  -dw[s] ...", "  -? or H"),
# cut at its first bracket, colon or digit place holder.
help=$("$zinth" -? 2>&1; "$zinth" -?? 2>&1 || true)
switches=$(printf '%s\n' "$help" | tr -d '\r' | sed -n 's/^  *\(-[A-Za-z?][A-Za-z0-9?]*\).*/\1/p' \
  | sed 's/nn*$//; s/Nm$//' | sort -u)
[ -n "$switches" ] || { echo "no switches found in the help texts"; exit 1; }
for s in $switches; do
  case "$s" in
    -block) s=-blocks ;;      # the help text's spelling; the reader takes -blocks:
    -Bnnn|-B) s=-B ;;
  esac
  if ! grep -qiF -- "$s" <<<"$text"; then echo "switch $s is not in the manual page"; fail=1; fi
done

# The option letters of -obj, as its help lists them.
letters=$("$zinth" x -obj:? 2>&1 | tr -d '\r' | sed -n 's/^ \([A-Z]\) [-=] .*/\1/p')
[ -n "$letters" ] || { echo "no option letters found"; exit 1; }
for l in $letters; do
  if ! grep -qE "^ +$l( |$)" <<<"$text"; then
    # the letters are listed inline: "B base relocations;"
    grep -qE "(^|[ ;])$l +[a-z]" <<<"$text" || { echo "option letter $l is not in the manual page"; fail=1; }
  fi
done
grep -q ':imports' <<<"$text" || { echo ":imports is not in the manual page"; fail=1; }
exit $fail
