#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what the game and its tests need, builds both and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERVANE_WARNINGS_FATAL=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
