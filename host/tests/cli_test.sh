#!/bin/bash
# qhost as a command-line tool: exit codes, one-line errors naming the file,
# pipes in and out, Ctrl-C.
#
#   cli_test.sh QHOST TEST_FILTER TEST_OUTPUT
#
# With QHOST_STILLSEQ and QHOST_JUMP in the environment (the plug-ins of the
# build) it also runs the cases that need them.
set -uo pipefail
qhost=$(realpath "$1") filter=$(realpath "$2") output=$(realpath "$3")
stillseq=${QHOST_STILLSEQ:-} jump=${QHOST_JUMP:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check CODE TEXT ARGS...: qhost ARGS exits with CODE, and its stderr is one
# line holding TEXT (or is empty when TEXT is empty).
check() {
  local want=$1 text=$2
  shift 2
  "$qhost" "$@" >"$tmp/out" 2>"$tmp/err"
  local code=$?
  local lines
  lines=$(wc -l <"$tmp/err")
  if [ "$code" != "$want" ] || { [ -n "$text" ] && { ! grep -qF -- "$text" "$tmp/err" || [ "$lines" != 1 ]; }; } ||
     { [ -z "$text" ] && [ -s "$tmp/err" ]; }; then
    echo "FAIL: qhost $* -> exit $code (want $want), stderr:"
    sed 's/^/  | /' "$tmp/err"
    failures=$((failures + 1))
  fi
}

printf 'YUV4MPEG2 W4 H2 C444\nFRAME\n%024d' 0 >"$tmp/good.y4m"
printf 'YUV4MPEG2 W4 H2 C444\nFRAME\n%024dFRAME\n%010d' 0 0 >"$tmp/short.y4m"
printf 'YUV4MPEG2 W4 H2 C444 Q9\n' >"$tmp/tag.y4m"
printf 'YUV4MPEG2 W4000000000 H2\n' >"$tmp/huge.y4m"
printf 'BM%060d' 0 >"$tmp/broken.bmp"
echo "not a library" >"$tmp/text.qfp"
libc=$(ldd "$qhost" | awk '/libc\.so/ {print $3}')

# Usage
check 2 "no command"
check 2 "unknown command frobnicate" frobnicate
check 2 "unknown option --bogus" run --bogus
check 2 "nothing to write" run
check 2 "--frames takes a number" run --frames x --crc
check 2 "--raw needs an input file" run --raw 4x4 --crc
check 2 "more than one input" run a.y4m b.y4m --crc
check 2 "--stack-shift takes 0, 4, 8, 12 or rotate" run --stack-shift 3 --crc
check 2 "--fpu needs a value" info --fpu
check 2 "--fpu takes as-is, single or chop" bench --fpu double
check 0 "" run --stack-shift 12 --fpu chop --frames 2 --crc --filter "$filter"
# Plug-ins
check 2 "$tmp/missing.qfp: cannot load" info "$tmp/missing.qfp"
check 2 "$tmp/text.qfp: cannot load" run --filter "$tmp/text.qfp" --crc
check 2 "$libc: is not a plug-in" info "$libc"
check 2 "is an output plug-in, not a filter" run --filter "$output" --crc
check 2 "no setting \"Bogus\"" run --filter "$filter:Bogus=1" --crc
check 2 "\"Size \" = 11 is outside the range -10..10" run --filter "$filter:Size=11" --crc
check 1 "$filter: reported a failure (frame 0)" run --frames 2 --filter "$filter:2=3" --crc
check 1 "$filter: wrote 1 pixels outside the frames it was lent (frame 0)" run --frames 2 --filter "$filter:2=1" --crc
# Input
check 2 "$tmp/short.y4m: frame 1 is truncated (10 of 24 bytes)" run "$tmp/short.y4m" --crc
check 2 "$tmp/tag.y4m: unknown header tag \"Q9\"" run "$tmp/tag.y4m" --crc
check 2 "$tmp/huge.y4m: picture size 4000000000x2 is too large" run "$tmp/huge.y4m" --crc
check 2 "$tmp/broken.bmp: BMP information header of 808464432 bytes is not supported" run "$tmp/broken.bmp" --crc
check 2 "$tmp/nothing.y4m: cannot open" run "$tmp/nothing.y4m" --crc
check 2 "<stdin>: frame 1 is truncated" run - --crc <"$tmp/short.y4m"
# Output
check 2 "$tmp/no/dir/out.y4m: cannot create" run --frames 1 -o "$tmp/no/dir/out.y4m"
check 2 "$tmp/no/dir/x.txt: folder $tmp/no/dir does not exist" run --frames 1 --export "$output" "$tmp/no/dir/x.txt"
check 2 "too long" run --frames 1 --export "$output" "$tmp/x.txt" --export-config "$(printf '%300s' x)"
check 0 "" run --frames 2 -q -o "$tmp/ok.y4m"
# An output plug-in's settings block from a file: taken as it is, or refused.
{ printf 'from a file'; head -c 245 /dev/zero; } >"$tmp/block256"
printf 'short' >"$tmp/block5"
check 0 "" run --frames 1 -q --export "$output" "$tmp/block.txt" --export-config-file "$tmp/block256"
[ "$(head -n1 "$tmp/block.txt")" = "from a file" ] || { echo "FAIL: settings block from a file"; failures=$((failures + 1)); }
check 2 "$output: refused a settings block of 5 bytes" run --frames 1 --export "$output" "$tmp/x.txt" --export-config-file "$tmp/block5"
check 0 "" run "$tmp/good.y4m" -q --crc

# stdin, also when an export needs the frame count up front.
"$qhost" run --frames 3 -q -o "$tmp/three.y4m"
"$qhost" run "$tmp/three.y4m" --crc >"$tmp/file.crc"
"$qhost" run - --crc <"$tmp/three.y4m" >"$tmp/pipe.crc"
cmp -s "$tmp/file.crc" "$tmp/pipe.crc" || { echo "FAIL: y4m from stdin reads differently"; failures=$((failures + 1)); }
cat "$tmp/three.y4m" | "$qhost" run - -q --export "$output" "$tmp/piped.txt"
grep -q "frames 3 " "$tmp/piped.txt" || { echo "FAIL: export from stdin"; failures=$((failures + 1)); }

# Raw PIXEL_YC frames come back exactly, from a file and from stdin.
"$qhost" run --frames 3 --crc >"$tmp/sample.crc"
"$qhost" run --frames 3 -q --raw-out -o "$tmp/three.yc"
"$qhost" run "$tmp/three.yc" --raw 640x360 --crc >"$tmp/raw.crc"
"$qhost" run - --raw 640x360 --crc <"$tmp/three.yc" >"$tmp/rawpipe.crc"
if ! cmp -s "$tmp/sample.crc" "$tmp/raw.crc" || ! cmp -s "$tmp/sample.crc" "$tmp/rawpipe.crc"; then
  echo "FAIL: raw frames do not come back as written"; failures=$((failures + 1))
fi

# A reader that goes away ends the run quietly and successfully.
"$qhost" run --frames 300 -q -o - 2>"$tmp/err" | head -c 1000 >/dev/null
codes=("${PIPESTATUS[@]}")
if [ "${codes[0]}" != 0 ] || [ -s "$tmp/err" ]; then
  echo "FAIL: closed pipe -> exit ${codes[0]}, stderr: $(cat "$tmp/err")"; failures=$((failures + 1))
fi

# Ctrl-C: the export plug-in is asked to stop, and what was written stays.
"$qhost" run --sample-size 64x48 --frames 100000000 -q --export "$output" "$tmp/int.txt" 2>"$tmp/err" &
pid=$!
for _ in $(seq 100); do grep -q "^frame 3 " "$tmp/int.txt" 2>/dev/null && break; sleep 0.1; done
kill -INT $pid
wait $pid
code=$?
if [ $code != 1 ] || ! grep -q "interrupted after" "$tmp/err" || [ "$(tail -n1 "$tmp/int.txt")" != stopped ]; then
  echo "FAIL: Ctrl-C during an export -> exit $code, stderr: $(cat "$tmp/err"), log ends: $(tail -n1 "$tmp/int.txt")"
  failures=$((failures + 1))
fi
# ... and of a y4m file, every frame written is whole.
"$qhost" run --sample-size 64x48 --frames 100000000 -q -o "$tmp/int.y4m" 2>"$tmp/err" &
pid=$!
sleep 0.5
kill -INT $pid
wait $pid
code=$?
size=$(stat -c %s "$tmp/int.y4m")
header=$(head -n1 "$tmp/int.y4m" | wc -c)
if [ $code != 1 ] || [ $(((size - header) % (6 + 64 * 48 * 3 / 2))) != 0 ]; then
  echo "FAIL: Ctrl-C during a y4m run -> exit $code, $size bytes"; failures=$((failures + 1))
fi

# ... and SIGTERM the same way.
"$qhost" run --sample-size 64x48 --frames 100000000 -q -o "$tmp/term.y4m" 2>"$tmp/err" &
pid=$!
sleep 0.5
kill -TERM $pid
wait $pid
code=$?
size=$(stat -c %s "$tmp/term.y4m" 2>/dev/null || echo 0)
header=$(head -n1 "$tmp/term.y4m" 2>/dev/null | wc -c)
if [ $code != 1 ] || [ "$size" = 0 ] || [ $(((size - header) % (6 + 64 * 48 * 3 / 2))) != 0 ] ||
   ! grep -q "interrupted after" "$tmp/err" || ls -a "$tmp" | grep -q '\.part$'; then
  echo "FAIL: SIGTERM during a y4m run -> exit $code, $size bytes, stderr: $(cat "$tmp/err")"; failures=$((failures + 1))
fi

# ---------------------------------------------------------------------------
# A user's files. Each row runs in a fresh copy of the folder below:
#
#   row CODE STDERR CHANGED COMMAND [AFTER]
#
# COMMAND (shell text; $Q is qhost, $F the test filter, $O the test output
# plug-in, $S stillseq, $J jump) exits with CODE and prints one line holding
# STDERR on stderr (nothing when empty). Afterwards every file of the folder
# is byte for byte what it was, except the files named in CHANGED, which
# must exist; no other file appears (no temporary file is left either). AFTER
# is an extra shell test, run in the folder; $OUT is what went to stdout.
fixture=$tmp/fixture
mkdir -p "$fixture/sub"
"$qhost" run --frames 3 --sample-size 32x16 -q -o "$fixture/s.y4m"
"$qhost" run --frames 2 --sample-size 32x16 -q -o "$fixture/keep.y4m"
ln "$fixture/s.y4m" "$fixture/link.y4m"
printf 'YUV4MPEG2 W4 H2 F25:1 It C444\nFRAME\n%024d' 0 >"$fixture/it.y4m"
printf 'YUV4MPEG2 W4 H2 C444\n' >"$fixture/empty.y4m"
"$qhost" run --frames 1 --sample-size 8x8 -q --export "${stillseq:-$output}" "$fixture/one.bmp" 2>/dev/null
if [ -n "$stillseq" ]; then
  for i in 1 2 3 5; do cp "$fixture/one_0.bmp" "$fixture/g_$i.bmp"; done
  for i in 7 8 9; do cp "$fixture/one_0.bmp" "$fixture/sub/l_000$i.bmp"; done
  cp "$fixture/one_0.bmp" "$fixture/sub/l_7.bmp"  # another pattern's name
fi
export Q=$qhost F=$filter O=$output S=$stillseq J=$jump OUT=$tmp/row.out
manifest() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
manifest "$fixture" >"$tmp/fixture.md5"

row() {
  local want=$1 text=$2 changed=$3 cmd=$4 after=${5:-}
  rm -rf "$tmp/w" && cp -a "$fixture" "$tmp/w"
  (cd "$tmp/w" && eval "$cmd") >"$OUT" 2>"$tmp/row.err"
  local code=$? why=""
  [ "$code" = "$want" ] || why="exit $code (want $want)"
  if [ -n "$text" ]; then
    { grep -qF -- "$text" "$tmp/row.err" && [ "$(wc -l <"$tmp/row.err")" = 1 ]; } || why="$why; stderr is not one line with: $text"
  elif [ -s "$tmp/row.err" ]; then
    why="$why; stderr is not empty"
  fi
  local f
  for f in $changed; do [ -e "$tmp/w/$f" ] || why="$why; $f is missing"; done
  # Every other file as before, and nothing new.
  local pat=" ./($(echo $changed | sed 's/[.]/[.]/g; s/ /|/g'))\$"
  [ -z "$changed" ] && pat='^$'
  if ! diff <(grep -Ev "$pat" "$tmp/fixture.md5") <(manifest "$tmp/w" | grep -Ev "$pat") >"$tmp/row.diff"; then
    why="$why; files changed: $(grep '^[<>]' "$tmp/row.diff" | tr '\n' ' ')"
  fi
  if [ -n "$after" ] && ! (cd "$tmp/w" && eval "$after"); then why="$why; failed: $after"; fi
  if [ -n "$why" ]; then
    echo "FAIL: $cmd -> ${why#; }"
    sed 's/^/  | /' "$tmp/row.err"
    failures=$((failures + 1))
  fi
}

# 2. Nothing is lost: an output over its input, a refused export, a failed run.
row 2 "s.y4m: is the input" "" '$Q run s.y4m -o s.y4m'
row 2 "link.y4m: is the input" "" '$Q run s.y4m -o link.y4m'
row 2 "nodir/c.txt: folder nodir does not exist" "" '$Q run --frames 3 -o keep.y4m --export $O nodir/c.txt'
row 2 "nodir/out.y4m: cannot create: folder nodir does not exist" "" '$Q run --frames 3 -o nodir/out.y4m'
row 2 "sub: cannot create: it is a folder" "" '$Q run --frames 3 -o sub'
row 1 "reported a failure (frame 0)" "" '$Q run s.y4m --filter $F:2=3 -o keep.y4m'
row 0 "" "keep.y4m" '$Q run s.y4m -q -o keep.y4m' 'cmp -s s.y4m keep.y4m'
row 0 "" "new.yc" '$Q run s.y4m -q --raw-out -o new.yc' '[ $(stat -c %s new.yc) = $((3 * 32 * 16 * 6)) ]'
# 3. Write errors are failures; a reader that goes away is not.
row 1 "keep.y4m: write failed: File too large" "" 'ulimit -f 100; $Q run --frames 50 -o keep.y4m'
row 1 "<stdout>: write failed: File too large" "" 'ulimit -f 100; $Q run --frames 50 -o - >out.y4m; c=$?; rm out.y4m; exit $c'
row 1 "<stdout>: write failed: No space left on device" "" '$Q run s.y4m -o - >/dev/full'
row 1 "<stdout>: write failed: No space left on device" "" '$Q run --frames 2 --crc >/dev/full'
row 1 "<stdout>: write failed: No space left on device" "" '$Q info $F >/dev/full'
row 1 "<stdout>: write failed: No space left on device" "" '$Q run --help >/dev/full'
row 0 "" "new.y4m" '$Q run --frames 5000 --sample-size 16x16 --crc -o new.y4m | head -n1' \
  '[ $((($(stat -c %s new.y4m) - $(head -n1 new.y4m | wc -c)) % 390)) = 0 ] && [ $(stat -c %s new.y4m) -gt 390 ]'
row 0 "" "" '$Q info $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F $F | head -c 10 >/dev/null'
# 6. Help for every command, on stdout.
row 0 "" "" '$Q run --help' 'grep -q "^usage: qhost run" $OUT'
row 0 "" "" '$Q info --help' 'grep -q "^usage: qhost info" $OUT'
row 0 "" "" '$Q bench --help' 'grep -q "^usage: qhost bench" $OUT'
row 0 "" "" '$Q --help' 'grep -q "qhost COMMAND --help" $OUT'
# 11. Names, interlacing, empty runs.
row 2 "a.mp4: -o writes y4m" "" '$Q run --frames 3 -o a.mp4'
row 0 "" "o.y4m" '$Q run it.y4m -q -o o.y4m' 'head -n1 o.y4m | grep -q " It "'
row 2 "--frames takes a number of at least 1" "" '$Q run s.y4m --frames 0 -o keep.y4m'
row 2 "empty.y4m: has no frames" "" '$Q run empty.y4m -o keep.y4m'
row 2 "empty.y4m: has no frames" "" '$Q run empty.y4m --export $O x.txt'
# 7. The export plug-in's own answers.
row 2 "refused to export to sub (nothing written)" "" '$Q run --frames 3 -o keep.y4m --export $O sub'
if [ -n "$stillseq" ]; then
  row 2 "refused to export to c.bmp with --export-config \"_%s\" (nothing written)" "" \
    '$Q run --frames 3 -o keep.y4m --export $S c.bmp --export-config _%s'
  row 0 "warning: --export-config \"_x\" has no number conversion" "c_x.bmp" \
    '$Q run --frames 3 -q --export $S c.bmp --export-config _x'
  row 1 "failed after 1 frames: a file could not be created or written" "" \
    '$Q run --frames 3 -o keep.y4m --export $S c.bmp --export-config _%0250d'
  row 0 "" "c_00.bmp c_01.bmp c_02.bmp" '$Q run --frames 3 -q --export $S c.bmp --export-config _%02d'
  # A file that cannot be finished is not left as a broken picture; the
  # finished ones stay.
  row 1 "failed after 1 frames: a file could not be created or written" "" \
    'ulimit -f 100; $Q run --frames 3 --sample-size 320x240 -q --export $S out.bmp --export-config _%02d'
  row 1 "failed after 2 frames: a file could not be created or written" "c_00.bmp" \
    'ln -s /dev/full c_01.bmp; $Q run --frames 3 -q --export $S c.bmp --export-config _%02d' \
    '[ ! -e c_01.bmp ] && [ ! -L c_01.bmp ] && [ $(stat -c %s c_00.bmp) = $((54 + 640 * 3 * 360)) ]'
  # 9. Numbered sequences: a gap is an error, the first number may be any.
  row 2 "g_4.bmp: is missing from the sequence (g_1.bmp .. g_3.bmp exist, then g_5.bmp)" "" '$Q run g_%d.bmp --crc'
  row 0 "" "" '$Q run sub/l_%04d.bmp --crc' '[ $(wc -l <$OUT) = 3 ]'
  row 2 "no file of the numbered sequence exists" "" '$Q run sub/none_%04d.bmp --crc'
fi
# 4. The panel host, whatever its script: no init, no script, help.
if [ -n "$jump" ]; then
  row 0 "" "row.png" '$Q panel --plugin $J -e "shot row.png"'
  row 2 "panel: nothing to do" "" '$Q panel --plugin $J'
  row 0 "" "" '$Q panel --help' 'grep -q "^usage: panel" $OUT'
fi

# 8. The progress bar fits a narrow terminal, and keeps off a terminal that
# receives the frames.
if command -v script >/dev/null; then
  script -qec "stty cols 30; '$qhost' run --frames 40 --sample-size 32x16 -o '$tmp/bar.y4m'" /dev/null >"$tmp/bar" 2>&1
  longest=$(tr '\r' '\n' <"$tmp/bar" | sed 's/\x1b\[K//g' | grep -F '[' | awk '{ if (length > n) n = length } END { print n + 0 }')
  if ! grep -q '\[#' "$tmp/bar" || [ "$longest" -ge 30 ]; then
    echo "FAIL: progress on a 30-column terminal: longest line $longest"; failures=$((failures + 1))
  fi
  script -qec "'$qhost' run --frames 5 --sample-size 32x16 -o - | cat >/dev/null" /dev/null >"$tmp/bar" 2>&1
  if grep -q '\[#' "$tmp/bar"; then echo "FAIL: progress drawn while -o - writes"; failures=$((failures + 1)); fi
fi

[ $failures = 0 ] && echo "all passed"
exit $((failures > 0))
