// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include "tables.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <cmath>

namespace tervane {

namespace {

// The face of every text of the game: Liberation Sans Regular, which has Arial's metrics
// (lines of 43 px at 37 px), built into the program so that the layout holds where the
// system has no such font. It is under the SIL Open Font License 1.1, whose notice the
// font file carries in its own name table. Registered once, on first use.
QString builtInFamily()
{
    static const QString kFamily = [] {
        // The font is stored uncompressed in the program, so the font database reads it
        // where it lies instead of holding a copy of its 400 kB.
        const QResource font(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
        const int id = font.compressionAlgorithm() == QResource::NoCompression
            ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char *>(font.data()), qsizetype(font.size())))
            : QFontDatabase::addApplicationFont(font.fileName());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Arial") : families.first();
    }();
    return kFamily;
}

} // namespace

QFont arialFont(double points)
{
    QFont font(builtInFamily());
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
