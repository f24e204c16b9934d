#!/usr/bin/env python3
"""Draws the 32 pictures of the shape window's pattern list (16 x 16 each, one strip) into
toolwin/res/shapes.bmp: a square outline changed by the pattern's effect, drawn with the same
geometry as the drawing library's jToolShapeEffect (corner patterns 1-4, edge patterns 5-32).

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


TEETH = (2, 3, 4, 5, 6, 8)


def arc3(p0, pm, p1, steps=8):
    """Points of the circle arc from p0 through pm to p1 (a line when they are in a row)."""
    (ax, ay), (bx, by), (cx, cy) = p0, pm, p1
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    if abs(d) < 1e-9:
        return [p1]
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    r = math.hypot(ax - ux, ay - uy)
    a0, am, a1 = (math.atan2(y - uy, x - ux) for x, y in (p0, pm, p1))

    def ccw(f, t):
        return (t - f) % (2 * math.pi)
    sweep = ccw(a0, a1) if ccw(a0, am) < ccw(a0, a1) else -ccw(a1, a0)
    return [(ux + r * math.cos(a0 + sweep * i / steps), uy + r * math.sin(a0 + sweep * i / steps)) for i in range(1, steps + 1)]


def effect(pattern, ratio):
    """The outline of the 2..13 square after the library's effect, as a polyline."""
    sq = [(1, 5), (14, 5), (14, 14), (1, 14)] if pattern >= 9 else [(2, 2), (13, 2), (13, 13), (2, 13)]
    k = ratio / 100
    out = []
    if pattern <= 4:
        n = len(sq)
        for i in range(n):
            a, c, d = sq[i - 1], sq[i], sq[(i + 1) % n]
            l1, l2 = math.dist(a, c), math.dist(c, d)
            r = min(l1, l2) / 2 * k
            s = (c[0] + (a[0] - c[0]) * r / l1, c[1] + (a[1] - c[1]) * r / l1)
            e = (c[0] + (d[0] - c[0]) * r / l2, c[1] + (d[1] - c[1]) * r / l2)
            q = ((s[0] + e[0]) / 2, (s[1] + e[1]) / 2)
            out.append(s)
            if pattern == 1:
                out += arc3(s, (q[0] / 2 + c[0] / 2, q[1] / 2 + c[1] / 2), e)
            elif pattern == 3:
                out += arc3(s, (1.5 * q[0] - 0.5 * c[0], 1.5 * q[1] - 0.5 * c[1]), e)
            elif pattern == 4:
                out += [(s[0] + e[0] - c[0], s[1] + e[1] - c[1]), e]
            else:
                out.append(e)
        return out + out[:1]
    area = sum(sq[i][0] * sq[(i + 1) % 4][1] - sq[(i + 1) % 4][0] * sq[i][1] for i in range(4))
    side = 1 if area > 0 else -1
    out = [sq[0]]
    for i in range(4):
        a, b = sq[i], sq[(i + 1) % 4]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy)
        ox, oy = side * dy / ln, -side * dx / ln

        def at(t, h):
            return (a[0] + dx * t + ox * h, a[1] + dy * t + oy * h)

        def arc(t, h, t1):
            out.extend(arc3(out[-1], at(t, h), at(t1, 0)))
        if pattern == 5:
            arc(0.5, ln * k / 4, 1)
        elif pattern == 6:
            arc(0.5, -ln * k / 4, 1)
        elif pattern == 7:
            out += [at(0.5, -ln * k * 0.45), at(1, 0)]
        elif pattern == 8:
            out += [at(0.5, ln * k / 2), at(1, 0)]
        elif i > 0:
            out.append(b)  # teeth of 16 pixels: shown on the top edge alone, twice as high
        else:
            kind, teeth = (pattern - 9) // 6, TEETH[(pattern - 9) % 6]
            w = 1 / teeth
            h = ln * w * k
            for t in range(teeth):
                t0 = t * w
                if kind == 0:
                    out += [at(t0 + w / 2, h), at(t0 + w, 0)]
                elif kind == 1:
                    arc(t0 + w / 4, h / 2, t0 + w / 2)
                    arc(t0 + 3 * w / 4, -h / 2, t0 + w)
                elif kind == 2:
                    arc(t0 + w / 2, h, t0 + w)
                else:
                    out += [at(t0, h), at(t0 + w / 2, h), at(t0 + w / 2, 0), at(t0 + w, 0)]
    return out


def scaled(pts):
    """Outward effects reach past the square: the picture is fitted into 1..14."""
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
    f = min(13 / max(x1 - x0, 1e-6), 13 / max(y1 - y0, 1e-6), 1)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return [(7.5 + (x - cx) * f, 7.5 + (y - cy) * f) for x, y in pts]


for i in range(N):
    ox = i * W
    pts = scaled(effect(i + 1, 60 if i + 1 <= 8 else 100))
    for j in range(len(pts) - 1):
        (x0, y0), (x1, y1) = pts[j], pts[j + 1]
        line(ox + x0, y0, ox + x1, y1, BLUE if i < 8 else INK)

write_bmp(OUT, W * N, H, lambda x, y: px[y][x])
