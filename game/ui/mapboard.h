// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board.h"

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace tervane {

class MapSurface;

// The map board Picture2: the map picture inside a two-pixel sunken border, with the
// captions Label42 and lblreg and the stack of hit areas over it.
class MapBoard : public QWidget
{
    Q_OBJECT

public:
    // The width of the sunken border on every side, in pixels.
    static constexpr int kBorder = 2;

    MapBoard(const QPixmap &map, const QCursor &boardPointer, const QCursor &areaPointer,
             QWidget *parent = nullptr);

    // Called with the hit area that takes a click on the board.
    void setAreaHandler(std::function<void(const HitArea &)> handler);
    // Sets the caption of the state to find; the label sizes itself to it on one line.
    void setLblreg(const QString &caption);

    // The client area, whose origin is the top-left pixel of the map picture.
    MapSurface *surface() const { return m_surface; }
    QLabel *label42() const { return m_label42; }
    QLabel *lblreg() const { return m_lblreg; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapSurface *m_surface;
    QLabel *m_label42;
    QLabel *m_lblreg;
};

// The board's client area: paints the map and routes clicks and the pointer through
// the hit test over the board's labels, front to back.
class MapSurface : public QWidget
{
    Q_OBJECT

public:
    MapSurface(const QPixmap &map, const QCursor &boardPointer, const QCursor &areaPointer,
               QWidget *parent);

    void setAreaHandler(std::function<void(const HitArea &)> handler);
    // Moves lblreg's rectangle in the stack to the label's new size.
    void setLblregRect(const QRect &pixels);
    // What lies at a pixel of the map picture.
    BoardHit hitAt(const QPoint &pixel) const;
    // The board's labels, front to back, as the hit test sees them.
    const std::vector<BoardLabel> &labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updatePointer(const QPoint &pixel);

    QPixmap m_map; // drawn at its own size, never scaled
    QCursor m_boardPointer;
    QCursor m_areaPointer;
    std::vector<BoardLabel> m_labels; // fixed with the window but for lblreg's size
    std::function<void(const HitArea &)> m_handler;
    const BoardLabel *m_pressed = nullptr; // the label under the press, until the release
};

} // namespace tervane
