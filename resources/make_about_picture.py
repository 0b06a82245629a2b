#!/usr/bin/env python3
"""Draws the About box picture: a 100 x 191 landscape of sky, sun, hills and a
lake, written as a PPM and turned into a baseline JPEG by ImageMagick.

Run from anywhere: python3 resources/make_about_picture.py
The result, about_landscape.jpg, is committed beside this script; the build
only embeds it.
"""

import math
import os
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 100, 191
HORIZON = 112  # first row of water
HERE = os.path.dirname(os.path.abspath(__file__))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def far_ridge(x):
    return 78 + 9 * math.sin(x * 0.045 + 0.8) + 4 * math.sin(x * 0.13 + 2.0)


def near_hill(x):
    return 96 - 18 * math.exp(-((x - 72) / 22.0) ** 2) + 3 * math.sin(x * 0.21)


def land_colour(x, y):
    """Colour of the land seen at (x, y) above the water line, or None for sky."""
    if y >= near_hill(x):
        shade = (y - near_hill(x)) / 20.0
        return mix((92, 150, 62), (46, 98, 40), shade + 0.1 * math.sin(x * 0.23 + y * 0.1))
    if y >= far_ridge(x):
        shade = (y - far_ridge(x)) / 30.0
        return mix((122, 140, 176), (86, 112, 150), shade)
    return None


def sky_colour(x, y):
    c = mix((58, 110, 190), (236, 206, 160), y / HORIZON)
    sun = math.hypot(x - 30, y - 42)
    if sun < 9:
        return (255, 244, 200)
    if sun < 22:
        return mix((255, 236, 180), c, (sun - 9) / 13.0)
    # two soft clouds
    for cx, cy, rx, ry in ((70, 22, 18, 5), (20, 12, 14, 4)):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if d < 1:
            c = mix((250, 250, 252), c, d)
    return c


def pixel(x, y):
    if y < HORIZON:
        return land_colour(x, y) or sky_colour(x, y)
    shore = 168 + 6 * math.sin(x * 0.09 + 1.3)
    if y >= shore:
        grass = mix((70, 124, 46), (38, 72, 28), (y - shore) / 20.0)
        return mix(grass, (20, 40, 14), 0.12 * (1 + math.sin(x * 0.5 + y * 1.3)))
    # the lake mirrors what stands above the water line, darkened and rippled
    depth = y - HORIZON
    ripple = int(round(1.5 * math.sin(y * 0.9 + x * 0.15)))
    mirror_y = HORIZON - 1 - depth
    mx = min(WIDTH - 1, max(0, x + ripple))
    if mirror_y >= 0:
        above = land_colour(mx, mirror_y) or sky_colour(mx, mirror_y)
    else:
        above = (58, 110, 190)
    water = mix((40, 90, 150), (24, 60, 110), depth / 60.0)
    return mix(above, water, 0.45 + depth / 150.0)


def main():
    rows = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            rows.extend(int(round(v)) for v in pixel(x, y))
    target = os.path.join(HERE, "about_landscape.jpg")
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "landscape.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
            f.write(rows)
        # -strip keeps dates and profiles out, so the file is the same on every run
        subprocess.run(["convert", ppm, "-strip", "-interlace", "none", "-sampling-factor", "4:2:0",
                        "-quality", "90", target], check=True)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
