// The text tool window: a tab control with three modeless pages over the current text
// attributes. A change goes straight to the active view as one undo step.
#include "textwin.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dlgtext.h"
#include "jbase.h"
#include "jknobset.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "numfield.h"
#include "textattr.h"
#include "trans.h"
#include "twbase.h"
#include "util.h"
#include "winfind.h"

namespace {

// Runs a tool window whose pages edit one shared record, the TextInfo that cur() returns. Data
// comes in through jTextWinSetInfo, which stores the record and makes the existing pages reload
// from it. It goes out when a control handler writes into cur() and calls apply, which hands the
// record to the active view. Number fields are stored as they lose focus and applied by the page's
// default button. The handles live in these globals, so there is one window at a time:
// jTextWinCreate and build fill them, WM_DESTROY clears them.
HWND g_win;
HWND g_tab;
HFONT g_tabFont;
HWND g_pages[3];
// Registry index of the typeface last picked or last found by name, -1 before that. It is not
// reset when the window closes.
int g_fontIndex = -1;
// Sizes parsed while the user types; they reach the record when the field loses focus.
float g_pendingW, g_pendingH;
// The spacing unit and the millimetre values outlive the window.
int g_mm;
// Same slots as percentOf: letter, phrase, line. Filled from the percentages when mm is switched
// on or page 1 is refreshed in mm.
float g_mmValue[3];

TextInfo* cur()
{
    return jTextAttrCurrent();
}

// The letter axis runs along the writing direction.
float letterAxis()
{
    return cur()->bVertical ? cur()->fCharH : cur()->fCharW;
}

float lineAxis()
{
    return cur()->bVertical ? cur()->fCharW : cur()->fCharH;
}

void setFloat(HWND dlg, int id, float v, const char* format)
{
    char text[40];
    std::snprintf(text, sizeof text, format, static_cast<double>(v));
    SetDlgItemTextA(dlg, id, text);
}

// The number a field begins with: 1 and the number in out, or 0 and out untouched when the
// field holds none (a slip of the keyboard keeps the value the field had).
int readNumber(HWND dlg, int id, int maxChars, float* out)
{
    char text[40];
    // The buffer keeps room for the terminator, so at most 39 characters are read whatever the
    // caller asks for.
    if (maxChars >= static_cast<int>(sizeof text))
        maxChars = sizeof text - 1;
    text[0] = 0;
    GetDlgItemTextA(dlg, id, text, maxChars + 1);
    const char* p = text;
    while (*p == ' ')
        ++p;
    return numTakeFloat(p, out);
}

// The undo step is opened before the record is sent, so that the change falls into it. With
// typeface set, the font index is made current before the view gets JM_VIEW_TEXTCHANGE, and that
// message comes after the new record.
void apply(HWND page, bool typeface)
{
    HWND view = jToolWinGetActiveViewUp(page);
    if (!view)
        return;  // the attributes changed; there is nothing selected to take them
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("文字情報の変更", NULL)));
    SendMessageA(view, JM_VIEW_SETTEXTINFO, 0, reinterpret_cast<LPARAM>(cur()));
    if (typeface) {
        if (g_fontIndex >= 0)
            jFontSetCurrent(g_fontIndex);
        SendMessageA(view, JM_VIEW_TEXTCHANGE, 0, 0);
    }
}

// Enter in a field presses the invisible default button: the field is stored as its focus
// leaves it, then the page applies.
void applyFromButton(HWND page, bool typeface)
{
    // SetFocus delivers EN_KILLFOCUS to the field being left before it returns, so apply already
    // sees the value just typed.
    SetFocus(GetDlgItem(page, kTxtApply));
    apply(page, typeface);
}

// ---- page 0: typeface and size -----------------------------------------------------------------

void fillLibraries(HWND list)
{
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const int n = jFontGetRegistNum();
    for (int i = 0; i < n; ++i) {
        FontInfo fi;
        // An entry of kind 1 heads a library, and the faces that belong to it follow it in the
        // registry up to the next entry of kind 1.
        if (!jFontGetInfo(&fi, i) || fi.nKind != 1)
            continue;
        const LRESULT at = jComboAddSjis(list, fi.szName);
        // The item data ties the row to its registry index, because skipped entries make row
        // numbers and indexes differ.
        if (at >= 0)
            SendMessageA(list, CB_SETITEMDATA, at, i);
    }
}

