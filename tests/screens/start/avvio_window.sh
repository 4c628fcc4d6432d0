#!/usr/bin/env bash
# The shipped program, started from a copy of its folder on a prepared archive, shows the start
# screen, ends at its exit command and leaves the archive exactly as it found it: the start
# screen only reads it. At the day's first start it reports the damaged cards once and keeps a
# backup copy of the archive in "Copie di sicurezza"; a second start the same day does neither
# again.
source "$(dirname "$0")/../../window/xvfb.sh" "$1" "$2"
source "$(dirname "$0")/../../window/controls.sh"
START=" Orbelia"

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

# The start screen's list, as painted: 0 while it shows no line.
list_shows_lines() { [ "$(ink_of "$START" "Appuntamenti imminenti" list)" -gt 0 ]; }

# start_and_exit <report expected>: one start of the program, ended by its exit command.
start_and_exit() {
    (cd / && exec "$APP") >>"$WORK/app.log" 2>&1 &
    APP_PID=$!

    id=$(wait_for_window "$START") || fail "the start screen did not appear"
    size=$(client_size "$id")
    [ "$size" = "988x660" ] || fail "client area is $size, not 988x660"
    if [ "$1" = report ]; then
        # The report of the damaged card and the fragment, after the first paint.
        box=$(wait_for_window "Informazioni") || fail "the damaged cards were not reported"
        wait_until drawn "$box" || fail "the report was not drawn"
        press "Informazioni" "OK" "push button"
        wait_until window_gone "Informazioni" || fail "the report did not close"
    fi
    # The list shows the one card still to do, a month late, before the impossible date; the
    # chime, with no sound device behind it, is asked for right after that paint.
    wait_until list_shows_lines || fail "the list shows no line"
    wait_until lists "Controllo annuale" "$START" "Appuntamenti imminenti" list ||
        fail "the list's line is not the card still to do"
    kill -0 "$APP_PID" || fail "the program ended by itself"
    if xdotool search --onlyvisible --name '^(Informazioni|Avviso)$' >/dev/null 2>&1; then
        fail "a message box is open"
    fi

    # The red cross at the right of the bottom bar ends the program at once.
    # A message box the program still owed after its first paint would be open by the time the
    # click arrives, and hold it off.
    activate "$START"
    press "$START" "Esci da Orbelia" "push button"
    wait_until ended "$APP_PID" || fail "the program did not end at its exit command"
    status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" = 0 ] || fail "the program ended with status $status"
}

start_and_exit report
cmp "$WORK/before.pro" "$ARCHIVE" || fail "the archive changed"
COPY="$FOLDER/Copie di sicurezza/Archivio_Appuntamenti $(date +%F).pro.gz"
[ -f "$COPY" ] || fail "no backup copy of today"
# The copy holds the archive's whole records; any archive tool opens it.
head -c $((4 * 1265)) "$ARCHIVE" >"$WORK/records.pro"
gzip -dc "$COPY" | cmp - "$WORK/records.pro" || fail "the copy differs from the archive"
listing | grep -v '^./Copie di sicurezza' | diff "$WORK/before.txt" - ||
    fail "the program's folder changed beside the copies"
cp "$COPY" "$WORK/copy.gz"

start_and_exit none
cmp "$COPY" "$WORK/copy.gz" || fail "the copy was made again the same day"
[ "$(find "$FOLDER/Copie di sicurezza" -name '*.pro.gz' | wc -l)" = 1 ] || fail "a second copy"
if grep -i 'svg' "$WORK/app.log"; then
    fail "a picture could not be drawn"
fi
echo "PASS"
