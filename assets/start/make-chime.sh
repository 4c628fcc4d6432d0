#!/usr/bin/env bash
# How assets/Avviso.mp3 was made: a soft two-tone chime (E5 then C5, each with a quiet octave
# above it and a bell-like decay), 1.4 seconds, mono, 48 kbit/s. Not part of the build: the
# mp3 is kept in the repository. Needs sox and lame (apt-get install sox lame).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tone() { # frequency, its octave, output
    sox -n -r 44100 -c 1 -b 16 "$3" synth 0.95 sine "$1" sine mix "$2" vol 0.5 \
        fade l 0.008 0.95 0.9
}
tone 659.26 1318.51 "$work/high.wav"
tone 523.25 1046.50 "$work/low.wav"
sox "$work/low.wav" "$work/low-late.wav" pad 0.45 0
sox -m "$work/high.wav" "$work/low-late.wav" "$work/chime.wav" norm -3 fade 0 1.4 0.1
lame --quiet -m m -b 48 --resample 44.1 --tt "Avviso" "$work/chime.wav" Avviso.mp3
