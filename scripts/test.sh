#!/usr/bin/env bash
# Installs what is missing, builds Orbelia with its tests and runs every test: once as shipped,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzz
# target on its seed corpus; each build treats a compiler warning as an error. Every stage runs
# even when an earlier one fails; the last line gives the totals of the whole run, and the exit
# status is not 0 when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bash scripts/install-deps.sh --test || exit 1
jobs=$(nproc)
passed=0
failed=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# ctest_stage <build folder> [VAR=value...]: runs its tests and adds up ctest's own summary; a
# stage that gives no summary counts as one failure.
ctest_stage() {
    local dir=$1 summary
    shift
    env "$@" ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$logs/ctest.log"
    summary=$(grep -oE '[0-9]+ tests? failed out of [0-9]+' "$logs/ctest.log" | tail -n1)
    if [ -z "$summary" ]; then
        failed=$((failed + 1))
        return
    fi
    local bad=${summary%% *} all=${summary##* }
    passed=$((passed + all - bad))
    failed=$((failed + bad))
}

# The tree's own checks, each counting as one test: every C++ file as .clang-format lays it out,
# and every shell script clean under shellcheck (.shellcheckrc lets it follow what they source).
# check <name> <command...>: runs the command and counts it.
check() {
    local name=$1
    shift
    if "$@"; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name"
        failed=$((failed + 1))
    fi
}
check format bash -c 'git ls-files -z -- "*.cpp" "*.h" | xargs -0 clang-format --dry-run --Werror'
check shellcheck bash -c 'git ls-files -z -- "*.sh" | xargs -0 shellcheck -x'

if cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELIA_WERROR=ON >/dev/null &&
    cmake --build build; then
    ctest_stage build
else
    echo "The build in build/ failed." >&2
    failed=$((failed + 1))
fi

if cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBELIA_SANITIZE=ON \
    -DORBELIA_WERROR=ON >/dev/null && cmake --build build-sanitize; then
    ctest_stage build-sanitize ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1
else
    echo "The build in build-sanitize/ failed." >&2
    failed=$((failed + 1))
fi

# Each fuzz target counts as one test.
fuzz_targets=(fuzz_record fuzz_archive fuzz_journal fuzz_listing fuzz_state fuzz_links fuzz_calendar
    fuzz_stream fuzz_object)
if CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORBELIA_FUZZ=ON -DBUILD_TESTING=OFF -DORBELIA_WERROR=ON >/dev/null &&
    cmake --build build-fuzz --target "${fuzz_targets[@]}"; then
    bash tests/fuzz/run.sh build-fuzz 30 | tee "$logs/fuzz.log"
    fuzz_passed=$(grep -c '^PASS fuzz_' "$logs/fuzz.log")
    passed=$((passed + fuzz_passed))
    failed=$((failed + ${#fuzz_targets[@]} - fuzz_passed))
else
    echo "The fuzz build in build-fuzz/ failed." >&2
    failed=$((failed + ${#fuzz_targets[@]}))
fi

echo "Totale: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
