// Driving the engine's modal dialogs from a second thread, with the messages a user's
// actions send: the test thread runs the dialog, the driver finds it and acts on it.
#pragma once

#include <windows.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

struct FindDlg {
    HWND owner;  // NULL: a dialog without an owner of ours; else one owned by it
    HWND found;
};

inline bool isDialogClass(HWND w)
{
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    return strcmp(cls, "#32770") == 0;
}

// owner NULL: a dialog not owned by another dialog (the one under test); else one owned by
// owner (a message box or a file dialog it opened).
inline BOOL CALLBACK findDlgProc(HWND w, LPARAM lp)
{
    FindDlg* f = reinterpret_cast<FindDlg*>(lp);
    if (!isDialogClass(w) || !IsWindowVisible(w))
        return TRUE;
    HWND owner = GetWindow(w, GW_OWNER);
    bool match = f->owner ? owner == f->owner : !(owner && isDialogClass(owner));
    if (!match)
        return TRUE;
    f->found = w;
    return FALSE;
}

// A visible dialog of thread tid (owned by owner when given); NULL after ms.
inline HWND waitDialog(DWORD tid, HWND owner = NULL, DWORD ms = 15000)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        FindDlg f = {owner, NULL};
        EnumThreadWindows(tid, findDlgProc, reinterpret_cast<LPARAM>(&f));
        if (f.found)
            return f.found;
        Sleep(20);
    }
    return NULL;
}

inline std::string itemText(HWND dlg, int id)
{
    char buf[512] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

inline std::wstring windowTextW(HWND w)
{
    wchar_t buf[512] = L"";
    GetWindowTextW(w, buf, 512);
    return buf;
}

// Typing into an edit and leaving it.
inline void typeInto(HWND dlg, int id, const char* text)
{
    HWND edit = GetDlgItem(dlg, id);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(edit, EM_SETMODIFY, TRUE, 0);  // as typing leaves it
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

inline void clickButton(HWND dlg, int id)
{
    SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}

// A click that opens a modal box: posted, so that the driver can answer the box.
inline void clickButtonAsync(HWND dlg, int id)
{
    PostMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}

// Runs fn(dialog) on a driver thread while the test thread runs open(); the dialog's
// result. The driver closes nothing by itself: fn ends the dialog.
template <class Open, class Fn>
auto runDialog(Open open, Fn fn) -> decltype(open())
{
    DWORD tid = GetCurrentThreadId();
    bool found = true;
    std::thread driver([&] {
        HWND dlg = waitDialog(tid);
        if (!dlg) {
            found = false;
            return;
        }
        fn(dlg);
    });
    auto r = open();
    driver.join();
    EXPECT_TRUE(found) << "the dialog did not appear";
    return r;
}

// The pixels of a control's client area as they are on the screen (0x00RRGGBB, rows from the
// top), after letting it paint what it still has to.
inline std::vector<uint32_t> controlPixels(HWND c, int* width = NULL, int* height = NULL)
{
    RedrawWindow(c, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageA(GetParent(c), WM_NULL, 0, 0);
    RECT r;
    GetClientRect(c, &r);
    if (width)
        *width = r.right;
    if (height)
        *height = r.bottom;
    HDC dc = GetDC(c);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = r.right;
    bi.bmiHeader.biHeight = -r.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> px(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + r.right * r.bottom);
    for (uint32_t& v : px)
        v &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(c, dc);
    return px;
}
