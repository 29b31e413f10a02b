# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A private X server with a window manager, and what the screenshot and package scripts do with
# the program's window on it. Sourced, not run:  . scripts/xsession.sh
# Needs Xvfb, openbox, xdotool and ImageMagick's import.

XS_PIDS=()
XS_MAIN_WINDOW='^LMK Lumikon \(64-bit\)'
XS_NOTICES='^Information$'  # the start's notices (no printer found), answered with OK
XS_ERRORS='^Fehlermeldung$'  # an error message at the start is a fault

# xs_start WIDTHxHEIGHT LOGFOLDER: an X server on a free display number, openbox on it; exports
# DISPLAY. The server does not reset when its last client goes (-noreset): a reset closes and
# opens its sockets again, and a client connecting in that moment would find no server. One that
# does not answer on the number it chose is replaced by a new one, up to 3 times.
xs_start() {
    local size=$1 logs=$2 display_file attempt waited
    for attempt in 1 2 3; do
        display_file=$(mktemp)
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$display_file" >>"$logs/xvfb.log" 2>&1 &
        XS_PIDS+=($!)
        waited=0
        until [ -s "$display_file" ] || [ $waited -ge 100 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        DISPLAY=:$(head -n1 "$display_file")
        export DISPLAY
        rm -f "$display_file"
        waited=0
        until xdotool getdisplaygeometry >/dev/null 2>&1 || [ $waited -ge 50 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        if xdotool getdisplaygeometry >/dev/null 2>&1; then
            openbox >"$logs/openbox.log" 2>&1 &
            XS_PIDS+=($!)
            return 0
        fi
        echo "the X server on $DISPLAY does not answer (attempt $attempt; see $logs/xvfb.log)" >&2
        xs_stop
    done
    return 1
}

# xs_stop: ends the program of xs_program_road if it still runs, then what xs_start started,
# newest first. Safe under `set -e` and in an exit trap: a process that is already gone or ends
# by the signal is no error.
xs_stop() {
    local i
    if [ -n "$XS_PROGRAM" ] && kill "$XS_PROGRAM" 2>/dev/null; then
        # a program held up by a message box may need a second request, then it is killed
        for i in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$XS_PROGRAM" 2>/dev/null || break
            sleep 0.5
        done
        kill -KILL "$XS_PROGRAM" 2>/dev/null || true
        wait "$XS_PROGRAM" 2>/dev/null || true
    fi
    XS_PROGRAM=''
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        if kill "${XS_PIDS[i]}" 2>/dev/null; then
            wait "${XS_PIDS[i]}" 2>/dev/null || true
        fi
    done
    XS_PIDS=()
}

# xs_visible REGEX: the ids of the visible windows whose title matches.
xs_visible() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# xs_main_window PID SECONDS: waits for the program's main window, pressing OK on the notices of
# its start on the way; prints the window's id. Fails when the program ends first, shows an
# error message or the window does not come in time.
xs_main_window() {
    local pid=$1 deadline=$((SECONDS + $2)) id notice
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; return 1; }
        if [ -n "$(xs_visible "$XS_ERRORS")" ]; then
            echo "the program showed an error message at its start" >&2
            return 1
        fi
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

XS_HELP_WINDOW='^LMK Lumikon - Hilfe$'
XS_PROGRAM=''

# xs_program_road RESULTS SECONDS COMMAND...: starts the program with COMMAND on the display of
# xs_start, waits for its main window, opens the help with F1, closes the help window and then
# the program with their close boxes. Fails when a window does not come, the program does not end
# by itself with status 0, or it prints anything (on a bare system that is a missing library,
# plug-in, font or icon). Leaves main-window.png, help-window.png and lumikon.log in RESULTS and
# the main window's title in XS_TITLE.
xs_program_road() {
    local results=$1 seconds=$2 window help deadline status=0
    shift 2
    "$@" >"$results/lumikon.log" 2>&1 &
    XS_PROGRAM=$!
    window=$(xs_main_window "$XS_PROGRAM" "$seconds") ||
        { xs_settled_shot root "$results/no-window.png"; cat "$results/lumikon.log"; return 1; }
    XS_TITLE=$(xdotool getwindowname "$window")
    xs_settled_shot root "$results/main-window.png"

    xdotool windowactivate --sync "$window" key F1
    help=$(xs_wait_window "$XS_HELP_WINDOW" "$seconds") ||
        { xs_settled_shot root "$results/no-help.png"; cat "$results/lumikon.log"; return 1; }
    xs_settled_shot root "$results/help-window.png"
    wmctrl -i -c "$help"
    xs_wait_gone "$XS_HELP_WINDOW" "$seconds" || return 1

    wmctrl -i -c "$window"
    deadline=$((SECONDS + seconds))
    while kill -0 "$XS_PROGRAM" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    if kill -0 "$XS_PROGRAM" 2>/dev/null; then
        echo "the program did not end within $seconds s of its close box" >&2
        return 1
    fi
    wait "$XS_PROGRAM" || status=$?
    XS_PROGRAM=''
    [ $status = 0 ] || { echo "the program ended with status $status" >&2; return 1; }
    if [ -s "$results/lumikon.log" ]; then
        cat "$results/lumikon.log" >&2
        echo "the program printed the lines above" >&2
        return 1
    fi
}

# xs_menu_command DESKTOP-FILE PICTURE: the command of the menu entry with the picture for %f,
# as a desktop starts it when a picture file is opened with the program.
xs_menu_command() {
    local exec_line command
    exec_line=$(sed -n 's/^Exec=//p' "$1" | head -n1)
    [ -n "$exec_line" ] || { echo "no Exec line in $1" >&2; return 1; }
    command=${exec_line//%f/$2}
    [[ "$command" != *%* ]] || { echo "field codes left in the menu entry's command: $command" >&2; return 1; }
    echo "$command"
}
