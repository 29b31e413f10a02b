#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix gives a tree a desktop can use: the program with its help
# file beside it, the icon in every hicolor size and as SVG, a valid menu entry and AppStream
# description whose screenshot is installed at the size it states, and the program, started with
# the menu entry's command from that tree on a private X server, shows its window and the help.
#   installed_tree.sh BUILD_FOLDER
# The program's output and the screenshots of its windows are left in BUILD_FOLDER/installed-tree/.
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
readonly ICON=de.lmksoftware.Lumikon
readonly START_SECONDS=60

fail() {
    echo "installed_tree: $*" >&2
    exit 1
}
. "$scripts/xsession.sh"
work=$(mktemp -d)
finish() {
    xs_stop
    rm -rf "$work"
}
trap finish EXIT

results=$build/installed-tree
rm -rf "$results"
mkdir -p "$results"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

[ -x "$prefix/bin/lumikon" ] || fail "no program bin/lumikon"
cmp -s "$build/Lumikon.chm" "$prefix/bin/Lumikon.chm" || fail "bin/Lumikon.chm is not the built help file"
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$ICON.png
    [ -f "$png" ] || fail "no icon $png"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$ICON.svg" ] || fail "no scalable icon"

entry=$prefix/share/applications/$ICON.desktop
metainfo=$prefix/share/metainfo/$ICON.metainfo.xml
desktop-file-validate "$entry" || fail "the installed menu entry is not valid"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" || { cat "$work/appstream.log"; fail "the installed AppStream description is not valid"; }
[ "$(sed -n 's/^Icon=//p' "$entry")" = "$ICON" ] || fail "the menu entry names another icon"

# every screenshot the description names is installed, at the size the description gives
screenshots=$(grep -o '<image [^>]*>[^<]*' "$metainfo" || true)
[ -n "$screenshots" ] || fail "the AppStream description has no screenshot"
while read -r image; do
    width=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$image")
    height=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$image")
    url=${image##*>}
    [[ "$url" == https://* ]] || fail "screenshot address is not https: $url"
    png=$prefix/share/lumikon/screenshots/$(basename "$url")
    [ -f "$png" ] || fail "screenshot $url is not installed as $png"
    [ "$(identify -format '%wx%h' "$png")" = "${width}x${height}" ] || fail "$png is not the ${width}x${height} the description gives"
done <<<"$screenshots"

# the program from the installed tree, started as the menu starts it, with a photo
convert -size 800x533 gradient:'#2E6FC0'-'#5C8A32' "$work/foto.jpg"
command=$(xs_menu_command "$entry" "$work/foto.jpg")
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
xs_start 1280x1024 "$results"
xs_program_road "$results" $START_SECONDS env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$work/home" \
    LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/runtime" sh -c "exec $command" ||
    fail "the installed program did not go its road (started with: $command)"
echo "installed tree in order; the program showed '$XS_TITLE' and its help"
