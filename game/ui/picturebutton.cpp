// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturebutton.h"

#include "look.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace tervane {

namespace {

constexpr int kBevel = 2;   // the raised or sunken edge, in pixels
constexpr int kPadding = 4; // between the edge and the caption

// Draws the classic two-pixel 3-D edge of a push button.
void drawBevel(QPainter &painter, const QRect &r, bool sunken)
{
    const QColor light = sunken ? QColor(0x40, 0x40, 0x40) : QColor(0xff, 0xff, 0xff);
    const QColor lighter = sunken ? QColor(0x80, 0x80, 0x80) : kColor3DLight;
    const QColor dark = sunken ? QColor(0xff, 0xff, 0xff) : QColor(0x80, 0x80, 0x80);
    const QColor darker = sunken ? kColor3DLight : QColor(0x00, 0x00, 0x00);
    painter.setPen(light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // The bottom and right lines come second, so the corners they share with the top and left
    // lines take their colour.
    painter.setPen(darker);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    const QRect inner = r.adjusted(1, 1, -1, -1);
    painter.setPen(lighter);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

} // namespace

PictureButton::PictureButton(const QString &caption, const QColor &face, QWidget *parent)
    : QPushButton(caption, parent)
    , m_face(face)
{
    setAutoDefault(false);
    setFlat(false);
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureButton::setLowPictureTop(int top)
{
    m_lowPictureTop = top;
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool sunken = isDown();
    painter.fillRect(r, m_face);

    const QRect content = r.adjusted(kBevel + kPadding, kBevel + kPadding, -(kBevel + kPadding),
                                     -(kBevel + kPadding));
    const int flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;
    const QRect textRect = painter.fontMetrics().boundingRect(content, flags, text());
    const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);

    const QSize size = m_picture.deviceIndependentSize().toSize();
    const int free = textRect.top() - content.top();
    const bool low = textRect.height() > content.height() || free < size.height();
    QRect place(QPoint(0, 0), size);
    if (!low) {
        // The picture above the caption, centred in the room left above it.
        place.moveCenter(QPoint(r.center().x(), content.top() + free / 2));
        painter.drawPixmap(place.translated(shift), m_picture);
        painter.setPen(kColorBtnText);
        painter.drawText(content.translated(shift), flags, text());
    } else {
        // A face too low for both: the picture centred across the face, at the height the
        // window chose for it, and the caption in the middle of the face.
        place.moveCenter(r.center());
        if (m_lowPictureTop) {
            place.moveTop(*m_lowPictureTop);
        }
        painter.save();
        painter.setClipRect(r.adjusted(kBevel, kBevel, -kBevel, -kBevel));
        painter.drawPixmap(place.translated(shift), m_picture);
        painter.restore();
        painter.setPen(kColorBtnText);
        painter.drawText(r.translated(shift), Qt::AlignCenter, text());
    }

    drawBevel(painter, r, sunken);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = r.adjusted(kBevel + 1, kBevel + 1, -(kBevel + 1), -(kBevel + 1));
        option.backgroundColor = m_face;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace tervane
