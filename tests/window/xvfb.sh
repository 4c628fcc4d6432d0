# shellcheck shell=bash
# Shared by the real-window tests: a private X server and the shipped folder copied elsewhere.
# Usage: source xvfb.sh <shipped folder>; then $APP is the copied executable, $FOLDER its folder.
# Only what ships is copied: an archive or exports of the user's in that folder are never read.
# A folder the tests installed themselves (it has a qt.conf) is copied whole. FOLDER_PARENT, where
# set, names the folder the copy goes in. A test that looks at what a window shows passes the
# screen_probe program second. The tests wait for states (a window mapped, drawn, focused, gone,
# a control showing or holding a text), never for a fixed time; the tests that press and type find
# the controls by name (controls.sh).
set -euo pipefail
PROBE=${2:-}

WORK=$(mktemp -d)
FOLDER="$WORK/${FOLDER_PARENT:-Cartella di prova}/Orbelia"
mkdir -p "$(dirname "$FOLDER")"
if [ -e "$1/qt.conf" ]; then
    cp -r "$1" "$FOLDER"
else
    mkdir "$FOLDER"
    cp "$1/orbelia" "$FOLDER/"
    for shipped in Avviso.mp3 Guida.pdf; do
        [ ! -e "$1/$shipped" ] || cp "$1/$shipped" "$FOLDER/"
    done
fi
# shellcheck disable=SC2034 # for the script that sources this one
APP="$FOLDER/orbelia"

XVFB_PID=
APP_PID=
cleanup() {
    [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# How long a wait lasts before the test fails: generous, as the machine may be running several
# builds at once; a passing test never waits that long.
WAIT_TENTHS=${WAIT_TENTHS:-450}

# wait_until <command...>: runs the command every tenth of a second until it succeeds; fails
# after $WAIT_TENTHS tenths.
wait_until() {
    for _ in $(seq "$WAIT_TENTHS"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A free display number, announced by the server itself.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_until test -s "$WORK/display" || fail "the X server did not start"
DISPLAY=":$(head -n1 "$WORK/display")"
export DISPLAY
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

# The ids of the shown windows with exactly this caption. Once a copy of the program is started,
# only its own windows count ($APP_PID, or $COPY_PID where set).
windows_titled() {
    local of=()
    [ -z "${COPY_PID:-$APP_PID}" ] || of=(--pid "${COPY_PID:-$APP_PID}")
    xdotool search --all --onlyvisible "${of[@]}" --name "^$1\$" 2>/dev/null || true
}
# Waits until a window with exactly this caption is mapped; prints its id.
wait_for_window() {
    local id=
    for _ in $(seq "$WAIT_TENTHS"); do
        id=$(windows_titled "$1" | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window titled '$1'" >&2
    return 1
}

client_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}
client_width() { xwininfo -id "$1" | awk '/Width:/ {print $2}'; }
client_height() { xwininfo -id "$1" | awk '/Height:/ {print $2}'; }

# Whether no window with exactly this caption is shown.
window_gone() { [ -z "$(windows_titled "$1")" ]; }
# Whether the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# Pixels of a rectangle of a window unlike its top-left one: 0 for one plain colour.
ink() { "$PROBE" "$@"; }
# Whether a window has been drawn: its client area is no longer one plain colour.
drawn() { [ "$(ink "$1" 0 0 "$(client_width "$1")" "$(client_height "$1")")" -gt 0 ]; }
# Whether a window has the keyboard.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# One 1265-byte card from its sixteen fields (bytes, not characters): each field is a length
# byte, the text and zeros up to the field's capacity.
CAPACITIES=(10 2 2 5 3 50 250 250 50 30 30 50 250 15 250 2)
card() {
    local LC_ALL=C i text
    for i in "${!CAPACITIES[@]}"; do
        text=${1-}
        shift || true
        # shellcheck disable=SC2059 # the length byte, written as an octal escape
        printf "\\$(printf '%03o' "${#text}")"
        printf '%s' "$text"
        head -c $((CAPACITIES[i] - ${#text})) /dev/zero
    done
}
