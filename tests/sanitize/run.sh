#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The sanitizer run: builds the game with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build tree of its own, then plays it: first the short scripted game of
# session.sh, then the end-to-end stress run (tests/e2e/stress.py) for a bounded number
# of events and seconds. Any sanitizer report, from either, fails the run.
#
# Usage: run.sh BUILD_DIR [CMAKE_CONFIGURE_ARGUMENTS...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${1:?usage: run.sh BUILD_DIR [CMAKE_CONFIGURE_ARGUMENTS...]}
shift
stress_events=${TERVANE_SANITIZE_STRESS_EVENTS:-5000}
stress_seconds=${TERVANE_SANITIZE_STRESS_SECONDS:-150}

echo "== building the sanitizer build in $build_dir"
mkdir -p "$build_dir"
cmake -S "$source_dir" -B "$build_dir" -DTERVANE_SANITIZE=ON -DTERVANE_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir" -j"$(nproc)" --target tervane

echo "== a scripted game"
bash "$here/session.sh" "$build_dir"

echo "== the stress run, $stress_events events or $stress_seconds s at most"
source "$here/options.sh"
reports=$(mktemp -d /tmp/tervane-sanitize-reports.XXXXXX)
trap 'rm -rf "$reports"' EXIT
# The stress run starts the game with an environment of its own, which keeps the
# sanitizer settings but not DBUS_SESSION_BUS_ADDRESS: it runs this launcher in the
# game's place, which sets it and becomes the game (same process, same PID). The game
# then finds its sounds beside the sanitizer build.
launcher="$build_dir/stress-launcher"
mkdir -p "$launcher"
ln -sfn "$build_dir/Tervana" "$launcher/Tervana"
cat >"$launcher/tervane" <<LAUNCHER
#!/bin/sh
DBUS_SESSION_BUS_ADDRESS='disabled:' exec '$build_dir/tervane' "\$@"
LAUNCHER
chmod +x "$launcher/tervane"
status=0
(sanitizer_env "$reports" && exec /usr/bin/python3 "$source_dir/tests/e2e/stress.py" \
    "$launcher/tervane" "$stress_events" "$stress_seconds") || status=$?
found=$(sanitizer_reports "$reports")
if [[ -n "$found" ]]; then
    for report in $found; do
        echo "--- $report"
        cat "$report"
    done
    echo "run.sh: sanitizer report(s) in the stress run"
    exit 1
fi
((status == 0)) || { echo "run.sh: the stress run failed (status $status)"; exit 1; }
echo "sanitizer run: clean"
