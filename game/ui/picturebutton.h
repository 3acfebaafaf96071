// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

#include <optional>

namespace tervane {

// A graphical push button: a flat face colour, a picture centred across the width,
// and a caption that breaks at word boundaries below it. Where the face is too low for
// both, the caption stands in the middle of the face on the band of the picture that the
// window chooses (setLowPictureTop()).
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    PictureButton(const QString &caption, const QColor &face, QWidget *parent = nullptr);

    // The picture on the face; shared, never copied.
    void setPicture(const QPixmap &picture);

    // Where the face is too low for picture and caption, the top of the picture in the
    // button's pixels: the band of it that shows behind the caption. Unset, the picture
    // is centred on the face.
    void setLowPictureTop(int top);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_face;                      // the face colour, fixed for the button's life
    QPixmap m_picture;                  // above the caption, or behind it where the face is low
    std::optional<int> m_lowPictureTop; // set once by the window, if at all
};

} // namespace tervane
