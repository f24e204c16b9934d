// The palette sheet dialogs: chip size, gaps and colour range, with the page and the chips drawn
// to scale in a page preview. IDD_COLORLIST edits its record in place; IDD_COLORLIST2 (labels,
// text chips, chips per row) works on a copy that OK gives back.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dlgtext.h"
#include "jbase.h"
#include "jdrawpdev.h"
#include "jtessel.h"
#include "kvids.h"
#include "palsheet.h"
#include "pview.h"
#include "trans.h"
#include "util.h"

namespace {

// The state of one dialog kind. There is one static instance for each kind, so a kind can be open
// only once at a time. The first kind writes through p1 straight into the caller's record; the
// second changes w2 and needs p2 only to read the record at the start and give it back on OK.
struct ListDlg {
    ColorListParam* p1 = nullptr;  // first kind: the caller's record
    ColorList2Param w2{};          // second kind: the working copy
    ColorList2Param* p2 = nullptr;
    HWND preview = nullptr;
    HICON icon = nullptr;
};
ListDlg g_one, g_two;
DlgPlace g_place[2];

// The kind is told by a control that only the second template has. This needs no stored state, but
// it works only while the dialog's child controls exist.
bool isSecond(HWND dlg)
{
    return GetDlgItem(dlg, IDC_CL_PERROW) != NULL;
}

ListDlg& stateOf(HWND dlg)
{
    return isSecond(dlg) ? g_two : g_one;
}

// The value used is written back, so the field shows what the record holds: with limits 1 to 300,
// "500" turns into 300 and "abc", read as 0, into 1. Infinity and NaN become lo before the clamp.
float readFloat(HWND dlg, int id, float lo, float hi)
{
    char t[32] = "";
    GetDlgItemTextA(dlg, id, t, sizeof t);
    float v = static_cast<float>(atof(t));
    if (!std::isfinite(v))
        v = lo;
    jClampFloat(&v, 1, lo, 1, hi);
    dlgSetItemFixed2(dlg, id, v);
    return v;
}

int readInt(HWND dlg, int id, int lo, int hi)
{
    char t[32] = "";
    GetDlgItemTextA(dlg, id, t, sizeof t);
    // strtol stops at the limits of long on overflow, so a very long number ends up at hi or lo
    // and does not wrap.
    int v = static_cast<int>(strtol(t, NULL, 10));
    jClampInt(&v, 1, lo, 1, hi);
    dlgSetItemNumber(dlg, id, v);
    return v;
}

// The fields the preview and the range share, whichever kind the dialog is.
struct View {
    // The range members point into the live record (the caller's for the first kind, w2 for the
    // second), so writing through them changes the settings themselves. viewOf reads p1 unchecked:
    // for the first kind, call it only while p1 is set.
    HDPALETTE pal;
    float pageW, pageH;
    int* bRange;
    int* nFrom;
    int* nTo;
};

View viewOf(HWND dlg)
{
    ListDlg& s = stateOf(dlg);
    if (isSecond(dlg))
        return {s.w2.hPalette, s.w2.fPaperW, s.w2.fPaperH, &s.w2.bRange, &s.w2.nFrom, &s.w2.nTo};
    ColorListParam* p = s.p1;
    return {p->hPalette, p->fPaperW, p->fPaperH, &p->bRange, &p->nFrom, &p->nTo};
}

int colourCount(HDPALETTE pal)
{
    return pal ? jPaletteGetNum(pal) : 0;
}

// Draws the page and its cells into the preview's own device context, with the same column, cell
// size and range functions as the builders, so that picture and sheet agree. Labels appear only as
// the room they take in the cell.
void drawPreview(HWND dlg)
{
    ListDlg& s = stateOf(dlg);
    if (!s.preview)
        return;
    HDC dc = reinterpret_cast<HDC>(SendMessageA(s.preview, JM_PV_GETDC, 0, 0));
    SIZE size = {0, 0};
    if (!dc || !SendMessageA(s.preview, JM_PV_GETSIZE, 0, reinterpret_cast<LPARAM>(&size)))
        return;
    RECT all = {0, 0, size.cx, size.cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // This only marks the window; the paint message comes once the drawing below is done. Asking
    // for it here also shows the cleared picture when one of the returns below is taken.
    InvalidateRect(s.preview, NULL, FALSE);
    const View v = viewOf(dlg);
    // An empty printable area has no scale: nothing to draw.
    if (!(v.pageW > 0) || !(v.pageH > 0))
        return;
    // The smaller ratio keeps the whole page visible with 10 pixels free on each side. A 200 x 300
    // page in a 320 x 320 preview gets min(1.5, 1.0) = 1, so it is drawn 200 x 300 pixels with its
    // corner at (60, 10).
    const float scale = std::fmin((size.cx - 20) / v.pageW, (size.cy - 20) / v.pageH);
    if (!(scale > 0))
        return;
    const int pw = static_cast<int>(v.pageW * scale), ph = static_cast<int>(v.pageH * scale);
    const int px = size.cx / 2 - static_cast<int>(v.pageW / 2 * scale);
    const int py = size.cy / 2 - static_cast<int>(v.pageH / 2 * scale);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, px, py, px + pw, py + ph);
    int columns = 0;
    float cellW = 0, cellH = 0, chipW = 0, chipH = 0, gapX = 0, gapY = 0;
    if (isSecond(dlg)) {
        columns = palChartColumns2(&s.w2);
        jColorListCellSize(&s.w2, &cellW, &cellH);
        chipW = s.w2.fChipW;
        chipH = s.w2.fChipH;
        gapX = s.w2.fGapX;
        gapY = s.w2.fGapY;
    } else {
        columns = palChartColumns(s.p1);
        cellW = s.p1->fCellW;
        cellH = chipW = chipH = s.p1->fChipH;
        gapX = s.p1->fGapX;
        gapY = s.p1->fGapY;
    }
    int first = 0;
    // With no columns n stays 0, which keeps the loop from dividing by zero.
    const int n = columns > 0 ? palChartRange(v.pal, *v.bRange, *v.nFrom, *v.nTo, &first) : 0;
    // Rectangle fills with the current brush, so without the hollow one each cell frame would
    // paint over the chip drawn just before it.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int k = 0; k < n; ++k) {
        const Cref2* c = jPaletteGetItem(v.pal, first + k);
        if (!c)
            continue;
        // Rows go down with growing y here, the opposite of the drawing's coordinates in
        // cellCorner.
        const float x = (cellW + gapX) * (k % columns), y = (cellH + gapY) * (k / columns);
        const int x0 = px + static_cast<int>(x * scale), y0 = py + static_cast<int>(y * scale);
        if (y0 > size.cy)
            break;  // the rest lies below the picture
        // At least one pixel each way, so that tiny chips still show.
        RECT chip = {x0, y0, x0 + std::max(1, static_cast<int>(chipW * scale)),
                     y0 + std::max(1, static_cast<int>(chipH * scale))};
        // The packed colour has red in its low byte, as a COLORREF has. The mask clears the top
        // byte, which GDI would read as a flag and not as colour.
        HBRUSH b = CreateSolidBrush(jCref2GetRGB(c) & 0xFFFFFF);
        FillRect(dc, &chip, b);
        DeleteObject(b);
        Rectangle(dc, x0, y0, x0 + std::max(1, static_cast<int>(cellW * scale)),
                  y0 + std::max(1, static_cast<int>(cellH * scale)));
    }
    // The device context belongs to the preview and outlives this call, so its own pen and brush
    // go back in.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void enableRange(HWND dlg)
{
    const View v = viewOf(dlg);
    EnableWindow(GetDlgItem(dlg, IDC_CL_FROM), *v.bRange == 1);
    EnableWindow(GetDlgItem(dlg, IDC_CL_TO), *v.bRange == 1);
}

// Expects the record to be in place already, since viewOf reads it. The preview pointer is cleared
// first, so a redraw before initPreview has run does nothing.
void initCommon(HWND dlg)
{
    ListDlg& s = stateOf(dlg);
    s.preview = nullptr;
    const View v = viewOf(dlg);
    dlgSetItemFixed2(dlg, IDC_CL_PAPERW, v.pageW);
    dlgSetItemFixed2(dlg, IDC_CL_PAPERH, v.pageH);
    const int count = colourCount(v.pal);
    dlgSetItemNumber(dlg, IDC_CL_COUNT, count);
    // A record set to every colour has its numbers reset to the full palette. A numbered range is
    // kept but pulled back to the palette's end: 5 to 40 on a palette of 30 colours becomes 5 to
    // 30.
    if (*v.bRange != 1) {
        *v.bRange = 0;
        *v.nFrom = 1;
        *v.nTo = count;
    } else {
        if (*v.nFrom > count)
            *v.nFrom = count;
        if (*v.nTo > count)
            *v.nTo = count;
    }
    CheckRadioButton(dlg, IDC_CL_ALL, IDC_CL_RANGE, *v.bRange == 1 ? IDC_CL_RANGE : IDC_CL_ALL);
    dlgSetItemNumber(dlg, IDC_CL_FROM, *v.nFrom);
    dlgSetItemNumber(dlg, IDC_CL_TO, *v.nTo);
    // Posted, not sent, so it is handled after the dialog's initialisation has returned.
    PostMessageW(dlg, WM_COMMAND, IDC_CL_ENABLERANGE, 0);
}

void initPreview(HWND dlg)
{
    ListDlg& s = stateOf(dlg);
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dlg, GWLP_HINSTANCE));
    HWND holder = GetDlgItem(dlg, IDC_CL_PLACEHOLDER);
    HWND pv = jPviewCreate(dlg, inst, IDC_CL_PREVIEW);
    if (pv && holder) {
        RECT rc;
        GetWindowRect(holder, &rc);
        // Two points are mapped, so both corners of the rectangle go from screen to dialog
        // coordinates.
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&rc), 2);
        MoveWindow(pv, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        SendMessageA(pv, JM_PV_CREATEBUFFER, 0, 0);
        ShowWindow(holder, SW_HIDE);
        ShowWindow(pv, SW_SHOW);
    }
    s.preview = pv;
    if (!isSecond(dlg) && s.p1)
        s.p1->hPreview = pv;
    // The first picture. It must follow the assignment of s.preview, without which drawPreview
    // returns at once.
    SendMessageW(dlg, WM_COMMAND, IDC_CL_DRAWPREVIEW, 0);
    // The fit button: the icon of the view menu's strip, else its text stays readable.
    HWND fit = GetDlgItem(dlg, IDC_CL_FIT);
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_MENU_VIEW));
    // The icon is cut from the strip at x = 320, 16 x 16 pixels. The strip can go right after; the
    // icon must live as long as the button shows it and is destroyed in WM_DESTROY.
    s.icon = strip ? jmtMenuBmptoIcon(dlg, strip, 320, 0, 16, 16, 0xFF000000) : NULL;
    if (strip)
        DeleteObject(strip);
    // A button with BS_ICON shows no text, so without an icon the style has to come off.
    if (s.icon)
        SendMessageW(fit, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(s.icon));
    else
        SetWindowLongW(fit, GWL_STYLE, GetWindowLongW(fit, GWL_STYLE) & ~BS_ICON);
    if (!s.icon)
        dlgSetText(fit, jTransText("ﾍﾟｰｼﾞ内に全て収める", NULL));
    jCtlAddTooltip(fit, jTransText("ﾍﾟｰｼﾞ内に全て収める", NULL), inst);
    jDlgPlaceRestore(dlg, &g_place[isSecond(dlg) ? 1 : 0]);
    jFepControl(dlg, 0);
}

