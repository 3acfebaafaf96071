# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared pieces of the map generator and of its fitting mode.

Reads the hit areas and the state table from game/core, decodes the Natural Earth
boundaries that the world-atlas package ships as TopoJSON, projects them with the
Lambert azimuthal equal-area projection followed by an affine map onto the picture, and
rasterises them without anti-aliasing: a pixel belongs to a polygon when its centre
lies inside it (even-odd rule).
"""

import json
import math
import re
from pathlib import Path

import numpy as np
from scipy import ndimage

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
ATLAS = HERE / "node_modules" / "world-atlas" / "countries-50m.json"

WIDTH = 619
HEIGHT = 539
TWIPS_PER_PIXEL = 15

# Country names as world-atlas spells them, for the states of the state table.
STATE_COUNTRIES = {
    1: "Romania", 2: "Bulgaria", 3: "Greece", 4: "Poland", 5: "Hungary", 6: "Austria",
    7: "Czechia", 8: "France", 9: "Germany", 10: "Portugal", 11: "Sweden", 13: "Italy",
    14: "Lithuania", 15: "Finland", 16: "Estonia", 17: "United Kingdom", 18: "Spain",
    19: "Netherlands", 20: "Ireland", 21: "Slovakia", 22: "Denmark", 23: "Belgium",
    24: "Luxembourg", 25: "Malta", 26: "Cyprus", 28: "Latvia", 29: "Slovenia",
}

# Territories that Natural Earth lists apart and that the map shows as part of a state.
JOINED = {
    "Åland": "Finland",
    "N. Cyprus": "Cyprus",
    "Isle of Man": "United Kingdom",
    "Jersey": "United Kingdom",
    "Guernsey": "United Kingdom",
    "Faeroe Is.": "Denmark",
}

# Lands drawn larger than life about their own centre, as map symbols: Malta twice
# its size.
ENLARGED = {"Malta": 2.0}

# Polygons that the map shows as part of another land than Natural Earth's de facto
# boundaries do: Crimea, within the borders of Ukraine that the United Nations
# recognise. (from, to, longitudes, latitudes of the polygon's mean point)
MOVED = (("Russia", "Ukraine", (32.0, 37.0), (44.0, 46.3)),)

# The window of longitude and latitude from which polygons are taken; polygons wholly
# outside it (overseas territories, the far side of the antimeridian) are dropped.
LON_RANGE = (-40.0, 80.0)
LAT_RANGE = (20.0, 86.0)


def readHitAreas():
    """The hit areas as (place, name, state, left, top, width, height) in twips."""
    text = (ROOT / "game" / "core" / "hitareas.inc").read_text(encoding="utf-8")
    pattern = re.compile(r'^AREA\(\s*(\d+),\s*"([^"]*)",\s*(\d+),\s*(\d+),\s*(\d+),'
                         r'\s*(\d+),\s*(\d+),', re.M)
    areas = []
    for m in pattern.finditer(text):
        place, name, state, left, top, width, height = m.groups()
        areas.append((int(place), name, int(state), int(left), int(top), int(width),
                      int(height)))
    return areas


def readStates():
    """The state numbers of the state table, ascending."""
    text = (ROOT / "game" / "core" / "states.inc").read_text(encoding="utf-8")
    return [int(n) for n in re.findall(r'^STATE\(\s*(\d+),', text, re.M)]


def areaPixels(area):
    """The pixel box (col0, row0, col1, row1), ends excluded, that a hit area covers."""
    _, _, _, left, top, width, height = area
    return (left // TWIPS_PER_PIXEL, top // TWIPS_PER_PIXEL,
            (left + width) // TWIPS_PER_PIXEL, (top + height) // TWIPS_PER_PIXEL)


def stateAreaMasks(areas):
    """For each state number, the union of its hit areas as a boolean pixel mask."""
    masks = {}
    for area in areas:
        c0, r0, c1, r1 = areaPixels(area)
        mask = masks.setdefault(area[2], np.zeros((HEIGHT, WIDTH), bool))
        mask[r0:r1, c0:c1] = True
    return masks


def loadCountries():
    """Country name -> list of polygons, each a list of rings of (lon, lat) arrays."""
    topo = json.loads(ATLAS.read_text(encoding="utf-8"))
    scale = topo["transform"]["scale"]
    translate = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        q = np.cumsum(np.array(arc, dtype=np.float64), axis=0)
        arcs.append(np.column_stack((q[:, 0] * scale[0] + translate[0],
                                     q[:, 1] * scale[1] + translate[1])))

    def ring(indices):
        parts = []
        for i in indices:
            a = arcs[i] if i >= 0 else arcs[~i][::-1]
            parts.append(a if not parts else a[1:])
        return np.concatenate(parts)

    countries = {}
    for geometry in topo["objects"]["countries"]["geometries"]:
        name = geometry["properties"]["name"]
        if geometry["type"] == "Polygon":
            polygons = [geometry["arcs"]]
        elif geometry["type"] == "MultiPolygon":
            polygons = geometry["arcs"]
        else:
            continue
        for polygon in polygons:
            rings = [ring(r) for r in polygon]
            outer = rings[0]
            if (outer[:, 0].max() < LON_RANGE[0] or outer[:, 0].min() > LON_RANGE[1]
                    or outer[:, 1].max() < LAT_RANGE[0] or outer[:, 1].min() > LAT_RANGE[1]):
                continue
            owner = JOINED.get(name, name)
            lon, lat = outer[:, 0].mean(), outer[:, 1].mean()
            for source, target, lons, lats in MOVED:
                if (owner == source and lons[0] <= lon <= lons[1]
                        and lats[0] <= lat <= lats[1]):
                    owner = target
            countries.setdefault(owner, []).append(rings)
    return countries


class Projection:
    """Lambert azimuthal equal-area projection of the sphere, then an affine map to the
    picture.

    The projection is centred on latc, lonc (degrees); affine = (a, b, c, d, e, f) maps
    projected (x, y), in earth radii with y towards the north, to the picture:
    column = a x + b y + c, row = d x + e y + f.
    """

    def __init__(self, latc, lonc, affine):
        self.latc = latc
        self.lonc = lonc
        self.affine = np.array(affine, dtype=np.float64)

    def plane(self, lonlat):
        """Projected (x, y) of an array of (lon, lat) in degrees."""
        lam = np.radians(lonlat[:, 0] - self.lonc)
        phi = np.radians(lonlat[:, 1])
        pc = math.radians(self.latc)
        cosc = math.sin(pc) * np.sin(phi) + math.cos(pc) * np.cos(phi) * np.cos(lam)
        k = np.sqrt(2.0 / (1.0 + cosc))
        return np.column_stack((k * np.cos(phi) * np.sin(lam),
                                k * (math.cos(pc) * np.sin(phi)
                                     - math.sin(pc) * np.cos(phi) * np.cos(lam))))

    def pixels(self, lonlat):
        """Picture coordinates (column, row) of an array of (lon, lat); pixel (c, r)
        spans [c, c + 1) x [r, r + 1)."""
        xy = self.plane(lonlat)
        a, b, c, d, e, f = self.affine
        return np.column_stack((a * xy[:, 0] + b * xy[:, 1] + c,
                                d * xy[:, 0] + e * xy[:, 1] + f))


def projectedRings(projection, name, polygons):
    """A land's rings in picture coordinates, enlarged if the land is in ENLARGED."""
    rings = [projection.pixels(r) for polygon in polygons for r in polygon]
    if name in ENLARGED:
        centre = np.concatenate(rings).mean(axis=0)
        rings = [centre + (r - centre) * ENLARGED[name] for r in rings]
    return rings


