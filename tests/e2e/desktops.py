#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The game under the window managers of the usual desktops, and with none, played by
# keys typed to whatever holds the X focus: the test never moves the focus itself.
#
# Invariant, for each manager of MANAGERS: the game window holds the keyboard at the
# start; Enter asks a state (a box titled "Tervane") and Enter closes that box; after
# an answer's box the focus is back where the click put it, on the map board, so that
# Tab, Tab and Enter reach EXIT, whose box ends the game with status 0 once Enter
# closes it; the frame, as the manager draws it, stands in the middle of the
# screen's free area within 2 px; and a click on the frame's close button ends a game
# with status 0 (with no manager, WM_DELETE_WINDOW, as close as a pupil gets).
#
# And two faults: `refused`, kwin with its focus-stealing prevention at its highest
# while another program's window is active, refuses the game the keyboard: the game
# asks once and goes on, without a loop that eats the processor, and a click on the car
# button then plays as usual; `killed`, mutter killed during a game: the game goes on
# and keys work with no manager left. And `wayland`: on a desktop whose session says
# Wayland, with XWayland, the game left to choose its platform runs on X under mutter.
#
# Why: a tool window kept off the task bar gets no keyboard of its own under several
# managers, the frame's extents come only after the window is mapped, and boxes hand
# the keyboard back to the window, or fail to, differently under each.
#
# Usage: desktops.py TERVANE
#     {mutter|kwin|metacity|openbox|icewm|none|refused|killed|wayland}

import sys
import time

import driver
import layout
from common import check, log, main, wait_for

# Where each manager's close button lies: pixels left of the frame's right edge, in
# the middle of the title bar (the top frame extent). None: no frame, no button.
MANAGERS = {
    "mutter": 16,
    "kwin": 20,
    "metacity": 16,
    "openbox": 11,
    "icewm": 16,
    "none": None,
}
# A point of the car button, in the client area.
CAR = layout.CAR_FACE[1]


def open_window(s, env=None):
    """Starts a game and waits until its window is drawn."""
    game = s.start(s.install(), env)
    game.wait_main()
    game.find_client()
    return game


def holds_keyboard(s, game, who="the game window"):
    wait_for(lambda: s.x.focus() == game.main[0], 5, "the keyboard on %s" % who,
             interval=0.05)
    log("ok: %s holds the keyboard" % who)


def answer_then_exit(game):
    """A click on the map answers the question; after its box Tab, Tab and Enter reach
    EXIT, and Enter on EXIT's box ends the game. The pointer rests away from the game
    meanwhile: the keys must go where the focus is, not where the pointer is."""
    game.click_state(layout.STATE_NUMBERS[0])
    game.wait_box(layout.APP_TITLE)
    game.move_pointer(2, 2)
    game.key("Return")
    game.wait_no_box()
    log("ok: Enter closes the answer's box")
    # The click gave the map board the focus, and the box gives it back there: from
    # the board Tab goes round to Text1, then to EXIT. (Focus left anywhere else, the
    # second Tab would pass EXIT by, and Enter would do nothing.)
    game.key("Tab")
    game.key("Tab")
    game.key("Return")
    game.wait_box(layout.APP_TITLE)
    log("ok: after an answer's box, the focus is back on the board: Tab, Tab and Enter "
        "reach EXIT and its box")
    game.key("Return")
    game.check_ended(how=" once EXIT's box is closed")


def ask_by_enter(game):
    game.key("Return")
    game.wait_box(layout.APP_TITLE)
    log("ok: Enter asks a state")
    game.key("Return")
    game.wait_no_box()
    game.wait_car(False)
    log("ok: Enter closes the prompt box")


def manager_case(s, name):
    game = open_window(s)
    game.wait_centred()
    holds_keyboard(s, game)
    ask_by_enter(game)
    answer_then_exit(game)

    game = open_window(s)
    game.wait_centred()
    offset = MANAGERS[name]
    if offset is None:
        s.x.send_delete(game.main[0])
    else:
        x, y, width, _, (_, _, top, _) = game.frame()
        game.click_screen(x + width - offset, y + top // 2)
    game.check_ended(how=" by the window's close button")


def refused_case(s):
    other = s.x.open_window("Other")
    wait_for(lambda: s.x.focus() == other, 5, "the other window to take the keyboard")
    game = open_window(s)
    time.sleep(1.0)
    check(s.x.focus() == other, "kwin keeps the keyboard on the other window")
    used = game.cpu_seconds()
    time.sleep(2.0)
    used = game.cpu_seconds() - used
    check(game.running() and used < 0.5,
          "the game goes on, and does not keep asking (%.2f s of processor in 2 s)" % used)
    game.click_client(*CAR)
    game.wait_box(layout.APP_TITLE)
    log("ok: a click on the car button asks a state")
    game.key("Return")
    game.wait_no_box()
    game.wait_car(False)
    log("ok: once clicked, the window takes keys: Enter closes the prompt")
    answer_then_exit(game)


def killed_case(s):
    game = open_window(s)
    holds_keyboard(s, game)
    ask_by_enter(game)
    s.wm.kill()
    wait_for(lambda: s.x.wm_name() is None, 5, "the manager to be gone")
    check(game.running(), "the game goes on once its window manager is killed")
    answer_then_exit(game)


def wayland_case(s):
    # A Wayland desktop with XWayland, the platform left to the game: it runs on X.
    env = dict(s.env)
    del env["QT_QPA_PLATFORM"]
    env.update(XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY="wayland-e2e")
    game = open_window(s, env)
    game.wait_centred()
    holds_keyboard(s, game)
    ask_by_enter(game)
    check("wayland" not in game.output().lower(),
          "the game goes straight to the X server, trying no Wayland first")
    answer_then_exit(game)


def test():
    tervane, case = sys.argv[1:3]
    if case == "refused":
        config = {"kwinrc": "[Windows]\nFocusStealingPreventionLevel=4\n"}
        with driver.Session(tervane, wm="kwin", wm_config=config) as s:
            refused_case(s)
    elif case == "killed":
        with driver.Session(tervane, wm="mutter") as s:
            killed_case(s)
    elif case == "wayland":
        with driver.Session(tervane, wm="mutter") as s:
            wayland_case(s)
    else:
        with driver.Session(tervane, wm=None if case == "none" else case) as s:
            manager_case(s, case)


if __name__ == "__main__":
    sys.exit(main(test))
