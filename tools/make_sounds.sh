#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Regenerates the 29 sound files of the game: the 27 state names spoken by espeak-ng's
# French voice, the start tune "inno.wav" and the right-answer sound "Esatto.wav" made
# by sox. Every file is 16-bit PCM, mono, 22050 Hz, shorter than 3 s and levelled to
# the same loudness (RMS -21 dBFS, peak at most -1 dBFS). Nothing random and no
# dither: two runs give byte-identical files.
#
# Usage: tools/make_sounds.sh [output folder]   (default: sounds/ of the source tree)
# Needs: espeak-ng, sox (Debian packages espeak-ng and sox).
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/sounds}

for tool in espeak-ng sox; do
    command -v "$tool" >/dev/null || { echo "make_sounds.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
# -D: no dither; -R: repeatable mode (fixed seeds, no time stamps); -V1: errors only.
sox_=(sox -D -R -V1)
format=(-r "$rate" -c 1 -b 16 -e signed-integer)

# level IN OUT: the same loudness for every file. The gain brings the RMS level to
# -21 dBFS unless the peak would pass -1 dBFS; the speech then stays a little quieter.
level() {
    local gain
    gain=$("${sox_[@]}" "$1" -n stat 2>&1 | awk '
        /^Maximum amplitude/ { peak = $3 }
        /^Minimum amplitude/ { low = -$3 }
        /^RMS +amplitude/    { rms = $3 }
        END {
            if (low > peak) peak = low
            g = -21 - 20 * log(rms) / log(10)
            cap = -1 - 20 * log(peak) / log(10)
            printf "%.2f", (g < cap ? g : cap)
        }')
    "${sox_[@]}" "$1" "${format[@]}" "$2" gain "$gain"
}

# File name | what a French pupil says. "Danemarque" is spelt so only that espeak-ng
# reads it as French: it takes "Danemark" for an English word.
states=(
    "Romania.wav|la Roumanie"
    "Bulgaria.wav|la Bulgarie"
    "Grecia.wav|la Grèce"
    "Polonia.wav|la Pologne"
    "Ungheria.wav|la Hongrie"
    "Austria.wav|l'Autriche"
    "Repubblica Ceca.wav|la République tchèque"
    "Francia.wav|la France"
    "Germania.wav|l'Allemagne"
    "Portogallo.wav|le Portugal"
    "Svezia.wav|la Suède"
    "Italia.wav|l'Italie"
    "Lituania.wav|la Lituanie"
    "Finlandeia.wav|la Finlande"
    "Estonia.wav|l'Estonie"
    "Regno Unito.wav|le Royaume-Uni"
    "Spagna.wav|l'Espagne"
    "Paesi bassi.wav|les Pays-Bas"
    "Irlanda.wav|l'Irlande"
    "Slovacchia.wav|la Slovaquie"
    "Danimarca.wav|le Danemarque"
    "Belgio.wav|la Belgique"
    "Lussemburgo.wav|le Luxembourg"
    "Malta.wav|Malte"
    "Cipro.wav|Chypre"
    "Lettonia.wav|la Lettonie"
    "Slovenia.wav|la Slovénie"
)

for entry in "${states[@]}"; do
    file=${entry%%|*}
    text=${entry#*|}
    # French voice, a little slower than usual for pupils.
    espeak-ng -v fr -s 140 -w "$work/voice.wav" -- "$text"
    # Cut the silence around the words and keep a short margin.
    "${sox_[@]}" "$work/voice.wav" "${format[@]}" "$work/trimmed.wav" \
        silence 1 0.01 -50d reverse silence 1 0.01 -50d reverse pad 0.05 0.12
    level "$work/trimmed.wav" "$out/$file"
done

# One note: a triangle wave with a soft attack and a short decay.
# note OUT SECONDS HERTZ
note() {
    local fadeout
    fadeout=$(awk -v d="$2" 'BEGIN { printf "%.3f", (d > 0.3 ? 0.15 : d / 3) }')
    "${sox_[@]}" -n "${format[@]}" "$1" synth "$2" triangle "$3" \
        fade q 0.01 "$2" "$fadeout" gain -6
}
# tune OUT (SECONDS HERTZ)...: the notes one after another, then levelled.
tune() {
    local target=$1 i=0 parts=()
    shift
    while (($#)); do
        note "$work/note$i.wav" "$1" "$2"
        parts+=("$work/note$i.wav")
        shift 2
        i=$((i + 1))
    done
    "${sox_[@]}" "${parts[@]}" "${format[@]}" "$work/tune.wav" pad 0 0.05
    level "$work/tune.wav" "$target"
}

# The start tune, about 2 s: G4 C5 E5 G5, E5, G5 held.
tune "$out/inno.wav" \
    0.20 392.00  0.20 523.25  0.20 659.25  0.40 783.99  0.20 659.25  0.75 783.99
# The right-answer sound, about 1 s: a quick rising C major arpeggio up to a held C6.
tune "$out/Esatto.wav" \
    0.09 523.25  0.09 659.25  0.09 783.99  0.65 1046.50

echo "make_sounds.sh: 29 files in $out"
