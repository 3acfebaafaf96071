# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The servers of one test: its own X server (Xvfb) and its own sound server (PulseAudio
# with a null sink).

import os
import select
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
