"""Draws the source selector's pictures: the three faces of a folder button, 227 x 21 (19030
normal, 296 pushed, 19031 disabled; a folder at the left, the text goes right of it; the
corner pixel's magenta is the transparent colour) and the selector's tool-bar image 273
(16 x 12, the settings button; grey C0C0C0 transparent)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bmpwrite import write_bmp  # noqa: E402

KEY = (255, 0, 255)
GREY = (192, 192, 192)
INK = (40, 40, 40)
YELLOW = (240, 200, 60)
W, H = 227, 21


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def face(top, bottom, edge, folder, shift):
    def pixel(x, y):
        # Rounded corners: the four corner pixels take the transparent colour.
        if (x in (0, W - 1)) and (y in (0, H - 1)):
            return KEY
        if x in (0, W - 1) or y in (0, H - 1):
            return edge
        colour = mix(top, bottom, y / (H - 1))
        fx, fy = x - 6 - shift, y - 4 - shift
        if 0 <= fx <= 15 and 2 <= fy <= 12:
            on_frame = fx in (0, 15) or fy in (2, 12)
            return INK if on_frame else folder
        if 0 <= fx <= 6 and 0 <= fy <= 1:
            return INK
        return colour
    return pixel


def settings(x, y):
    # A pencil over a sheet: the list is edited here.
    if 1 <= x <= 10 and 0 <= y <= 11:
        if x in (1, 10) or y in (0, 11):
            return INK
        if y in (3, 5, 7) and 3 <= x <= 8:
            return (120, 120, 120)
        return (255, 255, 255)
    if 11 <= x <= 14 and 0 <= y <= 9 and abs((x - 11) - (9 - y) // 3) <= 1:
        return (200, 60, 40) if y > 1 else INK
    return GREY


out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "toolwin", "res")
write_bmp(os.path.join(out, "srcbtn.bmp"), W, H, face((250, 252, 255), (200, 212, 245), (110, 120, 160), YELLOW, 0))
write_bmp(os.path.join(out, "srcbtn_push.bmp"), W, H,
          face((180, 195, 235), (225, 232, 250), (70, 80, 130), YELLOW, 1))
write_bmp(os.path.join(out, "srcbtn_off.bmp"), W, H,
          face((235, 235, 235), (210, 210, 210), (160, 160, 160), (200, 200, 200), 0))
write_bmp(os.path.join(out, "srcset.bmp"), 16, 12, settings)
