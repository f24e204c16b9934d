// The pen attributes dialog and the grid and guide set-up dialogs.
#include "editdlg.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dlgtext.h"
#include "jtessel.h"
#include "trans.h"
#include "util.h"

// Parses the leading number of text, holds it between lo and hi, and writes the result to shown
// with two decimals. Text with no number at its start, or NULL, counts as 0 before the limits
// apply, so "abc" with lo 1 gives 1.00. The return value is the held number before rounding:
// "3.456" returns 3.456 while shown receives "3.46".
double jDlgNumberText(const char* text, double lo, double hi, char* shown, int shownSize)
{
    char buf[18] = "";
    if (text)
        jStrCopyN(buf, text, sizeof buf);
    char* end = NULL;
    double v = strtod(buf, &end);
    if (end == buf)
        v = 0.0;
    if (!(v >= lo))  // also a NaN
        v = lo;
    // An hi below lo means no upper limit; the grid spacing passes 1.0 and 0.0 for this. With 0
    // and 500, "600" becomes 500.
    if (hi >= lo && v > hi)
        v = hi;
    char tmp[64];
    snprintf(tmp, sizeof tmp, "%.2f", v);
    if (shown && shownSize > 0)
        jStrCopyN(shown, tmp, shownSize);
    return v;
}

namespace {

// A command the dialogs post to themselves from WM_PAINT. It shares the WM_COMMAND id space with
// the controls, so no control of these dialogs may use the same id.
constexpr int kCmdPaintPictures = 122;

// ---- pen -----------------------------------------------------------------------------------

struct PenState {
    // Edits go to this copy; the caller's record changes only on OK.
    PENINFO work;
    PENINFO* caller;
    // Owned by the dialog: loaded in WM_INITDIALOG and deleted in WM_DESTROY.
    HBITMAP join, cap;
    DlgPlace place;
};
// One static state serves the dialog procedure, so only one pen dialog can be open at a time.
// Being static, it also carries the remembered place from one showing to the next.
PenState g_pen;

struct PenField {
    int id;
    float max;
};
// Upper limits of the number fields; the lower limit is 0 for them all. penReadField looks ids up
// here and ignores an id that is not listed.
constexpr PenField kPenFields[] = {
    {IDC_PEN_WIDTH, 500.0f}, {IDC_PEN_DASH1, 500.0f}, {IDC_PEN_GAP1, 200.0f}, {IDC_PEN_DASH2, 200.0f},
    {IDC_PEN_GAP2, 200.0f},  {IDC_PEN_DASH3, 200.0f}, {IDC_PEN_GAP3, 200.0f}, {IDC_PEN_MITERLIMIT, 5.0f},
};
// Drawing order of the dash lengths: dash 1, gap 1, dash 2, gap 2, dash 3, gap 3.
constexpr int kDashIds[6] = {IDC_PEN_DASH1, IDC_PEN_GAP1, IDC_PEN_DASH2, IDC_PEN_GAP2, IDC_PEN_DASH3, IDC_PEN_GAP3};

// Maps a control id to its member in p, NULL for an id that has none. The position in kDashIds is
// also the index into fDash, so IDC_PEN_GAP2 gives fDash[3].
float* penFieldOf(PENINFO* p, int id)
{
    if (id == IDC_PEN_WIDTH)
        return &p->fWidth;
    if (id == IDC_PEN_MITERLIMIT)
        return &p->fMiterLimit;
    for (int i = 0; i < 6; ++i)
        if (kDashIds[i] == id)
            return &p->fDash[i];
    return NULL;
}

// Uses the same two-decimal format as jDlgNumberText. readGridSize relies on this when it compares
// the field's text with the stored spacing.
void setFloatText(HWND dlg, int id, double v)
{
    char t[64];
    snprintf(t, sizeof t, "%.2f", v);
    SetDlgItemTextA(dlg, id, t);
}

// Reads, holds and shows one number field; the stored value is what the field shows.
void penReadField(HWND dlg, int id)
{
    for (const PenField& f : kPenFields) {
        if (f.id != id)
            continue;
        char text[18] = "";
        GetDlgItemTextA(dlg, id, text, sizeof text);
        char shown[32];
        jDlgNumberText(text, 0.0, f.max, shown, sizeof shown);
        SetDlgItemTextA(dlg, id, shown);
        // Stores the rounded text, not the number jDlgNumberText returns: 0.126 typed is shown as
        // 0.13 and stored as 0.13.
        if (float* v = penFieldOf(&g_pen.work, id))
            *v = static_cast<float>(atof(shown));
    }
}

void penEnableDashes(HWND dlg, int type)
{
    // The type is the index in kLineTypes. A dashed line uses one dash and gap, the one-dot chain
    // two pairs, the two-dot chain three; for any other value, -1 included, all six fields are
    // disabled. Disabled fields keep their text and are still read on OK.
    const int count = type == 2 ? 2 : type == 3 ? 4 : type == 4 ? 6 : 0;
    for (int i = 0; i < 6; ++i)
        EnableWindow(GetDlgItem(dlg, kDashIds[i]), i < count);
}

void paintPicture(HWND frame, HBITMAP bmp)
{
    if (!frame || !bmp)
        return;
    // The frame is a white static that paints after the dialog: let it paint first, or its
    // own painting wipes the picture out.
    UpdateWindow(frame);
    HDC dc = GetDC(frame);
    if (!dc)
        return;
    HDC mem = CreateCompatibleDC(dc);
    BITMAP bm = {};
    GetObject(bmp, sizeof bm, &bm);
    // The bitmap must be selected out again before the DC is deleted, since the next repaint
    // selects it anew and WM_DESTROY deletes it.
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(frame, dc);
}

// Returns 1 to 3 for the checked button of three with consecutive ids starting at first, and 2
// when none is checked, the same fallback WM_INITDIALOG uses for join and cap.
int radioValue(HWND dlg, int first)
{
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(dlg, first + i) == BST_CHECKED)
            return i + 1;
    return 2;
}

