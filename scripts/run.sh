#!/usr/bin/env bash
# Installs what is missing to build and run Orbelia, builds it with everything that ships beside
# it (the chime, the manual) and starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orbelia orbelia_shipped orbelia_manual_pdf
exec build/Orbelia/orbelia
