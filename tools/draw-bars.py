#!/usr/bin/env python3
"""Draws the pictures of KVFRONT's bars (tool bars, tabs, the status-bar logo) into
toolwin/res. Every picture is drawn here from simple shapes; run it again after a change:

    python3 tools/draw-bars.py
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "toolwin", "res")
KEY = (192, 192, 192)   # transparent key of the bars
INK = (0, 0, 0)
BLUE = (0, 70, 170)
RED = (200, 30, 30)
GREEN = (20, 140, 40)
WHITE = (255, 255, 255)
YELLOW = (240, 200, 40)
GREY = (110, 110, 110)


class Canvas:
    def __init__(self, w, h, bg=KEY):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=INK):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def rect(self, x0, y0, x1, y1, c=INK):
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c=INK, filled=None):
        if filled:
            for y in range(int(cy - ry), int(cy + ry) + 1):
                for x in range(int(cx - rx), int(cx + rx) + 1):
                    if ((x - cx) / max(rx, .5)) ** 2 + ((y - cy) / max(ry, .5)) ** 2 <= 1:
                        self.set(x, y, filled)
        for i in range(96):
            a = 2 * math.pi * i / 96
            self.set(cx + rx * math.cos(a), cy + ry * math.sin(a), c)

    def poly(self, pts, c=INK, closed=True):
        for i in range(len(pts) - (0 if closed else 1)):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
            self.line(x0, y0, x1, y1, c)

    def node(self, x, y, c=BLUE):
        self.fill(x - 1, y - 1, x + 1, y + 1, c)

    def pixel(self, x, y):
        return self.px[y][x]


def strip(cells, cw, ch, draws, bg=KEY):
    """A strip of cells: draws[i](canvas, ox, oy, cw, ch) paints cell i."""
    c = Canvas(cw * cells, ch, bg)
    for i, d in enumerate(draws):
        if d:
            d(c, i * cw, 0, cw, ch)
    return c


def save(name, canvas):
    write_bmp(os.path.join(OUT, name), canvas.w, canvas.h, canvas.pixel)


# ---- glyphs on a 16 x 16 cell (o: offset) -----------------------------------------------------

def g_arrow(c, x, y, *_):
    c.poly([(x + 4, y + 2), (x + 4, y + 13), (x + 7, y + 10), (x + 9, y + 14), (x + 10, y + 13), (x + 8, y + 9),
            (x + 12, y + 9)], INK)


def g_zoom(c, x, y, *_):
    c.ellipse(x + 6, y + 6, 4, 4, INK, WHITE)
    c.line(x + 9, y + 9, x + 14, y + 14, INK)
    c.line(x + 10, y + 9, x + 14, y + 13, INK)


def g_rect(c, x, y, *_):
    c.rect(x + 2, y + 4, x + 13, y + 11, INK)
    c.fill(x + 3, y + 5, x + 12, y + 10, (170, 200, 240))


def g_ellipse(c, x, y, *_):
    c.ellipse(x + 7.5, y + 7.5, 6, 4, INK, (170, 200, 240))


def g_circle(c, x, y, *_):
    c.ellipse(x + 7.5, y + 7.5, 5.5, 5.5, INK, (170, 200, 240))
    c.node(x + 7.5, y + 7.5, RED)


def g_text(c, x, y, *_):
    c.poly([(x + 3, y + 13), (x + 7.5, y + 2), (x + 12, y + 13)], INK, False)
    c.line(x + 5, y + 9, x + 10, y + 9, INK)


def g_cutout(c, x, y, *_):
    for i in range(0, 12, 2):
        c.set(x + 2 + i, y + 3, INK)
        c.set(x + 2 + i, y + 12, INK)
        c.set(x + 2, y + 3 + i, INK)
        c.set(x + 13, y + 3 + i, INK)
    c.fill(x + 5, y + 6, x + 10, y + 9, RED)


def g_hand(c, x, y, *_):
    c.fill(x + 4, y + 6, x + 11, y + 13, YELLOW)
    for fx in (4, 6, 8, 10):
        c.fill(x + fx, y + 2, x + fx + 1, y + 6, YELLOW)
    c.rect(x + 4, y + 6, x + 11, y + 13, INK)


def g_line(c, x, y, *_):
    c.line(x + 2, y + 13, x + 13, y + 2, INK)
    c.node(x + 2, y + 13)
    c.node(x + 13, y + 2)


def g_roundrect(c, x, y, *_):
    c.poly([(x + 4, y + 3), (x + 11, y + 3), (x + 13, y + 5), (x + 13, y + 10), (x + 11, y + 12), (x + 4, y + 12),
            (x + 2, y + 10), (x + 2, y + 5)], INK)


def g_polygon(c, x, y, *_):
    c.poly([(x + 8, y + 2), (x + 14, y + 7), (x + 11, y + 13), (x + 4, y + 13), (x + 2, y + 7)], INK)


def g_burst(c, x, y, *_):
    pts = []
    for i in range(16):
        r = 6.5 if i % 2 == 0 else 3
        a = math.pi * i / 8
        pts.append((x + 7.5 + r * math.cos(a), y + 7.5 + r * math.sin(a)))
    c.poly(pts, RED)


def g_squarebar(c, x, y, *_):
    c.rect(x + 1, y + 6, x + 14, y + 9, INK)
    c.fill(x + 2, y + 7, x + 13, y + 8, GREY)


def g_roundbar(c, x, y, *_):
    c.ellipse(x + 3, y + 7.5, 2, 2, INK)
    c.ellipse(x + 12, y + 7.5, 2, 2, INK)
    c.line(x + 3, y + 5.5, x + 12, y + 5.5)
    c.line(x + 3, y + 9.5, x + 12, y + 9.5)


def g_freehand(c, x, y, *_):
    prev = None
    for i in range(40):
        t = i / 39
        p = (x + 2 + 11 * t, y + 8 + 4 * math.sin(t * 7))
        if prev:
            c.line(prev[0], prev[1], p[0], p[1], INK)
        prev = p


def g_polyline(c, x, y, *_):
    pts = [(x + 2, y + 12), (x + 6, y + 4), (x + 10, y + 11), (x + 13, y + 3)]
    c.poly(pts, INK, False)
    for p in pts:
        c.node(*p)


def bez(c, pts, col=INK, steps=30):
    prev = None
    for i in range(steps + 1):
        t = i / steps
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = pts
        u = 1 - t
        p = (u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
             u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3)
        if prev:
            c.line(prev[0], prev[1], p[0], p[1], col)
        prev = p


def g_bezier(c, x, y, *_):
    pts = [(x + 2, y + 12), (x + 4, y + 1), (x + 11, y + 14), (x + 13, y + 3)]
    bez(c, pts)
    c.line(pts[0][0], pts[0][1], pts[1][0], pts[1][1], GREY)
    c.node(*pts[0])
    c.node(*pts[3])


def g_arc(c, x, y, *_):
    for i in range(40):
        a = math.pi * (1 + i / 39)
        c.set(x + 7.5 + 6 * math.cos(a), y + 11 + 6 * math.sin(a), INK)


def g_settings(c, x, y, *_):
    c.ellipse(x + 7.5, y + 7.5, 5, 5, INK, GREY)
    c.ellipse(x + 7.5, y + 7.5, 2, 2, INK, WHITE)
    for i in range(8):
        a = math.pi * i / 4
        c.line(x + 7.5 + 5 * math.cos(a), y + 7.5 + 5 * math.sin(a), x + 7.5 + 7 * math.cos(a),
               y + 7.5 + 7 * math.sin(a), INK)


def stack(c, x, y, front):
    """Two overlapping squares; front 0: the blue one on top."""
    a, b = (x + 2, y + 2, x + 9, y + 9), (x + 6, y + 6, x + 13, y + 13)
    order = [(a, (240, 240, 240)), (b, (120, 160, 230))] if front else [(b, (120, 160, 230)), (a, (240, 240, 240))]
    for (x0, y0, x1, y1), col in order:
        c.fill(x0, y0, x1, y1, col)
        c.rect(x0, y0, x1, y1, INK)


def g_tofront(c, x, y, *_):
    stack(c, x, y, 1)
    c.line(x + 13, y + 1, x + 13, y + 4, RED)


def g_forward(c, x, y, *_):
    stack(c, x, y, 1)


def g_backward(c, x, y, *_):
    stack(c, x, y, 0)


def g_toback(c, x, y, *_):
    stack(c, x, y, 0)
    c.line(x + 13, y + 1, x + 13, y + 4, RED)


def align(kind):
    def d(c, x, y, *_):
        if kind in "lcr":
            gx = {"l": 2, "c": 7.5, "r": 13}[kind]
            c.line(x + gx, y + 1, x + gx, y + 14, RED)
            for (w, yy) in ((9, 3), (5, 9)):
                x0 = {"l": 3, "c": 7.5 - w / 2, "r": 12 - w}[kind]
                c.fill(x + x0, y + yy, x + x0 + w, y + yy + 3, BLUE)
        else:
            gy = {"t": 2, "m": 7.5, "b": 13}[kind]
            c.line(x + 1, y + gy, x + 14, y + gy, RED)
            for (h, xx) in ((9, 3), (5, 9)):
                y0 = {"t": 3, "m": 7.5 - h / 2, "b": 12 - h}[kind]
                c.fill(x + xx, y + y0, x + xx + 3, y + y0 + h, BLUE)
    return d


def g_spaceh(c, x, y, *_):
    for xx in (2, 7, 12):
        c.fill(x + xx - 1, y + 4, x + xx + 1, y + 11, BLUE)


def g_spacev(c, x, y, *_):
    for yy in (2, 7, 12):
        c.fill(x + 4, y + yy - 1, x + 11, y + yy + 1, BLUE)


def g_fliph(c, x, y, *_):
    c.line(x + 7.5, y + 1, x + 7.5, y + 14, RED)
    c.poly([(x + 6, y + 3), (x + 6, y + 12), (x + 1, y + 12)], INK)
    c.poly([(x + 9, y + 3), (x + 9, y + 12), (x + 14, y + 12)], GREY)


def g_flipv(c, x, y, *_):
    c.line(x + 1, y + 7.5, x + 14, y + 7.5, RED)
    c.poly([(x + 3, y + 6), (x + 12, y + 6), (x + 12, y + 1)], INK)
    c.poly([(x + 3, y + 9), (x + 12, y + 9), (x + 12, y + 14)], GREY)


# Vector-edit glyphs: a curve with its nodes and a mark per operation.
def vedit(mark):
    def d(c, x, y, *_):
        bez(c, [(x + 2, y + 12), (x + 4, y + 3), (x + 10, y + 3), (x + 13, y + 11)], GREY)
        c.node(x + 2, y + 12, BLUE)
        c.node(x + 13, y + 11, BLUE)
        mark(c, x, y)
    return d


def m_point(c, x, y):
    c.fill(x + 6, y + 3, x + 9, y + 6, RED)


def m_shape(c, x, y):
    c.rect(x + 1, y + 1, x + 14, y + 14, RED)


def m_handle(c, x, y):
    c.line(x + 4, y + 3, x + 10, y + 3, RED)
    c.node(x + 4, y + 3, RED)
    c.node(x + 10, y + 3, RED)


def m_move(dx, dy):
    def m(c, x, y):
        c.line(x + 7.5 - 5 * dx, y + 8 - 5 * dy, x + 7.5 + 5 * dx, y + 8 + 5 * dy, RED)
        c.node(x + 7.5 + 5 * dx, y + 8 + 5 * dy, RED)
    return m


def m_plus(c, x, y):
    c.line(x + 11, y + 1, x + 11, y + 6, GREEN)
    c.line(x + 8.5, y + 3.5, x + 13.5, y + 3.5, GREEN)


def m_minus(c, x, y):
    c.line(x + 8.5, y + 3.5, x + 13.5, y + 3.5, RED)


def m_letter(points):
    def m(c, x, y):
        c.poly([(x + px, y + py) for px, py in points], RED, False)
    return m


def m_rot(c, x, y):
    for i in range(24):
        a = math.pi * 1.5 * i / 23
        c.set(x + 8 + 3 * math.cos(a), y + 8 + 3 * math.sin(a), RED)
    c.node(x + 8, y + 5, RED)


def m_undo(c, x, y):
    c.poly([(x + 12, y + 10), (x + 12, y + 5), (x + 4, y + 5)], RED, False)
    c.poly([(x + 6, y + 3), (x + 4, y + 5), (x + 6, y + 7)], RED, False)


def m_redo(c, x, y):
    c.poly([(x + 3, y + 10), (x + 3, y + 5), (x + 11, y + 5)], RED, False)
    c.poly([(x + 9, y + 3), (x + 11, y + 5), (x + 9, y + 7)], RED, False)


def m_cross(c, x, y):
    c.line(x + 7.5, y + 1, x + 7.5, y + 14, RED)
    c.line(x + 1, y + 7.5, x + 14, y + 7.5, RED)


def m_num(n):
    # n small red ticks in the corner tell related operations apart.
    def m(c, x, y):
        for i in range(n):
            c.line(x + 1 + 2 * i, y + 1, x + 1 + 2 * i, y + 4, RED)
    return m


VEDIT = [
    vedit(m_point), vedit(m_shape), vedit(m_handle), vedit(m_move(.7, .7)), vedit(m_move(1, 0)),
    vedit(m_move(0, 1)), vedit(m_plus), vedit(m_minus), vedit(m_letter([(5, 10), (8, 5), (11, 10)])),
    vedit(m_letter([(4, 9), (12, 6)])), vedit(m_num(1)), vedit(m_num(2)), vedit(m_letter([(4, 10), (8, 6), (12, 10)])),
    vedit(m_num(3)), vedit(m_num(4)), vedit(m_letter([(4, 6), (6, 10), (10, 4), (12, 9)])),
    vedit(m_letter([(2, 12), (2, 8)])), vedit(m_letter([(7, 4), (9, 12)])), vedit(m_letter([(10, 9), (12, 11), (10, 13)])),
    vedit(m_letter([(9, 13), (13, 9)])), vedit(m_letter([(3, 6), (6, 5), (9, 6), (12, 5)])),
    vedit(m_letter([(4, 4), (11, 11), (4, 11), (11, 4)])), vedit(m_rot), vedit(m_rot),
    vedit(m_letter([(2, 12), (13, 11)])), vedit(m_letter([(2, 13), (7, 14), (13, 12)])), vedit(m_cross),
    vedit(m_undo), vedit(m_redo), vedit(m_move(-1, 0)), vedit(m_move(1, 0)), g_settings,
]

# ---- the main tool bar's commands (16 x 16 icons and 32 x 22 text-button pictures) ---------------


def g_new(c, x, y, *_):
    c.poly([(x + 3, y + 1), (x + 10, y + 1), (x + 13, y + 4), (x + 13, y + 14), (x + 3, y + 14)], INK)
    c.fill(x + 4, y + 2, x + 9, y + 13, WHITE)
    c.fill(x + 10, y + 5, x + 12, y + 13, WHITE)
    c.line(x + 10, y + 1, x + 10, y + 4)
    c.line(x + 10, y + 4, x + 13, y + 4)


def g_open(c, x, y, *_):
    c.fill(x + 1, y + 5, x + 13, y + 13, YELLOW)
    c.rect(x + 1, y + 5, x + 13, y + 13, INK)
    c.poly([(x + 1, y + 5), (x + 3, y + 3), (x + 7, y + 3), (x + 8, y + 5)], INK, False)


def g_import(c, x, y, *_):
    g_rect(c, x, y)
    c.line(x + 7.5, y + 1, x + 7.5, y + 8, RED)
    c.poly([(x + 5, y + 6), (x + 7.5, y + 9), (x + 10, y + 6)], RED, False)


def g_save(c, x, y, *_):
    c.fill(x + 2, y + 2, x + 13, y + 13, BLUE)
    c.fill(x + 4, y + 2, x + 11, y + 6, WHITE)
    c.fill(x + 5, y + 9, x + 10, y + 13, GREY)
    c.rect(x + 2, y + 2, x + 13, y + 13, INK)


def g_print(c, x, y, *_):
    c.fill(x + 1, y + 6, x + 14, y + 11, GREY)
    c.rect(x + 1, y + 6, x + 14, y + 11, INK)
    c.fill(x + 4, y + 2, x + 11, y + 6, WHITE)
    c.rect(x + 4, y + 2, x + 11, y + 6, INK)
    c.fill(x + 4, y + 11, x + 11, y + 14, WHITE)
    c.rect(x + 4, y + 11, x + 11, y + 14, INK)


def g_cut(c, x, y, *_):
    c.line(x + 4, y + 1, x + 10, y + 10, INK)
    c.line(x + 11, y + 1, x + 5, y + 10, INK)
    c.ellipse(x + 4, y + 12, 2, 2, RED)
    c.ellipse(x + 11, y + 12, 2, 2, RED)


def g_copy(c, x, y, *_):
    c.fill(x + 2, y + 2, x + 9, y + 10, WHITE)
    c.rect(x + 2, y + 2, x + 9, y + 10, INK)
    c.fill(x + 6, y + 5, x + 13, y + 13, WHITE)
    c.rect(x + 6, y + 5, x + 13, y + 13, INK)


def g_paste(c, x, y, *_):
    c.fill(x + 2, y + 3, x + 11, y + 14, (180, 130, 60))
    c.rect(x + 2, y + 3, x + 11, y + 14, INK)
    c.fill(x + 5, y + 1, x + 8, y + 4, GREY)
    c.fill(x + 7, y + 7, x + 14, y + 14, WHITE)
    c.rect(x + 7, y + 7, x + 14, y + 14, INK)


def g_undo(c, x, y, *_):
    for i in range(30):
        a = math.pi * (1.0 + 1.2 * i / 29)
        c.set(x + 8 + 5 * math.cos(a), y + 9 + 5 * math.sin(a), BLUE)
    c.poly([(x + 1, y + 6), (x + 3, y + 10), (x + 6, y + 7)], BLUE)


def g_redo(c, x, y, *_):
    for i in range(30):
        a = math.pi * (2.0 - 1.2 * i / 29)
        c.set(x + 7 + 5 * math.cos(a), y + 9 + 5 * math.sin(a), BLUE)
    c.poly([(x + 14, y + 6), (x + 12, y + 10), (x + 9, y + 7)], BLUE)


def g_group(c, x, y, *_):
    c.rect(x + 1, y + 1, x + 14, y + 14, GREY)
    c.fill(x + 3, y + 3, x + 7, y + 7, BLUE)
    c.ellipse(x + 10, y + 10, 3, 3, RED)


def g_ungroup(c, x, y, *_):
    c.fill(x + 2, y + 2, x + 6, y + 6, BLUE)
    c.ellipse(x + 11, y + 11, 3, 3, RED)


def g_viewall(c, x, y, *_):
    c.rect(x + 1, y + 2, x + 14, y + 13, INK)
    c.rect(x + 4, y + 5, x + 11, y + 10, BLUE)


def g_zoomin(c, x, y, *_):
    g_zoom(c, x, y)
    c.line(x + 4, y + 6, x + 8, y + 6, INK)
    c.line(x + 6, y + 4, x + 6, y + 8, INK)


def g_zoomout(c, x, y, *_):
    g_zoom(c, x, y)
    c.line(x + 4, y + 6, x + 8, y + 6, INK)


def g_striprint(c, x, y, *_):
    g_print(c, x, y)
    c.line(x + 1, y + 1, x + 14, y + 1, RED)


def g_qr(c, x, y, *_):
    c.fill(x + 1, y + 1, x + 14, y + 14, WHITE)
    for (bx, by) in ((2, 2), (9, 2), (2, 9)):
        c.rect(x + bx, y + by, x + bx + 4, y + by + 4, INK)
        c.fill(x + bx + 2, y + by + 2, x + bx + 2, y + by + 2, INK)
    for (px, py) in ((10, 10), (12, 12), (12, 9), (9, 12)):
        c.fill(x + px, y + py, x + px + 1, y + py + 1, INK)


def g_series(c, x, y, *_):
    c.line(x + 3, y + 3, x + 3, y + 12, INK)
    c.poly([(x + 6, y + 4), (x + 8, y + 3), (x + 9, y + 5), (x + 6, y + 12), (x + 10, y + 12)], INK, False)
    c.poly([(x + 11, y + 3), (x + 14, y + 3), (x + 12, y + 7), (x + 14, y + 9), (x + 11, y + 12)], INK, False)


def g_moveedit(c, x, y, *_):
    g_rect(c, x, y)
    c.poly([(x + 9, y + 6), (x + 14, y + 8), (x + 9, y + 10)], GREEN)


def g_backedit(c, x, y, *_):
    g_rect(c, x, y)
    c.poly([(x + 6, y + 6), (x + 1, y + 8), (x + 6, y + 10)], RED)


def big(glyph):
    """A 16-pixel glyph centred in a 32 x 22 cell, drawn at twice the size."""
    def d(c, x, y, *_):
        small = Canvas(16, 16)
        glyph(small, 0, 0)
        for yy in range(20):
            for xx in range(20):
                col = small.px[min(15, int(yy * 16 / 20))][min(15, int(xx * 16 / 20))]
                if col != KEY:
                    c.set(x + 6 + xx, y + 1 + yy, col)
    return d


MAIN16 = [g_new, g_open, g_import, g_save, g_print, g_cut, g_copy, g_paste, g_undo, g_redo, g_group, g_ungroup,
          g_viewall, g_zoomin, g_zoomout]
MAIN32 = [g_new, g_open, g_import, g_save, g_print, g_viewall, g_zoomin, g_zoomout, None, g_moveedit, g_backedit,
          g_striprint, g_qr, g_series]

# ---- tabs ------------------------------------------------------------------------------------------


def tab_picture(kind, selected):
    def d(c, x, y, w, h):
        bg = (250, 250, 250) if selected else (214, 214, 214)
        c.fill(x, y, x + w - 1, y + h - 1, bg)
        c.line(x + w - 1, y, x + w - 1, y + h - 1, (150, 150, 150))
        c.line(x, y + h - 1, x + w - 1, y + h - 1, (150, 150, 150))
        if selected:
            c.fill(x, y, x + 2, y + h - 1, (0, 90, 200))
        ox, oy = x + 8, y + 12
        if kind == 0:      # editing: a pencil over a sheet
            c.fill(ox, oy, ox + 15, oy + 15, WHITE)
            c.rect(ox, oy, ox + 15, oy + 15, INK)
            c.line(ox + 3, oy + 12, ox + 12, oy + 3, BLUE)
            c.line(ox + 4, oy + 12, ox + 12, oy + 4, BLUE)
        elif kind == 1:    # image templates: a picture frame with a mountain
            c.fill(ox, oy + 2, ox + 15, oy + 13, (150, 200, 240))
            c.rect(ox, oy + 2, ox + 15, oy + 13, INK)
            c.poly([(ox + 1, oy + 12), (ox + 6, oy + 6), (ox + 9, oy + 9), (ox + 11, oy + 7), (ox + 14, oy + 12)],
                   GREEN)
            c.ellipse(ox + 11, oy + 5, 1.5, 1.5, YELLOW, YELLOW)
        elif kind == 2:    # importing: an arrow into a tray
            c.poly([(ox, oy + 9), (ox, oy + 15), (ox + 15, oy + 15), (ox + 15, oy + 9)], INK, False)
            c.line(ox + 7.5, oy, ox + 7.5, oy + 11, RED)
            c.poly([(ox + 4, oy + 8), (ox + 7.5, oy + 12), (ox + 11, oy + 8)], RED, False)
    return d


def mode_pic(kind):
    def d(c, x, y, *_):
        if kind == 0:
            c.fill(x + 2, y + 2, x + 11, y + 11, (80, 130, 220))
            c.line(x + 4, y + 9, x + 9, y + 4, WHITE)
        elif kind == 1:
            c.fill(x + 2, y + 2, x + 11, y + 11, (60, 170, 90))
        else:
            c.ellipse(x + 6.5, y + 6.5, 5, 5, INK, (230, 120, 40))
            c.ellipse(x + 6.5, y + 6.5, 1.5, 1.5, INK, WHITE)
    return d


def skin(i):
    """Ten skin strips of the mode-tab row: 0 the row's background, the rest shades for tabs."""
    base = [(236, 236, 240), (250, 250, 252), (220, 224, 232), (210, 214, 222), (244, 246, 250),
            (200, 206, 216), (232, 236, 244), (226, 230, 238), (216, 220, 228), (206, 210, 220)][i]
    c = Canvas(8, 24, base)
    for y in range(24):
        f = 1.0 - 0.12 * y / 23
        col = tuple(int(v * f) for v in base)
        for x in range(8):
            c.set(x, y, col)
    return c


