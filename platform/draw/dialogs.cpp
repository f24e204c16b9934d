// Draw: the library's small modal dialogs (font choice, palette choice, colour profiles) built
// from in-memory templates, the colour chip of a static control and the default profiles.
#include <string.h>

#include <string>
#include <vector>

#include "drawint.h"

#include <commctrl.h>

// The record comes straight from callers of the exported jCol2ProfileSelectDlg, so its layout is
// part of the interface; a change of its size or of the intent's offset stops the build here.
static_assert(sizeof(PfSettings) == 524 && offsetof(PfSettings, nPfIntent) == 520, "profile settings");

namespace {

// Control ids, kept clear of IDOK (1) and IDCANCEL (2), which the dialog procedures handle beside
// them.
constexpr int kIdList = 100;
constexpr int kIdRgb = 101;
constexpr int kIdCmyk = 102;
constexpr int kIdIntent = 103;

// A dialog template assembled word by word (DLGTEMPLATE and DLGITEMTEMPLATE are DWORD aligned).
struct Template {
    std::vector<WORD> w;
    // Pads to an even number of words counted from the start of the buffer: 27 words become 28, 28
    // stay as they are.
    void align()
    {
        if (w.size() % 2)
            w.push_back(0);
    }
    // Appends the text with its terminator, so "OK" takes three words; an empty text is a single
    // zero word, which a template reads as no text.
    void text(const wchar_t* s)
    {
        for (; *s; ++s)
            w.push_back(*s);
        w.push_back(0);
    }
    // Low word first, which is how a DWORD lies in little-endian memory.
    void dword(DWORD v)
    {
        w.push_back(LOWORD(v));
        w.push_back(HIWORD(v));
    }
    // Writes the header in the fixed order the system reads it. The items argument must equal the
    // number of item() calls that follow, the two of listButtons included, because the system
    // walks exactly that many entries.
    void begin(const wchar_t* caption, int items, short cx, short cy, const wchar_t* face = L"MS Shell Dlg")
    {
        dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
        dword(0);
        w.push_back(static_cast<WORD>(items));
        w.push_back(0);
        w.push_back(0);
        w.push_back(cx);
        w.push_back(cy);
        w.push_back(0);  // no menu
        w.push_back(0);  // default class
        text(caption);
        // Point size and face name belong in the template only because DS_SETFONT is in the style;
        // without that flag the system would not expect them here.
        w.push_back(9);
        text(face);
    }
    // Appends one control, starting on a DWORD boundary as the format demands. The 0xFFFF word
    // says that a predefined class number follows instead of a class name, and the closing zero is
    // the length of the creation data, here none.
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const wchar_t* title)
    {
        align();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        w.push_back(x);
        w.push_back(y);
        w.push_back(cx);
        w.push_back(cy);
        w.push_back(id);
        w.push_back(0xFFFF);
        w.push_back(cls);  // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box
        text(title);
        w.push_back(0);
    }
    // The pointer leads into the vector, so it holds only until something more is appended and
    // while the Template lives.
    const DLGTEMPLATE* get()
    {
        align();
        return reinterpret_cast<const DLGTEMPLATE*>(w.data());
    }
};

// Finds the module that contains this very function by its address, which also works inside a DLL,
// where the process's own handle would be the wrong one. The reference count is left alone, so the
// caller has nothing to free.
HINSTANCE selfInstance()
{
    HMODULE m = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&selfInstance), &m);
    return m;
}

// Puts OK and Cancel in the bottom right corner. For a 200 by 180 dialog, OK spans x 90 to 140 and
// Cancel 144 to 194, both from y 160 to 174.
void listButtons(Template& t, short cx, short cy, const wchar_t* cancel = L"Cancel")
{
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, cx - 110, cy - 20, 50, 14, IDOK, 0x80, L"OK");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, cx - 56, cy - 20, 50, 14, IDCANCEL, 0x80, cancel);
}

