// The four pages of the print dialog: normal, tiling, divided and options. Each writes into the
// dialog's record as soon as an edit loses the focus or a control is clicked, and drives the
// dialog by its internal commands.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "jdrawpdev.h"
#include "printcmd.h"
#include "printdlgids.h"
#include "printdlgint.h"
#include "util_sjis.h"

namespace {

PrintDlgParam* paramOf(HWND page)
{
    return reinterpret_cast<PrintDlgParam*>(GetWindowLongPtrA(page, DWLP_USER));
}

PrintPreview* previewOf(HWND page)
{
    return jPrintPreviewGet(GetParent(page));
}

// A command to a page: the page, the print dialog, the record, the preview and the control.
struct PageCommand {
    HWND page, dlg;
    PrintDlgParam* p;
    PrintPreview* pv;
    int id, code;
};

// The life of every page: the record kept at the opening, then each command handed on with the
// record and the preview (the pages that need the preview get none without it).
INT_PTR pageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, void (*open)(HWND, PrintDlgParam*, PrintPreview*),
                 void (*command)(const PageCommand&), bool needsPreview)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(h, DWLP_USER, lp);
        open(h, paramOf(h), previewOf(h));
        return TRUE;
    case WM_COMMAND: {
        const PageCommand c = {h, GetParent(h), paramOf(h), previewOf(h), LOWORD(wp), HIWORD(wp)};
        if (c.p && (c.pv || !needsPreview))
            command(c);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A count with its up-down: the range, at most three digits, the value.
void openCount(HWND page, int edit, int spin, int lo, int hi, int value)
{
    SendDlgItemMessageA(page, spin, UDM_SETRANGE32, lo, hi);
    SendDlgItemMessageA(page, edit, EM_LIMITTEXT, 3, 0);
    SetDlgItemInt(page, edit, value, FALSE);
}

// An edit that lost the focus: its number clamped into the field (kept when it holds none) and
// shown again; true when it held a number.
bool storeInt(HWND page, int id, int lo, int hi, int* field)
{
    int v;
    const bool read = prnGetInt(page, id, lo, hi, &v);
    if (read)
        *field = v;
    SetDlgItemInt(page, id, *field, FALSE);
    return read;
}

bool storeFloat(HWND page, int id, float lo, float hi, float* field)
{
    float v;
    const bool read = prnGetFloat(page, id, lo, hi, &v);
    if (read)
        *field = v;
    prnSetFloat(page, id, *field);
    return read;
}

// The roll width of the normal and the tiling page: typed, or picked from the list.
void rollWidthTyped(HWND page)
{
    float v;
    if (prnGetFloat(page, IDC_PRS_ROLLW, -100.0f, 20000.0f, &v))
        prnStoreRollWidth(paramOf(page), previewOf(page), v);
    prnSendCommand(GetParent(page), IDM_PRN_PREVIEWPAPER);
    prnSendCommand(GetParent(page), IDM_PRN_ZOOM);
}

void rollWidthPicked(HWND page)
{
    PrintDlgParam* p = paramOf(page);
    float w = p->fRollWidth;
    if (!jPaperWidthDlg(GetParent(page), &w))
        return;
    prnStoreRollWidth(p, previewOf(page), w);
    prnSendCommand(GetParent(page), IDM_PRN_PREVIEWPAPER);
    prnSendCommand(GetParent(page), IDM_PRN_ZOOM);
}

// ---- normal ----

void simpleOpen(HWND h, PrintDlgParam* p, PrintPreview* pv)
{
    CheckDlgButton(h, IDC_PRS_SCALEON, p->bScale ? BST_CHECKED : BST_UNCHECKED);
    openCount(h, IDC_PRS_SCALE, IDC_PRS_SCALESPIN, 10, 700, pv ? pv->nScalePct : 100);
    prnSendCommand(h, IDM_PRN_SCALEENABLE);
    prnSetFloat(h, IDC_PRS_OFFX, p->fOffX);
    prnSetFloat(h, IDC_PRS_OFFY, p->fOffY);
    prnSetFloat(h, IDC_PRS_ROLLW, p->fRollWidth);
}

void simpleCommand(const PageCommand& c)
{
    HWND h = c.page;
    PrintDlgParam* p = c.p;
    PrintPreview* pv = c.pv;
    if (c.code == EN_KILLFOCUS) {
        if (c.id == IDC_PRS_SCALE) {
            storeInt(h, c.id, 10, 700, &pv->nScalePct);
            prnSendCommand(c.dlg, IDM_PRN_PLACEIMAGE);
        } else if (c.id == IDC_PRS_OFFX || c.id == IDC_PRS_OFFY) {
            storeFloat(h, c.id, -20000.0f, 20000.0f, c.id == IDC_PRS_OFFX ? &p->fOffX : &p->fOffY);
            prnSendCommand(c.dlg, IDM_PRN_PLACEIMAGE);
        } else if (c.id == IDC_PRS_ROLLW) {
            rollWidthTyped(h);
        }
        return;
    }
    switch (c.id) {
    case IDC_PRS_SCALEON:
        if (c.code != BN_CLICKED)
            break;
        p->bScale = IsDlgButtonChecked(h, c.id) == BST_CHECKED ? 1 : 0;
        if (!p->bScale) {
            // Off is 100 %: what prints is what the preview shows.
            pv->nScalePct = 100;
            SetDlgItemInt(h, IDC_PRS_SCALE, 100, FALSE);
        }
        prnSendCommand(h, IDM_PRN_SCALEENABLE);
        prnSendCommand(c.dlg, IDM_PRN_PLACEIMAGE);
        break;
    case IDM_PRN_SCALEENABLE:
        for (int id : {IDC_PRS_SCALE, IDC_PRS_SCALESPIN, IDC_PRS_PERCENT})
            EnableWindow(GetDlgItem(h, id), p->bScale ? TRUE : FALSE);
        break;
    case IDC_PRS_CENTRE:
        prnSendCommand(c.dlg, IDM_PRN_CENTRE);
        break;
    case IDC_PRS_FITW:
        prnSendCommand(c.dlg, IDM_PRN_FITWIDTH);
        break;
    case IDC_PRS_ROLLPICK:
        rollWidthPicked(h);
        break;
    default:
        break;
    }
}

// ---- tiling ----

void tileOpen(HWND h, PrintDlgParam* p, PrintPreview*)
{
    prnSetFloat(h, IDC_PRT_SPACEX, p->sr.fSpaceX);
    prnSetFloat(h, IDC_PRT_SPACEY, p->sr.fSpaceY);
    openCount(h, IDC_PRT_COPIES, IDC_PRT_COPIESSPIN, 1, 100, p->sr.nCopies);
    SetDlgItemInt(h, IDC_PRT_ROWS, p->sr.nRows, TRUE);
    CheckDlgButton(h, IDC_PRT_PRERASTER, p->sr.bPreRaster ? BST_CHECKED : BST_UNCHECKED);
    prnSetFloat(h, IDC_PRS_ROLLW, p->fRollWidth);
    // The page output methods keep their Japanese names in both languages.
    const char* items[] = {"文書として出力", "文書として出力(Bandごと)", "ﾍﾟｰｼﾞとして出力"};
    const int values[] = {0x10, 0x00, 0x20};
    int selected = 0;
    for (int i = 0; i < 3; ++i) {
        int at = static_cast<int>(jComboAddSjis(GetDlgItem(h, IDC_PRT_METHOD), items[i]));
        SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_SETITEMDATA, at, values[i]);
        if ((p->sr.dwFlags & 0xF0) == values[i])
            selected = i;
    }
    SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_SETCURSEL, selected, 0);
}

