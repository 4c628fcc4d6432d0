#!/usr/bin/env bash
# The shipped program publishing to a Radicale server of the test's own, in real windows: at
# start-up it asks for the password (there is no keyring here) and publishes the archive; a card
# saved in the editor reaches the calendar within seconds; chosen both ways, an event another
# client puts in the calendar becomes a card; a second copy on the same folder publishes nothing
# twice. Every control is found by its accessible name.
source "$(dirname "$0")/../../window/xvfb.sh" "$1" "$2"
source "$(dirname "$0")/../../window/controls.sh"

PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'prova:segreta\n' >"$WORK/users"
cat >"$WORK/radicale.conf" <<CONF
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = htpasswd
htpasswd_filename = $WORK/users
htpasswd_encryption = plain
delay = 0
[storage]
filesystem_folder = $WORK/storage
[logging]
level = error
CONF
radicale --config "$WORK/radicale.conf" >"$WORK/radicale.log" 2>&1 &
RADICALE_PID=$!
trap 'kill $RADICALE_PID 2>/dev/null || true; cleanup' EXIT
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }
wait_until listening || fail "the calendar server did not start"
CALENDAR="http://127.0.0.1:$PORT/prova/agenda/"
[ "$(curl -s -o /dev/null -w '%{http_code}' -u prova:segreta -X MKCALENDAR "$CALENDAR")" = 201 ] ||
    fail "the test calendar could not be made"
STORED="$WORK/storage/collection-root/prova/agenda"
stored() { find "$STORED" -maxdepth 1 -name '*.ics' -printf '%f\n' 2>/dev/null | sort | tr '\n' ' '; }
holds_stored() { [ "$(stored)" = "$1" ]; }
wait_for_stored() { wait_until holds_stored "$1" || fail "the calendar holds '$(stored)', not '$1'"; }

{
    card "$(date -d '+10 days' +%d/%m/%Y)" 15 00 15:00 3 Udienza "Causa Ferri" "" "" "" "" "" "" "0,00" "" No
    card "$(date -d '-3 days' +%d/%m/%Y)" 10 00 10:00 0 Visita "Controllo fatto" "" "" "" "" "" "" "0,00" "" $'S\xec'
} >"$FOLDER/Archivio_Appuntamenti.pro"
printf '[Calendario]\nIndirizzo=%s\nUtente=prova\nPubblicaAutomaticamente=true\nArchivio=%s\n' \
    "$CALENDAR" 0123456789ab >"$FOLDER/Calendario_in_rete.ini"

START=" Orbelia"
EDITOR=" Orbelia - Archivio Appuntamenti"
PICKER=" Importazione data"
PROMPT=" Calendario in rete"
SETTINGS=" Calendario in rete"
# The settings window's command that runs a publishing at once.
PUBLISH_NOW="Sincronizza ora"

# Without a keyring the password is asked for once, then kept in memory.
answer_password() {
    wait_for_window "$PROMPT" >/dev/null || fail "the password was not asked for"
    type_into "$PROMPT" "Password del calendario in rete per prova:" "segreta" "password text"
    press "$PROMPT" "OK" "push button"
    wait_until window_gone "$PROMPT" || fail "the password prompt did not close"
}

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
wait_for_window "$START" >/dev/null || fail "the start screen did not appear"
answer_password
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics "
grep -q 'SUMMARY:Causa Ferri' "$STORED/orbelia-0123456789ab-scheda-1.ics" || fail "the card's event is not as saved"
grep -q 'segreta' "$FOLDER"/Calendario_in_rete.* && fail "the password was written to a file"

# A card saved in the editor is in the calendar within seconds.
activate "$START"
press "$START" "Archivio appuntamenti" "push button"
editor=$(wait_for_window "$EDITOR") || fail "the card editor did not appear"
wait_until drawn "$editor" || fail "the card editor was not drawn"
press "$EDITOR" "Calendario" "push button"
picker=$(wait_for_window "$PICKER") || fail "the date picker did not appear"
wait_until drawn "$picker" || fail "the date picker was not drawn"
press "$PICKER" "Importa" "push button"
wait_until window_gone "$PICKER" || fail "the date picker did not close"
wait_until holds "$(date +%d/%m/%Y)" "$EDITOR" "Data appuntamento" text ||
    fail "the picker did not write today's date"
