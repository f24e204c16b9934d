// Records of the thermal ribbons: one row of the ribbon list, and the ribbons chosen for the
// two cassettes as the frame's record holds them (the documents' ribbon preview reads them).
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"
#include "jtessel.h"

struct RibbonEntry {
    char szName[32];
    char szLongName[32];
    COLORREF rgb;
    unsigned char nKind;
    int nFlag;
};
static_assert(sizeof(RibbonEntry) == 76 && offsetof(RibbonEntry, nFlag) == 72, "RibbonEntry layout");

// The ribbon chosen for each of the two cassettes, with the spot colour it prints and four tints
// of it (print/ribbon.h fills it; the documents' ribbon preview reads the spot colours' names).
struct RibbonState {
    HMTBUF hList;  // jRibbonList, 0 until loaded
    int nRibbonA;  // index of cassette A's ribbon (SPC01)
    int nRibbonB;  // index of cassette B's ribbon (SPC02)
    RibbonEntry entA;
    RibbonEntry entB;
    Cref2 colA[4];  // 100 %, 75 %, 50 %, 25 %
    Cref2 colB[4];
};
static_assert(sizeof(Cref2) == 80, "colour reference");
static_assert(offsetof(RibbonState, entA) == 12 && offsetof(RibbonState, colA) == 164, "RibbonState layout");
