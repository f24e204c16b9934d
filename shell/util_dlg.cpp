// Dialog and control helpers: list views, tooltips, picture buttons, combos, numbers in edit
// fields and the common file dialog.
#include "util_button.h"
#include "util_dc.h"
#include "util_geom.h"
#include "util_listview.h"
#include "util_path.h"
#include "util_sjis.h"
#include "util_text.h"
#include "util_tooltip.h"

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jbase.h"

// The subitem number is also the insert position, so columns are best added in rising order.
// Returns the new column's index, or -1.
int jListViewAddColumn(HWND lv, const char* text, int width, int subitem, int format)
{
    LVCOLUMNA c = {};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<char*>(text ? text : "");
    c.iSubItem = subitem;
    return static_cast<int>(SendMessageA(lv, LVM_INSERTCOLUMNA, subitem, reinterpret_cast<LPARAM>(&c)));
}

// Fills only the first column; jListViewSetSubItem adds the others. Use the returned index for
// them, not row: a sorting list picks its own place, and a row past the end is appended. -1 means
// failure.
int jListViewAddItem(HWND lv, const char* text, int row)
{
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = row;
    it.pszText = const_cast<char*>(text ? text : "");
    return static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

int jListViewAddImageItem(HWND lv, const char* text, int row, int image)
{
    LVITEMA it = {};
    // The list reads iImage only because LVIF_IMAGE is in the mask; image is an index into the
    // list's image list.
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = row;
    it.iImage = image;
    it.pszText = const_cast<char*>(text ? text : "");
    return static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

// Changes a row that must already exist. The result is 1 or 0, unlike the insert helpers, which
// give an index or -1.
int jListViewSetSubItem(HWND lv, const char* text, int row, int subitem)
{
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = row;
    it.iSubItem = subitem;
    it.pszText = const_cast<char*>(text ? text : "");
    return static_cast<int>(SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

namespace {
// Property of the parent window that holds the shared tooltip's handle; jCtlAddTooltip writes it
// and jCtlTooltipOf reads it.
constexpr char kTipProp[] = "KvCtlTooltip";
}

// The controls of one window share one tooltip window, which goes with that window. Each control
// shows its own text as with a tooltip window of its own, but a popup per control costs time:
// thirteen buttons (the layout box) take about 9 ms with the shared window and 30 ms with one
// each under Wine (TooltipBench).
int jCtlAddTooltip(HWND ctl, const char* text, HINSTANCE inst)
{
    if (!ctl || !IsWindow(ctl))
        return 0;
    HWND parent = GetParent(ctl);
    HWND tip = parent ? static_cast<HWND>(GetPropA(parent, kTipProp)) : NULL;
    // The property can outlive the tooltip window. A dead handle counts as none, and the new
    // window's handle then replaces it.
    if (tip && !IsWindow(tip))
        tip = NULL;
    if (!tip) {
        // The owner is the parent, so Windows destroys the tooltip together with it. A control
        // without a parent owns its tooltip itself, and that one is not remembered for later
        // calls.
        tip = CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, parent ? parent : ctl, NULL, inst, NULL);
        if (!tip)
            return 0;
        if (parent)
            SetPropA(parent, kTipProp, tip);
    }
    TTTOOLINFOA ti = {};
    // The V1 size leaves out the later fields; version 5 of the common controls rejects the larger
    // structure.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // TTF_IDISHWND makes uId a window handle, so the whole control is the tool. TTF_SUBCLASS lets
    // the tooltip watch the control's mouse messages itself, with no relaying in the message loop.
    ti.uFlags = TTF_IDISHWND | TTF_CENTERTIP | TTF_SUBCLASS;
    ti.hwnd = ctl;
    ti.uId = reinterpret_cast<UINT_PTR>(ctl);
    ti.hinst = inst;
    ti.lpszText = const_cast<char*>(text ? text : "");
    return SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) ? 1 : 0;
}

// Looks up only and never creates: NULL until jCtlAddTooltip has made the shared window, and again
// once that window is gone.
HWND jCtlTooltipOf(HWND parent)
{
    HWND tip = parent ? static_cast<HWND>(GetPropA(parent, kTipProp)) : NULL;
    return tip && IsWindow(tip) ? tip : NULL;
}

namespace {
// Each button keeps its former window procedure under this property, so one PictureBtnProc can
// serve buttons whose former procedures differ.
constexpr char kBtnProcProp[] = "VELLO_BTN_PROC";
}

LRESULT CALLBACK PictureBtnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Read before the WM_NCDESTROY branch removes the property; the call at the end still needs
    // it.
    WNDPROC prev = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kBtnProcProp));
    // The button under the mouse takes the focus, which is what makes jBtnDrawPicture choose the
    // focus picture. The test avoids setting the focus again on every move.
    if (msg == WM_MOUSEMOVE && GetFocus() != hwnd)
        SetFocus(hwnd);
    // The last message a window gets: the property is removed and the former procedure put back,
    // which then still handles this message through the local copy.
    if (msg == WM_NCDESTROY) {
        RemovePropA(hwnd, kBtnProcProp);
        if (prev)
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    }
    return prev ? CallWindowProcA(prev, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

int jBtnSubclassPicture(HWND btn)
{
    if (!btn)
        return 0;
    LONG_PTR prev = SetWindowLongPtrA(btn, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PictureBtnProc));
    SetPropA(btn, kBtnProcProp, reinterpret_cast<HANDLE>(prev));
    return 1;
}

