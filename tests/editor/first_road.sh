#!/usr/bin/env bash
# The first road through the program in real windows: from the start screen into the card
# editor, a date from the picker, the required fields, Salva, back to the start screen, whose
# list then shows the new card because it is due today. Then the card is changed and Nuovo asks
# about the change (Annulla keeps it), and Elimina, confirmed, leaves its record all zeros; the
# start screen's list is empty again.
# Usage: first_road.sh <shipped folder> <screen_probe>
source "$(dirname "$0")/../window/xvfb.sh" "$1"
PROBE=$2
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"

# Clicks at a point of a window's client area (no window manager: no frame around it).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
focus_and_type() {
    click "$1" "$2" "$3"
    sleep 0.2
    xdotool type --delay 30 "$4"
}
# Dark pixels of the first lines of the start screen's list (lstRecords at 290,390 on the window).
list_ink() { "$PROBE" "$1" 292 392 640 40; }

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

start=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
sleep 1
empty_ink=$(list_ink "$start") || fail "the list could not be read from the screen"

# ARCHIVIO APPUNTAMENTI, below the calendar, opens the card editor.
click "$start" 148 559
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "the card editor did not appear"
sleep 0.5

# The calendar command beside the date opens the picker on today; Importa writes it.
click "$editor" 277 121
picker=$(wait_for_window " Importazione data") || fail "the date picker did not appear"
sleep 0.3
click "$picker" 181 252
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^ Importazione data\$" >/dev/null 2>&1 || break
    sleep 0.1
done

focus_and_type "$editor" 148 289 "Visita"
focus_and_type "$editor" 454 289 "Controllo annuale"

# Salva, then OK on its information.
click "$editor" 870 138
box=$(wait_for_window "Informazioni") || fail "Salva showed no information"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Informazioni\$" >/dev/null 2>&1 || break
    sleep 0.1
done

card "$(date +%d/%m/%Y)" 00 00 00:00 0 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive does not hold exactly the saved card"

# Esci brings the start screen back, and its list now shows the card due today.
click "$editor" 870 489
start=$(wait_for_window " Orbelia") || fail "the start screen did not come back"
xdotool search --onlyvisible --name "^ Orbelia - Archivio Appuntamenti\$" >/dev/null 2>&1 &&
    fail "the card editor is still shown"
sleep 1
ink=$(list_ink "$start")
[ "$empty_ink" -lt 20 ] || fail "the list was not empty before the card was saved ($empty_ink)"
[ "$ink" -gt 200 ] || fail "the start screen does not list the imminent card ($ink)"

# Back into the editor, on the saved card, with a change in the notes.
wait_box_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the box '$1' did not close"
}
click "$start" 148 559
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "the card editor did not appear again"
sleep 0.5
click "$editor" 802 613 # the first card
sleep 0.3
focus_and_type "$editor" 138 567 "cambiata"
click "$editor" 870 60 # Nuovo
box=$(wait_for_window "Conferma") || fail "Nuovo did not ask about the changed card"
xdotool windowfocus --sync "$box" key Escape # Annulla
wait_box_gone "Conferma"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive changed although the change was kept"

sleep 0.3
click "$editor" 870 554 # Elimina
box=$(wait_for_window "Conferma") || fail "Elimina did not ask"
xdotool windowfocus --sync "$box" key alt+s # Si
wait_box_gone "Conferma"
head -c 1265 /dev/zero >"$WORK/deleted.pro"
cmp "$WORK/deleted.pro" "$ARCHIVE" || fail "the deleted card's record is not all zeros"

# Nothing left to ask about: Esci goes straight back, and the list is empty again.
click "$editor" 870 489
start=$(wait_for_window " Orbelia") || fail "the start screen did not come back after Elimina"
sleep 1
after=$(list_ink "$start")
[ "$after" -lt 20 ] || fail "the start screen still lists the deleted card ($after)"
kill -0 "$APP_PID" || fail "the program ended by itself"
echo "PASS (list ink before $empty_ink, after $ink, after deleting $after)"
