// Guides made on the document rulers, the drawing's origin moved to a point, and the
// guides drawn over the drawing after each paint.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "ruler.h"

// JM_SCALE_NOTIFY from a ruler: a left click adds a guide, a left drag moves the guide at its
// start (released off the ruler: removes it); right releases do nothing. 1 when handled, 0 for
// NULL or while the view hides its guides.
int docScaleNotify(HWND doc, const ScaleNotify* n);
int jDocGuideAdd(HWND view, const ScaleNotify* n);
// 0 when no guide lies at the drag's start.
int jDocGuideMove(HWND view, const ScaleNotify* n);
int jDocGuideIgnore(HWND doc, const ScaleNotify* n);
// The marks of one ruler from the view's guides of that direction (0 at x, 1 at y).
int docGuidesToRulers(HWND ruler, HWND view, int direction);

// JM_DOC_SHIFTORIGIN: the point (dx, dy) becomes the origin; objects, paper and guides keep
// their place on the paper (one undo step). 0 for NULL.
int docShiftOrigin(HWND doc, const float* dxdy);

// The view's paint callbacks of a document window.
int __cdecl DocPrePaintProc(HWND view, DrawCtx* ctx, PaintPaper* paper);
int __cdecl DocPostPaintProc(HWND view, DrawCtx* ctx, PaintPaper* paper);
