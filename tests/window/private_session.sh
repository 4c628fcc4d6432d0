#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with a runtime folder of its own. The
# accessibility bus that the session starts for a program in a real window keeps its socket in
# the runtime folder; without one of the test's own every session's socket is the same file
# (~/.cache/at-spi/bus), and a test ending at the same time as another takes the other's
# accessibility bus away.
# Usage: private_session.sh <command> [<argument>...]
set -euo pipefail
RUNTIME=$(mktemp -d)
trap 'rm -rf "$RUNTIME"' EXIT
XDG_RUNTIME_DIR=$RUNTIME dbus-run-session -- "$@"