def rasterise(rings, width=WIDTH, height=HEIGHT):
    """Boolean mask of the pixels whose centres lie inside the rings (even-odd rule).

    rings: list of (N, 2) arrays of picture coordinates, closed or not.
    """
    rows = []
    xs = []
    for r in rings:
        if len(r) < 3:
            continue
        p = r
        q = np.roll(r, -1, axis=0)
        y0, y1 = p[:, 1], q[:, 1]
        x0, x1 = p[:, 0], q[:, 0]
        lo = np.minimum(y0, y1)
        hi = np.maximum(y0, y1)
        # Rows whose centre yc = row + 0.5 satisfies lo <= yc < hi.
        first = np.maximum(np.ceil(lo - 0.5), 0).astype(np.int64)
        last = np.minimum(np.ceil(hi - 0.5), height).astype(np.int64)
        count = np.maximum(last - first, 0)
        keep = count > 0
        if not keep.any():
            continue
        first, count = first[keep], count[keep]
        x0, x1, y0, y1 = x0[keep], x1[keep], y0[keep], y1[keep]
        edge = np.repeat(np.arange(len(first)), count)
        offset = np.arange(count.sum()) - np.repeat(np.cumsum(count) - count, count)
        row = first[edge] + offset
        yc = row + 0.5
        t = (yc - y0[edge]) / (y1[edge] - y0[edge])
        rows.append(row)
        xs.append(x0[edge] + t * (x1[edge] - x0[edge]))
    mask = np.zeros((height, width), bool)
    if not rows:
        return mask
    row = np.concatenate(rows)
    x = np.concatenate(xs)
    order = np.lexsort((x, row))
    row, x = row[order], x[order]
    # Crossings pair up within each row: fill the pixel centres between each pair.
    start = np.ceil(x[0::2] - 0.5).astype(np.int64)
    stop = np.ceil(x[1::2] - 0.5).astype(np.int64)
    prow = row[0::2]
    start = np.clip(start, 0, width)
    stop = np.clip(stop, 0, width)
    run = stop > start
    diff = np.zeros((height, width + 1), np.int32)
    np.add.at(diff, (prow[run], start[run]), 1)
    np.add.at(diff, (prow[run], stop[run]), -1)
    mask = np.cumsum(diff, axis=1)[:, :width] > 0
    return mask


def stateRegion(colourMask, areaMask):
    """Pixels of colourMask 4-connected to its pixels under areaMask."""
    labels, _ = ndimage.label(colourMask)
    seeds = np.unique(labels[colourMask & areaMask])
    seeds = seeds[seeds > 0]
    return np.isin(labels, seeds) & colourMask


def evaluate(stateMasks, areas):
    """Per state number: (IoU, share of the region under areas of other states, number
    of its areas that hold none of its pixels), from the states' pixel masks."""
    areaMasks = stateAreaMasks(areas)
    anyArea = np.logical_or.reduce(list(areaMasks.values()))
    result = {}
    for state, areaMask in areaMasks.items():
        colour = stateMasks.get(state, np.zeros((HEIGHT, WIDTH), bool))
        region = stateRegion(colour, areaMask)
        union = (region | areaMask).sum()
        iou = (region & areaMask).sum() / union if union else 0.0
        others = anyArea & ~areaMask
        for other, mask in areaMasks.items():
            if other != state:
                others |= mask & areaMask
        size = region.sum()
        foreign = (region & others).sum() / size if size else 1.0
        empty = 0
        for area in areas:
            if area[2] == state:
                c0, r0, c1, r1 = areaPixels(area)
                if not colour[r0:r1, c0:c1].any():
                    empty += 1
        result[state] = (iou, foreign, empty)
    return result
