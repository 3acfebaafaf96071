// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include "tables.h"

#include <cmath>

namespace tervane {

// Turns the layout's points and twips into pixels that do not depend on the screen: 27.75 points
// become a 37-pixel font.
QFont arialFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(std::lround(points * 4.0 / 3.0)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

QRect fromTwips(int left, int top, int width, int height)
{
    // Integer division drops any part of a pixel: 9360 gives 624, -120 gives -8.
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QRect fromTwips(const TwipRect &rect)
{
    return fromTwips(rect.left, rect.top, rect.width, rect.height);
}

} // namespace tervane
