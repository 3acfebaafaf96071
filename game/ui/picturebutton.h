// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

namespace tervane {

// A graphical push button: a flat face colour, a picture centred across the width,
// and a caption that breaks at word boundaries below it. Where the face is too low for
// both, the caption stands in the middle of the face and the picture behind it shows the
// band that keeps the caption readable (see lowPictureTop()).
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    PictureButton(const QString &caption, const QColor &face, QWidget *parent = nullptr);

    // The picture on the face; shared, never copied.
    void setPicture(const QPixmap &picture);

    // The least contrast, as WCAG counts it, between the caption and every pixel behind
    // and around its letters on a face too low for both.
    static constexpr double kLeastContrast = 4.5;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The top of the picture on a face too low for both, place being the picture centred
    // on the face: the band that shows most of the picture while the caption reaches
    // kLeastContrast against every pixel under and around its letters.
    int lowPictureTop(const QRect &face, const QRect &place) const;

    // Where lowPictureTop() last placed the picture, and for what.
    struct LowBand
    {
        QSize size;
        QString text;
        QString font;
        qint64 picture = 0;
        int top = 0;
    };

    QColor m_face;             // the face colour, fixed for the button's life
    QPixmap m_picture;         // shown above the caption, or behind it where the face is low
    mutable LowBand m_lowBand; // recomputed when the size, caption, font or picture change
};

} // namespace tervane
