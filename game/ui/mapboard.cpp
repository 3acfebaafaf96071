// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapboard.h"

#include "look.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tervane {

namespace {

// The size of the map picture, which is the board's client area.
constexpr QSize kMapSize{619, 539};

// A transparent caption of the board, which leaves clicks and the pointer to the board.
QLabel *boardCaption(const QString &text, double points, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(arialFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The inverse of fromTwips, needed because the hit test works in twips while Qt works in pixels.
// Multiplying loses nothing, whereas the way back divides integers and drops the remainder: 20
// pixels give 300 twips, but 310 twips give 20 pixels again.
QRect toTwips(const QRect &pixels)
{
    return QRect(pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel,
                 pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel);
}

} // namespace

MapBoard::MapBoard(const QPixmap &map, const QCursor &boardPointer, const QCursor &areaPointer,
                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    // 619 × 539 for the map plus two pixels on each side makes the board 623 × 543.
    setFixedSize(kMapSize + QSize(2 * kBorder, 2 * kBorder));
    // The board takes the focus by Tab or click, and its key presses then pass through the event
    // filter that Form1 installs on it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(boardPointer);

    // The captions are children of the surface, not of the board, so their rectangles count from
    // the map's top-left pixel and leave out the border.
    m_surface = new MapSurface(map, boardPointer, areaPointer, this);
    m_surface->move(kBorder, kBorder);

    m_label42 = boardCaption(QStringLiteral("\u00c9tat \u00e0 d\u00e9couvrir"), 18,
                             QColor(0x00, 0x00, 0xff), m_surface);
    m_label42->setObjectName(QStringLiteral("Label42"));
    m_label42->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label42->setWordWrap(true);
    m_label42->setGeometry(fromTwips(kLabel42Rect));

    m_lblreg = boardCaption(QString(), 24, QColor(0xff, 0x00, 0x00), m_surface);
    m_lblreg->setObjectName(QStringLiteral("lblreg"));
    m_lblreg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the position lasts: setLblreg keeps this corner and replaces the size.
    m_lblreg->setGeometry(fromTwips(kLblregInitial));
}

void MapBoard::setAreaHandler(std::function<void(const HitArea &)> handler)
{
    m_surface->setAreaHandler(std::move(handler));
}

void MapBoard::setLblreg(const QString &caption)
{
    m_lblreg->setText(caption);
    // One line of the caption's own size; the top-left corner stays where it is.
    const QFontMetrics metrics(m_lblreg->font());
    const QRect rect(m_lblreg->pos(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
    m_lblreg->setGeometry(rect);
    // The surface holds its own copy of this rectangle for the hit test, so both must change
    // together. An empty caption gives a width of zero.
    m_surface->setLblregRect(rect);
}

void MapBoard::paintEvent(QPaintEvent *)
{
    // The sunken edge, two pixels on every side: grey and dark grey above and left, white
    // and light below and right. QRect::right() and bottom() are the last pixel inside.
    QPainter painter(this);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    // The light lines come after the dark ones, so they win the two corners both pairs share,
    // bottom left and top right.
    painter.setPen(QColor(0xff, 0xff, 0xff));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(kColor3DLight);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

MapSurface::MapSurface(const QPixmap &map, const QCursor &boardPointer, const QCursor &areaPointer,
                       QWidget *parent)
    : QWidget(parent)
    , m_map(map)
    , m_boardPointer(boardPointer)
    , m_areaPointer(areaPointer)
    , m_labels(boardLabels())
{
    setFixedSize(kMapSize);
    // Qt no longer erases the background first, so paintEvent must cover every pixel it is asked
    // for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the pointer would not change
    // on hovering.
    setMouseTracking(true);
    setCursor(m_boardPointer);
}

void MapSurface::setAreaHandler(std::function<void(const HitArea &)> handler)
{
    m_handler = std::move(handler);
}

void MapSurface::setLblregRect(const QRect &pixels)
{
    const QRect twips = toTwips(pixels);
    // The entry is changed in place, so addresses of labels in the vector stay valid between a
    // press and a release.
    for (BoardLabel &label : m_labels) {
        if (label.name == "lblreg") {
            label.rect = {twips.x(), twips.y(), twips.width(), twips.height()};
        }
    }
}

BoardHit MapSurface::hitAt(const QPoint &pixel) const
{
    // Qt keeps sending the mouse to the pressed widget, so a release can lie outside it. Column
    // 618 is the last inside; 619 gives an empty hit.
    if (!rect().contains(pixel)) {
        return {};
    }
    return hitTest(m_labels, pixel.x() * kTwipsPerPixel, pixel.y() * kTwipsPerPixel);
}

void MapSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // White shows wherever the map picture is transparent.
    painter.fillRect(event->rect(), Qt::white);
    painter.drawPixmap(0, 0, m_map);
}

void MapSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = hitAt(event->position().toPoint()).target;
}

void MapSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const BoardLabel *pressed = m_pressed;
    // Cleared before any return and before the handler runs, so no old press survives if the
    // handler enters an event loop of its own.
    m_pressed = nullptr;
    const BoardLabel *released = hitAt(event->position().toPoint()).target;
    // A click is a press and a release on the same label; only a hit area acts on it.
    if (pressed == nullptr || pressed != released || pressed->kind != LabelKind::HitArea) {
        return;
    }
    // Calling an empty std::function would throw, so clicks do nothing until a handler is set.
    if (m_handler) {
        m_handler(*pressed->area);
    }
}

void MapSurface::mouseMoveEvent(QMouseEvent *event)
{
    updatePointer(event->position().toPoint());
}

void MapSurface::updatePointer(const QPoint &pixel)
{
    const bool area = hitAt(pixel).areaPointer;
    const QCursor &wanted = area ? m_areaPointer : m_boardPointer;
    // Picture cursors all share one shape, so the pixmap's cache key tells them apart. The
    // comparison spares a setCursor call on moves that keep the same pointer.
    if (cursor().shape() != wanted.shape()
        || cursor().pixmap().cacheKey() != wanted.pixmap().cacheKey()) {
        setCursor(wanted);
    }
}

} // namespace tervane
