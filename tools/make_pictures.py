#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draw the built-in pictures of Tervane into assets/.

    /usr/bin/python3 tools/make_pictures.py

Needs Python 3 and PIL (Debian: python3-pil). Every run writes the same bytes.

PIL draws the pictures, 4 to 8 times finer than their size, and scales them down. The
files themselves are written here byte by byte: the icons are classic icon entries (a
BITMAPINFOHEADER of twice the height, the colour bitmap and a 1-bit AND mask, no PNG),
the GIF has exactly one extension (the graphic control extension) and its own LZW code,
and the BMP is a plain 24-bit BI_RGB bitmap. The map picture is made elsewhere.

Every icon pixel is either opaque or transparent, and a transparent pixel is black in
the colour data, so a pointer shows the screen unchanged there. The 8-bit and 32-bit
images of one size are written from the same palette, so they show the same pixels.
"""

import math
import struct
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

TRANSPARENT = (0, 0, 0, 0)
BLACK = (0, 0, 0)

BANNER_BLUE = (0x0F, 0x1D, 0x88)
EXIT_BLUE = (0x00, 0x00, 0xAD)
POINTER_BLUE = (0x00, 0x00, 0x99)
STAR_YELLOW = (0xFF, 0xD5, 0x00)
FLAG_EDGE = (0xC4, 0xCC, 0xEC)
CHECK_GREEN = (0x2C, 0xB8, 0x3C)
CHECK_DARK = (0x0E, 0x5C, 0x1A)

# The 16 colours of a 4-bit icon, in the order of the classic system palette.
VGA16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# The palette index that the exit picture names transparent and never uses.
GIF_TRANSPARENT_INDEX = 225


# --- Geometry ---------------------------------------------------------------------------

def star(cx, cy, radius):
    """A five-pointed star, point up: ten corners."""
    inner = radius * math.sin(math.radians(18)) / math.sin(math.radians(54))
    points = []
    for i in range(10):
        r = radius if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def ring(cx, cy, rx, ry, count=12):
    """Points on an ellipse, clockwise from the top, as the hours on a clock face."""
    return [(cx + rx * math.sin(2 * math.pi * k / count),
             cy - ry * math.cos(2 * math.pi * k / count)) for k in range(count)]


def octagon(cx, cy, apothem):
    """A regular octagon with flat sides at the top, bottom, left and right."""
    r = apothem / math.cos(math.radians(22.5))
    return [(cx + r * math.cos(math.radians(22.5 + 45 * k)),
             cy + r * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]


def capsule(x0, y0, x1, y1, radius, steps=10):
    """A segment with round ends, thickened to `radius`, as a polygon."""
    a = math.atan2(y1 - y0, x1 - x0)
    points = []
    for i in range(steps + 1):
        t = a + math.pi / 2 + math.pi * i / steps
        points.append((x0 + radius * math.cos(t), y0 + radius * math.sin(t)))
    for i in range(steps + 1):
        t = a - math.pi / 2 + math.pi * i / steps
        points.append((x1 + radius * math.cos(t), y1 + radius * math.sin(t)))
    return points


def inside(point, polygon):
    """Even-odd test of a point against a polygon."""
    x, y = point
    result = False
    j = len(polygon) - 1
    for i, (xi, yi) in enumerate(polygon):
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting, for the 8 × 8 perspective system."""
    n = len(vector)
    rows = [list(matrix[i]) + [vector[i]] for i in range(n)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(rows[r][col]))
        rows[col], rows[pivot] = rows[pivot], rows[col]
        for r in range(n):
            if r != col:
                f = rows[r][col] / rows[col][col]
                rows[r] = [a - f * b for a, b in zip(rows[r], rows[col])]
    return [rows[i][n] / rows[i][i] for i in range(n)]


def perspective(target, source):
    """PIL's PERSPECTIVE coefficients that take each target corner to its source corner."""
    matrix, vector = [], []
    for (x, y), (u, v) in zip(target, source):
        matrix.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        vector.append(u)
        matrix.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        vector.append(v)
    return solve(matrix, vector)


