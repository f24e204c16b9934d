// Tessel: program folder, growable arrays, text sheets and line lists.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "kvapi.h"

// ---- program folder and paths -------------------------------------------------------------

// Folder of the module (NULL: the process's program), without a trailing backslash.
// The buffer holds at least 260 bytes. 1, or 0 with an empty buffer.
KVAPI int jmtGetModuleDirectory(HINSTANCE instance, char* buffer);
// add != 0: appends a backslash when the text (at most 259 bytes) does not end in one.
// Double-byte aware: a trail byte 0x5C is no backslash. Returns 1, 0 for NULL or no room.
KVAPI int jmtStrEndYen(char* text, int add);
// The program's main window, remembered for the library's own dialogs.
KVAPI int jmtSetMainWnd(HWND frame);
KVAPI HWND jmtGetMainWnd(void);

// ---- windows and drawing -----------------------------------------------------------------

// Centres the window over owner (NULL: its own owner), or over the work area when it has none.
KVAPI int jmtSetWinCenter(HWND wnd, HWND owner);
// The common colour dialog preset with rgb (PackedRgb); the chosen colour, or -1 when cancelled.
KVAPI int jmtColColorDlg(HWND wnd, DWORD rgb);
// Changes GWL_STYLE; returns the previous style.
KVAPI DWORD jmtModifyStyle(HWND wnd, DWORD remove, DWORD add);
// Changes a list view's extended style; returns the previous one.
KVAPI DWORD jmtModifyListViewExStyle(HWND listView, DWORD remove, DWORD add);
// 1 when the file or folder exists.
KVAPI int jmtFileExists(const char* path);
// 1 while the key is down.
KVAPI int jmtKeyDown(int virtualKey);
// Widths of the window's non-client frame on its four sides.
KVAPI int jmtClientMgn(HWND wnd, RECT* out);
// Solid fill of the rectangle with the raster operation (PATCOPY 0xF00021).
KVAPI int jmtPatBlt(HDC dc, int x, int y, int w, int h, COLORREF colour, DWORD rop);
// Copies the whole bitmap to (x, y).
KVAPI int jmtPaintBitmap(HDC dc, HBITMAP bitmap, int x, int y);

// ---- image lists, icons and picture buttons -----------------------------------------------

// An image list cut from bitmap resource bitmapId into cx-wide images (as many as the bitmap's
// width holds); flags are ILC_* (ILC_COLOR8|ILC_MASK, ILC_COLOR24, ...); with ILC_MASK a
// non-zero mask colour is transparent. NULL on failure.
KVAPI HIMAGELIST jmtImageListCreateBitmap(int cx, int cy, UINT flags, HINSTANCE instance, int bitmapId,
                                          COLORREF mask);
// An icon of the w x h cell at (x, y) of the bitmap; the key colour is transparent
// (0xFF000000: the colour of the cell's top-left pixel). NULL when the cell lies outside.
KVAPI HICON jmtMenuBmptoIcon(HWND hwnd, HBITMAP bitmap, int x, int y, int w, int h, COLORREF key);
// The same from bitmap resource bitmapId.
KVAPI HICON jmtLoadBmptoIcon(HINSTANCE instance, HWND hwnd, int bitmapId, int x, int y, int w, int h, COLORREF key);
// An owner-drawn push button child with that id (hidden, zero size: the caller places it).
KVAPI HWND jmtBtnOwnerDrawCreate(HINSTANCE instance, HWND parent, int id);
// Draws an owner-drawn button's face for its state with icons {normal, pushed, disabled}
// (a missing pushed or disabled icon: the normal one, greyed when disabled). 1, 0 for no button.
KVAPI int jmtBtnOwnerDrawIcon(const DRAWITEMSTRUCT* dis, const HICON* icons);
// A filled rectangle with a 1-pixel outline; style 5 draws the outline dotted.
KVAPI int jmtRectangle(HDC dc, const RECT* rc, COLORREF outline, COLORREF fill, int style, int reserved);