activate "$EDITOR"
type_into "$EDITOR" "Tipologia" "Visita" text
type_into "$EDITOR" "Causale" "Controllo annuale" text
press "$EDITOR" "Salva" "push button"
wait_for_window "Informazioni" >/dev/null || fail "Salva showed no information"
press "Informazioni" "OK" "push button"
wait_until window_gone "Informazioni" || fail "the information did not close"
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics orbelia-0123456789ab-scheda-3.ics "
grep -q 'SUMMARY:Controllo annuale' "$STORED/orbelia-0123456789ab-scheda-3.ics" || fail "the saved card is not in the calendar"

# An event taken out of the calendar elsewhere is sent again by the settings window's command
# from the start screen, and the window tells the run is complete.
activate "$EDITOR"
press "$EDITOR" "Esci" "push button"
wait_until window_gone "$EDITOR" || fail "the card editor did not close"
deleted=$(curl -s -o /dev/null -w "%{http_code}" -u prova:segreta -X DELETE "${CALENDAR}orbelia-0123456789ab-scheda-2.ics")
[ "$deleted" = 200 ] || [ "$deleted" = 204 ] ||
    fail "the event could not be taken out of the calendar ($deleted)"
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-3.ics "
activate "$START"
press "$START" "Calendario in rete" "push button"
wait_for_window "$SETTINGS" >/dev/null || fail "Calendario in rete opened no window"
wait_until holds "$CALENDAR" "$SETTINGS" "Indirizzo del calendario" text ||
    fail "the settings window does not show the calendar in use"
press "$SETTINGS" "$PUBLISH_NOW" "push button"
wait_for_window "Informazioni" >/dev/null || fail "$PUBLISH_NOW showed no information"
wait_until showing "$SETTINGS" "Pubblicazione completata." label ||
    fail "the settings window does not tell the run is complete"
press "Informazioni" "OK" "push button"
wait_until window_gone "Informazioni" || fail "the run's information did not close"
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics orbelia-0123456789ab-scheda-3.ics "
grep -q 'SUMMARY:Controllo fatto' "$STORED/orbelia-0123456789ab-scheda-2.ics" || fail "the event sent again is not the card's"

# Both ways: an appointment another client puts in the calendar becomes a card of the archive at
# the run that saving the settings starts.
PHONE_DAY=$(date -d '+4 days' +%Y%m%d)
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono di prova//IT\r\nBEGIN:VEVENT\r\nUID:telefono-1@example.org\r\nDTSTAMP:20270101T080000Z\r\nDTSTART:%sT110000\r\nDTEND:%sT120000\r\nSUMMARY:Dentista dal telefono\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$PHONE_DAY" "$PHONE_DAY" >"$WORK/telefono-1.ics"
put=$(curl -s -o /dev/null -w "%{http_code}" -u prova:segreta -X PUT -H 'If-None-Match: *' \
    -H 'Content-Type: text/calendar; charset=utf-8' --data-binary @"$WORK/telefono-1.ics" \
    "${CALENDAR}telefono-1.ics")
[ "$put" = 201 ] || fail "the other client's event could not be put in the calendar ($put)"
activate "$SETTINGS"
press "$SETTINGS" "In entrambi i sensi" "radio button"
wait_until has_state checked "$SETTINGS" "In entrambi i sensi" "radio button" ||
    fail "In entrambi i sensi could not be chosen"
press "$SETTINGS" "Salva" "push button"
wait_until window_gone "$SETTINGS" || fail "Salva did not close the settings window"
grep -q '^Direzione=entrambe' "$FOLDER/Calendario_in_rete.ini" || fail "the direction was not kept"
phone_card() { grep -aq 'Dentista dal telefono' "$FOLDER/Archivio_Appuntamenti.pro"; }
wait_until phone_card || fail "the other client's event did not become a card"

# A second copy of the program on the same folder publishes too: nothing is sent twice. Its run
# ends by writing the state file again.
STATE="$FOLDER/Calendario_in_rete.stato"
written=$(stat -c %y "$STATE")
(cd / && exec "$APP") >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
trap 'kill $SECOND_PID $RADICALE_PID 2>/dev/null || true; cleanup' EXIT
COPY_PID=$SECOND_PID answer_password
state_rewritten() { [ "$(stat -c %y "$STATE")" != "$written" ]; }
wait_until state_rewritten || fail "the second copy did not publish"
grep -q '"daCompletare":false' "$STATE" || fail "the second copy's run did not finish"
[ "$(stored)" = "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics orbelia-0123456789ab-scheda-3.ics telefono-1.ics " ] || fail "the calendar holds '$(stored)'"
[ "$(cat "$STORED"/*.ics | grep -c '^UID:')" = 4 ] || fail "an event is in the calendar twice"
kill -0 "$APP_PID" || fail "the first copy ended by itself"
kill -0 "$SECOND_PID" || fail "the second copy ended by itself"
echo "PASS"
