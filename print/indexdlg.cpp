// The index print dialog: the preview of the current page with its bands and thumbnails, rulers
// in millimetres and page browsing on the left; the pages 一般, ｻﾑﾈｲﾙ and ﾍｯﾀﾞｰ/ﾌｯﾀｰ on the right,
// each storing its settings into the record as soon as a control changes. And the whole index
// print of a list of paths: device, record, dialog, printing.
#include "indexdlg.h"

#include <commctrl.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "dlgtext.h"
#include "gdiindex.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdrawfile.h"
#include "jdrawpaper.h"
#include "kvapp.h"
#include "kvids.h"
#include "machinelist.h"
#include "printcmd.h"
#include "printdlgids.h"
#include "pview.h"
#include "ruler.h"
#include "trans.h"
#include "util.h"

namespace {

// Window property of the base dialog that holds the pointer to its IndexPreview. idxPreviewSet,
// idxPreviewGet and idxPreviewRemove must use the same string, or the pages no longer find the
// record.
const char kPropName[] = "VELLO_PROP";

// Where the base dialog was last closed in this run.
DlgPlace g_place;

// Both bounds belong to the range: with 100 and 20000, a typed 99.5 becomes 100 while 20000 stays
// as it is.
double clampD(double v, double lo, double hi)
{
    if (!(v >= lo))  // also a text that is no number
        return lo;
    return v > hi ? hi : v;
}

int clampI(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The dialog resources are Unicode windows: the machine names and the title are Shift-JIS in
// every interface language.
HWND createPage(HINSTANCE inst, const char* name, HWND parent, DLGPROC proc, LPARAM lp)
{
    // With length -1 the terminator is converted too, so a name that does not fit into 64 wide
    // characters returns 0 and yields no page. The base dialog skips such NULL pages when it
    // moves, shows or ends them.
    wchar_t wide[64];
    if (MultiByteToWideChar(CP_ACP, 0, jTransShown(name), -1, wide, 64) <= 0)
        return NULL;
    // WM_INITDIALOG of the page runs inside this call and receives lp. At that moment the returned
    // handle is not yet in hPage, so the page must not count on being listed there.
    return CreateDialogParamW(inst, wide, parent, proc, lp);
}

// The order matters: the layout settles pages and page count, drawing then computes the matrix in
// r->mat, and the rulers read that matrix last. Rulers updated earlier would show the scale of the
// previous layout.
void refresh(IndexPreview* r)
{
    idxRecalc(r);
    idxRefreshPreview(r);
    idxUpdateRulers(r);
}

// The value of a length edit on losing the focus, clamped; 1 when the stored value changed (it
// is then written back with two decimals).
bool readLength(HWND page, int id, double lo, double hi, float* stored)
{
    // The value is narrowed to float before the comparison. A double such as 210.1 differs from
    // the float stored for the same text, so comparing doubles would report a change at each loss
    // of focus.
    const float v = static_cast<float>(clampD(jDlgGetFloat(page, id), lo, hi));
    // An unchanged value is still written back, because the typed text may differ from it: with
    // 100.00 stored and 50 typed, the clamp gives 100 again and the edit must show it.
    if (v == *stored) {
        dlgSetItemFixed2(page, id, v);
        return false;
    }
    *stored = v;
    dlgSetItemFixed2(page, id, v);
    return true;
}

// Text that is no integer, or one too large for an int, leaves ok at FALSE and counts as the lower
// bound. For the range 1 to 100 an empty edit gives 1 and 250 gives 100; the edit then shows the
// value used.
int readInt(HWND page, int id, int lo, int hi)
{
    BOOL ok = FALSE;
    int v = static_cast<int>(GetDlgItemInt(page, id, &ok, TRUE));
    v = clampI(ok ? v : lo, lo, hi);
    SetDlgItemInt(page, id, v, TRUE);
    return v;
}

// ---- page 一般 -------------------------------------------------------------------------------

void generalMachine(HWND page, IndexPrintDlgParam* p)
{
    // Takes over the machine chosen in the combo box: its index, its name, and its device and port
    // for display. Without a selection the record and the fields stay as they are.
    HWND combo = GetDlgItem(page, IDC_PIX_MACHINE);
    const int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        return;
    // The position in the combo box is not the machine's index in the folder; that index travels
    // as the item data.
    p->nMcnIndex = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    char device[260] = "", port[260] = "";
    // On failure both buffers are emptied, so the fields go blank instead of keeping the texts of
    // the machine chosen before.
    if (!jdxPdevMcnGetDevicePort(p->hMcnDir, p->nMcnIndex, 0, device, port))
        device[0] = port[0] = '\0';
    // Printer names and ports are the system's texts (its code page), not the dialog's own.
    SetDlgItemTextA(page, IDC_PIX_DEVICE, device);
    SetDlgItemTextA(page, IDC_PIX_PORT, port);
    const BOOL setup = jdxPdevMcnSetupEnable(p->hMcnDir, p->nMcnIndex) ? TRUE : FALSE;
    for (int c : {IDC_PIX_SETUP, IDC_PIX_DEVICE, IDC_PIX_PORT, IDC_PIX_DEVICELABEL, IDC_PIX_PORTLABEL})
        EnableWindow(GetDlgItem(page, c), setup);
    jComboGetTextSjis(combo, sel, p->szMcn, sizeof p->szMcn);
}

// The page's Japanese face draws a backslash as a yen sign: in the English interface the device
// and port fields, which hold paths, take a Western face of the same size.
void westernPathFields(HWND page)
{
    if (jTransGetLang() == 1)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_PIX_PORT, WM_GETFONT, 0, 0));
    LOGFONTA lf = {};
    // The current font supplies height and weight, and just the face and character set are
    // replaced below. WM_GETFONT returns NULL for a control on the system font; the default GUI
    // font then serves as the pattern.
    if (!GetObjectA(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf))
        return;
    lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
    // The copied structure may still carry the Japanese character set, and the font mapper could
    // then prefer another face to the one named.
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT western = CreateFontIndirectA(&lf);
    if (!western)
        return;
    for (int id : {IDC_PIX_DEVICE, IDC_PIX_PORT})
        SendDlgItemMessageA(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(western), FALSE);
    // WM_SETFONT does not hand over ownership. The font must outlive its use by the two fields, so
    // its handle is kept as a property and deleted in WM_DESTROY.
    SetPropA(page, "KV_IDX_PATHFONT", western);
}

