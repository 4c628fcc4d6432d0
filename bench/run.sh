#!/usr/bin/env bash
# Builds the benchmarks and prints every figure of bench/README.md: each data path as a ratio
# to a floor measured in the same run, start-up with and without a large archive and peak memory.
# Usage: bash bench/run.sh [--quick]   (--quick: 10,000 and 100,000 cards only)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmarks' own needs: the library, and calcurse to compare the import with.
for package in libbenchmark-dev calcurse; do
    dpkg-query -W "$package" >/dev/null 2>&1 || {
        sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$package"
    }
done

build="build-bench"
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBELIA_BENCH=ON >/dev/null
cmake --build $build --target bench_lists bench_screens bench_publish bench_print list_sort \
    make_archive startup_paint memory_probe print_stall export_stall window_stall import_stall \
    make_calendar
bin=$build/bench
data=${ORBELIA_BENCH_DATA:-${TMPDIR:-/tmp}/orbelia-bench}
export ORBELIA_BENCH_DATA=$data
mkdir -p "$data"

quick=false
[ "${1:-}" = "--quick" ] && quick=true

# Every pass starts with the processor's caches emptied and its memory taken afresh, as a screen
# opening does. The million-card runs take longer per pass, so they are given more time: every
# size gets a fair number of passes to pick its best from.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for b in bench_lists bench_screens bench_publish bench_print; do
    "$bin/$b" --benchmark_filter='/(10000|100000)/' --benchmark_min_time=0.5 2>/dev/null >>"$results"
    $quick || "$bin/$b" --benchmark_filter='/1000000/' --benchmark_min_time=3 2>/dev/null >>"$results"
done
echo "== Data paths: best pass / floor (best of its own runs); the export's floor is one buffered write"
grep -E '^[A-Z][A-Za-z]+/' "$results" | sed -E 's|/manual_time||' |
    awk '{ line = sprintf("%-28s %9s %-3s", $1, $2, $3);
           for (i = 6; i <= NF; ++i) line = line "  " $i;
           print line }'

echo "== Linear cost: time per card at 1,000,000 against 10,000 cards, raw and against the floor"
grep -E '^[A-Z][A-Za-z]+/' "$results" | sed -E 's|/manual_time||' |
    awk '{ split($1, name, "/");
           for (i = 6; i <= NF; ++i) {
               split($i, kv, "=");
               if (kv[1] == "ratio") ratio[name[1], name[2]] = kv[2];
               if (kv[1] == "us_per_card") card[name[1], name[2]] = kv[2];
               if (kv[1] == "floor_ms") floor[name[1], name[2]] = kv[2];
           }
           if (!(name[1] in seen)) { seen[name[1]] = 1; order[++n] = name[1] } }
         END { printf "%-22s %26s %10s %12s\n", "path", "us/card 10k 100k 1M", "raw 1M/10k", "ratio 1M/10k";
               for (k = 1; k <= n; ++k) {
                   p = order[k];
                   if (!((p, "1000000") in card)) continue;
                   printf "%-22s %8.3f %8.3f %8.3f %10.2f %12.2f\n", p, card[p, "10000"], card[p, "100000"],
                          card[p, "1000000"], card[p, "1000000"] / card[p, "10000"],
                          ratio[p, "1000000"] / ratio[p, "10000"] } }'

echo "== The sort of a summary list alone, in calendar order (best of seven)"
"$bin/list_sort" 100000
$quick || "$bin/list_sort" 1000000

