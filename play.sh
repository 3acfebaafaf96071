#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what the game needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERVANE_WARNINGS_FATAL=OFF
cmake --build build -j"$(nproc)"
exec ./build/tervane
