# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the map picture of the map board from Natural Earth boundaries.

Writes assets/map.bmp (619 x 539, 24-bit uncompressed) and assets/map-colours.csv
(the colour of each state of the state table, then of the other lands).

    /usr/bin/python3 generate.py [--preview FILE.png]

The projection is the Lambert azimuthal equal-area projection of the sphere centred
on LATC, LONC, followed by the affine map AFFINE onto the picture; fit.py found these
constants by fitting the states to the hit areas of game/core/hitareas.inc. The
drawing is deterministic: the same inputs give the same bytes.
"""

import argparse
import struct
import sys

import numpy as np
from scipy import ndimage

import tervanemap as tm

# Projection constants (see fit.py).
LATC = 46.22563324171824
LONC = 28.653014914538403
AFFINE = (834.564399770008, -124.51096406872261, 418.72390883667117, -101.94447949256808,
          -852.3198590194404, 369.7906876791394)

SEA = 0x80FFFF
COAST = 0x404040
EDGE = 0xC0C0C0
# Land beyond the coloured states fades from FADE_FROM to FADE_TO between the columns
# FADE_START and the right edge.
FADE_FROM = 0xC6E8F8
FADE_TO = 0x00AEEF
FADE_START = 380
FADED = ("Russia", "Kazakhstan", "Georgia", "Armenia", "Azerbaijan", "Iran",
         "Turkmenistan", "Uzbekistan")
# States too small for a pixel of their own at this scale get one at their centre.
MICRO = ("Andorra", "Liechtenstein", "Monaco", "San Marino", "Vatican")

# One colour for each land; neighbours differ. The states of the state table first.
COLOURS = {
    "Romania": 0xFFF08C,         # yellow
    "Bulgaria": 0xA8E6A0,        # green
    "Greece": 0xA8C8F8,          # blue
    "Poland": 0xFFEC70,          # yellow
    "Hungary": 0xFFC080,         # orange
    "Austria": 0xFFCCE0,         # pink
    "Czechia": 0xB8D0FF,         # blue
    "France": 0xFFD4E8,          # pink
    "Germany": 0xFFF4C4,         # cream
    "Portugal": 0x98DC90,        # green
    "Sweden": 0xFFF07C,          # yellow
    "Italy": 0xB4E8A8,           # green
    "Lithuania": 0xFFC8D8,       # pink
    "Finland": 0xC0E8A0,         # green
    "Estonia": 0xF8C0E0,         # pink
    "United Kingdom": 0xFFD9A8,  # orange
    "Spain": 0xFFF8A0,           # yellow
    "Netherlands": 0xFFB466,     # orange
    "Ireland": 0x90D888,         # green
    "Slovakia": 0xC8F0B0,        # green
    "Denmark": 0xA0E0B0,         # green
    "Belgium": 0xFFFF70,         # yellow
    "Luxembourg": 0xFF0000,      # red
    "Malta": 0xE00000,           # red
    "Cyprus": 0xFFB870,          # orange
    "Latvia": 0xFFCC90,          # orange
    "Slovenia": 0xC0C8F8,        # blue
    # The other lands.
    "Norway": 0xFFD0F0,          # pink
    "Iceland": 0xC8D8FF,         # blue
    "Switzerland": 0xFFC898,     # orange
    "Liechtenstein": 0xFFE040,   # yellow
    "Andorra": 0xFF9040,         # orange
    "Monaco": 0xFF8060,          # orange
    "San Marino": 0xFF70A0,      # pink
    "Vatican": 0xFFB000,         # yellow
    "Croatia": 0xFFF0A8,         # yellow
    "Bosnia and Herz.": 0xB0E090,  # green
    "Serbia": 0xFFC0D0,          # pink
    "Montenegro": 0xFFBC78,      # orange
    "Kosovo": 0xC0CCF4,          # blue
    "Albania": 0x88D080,         # green
    "Macedonia": 0xFFE878,       # yellow
    "Moldova": 0xF8C8E8,         # pink
    "Ukraine": 0xFFF8D0,         # cream
    "Belarus": 0xB8E4A0,         # green
    "Turkey": 0xFFCFA0,          # orange
    "Syria": 0xA8DC98,           # green
    "Lebanon": 0xFFC4DC,         # pink
    "Israel": 0xB0C0F0,          # blue
    "Palestine": 0xFFF2C0,       # cream
    "Jordan": 0xFFEE88,          # yellow
    "Iraq": 0xFFD0E0,            # pink
    "Saudi Arabia": 0xC8E8A8,    # green
    "Egypt": 0xB8E098,           # green
    "Libya": 0xFFF4B0,           # yellow
    "Tunisia": 0xA0D890,         # green
    "Algeria": 0xFFF09C,         # yellow
    "Morocco": 0x98D488,         # green
    "W. Sahara": 0xFFEFA8,       # yellow
    "Greenland": 0xD0E0FF,       # blue
}

# Least difference, summed over red, green and blue, between the colours of two lands
# that touch.
MIN_CONTRAST = 60

# States and other lands drawn last, so that they keep the pixels on their borders.
ON_TOP = ("Luxembourg", "Liechtenstein", "Andorra", "Monaco", "San Marino", "Vatican")


def rgb(value):
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def fadeColours():
    """The colour of each column of the faded land, as (WIDTH, 3) integers."""
    a = np.array(rgb(FADE_FROM), np.float64)
    b = np.array(rgb(FADE_TO), np.float64)
    t = np.clip((np.arange(tm.WIDTH) - FADE_START) / (tm.WIDTH - 3 - FADE_START), 0.0, 1.0)
    return np.rint(a + (b - a) * t[:, None]).astype(np.uint8)


def projection():
    return tm.Projection(LATC, LONC, AFFINE)


def landMasks(countries, proj):
    """Each land's pixel mask, the enlarged and the tiny ones included."""
    masks = {}
    for name, polygons in countries.items():
        rings = tm.projectedRings(proj, name, polygons)
        mask = tm.rasterise(rings)
        if name in MICRO and not mask.any():
            allPoints = np.concatenate(rings)
            c, r = np.floor(allPoints.mean(axis=0)).astype(int)
            if 0 <= c < tm.WIDTH and 0 <= r < tm.HEIGHT:
                mask[r, c] = True
        if mask.any():
            masks[name] = mask
    return masks


