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

void keepParam(HWND page, LPARAM lp)
{
    SetWindowLongPtrA(page, DWLP_USER, lp);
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

}  // namespace

INT_PTR CALLBACK PrintSimpleDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        keepParam(h, lp);
        PrintDlgParam* p = paramOf(h);
        PrintPreview* pv = previewOf(h);
        CheckDlgButton(h, IDC_PRS_SCALEON, p->bScale ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessageA(h, IDC_PRS_SCALESPIN, UDM_SETRANGE32, 10, 700);
        SendDlgItemMessageA(h, IDC_PRS_SCALE, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRS_SCALE, pv ? pv->nScalePct : 100, FALSE);
        prnSendCommand(h, IDM_PRN_SCALEENABLE);
        prnSetFloat(h, IDC_PRS_OFFX, p->fOffX);
        prnSetFloat(h, IDC_PRS_OFFY, p->fOffY);
        prnSetFloat(h, IDC_PRS_ROLLW, p->fRollWidth);
        return TRUE;
    }
    case WM_COMMAND: {
        PrintDlgParam* p = paramOf(h);
        PrintPreview* pv = previewOf(h);
        if (!p || !pv)
            return TRUE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        HWND dlg = GetParent(h);
        if (code == EN_KILLFOCUS) {
            if (id == IDC_PRS_SCALE) {
                int v;
                if (prnGetInt(h, id, 10, 700, &v))
                    pv->nScalePct = v;
                SetDlgItemInt(h, id, pv->nScalePct, FALSE);
                prnSendCommand(dlg, IDM_PRN_PLACEIMAGE);
            } else if (id == IDC_PRS_OFFX || id == IDC_PRS_OFFY) {
                float v;
                float& f = id == IDC_PRS_OFFX ? p->fOffX : p->fOffY;
                if (prnGetFloat(h, id, -20000.0f, 20000.0f, &v))
                    f = v;
                prnSetFloat(h, id, f);
                prnSendCommand(dlg, IDM_PRN_PLACEIMAGE);
            } else if (id == IDC_PRS_ROLLW) {
                rollWidthTyped(h);
            }
            return TRUE;
        }
        switch (id) {
        case IDC_PRS_SCALEON:
            if (code != BN_CLICKED)
                break;
            p->bScale = IsDlgButtonChecked(h, id) == BST_CHECKED ? 1 : 0;
            if (!p->bScale) {
                // Off is 100 %: what prints is what the preview shows.
                pv->nScalePct = 100;
                SetDlgItemInt(h, IDC_PRS_SCALE, 100, FALSE);
            }
            prnSendCommand(h, IDM_PRN_SCALEENABLE);
            prnSendCommand(dlg, IDM_PRN_PLACEIMAGE);
            break;
        case IDM_PRN_SCALEENABLE:
            for (int c : {IDC_PRS_SCALE, IDC_PRS_SCALESPIN, IDC_PRS_PERCENT})
                EnableWindow(GetDlgItem(h, c), p->bScale ? TRUE : FALSE);
            break;
        case IDC_PRS_CENTRE:
            prnSendCommand(dlg, IDM_PRN_CENTRE);
            break;
        case IDC_PRS_FITW:
            prnSendCommand(dlg, IDM_PRN_FITWIDTH);
            break;
        case IDC_PRS_ROLLPICK:
            rollWidthPicked(h);
            break;
        default:
            break;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PrintTileDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        keepParam(h, lp);
        PrintDlgParam* p = paramOf(h);
        prnSetFloat(h, IDC_PRT_SPACEX, p->sr.fSpaceX);
        prnSetFloat(h, IDC_PRT_SPACEY, p->sr.fSpaceY);
        SendDlgItemMessageA(h, IDC_PRT_COPIESSPIN, UDM_SETRANGE32, 1, 100);
        SendDlgItemMessageA(h, IDC_PRT_COPIES, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRT_COPIES, p->sr.nCopies, FALSE);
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
        return TRUE;
    }
    case WM_COMMAND: {
        PrintDlgParam* p = paramOf(h);
        if (!p)
            return TRUE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        HWND dlg = GetParent(h);
        if (id == IDC_PRT_COPIES && code == EN_CHANGE) {
            int v;
            if (prnGetInt(h, id, 1, 100, &v))
                p->sr.nCopies = v;
            prnSendCommand(dlg, IDM_PRN_REDRAW);
        } else if (code == EN_KILLFOCUS) {
            float v;
            if (id == IDC_PRT_SPACEX && prnGetFloat(h, id, 0.0f, 500.0f, &v))
                p->sr.fSpaceX = v;
            else if (id == IDC_PRT_SPACEY && prnGetFloat(h, id, 0.0f, 500.0f, &v))
                p->sr.fSpaceY = v;
            else if (id == IDC_PRT_COPIES)
                SetDlgItemInt(h, id, p->sr.nCopies, FALSE);
            else if (id == IDC_PRS_ROLLW)
                rollWidthTyped(h);
            prnSendCommand(dlg, IDM_PRN_REDRAW);
        } else if (id == IDC_PRS_ROLLPICK) {
            rollWidthPicked(h);
        } else if (id == IDOK) {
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
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PrintDivDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        keepParam(h, lp);
        PrintDlgParam* p = paramOf(h);
        PrintPreview* pv = previewOf(h);
        prnSetFloat(h, IDC_PRD_DIVW, pv ? pv->fDivW : 0.0f);
        prnSetFloat(h, IDC_PRD_DIVH, pv ? pv->fDivH : 0.0f);
        prnSetFloat(h, IDC_PRD_OVERLAP, p->di.fOverX);
        return TRUE;
    }
    case WM_COMMAND: {
        PrintDlgParam* p = paramOf(h);
        PrintPreview* pv = previewOf(h);
        if (!p || !pv)
            return TRUE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        HWND dlg = GetParent(h);
        if (code == EN_KILLFOCUS) {
            float v;
            if (id == IDC_PRD_DIVW || id == IDC_PRD_DIVH) {
                float& f = id == IDC_PRD_DIVW ? pv->fDivW : pv->fDivH;
                if (prnGetFloat(h, id, 10.0f, 20000.0f, &v))
                    f = v;
                prnSetFloat(h, id, f);
                prnSendCommand(dlg, IDM_PRN_DIVSTORE);
            } else if (id == IDC_PRD_OVERLAP) {
                if (prnGetFloat(h, id, 0.0f, 20000.0f, &v))
                    p->di.fOverX = p->di.fOverY = v;
                prnSetFloat(h, id, p->di.fOverX);
                prnSendCommand(dlg, IDM_PRN_DIVSTORE);
            }
        } else if (id == IDC_PRD_RESET) {
            // One tile of the whole preview paper, no overlap.
            float r[4];
            printPreviewPaperRect(pv, r);
            pv->fDivW = r[2];
            pv->fDivH = r[3];
            p->di.fOverX = p->di.fOverY = 0.0f;
            prnSetFloat(h, IDC_PRD_OVERLAP, 0.0f);
            prnSendCommand(dlg, IDM_PRN_DIVSHOW);
            prnSendCommand(dlg, IDM_PRN_DIVSTORE);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PrintOptDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        keepParam(h, lp);
        PrintDlgParam* p = paramOf(h);
        SendDlgItemMessageA(h, IDC_PRO_JOBSSPIN, UDM_SETRANGE32, 1, 100);
        SendDlgItemMessageA(h, IDC_PRO_JOBS, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRO_JOBS, p->nJobCount, FALSE);
        CheckDlgButton(h, IDC_PRO_CROP, p->di.nCrop ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(h, IDC_PRO_BGCOLOR, p->bBgColor ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_COMMAND: {
        PrintDlgParam* p = paramOf(h);
        if (!p)
            return TRUE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        HWND dlg = GetParent(h);
        if (id == IDC_PRO_JOBS && code == EN_KILLFOCUS) {
            int v;
            if (prnGetInt(h, id, 1, 100, &v))
                p->nJobCount = v;
            SetDlgItemInt(h, id, p->nJobCount, FALSE);
        } else if (id == IDC_PRO_CROP) {
            const bool on = IsDlgButtonChecked(h, id) == BST_CHECKED;
            p->di.nCrop = on ? 3 : 0;
            p->sr.nCrop = on ? 0x20 : 0;
            if (p->nMode == kPrintModeTiled)
                prnSendCommand(dlg, IDM_PRN_REDRAW);
        } else if (id == IDC_PRO_BGCOLOR) {
            p->bBgColor = IsDlgButtonChecked(h, id) == BST_CHECKED ? 1 : 0;
            prnSendCommand(dlg, IDM_PRN_BACKGROUND);
        } else if (id == IDOK) {
            int v;
            if (prnGetInt(h, IDC_PRO_JOBS, 1, 100, &v))
                p->nJobCount = v;
            p->di.nJobs = p->nJobCount;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
