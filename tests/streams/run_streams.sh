#!/usr/bin/env bash
# Inputs that cannot be mapped (a pipe, a process substitution, a FIFO with and
# without a writer, a character device) are read whole and viewed as a file of
# the same bytes: each run here must print exactly what the run on the file
# prints, the name aside. Every run is bounded by a timeout, so a stream that
# hangs the run fails the test instead of stopping it.
# Usage: run_streams.sh ZINTH
set -uo pipefail
zinth=$1
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
export TZ=UTC LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$fixtures" || exit 1
status=0

# stdout of one run with the name NAME written as the name FILE, and the
# parts that depend on the build as fixed words.
run_as() {
  local name=$1 file=$2
  shift 2
  timeout 20 "$zinth" "$@" 2>/dev/null |
    NAME=$name FILE=$file perl -pe 's/(work memory of )\d+/${1}N/; s/\(map at 0x[0-9a-f]+\)/(map at ADDR)/;
      s/\Q$ENV{NAME}\E/$ENV{FILE}/g'
}

same() {  # what, want, got
  if ! cmp -s <(printf '%s' "$2") <(printf '%s' "$3"); then
    echo "FAIL: $1"
    diff <(printf '%s\n' "$2" | cat -A) <(printf '%s\n' "$3" | cat -A) | head -20
    status=1
  fi
}

# A writer that waits in its open of the FIFO until a reader comes. The run
# opens the FIFO without waiting for a writer (and reads it as empty when there
# is none), so the writer is let reach its open first.
start_writer() {  # file [FIFO]
  local fifo=${2:-$work/fifo}
  rm -f "$fifo"
  mkfifo "$fifo"
  cat "$1" >"$fifo" &
  writer=$!
  for _ in $(seq 100); do
    grep -qs partner "/proc/$writer/wchan" && return
    sleep 0.02
  done
}

# The dump and viewers of every kind, each fed through a pipe, a process
# substitution and a FIFO with a writer.
cases=(
  "|dump/b300.bin"
  "-B5 -E200 -dw -v2|dump/b500.bin"
  "-blocks:16X4:100 -o:n -p|dump/all256.bin"
  "-a|text/prose.txt"
  "-tar|tar/posix.tar"
  "-wav -v3 -Xo|wav/sox_s16.wav"
  "-gif|gif/tiny89a.gif"
  "-exe:A|executable/hello32.exe"
  "-bmp1|bmp/pil_8.bmp"
)
for c in "${cases[@]}"; do
  read -r -a args <<<"${c%%|*}"
  file=${c#*|}
  want=$(run_as "$file" "$file" "${args[@]}" "$file" </dev/null)
  same "pipe: ${args[*]} $file" "$want" "$(cat "$file" | run_as /dev/stdin "$file" "${args[@]}" /dev/stdin)"
  same "process substitution: ${args[*]} $file" "$want" \
    "$(run_as /dev/fd/63 "$file" "${args[@]}" <(cat "$file") </dev/null | perl -pe 's{/dev/fd/\d+}{'"$file"'}g')"
  start_writer "$file"
  same "FIFO with a writer: ${args[*]} $file" "$want" "$(run_as "$work/fifo" "$file" "${args[@]}" "$work/fifo" </dev/null)"
  wait "$writer"
done

# A long stream, grown through many doublings of its block.
seq 1 300000 >"$work/long.txt"
same "long pipe" "$(run_as "$work/long.txt" L "$work/long.txt" </dev/null)" \
  "$(seq 1 300000 | run_as /dev/stdin L /dev/stdin)"

# Streams that deliver no bytes are empty files, and the run goes on to the
# next name: an empty pipe, a FIFO without a writer (no wait for one), the
# null device.
want=$(run_as dump/empty.bin E dump/empty.bin dump/b32.bin </dev/null)
same "empty pipe" "$want" "$(printf '' | run_as /dev/stdin E /dev/stdin dump/b32.bin)"
rm -f "$work/fifo"
mkfifo "$work/fifo"
same "FIFO without a writer" "$want" "$(run_as "$work/fifo" E "$work/fifo" dump/b32.bin </dev/null)"
same "null device" "$want" "$(run_as /dev/null E /dev/null dump/b32.bin </dev/null)"

# The cabinet and shapefile viewers read files by name, with the files beside
# them: a stream goes to them as a file they cannot open. The cabinet lister
# ends the name; the shapefile viewer passes it on to the dump.
start="Beginning Zinth (CONSOLE APP.) with work memory of N bytes."$'\r'
same "-cab on a pipe" "$start
List files in MS CABINET file (-CAB)"$'\r'"
WARNING: [/dev/stdin] is a pipe or device: -cab reads named files only!"$'\r' \
  "$(cat cabinet/attrs.cab | run_as /dev/stdin /dev/stdin -cab /dev/stdin)"
want=$(run_as shapefile/arcs.shp S shapefile/arcs.shp </dev/null |
  perl -pe '$_ .= "WARNING: [S] is a pipe or device: -shp reads named files only!\r\n" if /^Display:/')
start_writer shapefile/arcs.shp "$work/arcs.shp"
same "-shp on a FIFO named .shp" "$want" "$(run_as "$work/arcs.shp" S -shp "$work/arcs.shp" </dev/null)"
wait "$writer"

exit $status
