#!/usr/bin/env bash
# The shipped program left open in a real window, on a session bus with a notification service:
# a card saved meanwhile by another copy of the program is announced on the desktop.
# Usage: live_window.sh <shipped folder> <fake notification service> <archive appender>
source "$(dirname "$0")/../../window/xvfb.sh" "$1"
source "$(dirname "$0")/../../window/controls.sh"
SERVICE=$2
APPENDER=$3

SERVICE_PID=
trap '[ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null; cleanup' EXIT
"$SERVICE" >"$WORK/notices.log" 2>"$WORK/service.log" &
SERVICE_PID=$!
wait_until grep -q '^ready$' "$WORK/notices.log" || fail "the notification service did not start"

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
wait_for_window " Orbelia" >/dev/null || fail "the start screen did not appear"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"
wait_until test -e "$ARCHIVE" || fail "the program made no archive"

"$APPENDER" "$ARCHIVE" "$(date +%d/%m/%Y)" 1 || fail "the other copy could not save"
wait_until grep -q 'nuovi appuntamenti imminenti' "$WORK/notices.log" || true
grep -q '"summary":"Orbelia: nuovi appuntamenti imminenti"' "$WORK/notices.log" ||
    fail "no notice came: $(cat "$WORK/notices.log")"
grep -q "Da un'altra copia 1" "$WORK/notices.log" || fail "the notice does not name the card"
[ "$(grep -c '"summary"' "$WORK/notices.log")" = 1 ] || fail "more than one notice for one save"
kill -0 "$APP_PID" || fail "the program ended by itself"

press " Orbelia" "Esci da Orbelia" "push button"
wait_until ended "$APP_PID" || fail "the program did not end at its exit command"
APP_PID=
echo "PASS"
