// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "board.h"

#include <algorithm>

namespace tervane {

std::vector<BoardLabel> boardLabels(TwipRect lblreg)
{
    std::vector<BoardLabel> labels;
    for (const HitArea &area : hitAreas()) {
        // The pointer aims into the static table behind hitAreas(), so it stays valid after this
        // function returns.
        labels.push_back({area.place, area.name, LabelKind::HitArea, area.rect, &area});
    }
    labels.push_back({18, "Label69", LabelKind::Decor, {1920, 6000, 375, 135}, nullptr});
    labels.push_back({20, "Label67", LabelKind::Decor, {2400, 4800, 615, 495}, nullptr});
    labels.push_back({34, "Label42", LabelKind::Caption, kLabel42Rect, nullptr});
    labels.push_back({35, "lblreg", LabelKind::Caption, lblreg, nullptr});
    // hitTest stops at the first clickable match, so this order decides which label wins; at equal
    // places, hit areas stay ahead.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const BoardLabel &a, const BoardLabel &b) { return a.place < b.place; });
    return labels;
}

BoardHit hitTest(std::span<const BoardLabel> labels, int x, int y)
{
    BoardHit hit;
    for (const BoardLabel &label : labels) {
        if (!label.rect.contains(x, y)) {
            continue;
        }
        // A point such as (2000, 6050) inside Label69 sets the flag, and the search goes on to
        // labels behind it.
        if (label.kind == LabelKind::Decor) {
            hit.areaPointer = true;
            continue;
        }
        // Points into the caller's labels, which must outlive the returned hit.
        hit.target = &label;
        if (label.kind == LabelKind::HitArea) {
            hit.areaPointer = true;
        }
        return hit;
    }
    return hit;
}

} // namespace tervane
