// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tervane {

// What the game window asks of an X11 window manager: no task-bar button, the size of
// the frame it draws around the window, and the keyboard. Elsewhere (another platform,
// or no X server) every call does nothing and gives nothing.

// Asks the window manager to show no task-bar button for a top-level window. On X11 it
// marks the window _NET_WM_STATE_SKIP_TASKBAR before it is mapped and asks again once
// it is.
void setSkipTaskbar(QWidget *window);

// The frame the window manager draws around the window, in the X server's pixels: its
// _NET_FRAME_EXTENTS once it has set them, else the frame window that holds the window;
// nothing before either, or with no window manager.
std::optional<QMargins> frameExtents(const QWidget *window);

// The window's own area on the screen as the X server has it. (Qt's idea of it can lag
// behind while the window manager frames the window.)
std::optional<QRect> clientGeometry(const QWidget *window);

// Asks for the window's own area at a place on the screen, in the X server's pixels.
void moveClientTo(QWidget *window, QPoint place);

// Watches the window's frame: asks the window manager for its extents before the
// window is mapped (_NET_REQUEST_FRAME_EXTENTS) and calls `changed` each time they are
// set. The watch ends with the returned object.
class FrameWatch
{
public:
    virtual ~FrameWatch() = default;
};
std::unique_ptr<FrameWatch> watchFrameExtents(QWidget *window, std::function<void()> changed);

// Asks the window manager to make a top-level window the active one, so that it holds
// the keyboard (_NET_ACTIVE_WINDOW, with the time of the last event that the program
// saw), once the window is mapped. With no window manager it sets the X input focus
// itself. It only asks, once: a manager that refuses leaves the focus where it is.
void askForKeyboard(QWidget *window);

} // namespace tervane
