// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

namespace tervane {

// A graphical push button: a flat face colour, a picture centred across the width,
// and a caption that breaks at word boundaries below it.
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    PictureButton(const QString &caption, const QColor &face, QWidget *parent = nullptr);

    // The picture on the face; shared, never copied.
    void setPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_face;     // the face colour, fixed for the button's life
    QPixmap m_picture; // shown above the caption, or behind it where the face is low
};

} // namespace tervane
