// Small shared helpers: texts, paths, numbers and command lines; window and rectangle
// geometry; dialog and control helpers; drawing helpers. Texts are Shift-JIS byte strings in
// both interface languages: every scan that looks for a "\" or cuts a text steps over
// double-byte characters (jStrIsLead), whose second byte may be 0x5C ("表", "ソ", "能").
#pragma once

#include <windows.h>

#include <stdio.h>

#include "envline.h"  // the settings-file key matcher jStrMatchKey

// ---- texts, paths, numbers and command lines ------------------------------------------------
// With delimiters: cuts text in place into at most n - 1 tokens (empty fields skipped) and
// returns their number. Without: out[0] = text after leading blanks, result 0.
int jStrTokens(int n, char** out, char* text, const char* delims);
char* jStrTrimLeft(char* text);
char* jStrUnquote(char* text);
// Folder part of a path, up to and including its last "\" or "/" ("" when there is none).
int jPathGetDir(const char* path, char* dir);
int jPathCutExt(char* path);
// flag 1: a final "\" is added when missing; flag 0: a final "\" is removed.
int jPathEndYen(char* path, int flag);
// At most n - 1 bytes, never half a double-byte character, always terminated.
int jStrCopyN(char* dst, const char* src, int n);
// A translated text with its line breaks written as backslash and n, with real line breaks; at
// most size - 1 bytes, never half a double-byte character.
void jStrUnescapeLines(char* out, size_t size, const char* text);
int jMbsGetChar(const char* p);
int jClampFloat(float* v, int hasMin, float minimum, int hasMax, float maximum);
int jClampInt(int* v, int hasMin, int minimum, int hasMax, int maximum);
int jSwapFloat(float* a, float* b);
int jSwapInt(int* a, int* b);
// Longest argument jCmdLineGetArg copies (its callers' buffers are 1,024 bytes).
constexpr int kCmdArgMax = 1024;
// n >= 0 and an argument n (after the program path) exists: it is copied (quotes removed, cut
// to kCmdArgMax - 1 bytes) and its length returned. Otherwise the number of arguments is
// returned and out, when given, becomes "" so that no stale text is read.
int jCmdLineGetArg(const char* line, int n, char* out);
// Same, with the size of out.
int jCmdLineGetArgN(const char* line, int n, char* out, int outSize);
// Lines from the current position (a line starts at the first byte and after each CR LF);
// the position is restored.
int jFileCountLines(FILE* file);
int jKeyIsDown(int vk);

// ---- window and rectangle geometry ----------------------------------------------------------
HINSTANCE jWinGetInstance(HWND hwnd);
int jWinGetRectInParent(HWND hwnd, RECT* out);
int jCtlGetRect(HWND hwnd, RECT* out);
int jCtlGetRectInParent(HWND ctl, RECT* margins);
// flags: 1 left, 2 top, 4 right, 8 bottom.
int jCtlAnchor(HWND ctl, const RECT* margins, int flags);
int jWinSetClientSize(HWND hwnd, int width, int height);
int jWinResizeCentered(HWND hwnd, int width, int height);
int jRectKeepInside(RECT* r, const RECT* bounds);
// side 0 left, 1 top, 2 right, 3 bottom (others: left).
int jRectSplit(RECT r, RECT* piece, RECT* rest, int d, int side);
HWND jWinFindByProcess(DWORD pid);

// ---- dialog and control helpers -------------------------------------------------------------
int jListViewAddColumn(HWND lv, const char* text, int width, int subitem, int format);
int jListViewAddItem(HWND lv, const char* text, int row);
int jListViewAddImageItem(HWND lv, const char* text, int row, int image);
int jListViewSetSubItem(HWND lv, const char* text, int row, int subitem);
// A tooltip for a control; the controls of one window share one tooltip window, which
// jCtlTooltipOf(that window) gives (NULL before the first).
int jCtlAddTooltip(HWND ctl, const char* text, HINSTANCE inst);
HWND jCtlTooltipOf(HWND parent);
LRESULT CALLBACK PictureBtnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Subclasses a button with PictureBtnProc; 1.
int jBtnSubclassPicture(HWND btn);
int jBtnDrawPicture(const DRAWITEMSTRUCT* dis, const HBITMAP bitmaps[3]);
int jComboSelectString(HWND combo, int start, const char* text);
// The installation's list files and the device modules' names are Shift-JIS in every locale:
// these show and read such texts in Unicode windows through code page 932, so the English
// interface shows them as they are instead of as code page 1252 garbage.
int jWinSetTextSjis(HWND w, const char* sjis);
// A tool of a Unicode tooltip window (TOOLTIPS_CLASSW) over area of owner, its Shift-JIS text
// converted through code page 932; 1 when added.
int jTipAddToolSjis(HWND tips, HWND owner, UINT_PTR id, const RECT* area, const char* sjis);
LRESULT jComboAddSjis(HWND combo, const char* sjis);
LRESULT jListAddSjis(HWND list, const char* sjis);
// A part of a status bar set to a Shift-JIS text (SB_SETTEXTW through code page 932); 1 when set.
int jStatusSetTextSjis(HWND bar, int part, const char* sjis);
// A menu item whose Shift-JIS text (installation data such as the wizard list's names) is put
// in through code page 932 (AppendMenuW); 1 when added.
int jMenuAppendSjis(HMENU menu, UINT flags, UINT_PTR id, const char* sjis);
// A window's text as Shift-JIS, cut at a character boundary to fit out; 1, or 0 (out empty).
int jWinGetTextSjis(HWND w, char* out, int size);
// The Shift-JIS text of a combo item; 0 (out empty) for a bad index or a text that does not fit.
int jComboGetTextSjis(HWND combo, int index, char* out, int size);
// Selects the item whose Shift-JIS text equals text exactly (case counts); its index or -1.
int jComboSelectSjis(HWND combo, const char* text);
int jDlgSetFloat(HWND dlg, int id, double value, int decimals);
double jDlgGetFloat(HWND dlg, int id);
// Filter text "Name|*.x|..." ending with "|" into the zero-separated form (a copy, skipping
// the second bytes of double-byte characters); 1, 0 when it does not fit.
int jFileDlgFilter(const char* filter, char* out, int outSize);
// -1 cancelled, else the chosen filter's index counted from 1 and path (260) the chosen path.
int jFileDlg(HWND owner, int save, char* path, const char* filter, const char* defExt);

// ---- drawing helpers --------------------------------------------------------------------------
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