// The order is the meaning of nLineType: the list index is stored as the type, and penEnableDashes
// depends on it too. The texts are also the keys handed to jTransText.
const char* const kLineTypes[5] = {"なし", "実線", "破線", "一点鎖線", "二点鎖線"};

}  // namespace

// WM_INITDIALOG copies the caller's record into s.work, the fields write there as they lose the
// focus, and IDOK copies it back. Cancel leaves the caller's record as it was.
INT_PTR CALLBACK PenDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PenState& s = g_pen;
    switch (msg) {
    case WM_INITDIALOG: {
        s.caller = reinterpret_cast<PENINFO*>(lParam);
        if (s.caller)
            s.work = *s.caller;
        else
            jPENINFOInit(&s.work);
        HWND list = GetDlgItem(dlg, IDC_PEN_LINETYPE);
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        for (const char* t : kLineTypes)
            jComboAddSjis(list, jTransText(t, NULL));
        // A type outside 0 to 4 leaves the list with no selection, which the CBN_SELCHANGE branch
        // sees as CB_ERR.
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(s.work.nLineType), 0);
        setFloatText(dlg, IDC_PEN_WIDTH, s.work.fWidth);
        for (int i = 0; i < 6; ++i)
            setFloatText(dlg, kDashIds[i], s.work.fDash[i]);
        if (s.work.nJoin < 1 || s.work.nJoin > 3)
            s.work.nJoin = 2;
        // The three button ids must be consecutive: join 3 checks IDC_PEN_MITER + 2.
        CheckRadioButton(dlg, IDC_PEN_MITER, IDC_PEN_BEVEL, IDC_PEN_MITER + s.work.nJoin - 1);
        setFloatText(dlg, IDC_PEN_MITERLIMIT, s.work.fMiterLimit);
        if (s.work.nCap < 1 || s.work.nCap > 3)
            s.work.nCap = 2;
        CheckRadioButton(dlg, IDC_PEN_SQUARE, IDC_PEN_FLAT, IDC_PEN_SQUARE + s.work.nCap - 1);
        HINSTANCE inst = jWinGetInstance(dlg);
        s.join = static_cast<HBITMAP>(LoadImageW(inst, MAKEINTRESOURCEW(IDB_PEN_JOIN), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        s.cap = static_cast<HBITMAP>(LoadImageW(inst, MAKEINTRESOURCEW(IDB_PEN_CAP), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        // CB_SETCURSEL sends no CBN_SELCHANGE, so it is sent here to enable the dash fields that
        // suit the initial type.
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_PEN_LINETYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        jFepControl(dlg, 0);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    }
    case WM_PAINT:
        // Posted rather than drawn here, so that the pictures come after the default painting that
        // follows the FALSE return. They are drawn outside WM_PAINT and therefore need redoing
        // after each repaint.
        PostMessageW(dlg, WM_COMMAND, kCmdPaintPictures, 0);
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kCmdPaintPictures) {
            paintPicture(GetDlgItem(dlg, IDC_PEN_JOINPIC), s.join);
            paintPicture(GetDlgItem(dlg, IDC_PEN_CAPPIC), s.cap);
            return TRUE;
        }
        if (id == IDC_PEN_LINETYPE && code == CBN_SELCHANGE) {
            LRESULT sel = SendMessageW(GetDlgItem(dlg, IDC_PEN_LINETYPE), CB_GETCURSEL, 0, 0);
            // With no entry chosen (a type the list does not know) the record keeps its type.
            if (sel != CB_ERR)
                s.work.nLineType = static_cast<short>(sel);
            penEnableDashes(dlg, sel == CB_ERR ? -1 : static_cast<int>(sel));
            return TRUE;
        }
        // Comes after the line type test and takes this notification from any control;
        // penReadField does nothing for an id outside its table.
        if (code == EN_KILLFOCUS) {
            penReadField(dlg, id);
            return TRUE;
        }
        if (id == IDOK) {
            // A pending edit stores its value when it loses the focus.
            SetFocus(GetDlgItem(dlg, IDOK));
            // Rereads all fields, including those never edited, so a loaded width of 0.126 goes
            // back to the caller as 0.13.
            for (const PenField& f : kPenFields)
                penReadField(dlg, f.id);
            s.work.nJoin = static_cast<short>(radioValue(dlg, IDC_PEN_MITER));
            s.work.nCap = static_cast<short>(radioValue(dlg, IDC_PEN_SQUARE));
            if (s.caller)
                *s.caller = s.work;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // The window still exists at this point, so its rectangle can still be read.
        jDlgPlaceRemember(dlg, &s.place);
        if (s.join)
            DeleteObject(s.join);
        if (s.cap)
            DeleteObject(s.cap);
        s.join = s.cap = NULL;
        s.caller = NULL;
        return FALSE;
    }
    return FALSE;
}

// Returns 1 only when the user pressed OK and pen was updated; Cancel, a NULL pen and a dialog
// that could not be created all give 0.
int jPenDlg(HINSTANCE instance, HWND parent, PENINFO* pen)
{
    if (!pen)
        return 0;
    const char* name = jTransText("IDD_PEN", NULL);
    // The template name goes through the translation, so a language can name its own template; an
    // empty result keeps this default.
    wchar_t wname[64] = L"IDD_PEN";
    if (name && name[0])
        MultiByteToWideChar(CP_ACP, 0, name, -1, wname, 64);
    if (!instance)
        instance = parent ? jWinGetInstance(parent) : GetModuleHandleW(NULL);
    return DialogBoxParamW(instance, wname, parent, PenDlgProc, reinterpret_cast<LPARAM>(pen)) == 1 ? 1 : 0;
}

// ---- grid and guides -----------------------------------------------------------------------

namespace {

struct GridState {
    // The caller's record, edited in place with no working copy. Fields may already have changed
    // when the dialog is cancelled, so the result, not the record, tells whether the user
    // accepted.
    GridDlgParam* param;
    HDPALETTE palette;
    DlgPlace place;
};
GridState g_grid;

struct GuideState {
    GuideDlgParam* param;
    HDPALETTE palette;
    DlgPlace place;
};
GuideState g_guide;

// A palette colour for the chip; 1 when one was chosen.
int chooseColour(HWND dlg, HDPALETTE palette, DWORD* colour)
{
    if (!palette)
        return 0;
    // The current colour's palette index is passed to the palette dialog as its starting entry.
    int index = jColPaletteSearchRGB(palette, *colour);
    int chosen = jColPaletteDlg(dlg, palette, index);
    if (chosen == -1)
        return 0;
    Cref2* c = jPaletteGetItem(palette, chosen);
    if (!c)
        return 0;
    *colour = jCref2GetRGB(c) & 0xFFFFFF;
    // The repaint makes WM_PAINT post kCmdPaintPictures, which draws the chip in the new colour.
    InvalidateRect(dlg, NULL, TRUE);
    return 1;
}

void readGridSize(HWND dlg, GridDlgParam* p)
{
    char text[18] = "";
    GetDlgItemTextA(dlg, IDC_GRID_SIZE, text, sizeof text);
    char shown[64];
    // The field still showing the stored spacing keeps its full value (2.345 shown as 2.35).
    snprintf(shown, sizeof shown, "%.2f", p ? p->fSize : 0.0f);
    // With 2.345 stored and "2.35" in the field, the spacing stays 2.345 instead of becoming 2.35.
    // A stored value below 1 skips this and is raised to the minimum below.
    if (p && p->fSize >= 1.0f && strcmp(text, shown) == 0) {
        p->fSize2 = p->fSize;
        return;
    }
    double v = jDlgNumberText(text, 1.0, 0.0, shown, sizeof shown);
    SetDlgItemTextA(dlg, IDC_GRID_SIZE, shown);
    // Stores the unrounded number, unlike the pen fields. After 3.456 is typed the field shows
    // 3.46, and the second read on OK finds that text unchanged and keeps 3.456.
    if (p)
        p->fSize = p->fSize2 = static_cast<float>(v);
}

}  // namespace

INT_PTR CALLBACK GridSetupDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GridState& s = g_grid;
    switch (msg) {
    case WM_INITDIALOG: {
        s.param = reinterpret_cast<GridDlgParam*>(lParam);
        if (!s.param) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        GridDlgParam* p = s.param;
        s.palette = p->pPalette;
        CheckDlgButton(dlg, IDC_GRID_SHOW, p->bShow ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_GRID_SNAP, p->bSnap ? BST_CHECKED : BST_UNCHECKED);
        p->fSize2 = p->fSize;
        setFloatText(dlg, IDC_GRID_SIZE, p->fSize);
        // Style 0 is dots and any other value shows as lattice; IDOK writes back just 0 or 1.
        CheckRadioButton(dlg, IDC_GRID_DOTS, IDC_GRID_LATTICE, p->nStyle == 0 ? IDC_GRID_DOTS : IDC_GRID_LATTICE);
        // The remembered rectangle, position and size, when the dialog has been shown before.
        jDlgPlaceRestoreAt(dlg, &s.place, kDlgFirstAsTemplate, 1);
        jFepControl(dlg, 0);
        return TRUE;
    }
    case WM_PAINT:
        PostMessageW(dlg, WM_COMMAND, kCmdPaintPictures, 0);
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        GridDlgParam* p = s.param;
        // Controls can send notifications before WM_INITDIALOG has set the record, and there is
        // nothing to write to then.
        if (!p)
            return FALSE;
        switch (id) {
        case kCmdPaintPictures:
            jColDrawButton(GetDlgItem(dlg, IDC_GRID_COLOUR), p->crColor);
            return TRUE;
        case IDC_GRID_SIZE:
            if (code == EN_KILLFOCUS)
                readGridSize(dlg, p);
            return TRUE;
        case IDC_GRID_SHOW:
            p->bShow = IsDlgButtonChecked(dlg, IDC_GRID_SHOW) == BST_CHECKED;
            return TRUE;
        case IDC_GRID_SNAP:
            p->bSnap = IsDlgButtonChecked(dlg, IDC_GRID_SNAP) == BST_CHECKED;
            return TRUE;
        case IDC_GRID_COLOUR:
            if (code == STN_CLICKED)
                chooseColour(dlg, s.palette, &p->crColor);
            return TRUE;
        case IDOK:
            // Moving the focus makes a pending edit send EN_KILLFOCUS at once, before the dialog
            // closes.
            SetFocus(GetDlgItem(dlg, IDOK));
            readGridSize(dlg, p);
            p->nStyle = IsDlgButtonChecked(dlg, IDC_GRID_DOTS) == BST_CHECKED ? 0 : 1;
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            jDlgPlaceRemember(dlg, &s.place);
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.param = NULL;
        return FALSE;
    }
    return FALSE;
}

// Works as the grid dialog does, without a size or style: the check boxes and the colour go
// straight into the caller's record on each click, so IDOK has nothing left to read.
INT_PTR CALLBACK GuideSetupDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GuideState& s = g_guide;
    switch (msg) {
    case WM_INITDIALOG:
        s.param = reinterpret_cast<GuideDlgParam*>(lParam);
        if (!s.param) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        s.palette = s.param->pPalette;
        CheckDlgButton(dlg, IDC_GUIDE_SHOW, s.param->bShow ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_GUIDE_SNAP, s.param->bSnap ? BST_CHECKED : BST_UNCHECKED);
        // The remembered rectangle, position and size, when the dialog has been shown before.
        jDlgPlaceRestoreAt(dlg, &s.place, kDlgFirstAsTemplate, 1);
        jFepControl(dlg, 0);
        return TRUE;
    case WM_PAINT:
        PostMessageW(dlg, WM_COMMAND, kCmdPaintPictures, 0);
        return FALSE;
    case WM_COMMAND: {
        GuideDlgParam* p = s.param;
        if (!p)
            return FALSE;
        switch (LOWORD(wParam)) {
        case kCmdPaintPictures:
            jColDrawButton(GetDlgItem(dlg, IDC_GUIDE_COLOUR), p->crColor);
            return TRUE;
        case IDC_GUIDE_SHOW:
            p->bShow = IsDlgButtonChecked(dlg, IDC_GUIDE_SHOW) == BST_CHECKED;
            return TRUE;
        case IDC_GUIDE_SNAP:
            p->bSnap = IsDlgButtonChecked(dlg, IDC_GUIDE_SNAP) == BST_CHECKED;
            return TRUE;
        case IDC_GUIDE_COLOUR:
            if (HIWORD(wParam) == STN_CLICKED)
                chooseColour(dlg, s.palette, &p->crColor);
            return TRUE;
        case IDOK:
            SetFocus(GetDlgItem(dlg, IDOK));
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.param = NULL;
        return FALSE;
    }
    return FALSE;
}

// Returns 1 only for OK; any other result of jDlgRunNamed, and a NULL param, give 0.
int jGridSetupDlg(HWND parent, GridDlgParam* param)
{
    if (!param)
        return 0;
    return jDlgRunNamed(parent, "IDD_GRIDSETUP", 1, GridSetupDlgProc, reinterpret_cast<LPARAM>(param)) == 1 ? 1 : 0;
}

int jGuideSetupDlg(HWND parent, GuideDlgParam* param)
{
    if (!param)
        return 0;
    return jDlgRunNamed(parent, "IDD_GUIDESETUP", 1, GuideSetupDlgProc, reinterpret_cast<LPARAM>(param)) == 1 ? 1 : 0;
}