# Rough coasts in degrees (longitude, latitude): the continent on the exit flag, and the
# lands of the globe on the board pointer.
EUROPE = [
    (-9, 37), (-9.5, 39), (-8.8, 42.5), (-9, 43.5), (-2, 43.4), (-1.2, 46), (-4.5, 47.8),
    (-1.6, 48.7), (1.5, 50.2), (4, 51.5), (5, 53.2), (8.5, 53.7), (8.3, 55.5), (8.6, 57.1),
    (10.5, 57.6), (10.5, 56), (12, 54.5), (14, 54), (19, 54.7), (21.2, 55.8), (21.5, 57.5),
    (24, 59.4), (22, 60.6), (18.6, 59.8), (16.5, 57), (14.2, 55.5), (12.6, 56.4), (11, 59),
    (8, 58), (5.5, 58.8), (5, 61.8), (8, 63.5), (12.5, 66), (15, 68.5), (19, 70.1),
    (25, 71), (31, 70), (33, 69), (40, 67), (44, 68), (52, 68.5), (60, 69), (60, 56),
    (52, 50), (48, 46), (45, 43), (40, 44), (38, 45.3), (36.6, 45.5), (35, 45), (33, 46),
    (30.5, 46.5), (29.6, 45.2), (28.6, 44), (28, 42), (26.2, 40.8), (23.5, 40.3), (24, 38),
    (22.2, 36.5), (21, 38), (19.5, 40), (19.4, 41.8), (16, 43.5), (13.6, 45.6), (12.3, 45.2),
    (12.5, 44), (14, 42.2), (16, 41.6), (18.5, 40.2), (17, 39.4), (16.6, 38), (15.7, 38),
    (15.7, 40), (12, 41.8), (10.2, 43.9), (8.7, 44.4), (6, 43.1), (4, 43.5), (3.2, 42.2),
    (0.2, 39.8), (-0.5, 38.2), (-2, 36.8), (-5.5, 36),
]
BRITAIN = [
    (-5.7, 50), (1.4, 51.1), (1.7, 52.7), (0.1, 53.5), (-1.5, 55.1), (-1.8, 57.6),
    (-3.6, 58.6), (-5.1, 58.6), (-6.2, 56.6), (-5.1, 55), (-3.1, 54.6), (-4.6, 53.3),
    (-4.3, 52.3), (-5.2, 51.7), (-3.3, 51.4),
]
IRELAND = [(-10, 51.6), (-6.2, 52.2), (-6, 54), (-7.3, 55.3), (-10, 54.2), (-9.8, 53)]
AFRICA = [
    (-17, 21), (-16, 28), (-10, 30), (-6, 35.8), (10, 37), (11, 33), (20, 31), (32, 31),
    (35, 28), (43, 12), (51, 12), (42, -1), (40, -11), (35, -24), (32, -29), (27, -34),
    (19, -35), (15, -27), (12, -17), (13, -6), (9, -1), (9, 4), (4, 6), (-8, 4), (-13, 8),
    (-17, 14),
]
ASIA = [
    (26.2, 40.8), (29, 41.2), (36, 41.5), (41.5, 41.5), (40, 44), (45, 43), (48, 46),
    (60, 56), (60, 69), (70, 73), (100, 77), (140, 72), (140, 20), (105, 10), (100, 15),
    (92, 22), (88, 22), (80, 15), (77, 8), (73, 18), (67, 25), (57, 25), (59, 22), (52, 16),
    (44.5, 12.8), (40.5, 20), (36.5, 28), (35, 32), (36, 36), (30, 36.5), (27, 37),
]
MADAGASCAR = [(44, -25), (47, -25), (50.5, -15), (49, -12), (44, -16)]
SOUTH_AMERICA = [
    (-35, -5), (-50, 0), (-60, 8), (-75, 11), (-80, 0), (-81, -6), (-76, -14), (-70, -18),
    (-70, -30), (-74, -45), (-68, -55), (-65, -45), (-57, -38), (-48, -26), (-40, -22),
    (-39, -13), (-35, -7),
]
GREENLAND = [(-45, 60), (-20, 70), (-18, 78), (-30, 83), (-60, 82), (-68, 76), (-55, 68)]
ICELAND = [(-24, 64), (-14, 64.5), (-15, 66.5), (-22, 66.5)]
LANDS = [EUROPE, BRITAIN, IRELAND, AFRICA, ASIA, MADAGASCAR, SOUTH_AMERICA, GREENLAND,
         ICELAND]
INLAND_SEAS = [
    [(28, 41), (28, 44), (30, 46), (33, 46), (36, 45), (40, 44), (42, 41.5), (36, 41.5),
     (32, 41)],
    [(47, 37), (54, 37), (53, 41), (51, 44), (53, 47), (49, 47), (47, 44), (49, 40)],
]


# --- Drawing ----------------------------------------------------------------------------

