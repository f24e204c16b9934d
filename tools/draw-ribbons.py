#!/usr/bin/env python3
"""Draws the 20 ribbon pictures of the spot-colour window (20 x 14 each, one strip, in the
order of the ribbon table in print/ribbon.cpp, whose colours and kinds it reads) into
toolwin/res/ribbons.bmp: a ribbon roll in the ribbon's colour; metallic ones with a shine,
fluorescent ones with a bright edge, the full-colour one in bands, "none" an empty core.

    python3 tools/draw-ribbons.py
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "toolwin", "res", "ribbons.bmp")
SRC = os.path.join(HERE, "..", "print", "ribbon.cpp")
W, H = 20, 14
ROW = re.compile(r'\{"[^"]*", "[^"]*", (\d+), (\d+), (\d+), (\d+), (\d+)\}')
rows = [tuple(int(v) for v in m.groups()) for m in ROW.finditer(open(SRC, encoding="utf-8").read())]
if len(rows) != 20:
    sys.exit("expected the 20 rows of the ribbon table, found %d" % len(rows))
BANDS = [(230, 3, 5), (245, 240, 45), (20, 227, 0), (21, 20, 237), (0, 0, 0)]
WHITE, EDGE, CORE = (255, 255, 255), (64, 64, 64), (150, 110, 70)


def pixel(x, y):
    i, lx = divmod(x, W)
    r, g, b, kind, flag = rows[i]
    # The roll: an ellipse end at the left, the body to the right, the core in the end.
    inside = 2 <= y <= 11 and 1 <= lx <= 18
    if not inside:
        return WHITE
    if y in (2, 11) or lx in (1, 18):
        return EDGE
    end = (lx - 4) ** 2 / 9 + (y - 6.5) ** 2 / 20 <= 1
    if end and (lx - 4) ** 2 + (y - 6.5) ** 2 <= 2.5:
        return CORE if flag != 1 else EDGE
    if flag == 1:  # no ribbon: an empty core on a white roll
        return WHITE
    if flag == 2:  # full colour: bands across the roll
        return BANDS[(lx - 2) * len(BANDS) // 16 % len(BANDS)]
    c = (r, g, b)
    if kind == 2 and y in (4, 5):  # metallic shine
        c = tuple(min(255, v + 70) for v in c)
    if kind == 3 and y in (3, 10):  # fluorescent glow
        c = tuple(min(255, v + 40) for v in c)
    return c


write_bmp(OUT, W * 20, H, pixel)