// bitmaps[0] is the normal picture and must exist; [1] is for focus and pushed, [2] for focus
// alone. Where one of these is NULL, or the button is pushed without focus, [0] is drawn.
int jBtnDrawPicture(const DRAWITEMSTRUCT* dis, const HBITMAP bitmaps[3])
{
    if (!dis || dis->CtlType != ODT_BUTTON || !bitmaps || !bitmaps[0])
        return 0;
    bool focus = (dis->itemState & ODS_FOCUS) != 0;
    bool pushed = (dis->itemState & ODS_SELECTED) != 0;
    HBITMAP b = bitmaps[0];
    if (focus && pushed && bitmaps[1])
        b = bitmaps[1];
    else if (focus && !pushed && bitmaps[2])
        b = bitmaps[2];
    // 0x12 centres across and keeps to the top: a picture 60 wide on a button 100 wide goes to x =
    // 20, y = 0.
    return jDcDrawBitmapAligned(dis->hDC, b, 0x12);
}

// The search begins after index start and wraps round, so -1 covers the list from its first item.
// Case is ignored, unlike in jComboSelectSjis. Without a match the selection stays as it was.
int jComboSelectString(HWND combo, int start, const char* text)
{
    LRESULT i = SendMessageA(combo, CB_FINDSTRINGEXACT, start, reinterpret_cast<LPARAM>(text ? text : ""));
    if (i == CB_ERR)
        return -1;
    SendMessageA(combo, CB_SETCURSEL, i, 0);
    return static_cast<int>(i);
}

int jDlgSetFloat(HWND dlg, int id, double value, int decimals)
{
    static const char* const kFormats[] = {"%.1f", "%.2f", "%.3f", "%.4f"};
    // Outside 1 to 4 there is no format, and the field keeps its text. Otherwise 3.14159 with 2
    // decimals shows as 3.14.
    if (decimals < 1 || decimals > 4)
        return 0;
    char text[64];
    snprintf(text, sizeof text, kFormats[decimals - 1], value);
    return SetDlgItemTextA(dlg, id, text) ? 1 : 0;
}

// An empty field or text that is no number gives 0, and "12abc" gives 12; the caller can't tell a
// typed 0 from no number.
double jDlgGetFloat(HWND dlg, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return atof(text);
}

