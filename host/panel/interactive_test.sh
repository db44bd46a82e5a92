#!/bin/bash
# The interactive panel as a user meets it: a real window under a real X
# server (DISPLAY), driven by xdotool with synthetic input.
#
#   interactive_test.sh OUTDIR COMMAND...
#
# COMMAND starts `qhost panel --interactive` on the 300-frame sample clip (under
# Wine: through cmake/wine-run.sh, which checks what the program printed).
# In OUTDIR: the settings file the run saves, the program's output and
# try-panel.png, the panel and the preview side by side.
#
# Every step waits for what it expects (a window, a title, a changed picture)
# with a deadline; none reads once after a fixed sleep.
set -uo pipefail
out=$1
shift
fail() { echo "interactive_test: $*" >&2; exit 1; }
command -v xdotool >/dev/null || fail "xdotool is missing: install it (scripts/deps)"
command -v ffmpeg >/dev/null || fail "ffmpeg is missing: install it (scripts/deps)"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run it under an X server (scripts/test-wine)"
mkdir -p "$out" && cd "$out" || fail "cannot enter $out"
rm -f quillet.ini log.txt before.png after.png now.png panel.png preview.png try-panel.png

# start COMMAND...: the program in a process group of its own, so that a
# failure ends it whole (Wine runs it under wine-run.sh and timeout).
start() {
  setsid "$@" >log.txt 2>&1 &
  program=$!
}
start "$@"
cleanup() { kill -- -"$program" 2>/dev/null; }
trap cleanup EXIT

# until SECONDS_ALLOWED WHAT COMMAND...: runs COMMAND until it succeeds.
until_true() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    kill -0 "$program" 2>/dev/null || fail "the program ended while waiting for $what: $(tail -n 3 log.txt)"
    [ $SECONDS -lt $end ] || fail "no $what after ${limit}s"
    sleep 0.1
  done
}
find_window() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }
title_is() { [ "$(title_of "$1")" = "$2" ]; }
title_matches() { [[ "$(title_of "$1")" =~ $2 ]]; }
# geometry WINDOW: sets x y w h
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | tr 'A-Z' 'a-z' | grep -E '^(x|y|width|height)=')"
  w=$width h=$height
}
# grab FILE X Y W H: that part of the screen as a PNG
grab() {
  ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$4x$5" -i "$DISPLAY+$2,$3" -frames:v 1 "$1"
}
preview_differs_from() {
  geometry "$preview"
  grab now.png "$x" "$y" "$w" "$h" && ! cmp -s now.png "$1"
}

preview_id() { preview=$(find_window '^Preview: frame'); [ -n "$preview" ]; }
panel_id() { panel=$(find_window '^Skimreel  \['); [ -n "$panel" ]; }
until_true 60 "preview window" preview_id
until_true 30 "panel window with the video open" panel_id
until_true 10 "preview of frame 0" title_is "$preview" "Preview: frame 0 / 300, selection 60 - 180, key frame"
until_true 10 "row from frame 1" title_matches "$panel" '\[ 1 - 6 / 300 \]'
geometry "$preview"
until_true 10 "picture of the preview" grab before.png "$x" "$y" "$w" "$h"

# A click on cell 3 of the row: frame 3 becomes current, and the preview
# shows it. The row lies below the toolbar (29 pixels of the client) and
# above the scroll bar; the window's frame and caption take about 22 pixels.
geometry "$panel"
client_w=$((w - 6)) client_h=$((h - 22 - 3 - 17))
cell_w=$((client_w / 6))
xdotool mousemove $((x + 3 + 3 * cell_w + cell_w / 2)) $((y + 22 + (29 + client_h) / 2)) click 1
until_true 10 "preview of frame 3 after the click" title_is "$preview" "Preview: frame 3 / 300, selection 60 - 180"
until_true 10 "new picture in the preview" preview_differs_from before.png
mv now.png after.png

# A key moves the row (the panel has the focus since the click).
xdotool key Down
until_true 10 "row moved by the Down key" title_matches "$panel" '\[ 2 - 7 / 300 \]'

# The preview's own key steps the editor's current frame; the panel hears of
# it through its update message and names it in its title.
geometry "$preview"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
xdotool key Right
until_true 10 "frame 4 after the preview's Right key" title_is "$preview" "Preview: frame 4 / 300, selection 60 - 180"
until_true 10 "the panel's title following the preview" title_matches "$panel" 'CF: 5$'

# Both windows side by side, as they stand, on the desktop's colour.
geometry "$panel"
px=$x py=$y pw=$w ph=$h
grab panel.png $x $y $w $h || fail "cannot take the picture of the panel"
geometry "$preview"
grab preview.png $x $y $w $h || fail "cannot take the picture of the preview"
left=$((px < x ? px : x)) top=$((py < y ? py : y))
right=$((px + pw > x + w ? px + pw : x + w)) bottom=$((py + ph > y + h ? py + ph : y + h))
ffmpeg -v error -y -f lavfi -i "color=c=0x3A6EA5:s=$((right - left))x$((bottom - top))" -i panel.png -i preview.png \
  -filter_complex "[0][1]overlay=$((px - left)):$((py - top))[a];[a][2]overlay=$((x - left)):$((y - top))" \
  -frames:v 1 try-panel.png || fail "cannot put the two pictures together"

# ended_well WHAT: the program ends within 30 s of WHAT, with exit code 0,
# saying so, and with the panel's settings saved.
ended_well() {
  local end=$((SECONDS + 30))
  while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the program did not end within 30s of $1"
    sleep 0.1
  done
  wait "$program"
  local status=$?
  [ $status = 0 ] || fail "the program ended with exit code $status after $1: $(tail -n 3 log.txt)"
  grep -q 'panel: every check held' log.txt || fail "the program did not say that it ended well: $(tail -n 3 log.txt)"
  grep -q '^\[Skimreel\]' quillet.ini 2>/dev/null || fail "no settings saved in $out/quillet.ini after $1"
}

# The preview's close box ends the run: the panel saves its settings.
xdotool mousemove $((x + w - 12)) $((y + 12)) click 1
ended_well "closing the preview"

# So does the panel's own close box, in a second run; the preview shows once
# the panel has opened the video and taken its size.
rm -f quillet.ini
start "$@"
until_true 60 "preview window" preview_id
until_true 30 "panel window with the video open" panel_id
geometry "$panel"
xdotool mousemove $((x + w - 12)) $((y + 12)) click 1
ended_well "closing the panel"
trap - EXIT
echo "interactive: click, key, the preview's key and both close boxes all held; $out/try-panel.png"
