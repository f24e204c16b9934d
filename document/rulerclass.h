// What tells the three ruler classes apart, for their one window procedure (ruler.cpp): the
// placement of values, the scale painter and two pointer rules. Each class describes itself in
// one ScaleClass; the press and capture state of a ruler lives in its own window record.
#pragma once

#include <windows.h>

#include "ruler.h"

// What one class shares among its rulers: its registration and the last notification any of
// them sent (JM_SCALE_GETLASTNOTIFY).
struct ScaleClassState {
    bool bRegistered;
    ScaleNotify last;
};

struct ScaleClass {
    const char* pszName;  // the window class, also the property the ruler's record hangs under
    // Pixel along the ruler of a value (x for a horizontal ruler, row for a vertical one), and the
    // value under a client position (client: the ruler's client rectangle).
    int (*toPixel)(const ScaleInfo* si, float v);
    float (*toValue)(const ScaleInfo* si, const RECT& client, int x, int y);
    void (*paintScale)(HDC dc, const ScaleInfo* si);
    // The marker follows the pointer only while it is inside (the ruler holds the capture
    // meanwhile), and JM_SCALE_SETCURSOR without a value hides it.
    bool bPointerInside;
    bool bHasMode;  // JM_SCALE_SETMODE is taken
    ScaleClassState* state;
};

// The one procedure of every ruler class, and the registration and creation of a ruler.
LRESULT scaleClassProc(const ScaleClass& cls, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HWND scaleClassCreate(const ScaleClass& cls, WNDPROC proc, HINSTANCE inst, HWND parent);

// The ruler's extent at its last WM_SIZE.
inline int scaleWidth(const ScaleInfo* si)
{
    return si->rc.right - si->rc.left;
}

inline int scaleHeight(const ScaleInfo* si)
{
    return si->rc.bottom - si->rc.top;
}
