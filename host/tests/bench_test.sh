#!/bin/bash
# qhost bench as a command: it times what it is given, checks the plug-ins as
# `qhost run` does, and fails in one line on bad input or a failed write.
#
#   bench_test.sh QHOST TEST_FILTER
set -uo pipefail
qhost=$1 filter=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check CODE TEXT ARGS...: qhost bench ARGS exits with CODE, and its stderr is
# one line holding TEXT (or is empty when TEXT is empty).
check() {
  local want=$1 text=$2
  shift 2
  timeout 120 "$qhost" bench "$@" >"$tmp/out" 2>"$tmp/err"
  local code=$?
  if [ "$code" != "$want" ] || { [ -n "$text" ] && { ! grep -qF -- "$text" "$tmp/err" || [ "$(wc -l <"$tmp/err")" != 1 ]; }; } ||
     { [ -z "$text" ] && [ -s "$tmp/err" ]; }; then
    echo "FAIL: qhost bench $* -> exit $code (want $want), stderr:"
    sed 's/^/  | /' "$tmp/err"
    failures=$((failures + 1))
  fi
}
small=(--runs 1 --size 64x48)

# A plug-in that behaves: one row of its own, one row per piece of host work.
check 0 "" "${small[@]}" --json "$filter"
if ! grep -q '"plugin": "qhost_test_filter.qfp", "case": "defaults", "w": 64, "h": 48' "$tmp/out" ||
   [ "$(grep -c '"plugin": "host"' "$tmp/out")" != 4 ]; then
  echo "FAIL: --json rows:"; sed 's/^/  | /' "$tmp/out"; failures=$((failures + 1))
fi
check 0 "" "${small[@]}" "$filter:Swap=1"
grep -q '^qhost_test_filter.qfp  Swap=1 ' "$tmp/out" || { echo "FAIL: table:"; cat "$tmp/out"; failures=$((failures + 1)); }

# Plug-ins that break the rules, and bad input: nothing is printed on stdout.
check 1 "qhost_test_filter.qfp: wrote outside the frames it was lent" "${small[@]}" "$filter:2=1"
check 1 "changed max_w or max_h" "${small[@]}" "$filter:2=2"
check 1 "reported a failure" "${small[@]}" "$filter:2=3"
check 2 "cannot load" "${small[@]}" "$tmp/missing.qfp"
check 2 "no setting \"Bogus\"" "${small[@]}" "$filter:Bogus=1"
check 2 "--runs takes a number" --runs 0 "$filter"
check 2 "unknown option --bogus" --bogus
[ -s "$tmp/out" ] && { echo "FAIL: output after an error"; failures=$((failures + 1)); }

# A failed write to stdout is an error.
if [ -w /dev/full ]; then
  timeout 120 "$qhost" bench "${small[@]}" "$filter" >/dev/full 2>"$tmp/err"
  code=$?
  [ "$code" = 1 ] && grep -q "write failed" "$tmp/err" || { echo "FAIL: /dev/full -> $code"; failures=$((failures + 1)); }
fi

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
