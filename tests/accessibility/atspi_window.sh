#!/usr/bin/env bash
# The shipped program in a real window, read through the desktop's accessibility bus as a screen
# reader reads it, inside a private D-Bus session; the card typed there is then in the archive.
source "$(dirname "$0")/../window/xvfb.sh" "$1"
ARCHIVE="$FOLDER/Archivio_Appuntamenti.pro"
READER="$(cd "$(dirname "$0")" && pwd)/atspi_read.py"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
bash "$(dirname "$0")/../window/private_session.sh" /usr/bin/python3 "$READER" "$APP" "$WORK/app.log" ||
    { cat "$WORK/app.log" >&2; fail "the accessibility bus reads the program wrongly"; }

card 28/12/2026 10 30 10:30 2 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$WORK/expected.pro"
cmp "$WORK/expected.pro" "$ARCHIVE" || fail "the archive does not hold the card typed there"
echo PASS
