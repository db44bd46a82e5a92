#!/bin/bash
# Runs every example command of the README's sections on qhost and on the
# panel, as written, from a folder that looks like the repository root: each
# must exit 0. A README that drifts from the programs fails here. The set-up
# commands (scripts/build, scripts/test, scripts/demo) are left to CI.
#
#   readme_test.sh ROOT
set -uo pipefail
root=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/root"
for d in dist scripts host; do ln -s "$root/$d" "$tmp/root/$d"; done

# Indented lines of the sections named, in order. A command that ends in a
# backslash goes on in the lines after it (indented further), as in a shell:
# they are joined into one command line.
awk '/^## / { on = ($0 ~ /^## The reference host, qhost/ || $0 ~ /^## The navigator panel/) }
     on && more { sub(/^ +/, ""); line = line " " $0
                  if (line ~ /\\$/) { sub(/ *\\$/, "", line); next }
                  print line; more = 0; next }
     on && /^    [^ ]/ { sub(/^    /, "")
                         if ($0 ~ /\\$/) { line = $0; sub(/ *\\$/, "", line); more = 1; next }
                         print }
     END { if (more) print line }' "$root/README.md" >"$tmp/commands"
[ -s "$tmp/commands" ] || { echo "FAIL: no example commands found in README.md"; exit 1; }

failures=0 runs=0
while IFS= read -r cmd; do
  case $cmd in scripts/build* | scripts/test* | scripts/demo*) continue ;; esac
  runs=$((runs + 1))
  (cd "$tmp/root" && timeout 300 bash -c "set -o pipefail; $cmd") >"$tmp/out" 2>&1 </dev/null
  code=$?
  if [ $code != 0 ]; then
    echo "FAIL: $cmd -> exit $code"
    tail -n 5 "$tmp/out" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
done <"$tmp/commands"
echo "$runs README commands, $failures failed"
exit $((failures > 0))
