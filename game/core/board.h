// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tables.h"

#include <span>
#include <string_view>
#include <vector>

namespace tervane {

// What a label of the map board does when it takes a click.
enum class LabelKind
{
    HitArea, // runs the answer check with its area's values
    Caption, // Label42 and lblreg: text only, a click does nothing
    Decor,   // Label67 and Label69: the hit-area pointer, passed over by clicks
};

// One label of the map board's stack.
struct BoardLabel
{
    int place;
    std::string_view name;
    LabelKind kind;
    TwipRect rect;
    const HitArea *area; // set for kind HitArea only
};

// The rectangle of the caption "État à découvrir" at the board's top left.
inline constexpr TwipRect kLabel42Rect{0, 120, 2775, 495};

// Where the caption of the state to find stands; it grows right and down from here.
inline constexpr int kLblregLeft = 2640;
inline constexpr int kLblregTop = 0;
// The rectangle of the caption label at creation, before any caption is written.
inline constexpr TwipRect kLblregInitial{kLblregLeft, kLblregTop, 1455, 420};

// The labels of the board, front to back, with lblreg at the given rectangle.
std::vector<BoardLabel> boardLabels(TwipRect lblreg = kLblregInitial);

// What lies at a point of the board for the mouse.
struct BoardHit
{
    const BoardLabel *target = nullptr; // takes the click; nullptr: the bare board
    bool areaPointer = false;           // the hit-area pointer shows here
};

// The hit test: the front-most label holding (x, y), in twips of the board's client
// area. Decor labels are passed over for the click but give the hit-area pointer.
BoardHit hitTest(std::span<const BoardLabel> labels, int x, int y);

} // namespace tervane