// The record counts pages from 0 and the edits from 1: nFromPage 0 and nToPage 4 appear as 1 and
// 5. The base dialog calls this too when a new layout has changed the range.
void generalRangeEdits(HWND page, const IndexPrintDlgParam* p)
{
    SetDlgItemInt(page, IDC_PIX_FROM, p->nFromPage + 1, TRUE);
    SetDlgItemInt(page, IDC_PIX_TO, p->nToPage + 1, TRUE);
}

INT_PTR CALLBACK IdxPrnGeneralDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    // The page keeps no pointer of its own; the record is looked up through the parent for each
    // message. If the parent has none, p is NULL and WM_COMMAND is left unhandled.
    IndexPreview* r = idxPreviewOfPage(page);
    IndexPrintDlgParam* p = r ? r->dlp : NULL;
    switch (msg) {
    case WM_INITDIALOG: {
        p = reinterpret_cast<IndexPrintDlgParam*>(lp);
        jMcnFillCombo(GetDlgItem(page, IDC_PIX_MACHINE), p->hMcnDir, p->hHideListA, p->hHideListB, p->szMcn);
        dlgSetItemFixed2(page, IDC_PIX_PAPERW, p->fPaperWidth);
        dlgSetItemFixed2(page, IDC_PIX_PAPERL, p->fPaperLength);
        dlgSetItemFixed2(page, IDC_PIX_MARGINW, p->mmMargin[0]);
        dlgSetItemFixed2(page, IDC_PIX_MARGINL, p->mmMargin[1]);
        // Portrait at every opening.
        p->bLandscape = 0;
        CheckRadioButton(page, IDC_PIX_PORTRAIT, IDC_PIX_LANDSCAPE, IDC_PIX_PORTRAIT);
        CheckRadioButton(page, IDC_PIX_AUTOLEN, IDC_PIX_FIXEDLEN, p->bAutoLength ? IDC_PIX_AUTOLEN : IDC_PIX_FIXEDLEN);
        SetDlgItemInt(page, IDC_PIX_JOBS, p->di.nJobs, TRUE);
        // The low word is the maximum and the high word the minimum, so the range runs from 1 to
        // 100.
        SendDlgItemMessageA(page, IDC_PIX_JOBSSPIN, UDM_SETRANGE, 0, MAKELPARAM(100, 1));
        // Three digits are enough for 100. Larger entries such as 999 can still be typed and are
        // clamped when the edit loses the focus.
        SendDlgItemMessageA(page, IDC_PIX_JOBS, EM_LIMITTEXT, 3, 0);
        CheckRadioButton(page, IDC_PIX_ALL, IDC_PIX_RANGE, p->bAllPages ? IDC_PIX_ALL : IDC_PIX_RANGE);
        generalRangeEdits(page, p);
        // The centring picture: frame 2 of the strip 139.
        HINSTANCE inst = jWinGetInstance(page);
        if (HBITMAP strip = LoadBitmapA(inst, MAKEINTRESOURCEA(IDB_PRN_FIT))) {
            // Frames are 16 pixels wide, so frame 2 begins at x = 2 * 16 = 32. The strip can be
            // deleted at once; the page goes on with the icon alone.
            HICON icon = jmtMenuBmptoIcon(page, strip, 32, 0, 16, 16, 0xFF000000);
            DeleteObject(strip);
            if (icon) {
                SendDlgItemMessageA(page, IDC_PIX_CENTRE, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
                // The button does not own an icon given by BM_SETIMAGE, so the handle is
                // remembered for WM_DESTROY.
                SetPropA(page, "KV_IDX_ICON", icon);
            }
        }
        jCtlAddTooltip(GetDlgItem(page, IDC_PIX_CENTRE), jTransShown("ｾﾝﾀﾘﾝｸﾞ"), inst);
        westernPathFields(page);
        // These commands reuse the handlers below to bring the dependent controls in line with the
        // record. They work this early because the base dialog sets its property before it creates
        // the pages.
        SendMessageA(page, WM_COMMAND, IDM_PIX_MACHINE, 0);
        SendMessageA(page, WM_COMMAND, IDM_PIX_UPDATE, 0);
        SendMessageA(page, WM_COMMAND, IDM_IDX_RANGEENABLE, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!p)
            return FALSE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        switch (id) {
        case IDM_PIX_MACHINE:
            generalMachine(page, p);
            return TRUE;
        case IDC_PIX_MACHINE:
            if (code == CBN_SELCHANGE)
                generalMachine(page, p);
            return TRUE;
        case IDC_PIX_SETUP: {
            HWND combo = GetDlgItem(page, IDC_PIX_MACHINE);
            const int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
            // Setup may have changed the device or port, so a successful call is followed by
            // reading the machine again.
            if (sel >= 0 && jdxPdevMcnSetup(p->hMcnDir, static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0)), page))
                generalMachine(page, p);
            return TRUE;
        }
        // The same command ids mean different things in different windows: here IDM_PIX_UPDATE
        // enables the paper length, in the base dialog it recounts the pages. The receiving window
        // decides.
        case IDM_PIX_UPDATE:
            EnableWindow(GetDlgItem(page, IDC_PIX_PAPERL), !p->bAutoLength);
            EnableWindow(GetDlgItem(page, IDC_PIX_PAPERLUNIT), !p->bAutoLength);
            return TRUE;
        case IDM_IDX_RANGEENABLE:
            EnableWindow(GetDlgItem(page, IDC_PIX_FROM), !p->bAllPages);
            EnableWindow(GetDlgItem(page, IDC_PIX_TO), !p->bAllPages);
            return TRUE;
        case IDC_PIX_PAPERW:
        case IDC_PIX_PAPERL:
        case IDC_PIX_MARGINW:
        case IDC_PIX_MARGINL: {
            // Values are taken when the edit loses the focus, not while typing. On the way to 210
            // the texts 2 and 21 would otherwise be clamped to 100 and written back into the edit.
            if (code != EN_KILLFOCUS)
                return TRUE;
            bool changed = false;
            if (id == IDC_PIX_PAPERW)
                changed = readLength(page, id, 100.0, 20000.0, &p->fPaperWidth);
            else if (id == IDC_PIX_PAPERL)
                changed = readLength(page, id, 100.0, 20000.0, &p->fPaperLength);
            else {
                // The four margins lie as x0, y0, x1, y1. With m at element 0 or 1, m[2] is
                // element 2 or 3, the opposite side of the same axis; a typed y margin therefore
                // goes to elements 1 and 3.
                float* m = &p->mmMargin[id == IDC_PIX_MARGINW ? 0 : 1];
                changed = readLength(page, id, -20000.0, 20000.0, m);
                m[2] = m[0];  // x1 = x0, y1 = y0
            }
            if (changed)
                refresh(r);
            return TRUE;
        }
        case IDC_PIX_WIDTHPICK: {
            float w = p->fPaperWidth;
            // The width dialog works on a copy, so the record is untouched when it is cancelled,
            // and choosing the same width again causes no new layout.
            if (jPaperWidthDlg(page, &w) && w != p->fPaperWidth) {
                p->fPaperWidth = w;
                dlgSetItemFixed2(page, IDC_PIX_PAPERW, w);
                refresh(r);
            }
            return TRUE;
        }
        case IDC_PIX_PORTRAIT:
        case IDC_PIX_LANDSCAPE:
            p->bLandscape = IsDlgButtonChecked(page, IDC_PIX_LANDSCAPE) == BST_CHECKED ? 1 : 0;
            refresh(r);
            return TRUE;
        case IDC_PIX_AUTOLEN:
        case IDC_PIX_FIXEDLEN: {
            const int autoLen = IsDlgButtonChecked(page, IDC_PIX_FIXEDLEN) == BST_CHECKED ? 0 : 1;
            // Clicking the button that is already set also sends a command; the comparison spares
            // a new layout in that case.
            if (autoLen != p->bAutoLength) {
                p->bAutoLength = autoLen;
                SendMessageA(page, WM_COMMAND, IDM_PIX_UPDATE, 0);
                refresh(r);
            }
            return TRUE;
        }
        case IDC_PIX_JOBS:
            // The number of copies does not appear in the preview, so no refresh follows.
            if (code == EN_KILLFOCUS)
                p->di.nJobs = readInt(page, id, 1, 100);
            return TRUE;
        case IDC_PIX_ALL:
        case IDC_PIX_RANGE:
            p->bAllPages = IsDlgButtonChecked(page, IDC_PIX_ALL) == BST_CHECKED ? 1 : 0;
            SendMessageA(page, WM_COMMAND, IDM_IDX_RANGEENABLE, 0);
            return TRUE;
        case IDC_PIX_FROM:
        case IDC_PIX_TO:
            if (code == EN_KILLFOCUS) {
                // The limit is the page count of the last layout, or 1 when there are no pages.
                // With 5 pages a typed 9 becomes 5 in the edit and index 4 in the record.
                const int v = readInt(page, id, 1, p->nPageCount > 0 ? p->nPageCount : 1) - 1;
                (id == IDC_PIX_FROM ? p->nFromPage : p->nToPage) = v;
            }
            return TRUE;
        case IDC_PIX_CENTRE:
            // Centring changes the margins in the record, so the two edits must be filled again
            // before the preview is refreshed.
            if (idxCentre(p)) {
                dlgSetItemFixed2(page, IDC_PIX_MARGINW, p->mmMargin[0]);
                dlgSetItemFixed2(page, IDC_PIX_MARGINL, p->mmMargin[1]);
                refresh(r);
            }
            return TRUE;
        case IDOK: {
            HWND combo = GetDlgItem(page, IDC_PIX_MACHINE);
            const int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
            // okToEnd sends this IDOK before it checks the machine. An empty selection is stored
            // as -1, which is the value okToEnd refuses.
            p->nMcnIndex = sel >= 0 ? static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0)) : -1;
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // RemovePropA returns the handle and drops the entry in one step, so it is destroyed once.
        // If the icon or font was not made at opening, the result is NULL and nothing is done.
        if (HICON icon = static_cast<HICON>(RemovePropA(page, "KV_IDX_ICON")))
            DestroyIcon(icon);
        if (HGDIOBJ font = RemovePropA(page, "KV_IDX_PATHFONT"))
            DeleteObject(font);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- page ｻﾑﾈｲﾙ -------------------------------------------------------------------------------

INT_PTR CALLBACK IdxPrnThumbDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    IndexPreview* r = idxPreviewOfPage(page);
    IndexPrintDlgParam* p = r ? r->dlp : NULL;
    IndexSheet* s = p ? p->pSheet : NULL;
    switch (msg) {
    case WM_INITDIALOG: {
        p = reinterpret_cast<IndexPrintDlgParam*>(lp);
        s = p->pSheet;
        if (!s)
            return TRUE;
        dlgSetItemFixed2(page, IDC_PIX_THUMB, s->fThumbSize);
        dlgSetItemFixed2(page, IDC_PIX_GAPX, s->fGapX);
        dlgSetItemFixed2(page, IDC_PIX_GAPY, s->fGapY);
        CheckDlgButton(page, IDC_PIX_SHOWNAME, s->bShowName ? BST_CHECKED : BST_UNCHECKED);
        dlgSetItemFixed2(page, IDC_PIX_NAMESIZE, s->fNameSize);
        CheckDlgButton(page, IDC_PIX_SHOWEXT, s->bShowExt ? BST_CHECKED : BST_UNCHECKED);
        // Sort key 1 means by date; other values select the name button.
        CheckRadioButton(page, IDC_PIX_BYNAME, IDC_PIX_BYDATE, s->nSortKey == 1 ? IDC_PIX_BYDATE : IDC_PIX_BYNAME);
        CheckDlgButton(page, IDC_PIX_DESCENDING, s->bDescending ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_PIX_CORRECT, s->bCorrect ? BST_CHECKED : BST_UNCHECKED);
        if (jAppGetEdition() != 2) {
            // Only the edition with the correction offers it.
            ShowWindow(GetDlgItem(page, IDC_PIX_CORRECT), SW_HIDE);
            // The flag is cleared as well as the box hidden, because a value already in the record
            // would otherwise stay in force with no control to switch it off.
            s->bCorrect = 0;
        }
        SendMessageA(page, WM_COMMAND, IDM_PIX_REFRESH, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!s)
            return FALSE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        switch (id) {
        case IDC_PIX_THUMB:
        case IDC_PIX_GAPX:
        case IDC_PIX_GAPY:
        case IDC_PIX_NAMESIZE: {
            if (code != EN_KILLFOCUS)
                return TRUE;
            // The lower bounds keep the thumbnail and name sizes above zero, while gaps may be 0.
            // For the thumbnail bitmap in idxDrawThumbs, 10 to 300 mm means 28 to 850 pixels, well
            // within the limit there.
            bool changed = id == IDC_PIX_THUMB  ? readLength(page, id, 10.0, 300.0, &s->fThumbSize)
                           : id == IDC_PIX_GAPX ? readLength(page, id, 0.0, 100.0, &s->fGapX)
                           : id == IDC_PIX_GAPY ? readLength(page, id, 0.0, 100.0, &s->fGapY)
                                                : readLength(page, id, 1.0, 100.0, &s->fNameSize);
            if (changed)
                refresh(r);
            return TRUE;
        }
        case IDC_PIX_SHOWNAME:
            s->bShowName = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
            SendMessageA(page, WM_COMMAND, IDM_PIX_REFRESH, 0);
            refresh(r);
            return TRUE;
        case IDC_PIX_SHOWEXT:
            s->bShowExt = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
            refresh(r);
            return TRUE;
        // The file name's size and extension have no effect while names are off, so their controls
        // follow bShowName. In the base dialog this id updates the page counter instead.
        case IDM_PIX_REFRESH:
            for (int c : {IDC_PIX_NAMELABEL, IDC_PIX_NAMESIZE, IDC_PIX_NAMEUNIT, IDC_PIX_SHOWEXT})
                EnableWindow(GetDlgItem(page, c), s->bShowName);
            return TRUE;
        case IDC_PIX_BYNAME:
        case IDC_PIX_BYDATE:
            s->nSortKey = IsDlgButtonChecked(page, IDC_PIX_BYDATE) == BST_CHECKED ? 1 : 0;
            // Sorting changes which file stands in which cell, not the layout, so the page count
            // and rulers are left alone and just the picture is drawn again.
            idxSheetSort(s);
            idxRefreshPreview(r);
            return TRUE;
        case IDC_PIX_DESCENDING:
            s->bDescending = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
            idxSheetSort(s);
            idxRefreshPreview(r);
            return TRUE;
        case IDC_PIX_CORRECT:
            // No redraw follows, since the preview's drawing in idxDrawThumbs does not use this
            // flag.
            s->bCorrect = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
            return TRUE;
        // Nothing is left to store: check boxes are taken at the click and edits at loss of focus,
        // which okToEnd forces before it sends IDOK.
        case IDOK:
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// ---- page ﾍｯﾀﾞｰ/ﾌｯﾀｰ --------------------------------------------------------------------------

INT_PTR CALLBACK IdxPrnHeaderDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    IndexPreview* r = idxPreviewOfPage(page);
    IndexPrintDlgParam* p = r ? r->dlp : NULL;
    switch (msg) {
    case WM_INITDIALOG:
        p = reinterpret_cast<IndexPrintDlgParam*>(lp);
        CheckDlgButton(page, IDC_PIX_HEADER, p->bHeader ? BST_CHECKED : BST_UNCHECKED);
        jWinSetTextSjis(GetDlgItem(page, IDC_PIX_TITLE), p->szTitle);
        CheckDlgButton(page, IDC_PIX_LOGO, p->bLogo ? BST_CHECKED : BST_UNCHECKED);
        dlgSetItemFixed2(page, IDC_PIX_HEADERSIZE, p->fHeaderSize);
        CheckDlgButton(page, IDC_PIX_FOOTER, p->bFooter ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_PIX_DATE, p->bDate ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_PIX_PAGENUMBER, p->bPageNumber ? BST_CHECKED : BST_UNCHECKED);
        dlgSetItemFixed2(page, IDC_PIX_FOOTERSIZE, p->fFooterSize);
        SendMessageA(page, WM_COMMAND, IDM_PIX_UPDATE, 0);
        return TRUE;
    case WM_COMMAND: {
        if (!p)
            return FALSE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        // Reads the state of the control that sent the command, so it fits just the cases whose id
        // is a check box.
        auto checked = [&] { return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; };
        switch (id) {
        case IDM_PIX_UPDATE:
            for (int c : {IDC_PIX_TITLE, IDC_PIX_TITLELABEL, IDC_PIX_LOGO})
                EnableWindow(GetDlgItem(page, c), p->bHeader);
            for (int c : {IDC_PIX_DATE, IDC_PIX_PAGENUMBER})
                EnableWindow(GetDlgItem(page, c), p->bFooter);
            return TRUE;
        case IDC_PIX_HEADER:
        case IDC_PIX_FOOTER:
            (id == IDC_PIX_HEADER ? p->bHeader : p->bFooter) = checked();
            SendMessageA(page, WM_COMMAND, IDM_PIX_UPDATE, 0);
            refresh(r);
            return TRUE;
        case IDC_PIX_TITLE:
            // The preview draws the header as a plain grey band without its title, so a new title
            // needs no refresh.
            if (code == EN_KILLFOCUS)
                jWinGetTextSjis(GetDlgItem(page, id), p->szTitle, 259);
            return TRUE;
        case IDC_PIX_HEADERSIZE:
        case IDC_PIX_FOOTERSIZE:
            if (code == EN_KILLFOCUS) {
                // Stored clamped; the edit keeps what was typed.
                const float v = static_cast<float>(clampD(jDlgGetFloat(page, id), 1.0, 300.0));
                (id == IDC_PIX_HEADERSIZE ? p->fHeaderSize : p->fFooterSize) = v;
                refresh(r);
            }
            return TRUE;
        // Logo, date and page number are absent from the preview too; their flags are stored
        // without drawing.
        case IDC_PIX_LOGO: p->bLogo = checked(); return TRUE;
        case IDC_PIX_DATE: p->bDate = checked(); return TRUE;
        case IDC_PIX_PAGENUMBER: p->bPageNumber = checked(); return TRUE;
        case IDOK: return TRUE;
        default: return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// ---- the base dialog -------------------------------------------------------------------------

void drawPreview(IndexPreview* r)
{
    IndexPrintDlgParam* p = r->dlp;
    float w = 0, h = 0;
    // Drawing goes into the preview window's buffer, not onto the screen; idxRefreshPreview
    // invalidates the window afterwards to show it.
    HDC dc = r->hPreview ? reinterpret_cast<HDC>(SendMessageA(r->hPreview, JM_PV_GETDC, 0, 0)) : NULL;
    SIZE size = {};
    if (!dc || !idxPageSize(p, &w, &h) || !SendMessageA(r->hPreview, JM_PV_GETSIZE, 0, reinterpret_cast<LPARAM>(&size)))
        return;
    jmtPatBlt(dc, 0, 0, size.cx, size.cy, RGB(128, 128, 128), PATCOPY);
    if (!(w > 0.0f) || !(h > 0.0f))
        return;  // a page of no size has nothing to show
    // The smaller of the two scales makes the whole page fit. The 12 pixels leave 6 on each side,
    // enough for the frame, 2 pixels beyond the page, and the shadow, 3 further. In a buffer of
    // 412 x 512 a page of 200 x 400 gets min(2, 1.25) = 1.25.
    const double s = fmin((size.cx - 12) / static_cast<double>(w), (size.cy - 12) / static_cast<double>(h));
    // A preview 12 pixels wide or high, or smaller, gives no positive scale. r->mat then keeps its
    // last value.
    if (!(s > 0.0))
        return;
    // Centres the scaled page: for 200 x 400 at 1.25 in 412 x 512, ox = 206 - 125 = 81 and oy =
    // 256 - 250 = 6.
    const double ox = size.cx / 2 - w * s / 2, oy = size.cy / 2 - h * s / 2;
    // The offsets are in pixels, so they are applied after the scale. The matrix stays in r
    // because idxUpdateRulers needs it after drawing.
    jMat3Identity(&r->mat);
    jMat3Scale(&r->mat, s, s);
    jMat3Translate(&r->mat, ox, oy);
    const float pageRect[4] = {0.0f, 0.0f, w, h};
    float m[4];
    jMat3MapRectF(&r->mat, pageRect, m);
    RECT pr = {static_cast<int>(m[0]) - 2, static_cast<int>(m[1]) - 2, static_cast<int>(m[2]) + 2, static_cast<int>(m[3]) + 2};
    RECT shadow = {pr.left + 3, pr.top + 3, pr.right + 3, pr.bottom + 3};
    jmtRectangle(dc, &shadow, 0, RGB(128, 128, 128), 5, 0);
    jmtRectangle(dc, &pr, 0, RGB(255, 255, 255), 0, 0);
    float area[4];
    idxPrintableArea(p, area);
    const float hb = idxHeaderHeight(p), fb = idxFooterHeight(p);
    // Draws a grey strip across the printable width between two heights given in page units. The
    // header hangs from the top of the printable area and the footer stands on its bottom.
    auto band = [&](float top, float bottom) {
        const float in[4] = {area[0], top, area[2], bottom};
        float out[4];
        jMat3MapRectF(&r->mat, in, out);
        RECT b = {static_cast<int>(out[0]), static_cast<int>(out[1]), static_cast<int>(out[2]), static_cast<int>(out[3])};
        jmtRectangle(dc, &b, 0, RGB(0xCC, 0xCC, 0xCC), 5, 0);
    };
    if (hb > 0.0f)
        band(area[1], area[1] + hb);
    if (fb > 0.0f)
        band(area[3] - fb, area[3]);
    const float mw = p->mmMargin[0], ml = p->mmMargin[1];
    // In landscape the two margins change places, and the header height is added to the vertical
    // one either way. Margins 10 and 20 with a header of 8 give the origin (10, 28) in portrait
    // and (20, 18) in landscape.
    const float origin[2] = {p->bLandscape ? ml : mw, hb + (p->bLandscape ? mw : ml)};
    idxDrawThumbs(p->pSheet, dc, &r->mat, origin, r->nPage);
}

void pageDisplay(HWND dlg, IndexPreview* r)
{
    const IndexPrintDlgParam* p = r->dlp;
    SetDlgItemInt(dlg, IDC_PIX_PAGE, r->nPage + 1, TRUE);
    SetDlgItemInt(dlg, IDC_PIX_PAGES, p->nPageCount, TRUE);
    // On a single page both buttons are off: 0 < 0 and 0 > 0 are both false.
    EnableWindow(GetDlgItem(dlg, IDC_PIX_NEXT), r->nPage < p->nPageCount - 1);
    EnableWindow(GetDlgItem(dlg, IDC_PIX_PREV), r->nPage > 0);
}

// OK: every page stores its values; the machine must be chosen and able to print.
bool okToEnd(HWND dlg, IndexPreview* r)
{
    IndexPrintDlgParam* p = r->dlp;
    // Enter triggers OK without moving the focus out of an edit. Moving it here sends EN_KILLFOCUS
    // to the page, so a number just typed is clamped and stored before the checks.
    SetFocus(GetDlgItem(dlg, IDOK));
    for (HWND pg : r->hPage)
        if (pg)
            SendMessageA(pg, WM_COMMAND, IDOK, 0);
    if (p->nMcnIndex < 0) {
        MessageBoxA(dlg, jTransShown("出力機器が選択されていません。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(p->hMcnDir, p->nMcnIndex);
    char device[260] = "", port[260] = "";
    const bool driver = m && jColorModeIsDriver(m->szName);
    // A driver machine passes without a device or port. Other machines need at least one of the
    // two texts; it is enough that either is not empty.
    if (!driver && (!jdxPdevMcnGetDevicePort(p->hMcnDir, p->nMcnIndex, 0, device, port) || (!device[0] && !port[0]))) {
        MessageBoxA(dlg, jTransShown("仮想ﾃﾞﾊﾞｲｽ、出力ﾎﾟｰﾄの設定が行われていません。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    // The range as typed may lie past the pages of the last layout.
    idxLayout(p);
    return true;
}

INT_PTR CALLBACK IdxPrnMainDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    IndexPreview* r = idxPreviewGet(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        IndexPrintDlgParam* p = reinterpret_cast<IndexPrintDlgParam*>(lp);
        r = idxPreviewAlloc();
        // On failure the record is freed here and has no property, so WM_DESTROY finds NULL and
        // does not free it again. The result 0 reads as a cancel to the caller.
        if (!r || !idxPreviewSet(dlg, r)) {
            idxPreviewFree(r);
            EndDialog(dlg, 0);
            return FALSE;
        }
        r->hDlg = dlg;
        r->dlp = p;
        // Each opening starts with the whole index selected. This must precede the creation of the
        // pages, since the general page fills its range controls from these fields.
        p->nPageCount = 0;
        p->bAllPages = 1;
        p->nFromPage = p->nToPage = 0;
        HINSTANCE inst = jWinGetInstance(dlg);
        HWND place = GetDlgItem(dlg, IDC_PIX_PREVIEW);
        RECT area = {};
        GetWindowRect(place, &area);
        // GetWindowRect gives screen coordinates, while child windows are placed in client
        // coordinates. The count of 2 converts both corners of the rectangle.
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&area), 2);
        // The rulers get the area by address before the preview is sized from it, so this order
        // must stay.
        if (jIdxScaleCreate(dlg, 16))
            jIdxScalePlace(dlg, &area);
        ShowWindow(place, SW_HIDE);
        // The preview's id is its own: the template's OK button is 1.
        r->hPreview = jPviewCreate(dlg, inst, IDC_PIX_PREVIEWCTL);
        if (r->hPreview) {
            MoveWindow(r->hPreview, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
            // The buffer is requested once the window has its size and before the first drawing,
            // which fetches its DC.
            SendMessageA(r->hPreview, JM_PV_CREATEBUFFER, 0, 0);
            ShowWindow(r->hPreview, SW_SHOW);
        }
        HWND tab = GetDlgItem(dlg, IDC_PIX_TAB);
        TabCtrl_DeleteAllItems(tab);
        const char* labels[3] = {"一般", "ｻﾑﾈｲﾙ", "ﾍｯﾀﾞｰ/ﾌｯﾀｰ"};
        for (int i = 0; i < 3; ++i) {
            wchar_t wide[64];
            MultiByteToWideChar(CP_ACP, 0, jTransShown(labels[i]), -1, wide, 64);
            TCITEMW item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = wide;
            // The tab carries the index of its page, which IDM_PRN_SHOWPAGE compares with the
            // position in hPage.
            item.lParam = i;
            SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        // Labels, template names, procedures and hPage share one index. A page inserted or moved
        // in one list must be moved in the others.
        const char* names[3] = {"IDD_PRNIDX_GENERAL", "IDD_PRNIDX_THUMNAIL", "IDD_PRNIDX_HEADER"};
        const DLGPROC procs[3] = {IdxPrnGeneralDlgProc, IdxPrnThumbDlgProc, IdxPrnHeaderDlgProc};
        for (int i = 0; i < 3; ++i)
            r->hPage[i] = createPage(inst, names[i], dlg, procs[i], reinterpret_cast<LPARAM>(p));
        RECT pageArea = {};
        GetWindowRect(tab, &pageArea);
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&pageArea), 2);
        // Reduces the tab control's rectangle to the area below its tabs. The pages are children
        // of the dialog, not of the tab control, which is why the rectangle was converted to
        // dialog coordinates first.
        TabCtrl_AdjustRect(tab, FALSE, &pageArea);
        for (HWND pg : r->hPage)
            if (pg)
                MoveWindow(pg, pageArea.left, pageArea.top, pageArea.right - pageArea.left, pageArea.bottom - pageArea.top,
                           FALSE);
        TabCtrl_SetCurSel(tab, 0);
        PostMessageA(dlg, WM_COMMAND, IDM_PRN_SHOWPAGE, 0);
        // The first layout runs after the pages exist, because IDM_PIX_UPDATE writes the resulting
        // range into the edits of the general page.
        idxRecalc(r);
        idxRefreshPreview(r);
        idxUpdateRulers(r);
        jFepControl(dlg, 0);
        jDlgPlaceRestore(dlg, &g_place);
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lp);
        // This notification arrives after the selection has changed, so the command can ask the
        // tab control for the new page.
        if (h && h->code == static_cast<UINT>(TCN_SELCHANGE))
            SendMessageA(dlg, WM_COMMAND, IDM_PRN_SHOWPAGE, 0);
        return FALSE;
    }
    case WM_COMMAND: {
        if (!r)
            return FALSE;
        IndexPrintDlgParam* p = r->dlp;
        switch (LOWORD(wp)) {
        case IDM_IDX_REDRAW:
            drawPreview(r);
            return TRUE;
        case IDM_PRN_SHOWPAGE: {
            HWND tab = GetDlgItem(dlg, IDC_PIX_TAB);
            const int sel = TabCtrl_GetCurSel(tab);
            if (sel < 0)
                return TRUE;
            TCITEMA item = {};
            item.mask = TCIF_PARAM;
            TabCtrl_GetItem(tab, sel, &item);
            // Five slots are walked although opening fills three; a slot without a window is
            // passed over.
            for (int i = 0; i < 5; ++i) {
                if (!r->hPage[i])
                    continue;
                // The pages are siblings of the tab control and share its area, so they are raised
                // to the top to keep it from covering them.
                SetWindowPos(r->hPage[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                ShowWindow(r->hPage[i], i == item.lParam ? SW_SHOW : SW_HIDE);
            }
            return TRUE;
        }
        case IDM_PIX_UPDATE: {
            // Automatic length means one page as long as needed. The page shown is pulled back
            // when the count shrinks: index 4 of 5 pages becomes 2 when 3 remain. A count of 0
            // gives index -1, for which the display shows 0 and idxDrawThumbs draws nothing.
            p->nPageCount = p->bAutoLength ? 1 : idxSheetPageCount(p->pSheet);
            if (r->nPage >= p->nPageCount)
                r->nPage = p->nPageCount - 1;
            // The range follows a layout that shrank (idxLayout has clamped it).
            if (r->hPage[0])
                generalRangeEdits(r->hPage[0], p);
            return TRUE;
        }
        case IDM_PIX_REFRESH:
            pageDisplay(dlg, r);
            return TRUE;
        case IDM_PIX_LAYOUT:
            idxLayout(p);
            return TRUE;
        case IDC_PIX_NEXT:
        case IDC_PIX_PREV: {
            const int next = r->nPage + (LOWORD(wp) == IDC_PIX_NEXT ? 1 : -1);
            // A step beyond the first or last page leaves the current page in place.
            if (next >= 0 && next < p->nPageCount)
                r->nPage = next;
            SendMessageA(dlg, WM_COMMAND, IDM_PIX_REFRESH, 0);
            idxRefreshPreview(r);
            return TRUE;
        }
        case IDOK:
            if (okToEnd(dlg, r))
                EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            // Controls have already changed the record by now. Cancel still has no lasting effect,
            // because jIndexPrintDlg stores settings and prints just after a result of 1.
            EndDialog(dlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY: {
        // The position is read while the window still exists; the next opening in this run
        // restores it from g_place.
        jDlgPlaceRemember(dlg, &g_place);
        if (r) {
            // The pages are destroyed before the property is removed and the record freed, so
            // messages they receive while closing still find valid data through their parent.
            for (HWND& pg : r->hPage)
                if (pg) {
                    DestroyWindow(pg);
                    pg = NULL;
                }
        }
        idxPreviewRemove(dlg);
        idxPreviewFree(r);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

IndexPreview* idxPreviewAlloc(void)
{
    return static_cast<IndexPreview*>(jMemAlloc(sizeof(IndexPreview)));
}

int idxPreviewFree(IndexPreview* r)
{
    if (!r)
        return 0;
    jMemFree(r);
    return 1;
}

// The property holds just the pointer. Ownership stays with the dialog procedure, which must free
// the record itself.
int idxPreviewSet(HWND dlg, IndexPreview* r)
{
    return dlg && r && SetPropA(dlg, kPropName, r) ? 1 : 0;
}

IndexPreview* idxPreviewGet(HWND dlg)
{
    return dlg ? static_cast<IndexPreview*>(GetPropA(dlg, kPropName)) : NULL;
}

// Detaches the record without freeing it; idxPreviewFree has to follow with a pointer fetched
// beforehand.
int idxPreviewRemove(HWND dlg)
{
    return dlg && RemovePropA(dlg, kPropName) ? 1 : 0;
}

// Works for direct children of the base dialog, as the lookup goes up one level.
IndexPreview* idxPreviewOfPage(HWND page)
{
    return page ? idxPreviewGet(GetParent(page)) : NULL;
}

int idxRecalc(IndexPreview* r)
{
    if (!r || !r->hDlg)
        return 0;
    // The messages are sent, not posted, so the steps are finished on return. The layout must come
    // first, then the page count and the clamped current page taken from it, and last the display
    // of both.
    SendMessageA(r->hDlg, WM_COMMAND, IDM_PIX_LAYOUT, 0);
    SendMessageA(r->hDlg, WM_COMMAND, IDM_PIX_UPDATE, 0);
    SendMessageA(r->hDlg, WM_COMMAND, IDM_PIX_REFRESH, 0);
    return 1;
}

int idxRefreshPreview(IndexPreview* r)
{
    if (!r || !r->hDlg)
        return 0;
    SendMessageA(r->hDlg, WM_COMMAND, IDM_IDX_REDRAW, 0);
    // The background is not erased, since the buffer covers the window and erasing would flicker.
    if (r->hPreview)
        InvalidateRect(r->hPreview, NULL, FALSE);
    return 1;
}

int idxUpdateRulers(IndexPreview* r)
{
    if (!r || !r->hDlg)
        return 0;
    double x0, y0, x1, y1, x2, y2;
    // Mapping the origin and one unit along each axis yields offset and scale from the matrix
    // alone. At scale 1.25 with offset (81, 6) the points are (81, 6), (82.25, 6) and (81, 7.25),
    // giving 1.25 across and, with the sign turned, -1.25 down.
    jMat3MapPoint(&r->mat, 0, 0, &x0, &y0);
    jMat3MapPoint(&r->mat, 1, 0, &x1, &y1);
    jMat3MapPoint(&r->mat, 0, 1, &x2, &y2);
    ViewRecord v = {};
    v.fOriginX = static_cast<float>(x0);
    v.fOriginY = static_cast<float>(y0);
    v.fScaleX = static_cast<float>(x1 - x0);
    v.fScaleY = static_cast<float>(-(y2 - y0));
    jIdxScaleSetView(r->hDlg, &v);
    jIdxScaleRedraw(r->hDlg);
    return 1;
}

int idxDrawThumbs(const IndexSheet* s, HDC dc, const Mat3* m, const float* origin, int page)
{
    if (!s || !dc || !m || !origin)
        return 0;
    int first = 0, end = 0;
    // A page without rows is no error: nothing is drawn and the result is 1. The value 0 is kept
    // for missing arguments.
    if (page < 0 || !idxPageRows(s, page, &first, &end))
        return 1;
    HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
    // Converts millimetres to pixels at 72 per inch: 50 mm give 141. The one square bitmap of this
    // size is reused for all pictures of the page.
    const int px = static_cast<int>(s->fThumbSize * 72 / 25.4);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = px;
    bi.bmiHeader.biHeight = px;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    // A size of 0 or of 8192 and more makes no bitmap. Drawing is then skipped, but the cursor is
    // still restored and the result is still 1.
    HBITMAP dib = px > 0 && px < 8192 ? CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (dib && bits) {
        // This mode drops surplus lines instead of combining their colours, which suits photos.
        // The DC belongs to the caller, so this mode, the background mode and the font are put
        // back at the end.
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        // The name size is scaled with the page. It is raised to at least 1, because GDI takes a
        // font height of 0 as a request for the default size.
        int fontH = static_cast<int>(jMat3MapLength(m, s->fNameSize));
        HFONT font = jFontCreate(fontH < 1 ? 1 : fontH, 0, 0, 0, 0);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
        const int oldBk = SetBkMode(dc, TRANSPARENT);
        for (int i = first; i < end; ++i) {
            const char* path = jmtTSH_GetText(s->hRows, i, 0);
            if (!path)
                continue;
            float x0 = 0, y0 = 0;
            // Cells count from the start of the page: if the page begins at row 12, row 14 goes
            // into cell 2. A row without a path therefore leaves its cell empty and does not shift
            // the others.
            idxCellOrigin(s, i - first, origin[0], origin[1], &x0, &y0);
            const float x1 = x0 + s->fThumbSize, y1 = y0 + s->fThumbSize;
            const float box[4] = {x0, y0, x1, y1};
            float b[4];
            jMat3MapRectF(m, box, b);
            const RECT pic = {static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]), static_cast<int>(b[3])};
            gdiIdxDrawPicture(dc, path, &pic, &bi, bits);
            if (s->bShowName) {
                char name[260];
                idxDisplayName(path, s->bShowExt, name, sizeof name);
                // The label lies below the picture at a distance proportional to the text size.
                // With a ratio of 0.5 and a size of 4 it runs from y1 + 2 to y1 + 6.
                const float ny = y1 + s->fNameGapRatio * s->fNameSize;
                const float nb[4] = {x0, ny, x1, ny + s->fNameSize};
                float n[4];
                jMat3MapRectF(m, nb, n);
                RECT nr = {static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3])};
                gdiIdxDrawLabel(dc, name, &nr);
            }
        }
        SetBkMode(dc, oldBk);
        if (font) {
            // A font still selected into a DC must not be deleted, so the old one goes back first.
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        SetStretchBltMode(dc, oldMode);
    }
    if (dib)
        DeleteObject(dib);
    SetCursor(old ? old : LoadCursor(NULL, IDC_ARROW));
    return 1;
}

int jIndexPrintRunDialog(HWND frame, IndexPrintDlgParam* p)
{
    // Never a dialog on a half-filled record.
    if (!p || !p->hMcnDir || !p->pSheet)
        return 0;
    // The tab and spin control classes must be registered before the template is loaded; a dialog
    // with an unknown control class is not created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = frame ? jWinGetInstance(frame) : GetModuleHandleA(NULL);
    wchar_t name[64];
    MultiByteToWideChar(CP_ACP, 0, jTransShown("IDD_PRNIDX_BASE"), -1, name, 64);
    // DialogBoxParamW returns -1 or 0 when it cannot open the dialog; like a cancel, this becomes
    // 0.
    return DialogBoxParamW(inst, name, frame, IdxPrnMainDlgProc, reinterpret_cast<LPARAM>(p)) == 1 ? 1 : 0;
}

int idxPrintAndReport(HWND owner, HPDEV dev, IndexPrintDlgParam* p)
{
    if (!p)
        return 0;
    // Nothing to print (no files, or a range outside the pages) is said, not passed off as done.
    if (!idxPrintRange(p, NULL, NULL)) {
        MessageBoxA(owner, jTransShown("印刷するﾍﾟｰｼﾞがありません。"), jAppGetTitle(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Here 0 means success, the reverse of this function's own result.
    if (indexPrintExecute(owner, dev, p) == 0)
        return 1;
    // A cancelled print also returns 0, but without a message, since the user asked for it.
    if (!idxPrintWasCancelled())
        MessageBoxA(owner, jTransShown("ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄに失敗しました。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
    return 0;
}

int jIndexPrintDlg(HWND frame, HTLN paths)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    if (!fi)
        return 0;
    HPDEV dev = jPdevOpen();
    if (!dev)
        return 0;
    int result = 0;
    IndexPrintDlgParam* p = static_cast<IndexPrintDlgParam*>(jMemAlloc(sizeof(IndexPrintDlgParam)));
    if (p) {
        // The record is initialised before it is filled, because idxParamClose runs on it even
        // when filling has failed halfway.
        idxParamInit(p);
        if (!idxParamFill(p, frame, dev, paths)) {
            // Without the machine folder or the sheet there is nothing the dialog could offer.
            MessageBoxA(frame, jTransShown("ﾌﾟﾘﾝﾀﾌｫﾙﾀﾞが開けません。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
        } else if (jIndexPrintRunDialog(frame, p)) {
            idxApplyDevice(dev, p, fi);
            // Settings are stored before printing starts, so the choices made in the dialog
            // survive a print that fails or is cancelled.
            idxStoreSettings(fi, p);
            result = idxPrintAndReport(frame, dev, p);
        }
        // Released in reverse order: what the record holds, the record itself, then the device,
        // which was opened first and was used to fill it.
        idxParamClose(p);
        jMemFree(p);
    }
    jPdevClose(dev);
    return result;
}