// Lists the faces of the chosen library by walking the registry from the entry after its heading
// to the next heading. With kinds 1, 0, 0, 1, 0, a library at index 0 gives faces 1 and 2, and one
// at index 3 gives face 4. With no library chosen the walk starts from index 0.
int fillFaces(HWND faces, HWND libraries)
{
    SendMessageA(faces, LB_RESETCONTENT, 0, 0);
    const LRESULT sel = SendMessageA(libraries, CB_GETCURSEL, 0, 0);
    const int from = sel >= 0 ? static_cast<int>(SendMessageA(libraries, CB_GETITEMDATA, sel, 0)) : 0;
    const int n = jFontGetRegistNum();
    for (int i = from + 1; i < n; ++i) {
        FontInfo fi;
        if (!jFontGetInfo(&fi, i))
            continue;
        if (fi.nKind == 1)
            break;
        // Face names are Shift-JIS in either interface language.
        const LRESULT at = jListAddSjis(faces, fi.szName);
        if (at >= 0)
            SendMessageA(faces, LB_SETITEMDATA, at, i);
    }
    return 1;
}

// Selects the row whose item data equals value, the last one if several match, and the first row
// if none does. Selecting by message raises no selection-change notice, so a refresh does not
// apply anything to the view.
void selectByData(HWND list, bool combo, int value)
{
    const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, data = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
    const int n = static_cast<int>(SendMessageA(list, count, 0, 0));
    int pick = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<int>(SendMessageA(list, data, i, 0)) == value)
            pick = i;
    SendMessageA(list, combo ? CB_SETCURSEL : LB_SETCURSEL, pick, 0);
}

// Copies the selected face's name into the record and remembers its index. It returns 0 and
// changes nothing when no row is selected, as in a library without faces, or when the registry has
// no such entry; the callers apply after a 1.
int takeFace(HWND faces)
{
    const LRESULT sel = SendMessageA(faces, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return 0;
    const int index = static_cast<int>(SendMessageA(faces, LB_GETITEMDATA, sel, 0));
    FontInfo fi;
    if (!jFontGetInfo(&fi, index))
        return 0;
    // Registry names may be longer than the record's 31 characters: cut at a character.
    jStrCopyBounded(cur()->szFont, sizeof cur()->szFont, fi.szName);
    g_fontIndex = index;
    return 1;
}

void page0Refresh(HWND dlg)
{
    // Fonts registered after the window was built still reach its lists.
    HWND libraries = GetDlgItem(dlg, kTxtLibrary);
    if (SendMessageA(libraries, CB_GETCOUNT, 0, 0) <= 0) {
        fillLibraries(libraries);
        SendMessageA(libraries, CB_SETCURSEL, 0, 0);
        fillFaces(GetDlgItem(dlg, kTxtFace), libraries);
    }
    setFloat(dlg, kTxtWidth, cur()->fCharW, "%.2f");
    setFloat(dlg, kTxtHeight, cur()->fCharH, "%.2f");
    // Writing the fields can raise EN_CHANGE, which parses the rounded text into the pending
    // values. They are set again here from the record, so they start out with its full precision.
    g_pendingW = cur()->fCharW;
    g_pendingH = cur()->fCharH;
    const int index = textFontFindByName(cur()->szFont);
    // A font name that is not registered leaves the lists as they are; the sizes above have been
    // updated all the same.
    if (index < 0)
        return;
    g_fontIndex = index;
    HWND libs = GetDlgItem(dlg, kTxtLibrary), faces = GetDlgItem(dlg, kTxtFace);
    // The library has to be selected first, since fillFaces reads it to decide which faces to
    // list, and the face can be selected once its row exists.
    selectByData(libs, true, textFontFindLibrary(index));
    fillFaces(faces, libs);
    selectByData(faces, false, index);
}

INT_PTR CALLBACK page0Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        HWND libs = GetDlgItem(dlg, kTxtLibrary);
        fillLibraries(libs);
        SendMessageA(libs, CB_SETCURSEL, 0, 0);
        fillFaces(GetDlgItem(dlg, kTxtFace), libs);
        page0Refresh(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kTxtRefresh: page0Refresh(dlg); return TRUE;
    case kTxtWidth:
    case kTxtHeight: {
        float& pending = id == kTxtWidth ? g_pendingW : g_pendingH;
        float& stored = id == kTxtWidth ? cur()->fCharW : cur()->fCharH;
        if (code == EN_SETFOCUS) {
            jFepControl(dlg, 0);
        } else if (code == EN_CHANGE) {
            // Nine characters are enough for the largest size the parser lets through, "30000.00".
            // Text without a number falls back to the stored size, not to the previous keystroke's
            // value.
            char text[10] = "";
            GetDlgItemTextA(dlg, id, text, sizeof text);
            pending = textWinParseSize(text, stored);
        } else if (code == EN_KILLFOCUS) {
            // The field is written before the value is stored. If that raises EN_CHANGE, pending
            // is parsed again from the rounded text, so the record gets what is shown: 3.456
            // appears as 3.46 and 3.46 is stored.
            setFloat(dlg, id, pending, "%.2f");
            stored = pending;
            jFepControl(dlg, 1);
        }
        return TRUE;
    }
    case kTxtLibrary:
        if (code == CBN_SELCHANGE) {
            HWND faces = GetDlgItem(dlg, kTxtFace);
            fillFaces(faces, GetDlgItem(dlg, kTxtLibrary));
            SendMessageA(faces, LB_SETCURSEL, 0, 0);
            // Changing the library also changes the typeface: its first face is taken and applied
            // at once. A library without faces leaves the record alone.
            if (takeFace(faces))
                SendMessageA(dlg, WM_COMMAND, kTxtApply, 0);
        }
        return TRUE;
    case kTxtFace:
        if (code == LBN_SELCHANGE && takeFace(GetDlgItem(dlg, kTxtFace)))
            SendMessageA(dlg, WM_COMMAND, kTxtApply, 0);
        return TRUE;
    case kTxtApply: applyFromButton(dlg, true); return TRUE;
    default: return FALSE;
    }
}

