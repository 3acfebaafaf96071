# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What every end-to-end module shares: the failure of a test, its log, waits with a
# deadline, and the start and stop of the tools and processes it runs.
#
# Every process started by the tests is stopped by its PID, and every wait has a
# deadline.

import os
import signal
import subprocess
import time


class Fail(Exception):
    pass


def log(message):
    print(message, flush=True)


def check(condition, message):
    if not condition:
        raise Fail(message)
    log("ok: " + message)


def wait_for(predicate, timeout, what, interval=0.02):
    """Polls until predicate() gives something other than None or False, and returns
    it; fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value is not None and value is not False:
            return value
        if time.monotonic() > deadline:
            raise Fail("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def stop_process(proc, timeout=5.0):
    """Ends a process we started, by its PID: SIGTERM, then SIGKILL."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, signal.SIGTERM)
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait(timeout=timeout)
    except ProcessLookupError:
        pass


def run_tool(args, env, timeout=10, check_rc=True):
    try:
        result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Fail("%s did not finish within %d s" % (" ".join(args), timeout))
    if check_rc and result.returncode != 0:
        raise Fail("%s failed (%d): %s" % (args[0], result.returncode,
                                           result.stderr.decode(errors="replace").strip()))
    return result.stdout


def clean_env():
    """The environment of the tools and the game: nothing of the caller's display, sound
    or toolkit settings."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "SDL_", "PULSE_", "XDG_", "DBUS_", "WAYLAND_"))
           and k not in ("DISPLAY", "XAUTHORITY")}
    env["LANG"] = env["LC_ALL"] = "C.UTF-8"
    return env


def main(test):
    """Runs a test function; prints the failure and returns the exit status. A test
    stopped from outside (SIGTERM, SIGINT) still stops everything it started."""
    def stopped(number, frame):
        raise Fail("stopped by signal %d" % number)
    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    try:
        test()
    except Fail as failure:
        log("FAIL: %s" % failure)
        return 1
    log("PASS")
    return 0
