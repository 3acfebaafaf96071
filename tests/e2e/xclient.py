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
        self.NET_FRAME_EXTENTS = atom("_NET_FRAME_EXTENTS")
        self.NET_SUPPORTING_WM_CHECK = atom("_NET_SUPPORTING_WM_CHECK")
        self.NET_WORKAREA = atom("_NET_WORKAREA")
        self.lock = threading.Lock()

    def close(self):
        self.d.close()

    def top_windows(self, pid):
        """The mapped top-level windows of a process, except pop-ups (menus, tool
        tips): a list of (window id, title, x, y, width, height), the place on the
        screen and the size of the window's own area, inside any frame a window
        manager gave it."""
        found = []
        with self.lock:
            try:
                children = self.root.query_tree().children
            except error.XError:
                return found
            for top in children:
                try:
                    if top.get_attributes().map_state != X.IsViewable:
                        continue
                    # (Some managers make their frames override-redirect; the game's
                    # own pop-ups are override-redirect windows of their own.)
                    w = self._client_in(top, pid, 3)
                    if w is None or w.get_attributes().override_redirect:
                        continue
                    name = w.get_full_property(self.NET_WM_NAME, self.UTF8_STRING)
                    title = name.value.decode("utf-8") if name else ""
                    geo = w.get_geometry()
                    at = w.translate_coords(self.root, 0, 0)
                    found.append((w.id, title, -at.x, -at.y, geo.width, geo.height))
                except (error.XError, error.ConnectionClosedError, AttributeError):
                    continue
        return found

    def _client_in(self, window, pid, depth):
        """The process's window at or below a top-level window: the window itself with
        no window manager, or the one a manager's frame holds."""
        owner = window.get_full_property(self.NET_WM_PID, Xatom.CARDINAL)
        if owner is not None and owner.value[0] == pid:
            return window
        if depth == 0:
            return None
        for child in window.query_tree().children:
            if child.get_attributes().map_state != X.IsViewable:
                continue
            found = self._client_in(child, pid, depth - 1)
            if found is not None:
                return found
        return None

    def frame(self, window_id):
        """The outer rectangle (x, y, width, height) of a client window on the screen:
        that of the root window's child that holds it, which is the window manager's
        frame, or the window itself with no manager."""
        with self.lock:
            w = self.d.create_resource_object("window", window_id)
            while True:
                tree = w.query_tree()
                if tree.parent.id == self.root.id:
                    break
                w = tree.parent
            geo = w.get_geometry()
            border = geo.border_width
            return (geo.x, geo.y, geo.width + 2 * border, geo.height + 2 * border)

    def frame_extents(self, window_id):
        """The window's _NET_FRAME_EXTENTS (left, right, top, bottom), or None."""
        with self.lock:
            w = self.d.create_resource_object("window", window_id)
            prop = w.get_full_property(self.NET_FRAME_EXTENTS, Xatom.CARDINAL)
        return tuple(prop.value) if prop is not None and len(prop.value) == 4 else None

    def work_area(self):
        """The free area of the screen (x, y, width, height): the window manager's
        _NET_WORKAREA for the first desktop while a manager runs, else the screen."""
        with self.lock:
            area = None
            if self._wm_check() is not None:
                area = self.root.get_full_property(self.NET_WORKAREA, Xatom.CARDINAL)
            if area is not None and len(area.value) >= 4:
                return tuple(area.value[:4])
            geo = self.root.get_geometry()
        return (0, 0, geo.width, geo.height)

    def _wm_check(self):
        """The check window of the running window manager, or None."""
        try:
            check = self.root.get_full_property(self.NET_SUPPORTING_WM_CHECK, Xatom.WINDOW)
            if check is None or not check.value:
                return None
            w = self.d.create_resource_object("window", check.value[0])
            w.get_geometry()  # fails once the manager, and so its window, is gone
            return w
        except (error.XError, error.BadWindow, error.BadDrawable):
            return None

    def wm_name(self):
        """The name the running window manager gives itself, or None when none runs."""
        with self.lock:
            w = self._wm_check()
            try:
                name = w and w.get_full_property(self.NET_WM_NAME, self.UTF8_STRING)
            except (error.XError, error.BadWindow):
                return None
        if w is None:
            return None
        return name.value.decode("utf-8", "replace") if name else ""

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

    def open_window(self, title):
        """Maps a plain window of the test's own, as another program a pupil has open,
        and returns its id."""
        with self.lock:
            w = self.root.create_window(40, 40, 300, 200, 0, X.CopyFromParent,
                                        event_mask=X.ExposureMask | X.FocusChangeMask)
            w.set_wm_name(title)
            w.change_property(self.NET_WM_NAME, self.UTF8_STRING, 8, title.encode())
            w.set_wm_protocols([self.WM_DELETE_WINDOW])
            w.map()
            self.d.sync()
        return w.id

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
