// Scanbridge: scanner source selection and image acquisition.
//
// A source is whatever registers itself with jTwainRegisterSource: it hands over one image as
// a packed device-independent bitmap. This machine has no scanner and no TWAIN data source, so
// the program itself registers none; jTwainSourceCount() is then 0 and the program says so.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "kvapi.h"

// One acquisition: a global handle of a packed DIB (BITMAPINFOHEADER first, 24 or 32 bits,
// bottom-up or top-down) that the caller frees, or NULL when cancelled or failed.
typedef HGLOBAL(__cdecl* TwainAcquireProc)(HWND owner, void* user);

// A source under the name (at most 63 bytes kept); its index, or -1 when no room is left.
KVAPI int jTwainRegisterSource(const char* name, TwainAcquireProc acquire, void* user);
KVAPI int jTwainUnregisterAll(void);
KVAPI int jTwainSourceCount(void);
// The name of source index into out (size bytes); 0 for no such source.
KVAPI int jTwainSourceName(int index, char* out, int size);
// The source the next acquisition uses (the first one until another is chosen); -1 when none.
KVAPI int jTwainCurrentSource(void);
KVAPI int jTwainSetCurrentSource(int index);
// The source selection: a menu of the sources at the pointer. 1 when one was chosen; 0 when
// there is none or the menu was closed without a choice.
KVAPI int jTwainSelect(HWND frame);
// Runs the current source's acquisition; NULL without a source, when cancelled or failed.
KVAPI HGLOBAL jTwainGetImageDlg(HWND frame);
// An image object of the packed DIB placed over the rectangle (mm), flagged new (0x10); its id,
// or -1 for an unusable DIB. Top-down DIBs come in the right way up.
KVAPI int jTwainCreateImage(HGDB gdb, HGLOBAL dib, const MinMax* rect);
