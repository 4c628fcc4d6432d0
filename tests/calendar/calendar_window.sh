#!/usr/bin/env bash
# The shipped program publishing to a Radicale server of the test's own, in real windows: at
# start-up it asks for the password (there is no keyring here) and publishes the archive; a card
# saved in the editor reaches the calendar within seconds; a second copy on the same folder
# publishes nothing twice.
source "$(dirname "$0")/../window/xvfb.sh" "$1"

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
for _ in $(seq 150); do
    (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
    sleep 0.1
done
CALENDAR="http://127.0.0.1:$PORT/prova/agenda/"
[ "$(curl -s -o /dev/null -w '%{http_code}' -u prova:segreta -X MKCALENDAR "$CALENDAR")" = 201 ] ||
    fail "the test calendar could not be made"
STORED="$WORK/storage/collection-root/prova/agenda"
stored() { (cd "$STORED" && ls -1 -- *.ics 2>/dev/null | sort | tr '\n' ' '); }
wait_for_stored() {
    for _ in $(seq 150); do
        [ "$(stored)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the calendar holds '$(stored)', not '$1'"
}

{
    card "$(date -d '+10 days' +%d/%m/%Y)" 15 00 15:00 3 Udienza "Causa Ferri" "" "" "" "" "" "" "0,00" "" No
    card "$(date -d '-3 days' +%d/%m/%Y)" 10 00 10:00 0 Visita "Controllo fatto" "" "" "" "" "" "" "0,00" "" $'S\xec'
} >"$FOLDER/Archivio_Appuntamenti.pro"
printf '[Calendario]\nIndirizzo=%s\nUtente=prova\nPubblicaAutomaticamente=true\nArchivio=%s\n' \
    "$CALENDAR" 0123456789ab \
    >"$FOLDER/Calendario_in_rete.ini"

# Without a keyring the password is asked for once, then kept in memory.
answer_password() {
    local prompt
    prompt=$(wait_for_window " Calendario in rete") || fail "the password was not asked for"
    sleep 0.3
    xdotool windowfocus --sync "$prompt" type --delay 30 "segreta"
    xdotool key Return
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
focus_and_type() {
    click "$1" "$2" "$3"
    sleep 0.2
    xdotool type --delay 30 "$4"
}

(cd / && exec "$APP") >"$WORK/app.log" 2>&1 &
APP_PID=$!
start=$(wait_for_window " Orbelia") || fail "the start screen did not appear"
answer_password
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics "
grep -q 'SUMMARY:Causa Ferri' "$STORED/orbelia-0123456789ab-scheda-1.ics" || fail "the card's event is not as saved"
grep -q 'segreta' "$FOLDER"/Calendario_in_rete.* && fail "the password was written to a file"

# A card saved in the editor is in the calendar within seconds.
click "$start" 148 559
editor=$(wait_for_window " Orbelia - Archivio Appuntamenti") || fail "the card editor did not appear"
sleep 0.5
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
click "$editor" 870 155
box=$(wait_for_window "Informazioni") || fail "Salva showed no information"
xdotool windowfocus --sync "$box" key Return
wait_for_stored "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics orbelia-0123456789ab-scheda-3.ics "
grep -q 'SUMMARY:Controllo annuale' "$STORED/orbelia-0123456789ab-scheda-3.ics" || fail "the saved card is not in the calendar"

# A second copy of the program on the same folder publishes too: nothing is sent twice. Its run
# ends by writing the state file again.
STATE="$FOLDER/Calendario_in_rete.stato"
written=$(stat -c %y "$STATE")
(cd / && exec "$APP") >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
trap 'kill $SECOND_PID $RADICALE_PID 2>/dev/null || true; cleanup' EXIT
answer_password
for _ in $(seq 150); do
    [ "$(stat -c %y "$STATE")" != "$written" ] && break
    sleep 0.1
done
[ "$(stat -c %y "$STATE")" != "$written" ] || fail "the second copy did not publish"
grep -q '"daCompletare":false' "$STATE" || fail "the second copy's run did not finish"
[ "$(stored)" = "orbelia-0123456789ab-scheda-1.ics orbelia-0123456789ab-scheda-2.ics orbelia-0123456789ab-scheda-3.ics " ] || fail "the calendar holds '$(stored)'"
[ "$(cat "$STORED"/*.ics | grep -c '^UID:')" = 3 ] || fail "an event is in the calendar twice"
kill -0 "$APP_PID" || fail "the first copy ended by itself"
kill -0 "$SECOND_PID" || fail "the second copy ended by itself"
echo "PASS"