class Layer:
    """An RGBA surface `scale` times finer than the picture; coordinates are in picture
    pixels, (0, 0) being the top-left corner of the top-left pixel."""

    def __init__(self, width, height, scale, fill=TRANSPARENT):
        self.width, self.height, self.scale = width, height, scale
        self.image = Image.new("RGBA", (width * scale, height * scale), rgba(fill))
        self.draw = ImageDraw.Draw(self.image)

    def _points(self, points):
        s = self.scale
        return [(x * s - 0.5, y * s - 0.5) for x, y in points]

    def _box(self, x0, y0, x1, y1):
        s = self.scale
        return [round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1]

    def polygon(self, points, colour):
        self.draw.polygon(self._points(points), fill=rgba(colour))

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        box = self._box(x0, y0, x1, y1)
        if radius > 0:
            self.draw.rounded_rectangle(box, round(radius * self.scale), fill=rgba(colour))
        else:
            self.draw.rectangle(box, fill=rgba(colour))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.draw.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=rgba(colour))

    def circle_line(self, cx, cy, rx, ry, width, colour):
        self.draw.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry),
                          outline=rgba(colour), width=max(1, round(width * self.scale)))

    def line(self, points, width, colour):
        """A polyline with round joints and round ends."""
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.polygon(capsule(x0, y0, x1, y1, width / 2, steps=16), colour)

    def over(self, layer):
        """Lay `layer` (same size) over this one."""
        self.image = Image.alpha_composite(self.image, layer.image)
        self.draw = ImageDraw.Draw(self.image)

    def blurred(self, radius):
        result = Layer(self.width, self.height, self.scale)
        result.image = self.image.filter(ImageFilter.GaussianBlur(radius * self.scale))
        result.draw = ImageDraw.Draw(result.image)
        return result

    def shrink(self):
        """The picture at its own size (PIL averages RGBA with premultiplied alpha)."""
        return self.image.resize((self.width, self.height), Image.Resampling.BOX)


def rgba(colour):
    return tuple(colour) + (255,) if len(colour) == 3 else tuple(colour)


def harden(image):
    """Every pixel opaque or transparent; transparent ones black."""
    out = Image.new("RGBA", image.size)
    out.putdata([(r, g, b, 255) if a >= 128 else TRANSPARENT for r, g, b, a in image.getdata()])
    return out


def flag_with_ring(layer, x0, y0, x1, y1, field, ring_rx, ring_ry, star_radius, edge=None,
                   centre=None):
    """A flag field with a ring of twelve stars; `edge`, if given, is a one-pixel border."""
    if edge is not None:
        layer.rect(x0, y0, x1, y1, edge)
        layer.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, field)
    else:
        layer.rect(x0, y0, x1, y1, field)
    cx, cy = centre if centre is not None else ((x0 + x1) / 2, (y0 + y1) / 2)
    for sx, sy in ring(cx, cy, ring_rx, ring_ry):
        layer.polygon(star(sx, sy, star_radius), STAR_YELLOW)


def check_mark(layer, start, corner, end, width, outline=1.0):
    """A green tick with a dark green outline."""
    points = [start, corner, end]
    layer.line(points, width + 2 * outline, CHECK_DARK)
    layer.line(points, width, CHECK_GREEN)
    # A lighter stripe along the upper side of the long stroke.
    (cx, cy), (ex, ey) = corner, end
    n = math.hypot(ex - cx, ey - cy)
    ox, oy = (ey - cy) / n * width * 0.22, -(ex - cx) / n * width * 0.22
    layer.line([(cx + ox + (ex - cx) * 0.15, cy + oy + (ey - cy) * 0.15),
                (ex + ox - (ex - cx) * 0.08, ey + oy - (ey - cy) * 0.08)],
               width * 0.25, (0x8C, 0xE6, 0x8C))


# --- Palettes ---------------------------------------------------------------------------

