#!/usr/bin/env bash
# The shipped program left open in a real window, on a session bus with a notification service:
# a card saved meanwhile by another copy of the program is announced on the desktop.
# Usage: live_window.sh <shipped folder> <fake notification service> <archive appender>
source "$(dirname "$0")/../../window/xvfb.sh" "$1"
SERVICE=$2
APPENDER=$3

SERVICE_PID=
trap '[ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null; cleanup' EXIT
"$SERVICE" >"$WORK/notices.log" 2>"$WORK/service.log" &
SERVICE_PID=$!
for _ in $(seq 100); do
    grep -q '^ready$' "$WORK/notices.log" && break
    sleep 0.1
done
grep -q '^ready$' "$WORK/notices.log" || fail "the notification service did not start"

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
id=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"
for _ in $(seq 100); do
    [ -e "$ARCHIVE" ] && break
    sleep 0.1
done

"$APPENDER" "$ARCHIVE" "$(date +%d/%m/%Y)" 1 || fail "the other copy could not save"
for _ in $(seq 100); do
    grep -q 'nuovi appuntamenti imminenti' "$WORK/notices.log" && break
    sleep 0.1
done
grep -q '"summary":"Orbelia: nuovi appuntamenti imminenti"' "$WORK/notices.log" ||
    fail "no notice came: $(cat "$WORK/notices.log")"
grep -q "Da un'altra copia 1" "$WORK/notices.log" || fail "the notice does not name the card"
[ "$(grep -c '"summary"' "$WORK/notices.log")" = 1 ] || fail "more than one notice for one save"
kill -0 "$APP_PID" || fail "the program ended by itself"

xdotool mousemove --window "$id" 956 627 click 1
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end at its exit command"
APP_PID=
echo "PASS"
