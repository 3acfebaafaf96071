// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QtEndian>

namespace tervane {

namespace {

// One image of an icon file, as its directory and bitmap header describe it.
struct IconEntry
{
    int index = -1;
    int width = 0;
    int height = 0;
    int depth = 0;
    qsizetype mask = 0; // where its 1-bit AND mask starts (bottom-up rows, 4-byte padded)
};

// The icon file's images, read from its own directory and bitmap headers.
QList<IconEntry> iconEntries(const QByteArray &file)
{
    const auto u16 = [&file](qsizetype at) {
        return at >= 0 && at + 2 <= file.size()
            ? int(qFromLittleEndian<quint16>(file.constData() + at))
            : 0;
    };
    const auto u32 = [&file](qsizetype at) {
        return at >= 0 && at + 4 <= file.size()
            ? qsizetype(qFromLittleEndian<quint32>(file.constData() + at))
            : qsizetype(0);
    };
    QList<IconEntry> entries;
    const int count = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 16 * i;
        const qsizetype offset = u32(at + 12);
        IconEntry entry;
        entry.index = i;
        entry.width = int(u32(offset + 4));
        entry.height = int(u32(offset + 8)) / 2;
        entry.depth = u16(offset + 14);
        const qsizetype used = u32(offset + 32);
        const qsizetype palette =
            entry.depth <= 8 ? 4 * (used != 0 ? used : (qsizetype(1) << entry.depth)) : 0;
        const qsizetype colourRow = ((entry.width * entry.depth + 31) / 32) * 4;
        entry.mask = offset + u32(offset) + palette + colourRow * entry.height;
        entries.append(entry);
    }
    return entries;
}

// Qt's reader leaves a 24-bit icon image opaque; the AND mask in the file says which
// pixels are transparent (a set bit), and the colour data under them is black.
QImage withIconMask(const QByteArray &file, const IconEntry &entry, const QImage &image)
{
    const qsizetype maskRow = ((entry.width + 31) / 32) * 4;
    if (entry.mask + maskRow * entry.height > file.size()
        || image.size() != QSize(entry.width, entry.height)) {
        return image;
    }
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < entry.height; ++y) {
        const char *row = file.constData() + entry.mask + maskRow * (entry.height - 1 - y);
        for (int x = 0; x < entry.width; ++x) {
            if (quint8(row[x / 8]) & (0x80 >> (x % 8))) {
                masked.setPixel(x, y, 0);
            }
        }
    }
    return masked;
}

} // namespace

QCursor pointerFromIcon(const QString &resource)
{
    QFile file(resource);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Of an icon with several images take the deepest 32 × 32 one.
    IconEntry best;
    for (const IconEntry &entry : iconEntries(bytes)) {
        if (entry.width == 32 && entry.height == 32 && entry.depth > best.depth) {
            best = entry;
        }
    }
    QImageReader reader(resource);
    if (best.index < 0 || !reader.jumpToImage(best.index)) {
        return QCursor(Qt::ArrowCursor);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    if (best.depth < 32) {
        image = withIconMask(bytes, best, image);
    }
    return QCursor(QPixmap::fromImage(image), 16, 16);
}

Pictures Pictures::load()
{
    Pictures pictures;
    pictures.map = QPixmap(QStringLiteral(":/assets/map.bmp"));
    pictures.banner = QPixmap(QStringLiteral(":/assets/banner.bmp"));
    pictures.car = QPixmap(QStringLiteral(":/assets/car.ico"));
    pictures.exit = QPixmap(QStringLiteral(":/assets/exit.gif"));
    pictures.boardPointer = pointerFromIcon(QStringLiteral(":/assets/board_pointer.ico"));
    pictures.areaPointer = pointerFromIcon(QStringLiteral(":/assets/area_pointer.ico"));
    pictures.exitPointer = pointerFromIcon(QStringLiteral(":/assets/exit_pointer.ico"));
    pictures.windowPointer = pointerFromIcon(QStringLiteral(":/assets/window_pointer.ico"));
    pictures.windowIcon = QIcon(QStringLiteral(":/assets/window.ico"));
    return pictures;
}

} // namespace tervane
