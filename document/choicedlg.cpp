// The small choice dialogs. Each keeps the caller's pointer for the time it is open (one of
// each kind at a time: they are modal) and its last place for the run of the program.
#include "choicedlg.h"

#include <string.h>

#include "dlgtext.h"
#include "kvapp.h"
#include "jdraw.h"
#include "jtessel.h"
#include "trans.h"
#include "util.h"

namespace {

// One dialog of the kind open at a time: the caller's value while it is open, and where the
// dialog stood when it last closed.
struct ChoiceState {
    void* value;
    DlgPlace place;
};

// What tells one choice dialog from another: its controls set from the caller's value (NULL:
// the dialog's own preset), and the chosen value stored through it at OK.
struct ChoiceKind {
    void (*show)(HWND dlg, const void* value);
    void (*store)(HWND dlg, void* value);
};

ChoiceState g_importSize, g_netEnv, g_rgbPic, g_pasteType, g_clrMode, g_rotate;
DWORD g_rgbWorking;  // the background colour as the chip shows it

struct ChangedState {
    const char* path;
    int* value;
};
ChangedState g_changed;

constexpr int kCmdPaintChip = 122;

int checked(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

int intOf(const void* value)
{
    return value ? *static_cast<const int*>(value) : 0;
}

// The shape all of them share: controls from the value and the kept place at the start, OK
// stores and ends with 1, Cancel (or Escape) ends with 0 and leaves the value as it was.
INT_PTR choiceProc(ChoiceState& s, const ChoiceKind& kind, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        s.value = reinterpret_cast<void*>(lParam);
        kind.show(dlg, s.value);
        jDlgPlaceRestore(dlg, &s.place);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (s.value)
                kind.store(dlg, s.value);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.value = NULL;
        return FALSE;
    }
    return FALSE;
}

const ChoiceKind kImportSize = {
    [](HWND dlg, const void* v) { CheckRadioButton(dlg, IDC_IS_KEEP, IDC_IS_FIT, intOf(v) ? IDC_IS_KEEP : IDC_IS_FIT); },
    [](HWND dlg, void* v) { *static_cast<int*>(v) = checked(dlg, IDC_IS_FIT) ? 0 : 1; },
};

// The template has no Cancel button; Escape still ends it unanswered.
const ChoiceKind kNetEnv = {
    [](HWND dlg, const void* v) { CheckRadioButton(dlg, IDC_NE_ON, IDC_NE_OFF, intOf(v) ? IDC_NE_ON : IDC_NE_OFF); },
    [](HWND dlg, void* v) { *static_cast<int*>(v) = checked(dlg, IDC_NE_ON) ? 1 : 0; },
};

const ChoiceKind kRgbPic = {
    [](HWND, const void* v) { g_rgbWorking = v ? *static_cast<const DWORD*>(v) : 0xFFFFFF; },
    [](HWND, void* v) { *static_cast<DWORD*>(v) = g_rgbWorking; },
};

const struct {
    int bit;
    const char* text;
} kPasteFormats[] = {{1, "Kavira独自形式"}, {2, "ﾋﾞｯﾄﾏｯﾌﾟ形式"}, {4, "ﾒﾀﾌｧｲﾙ形式"}};

const ChoiceKind kPasteType = {
    [](HWND dlg, const void* v) {
        HWND list = GetDlgItem(dlg, IDC_PT_LIST);
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        // Fixed order whatever the caller offers; each entry carries its bit.
        for (const auto& f : kPasteFormats) {
            if (!(intOf(v) & f.bit))
                continue;
            LRESULT at = jComboAddSjis(list, jTransText(f.text, NULL));
            if (at >= 0)
                SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), f.bit);
        }
        SendMessageW(list, CB_SETCURSEL, 0, 0);
    },
    [](HWND dlg, void* v) {
        HWND list = GetDlgItem(dlg, IDC_PT_LIST);
        LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
        *static_cast<int*>(v) = sel == CB_ERR ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    },
};

const ChoiceKind kClrMode = {
    [](HWND dlg, const void* v) {
        CheckRadioButton(dlg, IDC_CM_RGB, IDC_CM_CMYK, (intOf(v) & 1) ? IDC_CM_CMYK : IDC_CM_RGB);
        CheckDlgButton(dlg, IDC_CM_CONVERT, (intOf(v) & 2) ? BST_CHECKED : BST_UNCHECKED);
    },
    [](HWND dlg, void* v) {
        *static_cast<int*>(v) = (checked(dlg, IDC_CM_CMYK) ? 1 : 0) | (checked(dlg, IDC_CM_CONVERT) ? 2 : 0);
    },
};

const int kRotateRadio[4] = {IDC_RO_NONE, IDC_RO_LEFT, IDC_RO_HALF, IDC_RO_RIGHT};

// Escape ends it too, keeping the rotation the caller offered (its caller uses the value, which
// then stays the last choice).
const ChoiceKind kRotate = {
    [](HWND dlg, const void* v) {
        const int r = intOf(v);
        CheckRadioButton(dlg, IDC_RO_NONE, IDC_RO_HALF, (r >= 0 && r <= 3) ? kRotateRadio[r] : IDC_RO_NONE);
    },
    [](HWND dlg, void* v) {
        int r = 0;
        for (int i = 0; i < 4; ++i)
            if (checked(dlg, kRotateRadio[i]))
                r = i;
        *static_cast<int*>(v) = r;
    },
};

}  // namespace

INT_PTR CALLBACK ImportSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return choiceProc(g_importSize, kImportSize, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK NetEnvDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return choiceProc(g_netEnv, kNetEnv, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK RgbPicDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        // The chip is drawn after the default painting has run.
        PostMessageW(dlg, WM_COMMAND, kCmdPaintChip, 0);
        return FALSE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kCmdPaintChip) {
        jColDrawButton(GetDlgItem(dlg, IDC_RP_CHIP), g_rgbWorking);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_RP_CHIP) {
        if (HIWORD(wParam) == STN_CLICKED) {
            int chosen = jmtColColorDlg(dlg, g_rgbWorking);
            if (chosen != -1) {
                g_rgbWorking = static_cast<DWORD>(chosen) & 0xFFFFFF;
                InvalidateRect(dlg, NULL, TRUE);
            }
        }
        return TRUE;
    }
    return choiceProc(g_rgbPic, kRgbPic, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK SelectPasteTypeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return choiceProc(g_pasteType, kPasteType, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK ChgClrModeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return choiceProc(g_clrMode, kClrMode, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK IilRotateDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return choiceProc(g_rotate, kRotate, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK DocChangedDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    ChangedState& s = g_changed;
    switch (msg) {
    case WM_INITDIALOG:
        // The question of the program, over its frame, with the warning's sign and sound.
        dlgSetText(dlg, jAppGetTitle());
        dlgSetItemText(dlg, IDC_DC_PATH, s.path ? s.path : "");
        SendDlgItemMessageW(dlg, IDC_DC_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(NULL, IDI_WARNING)), 0);
        jDlgPlaceRestoreAt(dlg, NULL, kDlgFirstOverOwner, 0);
        MessageBeep(MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, IDNO));
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDYES:
        case IDNO:
            if (s.value)
                *s.value = LOWORD(wParam) == IDYES ? kDocChangedOverwrite : kDocChangedSaveAs;
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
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

int jDocChangedDlg(HWND parent, const char* path, int* value)
{
    if (!value)
        return 0;
    g_changed = {path, value};
    int r = jDlgRunNamed(parent, "IDD_DOC_CHANGED", 1, DocChangedDlgProc, 0) == 1 ? 1 : 0;
    g_changed = {};
    return r;
}
