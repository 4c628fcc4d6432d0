#!/usr/bin/env bash
# The menu entry, icon and AppStream data the folder ships pass their validators. From a copy of
# the folder whose path needs quoting, `orbelia --installa-collegamento --avvio-automatico` puts
# valid entries in the user's menu and login start; the menu entry, launched as a desktop launches
# it, opens this copy's program; installing again without the start at login removes that one,
# and --rimuovi-collegamento removes everything again.
# GLib looks for the program of an Exec with a doubled % as written, so no % in the name.
# shellcheck disable=SC2016 # the folder's name holds a literal $HOME
FOLDER_PARENT='Programmi "di prova" $HOME' source "$(dirname "$0")/../window/xvfb.sh" "$1"

shipped="$FOLDER/share/applications/it.orbelia.Orbelia.desktop"
desktop-file-validate "$shipped" || fail "the shipped menu entry is not valid"
grep -qx 'Categories=Office;Calendar;' "$shipped" || fail "the menu entry's categories"
grep -qi '^Comment=.*appuntamenti' "$shipped" || fail "the menu entry has no Italian comment"
appstreamcli validate --no-net "$FOLDER/share/metainfo/it.orbelia.Orbelia.metainfo.xml" >"$WORK/as.log" ||
    fail "the AppStream data is not valid: $(cat "$WORK/as.log")"
grep -q '<svg' "$FOLDER/share/icons/hicolor/scalable/apps/it.orbelia.Orbelia.svg" ||
    fail "the icon is not an SVG picture"

export HOME="$WORK/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir "$HOME"
menu="$HOME/.local/share/applications/it.orbelia.Orbelia.desktop"
login="$HOME/.config/autostart/it.orbelia.Orbelia.desktop"
icon="$HOME/.local/share/icons/hicolor/scalable/apps/it.orbelia.Orbelia.svg"

"$APP" --installa-collegamento --avvio-automatico >"$WORK/install.log" ||
    fail "the install step failed: $(cat "$WORK/install.log")"
for entry in "$menu" "$login"; do
    [ -f "$entry" ] || fail "no entry $entry"
    desktop-file-validate "$entry" || fail "$entry is not valid"
done
cmp "$icon" "$FOLDER/share/icons/hicolor/scalable/apps/it.orbelia.Orbelia.svg" ||
    fail "the user's icon is not the shipped one"
[ "$(grep '^Exec=' "$menu")" = "$(grep '^Exec=' "$login")" ] ||
    fail "the menu and the login start run different programs"

# The menu entry as the desktop runs it: the window that opens belongs to this copy's program.
gio launch "$menu" 2>"$WORK/gio.log" || fail "the menu entry does not launch: $(cat "$WORK/gio.log")"
id=$(wait_for_window " Orbelia") || fail "the menu entry opened no window"
APP_PID=$(xdotool getwindowpid "$id")
[ "$(readlink "/proc/$APP_PID/exe")" = "$APP" ] ||
    fail "the menu entry started $(readlink "/proc/$APP_PID/exe"), not $APP"
kill "$APP_PID"

"$APP" --installa-collegamento >/dev/null || fail "installing again failed"
[ -f "$menu" ] || fail "installing again lost the menu entry"
[ ! -e "$login" ] || fail "the start at login stayed although not asked for"

"$APP" --rimuovi-collegamento >/dev/null || fail "the removal failed"
for file in "$menu" "$login" "$icon"; do
    [ ! -e "$file" ] || fail "$file is still there"
done
"$APP" --rimuovi-collegamento | grep -q 'Nessun collegamento' || fail "a second removal"
echo "PASS"
