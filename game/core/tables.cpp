// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tables.h"

#include <array>

namespace tervane {

namespace {

// The trailing comma separates the included rows, and the spelled-out type lets std::array deduce
// its element type and count.
#define STATE(n, file, prompt, caption) StateRow{n, file, prompt, caption},
constexpr std::array kStates{
#include "states.inc"
};
#undef STATE

#define AREA(place, name, state, l, t, w, h, wrong)                                                \
    HitArea{place, name, state, {l, t, w, h}, wrong},
constexpr std::array kAreas{
#include "hitareas.inc"
};
#undef AREA

} // namespace

std::span<const StateRow> stateTable()
{
    return kStates;
}

const StateRow *stateRow(int state)
{
    // Rows are searched by number, not indexed: draws run from 1 to 29 over 27 rows, so some find
    // nothing.
    for (const StateRow &row : kStates) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const HitArea> hitAreas()
{
    return kAreas;
}

} // namespace tervane
