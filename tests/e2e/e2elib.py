# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What every end-to-end test shares: its own X server (Xvfb), its own sound server
# (PulseAudio with a null sink) and a recorder of that sink, a copy of the built game in
# a folder of its own, and the means to drive the game only from outside, as a pupil
# would: real key presses and clicks through XTEST, window properties read from the X
# server, screenshots for pixels and the recorded sound for what was heard.
#
# Nothing here knows the game's internals. The states, their captions, their sound
# files and one click point per state are written out below from the game's layout, so
# that a fault in the game's own tables shows up as a failing test.
#
# Every process started here is stopped by its PID, and every wait has a deadline.
# With E2E_KEEP=1 in the environment, a failing test keeps its folder (the servers' and
# the game's logs, and the whole recording as raw 16-bit 22050 Hz mono) and names it.

import bisect
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import wave

import numpy as np
from Xlib import X, XK, Xatom, display, error, protocol
from Xlib.ext import xtest

# The client area of the game window, below its menu bar.
CLIENT_W, CLIENT_H = 839, 544
# The map board lies at client (0, 0) inside a 2-pixel border: map pixel (x, y) is
# client pixel (x + 2, y + 2).
BORDER = 2
SCREEN_W, SCREEN_H = 1280, 1024
TITLE = "Voyage parmi les \u00e9tats de notre splendide patrie tervane"
BLANKS = 48
APP_TITLE = "Tervane"
GAME_OVER_TITLE = "Fine del gioco"
INSTRUCTIONS_TITLE = "Attention"
START_SOUND = "inno.wav"
RIGHT_SOUND = "Esatto.wav"

# The states that can be asked: state number, caption written on the map, sound file,
# and the hit area whose centre the tests click (name, left, top, width, height in
# twips, 15 to a map pixel). Each chosen area is the largest of its state, so that its
# centre lies far from the one-pixel strips where areas of two states meet.
STATES = [
    (1, "Roumanie", "Romania.wav", ("Label1", 5280, 5280, 855, 735)),
    (2, "Bulgarie", "Bulgaria.wav", ("Label3", 5400, 6120, 735, 495)),
    (3, "Gr\u00e8ce", "Grecia.wav", ("Label48", 5280, 6720, 735, 975)),
    (4, "Pologne", "Polonia.wav", ("Label8", 4320, 3840, 1095, 855)),
    (5, "Hongrie", "Ungheria.wav", ("Label9", 4560, 5280, 495, 375)),
    (6, "Autriche", "Austria.wav", ("Label53", 3960, 5160, 495, 375)),
    (7, "R\u00e9publique tch\u00e8que ", "Repubblica Ceca.wav", ("Label13", 3960, 4680, 615, 255)),
    (8, "France", "Francia.wav", ("Label16", 1080, 4440, 1575, 615)),
    (9, "Allemagne", "Germania.wav", ("Label19", 3240, 3960, 615, 1215)),
    (10, "Portugal", "Portogallo.wav", ("Label21", 0, 5880, 495, 495)),
    (11, "Su\u00e8de", "Svezia.wav", ("Label61", 4320, 1320, 495, 1575)),
    (13, "Italie", "Italia.wav", ("Label52", 3480, 6000, 495, 855)),
    (14, "Lituanie", "Lituania.wav", ("Label29", 5040, 3360, 615, 255)),
    (15, "Finlande", "Finlandeia.wav", ("Label59", 5280, 840, 375, 1335)),
    (16, "Estonie", "Estonia.wav", ("Label33", 5280, 2640, 495, 255)),
    (17, "Royaume-Uni", "Regno Unito.wav", ("Label36", 1680, 2160, 975, 1455)),
    (18, "Espagne", "Spagna.wav", ("Label47", 600, 6120, 1455, 855)),
    (19, "Pays-Bas", "Paesi bassi.wav", ("Label40", 2880, 3840, 255, 375)),
    (20, "Irlande", "Irlanda.wav", ("Label41", 720, 3360, 855, 615)),
    (21, "Slovaquie", "Slovacchia.wav", ("Label81", 4680, 4920, 375, 255)),
    (22, "Danemark", "Danimarca.wav", ("Label76", 3360, 3000, 495, 735)),
    (23, "Belgique", "Belgio.wav", ("Label71", 2640, 4320, 375, 255)),
    (24, "Luxembourg", "Lussemburgo.wav", ("Label54", 2880, 4560, 255, 255)),
    (25, "Malte", "Malta.wav", ("Label82", 3840, 7800, 375, 255)),
    (26, "Chypre", "Cipro.wav", ("Label83", 7200, 7680, 375, 375)),
    (28, "Lettonie", "Lettonia.wav", ("Label88", 5280, 3000, 495, 375)),
    (29, "Slov\u00e9nie", "Slovenia.wav", ("Label90", 3960, 5520, 375, 255)),
]
STATE_NUMBERS = [s[0] for s in STATES]
CAPTION = {s[0]: s[1] for s in STATES}
STATE_OF_SOUND = {s[2]: s[0] for s in STATES}
ALL_SOUNDS = [START_SOUND, RIGHT_SOUND] + [s[2] for s in STATES]


