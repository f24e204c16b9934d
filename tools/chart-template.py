#!/usr/bin/env python3
"""chart-template.py OUT: writes the colour chart template chart_tmpl.dat, a DGX document.

An A4 sheet (5 mm printable margin) with the captions the colour chart command fills in: the
title, the names of the six values the chart writes at x 51.64 (R, G, B of the reference colour
and the hue, lightness and saturation ranges) with their units, and how to read the blocks.
The chart's chips start 10 mm from the left and 90 mm below the top of the printable area.
Written with the DGX container layout of the drawing library (platform/draw/README-files.md).
"""
import struct
import sys
import zlib

PAPER_W, PAPER_H, MARGIN = 210.0, 297.0, 5.0
DFLG_ALIVE, DFLG_VISIBLE = 0x01, 0x02
DOBJ_TEXT = 2
TEXTINFO_SIZE = 0x62 + 118 + 2674  # head, PENINFO, FILLINFO (packed)
FONT = b"Arial"

# (x, top y, character size, text); y grows upwards from the sheet's bottom edge.
CAPTIONS = [
    (10.0, 280.0, 7.0, "COLOR CHART"),
    (10.0, 254.5, 2.8, "BASE COLOR"),
    (44.0, 254.5, 4.0, "R"),
    (44.0, 250.5, 4.0, "G"),
    (44.0, 246.5, 4.0, "B"),
    (10.0, 236.5, 2.8, "HUE +/-"),
    (73.0, 236.5, 2.8, "deg"),
    (10.0, 232.5, 2.8, "LIGHTNESS +/-"),
    (73.0, 232.5, 2.8, "%"),
    (10.0, 228.5, 2.8, "SATURATION +/-"),
    (73.0, 228.5, 2.8, "%"),
    (10.0, 15.0, 2.5, "Blocks: hue steps, left to right and top to bottom"),
    (10.0, 11.5, 2.5, "Rows: lightness (lighter on top)  Columns: saturation (stronger to the right)"),
]


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def trimmed(rec):
    rec = bytes(rec).rstrip(b"\0")
    return u32(len(rec)) + rec


def text_info(x, y, size):
    """The text attributes from byte 8 of TextInfo (without the text pointer and its size)."""
    t = bytearray(TEXTINFO_SIZE)
    t[8:8 + len(FONT)] = FONT
    struct.pack_into("<ffff", t, 0x28, x, y, size, size)   # position, character width and height
    struct.pack_into("<h", t, 0x4A, 1)                      # squeeze into the frame
    struct.pack_into("<f", t, 0x50, 100.0)                  # blank width, %
    struct.pack_into("<I", t, 0x62 + 118, 1)                # fill: solid, black; no pen
    return t[8:]


def text_object(oid, x, y, size, text):
    body = text.encode("ascii")
    payload = trimmed(text_info(x, y, size)) + u32(len(body)) + body + struct.pack("<ffff", 1, 0, 0, 1)
    return (struct.pack("<BiIiBI", DOBJ_TEXT, oid, DFLG_ALIVE | DFLG_VISIBLE, 0, 0, 0)
            + u32(len(payload)) + payload)


def chunk(tag, payload):
    head = tag + u32(len(payload))
    return head + u32(zlib.crc32(payload, zlib.crc32(head))) + payload


def document():
    info = u16(1) + u16(0)
    for s in (b"Kavira Draw", b"chart-template.py", b"colour chart template"):
        info += u32(len(s)) + s
    paper = struct.pack("<8fIIH", 0, 0, PAPER_W, PAPER_H, MARGIN, MARGIN, PAPER_W - 2 * MARGIN,
                        PAPER_H - 2 * MARGIN, 0, 0xFFFFFF, 0)
    objs = u32(len(CAPTIONS)) + b"".join(text_object(i + 1, *c) for i, c in enumerate(CAPTIONS))
    chunks = [chunk(b"INFO", info), chunk(b"PAPR", paper), chunk(b"OBJS", objs), chunk(b"END ", b"")]
    head = b"KVDGX\x1a\r\n" + u16(1) + u16(0) + u32(len(chunks))
    return head + u32(zlib.crc32(head)) + b"".join(chunks)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: chart-template.py OUT")
    with open(sys.argv[1], "wb") as f:
        f.write(document())
