#!/bin/bash
# An export through stillseq that meets the file size limit fails, and leaves
# no file that it could not finish (a broken picture under a good name).
#
#   export_limit_test.sh DIR QHOST STILLSEQ [RUNNER ...]
#
# RUNNER runs QHOST (the wine runner for a Windows build). Under wine the
# server is started first, so that it does not inherit the limit.
set -uo pipefail
dir=$1 qhost=$2 stillseq=$3
shift 3
rm -rf "$dir" && mkdir -p "$dir/out" || exit 1
if [ -n "${QP_WINEPREFIX:-}" ]; then
  WINEPREFIX=$QP_WINEPREFIX /usr/lib/wine/wineserver -p 2>/dev/null || true
fi
# 100 KiB: less than one 320x240 frame's 230,454 bytes.
(trap '' XFSZ; ulimit -f 100 && exec "$@" "$qhost" run --frames 3 --sample-size 320x240 -q \
  --export "$stillseq" "$dir/out/out.bmp" --export-config _%02d) >"$dir/stdout" 2>"$dir/stderr"
code=$?
want="failed after 1 frames: a file could not be created or written"
left=$(ls -A "$dir/out")
if [ "$code" != 1 ] || ! grep -qF "$want" "$dir/stderr" || [ "$(wc -l <"$dir/stderr")" != 1 ] || [ -n "$left" ]; then
  echo "FAIL: exit $code (want 1), files left: [$left], stderr:"
  sed 's/^/  | /' "$dir/stderr"
  exit 1
fi
echo "passed: $(tr -d '\r' <"$dir/stderr")"
