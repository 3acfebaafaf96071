// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tervane {

// One row of the state table. Texts are UTF-8 and shown exactly as they stand.
struct StateRow
{
    std::int16_t state;
    std::string_view soundFile;
    std::string_view prompt;
    std::string_view caption;
};

// A rectangle in twips: left <= x < left + width, top <= y < top + height.
struct TwipRect
{
    int left;
    int top;
    int width;
    int height;

    bool contains(int x, int y) const
    {
        return left <= x && x < left + width && top <= y && y < top + height;
    }
};

// One transparent click area of the map board.
struct HitArea
{
    int place;
    std::string_view name;
    std::int16_t state;
    TwipRect rect;
    std::string_view wrongText;
};

// The right-answer text of every hit area: eight blanks, then EXACT.
inline constexpr std::string_view kRightText = "        EXACT";

// Twips to a pixel of the screen and of the map picture.
inline constexpr int kTwipsPerPixel = 15;

// The 27 rows of the state table, in ascending order of state number.
std::span<const StateRow> stateTable();

// The row of a state number, or nullptr for a number without a row.
const StateRow *stateRow(int state);

// The 70 hit areas, front to back (ascending place).
std::span<const HitArea> hitAreas();

} // namespace tervane
