// The ruled table dialog: overall size, ruling width and cell counts, with the cell size that
// results shown as the values change.
#include "chartdlg.h"

#include <stdio.h>
#include <stdlib.h>

#include <cmath>

#include "dlgtext.h"
#include "kvapp.h"
#include "trans.h"

namespace {

TableParam g_work;
DlgPlace g_place;

void showCell(HWND dlg)
{
    char w[32], h[32];
    keisenCellText(&g_work, w, h, sizeof w);
    SetDlgItemTextA(dlg, IDC_KS_CELLW, w);
    SetDlgItemTextA(dlg, IDC_KS_CELLH, h);
}

// At most 8 characters are read; no number reads as 0.
void readField(HWND dlg, int id)
{
    char t[9] = "";
    GetDlgItemTextA(dlg, id, t, sizeof t);
    switch (id) {
    case IDC_KS_WIDTH: g_work.fWidth = static_cast<float>(atof(t)); dlgSetItemFixed2(dlg, id, g_work.fWidth); break;
    case IDC_KS_HEIGHT: g_work.fHeight = static_cast<float>(atof(t)); dlgSetItemFixed2(dlg, id, g_work.fHeight); break;
    case IDC_KS_LINEW: g_work.fLineWidth = static_cast<float>(atof(t)); dlgSetItemFixed2(dlg, id, g_work.fLineWidth); break;
    case IDC_KS_COLS: g_work.nCols = atoi(t); dlgSetItemNumber(dlg, id, g_work.nCols); break;
    case IDC_KS_ROWS: g_work.nRows = atoi(t); dlgSetItemNumber(dlg, id, g_work.nRows); break;
    default: return;
    }
    SendMessageA(dlg, WM_COMMAND, IDC_KS_RECALC, 0);
}

// The first field whose own value can make no table is said before the dialog closes, by its
// name, and selected for typing over; 1 when every field can. Sizes that only together leave no
// cell (lines wider than the cells) are the command's to say.
int fieldsUsable(HWND dlg)
{
    struct Field {
        int id;
        const char* name;
        const char* rule;
        bool ok;
    } const fields[] = {
        {IDC_KS_WIDTH, "全体ｻｲｽﾞ W", "「%s」は0より大きい値にしてください。", g_work.fWidth > 0},
        {IDC_KS_HEIGHT, "全体ｻｲｽﾞ H", "「%s」は0より大きい値にしてください。", g_work.fHeight > 0},
        {IDC_KS_LINEW, "軸線幅 D", "「%s」に負の値は使えません。", g_work.fLineWidth >= 0},
        {IDC_KS_COLS, "ﾏｽ目数 横", "「%s」は1以上にしてください。", g_work.nCols >= 1},
        {IDC_KS_ROWS, "ﾏｽ目数 縦", "「%s」は1以上にしてください。", g_work.nRows >= 1},
    };
    for (const Field& f : fields) {
        if (f.ok)
            continue;
        char text[256];
        snprintf(text, sizeof text, jTransShown(f.rule), jTransShown(f.name));
        dlgMessage(dlg, text, jAppGetTitle(), MB_OK | MB_ICONWARNING);
        dlgSelectField(dlg, f.id);
        return 0;
    }
    return 1;
}

}  // namespace

int keisenCellText(const TableParam* p, char* w, char* h, int size)
{
    if (!w || !h || size < 2)
        return 0;
    float cw = 0, ch = 0;
    // The cell the sizes give (also for 0 mm lines, or lines that leave a cell below 0); "-" where
    // a field by itself makes no table: a count below 1 (it would divide by zero), an overall
    // size not above 0 or a negative line width.
    bool number = p && p->nCols >= 1 && p->nRows >= 1 && p->fWidth > 0 && p->fHeight > 0 && p->fLineWidth >= 0;
    if (number) {
        tableCellSize(p, &cw, &ch);
        number = std::isfinite(cw) && std::isfinite(ch);
    }
    if (!number) {
        lstrcpynA(w, "-", size);
        lstrcpynA(h, "-", size);
        return 0;
    }
    snprintf(w, static_cast<size_t>(size), "%.2f", cw);
    snprintf(h, static_cast<size_t>(size), "%.2f", ch);
    return 1;
}

INT_PTR CALLBACK KeisenDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        g_work = *reinterpret_cast<TableParam*>(lp);
        dlgSetItemFixed2(dlg, IDC_KS_WIDTH, g_work.fWidth);
        dlgSetItemFixed2(dlg, IDC_KS_HEIGHT, g_work.fHeight);
        dlgSetItemFixed2(dlg, IDC_KS_LINEW, g_work.fLineWidth);
        dlgSetItemNumber(dlg, IDC_KS_COLS, g_work.nCols);
        dlgSetItemNumber(dlg, IDC_KS_ROWS, g_work.nRows);
        for (int id : {IDC_KS_WIDTH, IDC_KS_HEIGHT, IDC_KS_LINEW, IDC_KS_COLS, IDC_KS_ROWS})
            SendDlgItemMessageW(dlg, id, EM_LIMITTEXT, 8, 0);
        showCell(dlg);
        jDlgPlaceRestoreAt(dlg, &g_place, kDlgFirstAsTemplate, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_KS_WIDTH:
        case IDC_KS_HEIGHT:
        case IDC_KS_LINEW:
        case IDC_KS_COLS:
        case IDC_KS_ROWS:
            if (HIWORD(wp) == EN_KILLFOCUS)
                readField(dlg, LOWORD(wp));
            return TRUE;
        case IDC_KS_RECALC:
            showCell(dlg);
            return TRUE;
        case IDOK: {
            // Take a pending edit before the values are copied.
            dlgTakeFocused(dlg, readField);
            if (!fieldsUsable(dlg))
                return TRUE;
            auto* p = reinterpret_cast<TableParam*>(GetWindowLongPtrW(dlg, DWLP_USER));
            if (p)
                *p = g_work;
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &g_place);
        break;
    default:
        break;
    }
    return FALSE;
}

int jKeisenDlg(HWND parent, TableParam* p)
{
    if (!p)
        return 0;
    return jDlgRunNamed(parent, "IDD_KEISEN", 1, KeisenDlgProc, reinterpret_cast<LPARAM>(p)) == 1 ? 1 : 0;
}
