#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot the AppStream description shows (resources/screenshots/hauptfenster.png)
# again from the program as it is now: the main window at 1280 x 720 with a landscape photo open
# and the three opened before it in the archive beside it. Run it after a change to the window:
#   scripts/take_screenshot.sh [BUILD_FOLDER]        (default build/, which must hold lumikon)
# The photos are drawn by scripts/make_sample_photos.py; the settings and archive of the run live
# in a folder of its own, so the user's are not touched.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "${1:-$source_dir/build}" && pwd)
out=$source_dir/resources/screenshots/hauptfenster.png
readonly WINDOW_WIDTH=1280 WINDOW_HEIGHT=720
readonly START_SECONDS=60 DIALOG_SECONDS=20

[ -x "$build/lumikon" ] || { echo "no program $build/lumikon: build the target lumikon first" >&2; exit 1; }

. "$here/xsession.sh"
work=$(mktemp -d)
program=''
finish() {
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    xs_stop
    rm -rf "$work"
}
trap finish EXIT

/usr/bin/python3 "$here/make_sample_photos.py" "$work/Bilder"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
xs_start 1440x900 "$work"

HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config \
    "$build/lumikon" >"$work/lumikon.log" 2>&1 &
program=$!
window=$(xs_main_window "$program" $START_SECONDS)
xdotool windowsize --sync "$window" $WINDOW_WIDTH $WINDOW_HEIGHT
xdotool windowmove --sync "$window" 0 0

# each photo through "Bilddatei öffnen" (Strg+O), which also puts it into the archive
for photo in "$work"/Bilder/landschaft{2,3,4,1}.jpg; do
    xdotool windowactivate --sync "$window" key ctrl+o
    dialog=$(xs_wait_window '^Bilddatei öffnen$' $DIALOG_SECONDS)
    xdotool windowactivate --sync "$dialog" type --delay 5 "$photo"
    xdotool key Return
    xs_wait_gone '^Bilddatei öffnen$' $DIALOG_SECONDS
done

mkdir -p "$(dirname "$out")"
xs_settled_shot "$window" "$work/shot.png"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = "${WINDOW_WIDTH}x${WINDOW_HEIGHT}" ] || { echo "the window is $size, not ${WINDOW_WIDTH}x${WINDOW_HEIGHT}" >&2; exit 1; }
# no time stamps or other chunks, so the same window gives the same file
convert "$work/shot.png" -strip -define png:compression-level=9 "$out"
echo "$out ($size, $(stat -c %s "$out") bytes)"
