// The small choice dialogs. Each keeps the caller's pointer for the time it is open (one of
// each kind at a time: they are modal) and its last place for the run of the program.
#include "choicedlg.h"

#include <string.h>

#include "dlgtext.h"
#include "jdraw.h"
#include "jtessel.h"
#include "trans.h"
#include "util.h"

namespace {

struct ChoiceState {
    int* value;
    DlgPlace place;
};

ChoiceState g_importSize, g_netEnv, g_pasteType, g_clrMode, g_rotate;

struct RgbState {
    DWORD* colour;
    DWORD working;
    DlgPlace place;
};
RgbState g_rgb;

constexpr int kCmdPaintChip = 122;

int checked(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

// Common ends: OK stores (done by the caller of this helper), Cancel keeps the value.
INT_PTR endWith(HWND dlg, int result)
{
    EndDialog(dlg, result);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK ImportSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ChoiceState& s = g_importSize;
    switch (msg) {
    case WM_INITDIALOG:
        s.value = reinterpret_cast<int*>(lParam);
        CheckRadioButton(dlg, IDC_IS_KEEP, IDC_IS_FIT, (s.value && *s.value) ? IDC_IS_KEEP : IDC_IS_FIT);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (s.value)
                *s.value = checked(dlg, IDC_IS_FIT) ? 0 : 1;
            return endWith(dlg, 1);
        }
        if (LOWORD(wParam) == IDCANCEL)
            return endWith(dlg, 0);
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK NetEnvDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ChoiceState& s = g_netEnv;
    switch (msg) {
    case WM_INITDIALOG:
        s.value = reinterpret_cast<int*>(lParam);
        CheckRadioButton(dlg, IDC_NE_ON, IDC_NE_OFF, (s.value && *s.value) ? IDC_NE_ON : IDC_NE_OFF);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (s.value)
                *s.value = checked(dlg, IDC_NE_ON) ? 1 : 0;
            return endWith(dlg, 1);
        }
        // The template has no Cancel button; Escape still ends it unanswered.
        if (LOWORD(wParam) == IDCANCEL)
            return endWith(dlg, 0);
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK RgbPicDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RgbState& s = g_rgb;
    switch (msg) {
    case WM_INITDIALOG:
        s.colour = reinterpret_cast<DWORD*>(lParam);
        s.working = s.colour ? *s.colour : 0xFFFFFF;
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    case WM_PAINT:
        // The chip is drawn after the default painting has run.
        PostMessageW(dlg, WM_COMMAND, kCmdPaintChip, 0);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCmdPaintChip:
            jColDrawButton(GetDlgItem(dlg, IDC_RP_CHIP), s.working);
            return TRUE;
        case IDC_RP_CHIP:
            if (HIWORD(wParam) == STN_CLICKED) {
                int chosen = jmtColColorDlg(dlg, s.working);
                if (chosen != -1) {
                    s.working = static_cast<DWORD>(chosen) & 0xFFFFFF;
                    InvalidateRect(dlg, NULL, TRUE);
                }
            }
            return TRUE;
        case IDOK:
            if (s.colour)
                *s.colour = s.working;
            return endWith(dlg, 1);
        case IDCANCEL:
            return endWith(dlg, 0);
        }
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.colour = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK SelectPasteTypeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ChoiceState& s = g_pasteType;
    static const struct {
        int bit;
        const char* text;
    } kFormats[] = {{1, "Kavira独自形式"}, {2, "ﾋﾞｯﾄﾏｯﾌﾟ形式"}, {4, "ﾒﾀﾌｧｲﾙ形式"}};
    switch (msg) {
    case WM_INITDIALOG: {
        s.value = reinterpret_cast<int*>(lParam);
        HWND list = GetDlgItem(dlg, IDC_PT_LIST);
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        const int offered = s.value ? *s.value : 0;
        // Fixed order whatever the caller offers; each entry carries its bit.
        for (const auto& f : kFormats) {
            if (!(offered & f.bit))
                continue;
            LRESULT at = jComboAddSjis(list, jTransText(f.text, NULL));
            if (at >= 0)
                SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), f.bit);
        }
        SendMessageW(list, CB_SETCURSEL, 0, 0);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND list = GetDlgItem(dlg, IDC_PT_LIST);
            LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
            int bit = sel == CB_ERR ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
            if (s.value)
                *s.value = bit;
            return endWith(dlg, 1);
        }
        if (LOWORD(wParam) == IDCANCEL)
            return endWith(dlg, 0);
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK ChgClrModeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ChoiceState& s = g_clrMode;
    switch (msg) {
    case WM_INITDIALOG: {
        s.value = reinterpret_cast<int*>(lParam);
        const int v = s.value ? *s.value : 0;
        CheckRadioButton(dlg, IDC_CM_RGB, IDC_CM_CMYK, (v & 1) ? IDC_CM_CMYK : IDC_CM_RGB);
        CheckDlgButton(dlg, IDC_CM_CONVERT, (v & 2) ? BST_CHECKED : BST_UNCHECKED);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (s.value)
                *s.value = (checked(dlg, IDC_CM_CMYK) ? 1 : 0) | (checked(dlg, IDC_CM_CONVERT) ? 2 : 0);
            return endWith(dlg, 1);
        }
        if (LOWORD(wParam) == IDCANCEL)
            return endWith(dlg, 0);
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK IilRotateDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ChoiceState& s = g_rotate;
    static const int kRadio[4] = {IDC_RO_NONE, IDC_RO_LEFT, IDC_RO_HALF, IDC_RO_RIGHT};
    switch (msg) {
    case WM_INITDIALOG: {
        s.value = reinterpret_cast<int*>(lParam);
        const int v = s.value ? *s.value : 0;
        const int radio = (v >= 0 && v <= 3) ? kRadio[v] : IDC_RO_NONE;
        CheckRadioButton(dlg, IDC_RO_NONE, IDC_RO_HALF, radio);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            int v = 0;
            for (int i = 0; i < 4; ++i)
                if (checked(dlg, kRadio[i]))
                    v = i;
            if (s.value)
                *s.value = v;
            return endWith(dlg, 1);
        }
        // Escape ends it too, keeping the rotation the caller offered (its caller uses the value,
        // which then stays the last choice).
        if (LOWORD(wParam) == IDCANCEL)
            return endWith(dlg, 0);
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

namespace {

int run(HWND parent, const char* name, int translate, DLGPROC proc, void* value)
{
    if (!value)
        return 0;
    return jDlgRunNamed(parent, name, translate, proc, reinterpret_cast<LPARAM>(value)) == 1 ? 1 : 0;
}

}  // namespace

int jImportSizeDlg(HWND parent, int* value) { return run(parent, "IDD_IMPORT_SIZE", 1, ImportSizeDlgProc, value); }
int jNetEnvDlg(HWND parent, int* value) { return run(parent, "IDD_NETENV", 1, NetEnvDlgProc, value); }
int jRgbPicDlg(HWND parent, DWORD* colour) { return run(parent, "IDD_RGBPIC", 1, RgbPicDlgProc, colour); }
int jSelectPasteTypeDlg(HWND parent, int* value)
{
    return run(parent, "IDD_SELECT_PASTETYPE", 0, SelectPasteTypeDlgProc, value);
}
int jChgClrModeDlg(HWND parent, int* value) { return run(parent, "IDD_W_CHGCLRMODE", 0, ChgClrModeDlgProc, value); }
int jIilRotateDlg(HWND parent, int* value) { return run(parent, "IDD_IIL_ROTATE", 0, IilRotateDlgProc, value); }
