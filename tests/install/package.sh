#!/usr/bin/env bash
# The .tar.gz CPack makes holds the portable folder under one top folder, without links, and the
# program in it runs from where it is unpacked.
# Usage: package.sh <cpack> <build folder> <version>
set -euo pipefail
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$WORK" && "$1" --config "$2/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log") ||
    fail "cpack failed: $(cat "$WORK/cpack.log")"
tarball=$(ls "$WORK"/out/*.tar.gz)
top=Orbelia-$3-Linux
[ "$(basename "$tarball")" = "$top.tar.gz" ] || fail "the package is $(basename "$tarball")"
tar -tvzf "$tarball" >"$WORK/list"
grep -q '^l' "$WORK/list" && fail "the package holds links"
outside=$(awk '{print $6}' "$WORK/list" | grep -v "^$top/" || true)
[ -z "$outside" ] || fail "entries outside $top/: $outside"

mkdir "$WORK/usb"
tar -xzf "$tarball" -C "$WORK/usb"
for shipped in orbelia Avviso.mp3 Guida.pdf qt.conf lib/libQt6Core.so.6 \
    plugins/platforms/libqxcb.so translations/qtbase_it.qm \
    share/applications/it.orbelia.Orbelia.desktop; do
    [ -e "$WORK/usb/$top/$shipped" ] || fail "the package has no $shipped"
done
[ "$(env -u DISPLAY "$WORK/usb/$top/orbelia" --version)" = "Orbelia $3" ] ||
    fail "the unpacked program does not run"
echo "PASS (package $(du -h "$tarball" | cut -f1), unpacked $(du -sh "$WORK/usb/$top" | cut -f1))"