def draw(countries):
    """The picture as (HEIGHT, WIDTH, 3) bytes and the land of each pixel."""
    proj = projection()
    masks = landMasks(countries, proj)
    order = [n for n in masks if n not in ON_TOP] + [n for n in ON_TOP if n in masks]
    names = ["sea"] + order
    land = np.zeros((tm.HEIGHT, tm.WIDTH), np.int32)
    for i, name in enumerate(order, start=1):
        land[masks[name]] = i

    image = np.zeros((tm.HEIGHT, tm.WIDTH, 3), np.uint8)
    image[:] = rgb(SEA)
    fade = fadeColours()
    for i, name in enumerate(order, start=1):
        sel = land == i
        if name in FADED:
            cols = np.nonzero(sel)
            image[cols] = fade[cols[1]]
        else:
            if name not in COLOURS:
                sys.exit(f"no colour for {name}")
            image[sel] = rgb(COLOURS[name])

    # The coast: sea pixels beside land (4-neighbourhood), one pixel wide.
    isLand = land > 0
    beside = ndimage.binary_dilation(isLand, structure=ndimage.generate_binary_structure(2, 1))
    image[beside & ~isLand] = rgb(COAST)

    image[:, :2] = rgb(EDGE)
    image[:, -2:] = rgb(EDGE)
    return image, land, names


def checkColours():
    """Every land has a colour of its own, apart from the sea, the coast, the edge and
    the faded land."""
    values = list(COLOURS.values())
    if len(set(values)) != len(values):
        sys.exit("two lands share a colour")
    reserved = {SEA, COAST, EDGE}
    reserved |= {(int(r) << 16) | (int(g) << 8) | int(b) for r, g, b in fadeColours()}
    clash = [n for n, v in COLOURS.items() if v in reserved]
    if clash:
        sys.exit(f"colour of {clash} is reserved")


