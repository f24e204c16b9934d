// The page-preview control (a picture its owner draws off screen into the control's back
// buffer) and the preview rulers: two class-2 rulers and a corner, in a band beside a preview.
#pragma once

#include <windows.h>

#include "jdraw.h"

constexpr char kPviewClass[] = "VELLO_KV3_PVIEW_CONTROL";

struct PviewInfo {
    HDC hMemDC;
    HBITMAP hBitmap;
    int nWidth, nHeight;
    int bBottom;  // 1: the buffer meets the control's bottom edge
};

// A hidden child control (position and size 0); the owner places it, shows it and asks for the
// buffer with JM_PV_CREATEBUFFER. NULL on failure.
HWND jPviewCreate(HWND parent, HINSTANCE inst, int id);
LRESULT CALLBACK PviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

enum { kPviewScaleH = 411, kPviewScaleV = 412, kPviewCorner = 413 };
// Rulers 411 (across), 412 (down) and corner 413 in a band of `band` pixels; 1 / 0.
int jPviewScaleCreate(HWND dlg, int band);
// Lays them along the left and bottom edges of *area and takes the band off it; 1 / 0.
int jPviewScalePlace(HWND dlg, RECT* area);
// Scales and origins of a view record (pixels per mm; mm at the left and bottom edges).
int jPviewScaleSetView(HWND dlg, const ViewRecord* view);
int jPviewScaleRedraw(HWND dlg);
HWND jPviewScaleGetWnd(HWND dlg, int which);
int pviewScaleSetCursor(HWND dlg, const float* point);
