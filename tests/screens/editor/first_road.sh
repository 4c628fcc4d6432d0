#!/usr/bin/env bash
# The first road through the program in real windows: from the start screen into the card
# editor, a date from the picker, the required fields, Salva, back to the start screen, whose
# list then shows the new card because it is due today; its hour and minute are typed. Then the card is changed and Nuovo asks
# about the change (Annulla keeps it), and Elimina, confirmed, leaves its record all zeros; the
# start screen's list is empty again.
# Usage: first_road.sh <shipped folder> <screen_probe>
source "$(dirname "$0")/../../window/xvfb.sh" "$1" "$2"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"

# Clicks at a point of a window's client area (no window manager: no frame around it).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
focus_and_type() {
    click "$1" "$2" "$3"
    wait_until focused "$1" || fail "the window did not take the keyboard"
    xdotool type --delay 30 "$4"
}
# The first lines of the start screen's list (lstRecords at 290,390 on the window): 0 while the
# list is empty.
list_ink() { ink "$1" 292 392 640 40; }
list_shows_lines() { [ "$(list_ink "$1")" -gt 0 ]; }

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

start=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
wait_until drawn "$start" || fail "the start screen was not drawn"
empty_ink=$(list_ink "$start") || fail "the list could not be read from the screen"
[ "$empty_ink" = 0 ] || fail "the list was not empty before the card was saved ($empty_ink)"

# ARCHIVIO APPUNTAMENTI, below the calendar, opens the card editor.
click "$start" 148 559
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "the card editor did not appear"
wait_until drawn "$editor" || fail "the card editor was not drawn"

# The calendar command beside the date opens the picker on today; Importa writes it.
click "$editor" 277 121
picker=$(wait_for_window " Importazione data") || fail "the date picker did not appear"
wait_until drawn "$picker" || fail "the date picker was not drawn"
click "$picker" 181 252
wait_until window_gone " Importazione data" || fail "the date picker did not close"

# The hour and the minute typed over their "00" after a click into each.
focus_and_type "$editor" 610 121 "10"
focus_and_type "$editor" 698 121 "30"
focus_and_type "$editor" 148 289 "Visita"
focus_and_type "$editor" 454 289 "Controllo annuale"

# Salva, then OK on its information.
click "$editor" 870 155
box=$(wait_for_window "Informazioni") || fail "Salva showed no information"
xdotool windowfocus --sync "$box" key Return
wait_until window_gone "Informazioni" || fail "the information did not close"

card "$(date +%d/%m/%Y)" 10 30 10:30 0 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive does not hold exactly the saved card"

# Esci brings the start screen back, and its list now shows the card due today.
click "$editor" 870 461
start=$(wait_for_window " Orbelia") || fail "the start screen did not come back"
window_gone " Orbelia - Archivio Appuntamenti" || fail "the card editor is still shown"
wait_until list_shows_lines "$start" || fail "the start screen does not list the imminent card"

# Back into the editor, on the saved card, with a change in the notes.
# Closed, and the keyboard given back to the editor (no window manager does it): the next click
# reaches it.
wait_box_gone() {
    wait_until window_gone "$1" || fail "the box '$1' did not close"
    xdotool windowfocus --sync "$editor"
}
click "$start" 148 559
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "the card editor did not appear again"
wait_until drawn "$editor" || fail "the card editor was not drawn again"
# The window takes its clicks and keys in the order they come: no wait between them.
click "$editor" 802 613 # the first card
focus_and_type "$editor" 138 567 "cambiata"
click "$editor" 870 60 # Nuovo
box=$(wait_for_window "Conferma") || fail "Nuovo did not ask about the changed card"
xdotool windowfocus --sync "$box" key Escape # Annulla
wait_box_gone "Conferma"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive changed although the change was kept"

click "$editor" 870 554 # Elimina
box=$(wait_for_window "Conferma") || fail "Elimina did not ask"
xdotool windowfocus --sync "$box" key alt+s # Si
wait_box_gone "Conferma"
head -c 1265 /dev/zero >"$WORK/deleted.pro"
cmp "$WORK/deleted.pro" "$ARCHIVE" || fail "the deleted card's record is not all zeros"

# Nothing left to ask about: Esci goes straight back, and the list is empty again.
click "$editor" 870 461
start=$(wait_for_window " Orbelia") || fail "the start screen did not come back after Elimina"
wait_until drawn "$start" || fail "the start screen was not drawn after Elimina"
after=$(list_ink "$start")
[ "$after" = 0 ] || fail "the start screen still lists the deleted card ($after)"
kill -0 "$APP_PID" || fail "the program ended by itself"
echo "PASS"
