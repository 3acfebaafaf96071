// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QImage>
#include <QImageReader>

namespace tervane {

QCursor pointerFromIcon(const QString &resource)
{
    // Of an icon with several images take the deepest 32 × 32 one.
    QImageReader reader(resource);
    QImage best;
    int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) {
            break;
        }
        QImage image = reader.read();
        if (image.size() == QSize(32, 32) && (best.isNull() || image.depth() > best.depth())) {
            best = image;
        }
    }
    if (best.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(QPixmap::fromImage(best), 16, 16);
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