void redraw(HWND dlg)
{
    SendMessageW(dlg, WM_COMMAND, IDC_CL_DRAWPREVIEW, 0);
}

// A field's new value; false when the control is none of the fields.
bool readField(HWND dlg, int id)
{
    // Values are limited one by one and not against each other: from 8 to 5 is accepted, counts 5
    // - 8 + 1 = -2 colours and draws no chips.
    ListDlg& s = stateOf(dlg);
    const View v = viewOf(dlg);
    const int count = colourCount(v.pal);
    // An empty palette still gets an upper limit of 1, so that the limits 1 to maxColour never
    // cross.
    const int maxColour = count > 0 ? count : 1;
    if (isSecond(dlg)) {
        ColorList2Param& w = s.w2;
        switch (id) {
        case IDC_CL_FROM: w.nFrom = readInt(dlg, id, 1, maxColour); break;
        case IDC_CL_TO: w.nTo = readInt(dlg, id, 1, maxColour); break;
        case IDC_CL_CHIPW: w.fChipW = readFloat(dlg, id, 1, 300); break;
        case IDC_CL_CHIPH: w.fChipH = readFloat(dlg, id, 1, 300); break;
        case IDC_CL_GAPX: w.fGapX = readFloat(dlg, id, 0, 100); break;
        case IDC_CL_GAPY: w.fGapY = readFloat(dlg, id, 0, 100); break;
        case IDC_CL_FONTSIZE: w.fFontSize = readFloat(dlg, id, 1, 300); break;
        case IDC_CL_PERROW: w.nPerRow = readInt(dlg, id, 1, 300); break;
        case IDC_CL_SAMPLE: {
            // Stored as typed, cut at a character boundary; the preview shows no text.
            const std::string t = dlgGetItemText(dlg, id);
            // Returns without a redraw, unlike the other fields, as the picture would not change.
            jStrCopyBounded(w.szSample, 255, t.c_str());
            return true;
        }
        default: return false;
        }
    } else {
        ColorListParam* p = s.p1;
        switch (id) {
        case IDC_CL_FROM: p->nFrom = readInt(dlg, id, 1, maxColour); break;
        case IDC_CL_TO: p->nTo = readInt(dlg, id, 1, maxColour); break;
        // The cell width has no field of its own in this dialog; it follows the height at 6 to 1,
        // the ratio colorListFit also uses.
        case IDC_CL_CHIPH:
            p->fChipH = readFloat(dlg, id, 0, 300);
            p->fCellW = 6 * p->fChipH;
            break;
        case IDC_CL_GAPX: p->fGapX = readFloat(dlg, id, 0, 100); break;
        case IDC_CL_GAPY: p->fGapY = readFloat(dlg, id, 0, 100); break;
        default: return false;
        }
    }
    redraw(dlg);
    return true;
}

