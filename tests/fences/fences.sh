#!/usr/bin/env bash
# Builds each fence probe in the build folder and checks the outcome: a probe that FAILS must stop
# at its include, as a header its library cannot see; one that BUILDS must build.
# Usage: fences.sh <build folder> <probe:BUILDS|FAILS:header>...
set -uo pipefail
build=$1
shift
failures=0
for probe in "$@"; do
    IFS=: read -r target expected header <<<"$probe"
    output=$(cmake --build "$build" --target "$target" 2>&1)
    status=$?
    case $expected in
    BUILDS)
        if [ "$status" -ne 0 ]; then
            echo "FAIL: $target should build, including $header:"
            echo "$output" | tail -n 20
            failures=$((failures + 1))
        fi
        ;;
    FAILS)
        if [ "$status" -eq 0 ]; then
            echo "FAIL: $target builds, yet its library may not include $header"
            failures=$((failures + 1))
        elif ! grep -qF "$header: No such file or directory" <<<"$output"; then
            echo "FAIL: $target failed, but not for want of $header:"
            echo "$output" | tail -n 20
            failures=$((failures + 1))
        fi
        ;;
    esac
done
echo "$# probes, $failures wrong"
[ "$failures" -eq 0 ]
