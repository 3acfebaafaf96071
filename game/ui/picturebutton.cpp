// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturebutton.h"

#include "look.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tervane {

namespace {

constexpr int kBevel = 2;   // the raised or sunken edge, in pixels
constexpr int kPadding = 4; // between the edge and the caption
constexpr int kAround = 2;  // how far around the caption's letters their ground counts

// The relative luminance of a colour, as WCAG 2 defines it.
double luminance(QRgb colour)
{
    static const std::array<double, 256> kLinear = [] {
        std::array<double, 256> linear{};
        for (int v = 0; v < 256; ++v) {
            const double s = v / 255.0;
            linear[v] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        }
        return linear;
    }();
    return 0.2126 * kLinear[qRed(colour)] + 0.7152 * kLinear[qGreen(colour)]
        + 0.0722 * kLinear[qBlue(colour)];
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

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
        // A face too low for both: the picture centred across the face, at the height that
        // keeps the caption readable, and the caption in the middle of the face.
        place.moveCenter(r.center());
        place.moveTop(lowPictureTop(r, place));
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

int PictureButton::lowPictureTop(const QRect &face, const QRect &place) const
{
    const QString fontKey = font().key();
    if (m_lowBand.size == size() && m_lowBand.text == text() && m_lowBand.font == fontKey
        && m_lowBand.picture == m_picture.cacheKey()) {
        return m_lowBand.top;
    }

    // The caption's letters as they are drawn, and the pixels of the face around them.
    QImage ink(size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter painter(&ink);
        painter.setFont(font());
        painter.setPen(kColorBtnText);
        painter.drawText(face, Qt::AlignCenter, text());
    }
    const QRect inside = face.adjusted(kBevel, kBevel, -kBevel, -kBevel);
    std::vector<QPoint> ground;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            bool near = false;
            for (int dy = -kAround; dy <= kAround && !near; ++dy) {
                for (int dx = -kAround; dx <= kAround && !near; ++dx) {
                    const QPoint at(x + dx, y + dy);
                    near = ink.rect().contains(at) && qAlpha(ink.pixel(at)) != 0;
                }
            }
            if (near) {
                ground.emplace_back(x, y);
            }
        }
    }

    // Of the heights at which the picture touches the face, the one that shows most of it
    // with every pixel of that ground in contrast with the caption; the nearest to the
    // centre among equals, and the centre if none is readable.
    const QImage picture = m_picture.toImage().scaled(place.size());
    const double caption = luminance(kColorBtnText.rgb());
    const double faceLuminance = luminance(m_face.rgb());
    const int centred = place.top();
    int best = centred;
    int bestShown = -1;
    for (int top = inside.top() - place.height() + 1; top <= inside.bottom(); ++top) {
        bool readable = true;
        for (const QPoint &at : ground) {
            const QPoint inPicture(at.x() - place.left(), at.y() - top);
            const double behind = picture.rect().contains(inPicture)
                ? luminance(picture.pixel(inPicture))
                : faceLuminance;
            if (contrast(caption, behind) < kLeastContrast) {
                readable = false;
                break;
            }
        }
        if (!readable) {
            continue;
        }
        const int shown =
            std::min(inside.bottom() + 1, top + place.height()) - std::max(inside.top(), top);
        if (shown > bestShown
            || (shown == bestShown && std::abs(top - centred) < std::abs(best - centred))) {
            best = top;
            bestShown = shown;
        }
    }
    m_lowBand = {size(), text(), fontKey, m_picture.cacheKey(), best};
    return best;
}

} // namespace tervane