// ---- page 1: spacing --------------------------------------------------------------------------

float* percentOf(int slot)
{
    // Slots 0, 1 and 2 are letter, phrase and line spacing. The pointer leads into the record
    // itself, so writing through it changes the current attributes.
    return slot == 0 ? &cur()->fLetterPitch : slot == 1 ? &cur()->fPhrasePitch : &cur()->fLinePitch;
}

float axisOf(int slot)
{
    // Letter and phrase spacing are measured along the writing direction, line spacing across it.
    // In vertical text the first two use the character height and the third the width.
    return slot == 2 ? lineAxis() : letterAxis();
}

void mmFromPercent()
{
    // The percentage is relative to the character's size on that axis: 50 % of a 5 mm character is
    // 2.5 mm.
    for (int s = 0; s < 3; ++s)
        g_mmValue[s] = axisOf(s) * *percentOf(s) / 100.0f;
}

void percentFromMm()
{
    for (int s = 0; s < 3; ++s)
        *percentOf(s) = textWinPercentFromMm(g_mmValue[s], axisOf(s), *percentOf(s));
}

// Both arrays follow the slot order of percentOf and axisOf; a change of order in one place must
// be made in all of them.
constexpr int kSpacingEdit[3] = {kTxtLetter, kTxtChapter, kTxtLine};
constexpr int kSpacingUnit[3] = {kTxtLetterUnit, kTxtChapterUnit, kTxtLineUnit};

void page1Fields(HWND dlg)
{
    for (int s = 0; s < 3; ++s) {
        SetDlgItemTextA(dlg, kSpacingUnit[s], g_mm ? "mm" : "%");
        setFloat(dlg, kSpacingEdit[s], g_mm ? g_mmValue[s] : *percentOf(s), "%.1f");
    }
}