// Fits the colours of the chosen range, not the whole palette. When no size fits, the record and
// the fields stay as they were.
void fitFirst(HWND dlg)
{
    ColorListParam* p = g_one.p1;
    if (!p || colourCount(p->hPalette) < 1)
        return;
    int first = 0;
    const int n = palChartRange(p->hPalette, p->bRange, p->nFrom, p->nTo, &first);
    float chipH = 0, cellW = 0;
    if (!colorListFit(n, p->fPaperW, p->fPaperH, &chipH, &cellW))
        return;
    p->fChipH = chipH;
    p->fCellW = cellW;
    // colorListFit reckons without gaps, so any gap left in the record would make the fitted cells
    // overrun the page.
    p->fGapX = p->fGapY = 0;
    dlgSetItemFixed2(dlg, IDC_CL_CHIPH, p->fChipH);
    dlgSetItemFixed2(dlg, IDC_CL_GAPX, 0);
    dlgSetItemFixed2(dlg, IDC_CL_GAPY, 0);
    redraw(dlg);
}

void showSecond(HWND dlg)
{
    const ColorList2Param& w = g_two.w2;
    dlgSetItemFixed2(dlg, IDC_CL_CHIPW, w.fChipW);
    dlgSetItemFixed2(dlg, IDC_CL_CHIPH, w.fChipH);
    dlgSetItemFixed2(dlg, IDC_CL_GAPX, w.fGapX);
    dlgSetItemFixed2(dlg, IDC_CL_GAPY, w.fGapY);
    dlgSetItemFixed2(dlg, IDC_CL_FONTSIZE, w.fFontSize);
    dlgSetItemNumber(dlg, IDC_CL_PERROW, w.nPerRow);
}

