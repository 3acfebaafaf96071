#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A stress run: thousands of random clicks over the map board, the right panel (the car
# and EXIT buttons among them) and the menu bar, random keys (Enter, space, Tab,
# Escape, letters) and now and then the window's close button, against the real game.
# Every box that stays open is closed, as a pupil closes it. When a game ends (EXIT,
# twenty errors, the close button) the next one starts, until the count or the time is
# used up; the last one is closed by its close button.
#
# Invariant: no game crashes or hangs; no game ever shows two game-over boxes; every
# game ends with status 0, and nothing of it is left running.
#
# Why: a pupil clicks and types in any order and at any speed, also while boxes open and
# close and sounds start and stop; faults of order between the boxes, the 20 ms tick,
# the sound thread and the end of the program show only under such traffic.
#
# Usage: stress.py TERVANE [EVENTS [SECONDS]]; the seed is printed and taken from
# E2E_STRESS_SEED when set, so that a failing run can be repeated.

import os
import random
import sys
import time

import driver
import layout
from common import Fail, check, log, main

EVENTS = 5000
SECONDS = 150
PACE = 0.008       # between two events
BOX_PATIENCE = 0.3  # a box left open this long is closed by the run
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def pick(rng, game):
    """One random event: ("click", x, y) in screen pixels, ("key", keysym) or
    ("close",)."""
    ox, oy = game.client_origin()
    wx, wy = game.main[2], game.main[3]
    roll = rng.random()
    if roll < 0.45:    # the map board
        return "click", ox + rng.randrange(0, 623), oy + rng.randrange(0, 543)
    if roll < 0.55:    # the right panel: car button, labels, EXIT button
        return "click", ox + rng.randrange(623, layout.CLIENT_W), oy + rng.randrange(0, layout.CLIENT_H)
    if roll < 0.60:    # the menu bar
        return "click", wx + rng.randrange(0, layout.CLIENT_W), wy + rng.randrange(0, game.menu_h)
    if roll < 0.997:
        kind = rng.random()
        if kind < 0.2:
            return "key", "Return"
        if kind < 0.35:
            return "key", "space"
        if kind < 0.5:
            return "key", "Tab"
        if kind < 0.7:
            return "key", "Escape"
        return "key", rng.choice(LETTERS)
    return ("close",)


def play_one(s, folder, rng, budget, deadline):
    """One game under random input; returns the number of events sent and whether it
    ended by a game-over box."""
    game = s.start(folder)
    game.wait_main()
    game.find_client()
    s.x.set_focus(game.main[0])
    sent = 0
    game_over_boxes = set()
    first_seen = {}

    def watch():
        boxes = game.boxes()
        over = [b for b in boxes if b[1] == layout.GAME_OVER_TITLE]
        game_over_boxes.update(b[0] for b in over)
        if len(game_over_boxes) > 1:
            raise Fail("two game-over boxes in one game (%d at once)" % len(over))
        now = time.monotonic()
        for box in boxes:
            since = first_seen.setdefault(box[0], now)
            if now - since > BOX_PATIENCE:
                s.x.set_focus(box[0])
                s.x.fake_key(rng.choice(["Escape", "Return", "space"]))
                first_seen[box[0]] = now
        if not boxes and s.x.focus() != game.main[0] and rng.random() < 0.2:
            s.x.set_focus(game.main[0])

    while game.running() and sent < budget and time.monotonic() < deadline:
        event = pick(rng, game)
        if event[0] == "click":
            s.x.fake_click(event[1], event[2])
        elif event[0] == "key":
            s.x.fake_key(event[1])
        else:
            s.x.send_delete(game.main[0])
        sent += 1
        time.sleep(PACE)
        watch()

    # Out of events or time: close what is open, then the window.
    end = time.monotonic() + 20
    while game.running() and time.monotonic() < end:
        watch()
        if not game.boxes():
            s.x.send_delete(game.main[0])
        time.sleep(0.1)
    rc = game.wait_exit(10)
    if rc != 0:
        raise Fail("a game ended with status %s after %d events; its output:\n%s"
                     % (rc, sent, game.output()[-2000:]))
    left = game.leftovers()
    if left:
        raise Fail("a game left processes running: %s" % left)
    game.kill()
    return sent, bool(game_over_boxes)


def test():
    tervane = sys.argv[1]
    events = int(sys.argv[2]) if len(sys.argv) > 2 else EVENTS
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else SECONDS
    seed = int(os.environ.get("E2E_STRESS_SEED", str(int(time.time()))))
    log("seed %d" % seed)
    rng = random.Random(seed)
    with driver.Session(tervane) as s:
        folder = s.install()
        start = time.monotonic()
        deadline = start + seconds
        total = games = overs = 0
        while total < events and time.monotonic() < deadline:
            sent, over = play_one(s, folder, rng, events - total, deadline)
            total += sent
            games += 1
            overs += over
        log("%d events over %d games (%d ended at game over) in %.0f s"
              % (total, games, overs, time.monotonic() - start))
        check(total >= min(events, 1000),
              "the run sent %d random events, each game ending with status 0 and "
              "nothing left running, never two game-over boxes" % total)


if __name__ == "__main__":
    sys.exit(main(test))
