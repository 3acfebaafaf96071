#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian packages that are missing: `play` for building and playing,
# `test` for that and every test. Asks for sudo only when not run as root.
set -euo pipefail

play=(cmake make g++ pkg-config qt6-base-dev libsdl2-dev libxcb1-dev fonts-liberation2)
# The window managers are those of the end-to-end tests under real desktops (dbus for
# dbus-run-session; kwin-style-breeze for KWin's title bar and its close button).
test=(xvfb xauth xdotool x11-utils imagemagick pulseaudio pulseaudio-utils sox espeak-ng python3-xlib python3-numpy
      clang-format shellcheck pyflakes3
      mutter kwin-x11 kwin-style-breeze metacity openbox icewm dbus)

case "${1:-play}" in
    play) wanted=("${play[@]}") ;;
    test) wanted=("${play[@]}" "${test[@]}") ;;
    *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