// Clicking the button takes the focus from the edited field, whose EN_KILLFOCUS has then already
// stored its value in w2. An empty range needs no check here, as colorList2Fit refuses n below 1.
void fitSecond(HWND dlg)
{
    ColorList2Param& w = g_two.w2;
    int first = 0;
    const int n = palChartRange(w.hPalette, w.bRange, w.nFrom, w.nTo, &first);
    if (!colorList2Fit(&w, n))
        return;
    showSecond(dlg);
    redraw(dlg);
}

// Enter in a field presses OK without moving the focus, so no EN_KILLFOCUS comes and the last
// typed value would be lost. OK therefore reads the focused field itself.
void takePending(HWND dlg)
{
    dlgTakeFocused(dlg, [](HWND d, int id) { readField(d, id); });
}

// The messages both kinds treat alike. The two dialog procedures handle their own commands first
// and pass the rest here, having checked that their record is set.
INT_PTR commonMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    ListDlg& s = stateOf(dlg);
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        // Fields are read when they lose the focus, not at each keystroke, so that half-typed
        // numbers are not clamped under the user's hands.
        if (HIWORD(wp) == EN_KILLFOCUS) {
            readField(dlg, id);
            return TRUE;
        }
        const View v = viewOf(dlg);
        switch (id) {
        case IDC_CL_ENABLERANGE: enableRange(dlg); return TRUE;
        case IDC_CL_DRAWPREVIEW: drawPreview(dlg); return TRUE;
        case IDC_CL_ALL:
        case IDC_CL_RANGE:
            if (HIWORD(wp) == BN_CLICKED) {
                *v.bRange = id == IDC_CL_RANGE ? 1 : 0;
                enableRange(dlg);
                redraw(dlg);
            }
            return TRUE;
        // Cancel only reports 0. Changes to the first kind's record were made in place and remain;
        // those of the second kind are dropped with its working copy.
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        default: return FALSE;
        }
    }
    case WM_DESTROY: {
        if (s.icon)
            DestroyIcon(s.icon);
        s.icon = nullptr;
        s.preview = nullptr;
        // A parent gets WM_DESTROY before its children are destroyed, so isSecond still finds its
        // control here.
        jDlgPlaceRemember(dlg, &g_place[isSecond(dlg) ? 1 : 0]);
        return FALSE;
    }
    default: return FALSE;
    }
}

