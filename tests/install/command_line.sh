#!/usr/bin/env bash
# The command line, on a copy of the shipped executable: help and version print and end with 0
# without trying the display (an unreachable one would abort the toolkit); a wrong command line
# says so in one line and ends with 2; no screen to open windows on ends with one clear line and
# 1; the offscreen platform still starts the program.
# Usage: command_line.sh <shipped folder> <version>
set -euo pipefail
WORK=$(mktemp -d)
APP_PID=
trap '[ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir "$WORK/Orbelia"
cp "$1/orbelia" "$WORK/Orbelia/"
APP="$WORK/Orbelia/orbelia"
version=$2
failures=0

# check <case> <status> <stdout pattern> <stderr pattern> <environment> <arguments...>: an empty
# pattern means the stream must be empty; stderr, when not empty, must be one line.
check() {
    local name=$1 status=$2 out=$3 err=$4 environment=$5 got=0
    shift 5
    # shellcheck disable=SC2086 # the environment is a list of assignments
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$APP" "$@" \
        >"$WORK/out" 2>"$WORK/err" </dev/null || got=$?
    local problem=
    if [ "$got" != "$status" ]; then
        problem="status $got, not $status"
    elif [ -z "$out" ] && [ -s "$WORK/out" ] || [ -n "$out" ] && ! grep -qE -e "$out" "$WORK/out"; then
        problem="standard output: $(cat "$WORK/out")"
    elif [ -z "$err" ] && [ -s "$WORK/err" ] || [ -n "$err" ] && ! grep -qE -e "$err" "$WORK/err"; then
        problem="standard error: $(cat "$WORK/err")"
    elif [ "$(wc -l <"$WORK/err")" -gt 1 ]; then
        problem="more than one line on standard error: $(cat "$WORK/err")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem" >&2
        failures=$((failures + 1))
    fi
}

unreachable="DISPLAY=:4242"
check "help" 0 '^Uso: orbelia' '' "$unreachable" --help
check "help, short" 0 '--installa-collegamento' '' "$unreachable" -h
check "version" 0 "^Orbelia $version\$" '' "$unreachable" --version
check "version, short" 0 "^Orbelia $version\$" '' "$unreachable" -v
check "unknown option" 2 '' '^orbelia: opzione sconosciuta: --colore\b' "" --colore
check "unknown short option" 2 '' 'opzione sconosciuta: -x\b' "" -x
check "missing value" 2 '' '^orbelia: riga di comando non valida' "" -platform
check "unexpected argument" 2 '' 'argomento inatteso: agenda\.pro' "" agenda.pro
check "login start alone" 2 '' 'avvio-automatico va con --installa-collegamento' "" \
    --avvio-automatico
check "install and remove" 2 '' 'non vanno insieme' "" --installa-collegamento \
    --rimuovi-collegamento
check "no display" 1 '' '^orbelia: nessuno schermo' ""
check "no display, X11 asked" 1 '' '^orbelia: nessuno schermo' "QT_QPA_PLATFORM=xcb"
check "no display, Wayland asked" 1 '' '^orbelia: nessuno schermo' "QT_QPA_PLATFORM=wayland"
check "no display, -platform xcb" 1 '' '^orbelia: nessuno schermo' "" -platform xcb
check "no Wayland display" 1 '' '^orbelia: nessuno schermo' \
    "DISPLAY=:4242 QT_QPA_PLATFORM=wayland"
[ ! -e "$WORK/Orbelia/Archivio_Appuntamenti.pro" ] || {
    echo "FAIL: a command line that ends at once touched the archive" >&2
    failures=$((failures + 1))
}
# A display named but not answering: the start gets as far as the toolkit, which cannot open it.
check "display that does not answer" 1 '' '^orbelia: lo schermo :4242 non risponde' "DISPLAY=:4242"

# The offscreen platform needs no display: the program starts and creates its archive.
for way in "QT_QPA_PLATFORM=offscreen --" "-- -platform offscreen"; do
    rm -f "$WORK/Orbelia/Archivio_Appuntamenti.pro"
    environment=${way%%--*}
    arguments=${way#*--}
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$APP" $arguments \
        >"$WORK/offscreen.log" 2>&1 &
    APP_PID=$!
    for _ in $(seq 100); do
        [ -e "$WORK/Orbelia/Archivio_Appuntamenti.pro" ] && break
        sleep 0.1
    done
    if [ ! -e "$WORK/Orbelia/Archivio_Appuntamenti.pro" ] || ! kill -0 "$APP_PID" 2>/dev/null; then
        echo "FAIL offscreen ($way): $(cat "$WORK/offscreen.log")" >&2
        failures=$((failures + 1))
    fi
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
done

[ "$failures" = 0 ] || exit 1
echo "PASS"
