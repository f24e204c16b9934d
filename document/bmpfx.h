// Pixel effects of the developer menu on the selected image of the active document, and the
// per-pixel rules they hand to the drawing library.
#pragma once

#include <windows.h>

#include "jdraw.h"

// The record handed to the per-pixel rules: the bitmap's details (pixels of an unchanged copy,
// so that changed pixels never feed later neighbourhoods) and the neighbourhood radius.
struct BfxParam {
    DbmpDetail detail;
    int nRadius;
};
static_assert(sizeof(BfxParam) == 40, "effect parameter");

// Each takes the frame; 0 without a drawing database or (all but raster) without one selected
// image, else 1. Every one that changes the drawing is one undo step.
int jBfxAlphaBlur(HWND frame);         // 40418
int jBfxFloodFill(HWND frame);         // 40419
int jBfxWhiteBaseOffset(HWND frame);   // 40420
int jBfxWhiteBaseBlur(HWND frame);     // 40421
int jBfxAlphaToWhiteBase(HWND frame);  // 40422
int jBfxMakeWhiteBase(HWND frame);     // 40423: new image object
int jBfxReduceColors(HWND frame);      // 40424: new image object
int jBfxMakeRaster(HWND frame);        // 40425: new image object of the selected objects
// The command of one of the ids 40418-40425; -1 for another id.
int jBfxCommand(HWND frame, UINT id);

// Per-pixel rules (the alpha pointer may be NULL); 1 when the pixel was changed.
int __cdecl bfxFillPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* colour);
int __cdecl bfxOffsetPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param);
int __cdecl bfxBlurPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param);
int __cdecl pixAlphaToGrey(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param);
// The pixel rules of the two new-image effects: r, g, b, a in, written in place.
void bfxWhiteBaseOf(int* r, int* g, int* b, int* a);
void bfxReduceOf(int* r, int* g, int* b, int* a);
