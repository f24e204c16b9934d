#!/usr/bin/env python3
"""Draws the icon strips of the layer list (toolwin/res/layers.bmp: 7 icons of 16 x 16, icon 0
blank; 1 current layer pen, 2 shown eye, 3 unlocked, 4 locked, 5 printed, 6 outline) and of the
layout box (toolwin/res/laybox.bmp: 13 icons in the order of its buttons 1073, 1066, 1067,
1068, 1072, 1075, 1069, 1070, 1071, 1074, 1076, 1077, 1078). Key colour 192,192,192.

    python3 tools/draw-layers.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

RES = os.path.join(os.path.dirname(__file__), "..", "toolwin", "res")
KEY = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 70, 170)
RED = (200, 30, 30)
GREEN = (20, 140, 40)
GREY = (120, 120, 120)


class Strip:
    def __init__(self, n):
        self.w = 16 * n
        self.px = [[KEY] * self.w for _ in range(16)]

    def put(self, x, y, c=INK):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < 16:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=INK):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def box(self, x0, y0, x1, y1, c=INK, fill=None):
        if fill:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.put(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def save(self, name):
        write_bmp(os.path.join(RES, name), self.w, 16, lambda x, y: self.px[y][x])


s = Strip(7)
# 1: current layer (a pencil)
o = 16
s.line(o + 3, 12, o + 11, 4, BLUE)
s.line(o + 4, 13, o + 12, 5, BLUE)
s.line(o + 2, 14, o + 4, 13, INK)
# 2: shown (an eye)
o = 32
for x in range(3, 14):
    d = abs(x - 8)
    s.put(o + x, 8 - (5 - d) * 0.6, INK)
    s.put(o + x, 8 + (5 - d) * 0.6, INK)
s.box(o + 7, 7, o + 9, 9, INK, INK)
# 3: unlocked (an open padlock), 4: locked
for o, shut in ((48, False), (64, True)):
    s.box(o + 4, 8, o + 12, 14, INK, GREEN if not shut else RED)
    s.line(o + 6, 8, o + 6, 4)
    s.line(o + 6, 4, o + 10, 4)
    s.line(o + 10, 4, o + 10, 8 if shut else 6)
# 5: printed (a printer)
o = 80
s.box(o + 3, 7, o + 13, 12, INK, GREY)
s.box(o + 5, 3, o + 11, 7)
s.box(o + 5, 11, o + 11, 14, INK, (255, 255, 255))
# 6: outline view (a hollow square)
o = 96
s.box(o + 3, 3, o + 12, 12, BLUE)
s.box(o + 5, 5, o + 10, 10, BLUE)
s.save("layers.bmp")

# Layout box: a frame (grey) and the object (blue) placed as the button says.
b = Strip(13)


def frame(o):
    b.box(o + 4, 4, o + 11, 11, GREY)


def obj(o, x0, y0, x1, y1):
    b.box(o + x0, y0, o + x1, y1, BLUE, BLUE)


order = [
    ("OL", (0, 6, 3, 9)), ("L", (4, 6, 7, 9)), ("C", (6, 6, 9, 9)), ("R", (8, 6, 11, 9)), ("OR", (12, 6, 15, 9)),
    ("OB", (6, 12, 9, 15)), ("B", (6, 8, 9, 11)), ("M", (6, 6, 9, 9)), ("T", (6, 4, 9, 7)), ("OT", (6, 0, 9, 3)),
    ("FW", (4, 6, 11, 9)), ("FH", (6, 4, 9, 11)), ("FU", (5, 5, 10, 10)),
]
for i, (_, r) in enumerate(order):
    o = 16 * i
    frame(o)
    obj(o, *r)
b.save("laybox.bmp")
