#!/usr/bin/env bash
# Installs what is missing, builds Orbelia and starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orbelia orbelia_shipped
exec build/Orbelia/orbelia
