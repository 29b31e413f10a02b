#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package on a bare Debian 12: builds it with CPack, installs it with
# `apt-get install ./lumikon_*.deb` into a minimal Debian 12 root made by debootstrap (its
# dependencies come from the Debian mirror), starts the program there on a private X server with
# the command of its menu entry, and fails unless its main window shows without a word on its
# output and F1 opens the help file on a page. Needs root, network and a few minutes:
#   scripts/check_package.sh
# The results go to build-package/check/ (the package's control data, apt's and the program's
# output, screenshots). The bare root is made once and kept in LUMIKON_DEBIAN_ROOT (default
# /var/cache/lumikon/debian12-minbase), apt's downloads in apt-archives beside it; each run
# installs into a fresh copy of the root. Set DEBIAN_MIRROR to use another mirror.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$source_dir/build-package
results=$build/check
pristine=${LUMIKON_DEBIAN_ROOT:-/var/cache/lumikon/debian12-minbase}
downloads=$(dirname "$pristine")/apt-archives
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
readonly WINDOW_SECONDS=90

step_start=$SECONDS
step() {
    echo "== $* (at $((SECONDS - step_start)) s)"
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot, mounts)"
for tool in debootstrap chroot cpack dpkg-deb Xvfb openbox xdotool import wmctrl; do
    command -v "$tool" >/dev/null || fail "needs $tool"
done
. "$here/xsession.sh"

root=''
mounts=()
finish() {
    local status=$? i
    set +e  # every mount is undone, whatever fails on the way
    xs_stop
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
    done
    # the copy goes only when nothing of the host is mounted inside it any more
    [ -n "$root" ] && echo "== removing $root (at $((SECONDS - step_start)) s)"
    if [ -n "$root" ] && ! findmnt -rn -o TARGET | grep -q "^$root/"; then
        rm -rf "$root"
    elif [ -n "$root" ]; then
        echo "left $root in place: something is still mounted inside it" >&2
    fi
    echo "== finished after $((SECONDS - step_start)) s"
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

mount_in_root() {  # mount_in_root ARGS... TARGET-INSIDE-ROOT
    local target=$root${*: -1}
    mount "${@:1:$#-1}" "$target"
    mounts+=("$target")
}

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

# --- the package ------------------------------------------------------------------------------
step "building the package in $build"
rm -rf "$results"
mkdir -p "$results"
# Only the installed targets are built: the install step does not wait for every test program.
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$results/cmake.log"
cmake --build "$build" -j2 --target lumikon lumikon_icons lumikon_help_file >>"$results/cmake.log"
rm -f "$build"/lumikon_*.deb
(cd "$build" && cpack -G DEB >"$results/cpack.log")
package=$(ls "$build"/lumikon_*.deb)
dpkg-deb --info "$package" >"$results/control.txt"
dpkg-deb --contents "$package" >"$results/contents.txt"
depends=$(dpkg-deb --field "$package" Depends)
echo "Depends: $depends"
# a run-time package never needs headers, static libraries or debugging symbols
development=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -E -- '-(dev|dbg|dbgsym)$' || true)
[ -z "$development" ] || fail "the package depends on development packages: $development"

# --- the bare Debian 12 -----------------------------------------------------------------------
if [ ! -e "$pristine/etc/debian_version" ]; then
    step "making a bare Debian 12 in $pristine"
    rm -rf "$pristine.new"
    mkdir -p "$(dirname "$pristine")"
    debootstrap --variant=minbase bookworm "$pristine.new" "$mirror" >"$results/debootstrap.log"
    mv "$pristine.new" "$pristine"
fi
step "copying the bare root"
root=$(mktemp -d /var/tmp/lumikon-debian12.XXXXXX)
cp -a "$pristine/." "$root/"
echo "Debian $(cat "$root/etc/debian_version"), $(in_root dpkg-query -W -f='.\n' | wc -l) packages"

mount_in_root -t proc proc /proc
mount_in_root --bind /dev /dev
mount_in_root --bind /dev/pts /dev/pts
mkdir -p "$downloads/partial"
mount_in_root --bind "$downloads" /var/cache/apt/archives
cp /etc/resolv.conf "$root/etc/resolv.conf"
# the root is thrown away after the check: dpkg need not wait for each file to reach the disk
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"

step "apt-get install ./$(basename "$package") in the bare root"
cp "$package" "$root/root/"
/usr/bin/python3 "$here/make_sample_photos.py" "$root/root/Bilder" >/dev/null
in_root apt-get update >"$results/apt.log"
in_root sh -c "cd /root && apt-get install -y ./$(basename "$package")" >>"$results/apt.log" 2>&1 ||
    { tail -n 30 "$results/apt.log"; fail "apt-get install of the package (see $results/apt.log)"; }
grep -E '^(Need to get|After this operation)' "$results/apt.log" || true
in_root dpkg-query -W -f='${Package} ${Version}\n' >"$results/installed-packages.txt"
echo "$(wc -l <"$results/installed-packages.txt") packages installed in the root"
missing=$(in_root ldd /usr/bin/lumikon | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries the installed program cannot find: $missing"
# what the program loads while it runs: Qt's German texts, the X11 platform plug-in, the links' opener
for file in /usr/share/qt6/translations/qtbase_de.qm /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so \
    /usr/bin/xdg-open /usr/bin/scanimage /usr/bin/Lumikon.chm; do
    [ -e "$root$file" ] || fail "the installed root has no $file"
done

# --- the program, started as the menu starts it ----------------------------------------------
entry=$root/usr/share/applications/de.lmksoftware.Lumikon.desktop
[ -f "$entry" ] || fail "no menu entry $entry"
command=$(xs_menu_command "$entry" /root/Bilder/landschaft1.jpg)
step "starting '$command' in the root, F1, closing the help and the program with their close boxes"
xs_start 1280x1024 "$results"
mkdir -p "$root/tmp/runtime" && chmod 700 "$root/tmp/runtime"
xs_program_road "$results" $WINDOW_SECONDS chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root \
    LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/runtime sh -c "exec $command" ||
    fail "the installed program did not go its road (see $results)"
step "done: window '$XS_TITLE' and the help window shown, the program ended cleanly"
echo "screenshots: $results/main-window.png $results/help-window.png"
