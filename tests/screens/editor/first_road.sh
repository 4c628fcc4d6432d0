#!/usr/bin/env bash
# The first road through the program in real windows: from the start screen into the card
# editor, a date from the picker, the required fields, Salva, back to the start screen, whose
# list then shows the new card because it is due today; its hour and minute are typed. Then the
# card is changed and Nuovo asks about the change (Annulla keeps it), and Elimina, confirmed,
# leaves its record all zeros; the start screen's list is empty again. Every control is found by
# its accessible name.
# Usage: first_road.sh <shipped folder> <screen_probe>
source "$(dirname "$0")/../../window/xvfb.sh" "$1" "$2"
source "$(dirname "$0")/../../window/controls.sh"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"
START=" Orbelia"
EDITOR=" Orbelia - Archivio Appuntamenti"
PICKER=" Importazione data"

# The start screen's list, as painted: 0 while it shows no line.
list_ink() { ink_of "$START" "Appuntamenti imminenti" list; }
list_shows_lines() { [ "$(list_ink)" -gt 0 ]; }
list_empty() { [ -z "$(control lines "$START" "Appuntamenti imminenti" list)" ]; }
# Closed, and the keyboard given back to the editor (no window manager does it): the next click
# reaches it.
answer_box() {
    press "$1" "$2" "push button"
    wait_until window_gone "$1" || fail "the box '$1' did not close"
    activate "$EDITOR"
}

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

start=$(wait_for_window "$START") || fail "the start screen did not appear"
wait_until drawn "$start" || fail "the start screen was not drawn"
empty_ink=$(list_ink) || fail "the list could not be read from the screen"
[ "$empty_ink" = 0 ] || fail "the list was not empty before the card was saved ($empty_ink)"

# ARCHIVIO APPUNTAMENTI, below the calendar, opens the card editor.
press "$START" "Archivio appuntamenti" "push button"
editor=$(wait_for_window "$EDITOR") || fail "the card editor did not appear"
wait_until drawn "$editor" || fail "the card editor was not drawn"

# The calendar command beside the date opens the picker on today; Importa writes it.
press "$EDITOR" "Calendario" "push button"
picker=$(wait_for_window "$PICKER") || fail "the date picker did not appear"
wait_until drawn "$picker" || fail "the date picker was not drawn"
press "$PICKER" "Importa" "push button"
wait_until window_gone "$PICKER" || fail "the date picker did not close"
wait_until holds "$(date +%d/%m/%Y)" "$EDITOR" "Data appuntamento" text ||
    fail "the picker did not write today's date"
activate "$EDITOR"

# The hour and the minute typed over their "00" after a click into each.
type_into "$EDITOR" "Ore" "10" text
type_into "$EDITOR" "Minuti" "30" text
type_into "$EDITOR" "Tipologia" "Visita" text
type_into "$EDITOR" "Causale" "Controllo annuale" text

# Salva, then OK on its information.
press "$EDITOR" "Salva" "push button"
wait_for_window "Informazioni" >/dev/null || fail "Salva showed no information"
answer_box "Informazioni" "OK"

card "$(date +%d/%m/%Y)" 10 30 10:30 0 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive does not hold exactly the saved card"

# Esci brings the start screen back, and its list now shows the card due today.
press "$EDITOR" "Esci" "push button"
start=$(wait_for_window "$START") || fail "the start screen did not come back"
window_gone "$EDITOR" || fail "the card editor is still shown"
wait_until list_shows_lines || fail "the start screen does not list the imminent card"
wait_until lists "Controllo annuale" "$START" "Appuntamenti imminenti" list ||
    fail "the start screen's line is not the saved card"

# Back into the editor, on the saved card, with a change in the notes.
press "$START" "Archivio appuntamenti" "push button"
editor=$(wait_for_window "$EDITOR") || fail "the card editor did not appear again"
wait_until drawn "$editor" || fail "the card editor was not drawn again"
press "$EDITOR" "Prima scheda" "push button"
wait_until holds "Controllo annuale" "$EDITOR" "Causale" text || fail "the first card is not shown"
type_into "$EDITOR" "Note" "cambiata" text
press "$EDITOR" "Nuovo" "push button"
wait_for_window "Conferma" >/dev/null || fail "Nuovo did not ask about the changed card"
answer_box "Conferma" "Annulla"
holds "cambiata" "$EDITOR" "Note" text || fail "Annulla did not keep the change"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive changed although the change was kept"

press "$EDITOR" "Elimina" "push button"
wait_for_window "Conferma" >/dev/null || fail "Elimina did not ask"
answer_box "Conferma" "Sì"
head -c 1265 /dev/zero >"$WORK/deleted.pro"
wait_until cmp -s "$WORK/deleted.pro" "$ARCHIVE" || fail "the deleted card's record is not all zeros"

# Nothing left to ask about: Esci goes straight back, and the list is empty again.
press "$EDITOR" "Esci" "push button"
start=$(wait_for_window "$START") || fail "the start screen did not come back after Elimina"
wait_until drawn "$start" || fail "the start screen was not drawn after Elimina"
wait_until list_empty || fail "the start screen still lists the deleted card"
after=$(list_ink)
[ "$after" = 0 ] || fail "the start screen still shows a line of the deleted card ($after)"
kill -0 "$APP_PID" || fail "the program ended by itself"
echo "PASS"