# ---- the company logo of the status bar (80 x 16 icon) ---------------------------------------------

FONT = {  # 3 x 5 capitals
    "K": ["101", "110", "100", "110", "101"], "A": ["010", "101", "111", "101", "101"],
    "V": ["101", "101", "101", "101", "010"], "I": ["111", "010", "010", "010", "111"],
    "R": ["110", "101", "110", "101", "101"],
}


def logo():
    c = Canvas(80, 16, (255, 255, 255))
    c.fill(0, 0, 79, 15, (0, 60, 150))
    c.ellipse(8, 7.5, 5, 5, WHITE, (240, 160, 30))
    x = 18
    for ch in "KAVIRA":
        for row, bits in enumerate(FONT[ch]):
            for col, b in enumerate(bits):
                if b == "1":
                    c.fill(x + col * 2, 3 + row * 2, x + col * 2 + 1, 4 + row * 2, WHITE)
        x += 9
    return c


def write_ico(path, canvas):
    w, h = canvas.w, canvas.h
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b = canvas.pixel(x, y)
            xor += bytes((b, g, r, 255))
    and_row = ((w + 31) // 32) * 4
    andmask = b"\0" * (and_row * h)
    bih = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    data = bih + bytes(xor) + andmask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(data), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + data)


def main():
    os.makedirs(OUT, exist_ok=True)
    save("tbtool.bmp", strip(7, 16, 16, [g_arrow, g_zoom, g_rect, g_ellipse, g_text, g_cutout, g_hand]))
    save("vectdraw.bmp", strip(14, 16, 16, [g_line, g_rect, g_roundrect, g_ellipse, g_circle, g_polygon, g_burst,
                                            g_squarebar, g_roundbar, g_freehand, g_polyline, g_bezier, g_arc,
                                            g_settings]))
    save("layout.bmp", strip(14, 16, 16, [g_tofront, g_forward, g_backward, g_toback, align("l"), align("c"),
                                          align("r"), align("t"), align("m"), align("b"), g_spaceh, g_spacev, g_fliph,
                                          g_flipv]))
    save("vectfix.bmp", strip(32, 16, 16, VEDIT))
    save("tbmain16.bmp", strip(15, 16, 16, MAIN16))
    save("tbmain32.bmp", strip(14, 32, 22, [big(g) if g else None for g in MAIN32]))
    save("modetab.bmp", strip(3, 14, 14, [mode_pic(0), mode_pic(1), mode_pic(2)]))
    save("sidetab.bmp", strip(8, 32, 40, [tab_picture(k, False) for k in range(3)] + [None] * 5, (214, 214, 214)))
    save("sidetab_sel.bmp", strip(8, 32, 40, [tab_picture(k, True) for k in range(3)] + [None] * 5, (250, 250, 250)))
    save("sidetab_state.bmp", strip(1, 32, 40, [tab_picture(-1, True)], (250, 250, 250)))
    for i in range(10):
        save("skin%d.bmp" % i, skin(i))
    write_ico(os.path.join(OUT, "company_logo.ico"), logo())


if __name__ == "__main__":
    main()
