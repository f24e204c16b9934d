// Draw: DGX documents and their blocks, file kinds, the file dialog, image and EPS import,
// and the object clipboard. Included at the end of jdraw.h.
//
// Paths and texts are strings of the ANSI code page (Shift-JIS with the Japanese interface).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kvapi.h"

#pragma pack(push, 1)

// Strip-run (tiling) record, written into DGX documents by jFileSaveDGXSrun. Packed, no gaps;
// the fields the program touches are named, the rest keep what jSTRIPRUNInit gives them.
#ifndef KV_STRIPRUN_DEFINED
#define KV_STRIPRUN_DEFINED
typedef struct STRIPRUN {
    int nCopies;           // @0: copies, 1..100
    float fRollWidth;      // @4: mm
    int nRows;             // @8: rows along the roll, -1 = computed at print time
    int nOrient;           // @12: 0, or 3 when the copy lies turned
    int n5;                // @16
    float f6[4];           // @20
    float f10[4];          // @36
    float fSpaceX;         // @52: spacing across, mm (0..500)
    float fSpaceY;         // @56: spacing along, mm (0..500)
    int nCrop;             // @60: 0x20 crop marks on
    float f17[4];          // @64
    float f21;             // @80
    float f22;             // @84
    float f23;             // @88
    int dwFlags;           // @92: bits 4-7 page output method
    WORD w25;              // @96
    float f26, f27;        // @98, @102
    int n28;               // @106
    int n29;               // @110
    BYTE b30[4];           // @114
    int bPreRaster;        // @118
    BYTE b32[4];           // @122
} STRIPRUN;
#endif

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(STRIPRUN) == 126, "STRIPRUN is 126 bytes");
static_assert(offsetof(STRIPRUN, fSpaceX) == 52 && offsetof(STRIPRUN, nCrop) == 60, "STRIPRUN spacing");
static_assert(offsetof(STRIPRUN, dwFlags) == 92 && offsetof(STRIPRUN, w25) == 96, "STRIPRUN flags");
static_assert(offsetof(STRIPRUN, n28) == 106 && offsetof(STRIPRUN, bPreRaster) == 118, "STRIPRUN tail");
#endif

// ---- DGX blocks -------------------------------------------------------------------------------

// Named block of a DGX document ("kv29" holds the system's paper and print settings). Save
// rewrites the file with the block replaced or added (the file must be a readable DGX
// document); load copies the block only when it exists with exactly `size` bytes, otherwise
// it reports 0 and leaves the buffer untouched.
KVAPI int jFileSaveDGXTag(const char* path, const char* name, const void* data, int size);
KVAPI int jFileLoadDGXTag(const char* path, const char* name, void* data, int size);

// Strip-run block: save rewrites the file with the block replaced or added; load fills the
// record and returns non-zero, or returns 0 leaving it as it was when the block is missing or
// its values are out of range.
KVAPI int jFileSaveDGXSrun(const char* path, const STRIPRUN* srun);
KVAPI int jFileLoadDGXSrun(const char* path, STRIPRUN* srun);