void page1Refresh(HWND dlg)
{
    CheckDlgButton(dlg, kTxtMm, g_mm ? BST_CHECKED : BST_UNCHECKED);
    // The record holds percentages, so in mm mode the millimetre values must be worked out again
    // before the fields are filled.
    if (g_mm)
        mmFromPercent();
    page1Fields(dlg);
    CheckDlgButton(dlg, kTxtFit, cur()->bFit ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK page1Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        page1Refresh(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kTxtRefresh: page1Refresh(dlg); return TRUE;
    case kTxtUpdateFields: page1Fields(dlg); return TRUE;
    case kTxtMm:
        // A field being edited loses focus before the check box reports its click, so its number
        // is still read in the old unit. The switch then converts the values but does not call
        // apply, so it makes no undo step.
        g_mm = IsDlgButtonChecked(dlg, kTxtMm) == BST_CHECKED;
        if (g_mm)
            mmFromPercent();
        else
            percentFromMm();
        PostMessageA(dlg, WM_COMMAND, kTxtUpdateFields, 0);
        return TRUE;
    case kTxtFit:
        cur()->bFit = IsDlgButtonChecked(dlg, kTxtFit) == BST_CHECKED;
        apply(dlg, false);
        return TRUE;
    case kTxtApply: applyFromButton(dlg, false); return TRUE;
    default: break;
    }
    for (int s = 0; s < 3; ++s) {
        if (id != kSpacingEdit[s])
            continue;
        if (code == EN_SETFOCUS) {
            jFepControl(dlg, 0);
        } else if (code == EN_KILLFOCUS) {
            SetDlgItemTextA(dlg, kSpacingUnit[s], g_mm ? "mm" : "%");
            // Starts from the value in force, so that text without a number is replaced by that
            // value when the field is written back below.
            float v = g_mm ? g_mmValue[s] : *percentOf(s);
            if (readNumber(dlg, id, 17, &v)) {
                if (g_mm) {
                    // The typed millimetres are kept next to the percentage derived from them. If
                    // the axis has no positive size, the percentage stays as it was while the
                    // millimetres still change.
                    g_mmValue[s] = v;
                    *percentOf(s) = textWinPercentFromMm(v, axisOf(s), *percentOf(s));
                } else {
                    *percentOf(s) = v;
                }
            }
            setFloat(dlg, id, v, "%.1f");
            jFepControl(dlg, 1);
        }
        return TRUE;
    }
    return FALSE;
}

// ---- page 2: other ----------------------------------------------------------------------------

void page2Refresh(HWND dlg)
{
    // Bits 4 to 7 of wLayout hold the alignment as 1 to 5, the list rows count from 0. So 0x30
    // selects row 2, and a value outside 1 to 5 clears the selection.
    const int align = (cur()->wLayout & 0xF0) >> 4;
    SendDlgItemMessageA(dlg, kTxtLayout, CB_SETCURSEL, align >= 1 && align <= 5 ? align - 1 : -1, 0);
    CheckDlgButton(dlg, kTxtAutoWrap, cur()->bAutoWrap ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kTxtVertical, cur()->bVertical ? BST_CHECKED : BST_UNCHECKED);
    setFloat(dlg, kTxtItalic, cur()->fItalic, "%.1f");
}

INT_PTR CALLBACK page2Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        HWND list = GetDlgItem(dlg, kTxtLayout);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        // The order of these names carries meaning: row number plus one is the value stored in
        // wLayout.
        for (const char* t : {"枠づめ", "前づめ", "中づめ", "後づめ", "均等"})
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(jTransText(t, NULL)));
        page2Refresh(dlg);
        EnableWindow(GetDlgItem(dlg, kTxtAutoWrap), jTextAttrKind() == kTextKindFrame);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kTxtRefresh: page2Refresh(dlg); return TRUE;
    case kTxtAutoWrapState: EnableWindow(GetDlgItem(dlg, kTxtAutoWrap), lParam == 0); return TRUE;
    case kTxtLayout:
        // The list reports a choice as a change and again as its end: one step per choice.
        if (code == CBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessageA(dlg, kTxtLayout, CB_GETCURSEL, 0, 0);
            if (sel >= 0 && sel < 5) {
                // Replaces the four alignment bits and keeps the others: row 2 gives 0x30, so 0x12
                // becomes 0x32.
                cur()->wLayout = static_cast<WORD>((cur()->wLayout & ~0xF0) | (0x10 * (sel + 1)));
                apply(dlg, false);
            }
        }
        return TRUE;
    case kTxtAutoWrap:
        cur()->bAutoWrap = IsDlgButtonChecked(dlg, kTxtAutoWrap) == BST_CHECKED;
        apply(dlg, false);
        return TRUE;
    case kTxtVertical:
        cur()->bVertical = IsDlgButtonChecked(dlg, kTxtVertical) == BST_CHECKED;
        apply(dlg, false);
        return TRUE;
    case kTxtItalic:
        if (code == EN_SETFOCUS) {
            jFepControl(dlg, 0);
        } else if (code == EN_KILLFOCUS) {
            float v = cur()->fItalic;
            // The number is read twice on purpose. Typing 12.34 gives v = 12.34, the field is
            // rewritten as 12.3, and the second read stores 12.3 in the record. Without a number
            // the old value is shown again and the record is not touched.
            const bool typed = readNumber(dlg, id, 17, &v) != 0;
            setFloat(dlg, id, v, "%.1f");
            if (typed)
                readNumber(dlg, id, 17, &cur()->fItalic);  // keeps the one decimal shown
            jFepControl(dlg, 1);
        }
        return TRUE;
    case kTxtApply: applyFromButton(dlg, false); return TRUE;
    default: return FALSE;
    }
}