void tileCommand(const PageCommand& c)
{
    HWND h = c.page;
    PrintDlgParam* p = c.p;
    if (c.id == IDC_PRT_COPIES && c.code == EN_CHANGE) {
        int v;
        if (prnGetInt(h, c.id, 1, 100, &v))
            p->sr.nCopies = v;
        prnSendCommand(c.dlg, IDM_PRN_REDRAW);
    } else if (c.code == EN_KILLFOCUS) {
        float v;
        if (c.id == IDC_PRT_SPACEX && prnGetFloat(h, c.id, 0.0f, 500.0f, &v))
            p->sr.fSpaceX = v;
        else if (c.id == IDC_PRT_SPACEY && prnGetFloat(h, c.id, 0.0f, 500.0f, &v))
            p->sr.fSpaceY = v;
        else if (c.id == IDC_PRT_COPIES)
            SetDlgItemInt(h, c.id, p->sr.nCopies, FALSE);
        else if (c.id == IDC_PRS_ROLLW)
            rollWidthTyped(h);
        prnSendCommand(c.dlg, IDM_PRN_REDRAW);
    } else if (c.id == IDC_PRS_ROLLPICK) {
        rollWidthPicked(h);
    } else if (c.id == IDOK) {
        p->sr.bPreRaster = IsDlgButtonChecked(h, IDC_PRT_PRERASTER) == BST_CHECKED ? 1 : 0;
        // The rows follow the copies, spacing and roll width of this print: what an earlier
        // print computed is computed again (-1), a count the user typed is kept.
        BOOL ok = FALSE;
        int rows = static_cast<int>(GetDlgItemInt(h, IDC_PRT_ROWS, &ok, TRUE));
        if (!SendDlgItemMessageA(h, IDC_PRT_ROWS, EM_GETMODIFY, 0, 0))
            p->sr.nRows = -1;
        else if (ok && (rows == -1 || (rows >= 1 && rows <= 10000)))
            p->sr.nRows = rows;
        int sel = static_cast<int>(SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_GETCURSEL, 0, 0));
        if (sel >= 0)
            p->sr.dwFlags = (p->sr.dwFlags & ~0xF0) |
                            static_cast<int>(SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_GETITEMDATA, sel, 0));
    }
}

