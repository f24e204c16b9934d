#!/usr/bin/env python3
"""Draws the icon strips of KVFRONT's menus (16 x 16 frames, left to right; the top-left pixel
of every frame is the transparent key) into app/res (the file and edit icons are the main tool bar's strip 140):

    339 menu339.bmp  strip print at frame 10 (11 frames)
    370 menu370.bmp  view, window and set-up commands; frame 7 is the check mark, frame 20 the index
                     print's "fit all onto one page" (21 frames)

Run it again after a change:   python3 tools/draw-menuicons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "app", "res")
KEY = (255, 0, 255)
INK = (40, 40, 40)
BLUE = (30, 80, 180)
LBLUE = (150, 190, 240)
RED = (200, 40, 40)
GREEN = (30, 140, 50)
WHITE = (255, 255, 255)
YELLOW = (235, 190, 50)
GREY = (130, 130, 130)


class Strip:
    def __init__(self, frames):
        self.w, self.h = frames * 16, 16
        self.px = [[KEY] * self.w for _ in range(self.h)]
        self.ox = 0

    def at(self, frame):
        self.ox = frame * 16
        return self

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < 16 and 0 <= y < 16 and (x, y) != (0, 0):
            self.px[y][self.ox + x] = c

    def line(self, x0, y0, x1, y1, c=INK):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def rect(self, x0, y0, x1, y1, c=INK, fill=None):
        if fill:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.set(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def page(self, x0=3, y0=1, x1=12, y1=14):
        self.rect(x0, y0, x1, y1, INK, WHITE)
        self.line(x1 - 3, y0, x1, y0 + 3, INK)

    def magnifier(self, sign):
        self.rect(2, 2, 10, 10, INK, WHITE)
        self.line(9, 9, 14, 14, INK)
        self.line(10, 9, 14, 13, INK)
        self.line(4, 6, 8, 6, BLUE)
        if sign == "+":
            self.line(6, 4, 6, 8, BLUE)

    def save(self, path):
        write_bmp(path, self.w, self.h, lambda x, y: self.px[y][x])


def strip339():
    s = Strip(11)
    for f in range(10):
        s.at(f).rect(6, 6, 9, 9, GREY)
    s.at(10).rect(1, 2, 6, 13, INK, WHITE); s.rect(9, 2, 14, 13, INK, WHITE)  # 40450 strip print
    s.line(2, 5, 5, 5, RED); s.line(10, 5, 13, 5, BLUE)
    s.save(os.path.join(OUT, "menu339.bmp"))


def strip370():
    s = Strip(21)
    s.at(0).rect(1, 4, 14, 12, INK, GREY); s.rect(3, 6, 12, 8, INK, GREEN)  # 40005 scanner
    s.at(1).page(); s.rect(5, 5, 10, 10, BLUE)                             # 40293 page set-up
    s.at(2).rect(6, 6, 9, 9, GREY)
    s.at(3).magnifier("+")                                                   # 40032 zoom in
    s.at(4).magnifier("-")                                                   # 40033 zoom out
    s.at(5).rect(6, 6, 9, 9, GREY)
    s.at(6).rect(6, 6, 9, 9, GREY)
    s.at(7)                                                                  # check mark
    for i, (x, y) in enumerate([(3, 8), (4, 9), (5, 10), (6, 11), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6), (12, 5)]):
        s.set(x, y, INK); s.set(x, y - 1, INK)
    s.at(8).rect(6, 6, 9, 9, GREY)
    s.at(9).rect(1, 1, 9, 8, INK, LBLUE); s.rect(4, 4, 12, 11, INK, LBLUE); s.rect(7, 7, 14, 14, INK, WHITE)  # cascade
    s.at(10).rect(1, 1, 14, 7, INK, LBLUE); s.rect(1, 8, 14, 14, INK, WHITE)  # tile horizontal
    s.at(11).rect(1, 1, 7, 14, INK, LBLUE); s.rect(8, 1, 14, 14, INK, WHITE)  # tile vertical
    s.at(12).line(3, 3, 12, 12, RED); s.line(12, 3, 3, 12, RED); s.line(4, 3, 12, 11, RED); s.line(11, 3, 3, 11, RED)  # delete
    s.at(13)                                                                 # grid set-up
    for v in (2, 6, 10, 14):
        s.line(v, 1, v, 14, GREY); s.line(1, v, 14, v, GREY)
    for f in range(14, 19):
        s.at(f).rect(6, 6, 9, 9, GREY)
    s.at(19).rect(3, 1, 12, 14, INK, WHITE); s.rect(1, 4, 14, 11, BLUE)     # 40222 page view
    s.at(20).rect(2, 1, 13, 14, INK, WHITE)                                 # index print: fit all onto one page
    for x in (4, 7, 10):
        for y in (3, 7, 11):
            s.rect(x, y, x + 1, y + 1, BLUE)
    s.save(os.path.join(OUT, "menu370.bmp"))


if __name__ == "__main__":
    strip339()
    strip370()