// ---- the window -------------------------------------------------------------------------------

const char* const kPageNames[3] = {"IDD_FTEXT_SIZE", "IDD_FTEXT_KAN", "IDD_FTEXT_OTHER"};
// Indexed together with kPageNames, g_pages and the tabs inserted in build; all four need the same
// order.
const DLGPROC kPageProcs[3] = {page0Proc, page1Proc, page2Proc};

// The page area inside the tab control, as fitPages gives it.
RECT pageArea()
{
    // The rectangle starts at 0, 0 because the pages are children of the tab control, so their
    // positions count from its corner.
    RECT area = {0, 0, 0, 0};
    RECT w;
    if (g_tab && GetWindowRect(g_tab, &w)) {
        area.right = w.right - w.left;
        area.bottom = w.bottom - w.top;
        SendMessageA(g_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    }
    return area;
}

// The pages behind the first are made when their tab is first chosen: each is a dialog of
// its own, and the window opens at start-up. Placed in the page area like the others.
HWND makePage(int index)
{
    // A page that exists is returned as it is, and one that could not be created is tried again at
    // the next call. The index is not checked here; callers must pass 0 to 2.
    if (g_pages[index] || !g_tab)
        return g_pages[index];
    // Unicode pages, so that the lists show the Shift-JIS face names in the English interface too.
    g_pages[index] = CreateDialogParamW(jAppGetInstance(), dlgWide(jTransText(kPageNames[index], NULL)).c_str(), g_tab,
                                        kPageProcs[index], 0);
    if (g_pages[index] && index > 0) {
        const RECT area = pageArea();
        SetWindowPos(g_pages[index], NULL, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return g_pages[index];
}

// Makes the chosen page if needed and hides the others. An index outside 0 to 2, such as the -1 of
// a tab control without a selection, hides all pages.
void showPage(int index)
{
    if (index >= 0 && index < 3)
        makePage(index);
    for (int i = 0; i < 3; ++i)
        if (g_pages[i])
            ShowWindow(g_pages[i], i == index ? SW_SHOW : SW_HIDE);
}

// The size a page not made yet will have: its template's size in the dialog units of the
// first page (the pages share one font).
SIZE pageTemplateSize(int index)
{
    SIZE size = {0, 0};
    HINSTANCE inst = jAppGetInstance();
    HRSRC res = FindResourceA(inst, jTransText(kPageNames[index], NULL), MAKEINTRESOURCEA(5));
    HGLOBAL mem = res ? LoadResource(inst, res) : NULL;
    const BYTE* t = mem ? static_cast<const BYTE*>(LockResource(mem)) : NULL;
    const DWORD bytes = res ? SizeofResource(inst, res) : 0;
    if (!t || !g_pages[0])
        return size;
    // DLGTEMPLATEEX: version 1, signature 0xFFFF, then help id, extended style, style, item
    // count, x, y, cx, cy; DLGTEMPLATE: style, extended style, item count, x, y, cx, cy.
    WORD head[2];
    // 26 bytes are the 22 before the size in the extended layout plus the 4 of cx and cy, so
    // neither layout is read past its end. A shorter template gives size 0, which the caller's
    // maximum ignores.
    if (bytes < 26)
        return size;
    memcpy(head, t, sizeof head);
    const size_t at = head[0] == 1 && head[1] == 0xFFFF ? 22 : 14;
    short cxcy[2];
    memcpy(cxcy, t + at, sizeof cxcy);
    RECT r = {0, 0, cxcy[0], cxcy[1]};
    // MapDialogRect needs an existing dialog for its font, which is why page 0 must have been made
    // before this is called.
    if (MapDialogRect(g_pages[0], &r)) {
        size.cx = r.right;
        size.cy = r.bottom;
    }
    return size;
}

void fitPages(HWND tw)
{
    RECT rc;
    jTW_GetClientRect(tw, &rc);
    if (!g_tab)
        return;
    jTW_SetWindowPos(g_tab, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT area = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
    SendMessageA(g_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND p : g_pages)
        if (p)
            SetWindowPos(p, NULL, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns 1 on success and 0 when the tab control or the first page could not be made;
// jTextWinCreate then destroys the window, and WM_DESTROY releases what was built so far.
int build(HWND tw)
{
    HINSTANCE inst = jAppGetInstance();
    SetWindowTextA(tw, jTransText("文字", NULL));
    g_tab = jWinCreateTab(inst, tw, kTxtTab);
    if (!g_tab)
        return 0;
    g_tabFont = jFontCreateDefault();
    SendMessageA(g_tab, WM_SETFONT, reinterpret_cast<WPARAM>(g_tabFont), FALSE);
    int i = 0;
    for (const char* t : {"書体", "字間", "その他"}) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(jTransText(t, NULL));
        SendMessageA(g_tab, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
    }
    if (!makePage(0))
        return 0;
    // The layout choices start over with every window (the third page did this as it was made).
    cur()->wLayout &= 0xF0;
    SendMessageA(g_tab, TCM_SETCURFOCUS, 0, 0);
    SendMessageA(g_tab, TCM_SETCURSEL, 0, 0);
    // Selecting a tab with TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page is shown
    // explicitly.
    showPage(0);
    return 1;
}

LRESULT CALLBACK textWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: return build(tw);
    case WM_SIZE:
        fitPages(tw);
        break;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // TCN_SELCHANGE comes after the selection has moved, so the current selection is already
        // the new tab.
        if (hdr && hdr->hwndFrom == g_tab && hdr->code == TCN_SELCHANGE)
            showPage(static_cast<int>(SendMessageA(g_tab, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    case WM_DESTROY:
        // The pages are children of the tab control and go down with the window, so their handles
        // are just forgotten. The unit, the millimetre values and the font index stay for the next
        // window.
        if (tw == g_win) {
            if (g_tabFont)
                DeleteObject(g_tabFont);
            g_tabFont = NULL;
            g_tab = NULL;
            g_win = NULL;
            for (HWND& p : g_pages)
                p = NULL;
        }
        break;
    default: break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

HWND jTextWinCreate(HINSTANCE instance, HWND frame, int id)
{
    if (g_win && IsWindow(g_win))
        return g_win;
    HWND tw = jToolWinCreate(instance, frame, WS_POPUP, id, textWinProc);
    if (!tw)
        return NULL;
    // Set before the build, because WM_DESTROY cleans up only for the window in g_win; a failed
    // build would otherwise leave its font and handles behind.
    g_win = tw;
    if (!textWinProc(tw, WM_CREATE, 0, 0)) {
        DestroyWindow(tw);
        return NULL;
    }
    SetWindowTextA(tw, jTransText("文字", NULL));
    // 179 x 187, or more where the pages' font makes them larger (the Japanese one): no field
    // of a page is cut off.
    int cx = 179, cy = 187;
    RECT need = {0, 0, 0, 0};
    // The existing page is measured by its window, the others by their templates. This has to come
    // before fitPages, which stretches the page to the tab area.
    for (int p = 0; p < 3; ++p) {
        RECT r;
        SIZE s = {0, 0};
        if (g_pages[p] && GetWindowRect(g_pages[p], &r))
            s = {r.right - r.left, r.bottom - r.top};
        else if (!g_pages[p])
            s = pageTemplateSize(p);
        need.right = need.right > s.cx ? need.right : s.cx;
        need.bottom = need.bottom > s.cy ? need.bottom : s.cy;
    }
    if (g_tab && need.right > 0) {
        // TRUE turns the page area into the tab control's outer size, which can move left and top
        // below 0, hence the differences. If 0 to 190 becomes -4 to 194, the width is 198; with a
        // dx of 6 the window needs 204, more than 179.
        SendMessageA(g_tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&need));
        int dx = 0, dy = 0;
        jTW_ClientWndDiff(tw, &dx, &dy);
        cx = need.right - need.left + dx > cx ? need.right - need.left + dx : cx;
        cy = need.bottom - need.top + dy > cy ? need.bottom - need.top + dy : cy;
    }
    SetWindowPos(tw, NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fitPages(tw);
    // Every tab in sight (the third one was reached only through the tab arrows): measured
    // once the tab control has its width.
    const int tabs = g_tab ? static_cast<int>(SendMessageA(g_tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    RECT last, inTab;
    if (tabs > 0 && SendMessageA(g_tab, TCM_GETITEMRECT, static_cast<WPARAM>(tabs - 1), reinterpret_cast<LPARAM>(&last)) &&
        GetClientRect(g_tab, &inTab) && last.right + 2 > inTab.right) {
        // Widens the window by what the last tab lacks, plus 2 pixels: a tab ending at 210 in a
        // control 195 wide adds 17.
        SetWindowPos(tw, NULL, 0, 0, cx + last.right + 2 - inTab.right, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        fitPages(tw);
    }
    ShowWindow(tw, SW_SHOWNA);
    jToolWinNotifyOpened(tw, id);
    // The notice runs the frame's code, which may close the window, so the handle is checked
    // before it is returned.
    if (!IsWindow(tw))
        return NULL;
    SetActiveWindow(frame);
    return tw;
}

HWND jTextWinGetWnd(void)
{
    return g_win && IsWindow(g_win) ? g_win : NULL;
}

int jTextWinSetInfo(const TextInfo* info, WORD kind)
{
    // If the attributes are refused, the pages keep what they show. A page not made yet needs no
    // message, as it reads the current record when it is created.
    if (!jTextAttrSet(info, kind))
        return 0;
    for (int p = 0; p < 3; ++p) {
        if (!g_pages[p])
            continue;
        SendMessageA(g_pages[p], WM_COMMAND, kTxtRefresh, 0);
        // The auto-wrap box can be used for frame text alone; 0 enables it, 1 disables it.
        if (p == 2)
            SendMessageA(g_pages[p], WM_COMMAND, kTxtAutoWrapState, kind == kTextKindFrame ? 0 : 1);
    }
    return 1;
}

int jTextWinGetInfo(TextInfo* out)
{
    return jTextAttrGet(out);
}

// An index of -1 asks for whichever page is showing. A page that exists but is hidden gives NULL,
// and so do all of them while the tool window itself is hidden.
HWND textWinGetPage(int index)
{
    if (!jTextWinGetWnd())
        return NULL;
    if (index == -1) {
        for (HWND p : g_pages)
            if (p && IsWindowVisible(p))
                return p;
        return NULL;
    }
    if (index < 0 || index > 2 || !g_pages[index] || !IsWindowVisible(g_pages[index]))
        return NULL;
    return g_pages[index];
}

// Exact, case-sensitive comparison; of several equal names the lowest index wins. A library
// heading can match too, since the kind is not looked at.
int textFontFindByName(const char* name)
{
    if (!name)
        return -1;
    const int n = jFontGetRegistNum();
    for (int i = 0; i < n; ++i) {
        FontInfo fi;
        if (jFontGetInfo(&fi, i) && std::strcmp(fi.szName, name) == 0)
            return i;
    }
    return -1;
}

// Walks back from the entry to the nearest heading before it, the reverse of the grouping
// fillFaces uses. The entry itself is not considered, and -1 means there is no heading in front of
// it.
int textFontFindLibrary(int index)
{
    if (index < 0)
        return -1;
    for (int i = index - 1; i >= 0; --i) {
        FontInfo fi;
        if (jFontGetInfo(&fi, i) && fi.nKind == 1)
            return i;
    }
    return -1;
}

float textWinParseSize(const char* text, float previous)
{
    if (!text)
        return previous;
    while (*text == ' ')
        ++text;
    float v = 0.0f;
    if (!numTakeFloat(text, &v))
        return previous;
    // Limits a size to 0 to 30000: -5 becomes 0 and 40000 becomes 30000.
    return v < 0.0f ? 0.0f : v > 30000.0f ? 30000.0f : v;
}

float textWinPercentFromMm(float mm, float axis, float previous)
{
    // Written as a negated comparison so that a NaN axis is turned away along with zero and
    // negative ones.
    if (!(axis > 0.0f))
        return previous;
    // 2.5 mm on a 5 mm axis gives 50 %. A tiny axis can push the quotient beyond the float range,
    // and then the previous percentage stays.
    const float v = mm / axis * 100.0f;
    return std::isfinite(v) ? v : previous;
}
