#!/bin/bash
# wine-run.sh win32|win64 [--cpu MODEL] PROGRAM [ARGS ...]
#
# Runs a Windows program of the win32 (32-bit Wine) or win64 (wine64) build:
# CTest's emulator for those builds. With --cpu the 32-bit program runs under
# qemu-i386 with that CPU model's cpuid (pentium3, qemu32, Nehalem, Haswell,
# ...), so that the plug-ins choose the kernels of that CPU; an instruction the
# model lacks faults and fails the run.
#
# Wine's exit code alone proves nothing (without 32-bit Wine a 32-bit program
# prints nothing and exits 0), so a run passes only when it exits 0 AND a line
# of what it printed matches QP_WINE_EXPECT (an extended regular expression;
# unset: any line at all).
#
# scripts/test-wine sets QP_WINEPREFIX to a fresh prefix and DISPLAY to a
# private X server per test run; without it this uses that script's last prefix.
set -uo pipefail
arch=${1:-}
shift || true
cpu=
if [ "${1:-}" = --cpu ]; then
  cpu=$2
  shift 2
fi
case $arch in
  win32) loader=/usr/lib/wine/wine ;;
  win64) loader=/usr/lib/wine/wine64 ;;
  *) echo "usage: wine-run.sh win32|win64 [--cpu MODEL] PROGRAM [ARGS ...]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { echo "wine-run.sh: no program given" >&2; exit 2; }
fail() { echo "wine-run.sh: $*" >&2; exit 1; }

[ -x "$loader" ] || fail "$loader is missing: install $([ "$arch" = win32 ] && echo wine32:i386 || echo wine64) (scripts/deps)"
if [ -n "$cpu" ]; then
  [ "$arch" = win32 ] || fail "--cpu runs 32-bit programs only"
  command -v qemu-i386 >/dev/null || fail "qemu-i386 is missing: install qemu-user (scripts/deps)"
  [ -e /usr/lib/wine/wine-preloader ] || fail "/usr/lib/wine/wine-preloader is missing: install wine32-preloader:i386 (scripts/deps)"
fi

export WINEDEBUG=-all
export WINEPREFIX="${QP_WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/$arch/wine/prefix}"
[ -d "$WINEPREFIX" ] || fail "no Wine prefix at $WINEPREFIX: run the tests through scripts/test-wine $arch"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [ -n "$cpu" ]; then
  # Only this first process runs under qemu; a crash must not wait in the debugger.
  WINEDLLOVERRIDES="winedbg.exe=d;$WINEDLLOVERRIDES" WINELOADERNOEXEC=1 \
    timeout "${QP_WINE_TIMEOUT:-600}" qemu-i386 -cpu "$cpu" -L / /usr/lib/wine/wine-preloader "$loader" "$@" \
    2> >(grep -v "TCG doesn't support requested feature" >&2) | tee "$out"
else
  timeout "${QP_WINE_TIMEOUT:-300}" "$loader" "$@" | tee "$out"
fi
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || exit "$rc"
expect=${QP_WINE_EXPECT:-.}
if ! tr -d '\r' <"$out" | grep -Eq -- "$expect"; then
  fail "$(basename "$1") exited 0 but printed no line matching /$expect/, so it did not run to its end (Wine without 32-bit support starts a 32-bit program this way)"
fi
