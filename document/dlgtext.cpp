// The dialog kit: Shift-JIS texts in Unicode dialogs, running a dialog by name, its place.
#include "dlgtext.h"

#include <commctrl.h>
#include <stdio.h>

#include <vector>

#include "jtessel.h"
#include "trans.h"
#include "util.h"

namespace {
constexpr UINT kSjis = 932;
}

// NULL, empty and unconvertible texts all give an empty string, so callers can pass the result on
// without a check.
std::wstring dlgWide(const char* s)
{
    if (!s || !*s)
        return std::wstring();
    // A length of -1 makes the count include the terminator: "AB" gives 3, and the last resize
    // drops the string back to 2.
    int n = MultiByteToWideChar(kSjis, 0, s, -1, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kSjis, 0, s, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// The reverse of dlgWide, with the same two-pass count. Characters that code page 932 lacks are
// replaced by the system's default character, so a round trip can lose them.
std::string dlgSjis(const wchar_t* w)
{
    if (!w || !*w)
        return std::string();
    int n = WideCharToMultiByte(kSjis, 0, w, -1, NULL, 0, NULL, NULL);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kSjis, 0, w, -1, &s[0], n, NULL, NULL);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

std::string dlgGetText(HWND ctl)
{
    if (!ctl)
        return std::string();
    int n = GetWindowTextLengthW(ctl);
    // The reported length may be larger than the text, so the buffer is zeroed and the conversion
    // stops at the terminator instead of trusting n.
    std::vector<wchar_t> w(static_cast<size_t>(n) + 2, L'\0');
    GetWindowTextW(ctl, w.data(), n + 1);
    return dlgSjis(w.data());
}

std::string dlgGetItemText(HWND dlg, int id)
{
    return dlgGetText(GetDlgItem(dlg, id));
}

int dlgSetText(HWND ctl, const char* s)
{
    return ctl && SetWindowTextW(ctl, dlgWide(s).c_str()) ? 1 : 0;
}

int dlgSetItemText(HWND dlg, int id, const char* s)
{
    return dlgSetText(GetDlgItem(dlg, id), s);
}

int dlgMessage(HWND owner, const char* text, const char* caption, UINT type)
{
    return MessageBoxW(owner, dlgWide(text).c_str(), dlgWide(caption).c_str(), type);
}

// Falls back twice: to the given name when the table has no translation, and to the program's
// module when the parent's lacks the resource. An empty name gives -1, the value DialogBoxParamW
// also returns on failure, so callers should compare with their own OK value.
INT_PTR jDlgRunNamed(HWND parent, const char* name, int translate, DLGPROC proc, LPARAM param)
{
    const char* use = translate ? jTransText(name, NULL) : name;
    if (!use || !use[0])
        use = name;
    const std::wstring wname = dlgWide(use);
    if (wname.empty())
        return -1;
    HINSTANCE inst = parent ? jWinGetInstance(parent) : NULL;
    if (!inst || !FindResourceW(inst, wname.c_str(), MAKEINTRESOURCEW(5)))
        inst = GetModuleHandleW(NULL);
    return DialogBoxParamW(inst, wname.c_str(), parent, proc, param);
}

int dlgListAddColumn(HWND lv, int index, const char* text, int width)
{
    std::wstring w = dlgWide(text);
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = &w[0];
    // pszText is not const, so an empty title gets a writable buffer holding just a terminator.
    if (w.empty()) {
        static wchar_t empty[1] = L"";
        c.pszText = empty;
    }
    c.cx = width;
    c.iSubItem = index;
    return static_cast<int>(SendMessageW(lv, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
}

int dlgListInsertRow(HWND lv, int row, const char* text)
{
    std::wstring w = dlgWide(text);
    // The extra terminator keeps &w[0] a real element even when the text is empty.
    w.push_back(L'\0');
    LVITEMW it = {};
    it.mask = LVIF_TEXT;
    // A row past the end is appended, and a sorted list may place it elsewhere, so later calls
    // should use the returned index.
    it.iItem = row;
    it.pszText = &w[0];
    return static_cast<int>(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
}

int dlgListSetText(HWND lv, int row, int column, const char* text)
{
    std::wstring w = dlgWide(text);
    w.push_back(L'\0');
    LVITEMW it = {};
    it.iSubItem = column;
    it.pszText = &w[0];
    // The message takes the row from wParam, so iItem and the mask stay unset.
    return static_cast<int>(SendMessageW(lv, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it)));
}

std::string dlgListGetText(HWND lv, int row, int column)
{
    // Room for 4095 characters and the terminator; longer cell text is cut.
    std::vector<wchar_t> buf(4096, L'\0');
    LVITEMW it = {};
    it.iSubItem = column;
    it.pszText = buf.data();
    it.cchTextMax = static_cast<int>(buf.size());
    SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    return dlgSjis(buf.data());
}

int jDlgPlaceRestoreAt(HWND dlg, const DlgPlace* place, int first, int withSize)
{
    if (!dlg)
        return 0;
    const bool kept = place && place->shown;
    if (kept) {
        const RECT& r = place->rc;
        // SWP_NOSIZE makes the call ignore the width and height, so one call serves both settings
        // of withSize.
        SetWindowPos(dlg, NULL, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (withSize ? 0 : SWP_NOSIZE));
    } else if (first == kDlgFirstOverOwner) {
        jmtSetWinCenter(dlg, GetParent(dlg));
    } else if (first == kDlgFirstOnScreen) {
        jmtSetWinCenter(dlg, GetDesktopWindow());
    }
    // Runs for kept and first places alike, on the rectangle as it now is. The nearest monitor is
    // used, so a place kept on a screen since removed is still brought back into view. The dialog
    // is moved but not resized.
    RECT r;
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    if (GetWindowRect(dlg, &r) && GetMonitorInfoA(MonitorFromWindow(dlg, MONITOR_DEFAULTTONEAREST), &mi)) {
        RECT inside = r;
        jRectKeepInside(&inside, &mi.rcWork);
        if (inside.left != r.left || inside.top != r.top)
            SetWindowPos(dlg, NULL, inside.left, inside.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return kept ? 1 : 0;
}

void jDlgPlaceRestore(HWND dlg, const DlgPlace* place)
{
    jDlgPlaceRestoreAt(dlg, place, kDlgFirstOverOwner, 0);
}

// shown is set only once the rectangle has been read, so a failed read cannot make an unset place
// look kept.
void jDlgPlaceRemember(HWND dlg, DlgPlace* place)
{
    if (dlg && place && GetWindowRect(dlg, &place->rc))
        place->shown = 1;
}

int dlgSetItemFixed2(HWND dlg, int id, double v)
{
    char t[64];
    snprintf(t, sizeof t, "%.2f", v);
    return SetDlgItemTextA(dlg, id, t) ? 1 : 0;
}

int dlgSetItemNumber(HWND dlg, int id, int v)
{
    // The longest int, -2147483648, needs 11 characters and a terminator, so 16 bytes are enough.
    char t[16];
    snprintf(t, sizeof t, "%d", v);
    return SetDlgItemTextA(dlg, id, t) ? 1 : 0;
}

void dlgTakeFocused(HWND dlg, void (*take)(HWND dlg, int id))
{
    HWND focus = GetFocus();
    // take runs while the edit still has the focus, before SetFocus sends its EN_KILLFOCUS. It is
    // given the id of any focused child, buttons included, and has to ignore those it does not
    // know.
    if (take && focus && IsChild(dlg, focus))
        take(dlg, GetDlgCtrlID(focus));
    SetFocus(GetDlgItem(dlg, IDOK));
}

void dlgSelectField(HWND dlg, int id)
{
    HWND field = GetDlgItem(dlg, id);
    if (!field)
        return;
    // WM_NEXTDLGCTL is used in place of SetFocus so that the dialog manager also keeps the default
    // button's state right.
    SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageW(field, EM_SETSEL, 0, -1);
}
