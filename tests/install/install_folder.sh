#!/usr/bin/env bash
# Installs the portable folder afresh for the tests that start it.
# Usage: install_folder.sh <cmake> <build folder> <folder to install into>
set -euo pipefail
rm -rf "$3"
"$1" --install "$2" --prefix "$3" >/dev/null
[ -x "$3/orbelia" ] || { echo "FAIL: no executable in the installed folder" >&2; exit 1; }
echo "PASS ($(du -sh "$3" | cut -f1))"
