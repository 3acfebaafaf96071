// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tervane {

// The pictures built into the program, each loaded once and shared by its controls.
struct Pictures
{
    QPixmap map;
    QPixmap banner;
    QPixmap car;
    QPixmap exit;
    QCursor boardPointer;
    QCursor areaPointer;
    QCursor exitPointer;
    QCursor windowPointer;
    QIcon windowIcon;

    // Loads every picture from the program's resources.
    static Pictures load();
};

// A mouse pointer made from the 32 × 32 image of an icon, hot spot at its centre.
QCursor pointerFromIcon(const QString &resource);

} // namespace tervane
