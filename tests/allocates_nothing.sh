#!/bin/sh
# allocates_nothing.sh NM OBJECT...
#
# Passes when no object refers to anything that allocates memory, throws or
# ends the process: operator new and delete, the C allocator, the C++
# runtime's throw helpers, abort, exit, a failed assert. A plug-in built of
# such objects has no path from an entry point that could run out of memory
# or take the host down with it (a 32-bit editor runs out of address space
# easily, and an exception or abort there loses the user's unsaved project).
# What the objects call is all our own code, the platform's services (whose
# failures come back as results) and memcpy and its kin.
set -eu
nm=$1
shift
# Names as C and C++ (Itanium mangling) spell them, with the leading
# underscore of 32-bit Windows and the __imp_ of an imported function taken off.
forbidden='^(malloc|calloc|realloc|free|strdup|_strdup|aligned_alloc|posix_memalign|_aligned_malloc|abort|exit|_exit|_Exit|__assert_fail|_assert|_wassert|__cxa_allocate_exception|__cxa_throw|__cxa_rethrow|_Unwind_Resume|_ZSt9terminatev|_Zn[wa].*|_Zd[la].*|_ZSt[0-9]+__throw_.*)$'
found=0
for object in "$@"; do
  for symbol in $("$nm" -u --format=just-symbols "$object"); do
    name=${symbol#__imp_}
    case $nm in *i686*) name=${name#_} ;; esac
    if echo "$name" | grep -Eq "$forbidden"; then
      echo "$(basename "$object"): refers to $symbol" >&2
      found=1
    fi
  done
done
[ "$found" = 0 ] || exit 1
echo "$# objects: nothing allocates, throws or ends the process"
