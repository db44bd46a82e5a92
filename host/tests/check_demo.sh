#!/bin/bash
# What the main job made, checked with readers of other people: PIL opens
# each BMP and finds the picture of the y4m's size, and ffmpeg decodes the
# y4m to the end with the same number of frames.
#
#   check_demo.sh DIR FRAMES
set -uo pipefail
dir=$1 frames=$2
fail() { echo "FAIL: $*"; exit 1; }
n=$(ls "$dir"/frame_*.bmp 2>/dev/null | wc -l)
[ "$n" = "$frames" ] || fail "$n BMP files in $dir, want $frames"
size=$(head -n1 "$dir/sample.y4m" | sed -n 's/.* W\([0-9]*\) H\([0-9]*\) .*/\1x\2/p')
[ -n "$size" ] || fail "$dir/sample.y4m has no picture size"
# Debian's PIL belongs to its own python3, which another one on PATH may hide.
py=
for p in python3 /usr/bin/python3; do "$p" -c 'import PIL' 2>/dev/null && { py=$p; break; }; done
[ -n "$py" ] || fail "no python3 with PIL (Debian package python3-pil)"
"$py" - "$dir" "$size" <<'PY' || exit 1
import glob, sys
from PIL import Image
folder, size = sys.argv[1], tuple(int(v) for v in sys.argv[2].split("x"))
for name in sorted(glob.glob(folder + "/frame_*.bmp")):
    with Image.open(name) as im:
        im.load()
        if im.format != "BMP" or im.mode != "RGB" or im.size != size:
            sys.exit("FAIL: %s is %s %s %s, want a BMP RGB %s" % (name, im.format, im.mode, im.size, size))
PY
got=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height \
  -of csv=p=0 "$dir/sample.y4m") || fail "ffprobe cannot read $dir/sample.y4m"
[ "$got" = "${size%x*},${size#*x},$frames" ] || fail "ffprobe reads $dir/sample.y4m as $got (width,height,frames)"
echo "$frames BMP files of $size open in PIL; ffmpeg reads $frames frames of the y4m"
