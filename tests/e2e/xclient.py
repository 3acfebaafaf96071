# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The X server as a client sees it: the game's top-level windows and their titles, the
# input focus and the pointer, the close request a window manager sends, and fast XTEST
# input.

import threading

from Xlib import X, XK, Xatom, display, error, protocol
from Xlib.ext import xtest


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