def palettize(colours, size, reserved=(), limit=None):
    """Index `colours` (RGB tuples) into a table of `size` entries.

    The reserved colours take the first indices and keep their exact value. The others
    keep theirs too while they fit below `limit`; beyond that they are reduced by median
    cut. Entries from `limit` on are black and no pixel uses them."""
    limit = size if limit is None else limit
    table = list(reserved)
    index_of = {c: i for i, c in enumerate(table)}
    rest = [c for c in colours if c not in index_of]
    room = limit - len(table)
    unique = sorted(set(rest))
    if len(unique) <= room:
        for c in unique:
            index_of[c] = len(table)
            table.append(c)
        indices = [index_of[c] for c in colours]
    else:
        strip = Image.new("RGB", (len(rest), 1))
        strip.putdata(rest)
        reduced = strip.quantize(colors=room, method=Image.Quantize.MEDIANCUT,
                                 dither=Image.Dither.NONE)
        values = reduced.getpalette()[:3 * room]
        base = len(table)
        table += [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]
        picks = iter(reduced.getdata())
        indices = [index_of[c] if c in index_of else base + next(picks) for c in colours]
    table = table[:limit] + [BLACK] * (size - min(len(table), limit))
    assert len(table) == size and max(indices) < limit
    return table, indices


class IconImage:
    """One image of an icon: its size, colour depth, palette and pixels."""

    def __init__(self, image, bits, palette=None, indices=None):
        self.image = harden(image) if image.mode == "RGBA" else image.convert("RGBA")
        self.bits = bits
        self.width, self.height = self.image.size
        pixels = list(self.image.getdata())
        self.mask = [a == 0 for _, _, _, a in pixels]
        if bits <= 8:
            if palette is None:
                palette, indices = palettize([p[:3] for p in pixels], 1 << bits,
                                             reserved=[BLACK])
            self.palette, self.indices = palette, indices
            # What this image shows is its palette's colours: keep them for the 32-bit twin.
            self.image.putdata([TRANSPARENT if m else rgba(palette[i])
                                for m, i in zip(self.mask, indices)])
            assert all(palette[i] == BLACK for m, i in zip(self.mask, indices) if m)
        else:
            self.palette, self.indices = [], None

    def twin(self, bits):
        """The same pixels at another depth."""
        return IconImage(self.image, bits)

    def encode(self):
        w, h, bits = self.width, self.height, self.bits
        pixels = list(self.image.getdata())
        xor_row = (w * bits + 31) // 32 * 4
        and_row = (w + 31) // 32 * 4
        colour = bytearray()
        mask = bytearray()
        for y in reversed(range(h)):
            row = bytearray()
            if bits == 32:
                for r, g, b, a in pixels[y * w:(y + 1) * w]:
                    row += bytes((b, g, r, a))
            elif bits == 24:
                for r, g, b, _ in pixels[y * w:(y + 1) * w]:
                    row += bytes((b, g, r))
            elif bits == 8:
                row += bytes(self.indices[y * w:(y + 1) * w])
            elif bits == 4:
                line = self.indices[y * w:(y + 1) * w]
                row += bytes((line[x] << 4) | line[x + 1] for x in range(0, w, 2))
            colour += row + bytes(xor_row - len(row))
            bitsrow = bytearray(and_row)
            for x in range(w):
                if self.mask[y * w + x]:
                    bitsrow[x // 8] |= 0x80 >> (x % 8)
            mask += bitsrow
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in self.palette)
        header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0,
                             len(colour) + len(mask), 0, 0, 0, 0)
        return header + palette + bytes(colour) + bytes(mask)


def write_ico(path, images):
    entries = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    data = bytearray()
    offset = 6 + 16 * len(images)
    for image in images:
        blob = image.encode()
        colours = len(image.palette) if image.bits < 8 else 0
        entries += struct.pack("<BBBBHHII", image.width % 256, image.height % 256, colours, 0,
                               1, image.bits, len(blob), offset + len(data))
        data += blob
    path.write_bytes(bytes(entries + data))


