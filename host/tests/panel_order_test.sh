#!/bin/bash
# The panel host with every order of three of the host's messages: the
# plug-in must survive each (exit before init, a second init, an update
# after exit, ...), and Mouse-Scroll input after them (the middle button, the
# pointer far from it, a right click), and the host ends with 0, or 2 and a
# message.
#
#   panel_order_test.sh QPANEL PLUGIN
set -uo pipefail
qpanel=$(realpath "$1") plugin=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
messages=(init open update close suspend resume exit)
failures=0 runs=0
for a in "${messages[@]}"; do
  for b in "${messages[@]}"; do
    for c in "${messages[@]}"; do
      [ "$a" = "$b" ] || [ "$a" = "$c" ] || [ "$b" = "$c" ] && continue
      timeout 20 "$qpanel" --plugin "$plugin" -e "$a" -e "$b" -e "$c" -e "middle 300; move 100 steps 3" \
        -e "click 4 right" -e "shot row.png" >/dev/null 2>"$tmp/err"
      code=$?
      runs=$((runs + 1))
      if [ $code != 0 ] && { [ $code != 2 ] || ! [ -s "$tmp/err" ]; }; then
        echo "FAIL: $a, $b, $c -> exit $code"
        sed 's/^/  | /' "$tmp/err"
        failures=$((failures + 1))
      fi
    done
  done
done
echo "$runs orders, $failures failed"
exit $((failures > 0))
