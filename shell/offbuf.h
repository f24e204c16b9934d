// Off-screen buffer of a window: a memory DC with a bitmap of the window's client size, for
// windows that paint through a bitmap.
#pragma once

#include <windows.h>

struct OffBuf {
    HWND hWnd;
    HDC hMemDC;
    HBITMAP hBitmap;
    int nWidth;   // client size when the buffer was made
    int nHeight;
};

// All fields zero; 0 for NULL.
int jOffBufInit(OffBuf* buf);
// A memory DC and a bitmap of the window's client size, compatible with its DC, the bitmap
// selected. It does not release an earlier buffer of the record: the caller deletes first.
// 0 for a NULL argument or when the DC or bitmap cannot be made.
int jOffBufCreate(HWND hwnd, OffBuf* buf);
// Deletes the DC and then the bitmap and zeroes the record; 1 also for a zeroed record.
int jOffBufDelete(OffBuf* buf);
// Fills the whole buffer with one colour; 0 without a memory DC.
int offBufFill(OffBuf* buf, COLORREF colour);
