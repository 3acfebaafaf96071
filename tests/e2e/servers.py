# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The servers of one test: its own X server (Xvfb), its own sound server (PulseAudio
# with a null sink) and, where a test asks for one, its own window manager.

import os
import select
import signal
import subprocess
import time

from common import Fail, clean_env, stop_process, wait_for
from layout import SCREEN_H, SCREEN_W


class Display:
    """Xvfb on a display number it chooses itself (-displayfd)."""

    def __init__(self, workdir):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(workdir, "xvfb.log"), "wb")
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log, start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise Fail("Xvfb did not start")
                ready, _, _ = select.select([read_end], [], [], left)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise Fail("Xvfb did not start")
                    number += chunk
        finally:
            os.close(read_end)
        self.name = ":" + number.decode().strip()

    def stop(self):
        stop_process(self.proc)
        self.log.close()


class SoundServer:
    """PulseAudio as the current user, with a null sink and an anonymous socket, in a
    home and runtime folder of its own."""

    SINK = "e2e"

    def __init__(self, workdir):
        self.home = os.path.join(workdir, "home")
        self.runtime = os.path.join(workdir, "run")
        os.makedirs(os.path.join(self.home, ".config"), exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.socket = os.path.join(self.runtime, "native")
        self.env = clean_env()
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        PULSE_RUNTIME_PATH=os.path.join(self.runtime, "pulse"),
                        PULSE_SERVER="unix:" + self.socket)
        self.log = open(os.path.join(workdir, "pulseaudio.log"), "wb")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--log-target=stderr",
             "-L", "module-null-sink sink_name=%s rate=44100 channels=2" % self.SINK,
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=%s" % self.socket],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            start_new_session=True)

        def ready():
            if self.proc.poll() is not None:
                raise Fail("pulseaudio ended at start; see pulseaudio.log")
            return subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=5).returncode == 0

        wait_for(ready, 20, "the sound server", interval=0.1)

    def stop(self):
        stop_process(self.proc)
        self.log.close()


class WindowManager:
    """A window manager on a test's own display, each started as a desktop session
    starts it; those that want a session bus get one of their own from
    dbus-run-session. Ready once it has announced itself on the root window
    (_NET_SUPPORTING_WM_CHECK)."""

    COMMANDS = {
        "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
        "kwin": ["dbus-run-session", "--", "kwin_x11", "--replace"],
        "metacity": ["dbus-run-session", "--", "metacity", "--replace"],
        "openbox": ["openbox", "--replace"],
        "icewm": ["icewm"],
    }

    def __init__(self, name, workdir, env, x, config=None):
        """`config`, where given, maps file names to the text each gets in the
        manager's configuration folder (XDG_CONFIG_HOME) before it starts."""
        self.name = name
        self.log = open(os.path.join(workdir, "wm-%s.log" % name), "wb")
        env = dict(env)
        for file_name, text in (config or {}).items():
            with open(os.path.join(env["XDG_CONFIG_HOME"], file_name), "w") as out:
                out.write(text)
        # KWin's compositor finds no OpenGL on Xvfb; without one it still manages.
        env.update(KWIN_COMPOSE="N", XDG_SESSION_TYPE="x11", NO_AT_BRIDGE="1",
                   GTK_A11Y="none", GSETTINGS_BACKEND="memory")
        self.proc = subprocess.Popen(self.COMMANDS[name], env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log,
                                     start_new_session=True)

        def ready():
            if self.proc.poll() is not None:
                raise Fail("%s ended at start (%s); see wm-%s.log"
                           % (name, self.proc.returncode, name))
            announced = x.wm_name()
            return None if announced is None else (announced or name)
        self.wm_name = wait_for(ready, 30, "%s to manage the screen" % name, interval=0.1)

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        """Ends the manager at once, as a crash would (SIGKILL to its process group)."""
        if self.running():
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait(timeout=5)

    def stop(self):
        # The process group holds the manager and, where there is one, its bus.
        if self.running():
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(timeout=5)
            except ProcessLookupError:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)  # a bus daemon left behind
        except ProcessLookupError:
            pass
        self.log.close()
