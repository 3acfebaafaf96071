#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The ways a game ends other than by twenty errors, one per run:
#
#   exit     the menu's "Instructions" box ("Attention") comes and goes and the game
#            goes on; then, in the middle of a question, EXIT shows its box titled
#            "Tervane", and closing it ends the game with status 0;
#   close    the window's close button (WM_DELETE_WINDOW, sent as a window manager
#            sends it) does nothing while a box is open, and the question goes on; with
#            no box open it ends the game with status 0;
#   sigterm  SIGTERM, while a prompt box is open and the state's voice plays, ends the
#            game at once.
#
# In every case nothing of the game is left running.
#
# Why: the game's window is a tool window, which the toolkit leaves out of "quit on the
# last window closed", and its sound runs on a thread of its own: either could keep the
# process alive once the window is gone, or hang it on the way out.
#
# Usage: endings.py TERVANE CAPTIONMASK {exit|close|sigterm}

import os
import signal
import sys
import time

import driver
import layout
from common import check, main


def exit_case(s, game, base):
    game.click_window(*layout.INSTRUCTIONS_ENTRY)
    box = game.wait_box(layout.INSTRUCTIONS_TITLE)
    game.close_box(box, "Escape")
    check(game.car_shown(game.shot()) is True and game.running(),
          "after the instructions box the game goes on as before")
    driver.ask(game, base)
    driver.end_by_exit(game)


def close_case(s, game, base):
    game.focus_main()
    game.key("Return")
    box = game.wait_box(layout.APP_TITLE)
    s.x.send_delete(game.main[0])
    time.sleep(1.0)
    check(game.running() and game.boxes() == [box],
          "the close button does nothing while a box is open")
    game.close_box(box, "Return")
    game.wait_car(False)
    driver.identify(game, base)
    s.x.send_delete(game.main[0])
    game.check_ended(how=" on WM_DELETE_WINDOW")


def sigterm_case(s, game, base):
    game.focus_main()
    pressed = time.monotonic()
    game.key("Return")
    game.wait_box(layout.APP_TITLE)
    s.wait_state_sound(pressed)
    os.kill(game.pid, signal.SIGTERM)
    game.check_ended(timeout=5, allowed=(0, -signal.SIGTERM), how=" on SIGTERM")


CASES = {"exit": exit_case, "close": close_case, "sigterm": sigterm_case}


def test():
    tervane, captionmask, case = sys.argv[1:4]
    with driver.Session(tervane, captionmask) as s:
        game, base = driver.open_game(s, s.install())
        CASES[case](s, game, base)


if __name__ == "__main__":
    sys.exit(main(test))
