#!/bin/sh
# The panel's own code, on every path from its two entry points, allocates
# nothing and throws nothing: a failed allocation in a library container, or
# anything thrown or aborted, would end the host and lose its user's unsaved
# project. Its state is one record of fixed size; its texts live in fixed
# buffers. This holds it so: no object of the plug-in refers to an allocator,
# a throw helper or abort.
#
#   allocates_nothing.sh NM OBJECT_DIR ARCHIVE...
#
# (The C runtime linked into the Windows DLL brings its own references to
# calloc, realloc and abort, for the start-up that runs when the library
# loads; no entry point reaches it.)
set -u
nm=$1 dir=$2
shift 2
objects=$(find "$dir" -name '*.o' -o -name '*.obj' | sort)
[ -n "$objects" ] || { echo "no objects in $dir"; exit 1; }
# Undefined symbols, with the leading underscores of the 32-bit Windows ABI
# and of import stubs taken off.
bad=$("$nm" -u $objects "$@" | awk 'NF { print $NF }' | sed -e 's/^_*imp_*//' -e 's/^_*//' | sort -u |
  grep -E '^(Zn[wa]|Zd[la]|malloc$|calloc$|realloc$|free$|strdup$|cxa_throw$|cxa_rethrow$|cxa_allocate_exception$|cxa_begin_catch$|ZSt[0-9]+__throw_|ZSt9terminatev$|abort$)')
count=$(echo "$objects" | wc -l)
if [ -n "$bad" ]; then
  echo "the panel's objects refer to:" $bad
  exit 1
fi
echo "$count objects and $# archive(s): no allocator, throw helper or abort"
