#!/usr/bin/env bash
# The shipped program, started from a copy of its folder, shows the start screen and creates
# its empty archive beside itself.
source "$(dirname "$0")/xvfb.sh" "$1" "$2"

[ ! -e "$FOLDER/Archivio_Appuntamenti.pro" ] || fail "the copied folder already has an archive"
(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

id=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
size=$(client_size "$id")
[ "$size" = "988x660" ] || fail "client area is $size, not 988x660"
wait_until test -f "$FOLDER/Archivio_Appuntamenti.pro" || fail "no archive beside the executable"
[ "$(stat -c %s "$FOLDER/Archivio_Appuntamenti.pro")" = 0 ] || fail "the new archive is not empty"
kill -0 "$APP_PID" || fail "the program ended by itself"
echo "PASS"
