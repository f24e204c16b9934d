// Tool-window and control notifications applied to the selection of the active document, each
// inside one undo step with the changed area repainted. The handlers themselves are declared
// with the frame's steps (framesteps.h); the records are laid out here.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "framesteps.h"
#include "jdraw.h"

#pragma pack(push, 4)
// CN_PAINTPEN from the palette control.
struct PaintPenNotify {
    NMHDR hdr;
    DWORD dwFlags;  // 1 pen, 2 fill, 8 apply to the selection, 0x10 current colour, 0x20 on states
    Cref2 pen;
    Cref2 fill;
    int bPenOn;
    int bFillOn;
};
// TN_PAINT: the clicked tint of the spot-colour window.
struct PaintNotify {
    NMHDR hdr;
    Cref2 colour;
};
// TN_PEN: only the parts named by dwMask change.
struct PenNotify {
    NMHDR hdr;
    PenChange change;
};
// TN_SHAPE.
struct ShapeNotify {
    NMHDR hdr;
    int nPattern;  // 1 to 32
    int nRatio;    // 0 to 100
};
struct ValueNotify {
    NMHDR hdr;
    int nValue;
};
#pragma pack(pop)
static_assert(sizeof(NMHDR) == 12, "notification header");
static_assert(offsetof(PaintPenNotify, dwFlags) == 12 && offsetof(PaintPenNotify, fill) == 96 && offsetof(PaintPenNotify, bFillOn) == 180, "CN_PAINTPEN record");
static_assert(offsetof(PenNotify, change) == 12 && sizeof(PENINFO) == 118, "TN_PEN record");
static_assert(offsetof(ShapeNotify, nRatio) == 16, "TN_SHAPE record");

enum : UINT { kMsgPaletteGetItem = 0x9027 };

// The spot-colour text for the WX36 printer module: A and B from the ribbon flags (0 gives 3,
// 2 gives 1, any other value 0). 1 when it fits.
int frameRibbonText(int flagA, int flagB, char* out, size_t size);
