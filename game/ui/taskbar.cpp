// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tervane {

namespace {

// Asks the X11 window manager for no task-bar button in two passes that share one pair of atoms.
// setSkipTaskbar() first writes the state into the window's own property at once, then, from a
// zero timer, sends the same wish as a message to the root window. An atom that cannot be had ends
// the work before either pass, and without an X11 connection the call returns at once. Replies
// from xcb belong to the caller and are released with free().
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Adds the skip-taskbar state to the window's own _NET_WM_STATE list, keeping the rest.
void addStateProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmState,
                      xcb_atom_t skip)
{
    std::vector<xcb_atom_t> atoms;
    // The length counts 4-byte units, so up to 1024 atoms come back; the 0 after the connection
    // leaves the property in place.
    xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            // The value length is in bytes: 12 bytes make 3 atoms.
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    // An atom already in the list ends the call, so repeated calls write no duplicates.
    for (xcb_atom_t atom : atoms) {
        if (atom == skip) {
            return;
        }
    }
    atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        std::uint32_t(atoms.size()), atoms.data());
}

// The request a client sends to the window manager for a window already mapped.
void sendStateMessage(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmState,
                      xcb_atom_t skip)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem == 0) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = netWmState;
    message.data.data32[0] = 1; // _NET_WM_STATE_ADD
    message.data.data32[1] = skip;
    message.data.data32[2] = 0;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, screens.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

} // namespace

void setSkipTaskbar(QWidget *widget)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t *connection = x11->connection();
    // winId() creates the native window if there is none yet, so the property has a window to
    // stand on before mapping.
    const auto window = xcb_window_t(widget->winId());
    const xcb_atom_t netWmState = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (netWmState == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) {
        return;
    }
    addStateProperty(connection, window, netWmState, skip);
    xcb_flush(connection);
    // Once mapped, the window manager owns the state: ask it as a client must.
    QTimer::singleShot(0, widget, [connection, window, netWmState, skip] {
        // The widget is the timer's context, so this does not run once the widget is destroyed.
        sendStateMessage(connection, window, netWmState, skip);
        xcb_flush(connection);
    });
}

} // namespace tervane