def area_centre(state):
    """The client pixel at the centre of the chosen hit area of a state."""
    _, left, top, width, height = next(s[3] for s in STATES if s[0] == state)
    return ((left + width // 2) // 15 + BORDER, (top + height // 2) // 15 + BORDER)


# The name label of the board: client (178, 2), one line of 32-pixel Arial.
CAPTION_ORIGIN = (176 + BORDER, 0 + BORDER)
CAPTION_BOX = (CAPTION_ORIGIN[0], CAPTION_ORIGIN[1], 619 + BORDER, 52)  # x0, y0, x1, y1
# Pixels of the car button's cyan face, away from its picture and caption.
CAR_FACE = [(632, 8), (700, 30), (826, 12), (630, 120)]
CYAN = (0x00, 0xFF, 0xFF)
# The EXIT button (client 624, 344, 225 × 42, cut off at the right edge) and the
# "Instructions" entry at the left of the menu bar (in window coordinates).
EXIT_BUTTON = (720, 365)
INSTRUCTIONS_ENTRY = (30, 10)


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


# ---------------------------------------------------------------------------------------
# Sound files


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise Fail("%s: expected 16-bit mono" % path)
        return w.getframerate(), np.frombuffer(w.readframes(w.getnframes()), "<i2")


def write_wav(path, rate, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.asarray(samples, "<i2").tobytes())


def write_big_wav(path, rate, pattern, size):
    """A valid WAV file of about `size` bytes whose sound is `pattern` over and over."""
    frames = (size - 44) // 2
    reps = frames // len(pattern) + 1
    write_wav(path, rate, np.tile(pattern, reps)[:frames])


# ---------------------------------------------------------------------------------------
# Servers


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


class Recorder:
    """Records the null sink's monitor (22050 Hz mono, the rate of the game's files)
    and stamps every piece with the time it arrived, so that a test can ask what was
    heard after a given moment."""

    RATE = 22050

    def __init__(self, server):
        self.server = server
        self.proc = subprocess.Popen(
            ["parec", "-d", server.SINK + ".monitor", "--rate=%d" % self.RATE,
             "--channels=1", "--format=s16le", "--raw", "--latency-msec=20"],
            env=server.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, start_new_session=True)
        self.lock = threading.Lock()
        self.data = bytearray()
        self.stamps = []   # arrival time of each piece
        self.lengths = []  # length of the data once that piece came
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

        def recording():
            out = subprocess.run(["pactl", "list", "short", "source-outputs"],
                                 env=server.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=5).stdout
            return out.strip() != b""

        wait_for(recording, 10, "the recorder to connect", interval=0.05)

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 8192)
            if not chunk:
                return
            with self.lock:
                self.data += chunk
                self.stamps.append(time.monotonic())
                self.lengths.append(len(self.data))

    def since(self, start, end=None):
        """The samples of the pieces that arrived after `start` (and up to `end`)."""
        with self.lock:
            i = bisect.bisect_left(self.stamps, start)
            first = self.lengths[i - 1] if i > 0 else 0
            last = len(self.data)
            if end is not None:
                j = bisect.bisect_right(self.stamps, end)
                last = self.lengths[j - 1] if j > 0 else 0
            first -= first % 2
            last -= last % 2
            chunk = bytes(self.data[first:max(first, last)])
        return np.frombuffer(chunk, "<i2").astype(np.float64)

    def stop(self):
        stop_process(self.proc)
        self.thread.join(timeout=5)


class Sounds:
    """The reference sounds, and which of them a stretch of recording holds: a sound is
    heard where its normalised cross-correlation with the recording comes near 1."""

    HEARD = 0.9    # what a sound that played whole scores
    ABSENT = 0.5   # what a sound that did not play stays below
    SILENCE = 64   # the loudest sample of a silent stretch
    PIECE = Recorder.RATE // 20      # 50 ms
    SLACK = Recorder.RATE // 4       # how far dropouts may shift a sound in all
    GAP = Recorder.RATE * 3 // 100   # the longest single dropout, 30 ms

    def __init__(self, folder):
        self.refs = {}
        for name in ALL_SOUNDS:
            rate, samples = read_wav(os.path.join(folder, name))
            if rate != Recorder.RATE:
                raise Fail("%s: expected %d Hz" % (name, Recorder.RATE))
            loud = np.nonzero(np.abs(samples) > 100)[0]
            self.refs[name] = samples[loud[0]:loud[-1] + 1].astype(np.float64)

    @staticmethod
    def ncc(recording, ref):
        """The normalised cross-correlation of `ref` at every offset in `recording`."""
        if len(recording) < len(ref) or len(ref) == 0:
            return np.zeros(1)
        size = 1 << (len(recording) + len(ref) - 1).bit_length()
        corr = np.fft.irfft(np.fft.rfft(recording, size) * np.conj(np.fft.rfft(ref, size)),
                            size)[:len(recording) - len(ref) + 1]
        energy = np.concatenate([[0.0], np.cumsum(recording * recording)])
        window = np.sqrt(np.maximum(energy[len(ref):] - energy[:-len(ref)], 1e-9))
        return corr / (window * np.linalg.norm(ref) + 1e-9)

    def score(self, recording, name, tolerant=True):
        """How surely the sound `name` is in the recording: near 1 where it played
        whole, low where it did not play.

        A busy machine can starve the sound server, which then leaves short silent
        gaps in what it plays and shifts the rest of the sound. When the sound as a
        whole matches only in part, it is followed in 50 ms pieces from its start, each
        looked for within a short gap of where the one before ended; the score is then
        the pieces' mean weighted by their loudness. Without `tolerant` only the whole
        counts: the strict test that a sound did not play."""
        ref = self.refs[name]
        values = self.ncc(recording, ref)
        at = int(np.argmax(values))
        whole = float(values[at])
        if not tolerant or whole >= self.HEARD or whole < 0.3:
            return whole
        total = weight = 0.0
        low, high = at - self.SLACK, at + 2  # where the first piece may lie
        for begin in range(0, len(ref) - self.PIECE + 1, self.PIECE):
            piece = ref[begin:begin + self.PIECE]
            start = max(0, low)
            stretch = recording[start:max(start, high) + self.PIECE]
            found = self.ncc(stretch, piece)
            best = int(np.argmax(found))
            place = start + best
            loud = float(np.dot(piece, piece))
            total += loud * float(found[best])
            weight += loud
            low, high = place + self.PIECE - self.GAP, place + self.PIECE + self.GAP
        return max(whole, total / weight) if weight else whole

    def heard(self, recording, names=ALL_SOUNDS):
        return {name for name in names if self.score(recording, name) >= self.HEARD}


# ---------------------------------------------------------------------------------------
# The X server as a client sees it


class XServer:
    def __init__(self, name):
        self.name = name
        self.d = display.Display(name)
        self.d.set_error_handler(lambda *args: None)  # windows come and go; ignore
        self.root = self.d.screen().root
        atom = self.d.intern_atom
        self.NET_WM_PID = atom("_NET_WM_PID")
        self.NET_WM_NAME = atom("_NET_WM_NAME")
        self.UTF8_STRING = atom("UTF8_STRING")
        self.WM_PROTOCOLS = atom("WM_PROTOCOLS")
        self.WM_DELETE_WINDOW = atom("WM_DELETE_WINDOW")
        self.lock = threading.Lock()

    def close(self):
        self.d.close()

    def top_windows(self, pid):
        """The mapped top-level windows of a process, except pop-ups (menus, tool
        tips): a list of (window id, title, x, y, width, height)."""
        found = []
        with self.lock:
            try:
                children = self.root.query_tree().children
            except error.XError:
                return found
            for w in children:
                try:
                    attrs = w.get_attributes()
                    if attrs.map_state != X.IsViewable or attrs.override_redirect:
                        continue
                    owner = w.get_full_property(self.NET_WM_PID, Xatom.CARDINAL)
                    if owner is None or owner.value[0] != pid:
                        continue
                    name = w.get_full_property(self.NET_WM_NAME, self.UTF8_STRING)
                    title = name.value.decode("utf-8") if name else ""
                    geo = w.get_geometry()
                    found.append((w.id, title, geo.x, geo.y, geo.width, geo.height))
                except (error.XError, error.ConnectionClosedError, AttributeError):
                    continue
        return found

    def focus(self):
        with self.lock:
            focus = self.d.get_input_focus().focus
        return getattr(focus, "id", focus)

    def pointer(self):
        with self.lock:
            where = self.root.query_pointer()
        return where.root_x, where.root_y

    def send_delete(self, window_id):
        """The WM_DELETE_WINDOW message, as a window manager sends it when the user
        clicks the window's close button."""
        with self.lock:
            w = self.d.create_resource_object("window", window_id)
            event = protocol.event.ClientMessage(
                window=w, client_type=self.WM_PROTOCOLS,
                data=(32, [self.WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
            w.send_event(event, event_mask=X.NoEventMask)
            self.d.flush()

    # Fast XTEST input, for the stress run (the other tests drive xdotool).
    def fake_click(self, x, y, button=1):
        with self.lock:
            xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
            xtest.fake_input(self.d, X.ButtonPress, button)
            xtest.fake_input(self.d, X.ButtonRelease, button)
            self.d.sync()

    def fake_key(self, keysym_name):
        with self.lock:
            code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
            self.d.sync()

    def set_focus(self, window_id):
        with self.lock:
            w = self.d.create_resource_object("window", window_id)
            w.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.d.sync()


def clean_env():
    """The environment of the tools and the game: nothing of the caller's display, sound
    or toolkit settings."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "SDL_", "PULSE_", "XDG_", "DBUS_", "WAYLAND_"))
           and k not in ("DISPLAY", "XAUTHORITY")}
    env["LANG"] = env["LC_ALL"] = "C.UTF-8"
    return env


# ---------------------------------------------------------------------------------------
# A session: servers, recorder, and the game


class Session:
    """Owns a temporary folder, the servers and every game started in it."""

    def __init__(self, tervane, captionmask=None):
        self.tervane = os.path.abspath(tervane)
        self.sound_folder = os.path.join(os.path.dirname(self.tervane), "Tervana")
        self.captionmask = captionmask
        self.work = tempfile.mkdtemp(prefix="tervane-e2e-")
        self.display = self.sound = self.recorder = self.x = None
        self.games = []
        self.extra_dirs = []
        self._masks = None

    def __enter__(self):
        try:
            self.display = Display(self.work)
            self.sound = SoundServer(self.work)
            self.recorder = Recorder(self.sound)
            self.x = XServer(self.display.name)
            self.sounds = Sounds(self.sound_folder)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and os.environ.get("E2E_KEEP"):
            # Kept for a look at what went wrong: the logs and the whole recording.
            with open(os.path.join(self.work, "recording.raw"), "wb") as out:
                out.write(self.recorder.since(0).astype("<i2").tobytes())
            log("kept %s" % self.work)
            self.work_kept = True
        self.close()
        return False

    def close(self):
        for game in self.games:
            game.kill()
        if self.x:
            self.x.close()
        for part in (self.recorder, self.sound, self.display):
            if part:
                part.stop()
        kept = [self.work] if getattr(self, "work_kept", False) else []
        for folder in self.extra_dirs + [self.work]:
            if folder not in kept:
                shutil.rmtree(folder, ignore_errors=True)

    @property
    def env(self):
        env = dict(self.sound.env)
        env.update(DISPLAY=self.display.name, QT_QPA_PLATFORM="xcb")
        return env

    def install(self, folder=None, sounds=True):
        """Copies the game into `folder` (a new folder of the session by default), with
        the sound folder beside it unless `sounds` is false. Returns the folder."""
        if folder is None:
            folder = tempfile.mkdtemp(prefix="app-", dir=self.work)
        else:
            os.makedirs(folder, exist_ok=True)
        shutil.copy2(self.tervane, os.path.join(folder, "tervane"))
        if sounds:
            shutil.copytree(self.sound_folder, os.path.join(folder, "Tervana"))
        return folder

    def start(self, folder):
        game = Game(self, folder)
        self.games.append(game)
        return game

    def _wait_sounds(self, start, names, timeout, what):
        """Waits until one of `names` is heard after `start` and returns the set heard.
        The recording is searched only when a sound has ended (or is longer than any
        of `names`), so that waiting costs little of the machine the game shares."""
        longest = max(len(self.sounds.refs[n]) for n in names) + Recorder.RATE // 2
        seen = [0]

        def found():
            samples = self.recorder.since(start)
            if len(samples) == seen[0]:
                return None
            loud = np.nonzero(np.abs(samples) > 300)[0]
            if len(loud) == 0:
                return None
            ended = len(samples) - loud[-1] > Recorder.RATE // 4
            if not ended and len(samples) - loud[0] < longest:
                return None
            seen[0] = len(samples)
            heard = self.sounds.heard(samples, names)
            return heard or None
        try:
            return wait_for(found, timeout, what, interval=0.25)
        except Fail as failure:
            raise Fail("%s; %s" % (failure, self.describe_recording(start)))

    def wait_heard(self, name, start, timeout=8):
        self._wait_sounds(start, [name], timeout, "%s to be heard" % name)

    def wait_state_sound(self, start, timeout=8):
        """The state whose sound is heard after `start`."""
        heard = self._wait_sounds(start, [st[2] for st in STATES], timeout, "a state's sound")
        if len(heard) > 1:
            raise Fail("several state sounds heard at once: %s" % sorted(heard))
        return STATE_OF_SOUND[heard.pop()]

    def absent_since(self, start, name):
        """Whether the sound `name` stays unheard after `start` (its whole shape
        nowhere near the recording)."""
        return self.sounds.score(self.recorder.since(start), name, tolerant=False) \
            < Sounds.ABSENT

    def describe_recording(self, start):
        """What the recording since `start` holds, for a failure message."""
        samples = self.recorder.since(start)
        if len(samples) == 0:
            return "nothing recorded"
        scores = sorted(((self.sounds.score(samples, n), n) for n in ALL_SOUNDS), reverse=True)
        return "%.1f s recorded, peak %d, closest sounds %s" % (
            len(samples) / Recorder.RATE, np.max(np.abs(samples)),
            ", ".join("%s %.2f" % (n, v) for v, n in scores[:3]))

    def silent_since(self, start, end=None):
        samples = self.recorder.since(start, end)
        return len(samples) == 0 or float(np.max(np.abs(samples))) <= Sounds.SILENCE

    def caption_masks(self):
        """The ink of each state's caption, drawn by the measuring tool."""
        if self._masks is None:
            if not self.captionmask:
                raise Fail("no caption measuring tool given")
            out = run_tool([self.captionmask] + [CAPTION[s] for s in STATE_NUMBERS],
                           self.env, timeout=30)
            self._masks = {}
            pos = 0
            for state in STATE_NUMBERS:
                header = re.match(rb"P5\n(\d+) (\d+)\n255\n", out[pos:])
                if not header:
                    raise Fail("caption measuring tool: bad output")
                w, h = int(header.group(1)), int(header.group(2))
                pos += header.end()
                self._masks[state] = np.frombuffer(out[pos:pos + w * h], np.uint8).reshape(h, w)
                pos += w * h
        return self._masks


class Game:
    """One run of the game, seen and driven from outside."""

    def __init__(self, session, folder):
        self.s = session
        self.folder = folder
        self.exe = os.path.join(folder, "tervane")
        self.out = open(os.path.join(session.work, "game-%d.log" % len(session.games)), "w+b")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.exe], cwd=session.work, env=session.env,
                                     stdin=subprocess.DEVNULL, stdout=self.out,
                                     stderr=self.out, start_new_session=True)
        self.pid = self.proc.pid
        self.main = None  # (id, title, x, y, w, h)
        self.menu_h = None

    # -- process

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Fail("the game did not end within %.0f s" % timeout)

    def kill(self):
        stop_process(self.proc)
        self.out.close()

    def output(self):
        self.out.flush()
        self.out.seek(0)
        return self.out.read().decode(errors="replace")

    def leftovers(self):
        """Processes still running the game's executable."""
        left = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.readlink("/proc/%s/exe" % entry) == self.exe:
                        left.append(int(entry))
                except OSError:
                    pass
        return left

    def check_ended(self, timeout=10, allowed=(0,), how=""):
        rc = self.wait_exit(timeout)
        names = {0: "0", -signal.SIGTERM: "killed by SIGTERM"}
        check(rc in allowed, "the game ends%s with status %s (got %s)"
              % (how, " or ".join(names.get(a, str(a)) for a in allowed), rc))
        left = self.leftovers()
        check(not left, "nothing of the game is left running%s"
              % (" (still: %s)" % left if left else ""))
        return rc

    # -- windows

    def windows(self):
        return self.s.x.top_windows(self.pid)

    def wait_main(self, timeout=20):
        def found():
            if not self.running():
                raise Fail("the game ended at start (%s):\n%s"
                           % (self.proc.returncode, self.output()))
            for w in self.windows():
                if w[1].startswith(" " * BLANKS):
                    return w
            return None
        self.main = wait_for(found, timeout, "the game window")
        return self.main

    def boxes(self):
        main = self.main[0] if self.main else None
        return [w for w in self.windows() if w[0] != main]

    def wait_box(self, title=None, timeout=10):
        """The one box that opens; fails if another, or a second, opens."""
        def found():
            if not self.running():
                raise Fail("the game ended while a box was awaited (status %s)"
                           % self.proc.returncode)
            boxes = self.boxes()
            if len(boxes) > 1:
                raise Fail("%d boxes open at once: %s" % (len(boxes), [b[1] for b in boxes]))
            return boxes[0] if boxes else None
        box = wait_for(found, timeout, "a box titled %r" % title)
        if title is not None and box[1] != title:
            raise Fail("box titled %r, expected %r" % (box[1], title))
        return box

    def wait_no_box(self, timeout=10):
        wait_for(lambda: not self.boxes(), timeout, "the box to close")

    def focus(self, window_id, timeout=5):
        """Gives a window the input focus (there is no window manager to do it)."""
        def focused():
            if self.s.x.focus() == window_id:
                return True
            xdotool(self.s, "windowfocus", str(window_id))
            return False
        wait_for(focused, timeout, "the input focus on window %#x" % window_id, interval=0.05)

    def focus_main(self):
        self.focus(self.main[0])

    def close_box(self, box, how="Return"):
        """Closes a box the way a pupil would: a key (Return, Escape, space) with the
        focus on the box, or its close button ("close": WM_DELETE_WINDOW)."""
        if how == "close":
            self.s.x.send_delete(box[0])
        else:
            self.focus(box[0])
            xdotool(self.s, "key", how)
        wait_for(lambda: all(b[0] != box[0] for b in self.boxes()), 10,
                 "box %r to close (%s)" % (box[1], how))

    # -- geometry and input

    def client_origin(self):
        _, _, x, y, _, h = self.main
        return x, y + self.menu_h

    def to_screen(self, cx, cy):
        ox, oy = self.client_origin()
        return ox + cx, oy + cy

    def key(self, name):
        xdotool(self.s, "key", name)

    def click_screen(self, x, y):
        """Moves the pointer to a screen pixel, waits until it is there, and clicks."""
        xdotool(self.s, "mousemove", str(x), str(y))
        wait_for(lambda: self.s.x.pointer() == (x, y), 5, "the pointer at %d, %d" % (x, y))
        xdotool(self.s, "click", "1")

    def click_client(self, cx, cy):
        self.click_screen(*self.to_screen(cx, cy))

    def click_window(self, wx, wy):
        _, _, x, y, _, _ = self.main
        self.click_screen(x + wx, y + wy)

    def click_state(self, state):
        self.click_client(*area_centre(state))

    # -- pixels

    def shot(self):
        """A screenshot of the client area, as an array [y, x, rgb]."""
        return self.grab()[self.menu_h:self.menu_h + CLIENT_H, :CLIENT_W]

    def grab(self):
        """A screenshot of the game window by ImageMagick's import, as [y, x, rgb]."""
        raw = run_tool(["import", "-display", self.s.display.name, "-window",
                        str(self.main[0]), "-silent", "ppm:-"], self.s.env, timeout=20)
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", raw)
        if not header:
            raise Fail("import gave no picture")
        width, height, top = (int(g) for g in header.groups())
        kind = ">u2" if top > 255 else np.uint8
        pixels = np.frombuffer(raw, kind, offset=header.end()).reshape(height, width, 3)
        if top > 255:
            pixels = pixels >> 8
        return pixels.astype(np.int16)

    def find_client(self, timeout=10):
        """Finds the client area below the menu bar by the board's sunken border (grey
        808080 then 404040 from its top-left corner), once the window is drawn, and
        returns the menu bar's height."""
        def border():
            window = self.grab()
            for row in range(window.shape[0] - 2):
                if (tuple(window[row, 100]) == (0x80,) * 3
                        and tuple(window[row + 1, 100]) == (0x40,) * 3
                        and tuple(window[row + 1, 1]) == (0x40,) * 3
                        and tuple(window[row, 0]) == (0x80,) * 3):
                    return row
            return None
        self.menu_h = wait_for(border, timeout, "the map board's border in the game window",
                               interval=0.1)
        return self.menu_h

    def car_shown(self, shot):
        faces = [tuple(shot[y, x]) == CYAN for x, y in CAR_FACE]
        if all(faces):
            return True
        if not any(faces):
            return False
        return None  # being repainted

    def wait_car(self, shown, timeout=10):
        return wait_for(lambda: (lambda s: s if self.car_shown(s) is shown else None)(self.shot()),
                        timeout, "the car button to be %s" % ("shown" if shown else "hidden"),
                        interval=0.1)

    def caption_region(self, shot):
        x0, y0, x1, y1 = CAPTION_BOX
        return shot[y0:y1, x0:x1]

    def read_caption(self, shot, base):
        """Which state's caption the name label shows. Each caption's ink, as the
        measuring tool draws it, is laid in red over a shot of the empty label; the
        caption that gives back this shot is the one shown. Returns (state, or None for
        an empty label; the share of the changed pixels that the best caption explains;
        the same for the runner-up; the share of its full-ink pixels drawn in pure
        red)."""
        now = self.caption_region(shot).astype(np.float64)
        before = self.caption_region(base).astype(np.float64)
        if np.array_equal(now, before):
            return None, 1.0, 0.0, 1.0
        red = np.array([255.0, 0.0, 0.0])
        scores = {}
        for state, mask in self.s.caption_masks().items():
            cover = np.zeros(now.shape[:2])
            h = min(mask.shape[0], cover.shape[0])
            w = min(mask.shape[1], cover.shape[1])
            cover[:h, :w] = mask[:h, :w] / 255.0
            drawn = before * (1 - cover[..., None]) + red * cover[..., None]
            changed = (np.max(np.abs(now - before), axis=2) > 16) | (cover > 0.1)
            close = np.max(np.abs(drawn - now), axis=2) <= 40
            scores[state] = float((close & changed).sum()) / max(1, changed.sum())
        ranked = sorted(scores, key=scores.get, reverse=True)
        best = ranked[0]
        mask = self.s.caption_masks()[best]
        full = np.zeros(now.shape[:2], bool)
        h = min(mask.shape[0], full.shape[0])
        w = min(mask.shape[1], full.shape[1])
        full[:h, :w] = mask[:h, :w] == 255
        share = float(np.all(now[full] == red, axis=1).mean()) if full.any() else 0.0
        return best, scores[best], scores[ranked[1]], share

    def wait_caption(self, base, timeout=10):
        """Waits until the name label shows a caption that holds still, and reads it."""
        previous = [None]

        def steady():
            shot = self.shot()
            region = self.caption_region(shot)
            if previous[0] is not None and np.array_equal(previous[0], region) and \
                    np.any(region != self.caption_region(base)):
                return shot
            previous[0] = region
            return None
        shot = wait_for(steady, timeout, "a caption on the map", interval=0.1)
        return self.read_caption(shot, base)


def xdotool(session, *args, timeout=10):
    run_tool(["xdotool"] + list(args), session.env, timeout=timeout)
    return True


# ---------------------------------------------------------------------------------------
# Steps that several tests take


def open_game(session, folder, start_timeout=20):
    """Starts the game, waits for its window and finds its client area; returns the game
    and a screenshot of the client area at rest (car button shown, name label empty)."""
    game = session.start(folder)
    game.wait_main(start_timeout)
    game.find_client()
    game.focus_main()
    base = game.wait_car(True)
    return game, base


def identify(game, base, by_sound=None):
    """The state asked for, from the caption on the map; the sound, when one was
    heard, must name the same state."""
    state, match, runner_up, red = game.wait_caption(base)
    check(match >= 0.9 and match - runner_up >= 0.2,
          "the caption on the map reads %r (match %.2f, next %.2f)"
          % (CAPTION.get(state), match, runner_up))
    check(red >= 0.9, "the caption is drawn in red (%.0f%% of its full-ink pixels)" % (100 * red))
    if by_sound is not None:
        check(by_sound == state, "the voice heard names the state on the map (%r, heard %r)"
              % (CAPTION[state], CAPTION[by_sound]))
    return state


def ask(game, base, expect_sound=True, latency=None):
    """Presses Enter for a question and closes its prompt box. Checks the box, that the
    car button stays while the box is open and goes once it is closed, and that the
    caption then names the state; with `expect_sound`, that the state's voice is heard
    and names the same state. Returns (state, time of the key, shot with the
    caption)."""
    game.focus_main()
    pressed = time.monotonic()
    game.key("Return")
    box = game.wait_box(APP_TITLE)
    opened = time.monotonic() - pressed
    if latency is not None:
        check(opened < latency, "the prompt box opens %.2f s after Enter (at most %.1f s)"
              % (opened, latency))
    heard = game.s.wait_state_sound(pressed) if expect_sound else None
    shot = game.shot()
    check(game.car_shown(shot) is True, "the car button stays while the prompt box is open")
    check(not np.any(game.caption_region(shot) != game.caption_region(base)),
          "the name label stays empty while the prompt box is open")
    game.close_box(box, "Return")
    game.wait_car(False)
    state = identify(game, base, heard)
    return state, pressed, shot


def answer_right(game, base, state, how="Escape", latency=None):
    """Clicks the centre of the state's hit area: the box says it is right and, once it
    is closed, the car button is back and the name label empty. Returns the time the
    box was closed."""
    clicked = time.monotonic()
    game.click_state(state)
    box = game.wait_box(APP_TITLE)
    if latency is not None:
        opened = time.monotonic() - clicked
        check(opened < latency, "the answer box opens %.2f s after the click (at most %.1f s)"
              % (opened, latency))
    closed = time.monotonic()
    game.close_box(box, how)
    game.wait_car(True)
    wait_for(lambda: not np.any(game.caption_region(game.shot()) != game.caption_region(base)),
             10, "the name label to be emptied")
    log("ok: a click on %s is right: the car button is back and the name label empty"
        % CAPTION[state].strip())
    return closed


def end_by_exit(game):
    """Clicks EXIT, closes its box, and checks that the game ends with status 0."""
    game.click_client(*EXIT_BUTTON)
    box = game.wait_box(APP_TITLE)
    game.focus(box[0])
    game.key("Return")
    game.check_ended(how=" after EXIT")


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