def write_bmp(path, image):
    w, h = image.size
    row = (w * 3 + 3) // 4 * 4
    pixels = list(image.convert("RGB").getdata())
    body = bytearray()
    for y in reversed(range(h)):
        line = bytearray()
        for r, g, b in pixels[y * w:(y + 1) * w]:
            line += bytes((b, g, r))
        body += line + bytes(row - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    path.write_bytes(head + info + bytes(body))


def lzw(indices, min_code_size=8):
    """GIF's variable-length LZW code of `indices`, as bytes (without the sub-blocks)."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out = bytearray()
    acc = nbits = 0
    size = min_code_size + 1

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    table, next_code = {}, end + 1
    emit(clear)
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix << 8) | k
        if key in table:
            prefix = table[key]
            continue
        emit(prefix)
        if next_code >= 4095:
            emit(clear)
            table, next_code, size = {}, end + 1, min_code_size + 1
        else:
            if next_code >= (1 << size):
                size += 1
            table[key] = next_code
            next_code += 1
        prefix = k
    emit(prefix)
    if next_code >= (1 << size) and size < 12:
        size += 1
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(path, width, height, palette, indices, transparent):
    assert len(palette) == 256 and transparent not in indices
    screen = struct.pack("<6sHHBBB", b"GIF89a", width, height, 0xF7, 0, 0)
    table = b"".join(bytes(c) for c in palette)
    control = struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x01, 0, transparent, 0)
    descriptor = struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
    code = lzw(indices)
    blocks = b"".join(bytes((len(code[i:i + 255]),)) + code[i:i + 255]
                      for i in range(0, len(code), 255))
    path.write_bytes(screen + table + control + descriptor + b"\x08" + blocks + b"\x00\x3B")


# --- The pictures -----------------------------------------------------------------------

BANNER_SIZE = (864, 191)
BANNER_FLAG_WIDTH = 286
BANNER_GAP = 3
# The ring of the right-hand flag spans columns 647 to 785 and rows 26 to 163.
BANNER_RING = dict(x=138.5, y=96.03, radius=59.08, star=10.75)


def banner():
    """Three flags of twelve stars, parted by thin dark lines."""
    w, h = BANNER_SIZE
    layer = Layer(w, h, 4, fill=(0x0A, 0x0E, 0x34))
    for k in range(3):
        x0 = k * (BANNER_FLAG_WIDTH + BANNER_GAP)
        flag_with_ring(layer, x0, 0, x0 + BANNER_FLAG_WIDTH, h, BANNER_BLUE,
                       BANNER_RING["radius"], BANNER_RING["radius"], BANNER_RING["star"],
                       centre=(x0 + BANNER_RING["x"], BANNER_RING["y"]))
    image = layer.shrink().convert("RGB")
    # The window shows columns 623 to 838; the ring there must be whole and where it is.
    x0 = 2 * (BANNER_FLAG_WIDTH + BANNER_GAP)
    touched = [(x, y) for y in range(h) for x in range(x0, w)
               if image.getpixel((x, y)) != BANNER_BLUE]
    xs, ys = [x for x, _ in touched], [y for _, y in touched]
    assert (min(xs), max(xs), min(ys), max(ys)) == (647, 785, 26, 163), \
        (min(xs), max(xs), min(ys), max(ys))
    return image


def car():
    """A small blue car seen from the front."""
    s = 8
    body = (0x24, 0x5C, 0xD6)
    dark = (0x10, 0x22, 0x5E)
    light = (0x6E, 0xA4, 0xF4)
    glass = (0x1C, 0x26, 0x3A)
    tyre = (0x22, 0x22, 0x26)
    chrome = (0xDC, 0xE0, 0xE6)
    car = Layer(32, 32, s)
    cabin = [(9.5, 5.5), (22.5, 5.5), (27.3, 15), (4.7, 15)]
    # Outline first: every part grown by one pixel.
    car.rect(3.0, 20.5, 10.5, 29.5, dark, radius=2)
    car.rect(21.5, 20.5, 29.0, 29.5, dark, radius=2)
    car.line(cabin + cabin[:1], 2.6, dark)
    car.polygon(cabin, dark)
    car.ellipse(3.2, 13.2, 2.6, 2.0, dark)
    car.ellipse(28.8, 13.2, 2.6, 2.0, dark)
    car.rect(0.6, 12.6, 31.4, 27.4, dark, radius=5)
    # Tyres below the bumper.
    car.rect(4.0, 21.5, 9.5, 28.5, tyre, radius=1.5)
    car.rect(22.5, 21.5, 28.0, 28.5, tyre, radius=1.5)
    # Cabin, mirrors, body.
    car.line(cabin + cabin[:1], 0.6, body)
    car.polygon(cabin, body)
    car.ellipse(3.2, 13.2, 1.6, 1.1, body)
    car.ellipse(28.8, 13.2, 1.6, 1.1, body)
    car.rect(1.6, 13.6, 30.4, 26.4, body, radius=4)
    # Windscreen with a glint.
    car.polygon([(10.6, 7.0), (21.4, 7.0), (25.0, 14.2), (7.0, 14.2)], glass)
    car.polygon([(18.0, 7.4), (20.4, 7.4), (15.6, 13.8), (13.2, 13.8)], (0x4A, 0x5E, 0x80))
    # A lighter band along the bonnet and a darker sill.
    car.rect(3.0, 14.6, 29.0, 16.2, light, radius=0.8)
    # Headlights.
    for x in (7.2, 24.8):
        car.ellipse(x, 19.4, 3.1, 3.1, dark)
        car.ellipse(x, 19.4, 2.4, 2.4, (0xFF, 0xF4, 0xB8))
        car.ellipse(x - 0.6, 18.8, 0.9, 0.9, (0xFF, 0xFF, 0xFF))
    # Grille.
    car.rect(11.2, 17.6, 20.8, 21.4, dark, radius=1)
    for y in (18.6, 20.0):
        car.rect(12.2, y, 19.8, y + 0.6, (0x5A, 0x6A, 0x8C))
    # Bumper and plate.
    car.rect(2.0, 22.2, 30.0, 25.6, (0x6A, 0x70, 0x7C), radius=1.7)
    car.rect(2.8, 22.8, 29.2, 25.0, chrome, radius=1.2)
    car.rect(12.6, 22.6, 19.4, 25.2, (0x6A, 0x70, 0x7C))
    car.rect(13.2, 23.2, 18.8, 24.6, (0xFF, 0xFF, 0xFF))
    return car.shrink()


def exit_picture():
    """A flag in perspective with its shadow, on white ground: (size, palette, indices)."""
    w, h, s = 113, 98, 4
    tw, th = 420, 280
    texture = Layer(tw, th, 1)
    flag_with_ring(texture, 0, 0, tw, th, EXIT_BLUE, 93, 93, 15.5)
    # The continent, an outline in pale blue, centred in the ring and clear of its stars.
    # East of 44 degrees the land is cut off by a straight line.
    lands = [[(min(lon, 44.0), lat) for lon, lat in land] for land in (EUROPE, BRITAIN, IRELAND)]
    coslat = math.cos(math.radians(52))
    lons = [lon for land in lands for lon, _ in land]
    lats = [lat for land in lands for _, lat in land]
    k = min(140 / ((max(lons) - min(lons)) * coslat), 126 / (max(lats) - min(lats)))
    lon0, lat0 = (max(lons) + min(lons)) / 2, (max(lats) + min(lats)) / 2
    for land in lands:
        outline = [(tw / 2 + (lon - lon0) * coslat * k, th / 2 - (lat - lat0) * k)
                   for lon, lat in land]
        texture.draw.line(outline + outline[:1], fill=rgba((0xA6, 0xD2, 0xFF)), width=3,
                          joint="curve")
    corners = [(7.0, 15.0), (97.0, 6.0), (102.0, 62.0), (11.0, 76.0)]
    scaled = [(x * s, y * s) for x, y in corners]
    coeffs = perspective(scaled, [(0, 0), (tw, 0), (tw, th), (0, th)])
    flag = Layer(w, h, s)
    flag.image = texture.image.transform(flag.image.size, Image.Transform.PERSPECTIVE, coeffs,
                                         Image.Resampling.BICUBIC)
    # A thin dark hem keeps the edge crisp against the shadow.
    hem = Layer(w, h, s)
    hem.line(corners + corners[:1], 0.7, (0x00, 0x00, 0x5C))
    shadow = Layer(w, h, s)
    shadow.polygon([(x + 4.5, y + 5.5) for x, y in corners], (0x30, 0x30, 0x38, 0x78))
    picture = Layer(w, h, s, fill=(0xFF, 0xFF, 0xFF))
    picture.over(shadow.blurred(2.2))
    picture.over(hem)
    picture.over(flag)
    image = picture.shrink().convert("RGB")
    colours = list(image.getdata())
    ground = sum(c == (0xFF, 0xFF, 0xFF) for c in colours) / len(colours)
    assert 0.33 < ground < 0.47, ground
    palette, indices = palettize(colours, 256, reserved=[(0xFF, 0xFF, 0xFF), EXIT_BLUE,
                                                         STAR_YELLOW],
                                 limit=GIF_TRANSPARENT_INDEX)
    return image.size, palette, indices


def exit_pointer():
    """An open hand held up on a stop sign."""
    s = 8
    skin = (0xF4, 0xC4, 0x96)
    shade = (0xDC, 0x9E, 0x72)
    line = (0x7C, 0x42, 0x22)
    sign = Layer(32, 32, s)
    sign.polygon(octagon(16, 16, 16), (0x50, 0x50, 0x54))
    sign.polygon(octagon(16, 16, 15.1), (0xC8, 0xC8, 0xCC))
    sign.polygon(octagon(16, 16, 13.7), (0x8A, 0x8A, 0x90))
    sign.polygon(octagon(16, 16, 13.0), (0xD6, 0x1C, 0x1C))
    hand = Layer(32, 32, s)
    palm = (10.6, 14.2, 21.6, 26.2)
    thumb = (11.4, 21.0, 6.6, 14.6)
    fingers = [(12.4, 8.4, 1.3), (15.2, 6.2, 1.35), (18.0, 7.0, 1.3), (20.5, 9.6, 1.15)]
    hand.rect(palm[0] - 0.9, palm[1] - 0.9, palm[2] + 0.9, palm[3] + 0.9, line, radius=4.2)
    hand.rect(12.2 - 0.9, 24.0, 20.0 + 0.9, 30.0, line)
    hand.polygon(capsule(*thumb, 1.5 + 0.9), line)
    for x, top, r in fingers:
        hand.polygon(capsule(x, top, x, 16.5, r + 0.9), line)
        hand.polygon(capsule(x, top, x, 16.5, r), skin)
    hand.polygon(capsule(*thumb, 1.5), skin)
    hand.rect(12.2, 24.0, 20.0, 30.0, skin)
    hand.rect(*palm, skin, radius=3.3)
    # The wrist a shade darker.
    hand.rect(12.2, 25.2, 20.0, 30.0, shade)
    # The wrist ends where the red field does.
    inner = Layer(32, 32, s)
    inner.polygon(octagon(16, 16, 13.0), (0xFF, 0xFF, 0xFF))
    hand.image.putalpha(ImageChops.multiply(hand.image.getchannel("A"),
                                            inner.image.getchannel("A")))
    sign.over(hand)
    return sign.shrink()


def board_pointer():
    """A globe, in the 16 colours of a 4-bit icon: blue seas, green land, black rim."""
    size, centre, radius = 32, 16.0, 15.9
    lon0, lat0 = math.radians(12.0), math.radians(28.0)
    blue, green = (0x00, 0x00, 0xFF), (0x00, 0xFF, 0x00)

    def in_disc(x, y):
        return 0 <= x < size and 0 <= y < size and \
            math.hypot(x + 0.5 - centre, y + 0.5 - centre) <= radius

    def land(x, y):
        u = (x + 0.5 - centre) / radius
        v = -(y + 0.5 - centre) / radius
        rho = math.hypot(u, v)
        if rho == 0:
            return inside((math.degrees(lon0), math.degrees(lat0)), AFRICA)
        c = math.asin(min(1.0, rho))
        lat = math.asin(math.cos(c) * math.sin(lat0) + v * math.sin(c) * math.cos(lat0) / rho)
        lon = lon0 + math.atan2(u * math.sin(c), rho * math.cos(c) * math.cos(lat0)
                                - v * math.sin(c) * math.sin(lat0))
        point = (math.degrees(lon), math.degrees(lat))
        return any(inside(point, p) for p in LANDS) and \
            not any(inside(point, p) for p in INLAND_SEAS)

    image = Image.new("RGBA", (size, size))
    for y in range(size):
        for x in range(size):
            if not in_disc(x, y):
                colour = TRANSPARENT
            elif not all(in_disc(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1),
                                                                (0, -1))):
                colour = rgba(BLACK)
            else:
                colour = rgba(green if land(x, y) else blue)
            image.putpixel((x, y), colour)
    return image


def hit_area_pointer():
    """A small flag, 31 × 20 pixels, in the top-left corner; the rest transparent."""
    s = 8
    layer = Layer(32, 32, s)
    layer.rect(0, 0, 31, 20, POINTER_BLUE)
    for x, y in ring(15.5, 10.0, 6.6, 6.6):
        layer.ellipse(x, y, 0.95, 0.95, (0xFF, 0xFF, 0x00))
    image = harden(layer.shrink())
    assert all((image.getpixel((x, y))[3] == 255) == (x < 31 and y < 20)
               for y in range(32) for x in range(32))
    return image


def window_icon():
    """48: the flag with a green tick and a shadow on white; 32 and 16: the flag alone."""
    s = 8
    big = Layer(48, 48, s, fill=(0xFF, 0xFF, 0xFF))
    shadow = Layer(48, 48, s)
    shadow.rect(4.5, 12.0, 46.0, 40.5, (0x40, 0x40, 0x48, 0x90), radius=1)
    big.over(shadow.blurred(1.2))
    flag = Layer(48, 48, s)
    flag_with_ring(flag, 2, 10, 44, 38, BANNER_BLUE, 8.6, 8.6, 2.3, edge=(0x0A, 0x12, 0x5A))
    # The tick hides the stars at four and five o'clock and no other.
    check_mark(flag, (24.9, 26.4), (30.0, 32.5), (46.1, 17.5), 4.8)
    big.over(flag)

    middle = Layer(32, 32, s)
    flag_with_ring(middle, 0, 5, 32, 27, BANNER_BLUE, 7.0, 7.0, 1.75, edge=FLAG_EDGE)
    small = Layer(16, 16, s)
    small.rect(0, 3, 16, 13, FLAG_EDGE)
    small.rect(1, 4, 15, 12, BANNER_BLUE)
    small.circle_line(8, 8, 2.9, 2.9, 0.55, STAR_YELLOW)
    return [big.shrink(), middle.shrink(), small.shrink()]


def window_pointer():
    """Square flags, every pixel opaque; the 32-pixel one bears the tick."""
    s = 8
    big = Layer(48, 48, s)
    flag_with_ring(big, 0, 0, 48, 48, BANNER_BLUE, 13.4, 17.0, 3.0, edge=FLAG_EDGE)
    middle = Layer(32, 32, s)
    flag_with_ring(middle, 0, 0, 32, 32, BANNER_BLUE, 8.8, 10.2, 2.1, edge=FLAG_EDGE)
    check_mark(middle, (13.4, 21.6), (18.4, 27.0), (30.4, 12.6), 3.4, outline=0.8)
    small = Layer(16, 16, s)
    small.rect(0, 0, 16, 16, FLAG_EDGE)
    small.rect(1, 1, 15, 15, BANNER_BLUE)
    small.circle_line(8, 8, 3.6, 4.4, 0.55, STAR_YELLOW)
    images = [big.shrink(), middle.shrink(), small.shrink()]
    assert all(a == 255 for image in images for a in image.getchannel("A").getdata())
    return images


def six_images(images):
    """48, 32 and 16 pixels at 8 bits, then the same three at 32 bits."""
    indexed = [IconImage(image, 8) for image in images]
    return indexed + [image.twin(32) for image in indexed]


# --- Checks with PIL's readers -----------------------------------------------------------

def check_ico(path, images):
    with Image.open(path) as ico:
        # PIL lists the entries by size and depth, not in the file's order.
        assert len(ico.ico.entry) == len(images)
        for i, entry in enumerate(ico.ico.entry):
            expected = next(e for e in images
                            if (e.width, e.bits) == (entry["width"], entry["bpp"]))
            frame = ico.ico.frame(i).convert("RGBA")
            got = [p if p[3] else TRANSPARENT for p in frame.getdata()]
            assert got == list(expected.image.getdata()), (path.name, entry)


def check_gif(path, size, indices):
    with Image.open(path) as gif:
        assert gif.size == size and gif.mode == "P" and gif.n_frames == 1
        assert gif.info.get("transparency") == GIF_TRANSPARENT_INDEX
        assert list(gif.getdata()) == indices


def main():
    ASSETS.mkdir(exist_ok=True)
    (ASSETS / "icons").mkdir(exist_ok=True)

    image = banner()
    write_bmp(ASSETS / "banner.bmp", image)
    with Image.open(ASSETS / "banner.bmp") as back:
        assert back.mode == "RGB" and list(back.getdata()) == list(image.getdata())

    size, palette, indices = exit_picture()
    write_gif(ASSETS / "exit.gif", *size, palette, indices, GIF_TRANSPARENT_INDEX)
    check_gif(ASSETS / "exit.gif", size, indices)

    icons = {
        "car.ico": [IconImage(car(), 8)],
        "exit_pointer.ico": [IconImage(exit_pointer(), 8)],
        "board_pointer.ico": [],
        "area_pointer.ico": [IconImage(hit_area_pointer(), 24)],
        "window.ico": six_images(window_icon()),
        "window_pointer.ico": six_images(window_pointer()),
    }
    globe = board_pointer()
    vga = palettize([p[:3] for p in globe.getdata()], 16, reserved=VGA16)
    assert vga[0] == VGA16, "the globe uses a colour outside the 16-colour palette"
    icons["board_pointer.ico"] = [IconImage(globe, 4, *vga)]
    for name, images in icons.items():
        write_ico(ASSETS / name, images)
        check_ico(ASSETS / name, images)

    for image in icons["window.ico"][3:]:
        image.image.save(ASSETS / "icons" / f"tervane-{image.width}.png", optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
