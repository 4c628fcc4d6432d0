#!/usr/bin/env bash
# Runs each fuzz target for the given seconds on a copy of its seed corpus.
# Usage: tests/fuzz/run.sh <fuzz build folder> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for pair in record:1265 archive:16000; do
    name=${pair%%:*}
    mkdir -p "$work/$name"
    (cd "$work" && "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="${pair##*:}" \
        -print_final_stats=1 "$work/$name" "$here/corpus/$name" 2>"$work/$name.log") ||
        { tail -n 40 "$work/$name.log"; exit 1; }
    grep -E 'stat::number_of_executed_units' "$work/$name.log" | sed "s/^/fuzz_$name: /"
done