void enableSecond(HWND dlg)
{
    EnableWindow(GetDlgItem(dlg, IDC_CL_SAMPLE), g_two.w2.nShape == 1);
    EnableWindow(GetDlgItem(dlg, IDC_CL_KIND), g_two.w2.bLabelValue != 0);
}

}  // namespace

// Scales a copy of the record and stores it back on success only. Each try starts again from the
// original sizes, so rounding does not add up and the proportions stay.
int colorList2Fit(ColorList2Param* p, int n)
{
    if (!p || n < 1 || !(p->fPaperW > 0) || !(p->fPaperH > 0))
        return 0;
    float cw = 0, ch = 0;
    jColorListCellSize(p, &cw, &ch);
    const double area = double(cw + p->fGapX) * double(ch + p->fGapY) * n;
    if (!(area > 0))
        return 0;
    // The scale at which the cells' area equals the page's, and a fifth more so that the search
    // starts above the fit. 10 cells of 20 x 30 without gaps on a 200 x 300 page give sqrt(60000 /
    // 6000) * 1.2, about 3.8.
    double s = std::sqrt(double(p->fPaperW) * p->fPaperH / area) * 1.2;
    for (int i = 0; i < 1025; ++i, s *= 0.95) {
        ColorList2Param t = *p;
        t.fChipW = static_cast<float>(p->fChipW * s);
        t.fChipH = static_cast<float>(p->fChipH * s);
        t.fFontSize = static_cast<float>(p->fFontSize * s);
        t.fGapX = static_cast<float>(p->fGapX * s);
        t.fGapY = static_cast<float>(p->fGapY * s);
        // Above the dialog's upper limits the try is only skipped, as the next one is smaller.
        if (t.fChipW > 300 || t.fChipH > 300 || t.fFontSize > 300 || t.fGapX > 100 || t.fGapY > 100)
            continue;
        // Below the dialog's smallest sizes nothing fits any more.
        if (t.fChipW < 1 || t.fChipH < 1 || t.fFontSize < 1)
            return 0;
        float tw = 0, th = 0;
        jColorListCellSize(&t, &tw, &th);
        // No more columns than cells, and no more than the 300 the dialog's field accepts.
        const int cols = std::min(300, std::min(n, jStripRunChk(t.fPaperW, tw, t.fGapX)));
        if (cols <= 0)
            continue;
        const int rows = (n + cols - 1) / cols;
        // There is one gap fewer than rows: 4 rows of 30 mm with gaps of 5 mm need 135 mm.
        if (rows * th + (rows - 1) * t.fGapY <= t.fPaperH) {
            t.nPerRow = cols;
            *p = t;
            return 1;
        }
    }
    return 0;
}