// The profile dialog's texts in the interface language (the Japanese ones are those of the
// colour engine's own profile dialog, the same choice).
struct ProfileTexts {
    const wchar_t *caption, *rgb, *cmyk, *intent, *cancel, *face;
    // The order matters: a text's position here is the value stored in nPfIntent, since the combo
    // box is filled in this order and not sorted.
    const wchar_t* intents[4];
};
const ProfileTexts kProfileJa = {L"ﾌﾟﾛﾌｧｲﾙ設定", L"RGB：", L"CMYK：", L"ｲﾝﾃﾝﾄ：", L"ｷｬﾝｾﾙ", L"MS UI Gothic",
                                 {L"視覚的", L"相対的色彩", L"彩度", L"絶対的色彩"}};
const ProfileTexts kProfileEn = {L"Colour profiles", L"RGB", L"CMYK", L"Intent", L"Cancel", L"MS Shell Dlg",
                                 {L"Perceptual", L"Relative colorimetric", L"Saturation", L"Absolute colorimetric"}};

const ProfileTexts& profileTexts()
{
    return jLangDecideJapanese() ? kProfileJa : kProfileEn;
}

// The font and colour choices' captions and buttons in the interface language.
struct ChoiceTexts {
    const wchar_t *font, *colour, *cancel, *face;
};
const ChoiceTexts kChoiceJa = {L"ﾌｫﾝﾄ選択", L"ｶﾗｰ選択", L"ｷｬﾝｾﾙ", L"MS UI Gothic"};
const ChoiceTexts kChoiceEn = {L"Font", L"Colour", L"Cancel", L"MS Shell Dlg"};

const ChoiceTexts& choiceTexts()
{
    return jLangDecideJapanese() ? kChoiceJa : kChoiceEn;
}

// Names of fonts and colours are Shift-JIS in either interface language; a Unicode list shows
// them as such (the system's code page would read them as other letters in the English one).
std::wstring fromShiftJis(const char* text)
{
    std::wstring out;
    // 932 is the Shift-JIS code page. The count includes the terminator, so a null or empty text
    // and a failed conversion all end in an empty string.
    const int n = text && *text ? MultiByteToWideChar(932, 0, text, -1, NULL, 0) : 0;
    if (n > 1) {
        out.resize(static_cast<size_t>(n));
        MultiByteToWideChar(932, 0, text, -1, &out[0], n);
        out.resize(static_cast<size_t>(n - 1));
    }
    return out;
}

struct FontDlg {
    // The font number to preselect on the way in; after OK the chosen number, or -1 when nothing
    // was selected.
    int current;
    std::vector<int> numbers;  // list position -> font number
};

