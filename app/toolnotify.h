// Tool-window and control notifications applied to the selection of the active document, each
// inside one undo step with the changed area repainted. The handlers themselves are declared
// with the frame's steps (framesteps.h); the records are laid out here.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "framesteps.h"
#include "jdraw.h"
#include "twnotify.h"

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
struct ValueNotify {
    NMHDR hdr;
    int nValue;
};
#pragma pack(pop)
static_assert(sizeof(NMHDR) == 12, "notification header");
static_assert(offsetof(PaintPenNotify, dwFlags) == 12 && offsetof(PaintPenNotify, fill) == 96 && offsetof(PaintPenNotify, bFillOn) == 180, "CN_PAINTPEN record");

enum : UINT { kMsgPaletteGetItem = 0x9027 };

// The spot-colour text for the WX36 printer module: A and B from the ribbon flags (0 gives 3,
// 2 gives 1, any other value 0). 1 when it fits.
int frameRibbonText(int flagA, int flagB, char* out, size_t size);
