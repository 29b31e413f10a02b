# SPDX-License-Identifier: GPL-3.0-or-later
# A private X server with a window manager, and what the screenshot and package scripts do with
# the program's window on it. Sourced, not run:  . scripts/xsession.sh
# Needs Xvfb, openbox, xdotool and ImageMagick's import.

XS_PIDS=()
XS_MAIN_WINDOW='^LMK Lumikon \(64-bit\)'
XS_NOTICES='^(Information|Fehlermeldung)$'  # the start's message boxes (no printer, no scanner)

# xs_start WIDTHxHEIGHT LOGFOLDER: an X server on a free display number, openbox on it; exports DISPLAY.
xs_start() {
    local size=$1 logs=$2 display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >"$logs/xvfb.log" 2>&1 &
    XS_PIDS+=($!)
    local waited=0
    until [ -s "$display_file" ]; do
        sleep 0.1
        waited=$((waited + 1))
        [ $waited -lt 100 ] || { echo "Xvfb did not start (see $logs/xvfb.log)" >&2; return 1; }
    done
    export DISPLAY=:$(head -n1 "$display_file")
    rm -f "$display_file"
    openbox >"$logs/openbox.log" 2>&1 &
    XS_PIDS+=($!)
}

# xs_stop: ends what xs_start started, newest first.
xs_stop() {
    local i
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${XS_PIDS[i]}" 2>/dev/null && wait "${XS_PIDS[i]}" 2>/dev/null
    done
    XS_PIDS=()
}

# xs_visible REGEX: the ids of the visible windows whose title matches.
xs_visible() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# xs_main_window PID SECONDS: waits for the program's main window, pressing OK on the message
# boxes of its start on the way; prints the window's id. Fails when the program ends first or
# the window does not come in time.
xs_main_window() {
    local pid=$1 deadline=$((SECONDS + $2)) id notice
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; return 1; }
        for notice in $(xs_visible "$XS_NOTICES"); do
            echo "message box at the start: $(xdotool getwindowname "$notice"), answered with OK" >&2
            xdotool windowactivate --sync "$notice" key Return 2>/dev/null
        done
        id=$(xs_visible "$XS_MAIN_WINDOW" | head -n1)
        if [ -n "$id" ] && [ -z "$(xs_visible "$XS_NOTICES")" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    echo "no window '$XS_MAIN_WINDOW' within $2 s" >&2
    return 1
}

# xs_wait_window REGEX SECONDS: waits until a window with a matching title is visible; prints its id.
xs_wait_window() {
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xs_visible "$1" | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    echo "no window '$1' within $2 s" >&2
    return 1
}

# xs_wait_gone REGEX SECONDS: waits until no window with a matching title is visible.
xs_wait_gone() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        [ -z "$(xs_visible "$1")" ] && return 0
        sleep 0.2
    done
    echo "window '$1' still there after $2 s" >&2
    return 1
}

# xs_settled_shot WINDOW OUT.png: a picture of the window (or of the screen for "root") once two
# pictures taken in a row are the same, so that nothing is caught half painted.
xs_settled_shot() {
    local window=$1 out=$2 previous='' current tries=0
    while [ $tries -lt 50 ]; do
        import -window "$window" "$out"
        current=$(identify -format '%#' "$out")
        [ "$current" = "$previous" ] && return 0
        previous=$current
        tries=$((tries + 1))
        sleep 0.3
    done
    echo "the window kept changing; $out is the last picture taken" >&2
}
