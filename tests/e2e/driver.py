# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The game driven only from outside, as a pupil would: a session that owns a folder,
# the servers and every game started in it; real key presses and clicks through XTEST,
# window properties read from the X server, screenshots for pixels and the recorded
# sound for what was heard; and the steps that several tests take.
#
# With E2E_KEEP=1 in the environment, a failing test keeps its folder (the servers' and
# the game's logs, and the whole recording as raw 16-bit 22050 Hz mono) and names it.

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import numpy as np

from common import Fail, check, log, run_tool, stop_process, wait_for
from layout import (ALL_SOUNDS, APP_TITLE, BLANKS, CAPTION, CAPTION_BOX, CAR_FACE, CLIENT_H,
                    CLIENT_W, CYAN, EXIT_BUTTON, STATE_NUMBERS, STATE_OF_SOUND, STATES,
                    area_centre)
from recording import Recorder, Sounds
from servers import Display, SoundServer, WindowManager
from xclient import XServer


class Session:
    """Owns a temporary folder, the servers and every game started in it; with `wm`,
    also a window manager of that name (see servers.WindowManager) on its display."""

    def __init__(self, tervane, captionmask=None, wm=None, wm_config=None):
        self.tervane = os.path.abspath(tervane)
        self.sound_folder = os.path.join(os.path.dirname(self.tervane), "Tervana")
        self.captionmask = captionmask
        self.work = tempfile.mkdtemp(prefix="tervane-e2e-")
        self.display = self.sound = self.recorder = self.x = self.wm = None
        self.wm_name = wm
        self.wm_config = wm_config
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
            if self.wm_name:
                self.wm = WindowManager(self.wm_name, self.work, self.env, self.x,
                                        self.wm_config)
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
        for part in (self.wm, self.recorder, self.sound, self.display):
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

    def start(self, folder, env=None):
        """Starts the game from `folder`, in the session's environment or `env`."""
        game = Game(self, folder, env)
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

    def __init__(self, session, folder, env=None):
        self.s = session
        self.folder = folder
        self.exe = os.path.join(folder, "tervane")
        self.out = open(os.path.join(session.work, "game-%d.log" % len(session.games)), "w+b")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.exe], cwd=session.work, env=env or session.env,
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

    def cpu_seconds(self):
        """The processor time the game has used so far, user and system."""
        with open("/proc/%d/stat" % self.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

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
        """Gives a window the input focus where there is no window manager to do it.
        Under a window manager (even one that has gone since) the test never moves the
        focus: it waits until the game and the manager have put it on the window."""
        def focused():
            if self.s.x.focus() == window_id:
                return True
            if not self.s.wm_name:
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

    def place(self):
        """Where the game window is now: a window manager may move it after it maps
        it, to centre it on its frame."""
        for w in self.windows():
            if w[0] == self.main[0]:
                self.main = w
                break
        return self.main[2], self.main[3]

    def frame(self):
        """The game window with the frame its window manager drew around it, as the
        pupil sees it (the client area and _NET_FRAME_EXTENTS; without a manager, the
        window alone): x, y, width, height, and the extents (left, right, top,
        bottom)."""
        x, y = self.place()
        extents = self.s.x.frame_extents(self.main[0]) if self.s.wm_name else None
        left, right, top, bottom = extents or (0, 0, 0, 0)
        return (x - left, y - top, self.main[4] + left + right, self.main[5] + top + bottom,
                (left, right, top, bottom))

    def frame_gaps(self):
        """The gaps between the frame and the edges of the screen's free area (that of
        the manager's _NET_WORKAREA, else the whole screen): left, right, top, bottom."""
        x, y, width, height, _ = self.frame()
        ax, ay, aw, ah = self.s.x.work_area()
        return x - ax, ax + aw - x - width, y - ay, ay + ah - y - height

    def wait_centred(self, timeout=5):
        """Waits until the frame stands in the middle of the free area, within 2
        pixels each way (the manager frames the window, then the game centres it on
        that frame); fails with the gaps seen last."""
        seen = [None]

        def centred():
            gaps = seen[0] = self.frame_gaps()
            return abs(gaps[0] - gaps[1]) <= 2 and abs(gaps[2] - gaps[3]) <= 2
        try:
            wait_for(centred, timeout, "the window to be centred", interval=0.1)
        except Fail:
            raise Fail("the frame is not centred: gaps left %d, right %d, top %d, bottom %d"
                       % seen[0])
        log("ok: the frame is centred within 2 px (gaps left %d, right %d, top %d, "
            "bottom %d)" % seen[0])

    def client_origin(self):
        x, y = self.place()
        return x, y + self.menu_h

    def to_screen(self, cx, cy):
        ox, oy = self.client_origin()
        return ox + cx, oy + cy

    def key(self, name):
        xdotool(self.s, "key", name)

    def move_pointer(self, x, y):
        """Moves the pointer to a screen pixel and waits until it is there."""
        xdotool(self.s, "mousemove", str(x), str(y))
        wait_for(lambda: self.s.x.pointer() == (x, y), 5, "the pointer at %d, %d" % (x, y))

    def click_screen(self, x, y):
        """Moves the pointer to a screen pixel, waits until it is there, and clicks."""
        self.move_pointer(x, y)
        xdotool(self.s, "click", "1")

    def click_client(self, cx, cy):
        self.click_screen(*self.to_screen(cx, cy))

    def click_window(self, wx, wy):
        x, y = self.place()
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
