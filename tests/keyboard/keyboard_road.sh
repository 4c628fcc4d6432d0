#!/usr/bin/env bash
# One whole road through the shipped program with the keyboard alone, in real windows: the card
# editor from the start screen, a card typed and saved (its date and time typed too), found again
# by the search and brought back into the editor, the archive exported, the card's print preview,
# and home again.
# Usage: keyboard_road.sh <shipped folder> <screen_probe>
source "$(dirname "$0")/../window/xvfb.sh" "$1" "$2"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"

# The desktop's opener, faked: it only notes what it was asked to open.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$WORK" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

# Keys to a window, which takes the keyboard first; no mouse anywhere on this road. The program
# takes the keys in the order they come, so none waits for the one before.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    wait_until focused "$id" || fail "the window $id did not take the keyboard"
    xdotool key --delay 60 "$@"
}
type_text() {
    xdotool type --delay 40 "$1"
}
wait_gone() { wait_until window_gone "$1" || fail "the window '$1' did not close"; }
# The lines of a list or grid come from the archive a moment after its window shows, as the user
# sees: the search's count of what it found appears beneath its results; the grid's first row
# shows beneath its titles.
search_counted() { [ "$(ink "$1" 191 509 250 14)" -gt 0 ]; }
first_row_shown() { [ "$(ink "$1" 22 120 400 12)" -gt 0 ]; }

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!

start=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
wait_until drawn "$start" || fail "the start screen was not drawn"

# Ctrl+O: Archivio appuntamenti.
keys "$start" ctrl+o
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "Ctrl+O opened no editor"
wait_until drawn "$editor" || fail "the card editor was not drawn"

# Ctrl+G: the date picker; Esc leaves it without a date.
keys "$editor" ctrl+g
picker=$(wait_for_window " Importazione data") || fail "Ctrl+G opened no date picker"
keys "$picker" Escape
wait_gone " Importazione data"

# The date typed into its field, where the new card starts, as people type it: Enter takes it
# and moves on to the hour. Then the hour and the minute typed, and Enter along the chain:
# notice (its "0" selected, so 2 replaces it), type, reason.
keys "$editor" 2 8 slash 1 2 slash 2 0 2 6 Return
type_text "10"
xdotool key Return
type_text "30"
xdotool key Return
type_text "2"
xdotool key Return
type_text "Visita"
xdotool key Return
type_text "Controllo annuale"

# Ctrl+S saves; Enter closes its information.
keys "$editor" ctrl+s
box=$(wait_for_window "Informazioni") || fail "Ctrl+S showed no information"
keys "$box" Return
wait_gone "Informazioni"

card 28/12/2026 10 30 10:30 2 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive does not hold the typed card"

# The keyboard is back in the reason after the save: what is typed lands there, and the
# change is saved in place.
keys "$editor" End
type_text " e pulizia"
keys "$editor" ctrl+s
box=$(wait_for_window "Informazioni") || fail "the second Ctrl+S showed no information"
keys "$box" Return
wait_gone "Informazioni"
card 28/12/2026 10 30 10:30 2 Visita "Controllo annuale e pulizia" "" "" "" "" "" "" "0,00" "" \
    No >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "typing after the save did not reach the reason"

# Paging keeps the keyboard in the reason too: typing after Ctrl+Home (the first card, this one
# read again) still reaches the reason of the card shown.
keys "$editor" ctrl+Home
type_text "!"
keys "$editor" ctrl+s
box=$(wait_for_window "Informazioni") || fail "the third Ctrl+S showed no information"
keys "$box" Return
wait_gone "Informazioni"
card 28/12/2026 10 30 10:30 2 Visita "Controllo annuale e pulizia!" "" "" "" "" "" "" "0,00" "" \
    No >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "typing after paging did not reach the reason"

# Ctrl+N: a blank card, so the search below visibly brings the saved one back.
keys "$editor" ctrl+n

# Ctrl+F: the search. Enter twice to the type, "Visita", Ctrl+Enter searches; in the results,
# the find runs from Enter on Trova, Tab goes on into the list, Enter on the line found brings
# the card into the editor.
keys "$editor" ctrl+f
search=$(wait_for_window " Trova appuntamenti in archivio") || fail "Ctrl+F opened no search"
keys "$search" Return Return
type_text "Visita"
xdotool key ctrl+Return
wait_until search_counted "$search" || fail "the search showed no results"
type_text "Controllo"
xdotool key --delay 60 Return Return Tab Return
wait_gone " Trova appuntamenti in archivio"
# The editor holds the found card again: Ctrl+S saves it in its place (a blank card would be
# refused for its missing date).
keys "$editor" ctrl+s
box=$(wait_for_window "Informazioni") || fail "the found card was not brought back"
keys "$box" Return
wait_gone "Informazioni"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "saving the found card changed the archive"

# Ctrl+E: the export of the whole archive; there Ctrl+E writes the spreadsheet after its
# question, and the second question opens it; Esc leaves the grid.
keys "$editor" ctrl+e
grid=$(wait_for_window " Esportazione archivio appuntamenti") || fail "Ctrl+E opened no grid"
wait_until first_row_shown "$grid" || fail "the grid showed no row"
keys "$grid" ctrl+e
question=$(wait_for_window "Conferma") || fail "the export asked nothing"
keys "$question" Return
# The second question is another box of the same title.
first=$question
another_question() {
    question=$(windows_titled "Conferma" | head -n1)
    [ -n "$question" ] && [ "$question" != "$first" ]
}
wait_until another_question || fail "the export did not offer to open the file"
keys "$question" Return
wait_gone "Conferma"
ls "$FOLDER"/*.xls >/dev/null 2>&1 || fail "no spreadsheet was written"
grep -q "Controllo annuale" "$FOLDER"/*.xls || fail "the spreadsheet lacks the card"
wait_until test -s "$WORK/opened.txt" || true
grep -q '\.xls' "$WORK/opened.txt" || fail "the spreadsheet was not handed to the desktop"
keys "$grid" Escape
wait_gone " Esportazione archivio appuntamenti"

# Ctrl+Shift+P: the card's print preview; Enter shows it, Esc closes it.
keys "$editor" ctrl+shift+p
printing=$(wait_for_window " Anteprima di stampa") || fail "Ctrl+Shift+P opened nothing"
keys "$printing" Return
# The preview's caption goes on with the card's name.
preview=$(wait_for_window " Anteprima di stampa - .*") || fail "no print preview appeared"
keys "$preview" Escape
wait_gone " Anteprima di stampa - .*"
wait_gone " Anteprima di stampa"

# Esc leaves the editor for the start screen; Ctrl+Q ends the program.
keys "$editor" Escape
start=$(wait_for_window " Orbelia") || fail "Esc did not bring the start screen back"
keys "$start" ctrl+q
wait_until ended "$APP_PID" || fail "Ctrl+Q did not end the program"
APP_PID=
echo PASS
