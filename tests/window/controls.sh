# shellcheck shell=bash
# Shared by the real-window tests that press and type, sourced after xvfb.sh: the program's
# controls as a screen reader finds them, by their window's caption and accessible name (and
# role where the name is not enough), through the accessibility bus of the test's private D-Bus
# session (CMake runs each window test under private_session.sh). A control is pressed with a
# real mouse click at the centre of its extents, as the user presses it. The questions go to the
# copy of the program started last ($APP_PID), or to $COPY_PID where a test sets it.
[ -n "${DBUS_SESSION_BUS_ADDRESS-}" ] || fail "no D-Bus session of the test's own (private_session.sh)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
CONTROL_READER="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/control.py"

# control <question> <caption> [<name> [<role>]]: one answer of control.py, without waiting.
control() { /usr/bin/python3 "$CONTROL_READER" "${COPY_PID:-$APP_PID}" "$@"; }

# Whether a window (no name) or a control is showing.
showing() { control extents "$@" >/dev/null; }
# Whether a window or control has a state ("focused", "active", "checked", ...).
has_state() {
    local state=$1 states
    shift
    states=$(control states "$@") || return 1
    grep -qx -- "$state" <<<"$states"
}
# Whether a control holds exactly this text: holds <text> <caption> <name> [role].
holds() {
    local text=$1
    shift
    [ "$(control text "$@")" = "$text" ]
}
# Whether a control holds this many characters: has_characters <count> <caption> <name> [role].
has_characters() {
    local count=$1
    shift
    [ "$(control length "$@")" = "$count" ]
}
# Whether a list has a line containing this text: lists <text> <caption> <name> [role].
lists() {
    local text=$1 lines
    shift
    lines=$(control lines "$@") || return 1
    grep -qF -- "$text" <<<"$lines"
}

# press <caption> <name> [role]: a real click at the centre of the control, once it is showing
# and enabled (a command the window holds off while it works would take no click).
press() {
    local id point
    id=$(wait_for_window "$1") || fail "no window '$1' to press '$2' in"
    point=$(wait_until control point "$@") || fail "no control '$2' showing in '$1'"
    wait_until has_state enabled "$@" || fail "'$2' in '$1' stays disabled"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --window "$id" $point click 1
}

# type_into <caption> <name> <text> [role]: presses the field, waits until it has the keyboard,
# types the text and waits until the field holds exactly that text (a field that held a text
# before holds what the typing leaves of it: check the result, not the keys).
type_into() {
    local caption=$1 name=$2 text=$3 role=${4-}
    press "$caption" "$name" ${role:+"$role"}
    wait_until has_state focused "$caption" "$name" ${role:+"$role"} ||
        fail "'$name' in '$caption' did not take the keyboard"
    xdotool type --delay 30 "$text"
    if [ "$role" = "password text" ]; then
        # Shown as one mark a character.
        wait_until has_characters "${#text}" "$caption" "$name" "$role" ||
            fail "'$name' in '$caption' does not show ${#text} characters"
    else
        wait_until holds "$text" "$caption" "$name" ${role:+"$role"} ||
            fail "'$name' in '$caption' holds '$(control text "$caption" "$name" ${role:+"$role"} || true)', not '$text'"
    fi
}

# activate <caption>: gives a window the keyboard and waits until the program has made it its
# active window: after a box above it closes, a click sent before that can be lost.
activate() {
    local id
    id=$(wait_for_window "$1") || fail "no window '$1' to activate"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    wait_until has_state active "$1" || fail "the window '$1' did not become active"
}

# The ink of a control's inside (its extents less a frame of two pixels): ink_of <caption> <name>
# [role]; 0 while, say, a list shows no line.
ink_of() {
    local id extents x y width height
    id=$(wait_for_window "$1") || fail "no window '$1'"
    extents=$(wait_until control extents "$@") || fail "no control '$2' showing in '$1'"
    read -r x y width height <<<"$extents"
    ink "$id" $((x + 2)) $((y + 2)) $((width - 4)) $((height - 4))
}
