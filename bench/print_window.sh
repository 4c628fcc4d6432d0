#!/usr/bin/env bash
# Printing a long list through the real program, as the user does it, on a private X server:
# from the card editor the list of the commitments to fulfil (Ctrl+2), its Stampa button, the print
# dialog's Stampa into a PDF file, and Annulla while the pages are being printed; then the same
# printing to its end. Prints how long the list took to appear, how long the print dialog took
# after the click on Stampa, whether the progress window was drawn anew while it printed, how
# long it took to answer the click on Annulla, what the cancelled printing left behind, and the
# pages of the whole printout.
# Usage: bash bench/print_window.sh <archive> [build folder, build/ by default]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
archive=$(realpath "$1")
build=$(realpath "${2:-$root/build}")
source "$root/tests/window/xvfb.sh" "$build/Orbelia" "$build/tests/window/screen_probe"

# The archive is only read: linked, not copied, where the file system allows.
ln "$archive" "$FOLDER/Archivio_Appuntamenti.pro" 2>/dev/null ||
    cp "$archive" "$FOLDER/Archivio_Appuntamenti.pro"
out="$WORK/out"
mkdir -p "$out"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
# wait_long <seconds> <command...>: as wait_until, every hundredth of a second, for longer.
wait_long() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 100))); do
        "$@" && return 0
        sleep 0.01
    done
    return 1
}
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
window_up() { [ -n "$(shown "$1")" ]; }
printouts() { find "$out" "$HOME" -name '*.pdf' -o -name '*.pdf.*' | sort; }

(cd "$out" && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
start=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
wait_long 60 drawn "$start" || fail "the start screen was not drawn"
xdotool windowfocus --sync "$start" key ctrl+o
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "no card editor"
wait_long 15 drawn "$editor" || fail "the card editor was not drawn"

xdotool windowfocus --sync "$editor"
opening=$(now)
xdotool key ctrl+2
wait_long 120 window_up " Riepilogo impegni da assolvere" || fail "the list did not appear"
list=$(shown " Riepilogo impegni da assolvere")
wait_long 15 drawn "$list" || fail "the list was not drawn"
opened=$(now)

# Stampa: 150 x 30 at 675,488 of the page, which lies at 14,15 of the window.
print_from_list() {
    xdotool mousemove --window "$list" 764 518 click 1
}
dialog_up() { xdotool search --onlyvisible --name '^(Stampa|Print)$' >/dev/null 2>&1; }

clicked=$(now)
print_from_list
wait_long 120 dialog_up || fail "no print dialog"
dialog=$(xdotool search --onlyvisible --name '^(Stampa|Print)$' | head -n1)
wait_long 15 drawn "$dialog" || fail "the print dialog was not drawn"
asked=$(now)
echo "list of the commitments to fulfil shown after $(ms "$opening" "$opened") ms"
echo "print dialog shown $(ms "$clicked" "$asked") ms after the click on Stampa"

xdotool windowfocus --sync "$dialog" key Return
wait_long 30 window_up " Stampa in corso" || fail "no progress window"
progress=$(shown " Stampa in corso")
wait_long 15 drawn "$progress" || fail "the progress window was not drawn"
# The bar (300 x 22 at 32,62) fills as the pages go out: its pixels change while the printing
# runs on, so the window is drawn anew meanwhile.
bar() { ink "$progress" 34 64 296 18; }
first=$(bar)
changed() { [ "$(bar)" != "$first" ]; }
if wait_long 30 changed; then
    echo "progress bar drawn anew while printing"
else
    echo "progress bar unchanged for 30 s"
fi
# Annulla: 137 x 28 at 113,120.
cancelled=$(now)
xdotool mousemove --window "$progress" 181 134 click 1
gone() { ! window_up " Stampa in corso"; }
wait_long 30 gone || fail "Annulla was not answered"
echo "Annulla answered, progress window gone $(ms "$cancelled" "$(now)") ms after the click"
left=$(printouts)
echo "left by the cancelled printing: ${left:-nothing}"

# The same printing to its end.
wait_long 15 drawn "$list"
print_from_list
wait_long 120 dialog_up || fail "no print dialog the second time"
dialog=$(xdotool search --onlyvisible --name '^(Stampa|Print)$' | head -n1)
wait_long 15 drawn "$dialog" || fail "the print dialog was not drawn the second time"
xdotool windowfocus --sync "$dialog" key Return
began=$(now)
wait_long 30 window_up " Stampa in corso" || fail "no progress window the second time"
wait_long 900 gone || fail "the printing did not end"
ended_at=$(now)
pdf=$(printouts | head -n1)
[ -n "$pdf" ] || fail "no printout"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
echo "whole printout: $pages pages in $(ms "$began" "$ended_at") ms, $(basename "$pdf")"
kill -0 "$APP_PID" || fail "the program ended by itself"
