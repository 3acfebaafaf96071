# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What was heard: the reference sound files, a recorder of the sound server's null
# sink, and the matcher that tells which sounds a stretch of the recording holds.

import bisect
import os
import subprocess
import threading
import time
import wave

import numpy as np

from common import Fail, stop_process, wait_for
from layout import ALL_SOUNDS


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