INT_PTR CALLBACK ColorListDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Must come first: initCommon and initPreview reach the record through it.
        g_one.p1 = reinterpret_cast<ColorListParam*>(lp);
        initCommon(dlg);
        dlgSetItemFixed2(dlg, IDC_CL_CHIPH, g_one.p1->fChipH);
        dlgSetItemFixed2(dlg, IDC_CL_GAPX, g_one.p1->fGapX);
        dlgSetItemFixed2(dlg, IDC_CL_GAPY, g_one.p1->fGapY);
        initPreview(dlg);
        SetFocus(GetDlgItem(dlg, IDC_CL_CHIPH));
        // FALSE because the focus was set by hand; TRUE would let Windows move it to the default
        // control.
        return FALSE;
    }
    case WM_COMMAND:
        // Controls can send WM_COMMAND before WM_INITDIALOG has stored the record; such messages
        // are ignored.
        if (!g_one.p1)
            return FALSE;
        switch (LOWORD(wp)) {
        case IDC_CL_FIT: fitFirst(dlg); return TRUE;
        case IDOK:
            takePending(dlg);
            EndDialog(dlg, 1);
            return TRUE;
        default: return commonMessage(dlg, msg, wp, lp);
        }
    case WM_DESTROY: {
        INT_PTR r = commonMessage(dlg, msg, wp, lp);
        g_one.p1 = nullptr;
        return r;
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK ColorList2DlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    ColorList2Param& w = g_two.w2;
    switch (msg) {
    case WM_INITDIALOG: {
        g_two.p2 = reinterpret_cast<ColorList2Param*>(lp);
        w = *g_two.p2;
        // The caller's sample text may fill its array without a closing zero; the copy must have
        // one before it is shown.
        w.szSample[sizeof w.szSample - 1] = 0;
        initCommon(dlg);
        showSecond(dlg);
        SendDlgItemMessageW(dlg, IDC_CL_SAMPLE, EM_LIMITTEXT, 254, 0);
        dlgSetItemText(dlg, IDC_CL_SAMPLE, w.szSample);
        CheckRadioButton(dlg, IDC_CL_SQUARE, IDC_CL_TEXT, w.nShape == 1 ? IDC_CL_TEXT : IDC_CL_SQUARE);
        CheckRadioButton(dlg, IDC_CL_BELOW, IDC_CL_RIGHT, w.nLabelPos == 1 ? IDC_CL_RIGHT : IDC_CL_BELOW);
        CheckDlgButton(dlg, IDC_CL_NAME, w.bLabelName ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_CL_VALUE, w.bLabelValue ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_CL_KIND, w.bLabelKind ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(dlg, WM_COMMAND, IDC_CL_ENABLESAMPLE, 0);
        SendMessageW(dlg, WM_COMMAND, IDC_CL_ENABLEKIND, 0);
        initPreview(dlg);
        SetFocus(GetDlgItem(dlg, IDC_CL_CHIPW));
        return FALSE;
    }
    case WM_COMMAND: {
        if (!g_two.p2)
            return FALSE;
        const int id = LOWORD(wp);
        const bool click = HIWORD(wp) == BN_CLICKED;
        switch (id) {
        case IDC_CL_ENABLESAMPLE:
        case IDC_CL_ENABLEKIND: enableSecond(dlg); return TRUE;
        case IDC_CL_SQUARE:
        case IDC_CL_TEXT:
            if (click) {
                w.nShape = id == IDC_CL_TEXT ? 1 : 0;
                enableSecond(dlg);
                redraw(dlg);
            }
            return TRUE;
        case IDC_CL_BELOW:
        case IDC_CL_RIGHT:
            if (click) {
                w.nLabelPos = id == IDC_CL_RIGHT ? 1 : 0;
                redraw(dlg);
            }
            return TRUE;
        case IDC_CL_NAME:
            if (click) {
                w.bLabelName = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
                redraw(dlg);
            }
            return TRUE;
        case IDC_CL_VALUE:
            if (click) {
                w.bLabelValue = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
                enableSecond(dlg);
                redraw(dlg);
            }
            return TRUE;
        case IDC_CL_KIND:
            // No redraw: the kind changes only the wording of the value label, which the preview
            // does not show.
            if (click)
                w.bLabelKind = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            return TRUE;
        case IDC_CL_FIT: fitSecond(dlg); return TRUE;
        case IDOK:
            // The pending field goes into w before w is copied to the caller; the other way round
            // the last entry would be missing.
            takePending(dlg);
            *g_two.p2 = w;
            EndDialog(dlg, 1);
            return TRUE;
        default: return commonMessage(dlg, msg, wp, lp);
        }
    }
    case WM_DESTROY: {
        INT_PTR r = commonMessage(dlg, msg, wp, lp);
        g_two.p2 = nullptr;
        return r;
    }
    default: return FALSE;
    }
}

int jColorListDlg(HWND parent, ColorListParam* p)
{
    if (!p)
        return 0;
    // Only OK ends the dialog with 1; another result, a failure to open included, comes back as 0.
    return jDlgRunNamed(parent, "IDD_COLORLIST", 1, ColorListDlgProc, reinterpret_cast<LPARAM>(p)) == 1 ? 1 : 0;
}

int jColorList2Dlg(HWND parent, ColorList2Param* p)
{
    if (!p)
        return 0;
    return jDlgRunNamed(parent, "IDD_COLORLIST2", 1, ColorList2DlgProc, reinterpret_cast<LPARAM>(p)) == 1 ? 1 : 0;
}
