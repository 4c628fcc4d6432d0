#!/usr/bin/env bash
# What a blind user hears: the shipped program in real windows with the Orca screen reader on the
# test's own X server and D-Bus session, without a voice; its debug log holds every line it would
# say ("SPEECH OUTPUT: '...'"). Driven by the keyboard alone: the appointments waiting for a choice
# are said on the start screen's command and heard, with both versions, as Calendario in rete
# opens; a refused address and a server that does not answer are heard with the field at fault;
# the editor says each card it pages to; Ripeti says each interval chosen with what it makes;
# Trova appuntamenti says each field Tab reaches and the count of what it found.
source "$(dirname "$0")/../window/xvfb.sh" "$1" "$2"
source "$(dirname "$0")/../window/controls.sh"
command -v orca >/dev/null || fail "orca is not installed (scripts/install-deps.sh --test installs it)"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps.sh --test)"

# A window manager gives the keyboard back to a window once a box over it closes.
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
# Orca's settings and its log in the test's own folders. Its customizations, a file of its own,
# write each line of the log at once: the test reads it while Orca runs.
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/orca"
cat >"$WORK/orca/orca-customizations.py" <<'PYTHON'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PYTHON
SPOKEN="$WORK/orca.log"
orca -u "$WORK/orca" --debug-file "$SPOKEN" >"$WORK/orca.out" 2>&1 &
ORCA_PID=$!
trap 'kill $ORCA_PID $OPENBOX_PID 2>/dev/null || true; cleanup' EXIT

# What Orca has said, one line each; heard waits for a line holding the text (fixed, not a
# pattern) after the last one heard, so that each step is checked by what it made Orca say and the
# keys of the next wait for Orca to catch up.
HEARD=0
spoken() { grep -a 'SPEECH OUTPUT:' "$SPOKEN" 2>/dev/null || true; }
said_after() { spoken | tail -n +$((HEARD + 1)) | grep -nF -m1 -- "$1" | cut -d: -f1; }
said() { [ -n "$(said_after "$1")" ]; }
heard() {
    if wait_until said "$1"; then
        HEARD=$((HEARD + $(said_after "$1")))
        return 0
    fi
    spoken | tail -n 25 >&2
    [ -s "$SPOKEN" ] || cat "$WORK/orca.out" >&2
    fail "Orca never said '$1'"
}
keys() { xdotool key --delay 150 "$@"; }
# Waits until the control has the keyboard: a loaded machine takes keys in late.
reached() { wait_until has_state focused "$@" || fail "'$2' in '$1' never took the keyboard"; }
heard "Screen reader on."

# A card of the archive, the calendar chosen both ways, and one appointment changed both here and
# on the phone, as the state of the last run left it. No run starts by itself.
card 05/01/2027 10 30 10:30 2 Visita "Dentista" "" "" "" "" "" "Studio Rossi" "0,00" "" No \
    >"$FOLDER/Archivio_Appuntamenti.pro"
CALENDAR="http://127.0.0.1:9/prova/agenda/"
printf '[Calendario]\nIndirizzo=%s\nUtente=prova\nPubblicaAutomaticamente=false\nDirezione=entrambe\nArchivio=%s\n' \
    "$CALENDAR" 0123456789ab >"$FOLDER/Calendario_in_rete.ini"
printf '{"calendario":"%s","archivio":"0123456789ab","daCompletare":false,"oggetti":[],"conflitti":[{"uid":"telefono-1","file":"telefono-1.ics","scheda":1,"descrizione":"05/01/2027 – Dentista","versioneScheda":{"data":"05/01/2027","ora":"10:30","causale":"Dentista","luogo":"Studio Rossi"},"versioneCalendario":{"data":"06/01/2027","ora":"11:00","causale":"Dentista","luogo":"Via Roma"}}]}' \
    "$CALENDAR" >"$FOLDER/Calendario_in_rete.stato"

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
START=" Orbelia"
SETTINGS=" Calendario in rete"
start=$(wait_for_window "$START") || fail "the start screen did not appear"
wait_until drawn "$start" || fail "the start screen was not drawn"
activate "$START"
wait_until showing "$START" "Calendario in rete: 1 appuntamento da decidere" "push button" ||
    fail "the start screen's command does not tell the appointment waiting for a choice"

# The conflict is where the keyboard starts, its line read with both versions.
keys ctrl+r
wait_for_window "$SETTINGS" >/dev/null || fail "Calendario in rete did not open"
heard "'05/01/2027 10:30 – Dentista. Scheda: 05/01/2027, ore 10:30, Dentista, Studio Rossi. Calendario: 06/01/2027, ore 11:00, Dentista, Via Roma."

# From the list past its two choices to the address; an address without http is refused and heard
# with the field, where the keyboard goes back.
ADDRESS="Indirizzo del calendario"
keys Tab Tab Tab
heard "$ADDRESS: text."
keys ctrl+a x
wait_until holds x "$SETTINGS" "$ADDRESS" text || fail "the address was not typed"
keys Tab Tab Tab Tab Tab
heard "Prova collegamento push button."
keys space
heard "Indicare l'indirizzo completo del calendario, che comincia con https:// oppure http://."
# No server at the address: heard as well, with the same field.
reached "$SETTINGS" "$ADDRESS" text
keys ctrl+z
wait_until holds "$CALENDAR" "$SETTINGS" "$ADDRESS" text || fail "the address did not come back"
keys Tab Tab Tab Tab Tab
heard "Prova collegamento push button."
keys space
heard "Il server non risponde: controllare l'indirizzo e il collegamento alla rete."
keys Escape
wait_until window_gone "$SETTINGS" || fail "Calendario in rete did not close"

# The editor says the card it pages to, the keyboard staying in its field.
EDITOR=" Orbelia - Archivio Appuntamenti"
activate "$START"
keys ctrl+o
wait_for_window "$EDITOR" >/dev/null || fail "the card editor did not appear"
activate "$EDITOR"
heard "Data appuntamento"
keys Next
heard "Scheda numero 1, 05/01/2027"

# Ripeti says each interval chosen, with what it makes.
keys ctrl+r
wait_for_window " Ripeti appuntamento" >/dev/null || fail "Ripeti did not open"
heard "Intervallo"
keys Down
heard "Ogni tre mesi: 12 appuntamenti, dal 05/04/2027 al 05/01/2030"
keys Up
heard "Ogni mese: 12 appuntamenti, dal 05/02/2027 al 05/01/2028"
keys Escape
wait_until window_gone " Ripeti appuntamento" || fail "Ripeti did not close"

# Trova appuntamenti says each field Tab reaches, and how many cards it found.
activate "$EDITOR"
keys ctrl+f
wait_for_window " Trova appuntamenti in archivio" >/dev/null || fail "Trova did not open"
keys Tab
heard "Ora (hh:mm): text."
keys Tab Tab
heard "Causale: text."
keys D
wait_until holds D " Trova appuntamenti in archivio" "Causale" text || fail "Causale was not typed"
keys ctrl+Return
heard "Il presente riepilogo contiene 1 schede."
echo PASS
