// Fonts, brushes, pens, fills, bitmaps, icon strips and gradients on a DC.
#pragma once

#include <windows.h>

HFONT jFontCreateDefault(void);
HFONT jFontCreate(int height, int italic, int bold, int underline, int strike);
int jDcSelectBrush(HDC dc, COLORREF colour, UINT style, HBRUSH* prev);
int jDcRestoreBrush(HDC dc, HBRUSH prev);
int jDcSelectPen(HDC dc, COLORREF colour, UINT style, int width, HPEN* prev);
int jDcRestorePen(HDC dc, HPEN prev);
int jDcFillRect(HDC dc, int x, int y, int w, int h, COLORREF colour, DWORD rop);
int jDcDrawRect(HDC dc, int l, int t, int r, int b, COLORREF pen, COLORREF brush, UINT penStyle,
                UINT brushStyle);
int jDcFillColor(HDC dc, COLORREF colour);
int jWinFillColor(HWND hwnd, COLORREF colour);
int jWinPaintBitmap(HWND hwnd, HBITMAP bmp);
int jWinDrawStripCell(HWND hwnd, HBITMAP strip, int cw, int ch, int index);
int jDcDrawBitmapAligned(HDC dc, HBITMAP bmp, int align);
HICON jIconFromStrip(HWND hwnd, HBITMAP strip, int x, int y);
// The 16 x 16 cells at xs[0..n) of row y as icons into out (NULL where one fails), the strip
// read once; returns how many were made.
int jIconsFromStrip(HBITMAP strip, int y, const int* xs, int n, HICON* out);
int jDcGradientH(HDC dc, const RECT* r, COLORREF c1, COLORREF c2);
// One channel of the gradient at x (integer division), for the painter and its tests.
int jGradientChannel(int c1, int c2, int left, int right, int x);
