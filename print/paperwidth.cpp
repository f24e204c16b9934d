// The roll width picker: a fixed list of roll widths for the print dialog's normal and tiling
// pages and the index print dialog.
#include <windows.h>

#include <stdio.h>

#include "jtessel.h"
#include "printcmd.h"
#include "printdlgids.h"
#include "trans.h"

namespace {

const float kRollWidths[] = {420.0f, 594.0f, 610.0f, 728.0f, 914.0f, 1118.0f};
constexpr int kRollWidthCount = static_cast<int>(sizeof kRollWidths / sizeof kRollWidths[0]);

}  // namespace

// The dialog works on the caller's copy of the width, kept as the dialog's user data.
INT_PTR CALLBACK PaperWidthDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    float* copy = reinterpret_cast<float*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        copy = reinterpret_cast<float*>(lp);
        HWND list = GetDlgItem(dlg, IDC_PW_LIST);
        for (float w : kRollWidths) {
            char buf[32];
            snprintf(buf, sizeof buf, "%.2f mm", static_cast<double>(w));
            int at = static_cast<int>(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf)));
            if (w == *copy)
                SendMessageA(list, CB_SETCURSEL, at, 0);
        }
        jmtSetWinCenter(dlg, GetParent(dlg));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_PW_LIST && HIWORD(wp) == CBN_SELCHANGE) {
            int sel = static_cast<int>(SendDlgItemMessageA(dlg, IDC_PW_LIST, CB_GETCURSEL, 0, 0));
            if (copy && sel >= 0 && sel < kRollWidthCount)
                *copy = kRollWidths[sel];
        } else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wp) == IDOK ? 1 : 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

int jPaperWidthDlg(HWND owner, float* width)
{
    if (!width)
        return 0;
    float copy = *width;
    HINSTANCE inst = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : GetModuleHandleA(NULL);
    INT_PTR r = DialogBoxParamA(inst, jTransText("IDD_PAPERW_SEL2", NULL), owner, PaperWidthDlgProc, reinterpret_cast<LPARAM>(&copy));
    if (r != 1)
        return 0;
    *width = copy;
    return 1;
}
