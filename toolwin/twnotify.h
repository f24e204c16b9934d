// Records the attribute tool windows send to the frame with JM_TOOLNOTIFY (wParam the window's
// id). They are built on the sender's stack; the frame applies them before the send returns.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"

#pragma pack(push, 4)
// TN_PEN from the pen window 381: only the parts named by change.dwMask change (1 pattern or 2
// width from the window's own controls; from the detail dialog the parts its OK changed).
struct PenNotify {
    NMHDR hdr;
    PenChange change;
};
// TN_SHAPE from the shape window 384.
struct ShapeNotify {
    NMHDR hdr;
    int nPattern;  // 1 to 32
    int nRatio;    // 0 to 100
};
// TN_PAINT: the clicked tint of the spot-colour window.
struct PaintNotify {
    NMHDR hdr;
    Cref2 colour;
};
// The layout box's request, lParam of WM_COMMAND 201 (IDM_LAYOUTREQUEST) to the frame.
struct LayoutRequest {
    float rc[4];   // reference: min x, min y, max x, max y (mm)
    DWORD dwFlags; // low nibble horizontal anchor 1-5, 0xF0 vertical, 0x100/0x200 stretch, 0x400 uniform
    DWORD bEach;   // 1 each object by itself, 0 the selection as one block
};
#pragma pack(pop)
static_assert(sizeof(LayoutRequest) == 24, "layout request");
static_assert(sizeof(NMHDR) == 12, "notification header");
static_assert(offsetof(PenNotify, change) == 12 && sizeof(PENINFO) == 118, "TN_PEN record");
static_assert(offsetof(ShapeNotify, nPattern) == 12 && offsetof(ShapeNotify, nRatio) == 16, "TN_SHAPE record");