# median <runs> <command...>: the median wall time of a whole process, in milliseconds.
median() {
    local runs=$1; shift
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
    done | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

mkdir -p "$data/start-empty" "$data/start-1k" "$data/start-100k" "$data/start-imminent"
: >"$data/start-empty/Archivio_Appuntamenti.pro"
[ -s "$data/start-1k/Archivio_Appuntamenti.pro" ] ||
    "$bin/make_archive" 1000 "$data/start-1k/Archivio_Appuntamenti.pro" 0.1
[ -s "$data/start-100k/Archivio_Appuntamenti.pro" ] ||
    "$bin/make_archive" 100000 "$data/start-100k/Archivio_Appuntamenti.pro" 0.1
[ -s "$data/start-imminent/Archivio_Appuntamenti.pro" ] ||
    "$bin/make_archive" 100000 "$data/start-imminent/Archivio_Appuntamenti.pro" 1.0
cat "$data"/start-*/Archivio_Appuntamenti.pro >/dev/null # into the page cache

# The longest stall of the window while a long list prints and while the whole archive is exported.
echo "== Printing into a PDF file and exporting the whole-archive grid: the longest gap between two turns of the event loop"
stall_cards=1000000
$quick && stall_cards=100000
# The print covers the first 500 pages: the layout is of every line, the painting's pace is steady.
"$bin/print_stall" $stall_cards tofulfil 500 2>/dev/null
"$bin/export_stall" $stall_cards calendar 2>/dev/null
"$bin/export_stall" $stall_cards spreadsheet 2>/dev/null

echo "== Opening each list and grid: the longest gap between two turns of the event loop (target 50 ms)"
for window in confermati scaduti assolti trova archivio imminenti giorno mese avvio mezzanotte; do
    "$bin/window_stall" $stall_cards $window 2>/dev/null
done

# Importa calendario of a file of 100,000 events of another diary, as the user does it, against
# calcurse taking the same file into a data folder of its own (both wall time, file cached).
echo "== Importa calendario of 100,000 events: time, longest gap of the event loop, peak memory; calcurse on the same file"
calendar="$data/calendar-100000.ics"
[ -s "$calendar" ] || "$bin/make_calendar" 100000 "$calendar"
cat "$calendar" >/dev/null
TZ=Europe/Rome "$bin/import_stall" "$calendar" 2>/dev/null
calcurse_dir=$(mktemp -d)
start=$(date +%s%N)
calcurse -D "$calcurse_dir" -i "$calendar" >/dev/null 2>&1 </dev/null
end=$(date +%s%N)
echo "calcurse -i of the same file: $(((end - start) / 1000000)) ms, $(wc -l <"$calcurse_dir/apts") items"
rm -rf "$calcurse_dir"
$quick || TZ=Europe/Rome "$bin/import_stall" 150000 2>/dev/null

# The sound beside the program, as it ships: the start with imminent cards plays it.
for folder in "$data"/start-*; do cp assets/Avviso.mp3 "$folder/"; done

# startup <runs> <folder...>: each folder's start-up to its complete first paint, runs in turn so
# that a change in the machine's speed touches all alike; then the median of each, and its ratio
# to the first folder's.
startup() {
    local runs=$1; shift
    : >"$results"
    for _ in $(seq "$runs"); do
        for folder in "$@"; do
            echo "$folder $(ORBELIA_BENCH_START_NS=$(date +%s%N) "$bin/startup_paint" "$data/$folder" 2>/dev/null)" >>"$results"
        done
    done
    local base
    base=$(middle "$1")
    printf "%s %.1f ms" "$1" "$base"
    for folder in "${@:2}"; do
        awk -v f="$folder" -v m="$(middle "$folder")" -v b="$base" 'BEGIN {printf ", %s %.1f ms (%.2f)", f, m, m / b}'
    done
    echo
}
middle() { grep "^$1 " "$results" | cut -d' ' -f2 | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }

echo "== Start-up to the complete first paint (median of 31 runs taken in turn; target 1.15 at 1,000 and 100,000 cards)"
export QT_QPA_PLATFORM=offscreen
startup 31 start-empty start-1k start-100k

echo "== Peak resident memory above the empty archive (MB)"
size=$(stat -c %s "$data/start-100k/Archivio_Appuntamenti.pro")
for probe in grid:start-100k startlist:start-imminent tofulfil:start-100k print:start-100k; do
    screen=${probe%%:*}
    base=$("$bin/memory_probe" "$screen" "$data/start-empty" 2>/dev/null)
    used=$("$bin/memory_probe" "$screen" "$data/${probe##*:}" 2>/dev/null)
    awk -v s="$screen" -v b="$base" -v u="$used" -v z="$size" \
        'BEGIN {printf "%-10s %.1f MB above empty; archive %.1f MB\n", s, (u - b) / 1024, z / 1e6}'
done

echo "== Both ways: 10,000 events of another client taken in from Radicale (then with 100 series), and three runs after"
if cmake --build $build --target sync_incoming >/dev/null 2>&1; then
    "$bin/sync_incoming" 10000
    "$bin/sync_incoming" 10000 100
else
    echo "(sync_incoming is built with the tests)"
fi

$quick && exit 0

# A million cards: start-up against the empty archive, and the screens' peak memory.
mkdir -p "$data/start-1m"
ln -f "$data/archive-1000000.pro" "$data/start-1m/Archivio_Appuntamenti.pro" 2>/dev/null ||
    cp "$data/archive-1000000.pro" "$data/start-1m/Archivio_Appuntamenti.pro"
cat "$data/start-1m/Archivio_Appuntamenti.pro" >/dev/null
cp assets/Avviso.mp3 "$data/start-1m/"
echo "== Start-up to the complete first paint with 1,000,000 cards (median of 11 runs taken in turn; target 1.30)"
startup 11 start-empty start-1m

echo "== Peak resident memory above the empty archive at 1,000,000 cards (target 0.3 of the archive)"
size=$(stat -c %s "$data/start-1m/Archivio_Appuntamenti.pro")
for screen in grid startlist tofulfil print; do
    base=$("$bin/memory_probe" "$screen" "$data/start-empty" 2>/dev/null)
    used=$("$bin/memory_probe" "$screen" "$data/start-1m" 2>/dev/null)
    awk -v s="$screen" -v b="$base" -v u="$used" -v z="$size" \
        'BEGIN {printf "%-10s %.1f MB above empty; archive %.1f MB; %.2f of it\n", s, (u - b) / 1024, z / 1e6, (u - b) * 1024 / z}'
done
