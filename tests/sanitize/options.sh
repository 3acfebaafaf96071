# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the sanitizer run: sanitizer_env REPORT_DIR exports what a sanitizer build
# of the game needs so that any report fails it. Every report is written into
# REPORT_DIR (asan.PID, ubsan.PID) and ends the program with a status that is not 0.

sanitize_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

sanitizer_env() {
    local reports=$1
    # fast_unwind_on_malloc=0: full allocation stacks, so that the suppressions can
    # name the frames of other libraries even below code built without frame pointers.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=66:detect_leaks=1:\
fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:\
strict_init_order=1:log_path=$reports/asan"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:\
log_path=$reports/ubsan"
    export LSAN_OPTIONS="suppressions=$sanitize_dir/lsan.supp:print_suppressions=0"
    # No session bus: SDL's audio start-up (on the sound thread) and Qt's menu bar (on
    # the event thread) would otherwise each have libdbus fork a dbus-launch helper,
    # and a child forked while another thread holds the sanitizer allocator's lock
    # hangs in its first malloc (about one start in 25), leaving both threads waiting
    # on libdbus for ever. Builds without the sanitizers are not affected.
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
}

# The reports left in REPORT_DIR, one file name a line.
sanitizer_reports() {
    find "$1" -maxdepth 1 \( -name 'asan.*' -o -name 'ubsan.*' \) -size +0 -print
}
