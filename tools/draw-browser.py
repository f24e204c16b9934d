"""Draws the source browser's pictures: the tool-bar strip (19032, six 16 x 12 images: large
and small thumbnails, index print, stop reading, import, open) and the folder icon (328, 15 x 13).
Grey C0C0C0 is the transparent colour."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

KEY = (192, 192, 192)
INK = (40, 40, 40)
BLUE = (40, 90, 200)
RED = (200, 40, 40)
GREEN = (30, 150, 60)
WHITE = (255, 255, 255)
YELLOW = (240, 200, 60)


def frame(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1 and (x in (x0, x1) or y in (y0, y1))


def inside(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def image(n, x, y):
    if n == 0:  # large thumbnails: one big framed picture
        if frame(x, y, 2, 1, 13, 10):
            return INK
        if inside(x, y, 3, 2, 12, 9):
            return BLUE if y > 5 else WHITE
    elif n == 1:  # small thumbnails: four small pictures
        for ox in (1, 9):
            for oy in (0, 6):
                if frame(x, y, ox, oy, ox + 5, oy + 4):
                    return INK
                if inside(x, y, ox + 1, oy + 1, ox + 4, oy + 3):
                    return BLUE
    elif n == 2:  # index print: a printer with a sheet
        if inside(x, y, 4, 0, 11, 4):
            return WHITE if not frame(x, y, 4, 0, 11, 4) else INK
        if inside(x, y, 1, 5, 14, 10):
            return INK if frame(x, y, 1, 5, 14, 10) else (150, 150, 150)
    elif n == 3:  # stop reading: a red square
        if inside(x, y, 3, 1, 12, 10):
            return RED if not frame(x, y, 3, 1, 12, 10) else (120, 0, 0)
    elif n == 4:  # import: an arrow into a page
        if frame(x, y, 6, 1, 14, 10):
            return INK
        if y == 6 and 1 <= x <= 10 or (x == 9 and 4 <= y <= 8) or (x == 8 and 5 <= y <= 7):
            return GREEN
    elif n == 5:  # open: a folder opening
        if inside(x, y, 1, 3, 14, 10):
            return INK if frame(x, y, 1, 3, 14, 10) else YELLOW
        if inside(x, y, 1, 1, 6, 2):
            return INK
    return KEY


def strip(x, y):
    return image(x // 16, x % 16, y)


def folder(x, y):
    if inside(x, y, 1, 3, 13, 11):
        return INK if frame(x, y, 1, 3, 13, 11) else YELLOW
    if inside(x, y, 1, 1, 6, 2):
        return INK
    return KEY


out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "toolwin", "res")
write_bmp(os.path.join(out, "browser.bmp"), 16 * 6, 12, strip)
write_bmp(os.path.join(out, "brwfolder.bmp"), 15, 13, folder)
