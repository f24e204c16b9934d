#!/usr/bin/env python3
"""Draws the 32 pictures of the shape window's pattern list (16 x 16 each, one strip) into
toolwin/res/shapes.bmp: a square outline changed by the pattern's effect. Patterns 1 and 2
(rounded and bevelled corners) show their effect; the others show their number's grid of dots,
since the drawing library does not offer them.

    python3 tools/draw-shapes.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "toolwin", "res", "shapes.bmp")
KEY = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 70, 170)
W, H, N = 16, 16, 32
px = [[KEY] * (W * N) for _ in range(H)]


def put(x, y, c=INK):
    x, y = int(round(x)), int(round(y))
    if 0 <= x < W * N and 0 <= y < H:
        px[y][x] = c


def line(x0, y0, x1, y1, c=INK):
    n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(n + 1):
        t = i / n
        put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)


def rounded(ox):
    r = 4
    line(ox + 2 + r, 2, ox + 13 - r, 2)
    line(ox + 2 + r, 13, ox + 13 - r, 13)
    line(ox + 2, 2 + r, ox + 2, 13 - r)
    line(ox + 13, 2 + r, ox + 13, 13 - r)
    for cx, cy, a0 in ((ox + 2 + r, 2 + r, 180), (ox + 13 - r, 2 + r, 270), (ox + 13 - r, 13 - r, 0), (ox + 2 + r, 13 - r, 90)):
        for i in range(13):
            a = math.radians(a0 + i * 90 / 12)
            put(cx + r * math.cos(a), cy + r * math.sin(a), BLUE)


def bevel(ox):
    b = 4
    pts = [(2 + b, 2), (13 - b, 2), (13, 2 + b), (13, 13 - b), (13 - b, 13), (2 + b, 13), (2, 13 - b), (2, 2 + b)]
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
        line(ox + x0, y0, ox + x1, y1, BLUE if i % 2 else INK)


def numbered(ox, n):
    line(ox + 2, 2, ox + 13, 2)
    line(ox + 13, 2, ox + 13, 13)
    line(ox + 13, 13, ox + 2, 13)
    line(ox + 2, 13, ox + 2, 2)
    for k in range(n % 16 or 16):
        put(ox + 4 + (k % 4) * 2.5, 4 + (k // 4) * 2.5, BLUE)


for i in range(N):
    ox = i * W
    if i == 0:
        rounded(ox)
    elif i == 1:
        bevel(ox)
    else:
        numbered(ox, i + 1)

write_bmp(OUT, W * N, H, lambda x, y: px[y][x])
