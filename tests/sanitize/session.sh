#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Plays a short game on a sanitizer build of the program, under an X server and a sound
# server of its own, and fails on any AddressSanitizer, LeakSanitizer or
# UndefinedBehaviorSanitizer report.
#
# Usage: session.sh BUILD_DIR
#   BUILD_DIR holds the program (tervane) with Tervana/ beside it, built with
#   -DTERVANE_SANITIZE=ON.
#
# The game: start; Enter (a state is drawn and its box opens); close the box; clicks on
# the centres of hit areas across the map, each answered by a box that is closed; keys
# typed on the window; the Instructions menu entry and its box; EXIT and its box, after
# which the program must end by itself with status 0 and with no sanitizer report (the
# leak check runs at that exit).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${1:?usage: session.sh BUILD_DIR}
program="$build_dir/tervane"
[[ -x "$program" ]] || { echo "session.sh: $program is not built" >&2; exit 2; }
for tool in Xvfb xdotool pulseaudio pactl; do
    command -v "$tool" >/dev/null || {
        echo "session.sh: $tool is missing (tools/install-deps.sh test installs it)" >&2
        exit 2
    }
done

work=$(mktemp -d /tmp/tervane-sanitize.XXXXXX)
xvfb_pid='' pulse_pid='' game_pid=''

# Stops one process we started, by its PID: SIGTERM, then SIGKILL after 5 s.
stop_pid() {
    local pid=$1
    [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    stop_pid "$game_pid"
    stop_pid "$pulse_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "session.sh: $*" >&2
    for log in "$work"/game.log "$work"/reports/*; do
        [[ -s "$log" ]] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# --- The X server, on a display it chooses itself.
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$display_fd" display_number || fail "Xvfb reported no display in 30 s"
exec {display_fd}<&-
export DISPLAY=":$display_number"

# --- The sound server: a null sink, reached by a socket of its own.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime"
export PULSE_SERVER="unix:$work/runtime/pulse-native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=sanitize" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/pulse-native" \
    >"$work/pulseaudio.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 200); do
    timeout 5 pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse_pid" 2>/dev/null || fail "pulseaudio ended at once: $(cat "$work/pulseaudio.log")"
    sleep 0.1
done
timeout 5 pactl info >/dev/null 2>&1 || fail "pulseaudio did not answer in 20 s"

# --- Helpers on the game's windows. Every wait has a deadline.

# The visible window whose title matches the regular expression $1, within $2 s.
wait_window() {
    local pattern=$1 seconds=$2 found=''
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for '$pattern'"
        found=$(timeout 5 xdotool search --all --onlyvisible --pid "$game_pid" --name "$pattern" \
            2>/dev/null | head -n 1) || true
        [[ -n "$found" ]] && { echo "$found"; return 0; }
        sleep 0.1
    done
    fail "no window titled '$pattern' within $seconds s"
}

# Whether a box of the game (any title but the main window's) is showing now.
open_box() {
    timeout 5 xdotool search --all --onlyvisible --pid "$game_pid" --name '.' 2>/dev/null \
        | grep -vx "$main_window" | head -n 1 || true
}

# Closes the box $1 with Enter, as a pupil would, and waits until it is gone.
close_box() {
    local box=$1
    timeout 10 xdotool windowfocus --sync "$box" || fail "cannot focus box $box"
    timeout 10 xdotool key --clearmodifiers Return
    local deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        timeout 5 xdotool search --all --onlyvisible --pid "$game_pid" --name '.' 2>/dev/null \
            | grep -qx "$box" || return 0
        sleep 0.1
    done
    fail "box $box stayed open"
}

# After an action that may open a box: closes it if one opens within $1 s.
close_box_if_any() {
    local deadline=$((SECONDS + $1)) box=''
    while ((SECONDS < deadline)); do
        box=$(open_box)
        [[ -n "$box" ]] && { close_box "$box"; return 0; }
        sleep 0.1
    done
}

# Clicks at (x, y) of the client area, below the menu bar.
click_client() {
    timeout 10 xdotool mousemove --window "$main_window" "$1" $(($2 + menu_height)) click 1
}

# --- The game, under the sanitizers. Any report is written to a file and fails.
source "$here/options.sh"
mkdir "$work/reports"
(sanitizer_env "$work/reports" && cd "$build_dir" && exec ./tervane) >"$work/game.log" 2>&1 &
game_pid=$!

main_window=$(wait_window '^ {48}Voyage parmi' 120)
height=$(timeout 10 xdotool getwindowgeometry --shell "$main_window" | sed -n 's/^HEIGHT=//p')
menu_height=$((height - 544))
((menu_height > 0)) || fail "window height $height leaves no room for the menu bar"
timeout 10 xdotool windowfocus --sync "$main_window" || fail "cannot focus the window"

# Enter presses the car button: a state is drawn, its box opens.
timeout 10 xdotool key --clearmodifiers Return
box=$(wait_window '^Tervane$' 60)
close_box "$box"
echo "session: Enter drew a state, its box closed"

# The centres of every tenth hit area (in twips in the table, 15 to a pixel; the map
# lies inside the board's 2-pixel border), each click answered by a box.
mapfile -t centres < <(sed -n 's/^AREA( *\([0-9]*\), *"[^"]*", *[0-9]*, *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\),.*/\1 \2 \3 \4 \5/p' \
    "$source_dir/game/core/hitareas.inc" \
    | awk 'NR % 10 == 1 { print int(($2 + $4 / 2) / 15) + 2, int(($3 + $5 / 2) / 15) + 2 }')
((${#centres[@]} >= 5)) || fail "found only ${#centres[@]} hit areas to click"
for centre in "${centres[@]}"; do
    read -r x y <<<"$centre"
    click_client "$x" "$y"
    box=$(wait_window '^Tervane$' 60)
    close_box "$box"
    timeout 10 xdotool windowfocus --sync "$main_window"
done
echo "session: ${#centres[@]} clicks on hit areas, each answered by a box"
# A click on the board's lower left corner and keys that choose nothing; a box that
# opens is closed.
click_client 20 520
timeout 10 xdotool windowfocus --sync "$main_window"
timeout 10 xdotool type --delay 20 'abc'
timeout 10 xdotool key --clearmodifiers Escape
close_box_if_any 2

# Instructions: the first entry of the menu bar.
timeout 10 xdotool mousemove --window "$main_window" 20 $((menu_height / 2)) click 1
box=$(wait_window '^Attention$' 60)
close_box "$box"
echo "session: the Instructions box closed"

# EXIT (Command3, 9360, 5160, 3375 x 630 twips): its box, then the end.
timeout 10 xdotool windowfocus --sync "$main_window"
click_client $(((9360 + 3375 / 2) / 15)) $(((5160 + 630 / 2) / 15))
box=$(wait_window '^Tervane$' 60)
close_box "$box"

# The program ends by itself; LeakSanitizer checks at that exit.
deadline=$((SECONDS + 120))
while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 120 s of EXIT"
status=0
wait "$game_pid" || status=$?
game_pid=''

reports=$(sanitizer_reports "$work/reports" | wc -l)
((reports == 0)) || fail "$reports sanitizer report(s)"
! grep -Eq 'runtime error:|ERROR: [A-Za-z]+Sanitizer' "$work/game.log" \
    || fail "a sanitizer report in the game's output"
((status == 0)) || fail "the game ended with status $status"
echo "session: EXIT ended the game with status 0, no sanitizer report"
