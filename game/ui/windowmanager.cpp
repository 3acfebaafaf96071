// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowmanager.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace tervane {

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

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
    xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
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
    const xcb_window_t root = rootOf(connection);
    if (root == XCB_WINDOW_NONE) {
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
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

// The window that _NET_SUPPORTING_WM_CHECK names on a window, or none.
xcb_window_t checkWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t check)
{
    xcb_window_t named = XCB_WINDOW_NONE;
    xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1);
    // The window may have gone with its manager: that error is an answer, not a fault.
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    if (reply != nullptr) {
        if (reply->type == XCB_ATOM_WINDOW && reply->format == 32
            && xcb_get_property_value_length(reply) == 4) {
            named = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        }
        std::free(reply);
    }
    return named;
}

// Whether a window manager runs now: the root window names its check window, and that
// window, which goes with the manager, names itself.
bool windowManagerRuns(xcb_connection_t *connection)
{
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t root = rootOf(connection);
    if (check == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return false;
    }
    const xcb_window_t named = checkWindow(connection, root, check);
    return named != XCB_WINDOW_NONE && checkWindow(connection, named, check) == named;
}

// Calls back when the window manager sets _NET_FRAME_EXTENTS on one window. Qt selects
// property changes on its windows, so the events pass through the application.
class FrameExtentsFilter final : public FrameWatch, public QAbstractNativeEventFilter
{
public:
    FrameExtentsFilter(QWidget *widget, xcb_atom_t extents, std::function<void()> changed)
        : m_widget(widget)
        , m_window(xcb_window_t(widget->winId()))
        , m_extents(extents)
        , m_changed(std::move(changed))
    {
        qGuiApp->installNativeEventFilter(this);
    }
    ~FrameExtentsFilter() override
    {
        if (qGuiApp != nullptr) {
            qGuiApp->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        bool changed = false;
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
            changed = notify->window == m_window && notify->atom == m_extents
                && notify->state == XCB_PROPERTY_NEW_VALUE;
            break;
        }
        case XCB_REPARENT_NOTIFY:
            // A manager that sets no extents has framed (or unframed) the window.
            changed = static_cast<const xcb_reparent_notify_event_t *>(message)->window == m_window;
            break;
        default:
            break;
        }
        if (changed) {
            // Not from inside Qt's event dispatch: the callback may move the window.
            QTimer::singleShot(0, m_widget, m_changed);
        }
        return false;
    }

private:
    QWidget *m_widget; // outlives the watch
    xcb_window_t m_window;
    xcb_atom_t m_extents;
    std::function<void()> m_changed;
};

} // namespace

void setSkipTaskbar(QWidget *widget)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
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
        sendStateMessage(connection, window, netWmState, skip);
        xcb_flush(connection);
    });
}

std::optional<QMargins> frameExtents(const QWidget *widget)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr || widget->internalWinId() == 0) {
        return std::nullopt;
    }
    const auto window = xcb_window_t(widget->internalWinId());
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents != XCB_ATOM_NONE) {
        std::optional<QMargins> margins;
        xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32
                && xcb_get_property_value_length(reply) == 16) {
                // left, right, top, bottom
                const auto *data =
                    static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
                margins = QMargins(int(data[0]), int(data[2]), int(data[1]), int(data[3]));
            }
            std::free(reply);
        }
        if (margins) {
            return margins;
        }
    }
    // No extents said: the frame is the root window's child that holds the window.
    const xcb_window_t root = rootOf(connection);
    xcb_window_t top = window;
    for (;;) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr);
        if (tree == nullptr) {
            return std::nullopt;
        }
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            break;
        }
        top = parent;
    }
    if (top == window) {
        return std::nullopt; // not framed
    }
    const std::optional<QRect> inner = clientGeometry(widget);
    xcb_get_geometry_reply_t *outer =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr);
    if (outer == nullptr || !inner) {
        std::free(outer);
        return std::nullopt;
    }
    const int border = outer->border_width;
    const QRect frame(outer->x, outer->y, outer->width + 2 * border, outer->height + 2 * border);
    std::free(outer);
    return QMargins(inner->left() - frame.left(), inner->top() - frame.top(),
                    frame.right() - inner->right(), frame.bottom() - inner->bottom());
}

std::optional<QRect> clientGeometry(const QWidget *widget)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr || widget->internalWinId() == 0) {
        return std::nullopt;
    }
    const auto window = xcb_window_t(widget->internalWinId());
    xcb_get_geometry_reply_t *size =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, rootOf(connection), 0, 0),
        nullptr);
    std::optional<QRect> geometry;
    if (size != nullptr && place != nullptr) {
        geometry = QRect(place->dst_x, place->dst_y, size->width, size->height);
    }
    std::free(size);
    std::free(place);
    return geometry;
}

void moveClientTo(QWidget *widget, QPoint place)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr || widget->internalWinId() == 0) {
        return;
    }
    // Qt asks for static gravity when the client area is placed, so the manager puts
    // the client area itself at these coordinates.
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(place.x())),
                                    std::uint32_t(std::int32_t(place.y()))};
    xcb_configure_window(connection, xcb_window_t(widget->internalWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

std::unique_ptr<FrameWatch> watchFrameExtents(QWidget *widget, std::function<void()> changed)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr) {
        return nullptr;
    }
    const auto window = xcb_window_t(widget->winId());
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_window_t root = rootOf(connection);
    if (extents == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return nullptr;
    }
    auto watch = std::make_unique<FrameExtentsFilter>(widget, extents, std::move(changed));
    if (request != XCB_ATOM_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = request;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
    }
    return watch;
}

void askForKeyboard(QWidget *widget)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr || windowManagerRuns(connection)) {
        // Qt sends _NET_ACTIVE_WINDOW once the window is mapped, or sets the focus
        // itself where no manager has ever run.
        widget->activateWindow();
        return;
    }
    // The manager has gone: the focus fell back to the root window, and nobody is left
    // to answer a request. Take the keyboard as the only client that wants it.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(widget->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

} // namespace tervane
