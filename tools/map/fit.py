# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fits the projection of the map picture to the hit areas.

1. Least squares: the affine map that takes the states' projected centroids (Lambert
   azimuthal equal-area, centred on latc, lonc) closest to the centroids of their hit
   areas.
2. Search: differential evolution over the centre and a correction of that affine
   map (linear part and shift), maximising the mean over the states of the
   intersection over union of a state's region and its hit areas, with a penalty on
   a state whose region lies more than 7.5 % under the hit areas of other states or
   that leaves a hit area without a pixel of its own, and on land of Portugal or Spain
   in the four columns at the left edge (the two grey ones, then a column of sea and
   one of coast must lie left of Portugal).

The search stays within HALF degrees of the starting centre; the recorded constants
come from `fit.py 46 25`. It prints the constants that generate.py records, after
a few minutes on 8 cores (FIT_ITER sets the number of generations, 150 by default).

    /usr/bin/python3 fit.py [latc lonc]
"""

import os
import sys

import numpy as np
from scipy import optimize

import tervanemap as tm

HALF = (6.0, 8.0)  # latitude, longitude of the centre

COUNTRIES = tm.loadCountries()
AREAS = tm.readHitAreas()
AREA_MASKS = tm.stateAreaMasks(AREAS)
CENTRE = np.array([tm.WIDTH / 2, tm.HEIGHT / 2])


def planeCentroid(projection, polygons):
    """Area-weighted centroid, in the projected plane, of the polygons of a country
    that lie in Europe (overseas parts excluded)."""
    total = 0.0
    sx = sy = 0.0
    for rings in polygons:
        outer = rings[0]
        lon, lat = outer[:, 0].mean(), outer[:, 1].mean()
        if not (-12.0 <= lon <= 45.0 and 34.0 <= lat <= 72.0):
            continue
        for ring in rings:
            p = projection.plane(ring)
            q = np.roll(p, -1, axis=0)
            cross = p[:, 0] * q[:, 1] - q[:, 0] * p[:, 1]
            sx += ((p[:, 0] + q[:, 0]) * cross).sum() / 6
            sy += ((p[:, 1] + q[:, 1]) * cross).sum() / 6
            total += cross.sum() / 2
    return np.array([sx / total, sy / total])


def stateMasks(projection):
    masks = {}
    for state, name in tm.STATE_COUNTRIES.items():
        masks[state] = tm.rasterise(tm.projectedRings(projection, name, COUNTRIES[name]))
    return masks


def centroidFit(latc, lonc):
    projection = tm.Projection(latc, lonc, (1, 0, 0, 0, 1, 0))
    src = []
    dst = []
    for state, name in tm.STATE_COUNTRIES.items():
        src.append(planeCentroid(projection, COUNTRIES[name]))
        ys, xs = np.nonzero(AREA_MASKS[state])
        dst.append([xs.mean() + 0.5, ys.mean() + 0.5])
    a = np.column_stack((np.array(src), np.ones(len(src))))
    coef, *_ = np.linalg.lstsq(a, np.array(dst), rcond=None)
    return coef.T


def compose(v):
    """The affine map: the centroid fit for the centre v[0], v[1] followed by a
    correction about the centre of the picture (v[2:6] its linear part less the
    identity, v[6:8] a shift)."""
    base = centroidFit(v[0], v[1])
    m = np.array([[1 + v[2], v[3]], [v[4], 1 + v[5]]])
    lin = m @ base[:, :2]
    off = m @ (base[:, 2] - CENTRE) + CENTRE + v[6:8]
    return (lin[0, 0], lin[0, 1], off[0], lin[1, 0], lin[1, 1], off[1])


WEST = (10, 18)  # Portugal and Spain


def penalised(result, masks):
    ious = [v[0] for v in result.values()]
    penalty = 0.01 * sum(int(masks[state][:, :4].sum()) for state in WEST)
    for iou, foreign, empty in result.values():
        penalty += max(0.0, foreign - 0.075) * 5 + empty * 0.05
    return -(np.mean(ious)) + penalty


def cost(v):
    masks = stateMasks(tm.Projection(v[0], v[1], compose(v)))
    return penalised(tm.evaluate(masks, AREAS), masks)


def report(result):
    for state in sorted(result):
        iou, foreign, empty = result[state]
        print(f"{state:3d} {tm.STATE_COUNTRIES[state]:15s} IoU {iou:.3f} "
              f"foreign {foreign * 100:5.1f} % empty areas {empty}")
    print(f"mean IoU {np.mean([v[0] for v in result.values()]):.4f}", flush=True)


def main():
    latc = float(sys.argv[1]) if len(sys.argv) > 1 else 46.0
    lonc = float(sys.argv[2]) if len(sys.argv) > 2 else 25.0
    base = centroidFit(latc, lonc)
    print("least squares of centroids:", latc, lonc, tuple(base.ravel()))
    masks = stateMasks(tm.Projection(latc, lonc, base.ravel()))
    report(tm.evaluate(masks, AREAS))

    x0 = np.array([latc, lonc, 0, 0, 0, 0, 0, 0], float)
    half = np.array([*HALF, 0.15, 0.15, 0.15, 0.15, 25.0, 25.0])
    bounds = list(zip(x0 - half, x0 + half))
    rng = np.random.default_rng(1)
    init = x0 + (rng.random((80, 8)) * 2 - 1) * half * 0.5
    init[0] = x0
    best = optimize.differential_evolution(
        cost, bounds, init=init, maxiter=int(os.environ.get("FIT_ITER", "150")), tol=0,
        seed=1, polish=False, updating="deferred", workers=os.cpu_count())
    v = best.x
    print("search:", best.fun, best.nfev)
    affine = compose(v)
    masks = stateMasks(tm.Projection(v[0], v[1], affine))
    report(tm.evaluate(masks, AREAS))
    print(f"LATC = {v[0]!r}\nLONC = {v[1]!r}\nAFFINE = {affine!r}")


if __name__ == "__main__":
    main()
