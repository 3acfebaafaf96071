// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

namespace tervane {

struct TwipRect;

// The light 3-D colour of the window's background and the text colour of buttons.
inline const QColor kColor3DLight{0xe3, 0xe3, 0xe3};
inline const QColor kColorBtnText{0x00, 0x00, 0x00};

// Arial at the given size in points, as it is drawn at 96 dots per inch whatever the
// screen: points × 4/3 pixels, so the layout holds on every display. The face is the
// program's own copy of Liberation Sans, which has Arial's metrics.
QFont arialFont(double points);

// A rectangle given in twips, in pixels (15 twips to a pixel).
QRect fromTwips(int left, int top, int width, int height);
QRect fromTwips(const TwipRect &rect);

} // namespace tervane