// Turns "All|*.*" into "All", a zero, "*.*" and two zeros, the list form the file dialog expects.
// That takes 9 bytes; with a smaller outSize it returns 0 and leaves out unfinished.
int jFileDlgFilter(const char* filter, char* out, int outSize)
{
    if (!filter || !out || outSize < 2)
        return 0;
    int n = 0;
    for (const char* p = filter; *p;) {
        // The second byte of a Shift-JIS character can be 0x7C, the code of "|", so characters are
        // copied whole. A lead byte right before the end counts as one byte, or the loop would
        // step over the closing zero.
        int l = (IsDBCSLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
        if (n + l + 2 > outSize)
            return 0;
        if (l == 1 && *p == '|')
            out[n++] = 0;
        else
            for (int i = 0; i < l; ++i)
                out[n++] = p[i];
        p += l;
    }
    out[n] = 0;
    out[n + 1] = 0;
    return 1;
}

// path is both input and output and must hold MAX_PATH bytes. It changes only when the user
// confirms; the result is then the chosen filter's number, counted from 1, and otherwise -1.
int jFileDlg(HWND owner, int save, char* path, const char* filter, const char* defExt)
{
    // One record for every call, so that the filter chosen last is offered again.
    static OPENFILENAMEA ofn;
    static bool zeroed;
    static char filterBuf[2048];
    static char dir[MAX_PATH];
    if (!zeroed) {
        ZeroMemory(&ofn, sizeof ofn);
        zeroed = true;
    }
    if (!path)
        return -1;
    // A NULL filter becomes "|", which converts to a leading zero, so the dialog gets no filter
    // list at all.
    if (!jFileDlgFilter(filter ? filter : "|", filterBuf, sizeof filterBuf))
        filterBuf[0] = filterBuf[1] = 0;
    char file[MAX_PATH] = "";
    jPathGetDir(path, dir);
    size_t dl = strlen(dir);
    // dir still ends in its separator here, so its length is where the name begins: for
    // "C:\Signs\a.dgx" it is 9 and file gets "a.dgx".
    jStrCopyN(file, path + dl, sizeof file);
    // A drive root keeps its backslash, since "C:" alone means the current folder of that drive.
    if (dl > 1 && dir[dl - 1] == '\\' && dir[dl - 2] != ':')
        dir[dl - 1] = 0;  // the folder itself, not its trailing separator
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = owner ? jWinGetInstance(owner) : NULL;
    ofn.lpstrFilter = filterBuf[0] ? filterBuf : NULL;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = dir[0] ? dir : NULL;
    ofn.lpstrDefExt = defExt;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY |
                (save ? OFN_OVERWRITEPROMPT : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    // file is a local array, so the static record must not keep pointing at it.
    ofn.lpstrFile = NULL;
    if (!ok)
        return -1;
    jStrCopyN(path, file, MAX_PATH);
    return static_cast<int>(ofn.nFilterIndex);
}

namespace {

constexpr UINT kSjisCodePage = 932;

std::wstring sjisToWide(const char* text)
{
    if (!text || !text[0])
        return std::wstring();
    // With length -1 the count includes the closing zero, which the resize below drops: one
    // double-byte character gives n = 2 and a string of length 1.
    int n = MultiByteToWideChar(kSjisCodePage, 0, text, -1, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kSjisCodePage, 0, text, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

}  // namespace

int jWinSetTextSjis(HWND w, const char* sjis)
{
    // The temporary wide string lives until the whole expression ends, so its pointer holds during
    // the call. The other one-line helpers below rely on this too.
    return w && SetWindowTextW(w, sjisToWide(sjis).c_str()) ? 1 : 0;
}

int jStatusSetTextSjis(HWND bar, int part, const char* sjis)
{
    return bar && SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(part),
                               reinterpret_cast<LPARAM>(sjisToWide(sjis ? sjis : "").c_str()))
               ? 1
               : 0;
}

int jMenuAppendSjis(HMENU menu, UINT flags, UINT_PTR id, const char* sjis)
{
    return menu && AppendMenuW(menu, flags, id, sjisToWide(sjis ? sjis : "").c_str()) ? 1 : 0;
}

// The tool is a rectangle in the owner's client area, not a control: without TTF_IDISHWND, id is a
// plain number that tells the owner's areas apart.
int jTipAddToolSjis(HWND tips, HWND owner, UINT_PTR id, const RECT* area, const char* sjis)
{
    if (!tips || !owner || !area)
        return 0;
    std::wstring text = sjisToWide(sjis);
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = id;
    ti.rect = *area;
    // An empty string still has its closing zero at index 0, so this pointer is valid for a NULL
    // text too.
    ti.lpszText = &text[0];
    return SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) ? 1 : 0;
}

// Returns 0 with out "" when there is no window, no text or more than 65536 characters, so an
// empty field looks like a failure.
int jWinGetTextSjis(HWND w, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    int len = w ? GetWindowTextLengthW(w) : 0;
    if (len <= 0 || len > 65536)
        return 0;
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    GetWindowTextW(w, &text[0], len + 1);
    int n = WideCharToMultiByte(kSjisCodePage, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    if (n <= 0)
        return 0;
    std::string all(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kSjisCodePage, 0, text.c_str(), -1, &all[0], n, NULL, NULL);
    // The text is converted in full first and then cut to out, because WideCharToMultiByte fails
    // on a buffer that is too small.
    jStrCopyBounded(out, static_cast<size_t>(size), all.c_str());
    return 1;
}

LRESULT jComboAddSjis(HWND combo, const char* sjis)
{
    return SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjisToWide(sjis).c_str()));
}

LRESULT jListAddSjis(HWND list, const char* sjis)
{
    return SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjisToWide(sjis).c_str()));
}

int jComboGetTextSjis(HWND combo, int index, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len == CB_ERR || len < 0 || len > 4096)
        return 0;
    std::wstring w(static_cast<size_t>(len) + 1, L'\0');
    if (SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&w[0])) == CB_ERR)
        return 0;
    int n = WideCharToMultiByte(kSjisCodePage, 0, w.c_str(), -1, NULL, 0, NULL, NULL);
    // n includes the closing zero. A text that does not fit is refused, not cut, so
    // jComboSelectSjis can't match on the first part of a longer item.
    if (n <= 0 || n > size)
        return 0;
    WideCharToMultiByte(kSjisCodePage, 0, w.c_str(), -1, out, size, NULL, NULL);
    return 1;
}

// Compares the Shift-JIS bytes exactly, case included, and selects the first equal item. Items of
// 512 bytes or more are passed over; without a match the selection stays.
int jComboSelectSjis(HWND combo, const char* text)
{
    if (!text)
        return -1;
    int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    char item[512];
    for (int i = 0; i < n; ++i) {
        if (jComboGetTextSjis(combo, i, item, sizeof item) && strcmp(item, text) == 0) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return i;
        }
    }
    return -1;
}
