// Dialkit: palette control and thumbnail browser.
#pragma once

#include <windows.h>

#include "kvapi.h"

// Hands the frame window to the library (owner of its own dialogs).
KVAPI int jdcSetWnd(HWND hFrame);
KVAPI HWND jdcGetWnd(void);

// ---- thumbnail browser ------------------------------------------------------------------------
// A child control (hidden until the caller shows it) listing the files of one folder whose
// extensions were accepted, each with its thumbnail; NULL on failure.
KVAPI HWND jDbwCreate(HWND parent, int id);

enum : UINT {
    JDBW_CTLNOTIFY = 0x9001,   // to the parent: wParam the id, lParam DbwOpenFile (code 1 opens)
    JDBW_SETFOLDER = 0x9002,   // wParam folder path: shows its files; 1 / 0 (no folder)
    JDBW_ADDEXT = 0x9004,      // wParam extension text ("png"): accepted from now on; 1 / 0
    JDBW_STOP = 0x9006,        // stops making thumbnails; the rest keep their plain tiles
    JDBW_GETSIZE = 0x9007,     // 0 large, 1 small
    JDBW_SETSIZE = 0x9008,     // wParam 0 large, 1 small
    JDBW_GETSELNUM = 0x9009,  // number of selected files
    JDBW_GETSELPATH = 0x900A, // wParam index, lParam char[kDbwPathMax] out; 0 when none or too long
    JDBW_GETINFO = 0x90FF,     // lParam DbwInfo* out (progress; for tests and figures)
};
constexpr unsigned kDbwPathMax = 260;

#pragma pack(push, 4)
struct DbwOpenFile {
    NMHDR hdr;
    char szPath[520];
};
struct DbwInfo {
    int nFiles;     // files listed
    int nDone;      // thumbnails made so far
    int bLoading;   // still making thumbnails
    HWND hList;     // the list view inside
};
#pragma pack(pop)
static_assert(sizeof(DbwOpenFile) == 532, "the open record is copied as 532 bytes");

// ---- palette control --------------------------------------------------------------------------
// A child control (hidden until the caller shows it) showing a palette's colours as a grid of
// swatches under the selection's fill and pen. A click on a swatch reports the colour for the
// current target (pen or fill) with JM_CTLNOTIFY CN_PAINTPEN to the parent; a click on the fill
// or pen square makes it the target (CN_SETVALUE); the "none" box turns the target off, the swap
// box exchanges pen and fill. The flag is kept and has no further meaning here. NULL on failure.
KVAPI HWND jdcPalCreate(HWND parent, int id, int flag);

enum : UINT {
    JDCPAL_SETTARGET = 0x9020,  // wParam 1 pen, else fill
    JDCPAL_RESERVED1 = 0x9021,  // accepted, no effect (answers 0)
    JDCPAL_SETCOLORS = 0x9022,  // wParam const Cref2 array, lParam count: copied; 1
    JDCPAL_SETSEL = 0x9023,     // wParam const DkPalSel*: the selection's colours; 1
    JDCPAL_RESERVED2 = 0x9024,  // accepted, no effect (answers 0)
    JDCPAL_SETMODE = 0x9025,    // wParam the palette mode (12 or 0); kept, shown in no other way
    JDCPAL_GETITEM = 0x9027,    // wParam index, lParam Cref2* out; 1, 0 past the items
    JDCPAL_REGIST = 0x9035,     // appends the target's current colour as an item, then CN_PALETTEITEM
    JDCPAL_GETINFO = 0x90F0,    // lParam DkPalInfo* out (state and geometry, for tests)
};
// Codes of JM_CTLNOTIFY (0x9001) to the parent, wParam the control id.
enum : UINT { DKPAL_CN_PAINTPEN = 0x20, DKPAL_CN_SETVALUE = 0x21, DKPAL_CN_PALETTEITEM = 0x31 };

#pragma pack(push, 4)
// The selection's colours: on-states 1/0, or -1 to keep; colours NULL to keep.
struct DkPalSel {
    int nPenOn;
    int nFillOn;
    const struct Cref2* pPen;
    const struct Cref2* pFill;
};
// CN_PAINTPEN: flags 1 pen, 2 fill, 8 apply to the selection, 0x10 current colour of new
// objects, 0x20 the on-states too.
struct DkPalPaint {
    NMHDR hdr;
    DWORD dwFlags;
    BYTE pen[80];   // Cref2
    BYTE fill[80];  // Cref2
    int bPenOn;
    int bFillOn;
};
struct DkPalValue {
    NMHDR hdr;
    int nValue;  // CN_SETVALUE: 1 pen, 2 fill; CN_PALETTEITEM: the item index
};
struct DkPalInfo {
    int nItems;
    int nTarget;     // 1 pen, 2 fill
    int nMode;
    int nFirstRow;   // first grid row shown (scrolling)
    int nColumns;
    RECT rcFill;     // the fill square, the pen square, the none and swap boxes
    RECT rcPen;
    RECT rcNone;
    RECT rcSwap;
    RECT rcGrid;     // where the swatches are; cell nCell x nCell pixels, row-major
    int nCell;
    COLORREF crPen;  // the pen and fill shown, as on the screen
    COLORREF crFill;
    int bPenOn;
    int bFillOn;
};
#pragma pack(pop)
static_assert(sizeof(DkPalSel) == 16, "selection record");
static_assert(sizeof(DkPalPaint) == 184, "colour click record");
static_assert(sizeof(DkPalValue) == 16, "value record");
