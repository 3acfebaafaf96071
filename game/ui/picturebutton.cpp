// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturebutton.h"

#include "look.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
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

// The pixels inside the face that lie under or around the letters of a caption drawn in
// the middle of the face: what the caption is read against.
std::vector<QPoint> captionGround(const QRect &face, const QRect &inside, const QFont &font,
                                  const QString &text)
{
    QImage ink(face.size(), QImage::Format_Alpha8);
    ink.fill(0);
    {
        QPainter painter(&ink);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(face, Qt::AlignCenter, text);
    }
    QImage near(face.size(), QImage::Format_Alpha8);
    near.fill(0);
    for (int y = 0; y < ink.height(); ++y) {
        const uchar *row = ink.constScanLine(y);
        for (int x = 0; x < ink.width(); ++x) {
            if (row[x] == 0) {
                continue;
            }
            for (int ny = std::max(0, y - kAround); ny <= std::min(y + kAround, near.height() - 1);
                 ++ny) {
                uchar *mark = near.scanLine(ny);
                for (int nx = std::max(0, x - kAround);
                     nx <= std::min(x + kAround, near.width() - 1); ++nx) {
                    mark[nx] = 1;
                }
            }
        }
    }
    std::vector<QPoint> ground;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar *row = near.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (row[x] != 0) {
                ground.emplace_back(x, y);
            }
        }
    }
    return ground;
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
    const QRect inside = face.adjusted(kBevel, kBevel, -kBevel, -kBevel);
    const std::vector<QPoint> ground = captionGround(face, inside, font(), text());

    // Which pixels of the picture, and whether the face, the caption can stand on.
    const double caption = luminance(kColorBtnText.rgb());
    const auto readable = [caption](QRgb behind) {
        return contrast(caption, luminance(behind)) >= kLeastContrast;
    };
    const QImage picture =
        m_picture.toImage().scaled(place.size()).convertToFormat(QImage::Format_RGB32);
    std::vector<bool> onPicture(std::size_t(picture.width()) * std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            onPicture[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)] =
                readable(row[x]);
        }
    }
    const bool onFace = readable(m_face.rgb());

    // The heights at which the picture shows on the face, those that show most of it
    // first and the nearest to the centre among equals; the first at which the caption is
    // readable on all its ground, or the centre if none is.
    const int centred = place.top();
    const auto shown = [&](int top) {
        return std::min(inside.bottom() + 1, top + place.height()) - std::max(inside.top(), top);
    };
    std::vector<int> tops;
    for (int top = inside.top() - place.height() + 1; top <= inside.bottom(); ++top) {
        tops.push_back(top);
    }
    std::stable_sort(tops.begin(), tops.end(), [&](int a, int b) {
        return shown(a) != shown(b) ? shown(a) > shown(b)
                                    : std::abs(a - centred) < std::abs(b - centred);
    });
    const auto readableAt = [&](int top) {
        return std::all_of(ground.begin(), ground.end(), [&](QPoint at) {
            const QPoint in(at.x() - place.left(), at.y() - top);
            return picture.rect().contains(in)
                ? bool(onPicture[std::size_t(in.y()) * std::size_t(picture.width())
                                 + std::size_t(in.x())])
                : onFace;
        });
    };
    const auto found = std::find_if(tops.begin(), tops.end(), readableAt);
    const int best = found != tops.end() ? *found : centred;
    m_lowBand = {size(), text(), fontKey, m_picture.cacheKey(), best};
    return best;
}

} // namespace tervane