// ---- growable arrays of fixed-size records ------------------------------------------------

typedef struct MtBuf* HMTBUF;
// Called for every new slot before a record is copied into it (or it is handed out).
typedef void (*jmtBufInitFunc)(void* item);

// hint: expected number of items (0 = none). NULL for a record size of 0 or no memory.
KVAPI HMTBUF jmtBufOpen(int hint, int itemSize, jmtBufInitFunc init);
KVAPI void jmtBufClose(HMTBUF buf);
// Copies item n out; 1, or 0 for a bad index or NULL arguments.
KVAPI int jmtBufGetItem(HMTBUF buf, int index, void* item);
// Stores a copy at index n (-1 appends; an index past the end grows the array, new slots
// initialised). Returns the index used, or -1.
KVAPI int jmtBufSetItem(HMTBUF buf, int index, const void* item);
// Pointer to item n inside the array, valid until the array changes; NULL for a bad index.
KVAPI void* jmtBufPointItem(HMTBUF buf, int index);
// Deletes item n (later items move down); -1 deletes all. 1, or 0 for a bad index.
KVAPI int jmtBufDeleteItem(HMTBUF buf, int index);
KVAPI int jmtBufGetNum(HMTBUF buf);
// All items as one contiguous array in list order; NULL when empty.
KVAPI void* jmtBufGetArray(HMTBUF buf);

// ---- text-line lists ----------------------------------------------------------------------

typedef struct MtLines* HTLN;

KVAPI HTLN jmtTLN_Open(void);
KVAPI void jmtTLN_Close(HTLN list);
// Stores a copy of the text at index n (-1 appends; past the end grows with empty lines).
// Returns the index used, or -1.
KVAPI int jmtTLN_SetText(HTLN list, int index, const char* text);
KVAPI int jmtTLN_GetNum(HTLN list);
// The line, valid until the list changes; "" for a bad index, never NULL.
KVAPI const char* jmtTLN_PointText(HTLN list, int index);
// Copies line n into the buffer (at most size - 1 bytes, terminated); 1, or 0 for a bad index.
KVAPI int jmtTLN_GetText(HTLN list, int index, char* buffer, int size);
KVAPI int jmtTLN_DeleteAll(HTLN list);
// Splits one line into fields with CSV rules: a field that begins with a double quote runs
// to the closing quote ("" inside stands for one quote); separator is the field separator
// (9 = TAB). The caller closes the list. NULL for a NULL line or no memory.
KVAPI HTLN jmtTLN_FromCSV2(const char* line, int separator);

// ---- text sheets (two-dimensional tables of texts) ----------------------------------------

typedef struct MtSheet* HTSH;
// Row comparison for jmtTSH_Sort: negative, 0 or positive as strcmp.
typedef int (*jmtTSH_Compare)(HTSH sheet, int rowA, int rowB);

KVAPI HTSH jmtTSH_Open(void);
KVAPI void jmtTSH_Close(HTSH sheet);
KVAPI int jmtTSH_Clear(HTSH sheet);
// Stores a copy of the text at (row, column); the sheet grows. 1, or 0 for a bad argument.
KVAPI int jmtTSH_SetText(HTSH sheet, int row, int column, const char* text);
// The cell, valid until the sheet changes or closes; "" for an unset cell, never NULL.
KVAPI const char* jmtTSH_GetText(HTSH sheet, int row, int column);
KVAPI int jmtTSH_GetRowNum(HTSH sheet);
// Number of cells stored in the row (the highest set column + 1).
KVAPI int jmtTSH_GetColNum(HTSH sheet, int row);
// Stable sort of the rows by the caller's comparison (called with row indexes of the
// sheet as it was before the sort). 1, or 0 for NULL arguments.
KVAPI int jmtTSH_Sort(HTSH sheet, jmtTSH_Compare compare);
