// Driving modal dialogs from a test: the dialog runs on the test thread (inside the call under
// test) while a second thread finds it and sends what a user's choices, clicks and keys send.
#pragma once

#include <windows.h>

#include <string.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace kvdlg {

struct Find {
    int id;
    HWND found;
};

inline bool isOurDialog(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    return pid == GetCurrentProcessId() && strcmp(cls, "#32770") == 0;
}

inline BOOL CALLBACK findProc(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<Find*>(lp);
    if (isOurDialog(w) && IsWindowVisible(w) && IsWindowEnabled(w) && GetDlgItem(w, f->id)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK cancelProc(HWND w, LPARAM)
{
    if (isOurDialog(w) && IsWindowEnabled(w))
        PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

}  // namespace kvdlg

// The enabled (topmost modal) dialog of this process holding control id; a message box holds 0xFFFF.
inline HWND kvFindDialog(int id)
{
    kvdlg::Find f = {id, NULL};
    EnumWindows(kvdlg::findProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

inline HWND kvWaitDialog(int id, DWORD ms = 10000)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (HWND w = kvFindDialog(id))
            return w;
        Sleep(20);
    }
    return NULL;
}

// Waits until the dialog is gone.
inline bool kvWaitGone(HWND dlg, DWORD ms = 10000)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (!IsWindow(dlg) || !IsWindowVisible(dlg))
            return true;
        Sleep(20);
    }
    return false;
}

// Waits until cond() holds (what a dialog's posted commands leave behind); false when time ran out.
inline bool kvWaitUntil(const std::function<bool()>& cond, DWORD ms = 5000)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (cond())
            return true;
        Sleep(20);
    }
    return cond();
}

// A choice in a drop-down list: the selection moves and the dialog hears of it.
inline void kvChoose(HWND dlg, int id, int index)
{
    HWND combo = GetDlgItem(dlg, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// A click on a button; kvClickOpen for one that opens another modal dialog (no waiting for it).
inline void kvClick(HWND dlg, int id)
{
    SendMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}
inline void kvClickOpen(HWND dlg, int id)
{
    PostMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}

inline std::wstring kvText(HWND w);

// Types text into an edit as a user does: the keys are posted behind whatever the dialog has
// posted itself (a choice's posted refresh that rewrites the field comes first), and the call
// returns once the field reads the text; false when it never did.
inline bool kvTypeInto(HWND dlg, int id, const wchar_t* text)
{
    HWND edit = GetDlgItem(dlg, id);
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (const wchar_t* p = text; *p; ++p)
        PostMessageW(edit, WM_CHAR, *p, 0);
    return kvWaitUntil([&] { return kvText(edit) == text; });
}

inline std::wstring kvText(HWND w)
{
    wchar_t buf[512] = L"";
    GetWindowTextW(w, buf, 512);
    return buf;
}
inline std::wstring kvItemText(HWND dlg, int id)
{
    return kvText(GetDlgItem(dlg, id));
}
// Cut-off texts of a dialog: every radio button, check box and left label must show its whole text
// in the dialog's font, and every control must lie inside the dialog. One line per fault (empty: none).
inline std::wstring kvCutTexts(HWND dlg)
{
    std::wstring faults;
    RECT client;
    GetClientRect(dlg, &client);
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dlg, WM_GETFONT, 0, 0)));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
        const std::wstring text = kvText(c);
        const std::wstring name = std::to_wstring(GetDlgCtrlID(c)) + L" \"" + text + L"\"";
        if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
            faults += name + L" reaches out of the dialog\n";
        wchar_t cls[32] = L"";
        GetClassNameW(c, cls, 32);
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        const LONG type = style & BS_TYPEMASK;
        SIZE ext = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ext);
        int need = -1;
        if (!lstrcmpiW(cls, L"Button") && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON ||
                                           type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
            need = ext.cx + GetSystemMetrics(SM_CXMENUCHECK) + 2;
        else if (!lstrcmpiW(cls, L"Static") && (style & SS_TYPEMASK) == SS_LEFT && !text.empty() &&
                 text.find(L'\n') == std::wstring::npos && ext.cy * 2 > r.bottom - r.top)
            need = ext.cx;  // a one-line label (a label of several lines wraps)
        if (need > r.right - r.left)
            faults += name + L" cuts its text (" + std::to_wstring(r.right - r.left) + L" of " +
                      std::to_wstring(need) + L" pixels)\n";
    }
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    return faults;
}

// The selected entry of a drop-down list.
inline std::wstring kvComboText(HWND dlg, int id)
{
    HWND combo = GetDlgItem(dlg, id);
    int sel = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    wchar_t buf[256] = L"";
    if (sel >= 0 && SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) < 256)
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// A message box's text and caption, then its button.
struct KvBoxSeen {
    std::wstring text, caption;
};
inline KvBoxSeen kvAnswerBox(HWND box, int button)
{
    KvBoxSeen seen{kvItemText(box, 0xFFFF), kvText(box)};
    kvClick(box, button);
    return seen;
}

// Runs modal() on this thread while drive() works the dialogs from another one. A driver that
// stopped early (a failed check) leaves no dialog open: what is left is cancelled until modal()
// returns.
inline int kvRunModal(const std::function<int()>& modal, const std::function<void()>& drive)
{
    std::atomic<bool> done(false);
    std::thread driver([&] {
        drive();
        for (int i = 0; i < 200 && !done; ++i) {
            Sleep(50);
            if (!done)
                EnumWindows(kvdlg::cancelProc, 0);
        }
    });
    int result = modal();
    done = true;
    driver.join();
    return result;
}