def checkNeighbours(land, names):
    """Lands that touch must differ clearly in colour: the border between them is
    drawn by the change of colour alone."""
    pairs = set()
    for a, b in ((land[:, :-1], land[:, 1:]), (land[:-1, :], land[1:, :])):
        touch = (a != b) & (a > 0) & (b > 0)
        pairs |= {tuple(sorted(p)) for p in zip(a[touch].tolist(), b[touch].tolist())}
    close = []
    for i, j in sorted(pairs):
        if names[i] in FADED and names[j] in FADED:
            continue
        ci = COLOURS.get(names[i])
        cj = COLOURS.get(names[j])
        if ci is None or cj is None:
            continue
        distance = np.abs(np.array(rgb(ci), int) - np.array(rgb(cj), int)).sum()
        if distance < MIN_CONTRAST:
            close.append(f"{names[i]}/{names[j]} ({distance})")
    if close:
        sys.exit("neighbours too alike: " + ", ".join(close))


def writeBmp(path, image):
    height, width, _ = image.shape
    stride = (width * 3 + 3) & ~3
    size = 54 + stride * height
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height,
                       3780, 3780, 0, 0)
    rows = bytearray()
    pad = bytes(stride - width * 3)
    for r in range(height - 1, -1, -1):
        rows += image[r, :, ::-1].tobytes() + pad
    path.write_bytes(header + info + bytes(rows))


def writeColours(path):
    lines = ["# SPDX-FileCopyrightText: 2026 Tervane contributors",
             "# SPDX-License-Identifier: GPL-3.0-or-later",
             "# Written by tools/map/generate.py: the colour (RGB) of each land on",
             "# assets/map.bmp, first the states by number, then the other lands (0).",
             "# state,colour,name"]
    for state in tm.readStates():
        name = tm.STATE_COUNTRIES[state]
        lines.append(f"{state},{COLOURS[name]:06X},{name}")
    for name, value in COLOURS.items():
        if name not in tm.STATE_COUNTRIES.values():
            lines.append(f"0,{value:06X},{name}")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def preview(path, image, scale=2):
    """An enlarged copy of the picture with the hit areas outlined."""
    from PIL import Image, ImageDraw
    big = Image.fromarray(image).resize((tm.WIDTH * scale, tm.HEIGHT * scale), Image.NEAREST)
    d = ImageDraw.Draw(big)
    for area in tm.readHitAreas():
        c0, r0, c1, r1 = tm.areaPixels(area)
        d.rectangle((c0 * scale, r0 * scale, c1 * scale - 1, r1 * scale - 1),
                    outline=(200, 0, 200))
        d.text((c0 * scale + 2, r0 * scale + 1), str(area[2]), fill=(90, 0, 90))
    big.save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--preview", help="also write an enlarged PNG with the hit areas")
    args = parser.parse_args()
    checkColours()
    countries = tm.loadCountries()
    image, land, names = draw(countries)
    checkNeighbours(land, names)
    assets = tm.ROOT / "assets"
    writeBmp(assets / "map.bmp", image)
    writeColours(assets / "map-colours.csv")
    if args.preview:
        preview(args.preview, image)
    masks = {s: colourMask(image, COLOURS[n]) for s, n in tm.STATE_COUNTRIES.items()}
    result = tm.evaluate(masks, tm.readHitAreas())
    for state in sorted(result):
        iou, foreign, empty = result[state]
        print(f"{state:3d} {tm.STATE_COUNTRIES[state]:15s} IoU {iou:.3f} "
              f"other states {foreign * 100:4.1f} %  areas without a pixel {empty}")
    print(f"mean IoU {np.mean([v[0] for v in result.values()]):.4f}")
    print(f"sea {np.all(image == rgb(SEA), axis=2).mean() * 100:.1f} %")


def colourMask(image, value):
    return np.all(image == np.array(rgb(value), np.uint8), axis=2)


if __name__ == "__main__":
    main()
