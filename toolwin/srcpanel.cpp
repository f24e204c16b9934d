// The shared steps of the source panels.
#include "srcpanel.h"

#include <commctrl.h>

#include "bars.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvids.h"
#include "twbase.h"

HWND jSrcPanelCreate(HINSTANCE instance, HWND parent, int id, int mode, WNDPROC proc, LPARAM initParam,
                     const char* title, DWORD iccClasses)
{
    DWORD style = 0;
    if (mode == kTwModeSide || mode == kTwModeSide2)
        style = WS_CHILD | kTwDockBits;
    else if (mode == kTwModeFloat)
        style = WS_POPUP | WS_THICKFRAME;
    else
        return NULL;
    if (iccClasses) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, iccClasses};
        InitCommonControlsEx(&icc);
    }
    HWND w = jToolWinCreateParam(instance, parent, style, id, proc, initParam);
    // A panel that could not build its content destroyed itself: nothing is opened.
    if (!w || !IsWindow(w))
        return NULL;
    SetWindowTextA(w, title);
    if (mode == kTwModeFloat) {
        RECT r;
        GetWindowRect(w, &r);
        SetWindowPos(w, NULL, 0, 0, r.right - r.left, r.bottom - r.top + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    jToolWinNotifyOpened(w, id);
    return IsWindow(w) ? w : NULL;
}

void* jSrcPanelAttach(HWND panel, const char* prop, size_t size)
{
    void* rec = jMemAlloc(size);
    if (!rec || !SetPropA(panel, prop, rec)) {
        jMemFree(rec);
        DestroyWindow(panel);
        return NULL;
    }
    return rec;
}

void jSrcPanelDetach(HWND panel, const char* prop)
{
    void* rec = GetPropA(panel, prop);
    RemovePropA(panel, prop);
    jMemFree(rec);
}

HWND jSrcPanelFrame(HWND panel, HINSTANCE instance, int id)
{
    HWND frame = jFrameCreate(panel, instance, id);
    if (!frame)
        return NULL;
    SendMessageA(frame, JKS_FRAMESETUP, 0, 5);
    RECT in = {10, 10, 10, 10};
    SendMessageA(frame, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&in));
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(frame, SW_SHOW);
    return frame;
}

void jSrcPanelHideCaption(HWND panel)
{
    HWND cap = GetDlgItem(panel, JKS_CAPTION_ID);
    if (cap)
        ShowWindow(cap, SW_HIDE);
}

int jSrcPanelContentRect(HWND panel, RECT* r)
{
    // Content coordinates (below a docked window's caption strip) for every child.
    if (!r || !jTW_GetClientRect(panel, r))
        return 0;
    InflateRect(r, -2, -2);
    r->top += 4;
    if (jTW_IsFLT(panel)) {
        r->right -= 6;
        r->bottom -= 6;
    }
    return 1;
}

void jSrcPanelFill(HWND frame, RECT* area, HWND content)
{
    RECT& r = *area;
    r.top += 4;
    if (frame)
        jToolWinPlace(frame, &r, 1);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    if (content)
        jTW_SetWindowPos(content, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

int jSrcPanelPlace(HWND w, RECT* area)
{
    if (!w || !area)
        return 0;
    MoveWindow(w, area->left, area->top, area->right - area->left, area->bottom - area->top, TRUE);
    area->right = area->left;
    area->bottom = area->top;
    return 1;
}

LRESULT jSrcPanelPassUp(HWND panel, NMHDR* h)
{
    h->hwndFrom = panel;
    h->idFrom = static_cast<UINT_PTR>(jTW_GetID(panel));
    return SendMessageA(GetParent(panel), JM_TOOLNOTIFY, h->idFrom, reinterpret_cast<LPARAM>(h));
}
