#!/usr/bin/env bash
# Runs each fuzz target for the given seconds on a copy of its seed corpus; prints one line per
# target, "PASS fuzz_<name>: ..." or "FAIL fuzz_<name>" after the end of its log, and goes on to
# the next target either way. The exit status is not 0 when a target failed.
# Usage: tests/fuzz/run.sh <fuzz build folder> <seconds>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) || exit 1
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# An input that takes more than ten seconds is a finding: every reader has a bound on its time.
for pair in record:1265 archive:16000 journal:65536 listing:65536 state:65536 links:65536 \
    calendar:131072 stream:131072 object:131072; do
    name=${pair%%:*}
    mkdir -p "$work/$name"
    if (cd "$work" && "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" \
        -max_len="${pair##*:}" -timeout=10 -print_final_stats=1 "$work/$name" "$here/corpus/$name" \
        2>"$work/$name.log"); then
        echo "PASS fuzz_$name: $(grep -E 'stat::number_of_executed_units' "$work/$name.log")"
    else
        tail -n 40 "$work/$name.log"
        echo "FAIL fuzz_$name"
        status=1
    fi
done
exit $status
