// Base: the settings store's editor dialog, and the Windows version the program runs on.
//
// The editor lists the sub-directories of the store's current directory with a tick box each
// (ticked = state 0, active). The dialog is a Unicode window built in memory: names and the
// title are Shift-JIS bytes and are converted from code page 932 explicitly, so they read the
// same under every system code page.
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jregs.h"

namespace {

// Lets the user switch a store's sub-directories on and off in a modal dialog, and separately
// reports the Windows version as one number. jRegsEditDlg takes a snapshot of names and states
// into an EditState, builds the dialog template as 16-bit words, and passes the snapshot's address
// to editProc. The dialog procedure fills the list from it and, on OK alone, writes the differing
// rows back to the store. The snapshot lives on the caller's stack, which works because the dialog
// call returns only once the dialog has closed.
enum { kIdList = 100 };

// names and states run in parallel: index i in both is also row i of the list, so entries must be
// added together and rows must not be reordered.
struct EditState {
    RegsHandle regs;
    std::vector<std::string> names;
    std::vector<int> states;
    std::wstring title;
    int changed;
};

std::wstring fromSjis(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // The length -1 makes the count include the terminator: "ab" plus one double-byte character
    // gives n = 4, and the later resize leaves 3.
    int n = MultiByteToWideChar(932, 0, text, -1, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, text, -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

bool japanese()
{
    return GetACP() == 932;
}

INT_PTR CALLBACK editProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    EditState* st = reinterpret_cast<EditState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        st = reinterpret_cast<EditState*>(lp);
        // Messages sent before this one find a null state pointer, so only cases that run after it
        // may use st.
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        SetWindowTextW(dlg, st->title.c_str());
        SetDlgItemTextW(dlg, IDCANCEL, japanese() ? L"\x30AD\x30E3\x30F3\x30BB\x30EB" : L"Cancel");
        HWND list = GetDlgItem(dlg, kIdList);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        RECT rc;
        GetClientRect(list, &rc);
        LVCOLUMNW col = {};
        col.mask = LVCF_WIDTH;
        // Leaves room for a vertical scroll bar: a client width of 300 with a 17 pixel bar gives a
        // column of 279.
        col.cx = rc.right - GetSystemMetrics(SM_CXVSCROLL) - 4;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
        for (size_t i = 0; i < st->names.size(); ++i) {
            std::wstring name = fromSjis(st->names[i].c_str());
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = &name[0];
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            // The tick can be set only once the row exists and the list has its checkbox style.
            ListView_SetCheckState(list, static_cast<int>(i), st->states[i] == 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            HWND list = GetDlgItem(dlg, kIdList);
            for (size_t i = 0; i < st->names.size(); ++i) {
                const int active = ListView_GetCheckState(list, static_cast<int>(i)) ? 1 : 0;
                // Any nonzero state counts as inactive, so a stored 2 whose row stays unticked is
                // not rewritten as 1.
                const int was = st->states[i] == 0 ? 1 : 0;
                if (active != was) {
                    jRegsSetDirState(st->regs, st->names[i].c_str(), active ? 0 : 1);
                    st->changed = 1;
                }
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        // Esc and the caption's close button arrive here too; the store is left untouched.
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The template in memory: the dialog, the list, OK and Cancel.
struct TemplateWriter {
    std::vector<WORD> words;
    // Each item header must start on a DWORD boundary, so an odd word count gets one word of
    // padding.
    void align()
    {
        if (words.size() % 2)
            words.push_back(0);
    }
    void dword(DWORD v)
    {
        words.push_back(LOWORD(v));
        words.push_back(HIWORD(v));
    }
    void text(const wchar_t* s)
    {
        for (; *s; ++s)
            words.push_back(static_cast<WORD>(*s));
        words.push_back(0);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* cls, WORD atom,
              const wchar_t* caption)
    {
        align();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        words.push_back(static_cast<WORD>(x));
        words.push_back(static_cast<WORD>(y));
        words.push_back(static_cast<WORD>(cx));
        words.push_back(static_cast<WORD>(cy));
        words.push_back(id);
        if (cls) {
            text(cls);
        } else {
            // 0xFFFF announces a predefined class given by number instead of a name; the callers
            // pass 0x0080, the button class.
            words.push_back(0xFFFF);
            words.push_back(atom);
        }
        text(caption);
        // Zero bytes of creation data; the word is required even when there are none.
        words.push_back(0);
    }
};

}  // namespace

KVAPI int jRegsEditDlg(HWND owner, RegsHandle regs, const char* title)
{
    const int count = jRegsGetDirCount(regs);
    // A negative count ends here, while zero still opens the dialog with an empty list.
    if (count < 0)
        return 0;
    EditState st;
    st.regs = regs;
    st.changed = 0;
    st.title = fromSjis(title);
    for (int i = 0; i < count; ++i) {
        char name[64] = {0};
        if (!jRegsGetDirName(regs, i, name, sizeof name))
            continue;
        st.names.push_back(name);
        st.states.push_back(jRegsGetDirState(regs, name));
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    // Registers the list-view class; without it the list cannot be created and the dialog fails to
    // open.
    InitCommonControlsEx(&icc);

    TemplateWriter t;
    t.dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.dword(0);
    // Must equal the number of item() calls below.
    t.words.push_back(3);  // items
    t.words.push_back(0);
    t.words.push_back(0);
    t.words.push_back(220);
    t.words.push_back(160);
    t.words.push_back(0);  // no menu
    t.words.push_back(0);  // default class
    t.words.push_back(0);  // caption set at WM_INITDIALOG
    // Point size and face name are present because DS_SETFONT is set, and must follow the caption
    // directly.
    t.words.push_back(9);
    t.text(L"MS Shell Dlg");
    t.item(LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 7, 7, 206, 124, kIdList,
           WC_LISTVIEWW, 0, L"");
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 106, 139, 50, 14, IDOK, NULL, 0x0080, L"OK");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, 163, 139, 50, 14, IDCANCEL, NULL, 0x0080, L"Cancel");
    t.align();
    const INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), reinterpret_cast<LPCDLGTEMPLATEW>(t.words.data()),
                                              owner, editProc, reinterpret_cast<LPARAM>(&st));
    // Cancel, a failed dialog and OK without a difference all give 0.
    return r == IDOK && st.changed ? 1 : 0;
}

// 95, 98 and 1000 (Me) for the old family; on NT: 2000 for Windows 2000, else major x 1000 +
// minor x 100 (XP 5100, Vista 6000, 7 6100, 8.1 6300, 10 10000).
KVAPI int jWindowsOS(void)
{
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&v))
        return 0;
#pragma GCC diagnostic pop
    // Windows 98 reports minor version 10, which is below 90; Me reports 90.
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return v.dwMinorVersion == 0 ? 95 : v.dwMinorVersion < 90 ? 98 : 1000;
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0)
        return 2000;
    return static_cast<int>(v.dwMajorVersion * 1000 + v.dwMinorVersion * 100);
}
