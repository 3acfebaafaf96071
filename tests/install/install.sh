#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the built tree into a staging root (DESTDIR, prefix /usr) and checks the layout a
# packager gets: the program and its sound folder side by side in lib/tervane/, bin/tervane
# a relative symbolic link to it, the desktop entry and the icons in share/. Then starts the
# installed program through the link, on Qt's offscreen platform with SDL's disk audio
# driver: the start sound reaches the disk file (as samples other than silence) only if the
# program finds Tervana/ beside the real file. The same start with the sound folder moved
# away writes nothing but silence, which shows that the sound came from the installed folder.
set -euo pipefail
cmake=${1:?usage: install.sh CMAKE BUILD_DIR SOURCE_DIR}
build=${2:?usage: install.sh CMAKE BUILD_DIR SOURCE_DIR}
source=${3:?usage: install.sh CMAKE BUILD_DIR SOURCE_DIR}

work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

root=$work/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log"
usr=$root/usr

check "lib/tervane/tervane is the program" \
    test -f "$usr/lib/tervane/tervane" -a -x "$usr/lib/tervane/tervane"
check "bin/tervane is a symbolic link" test -L "$usr/bin/tervane"
check "the link is relative" test "$(readlink "$usr/bin/tervane")" = ../lib/tervane/tervane
check "the link reaches the program" test "$usr/bin/tervane" -ef "$usr/lib/tervane/tervane"
check "nothing else in bin/" test "$(ls -A "$usr/bin")" = tervane
shopt -s nullglob
sources=("$source"/sounds/*.wav)
installed=("$usr"/lib/tervane/Tervana/*.wav)
check "every sound in lib/tervane/Tervana/ (${#installed[@]} of ${#sources[@]})" \
    test "${#sources[@]}" -gt 0 -a "${#installed[@]}" -eq "${#sources[@]}"
check "the inno.wav installed is the source's" \
    cmp -s "$source/sounds/inno.wav" "$usr/lib/tervane/Tervana/inno.wav"
check "the desktop entry starts tervane" grep -qx 'Exec=tervane' "$usr/share/applications/tervane.desktop"
for size in 16 32 48; do
    check "the ${size} px icon" test -f "$usr/share/icons/hicolor/${size}x${size}/apps/tervane.png"
done
check "the install manifest names the link" grep -qx /usr/bin/tervane "$build/install_manifest.txt"

# Starts bin/tervane from another folder, its sound going to the disk file, and gives the
# number of bytes other than zero (silence) written to it, once there are any or after
# SECONDS.
sound_bytes_after_start() { # sound_bytes_after_start SECONDS
    local out=$work/sound.raw bytes=0
    rm -f "$out"
    (cd "$work" && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" \
        exec "$usr/bin/tervane") >"$work/run.log" 2>&1 &
    pid=$!
    for ((i = 0; i < $1 * 10; i++)); do
        if [[ -f $out ]]; then bytes=$(tr -d '\0' <"$out" | wc -c); fi
        if [[ $bytes -gt 0 ]] || ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    echo "$bytes"
}

bytes=$(sound_bytes_after_start 20)
check "started through bin/tervane, the start sound plays ($bytes bytes of sound)" \
    test "$bytes" -gt 0
mv "$usr/lib/tervane/Tervana" "$usr/lib/tervane/Tervana.away"
bytes=$(sound_bytes_after_start 3)
check "without the sound folder only silence ($bytes bytes of sound)" test "$bytes" -eq 0

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed; install log:"
    cat "$work/install.log"
    exit 1
fi
