#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The game with bad sound files, one kind per run:
#
#   missing    no "Tervana" folder at all: the whole game is silent;
#   empty      the start sound and every state's sound are zero-byte files;
#   truncated  every state's sound and "Esatto.wav" stop halfway through their data;
#   text       every state's sound is a text file named like a WAV;
#   huge       the start sound and every state's sound are valid 100 MB WAV files;
#   accented   the game, with good sounds, lies in a folder whose path holds blanks and
#              accents ("... Jeu Géographie é").
#
# Invariant: whatever the files, the window opens, Enter opens the prompt box at once,
# the box is followed by the caption, a click on the state is answered at once and
# brings the car button back, and EXIT ends the game with status 0. Only the good
# sounds are heard, each where it belongs; a bad file is silent; a huge one plays and is
# cut off by the next sound.
#
# Why: the event thread must never wait on a sound file, and a file that cannot be
# played must neither be heard nor stop the game. A pupil meets broken installs, and a
# folder with accents is the common case for a French school.
#
# Usage: badsound.py TERVANE CAPTIONMASK CASE

import os
import sys
import tempfile
import time

import driver
import layout
import recording
from common import Fail, check, log, main

# How long the event thread may take to answer a key or a click with its box, however
# busy the machine: far above what the game needs, far below a thread stuck on a file.
LATENCY = 1.5
HUGE = 100 * 1024 * 1024
STATE_FILES = [st[2] for st in layout.STATES]


def good(name):
    return "good", name


def prepare(s, case):
    """Installs the game for a case and returns its folder and what each moment of the
    game must sound like: ("good", file) for a good file heard as itself, ("silent",)
    for nothing heard, ("pattern", file) for a huge file whose sound repeats `file`."""
    if case == "accented":
        parent = tempfile.mkdtemp(prefix="tervane-e2e-", suffix=" Jeu G\u00e9ographie \u00e9",
                                  dir="/tmp")
        s.extra_dirs.append(parent)
        return s.install(parent), good(layout.START_SOUND), ("voice",), good(layout.RIGHT_SOUND)
    if case == "missing":
        return s.install(sounds=False), ("silent",), ("silent",), ("silent",)

    folder = s.install()
    sounds = os.path.join(folder, "Tervana")

    def each(names, write):
        for name in names:
            write(os.path.join(sounds, name))

    if case == "empty":
        each([layout.START_SOUND] + STATE_FILES, lambda p: open(p, "wb").close())
        return folder, ("silent",), ("silent",), good(layout.RIGHT_SOUND)
    if case == "truncated":
        def cut(path):
            size = os.path.getsize(path)
            os.truncate(path, 44 + (size - 44) // 2)
        each(STATE_FILES + [layout.RIGHT_SOUND], cut)
        return folder, good(layout.START_SOUND), ("silent",), ("silent",)
    if case == "text":
        each(STATE_FILES, lambda p: open(p, "w").write(
            "Ceci n'est pas un son, seulement du texte.\n" * 20))
        return folder, good(layout.START_SOUND), ("silent",), good(layout.RIGHT_SOUND)
    if case == "huge":
        # The start sound repeats itself, every state's file (one file under 27 names)
        # repeats the voice of "Cipro.wav": two patterns that the recording tells apart.
        rate, start = recording.read_wav(os.path.join(sounds, layout.START_SOUND))
        _, voice = recording.read_wav(os.path.join(sounds, "Cipro.wav"))
        recording.write_big_wav(os.path.join(sounds, layout.START_SOUND), rate, start, HUGE)
        big = os.path.join(s.work, "big-state.wav")
        recording.write_big_wav(big, rate, voice, HUGE)
        for name in STATE_FILES:
            os.remove(os.path.join(sounds, name))
            os.link(big, os.path.join(sounds, name))
        return folder, ("pattern", layout.START_SOUND), ("pattern", "Cipro.wav"), good(layout.RIGHT_SOUND)
    raise Fail("unknown case %r" % case)


def expect(s, what, since, moment):
    """Checks what is heard after `since`; returns when the moment's sound has been
    heard (or, for silence, after a wait long enough for any sound to be heard)."""
    kind = what[0]
    if kind == "silent":
        time.sleep(2.0)
        check(s.silent_since(since),
              "nothing is heard %s (%s)" % (moment, s.describe_recording(since)))
    elif kind == "good":
        s.wait_heard(what[1], since)
        log("ok: %s is heard %s" % (what[1], moment))
    elif kind == "pattern":
        s.wait_heard(what[1], since)
        log("ok: the huge file is heard %s" % moment)
    return time.monotonic()


def test():
    tervane, captionmask, case = sys.argv[1:4]
    with driver.Session(tervane, captionmask) as s:
        folder, at_start, at_question, at_right = prepare(s, case)
        game, base = driver.open_game(s, folder)
        shown = time.monotonic() - game.started
        check(shown < 10, "the window is shown %.1f s after the start" % shown)
        expect(s, at_start, game.started, "at the start")
        time.sleep(0.3)

        state, pressed, _ = driver.ask(game, base, expect_sound=at_question == ("voice",),
                                  latency=LATENCY)
        if at_question != ("voice",):
            question_heard = expect(s, at_question, pressed, "for the question")
        if case == "huge":
            # The state's sound cut the start sound short: once the state's file is
            # heard, the start sound's pattern never comes back.
            time.sleep(2.5)
            check(s.absent_since(question_heard, layout.START_SOUND),
                  "the state's sound cut off the huge start sound")

        closed = driver.answer_right(game, base, state, latency=LATENCY)
        right_heard = expect(s, at_right, closed, "after the right answer")
        if case == "huge":
            time.sleep(1.5)
            check(s.absent_since(right_heard, "Cipro.wav"),
                  "%s cut off the huge state's sound" % layout.RIGHT_SOUND)
        if case == "missing":
            check(s.silent_since(game.started),
                  "the whole game is silent (%s)" % s.describe_recording(game.started))
        driver.end_by_exit(game)


if __name__ == "__main__":
    sys.exit(main(test))
