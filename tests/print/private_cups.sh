#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A CUPS scheduler of the tests' own with one cups-pdf queue "LumikonTest", in folder R, so that
# print tests go through a real spooler without touching the machine's CUPS configuration.
#   private_cups.sh start R   starts it (waits until the queue accepts jobs); PDFs land in R/out
#   private_cups.sh stop R    stops it and removes nothing but the scheduler
set -eu
action=$1
root=$(mkdir -p "$2" && cd "$2" && pwd)
socket="$root/cups.sock"

stop() {
    if [ -f "$root/cupsd.pid" ]; then
        pid=$(cat "$root/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        # Wait until the scheduler has gone, so a following start finds the socket free.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$root/cupsd.pid"
    fi
}

case "$action" in
start)
    stop
    command -v cupsd >/dev/null || { echo "cupsd is not installed (package cups)" >&2; exit 1; }
    [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || { echo "package printer-driver-cups-pdf missing" >&2; exit 1; }
    rm -rf "$root/etc" "$root/spool" "$root/cache" "$root/state" "$root/logs" "$root/out"
    mkdir -p "$root/etc/ppd" "$root/spool/tmp" "$root/cache" "$root/state" "$root/logs" "$root/out"
    chown -R lp:lp "$root/spool" "$root/cache" "$root/state" "$root/logs"
    chmod 0777 "$root/out"
    cat > "$root/etc/cupsd.conf" <<CONF
Listen $socket
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
    cat > "$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/state
TempDir $root/spool/tmp
ErrorLog $root/logs/error_log
AccessLog $root/logs/access_log
PageLog $root/logs/page_log
User lp
Group lp
SystemGroup root
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
    # cups-pdf reads its configuration from the scheduler's ServerRoot: the PDFs go to R/out.
    cat > "$root/etc/cups-pdf.conf" <<CONF
Out $root/out
AnonDirName $root/out
Label 0
TitlePref 1
CONF
    # Its own output goes to its logs: an inherited stdout would keep the caller (CTest) waiting.
    cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" </dev/null >/dev/null 2>&1 &
    echo $! > "$root/cupsd.pid"
    export CUPS_SERVER="$socket"
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
    lpadmin -p LumikonTest -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
    lpadmin -d LumikonTest
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