// ---- divided ----

void divOpen(HWND h, PrintDlgParam* p, PrintPreview* pv)
{
    prnSetFloat(h, IDC_PRD_DIVW, pv ? pv->fDivW : 0.0f);
    prnSetFloat(h, IDC_PRD_DIVH, pv ? pv->fDivH : 0.0f);
    prnSetFloat(h, IDC_PRD_OVERLAP, p->di.fOverX);
}

void divCommand(const PageCommand& c)
{
    HWND h = c.page;
    PrintDlgParam* p = c.p;
    PrintPreview* pv = c.pv;
    if (c.code == EN_KILLFOCUS) {
        if (c.id == IDC_PRD_DIVW || c.id == IDC_PRD_DIVH) {
            storeFloat(h, c.id, 10.0f, 20000.0f, c.id == IDC_PRD_DIVW ? &pv->fDivW : &pv->fDivH);
            prnSendCommand(c.dlg, IDM_PRN_DIVSTORE);
        } else if (c.id == IDC_PRD_OVERLAP) {
            if (storeFloat(h, c.id, 0.0f, 20000.0f, &p->di.fOverX))
                p->di.fOverY = p->di.fOverX;
            prnSendCommand(c.dlg, IDM_PRN_DIVSTORE);
        }
    } else if (c.id == IDC_PRD_RESET) {
        // One tile of the whole preview paper, no overlap.
        float r[4];
        printPreviewPaperRect(pv, r);
        pv->fDivW = r[2];
        pv->fDivH = r[3];
        p->di.fOverX = p->di.fOverY = 0.0f;
        prnSetFloat(h, IDC_PRD_OVERLAP, 0.0f);
        prnSendCommand(c.dlg, IDM_PRN_DIVSHOW);
        prnSendCommand(c.dlg, IDM_PRN_DIVSTORE);
    }
}

// ---- options ----

void optOpen(HWND h, PrintDlgParam* p, PrintPreview*)
{
    openCount(h, IDC_PRO_JOBS, IDC_PRO_JOBSSPIN, 1, 100, p->nJobCount);
    CheckDlgButton(h, IDC_PRO_CROP, p->di.nCrop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(h, IDC_PRO_BGCOLOR, p->bBgColor ? BST_CHECKED : BST_UNCHECKED);
}

void optCommand(const PageCommand& c)
{
    HWND h = c.page;
    PrintDlgParam* p = c.p;
    if (c.id == IDC_PRO_JOBS && c.code == EN_KILLFOCUS) {
        storeInt(h, c.id, 1, 100, &p->nJobCount);
    } else if (c.id == IDC_PRO_CROP) {
        const bool on = IsDlgButtonChecked(h, c.id) == BST_CHECKED;
        p->di.nCrop = on ? 3 : 0;
        p->sr.nCrop = on ? 0x20 : 0;
        if (p->nMode == kPrintModeTiled)
            prnSendCommand(c.dlg, IDM_PRN_REDRAW);
    } else if (c.id == IDC_PRO_BGCOLOR) {
        p->bBgColor = IsDlgButtonChecked(h, c.id) == BST_CHECKED ? 1 : 0;
        prnSendCommand(c.dlg, IDM_PRN_BACKGROUND);
    } else if (c.id == IDOK) {
        int v;
        if (prnGetInt(h, IDC_PRO_JOBS, 1, 100, &v))
            p->nJobCount = v;
        p->di.nJobs = p->nJobCount;
    }
}

}  // namespace

INT_PTR CALLBACK PrintSimpleDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return pageProc(h, msg, wp, lp, simpleOpen, simpleCommand, true);
}

INT_PTR CALLBACK PrintTileDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return pageProc(h, msg, wp, lp, tileOpen, tileCommand, false);
}

INT_PTR CALLBACK PrintDivDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return pageProc(h, msg, wp, lp, divOpen, divCommand, true);
}

INT_PTR CALLBACK PrintOptDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return pageProc(h, msg, wp, lp, optOpen, optCommand, false);
}
