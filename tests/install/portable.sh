#!/usr/bin/env bash
# The installed folder, copied elsewhere and started with Qt's own search paths pointed at an
# empty folder, takes every Qt library, plugin and translation it loads from inside itself: read
# from the running process's memory map. It carries no links (a USB stick may hold none), the
# plugins not loaded at start find their Qt libraries in it too, and the start prints at most the
# line that the sound is unavailable.
source "$(dirname "$0")/../window/xvfb.sh" "$1"

links=$(find "$FOLDER" -type l)
[ -z "$links" ] || fail "the folder holds links: $links"
ldd "$APP" | grep -q 'not found' && fail "the executable misses libraries: $(ldd "$APP")"
outside=$(ldd "$APP" | grep 'libQt6' | grep -vF "=> $FOLDER/lib/" || true)
[ -z "$outside" ] || fail "Qt libraries from outside the folder: $outside"
while read -r plugin; do
    for needed in $(readelf -d "$plugin" | sed -n 's/.*Shared library: \[\(libQt6[^]]*\)\].*/\1/p'); do
        [ -f "$FOLDER/lib/$needed" ] || fail "${plugin#"$FOLDER"/} needs $needed, not in lib/"
    done
done < <(find "$FOLDER/plugins" -name '*.so')

# A card due today, so the start screen plays the chime and loads the sound back end.
card "$(date +%d/%m/%Y)" 09 30 09:30 3 Visita "Controllo annuale" "" "" "" "" "" "" "0,00" "" No \
    >"$FOLDER/Archivio_Appuntamenti.pro"
mkdir "$WORK/empty" "$WORK/runtime"
chmod 700 "$WORK/runtime"
(cd / && exec env -u LD_LIBRARY_PATH XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_PLUGIN_PATH="$WORK/empty" QT_QPA_PLATFORM_PLUGIN_PATH="$WORK/empty" "$APP") \
    >"$WORK/app.log" 2>&1 &
APP_PID=$!
wait_for_window " Orbelia" >/dev/null || fail "the start screen did not appear: $(cat "$WORK/app.log")"

mapped() { sed -E 's/^([^ ]+ +){5}//' "/proc/$APP_PID/maps" | sort -u; }
for _ in $(seq 100); do
    mapped | grep -q '/plugins/multimedia/' && break
    sleep 0.1
done
mapped >"$WORK/maps"
for expected in lib/libQt6Core.so.6 lib/libQt6Gui.so.6 lib/libQt6XcbQpa.so.6 \
    plugins/platforms/libqxcb.so plugins/imageformats/libqsvg.so \
    plugins/multimedia/libgstreamermediaplugin.so translations/qtbase_it.qm; do
    grep -qxF "$FOLDER/$expected" "$WORK/maps" || fail "$expected is not loaded from the folder"
done
outside=$(grep -E 'libQt6|/qt6/|/plugins/|\.qm$' "$WORK/maps" | grep -vF "$FOLDER/" || true)
[ -z "$outside" ] || fail "loaded from outside the folder: $outside"

kill -0 "$APP_PID" || fail "the program ended by itself"
lines=$(wc -l <"$WORK/app.log")
[ "$lines" -le 1 ] || fail "the start printed $lines lines: $(cat "$WORK/app.log")"
[ "$lines" = 0 ] || grep -q 'audio non disponibile' "$WORK/app.log" ||
    fail "the start printed: $(cat "$WORK/app.log")"
echo "PASS ($(grep -c "$FOLDER/" "$WORK/maps") files of the folder loaded)"