// The FontDlg arrives as the parameter of WM_INITDIALOG and is kept in DWLP_USER for later
// messages. Until then st is null, so a case that can run earlier must not use it.
INT_PTR CALLBACK FontSelectDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = reinterpret_cast<FontDlg*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        st = reinterpret_cast<FontDlg*>(lp);
        HWND list = GetDlgItem(dlg, kIdList);
        for (int i = 0; i < jFontGetRegistNum(); ++i) {
            FontInfo fi;
            if (!jFontGetInfo(&fi, i) || fi.nKind == 1)
                continue;
            const std::wstring name = fromShiftJis(fi.szName);
            if (name.empty())
                continue;
            // The list sorts itself, so a row's position says nothing about the font; the font
            // number travels as item data and is read back from there on OK.
            int pos = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
            if (pos >= 0) {
                SendMessageA(list, LB_SETITEMDATA, pos, i);
                if (i == st->current)
                    SendMessageA(list, LB_SETCURSEL, pos, 0);
            }
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == kIdList && HIWORD(wp) == LBN_DBLCLK)) {
            HWND list = GetDlgItem(dlg, kIdList);
            int pos = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            // Without a selection LB_GETCURSEL gives a negative value, so OK then yields -1, the
            // same result as Cancel.
            st->current = pos >= 0 ? static_cast<int>(SendMessageA(list, LB_GETITEMDATA, pos, 0)) : -1;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

struct PaletteDlg {
    HDPALETTE pal;
    // The entry to preselect, then the chosen one after OK; -1 stands for no selection.
    int index;
};

INT_PTR CALLBACK PaletteDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = reinterpret_cast<PaletteDlg*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        st = reinterpret_cast<PaletteDlg*>(lp);
        HWND list = GetDlgItem(dlg, kIdList);
        // Each entry's name and RGB as the list's text: the name is Shift-JIS ("赤") in either
        // interface language.
        for (int i = 0; i < jPaletteGetNum(st->pal); ++i) {
            // A missing entry still gets a row, with no name and black values. Skipping it would
            // shift the rows after it, and a row's position is used directly as the palette index.
            const Cref2* c = jPaletteGetItem(st->pal, i);
            const DWORD rgb = c ? crefDisplay(c) : 0;
            wchar_t values[48];
            wsprintfW(values, L"  (%d, %d, %d)", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
            const std::wstring text = (c ? fromShiftJis(c->szName) : std::wstring()) + values;
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageA(list, LB_SETCURSEL, st->index, 0);
        return TRUE;
    }
    case WM_MEASUREITEM:
        // A fixed-height owner-drawn list asks for this while it is being created, before
        // WM_INITDIALOG, so the state pointer is not yet set and the height must not depend on it.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
        return TRUE;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // The item number is -1 when the list is empty and only the focus is to be drawn; there is
        // no entry to look up.
        if (static_cast<int>(di->itemID) < 0)
            return TRUE;
        const Cref2* c = jPaletteGetItem(st->pal, static_cast<int>(di->itemID));
        bool sel = (di->itemState & ODS_SELECTED) != 0;
        FillRect(di->hDC, &di->rcItem, GetSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // In a row 18 pixels high starting at 0, 0 the chip covers x 2 to 40 and y 2 to 16; the
        // text begins at 46, leaving a gap of six.
        RECT chip = {di->rcItem.left + 2, di->rcItem.top + 2, di->rcItem.left + 40, di->rcItem.bottom - 2};
        HBRUSH br = CreateSolidBrush(c ? crefDisplay(c) : 0);
        FillRect(di->hDC, &chip, br);
        DeleteObject(br);
        FrameRect(di->hDC, &chip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // LB_GETTEXTLEN leaves out the terminator but LB_GETTEXT writes it, hence the extra
        // character, which the resize below cuts off again.
        std::wstring text(static_cast<size_t>(SendMessageW(di->hwndItem, LB_GETTEXTLEN, di->itemID, 0)) + 1, L'\0');
        const LRESULT got = SendMessageW(di->hwndItem, LB_GETTEXT, di->itemID, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        SetBkMode(di->hDC, TRANSPARENT);
        SetTextColor(di->hDC, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr = di->rcItem;
        tr.left += 46;
        // DT_NOPREFIX shows an ampersand in a colour's name as it is instead of underlining the
        // next letter.
        DrawTextW(di->hDC, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == kIdList && HIWORD(wp) == LBN_DBLCLK)) {
            st->index = static_cast<int>(SendDlgItemMessageA(dlg, kIdList, LB_GETCURSEL, 0, 0));
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Works directly on the caller's record, but writes to it only on OK, so Cancel leaves it as it
// was.
INT_PTR CALLBACK ProfileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* pf = reinterpret_cast<PfSettings*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        pf = reinterpret_cast<PfSettings*>(lp);
        SetDlgItemTextA(dlg, kIdRgb, pf->szPfRgb);
        SetDlgItemTextA(dlg, kIdCmyk, pf->szPfCmyk);
        for (const wchar_t* s : profileTexts().intents)
            SendDlgItemMessageW(dlg, kIdIntent, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // An intent outside 0 to 3 is shown as the first one, and OK then stores the value shown.
        SendDlgItemMessageA(dlg, kIdIntent, CB_SETCURSEL, pf->nPfIntent >= 0 && pf->nPfIntent <= 3 ? pf->nPfIntent : 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // The size bounds the copy with its terminator, so a longer entry is cut to fit the
            // field.
            GetDlgItemTextA(dlg, kIdRgb, pf->szPfRgb, sizeof pf->szPfRgb);
            GetDlgItemTextA(dlg, kIdCmyk, pf->szPfCmyk, sizeof pf->szPfCmyk);
            int i = static_cast<int>(SendDlgItemMessageA(dlg, kIdIntent, CB_GETCURSEL, 0, 0));
            pf->nPfIntent = i >= 0 ? i : 0;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}


}  // namespace

// The chosen font's number, or -1 after Cancel (or with no font to choose).
KVAPI int jFontSelectDlg(HWND owner, int number)
{
    const ChoiceTexts& tx = choiceTexts();
    Template t;
    // Three controls: the list and the two buttons.
    t.begin(tx.font, 3, 200, 180, tx.face);
    // LBS_NOTIFY is what makes the list report the double-click that the procedure takes as OK.
    t.item(LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 6, 188, 146, kIdList, 0x83, L"");
    listButtons(t, 200, 180, tx.cancel);
    FontDlg st{number, {}};
    // The call returns only after the dialog has closed, so a pointer to the local state is
    // enough. If the dialog cannot be created the result is not 1 and the caller gets -1, as after
    // Cancel.
    INT_PTR r = DialogBoxIndirectParamW(selfInstance(), t.get(), owner, FontSelectDlgProc, reinterpret_cast<LPARAM>(&st));
    return r == 1 ? st.current : -1;
}

// The chosen entry's index, or -1 after Cancel.
KVAPI int jColPaletteDlg(HWND owner, HDPALETTE pal, int index)
{
    if (!jPaletteGetNum(pal))
        return -1;
    const ChoiceTexts& tx = choiceTexts();
    Template t;
    t.begin(tx.colour, 3, 200, 180, tx.face);
    // LBS_HASSTRINGS makes the owner-drawn list keep its texts, which the drawing code fetches
    // back. LBS_SORT must stay out, because the row is returned as the palette index.
    t.item(LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 6, 188, 146,
           kIdList, 0x83, L"");
    listButtons(t, 200, 180, tx.cancel);
    PaletteDlg st{pal, index};
    INT_PTR r = DialogBoxIndirectParamW(selfInstance(), t.get(), owner, PaletteDlgProc, reinterpret_cast<LPARAM>(&st));
    return r == 1 ? st.index : -1;
}

// 1 after OK (the record then holds the choice), 0 after Cancel.
KVAPI int jCol2ProfileSelectDlg(HWND owner, PfSettings* pf)
{
    if (!pf)
        return 0;
    const ProfileTexts& tx = profileTexts();
    Template t;
    // Eight controls: three labels, two edit fields, the combo box and the two buttons.
    t.begin(tx.caption, 8, 260, 110, tx.face);
    t.item(SS_LEFT, 6, 8, 60, 10, 0xFFFF, 0x82, tx.rgb);
    t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 6, 184, 13, kIdRgb, 0x81, L"");
    t.item(SS_LEFT, 6, 28, 60, 10, 0xFFFF, 0x82, tx.cmyk);
    t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 26, 184, 13, kIdCmyk, 0x81, L"");
    t.item(SS_LEFT, 6, 48, 60, 10, 0xFFFF, 0x82, tx.intent);
    // The height of 80 includes the opened list, not just the closed field.
    t.item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 46, 184, 80, kIdIntent, 0x85, L"");
    listButtons(t, 260, 110, tx.cancel);
    return DialogBoxIndirectParamA(selfInstance(), t.get(), owner, ProfileDlgProc, reinterpret_cast<LPARAM>(pf)) == 1
               ? 1
               : 0;
}

// Paints a colour chip over the client area of a (static) control, now and at its next paints.
static LRESULT CALLBACK chipProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    // Handles the paint completely without passing it on, so the control's own text or picture is
    // not drawn. The colour comes from the subclass data with red in the low byte: 0x0000FF is
    // pure red.
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT rc;
        GetClientRect(w, &rc);
        DWORD rgb = static_cast<DWORD>(ref);
        HBRUSH br = CreateSolidBrush(RGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
        FillRect(dc, &rc, br);
        DeleteObject(br);
        FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(w, &ps);
        return 0;
    }
    // The subclass has to come off before the window is gone; the message is still passed on
    // below.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(w, chipProc, 1);
    return DefSubclassProc(w, msg, wp, lp);
}

KVAPI int jColDrawButton(HWND chip, DWORD rgb)
{
    if (!chip || !IsWindow(chip))
        return 0;
    // The same procedure and id on a window already subclassed only replace the stored colour, so
    // repeated calls do not stack up. The mask drops the top byte, leaving the three colour bytes.
    if (!SetWindowSubclass(chip, chipProc, 1, rgb & 0xFFFFFF))
        return 0;
    // The invalidation marks the whole client area and UpdateWindow paints it at once, so the new
    // colour shows before the call returns.
    InvalidateRect(chip, NULL, TRUE);
    UpdateWindow(chip);
    return 1;
}
