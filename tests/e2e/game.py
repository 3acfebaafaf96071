#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A whole game as a pupil plays it, on a real X server and a real sound server.
#
# Invariant: the window is the fixed-size tool window of the game (title of 48 blanks
# and the caption, minimum = maximum size, an 839 x 544 client area under the menu bar,
# utility type, out of the task bar, its frame centred); the start sound is heard; each
# Enter asks a state by voice, by a box titled "Tervane" and, once the box is closed, by
# its name on the map, with the car button gone; a click on that state is right, brings
# the car button back, empties the name and plays "Esatto.wav"; while the car button is
# hidden Enter does nothing; a wrong click changes nothing but the error count; the
# twentieth error, whichever way its box is closed, opens exactly one "Fine del gioco"
# box, and closing it ends the game with status 0 and
# nothing left running.
#
# Why: these are the paths every pupil takes, and only the running program on a real
# display and sound server shows that the pieces meet: the window manager's view of the
# window, the voice reaching the speakers, the boxes' order, the caption drawn, and the
# game's end.
#
# With a window manager named (see servers.WindowManager), the game is played under it,
# and the keys go wherever the manager and the game have put the focus.
#
# Usage: game.py TERVANE CAPTIONMASK [MANAGER]

import re
import subprocess
import sys
import time

import numpy as np

import driver
import layout
from common import check, log, main


def xprop(game, *props):
    return subprocess.run(["xprop", "-display", game.s.display.name, "-id", str(game.main[0])]
                          + list(props), stdout=subprocess.PIPE, timeout=10,
                          check=True).stdout.decode("utf-8")


def check_window(game):
    out = xprop(game, "_NET_WM_NAME")
    title = re.search(r'= "(.*)"$', out.strip()).group(1)
    check(title.startswith(" " * layout.BLANKS + layout.TITLE),
          "the title is 48 blanks, then %r, then a credit" % layout.TITLE)
    check(not title.startswith(" " * (layout.BLANKS + 1)), "exactly 48 blanks open the title")

    info = subprocess.run(["xwininfo", "-display", game.s.display.name, "-id",
                           str(game.main[0])], stdout=subprocess.PIPE, timeout=10,
                          check=True).stdout.decode()
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    check(width == layout.CLIENT_W and height - game.menu_h == layout.CLIENT_H,
          "the client area under the %d-pixel menu bar is %d x %d (window %d x %d)"
          % (game.menu_h, layout.CLIENT_W, layout.CLIENT_H, width, height))
    check(12 <= game.menu_h <= 40, "the menu bar is one line high (%d px)" % game.menu_h)
    game.wait_centred()

    hints = xprop(game, "WM_NORMAL_HINTS")
    low = re.search(r"minimum size: (\d+) by (\d+)", hints)
    high = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(low and high and low.groups() == high.groups() == (str(width), str(height)),
          "the size is fixed: minimum = maximum = the window's size")

    kind = xprop(game, "_NET_WM_WINDOW_TYPE")
    check(re.search(r"= _NET_WM_WINDOW_TYPE_UTILITY\b", kind),
          "the window is a tool window (_NET_WM_WINDOW_TYPE_UTILITY first)")
    state = xprop(game, "_NET_WM_STATE")
    check("_NET_WM_STATE_SKIP_TASKBAR" in state, "the window stays out of the task bar")
    protocols = xprop(game, "WM_PROTOCOLS")
    check("WM_DELETE_WINDOW" in protocols, "the window takes WM_DELETE_WINDOW")


def test():
    tervane, captionmask = sys.argv[1:3]
    manager = sys.argv[3] if len(sys.argv) > 3 else None
    with driver.Session(tervane, captionmask, wm=manager) as s:
        folder = s.install()
        game, base = driver.open_game(s, folder)
        check_window(game)
        s.wait_heard(layout.START_SOUND, game.started)
        asked = []

        # Three questions, each found at once; the first also takes one wrong click.
        errors = 0
        for question in range(3):
            state, _, _ = driver.ask(game, base)
            asked.append(state)
            if question == 0:
                game.focus_main()
                game.key("Return")
                time.sleep(0.5)
                check(not game.boxes(), "Enter does nothing while the car button is hidden")
                other = next(n for n in layout.STATE_NUMBERS if n != state)
                before = game.shot()
                game.click_state(other)
                box = game.wait_box(layout.APP_TITLE)
                game.close_box(box, "Return")
                errors += 1
                time.sleep(0.2)
                after = game.shot()
                check(game.car_shown(after) is False, "a wrong click leaves the car button hidden")
                check(np.array_equal(game.caption_region(after), game.caption_region(before)),
                      "a wrong click leaves the name on the map")
                again = game.read_caption(after, base)[0]
                check(again == state, "the question stays open after a wrong click")
            closed = driver.answer_right(game, base, state)
            s.wait_heard(layout.RIGHT_SOUND, closed)
        log("states asked: %s" % [layout.CAPTION[n].strip() for n in asked])

        # Wrong clicks up to the twentieth error, their boxes closed every way a box
        # can be closed; none but the twentieth ends the game.
        ways = ["Return", "Escape", "space", "close"]
        others = [n for n in layout.STATE_NUMBERS if n != asked[-1]]
        while errors < 20:
            game.click_state(others[errors % len(others)])
            box = game.wait_box(layout.APP_TITLE)
            game.close_box(box, ways[errors % len(ways)])
            errors += 1
            if errors == 19:
                time.sleep(0.3)
                check(game.running() and not game.boxes(),
                      "nineteen errors do not end the game")
        over = game.wait_box(layout.GAME_OVER_TITLE)
        log("ok: the twentieth error opens the box %r" % layout.GAME_OVER_TITLE)
        time.sleep(1.5)
        boxes = game.boxes()
        check(boxes == [over] and game.running(),
              "exactly one box stays open at game over (%s)" % [b[1] for b in boxes])
        game.focus(over[0])
        game.key("Return")
        game.check_ended(how=" once the game-over box is closed")


if __name__ == "__main__":
    sys.exit(main(test))
