#!/usr/bin/env python3
"""Draws the palette window's tool-bar pictures (16 x 12 each, a strip of five; the first
three are used) into toolwin/res/palettebar.bmp: 0 choose a palette file (a folder with colour
dots), 1 register a colour (a swatch with a plus), 2 make palette data (a sheet of swatches).
The grey 192,192,192 is the transparent colour.

    python3 tools/draw-palettebar.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "toolwin", "res", "palettebar.bmp")
KEY = (192, 192, 192)
INK = (0, 0, 0)
W, H, N = 16, 12, 5
px = [[KEY] * (W * N) for _ in range(H)]
COLS = [(230, 30, 30), (250, 200, 20), (30, 170, 40), (30, 60, 220)]


def rect(x0, y0, x1, y1, c, ox):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][ox + x] = c


def frame(x0, y0, x1, y1, c, ox):
    for x in range(x0, x1 + 1):
        px[y0][ox + x] = px[y1][ox + x] = c
    for y in range(y0, y1 + 1):
        px[y][ox + x0] = px[y][ox + x1] = c


# 0: a folder holding four colour dots
rect(1, 3, 14, 10, (240, 210, 120), 0)
frame(1, 3, 14, 10, INK, 0)
rect(1, 1, 6, 3, (240, 210, 120), 0)
frame(1, 1, 6, 3, INK, 0)
for i, c in enumerate(COLS):
    rect(3 + i * 3, 6, 4 + i * 3, 7, c, 0)
# 1: a swatch and a plus
rect(1, 2, 8, 9, COLS[3], 16)
frame(1, 2, 8, 9, INK, 16)
rect(10, 5, 14, 6, INK, 16)
rect(12, 3, 13, 8, INK, 16)
# 2: a sheet with a grid of swatches
rect(2, 0, 13, 11, (255, 255, 255), 32)
frame(2, 0, 13, 11, INK, 32)
for r in range(3):
    for k in range(3):
        rect(4 + k * 3, 2 + r * 3, 5 + k * 3, 3 + r * 3, COLS[(r + k) % 4], 32)

write_bmp(OUT, W * N, H, lambda x, y: px[y][x])
