#!/usr/bin/env bash
# The shipped program, started from a copy of its folder on a prepared archive, shows the start
# screen, ends at its exit command and leaves its folder exactly as it found it: the start
# screen only reads the archive.
source "$(dirname "$0")/../window/xvfb.sh" "$1"


ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"
month_ago=$(date -d '-30 days' +%d/%m/%Y)
next_month=$(date -d '+30 days' +%d/%m/%Y)
{
    card "$month_ago" 09 30 09:30 0 Visita "Controllo annuale" "" "Studio Rossi" "" "333 5551234" \
        "" "Via Roma 3" "0,00" "" No
    card "$next_month" 15 00 15:00 3 Udienza "Causa Ferri" "" "Avv. Lodi" "" "" "" "" "0,00" "" No
    card 31/02/2025 10 00 10:00 0 Visita "Data impossibile" "" "" "" "" "" "" "0,00" "" No
    card "$month_ago" 08 00 08:00 0 Spesa "Bolletta pagata" "" "" "" "" "" "" "12,50" "" $'S\xec'
    printf 'frammento di una scheda interrotta'
} >"$ARCHIVE"
[ "$(stat -c %s "$ARCHIVE")" = $((4 * 1265 + 34)) ] || fail "the prepared archive has the wrong size"
cp "$ARCHIVE" "$WORK/before.pro"
listing() { (cd "$FOLDER" && find . -printf '%p %s %m\n' | sort); }
listing >"$WORK/before.txt"

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

id=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
size=$(client_size "$id")
[ "$size" = "988x660" ] || fail "client area is $size, not 988x660"
sleep 1.5 # the list, the pictures and the chime, with no sound device behind it
kill -0 "$APP_PID" || fail "the program ended by itself"

# The red cross at the right of the bottom bar ends the program at once.
xdotool mousemove --window "$id" 956 627 click 1
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end at its exit command"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" = 0 ] || fail "the program ended with status $status"

cmp "$WORK/before.pro" "$ARCHIVE" || fail "the archive changed"
listing | diff "$WORK/before.txt" - || fail "the program's folder changed"
if grep -i 'svg' "$WORK/app.log"; then
    fail "a picture could not be drawn"
fi
echo "PASS"
