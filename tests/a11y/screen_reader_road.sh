#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screen reader's road through LMK Lumikon, end to end: a private X server (Xvfb), a private
# D-Bus session whose accessibility bus (at-spi2-core) is started on demand, the program with Qt's
# accessibility bridge on, and screen_reader_road.py driving it over that bus. Nothing of the
# machine's own desktop session, settings or documents is used.
#
#     screen_reader_road.sh PROGRAM
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fail() { echo "screen_reader_road: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is missing (Debian package xvfb)"
command -v dbus-run-session >/dev/null || fail "dbus-run-session is missing (Debian package dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus is missing (Debian package at-spi2-core)"
# Debian's own Python, which python3-pyatspi installs into (not a private Python on the PATH).
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (Debian package python3-pyatspi)"
command -v convert >/dev/null || fail "ImageMagick's convert is missing (Debian package imagemagick)"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_DOCUMENTS_DIR DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
install -d -m 700 "$XDG_RUNTIME_DIR"
picture="$work/bild.png"
convert -size 64x48 'xc:rgb(200,120,40)' "PNG24:$picture"

# Xvfb picks a free display itself and writes its number to the descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$display_fd" display || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"

cd "$work"
timeout --kill-after=10 300 dbus-run-session -- "$python" "$here/screen_reader_road.py" "$program" "$picture" \
  || fail "the road failed (exit $?); see the messages above"
