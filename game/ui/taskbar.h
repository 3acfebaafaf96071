// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace tervane {

// Asks the window manager to show no task-bar button for a top-level window. On X11 it
// marks the window _NET_WM_STATE_SKIP_TASKBAR before it is mapped and asks again once
// it is; elsewhere it does nothing.
void setSkipTaskbar(QWidget *window);

} // namespace tervane
