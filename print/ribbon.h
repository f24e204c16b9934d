// Thermal ribbons of the WX36 model: the fixed ribbon table and the ribbon chosen for each of
// the two cassettes, with the spot colour it prints and four tints of it.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"
#include "jtessel.h"
#include "lists.h"
#include "ribbonrec.h"

// Ribbon kinds and flags of RibbonEntry.
enum : int {
    RIBBON_KIND_NONE = 0,
    RIBBON_KIND_FULLCOLOR = 1,
    RIBBON_KIND_METALLIC = 2,
    RIBBON_KIND_FLUORESCENT = 3,
    RIBBON_KIND_RESIN = 4,
    RIBBON_KIND_WAX = 5,
    RIBBON_KIND_DIRECT = 6,
    RIBBON_FLAG_ORDINARY = 0,
    RIBBON_FLAG_NONE = 1,
    RIBBON_FLAG_FULLCOLOR = 2,
    kRibbonTableCount = 20,
};

// RibbonState (the ribbons chosen for the two cassettes) is in ribbonrec.h: the frame's record
// holds it and the documents read its spot colours for the ribbon preview.

// One row of the built-in ribbon table (names untranslated, Japanese).
struct RibbonSeed {
    const char* pszName;
    const char* pszLongName;
    BYTE r, g, b;
    BYTE nKind;
    int nFlag;
};
const RibbonSeed* jRibbonTable(void);

RibbonState* jRibbonCreate(void);
int jRibbonInit(RibbonState* rs);
int jRibbonFree(RibbonState* rs);
int jRibbonLoad(RibbonState* rs);
int jRibbonFillTable(HMTBUF list);
int jRibbonBuildColors(RibbonState* rs);
// Crop-mark colour from the two cassettes.
int jPrintSpotToTombo(const RibbonState* rs, Cref2* out);
// Which colour the crop marks take: 0 black, 'A' cassette A's spot colour, 'B' cassette B's.
int jRibbonTomboSource(int kindA, int kindB, int flagB);
