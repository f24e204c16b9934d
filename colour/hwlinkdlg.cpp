// The device-link dialog: source and output paths, intent, separation and paper colour
// of a CmsSettings record, and the creation of the link (combination, then the ICC file).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jbase.h"
#include "hwcurvedlg.h"
#include "hwres.h"

namespace {

// Set from the WM_INITDIALOG parameter and cleared once the dialog has closed. All the helpers
// below work through this one pointer, so it serves one open dialog at a time. It is null until
// WM_INITDIALOG has run, which is why the message handlers test it first.
CmsSettings* g_link = nullptr;  // the dialog's copy
// Screen position kept between openings for the life of the process. Only left and top are used
// again, and only once g_linkRectSet is 1.
RECT g_linkRect;
int g_linkRectSet = 0;
const wchar_t kCaption[] = L"ﾃﾞﾊﾞｲｽﾘﾝｸ";

// Ties an edit control and its browse button to one path buffer of CmsSettings, so that filling,
// reading and browsing are loops over kPaths instead of code per field.
struct PathField {
    int edit, browse;
    // Byte offset of the path buffer in CmsSettings. The member must be a char array of at least
    // 260 bytes, the bound readPath passes when it stores the text.
    size_t offset;
    const wchar_t* filter;  // the browse dialog's file types in Japanese
    const char* english;    // and in English
    int mode;
};

// The output is a file to be made: it is chosen with the save dialog (an open dialog
// would only accept files that already exist).
const PathField kPaths[5] = {
    {IDC_LINK_CORRECTION, IDC_LINK_BROWSE_CORRECTION, offsetof(CmsSettings, szCorrection),
        L"ICCﾌﾟﾛﾌｧｲﾙ (*.icc, *.icm)|*.icc;*.icm|LUTﾌｧｲﾙ (*.LUT)|*.lut|",
        "ICC profile (*.icc, *.icm)|*.icc;*.icm|LUT file (*.LUT)|*.lut|", 0},
    {IDC_LINK_TARGET, IDC_LINK_BROWSE_TARGET, offsetof(CmsSettings, szTarget),
        L"ICCﾌﾟﾛﾌｧｲﾙ (*.icc, *.icm)|*.icc;*.icm|QZPﾌｧｲﾙ (*.qzp)|*.qzp|",
        "ICC profile (*.icc, *.icm)|*.icc;*.icm|QZP file (*.qzp)|*.qzp|", 0},
    {IDC_LINK_PRINTER, IDC_LINK_BROWSE_PRINTER, offsetof(CmsSettings, szPrinter),
        L"ICCﾌﾟﾛﾌｧｲﾙ (*.icc, *.icm)|*.icc;*.icm|DCCﾌｧｲﾙ (*.dcc)|*.dcc|",
        "ICC profile (*.icc, *.icm)|*.icc;*.icm|DCC file (*.dcc)|*.dcc|", 0},
    {IDC_LINK_KCORRECTION, IDC_LINK_BROWSE_KCORRECTION, offsetof(CmsSettings, szKCorrection),
        L"LUTﾌｧｲﾙ (*.bkc)|*.bkc|", "LUT file (*.bkc)|*.bkc|", 0},
    {IDC_LINK_OUTPUT, IDC_LINK_BROWSE_OUTPUT, offsetof(CmsSettings, szOutput),
        L"ICCﾌﾟﾛﾌｧｲﾙ (*.icc, *.icm)|*.icc;*.icm|", "ICC profile (*.icc, *.icm)|*.icc;*.icm|", 1},
};

char* field(CmsSettings* cms, const PathField& f)
{
    return (char*)cms + f.offset;
}

// The stored attenuation runs to 1020 (400 %): shown with a conversion that does not stop
// at 100 %, rounded, so that a typed value comes back as typed.
int attenuationPercent(int stored)
{
    // Adding 127 makes up for the truncation in readAttenuation: a typed 33 is stored as 33 * 255
    // / 100 = 84, and (8400 + 127) / 255 gives 33 again, where 8400 / 255 alone would give 32. The
    // top value 1020 gives 400.
    int v = (stored * 100 + 127) / 255;
    return v < 0 ? 0 : (v > 400 ? 400 : v);
}

// The text goes through a local buffer, so jStrCorrect has worked on it before it reaches the
// record. The edit control itself is not rewritten.
void readPath(HWND dlg, const PathField& f)
{
    char text[260] = "";
    GetDlgItemTextA(dlg, f.edit, text, sizeof text);
    jStrCorrect(text);
    jStrCopyBounded(field(g_link, f), 260, text);
}

void readAttenuation(HWND dlg)
{
    char text[4] = "";  // at most 3 characters
    GetDlgItemTextA(dlg, IDC_LINK_ATTENUATION, text, sizeof text);
    // An empty or non-numeric text gives 0, and 999 is held at 400.
    int v = atoi(text);
    v = v < 0 ? 0 : (v > 400 ? 400 : v);
    g_link->nAttenuation = v * 255 / 100;
    // Writes the value back so that the edit shows what was stored, not what was typed.
    SetDlgItemInt(dlg, IDC_LINK_ATTENUATION, (UINT)v, FALSE);
}

// Turns a group of three radio buttons into the index 0 to 2 that the record stores. With none
// checked, as after a stored value outside that range, the current value is kept.
int checkedOf(HWND dlg, int a, int b, int c, int current)
{
    if (IsDlgButtonChecked(dlg, a) == BST_CHECKED) return 0;
    if (IsDlgButtonChecked(dlg, b) == BST_CHECKED) return 1;
    if (IsDlgButtonChecked(dlg, c) == BST_CHECKED) return 2;
    return current;
}

// Each channel is 255 less its ink and less black, held at 0 to 255: cyan 20 with black 30 gives
// red 205, while cyan 200 with black 100 would be -45 and gives 0.
COLORREF paperColour(const CmsSettings* cms)
{
    auto level = [&](int ink) {
        int v = 255 - cms->nPaperK - ink;
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    };
    return RGB(level(cms->nPaperC), level(cms->nPaperM), level(cms->nPaperY));
}

void refreshPaper(HWND dlg)
{
    // Attenuation and the paper colour apply to paper mode 2 alone, the same test that pickPaper
    // and WM_DRAWITEM make.
    const BOOL on = g_link->nPaperMode == 2;
    EnableWindow(GetDlgItem(dlg, IDC_LINK_ATTENUATION), on);
    EnableWindow(GetDlgItem(dlg, IDC_LINK_ATT_LABEL), on);
    EnableWindow(GetDlgItem(dlg, IDC_LINK_ATT_UNIT), on);
    InvalidateRect(GetDlgItem(dlg, IDC_LINK_SWATCH), NULL, TRUE);
}

void pickPaper(HWND dlg)
{
    if (g_link->nPaperMode != 2) return;
    // Packed as C, M, Y, K from the highest byte down. The masks keep a value beyond 8 bits from
    // spilling into its neighbour's byte.
    const uint32_t in = ((uint32_t)(g_link->nPaperC & 0xFF) << 24) | ((uint32_t)(g_link->nPaperM & 0xFF) << 16) |
        ((uint32_t)(g_link->nPaperY & 0xFF) << 8) | (uint32_t)(g_link->nPaperK & 0xFF);
    const uint32_t out = jColorPickDlg(dlg, in);
    g_link->nPaperC = (int)(out >> 24), g_link->nPaperM = (int)((out >> 16) & 0xFF);
    g_link->nPaperY = (int)((out >> 8) & 0xFF), g_link->nPaperK = (int)(out & 0xFF);
    PostMessageA(dlg, WM_COMMAND, LINK_CMD_PAINT, 0);
}

// Must run before EndDialog, while the window still has a rectangle to read. If the call fails,
// the flag is left alone.
void remember(HWND dlg)
{
    if (GetWindowRect(dlg, &g_linkRect)) g_linkRectSet = 1;
}

// Only full success closes the dialog, with result 1. After a failure it stays open with the
// entries kept, so the user can correct them and try again. Once the combination has succeeded,
// each way out releases the profile exactly once.
void create(HWND dlg)
{
    // An edit still holding the focus (Enter pressed in it) has not been read yet.
    for (const PathField& f : kPaths) readPath(dlg, f);
    readAttenuation(dlg);
    CmykProfile* p = jPFCmykCombineProfile(g_link);
    if (!p) {
        hwMessage(dlg, L"ﾌﾟﾛﾌｧｲﾙ作成に失敗しました。\nﾊﾟﾗﾒｰﾀを確かめてください。", kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (jPFCmykSaveProfile(p, g_link->szOutput) != 1) {
        jPFCalibReleaseCurve(p);
        hwMessage(dlg, L"ﾌﾟﾛﾌｧｲﾙ書き込みに失敗しました。\n作成ﾌﾟﾛﾌｧｲﾙﾊﾟｽを確かめてください。", kCaption,
            MB_OK | MB_ICONWARNING);
        return;
    }
    jPFCalibReleaseCurve(p);
    hwMessage(dlg, L"ﾌﾟﾛﾌｧｲﾙを作成しました。", kCaption, MB_OK | MB_ICONINFORMATION);
    remember(dlg);
    EndDialog(dlg, 1);
}

}  // namespace

KVAPI INT_PTR WINAPI jCmsDeviceLinkDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

KVAPI INT_PTR WINAPI jCmsDeviceLinkDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_link = (CmsSettings*)lp;
        if (!g_link) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        for (const PathField& f : kPaths) {
            // 259 characters plus the terminator fill the 260-byte buffer of readPath.
            SendDlgItemMessageA(dlg, f.edit, EM_LIMITTEXT, 259, 0);
            SetDlgItemTextA(dlg, f.edit, field(g_link, f));
        }
        const int intents[3] = {IDC_LINK_INTENT0, IDC_LINK_INTENT1, IDC_LINK_INTENT2};
        const int seps[3] = {IDC_LINK_SEP0, IDC_LINK_SEP1, IDC_LINK_SEP2};
        const int papers[3] = {IDC_LINK_PAPER0, IDC_LINK_PAPER1, IDC_LINK_PAPER2};
        // The range tests guard the array index. A value outside 0 to 2 leaves its group without a
        // checked button.
        if (g_link->nIntent >= 0 && g_link->nIntent <= 2) CheckDlgButton(dlg, intents[g_link->nIntent], BST_CHECKED);
        if (g_link->nSeparation >= 0 && g_link->nSeparation <= 2) CheckDlgButton(dlg, seps[g_link->nSeparation], BST_CHECKED);
        if (g_link->nPaperMode >= 0 && g_link->nPaperMode <= 2) CheckDlgButton(dlg, papers[g_link->nPaperMode], BST_CHECKED);
        SendDlgItemMessageA(dlg, IDC_LINK_ATTENUATION, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(dlg, IDC_LINK_ATTENUATION, (UINT)attenuationPercent(g_link->nAttenuation), FALSE);
        // The first opening records the position the dialog was created at; later ones move it to
        // where it was last closed.
        if (!g_linkRectSet)
            remember(dlg);
        else
            SetWindowPos(dlg, NULL, g_linkRect.left, g_linkRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        refreshPaper(dlg);
        return TRUE;
    }
    case WM_PAINT:
        // Posted, so the refresh runs after this paint. Returning FALSE leaves the painting itself
        // to the default dialog handling.
        PostMessageA(dlg, WM_COMMAND, LINK_CMD_PAINT, 0);
        return FALSE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* di = (const DRAWITEMSTRUCT*)lp;
        if (!g_link || wp != IDC_LINK_SWATCH) return FALSE;
        RECT r = di->rcItem;
        r.right -= 3, r.bottom -= 3;
        // The solid brush is created here and must be deleted below. The system colour brush
        // belongs to Windows and must not be, hence the same mode test at both places.
        HBRUSH b = g_link->nPaperMode == 2 ? CreateSolidBrush(paperColour(g_link)) : GetSysColorBrush(COLOR_BTNFACE);
        FillRect(di->hDC, &r, b);
        if (g_link->nPaperMode == 2) DeleteObject(b);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!g_link) return FALSE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        // The dialog posts this command to itself with lp 0, whereas a control's notification
        // carries its window handle there.
        if (id == LINK_CMD_PAINT && lp == 0) {
            refreshPaper(dlg);
            return TRUE;
        }
        // Edits are read into the record when they lose the focus, not at each keystroke.
        if (code == EN_KILLFOCUS) {
            for (const PathField& f : kPaths)
                if (f.edit == id) readPath(dlg, f);
            if (id == IDC_LINK_ATTENUATION) readAttenuation(dlg);
            return TRUE;
        }
        if (id == IDC_LINK_SWATCH && code == STN_CLICKED) {
            pickPaper(dlg);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        for (const PathField& f : kPaths)
            if (f.browse == id) {
                char* path = field(g_link, f);
                // The file dialog gets the record's own buffer, so the edit is refreshed from it
                // unless the result is -1.
                if (hwFileDialog(dlg, f.mode, path, f.filter, f.english) != -1) SetDlgItemTextA(dlg, f.edit, path);
                return TRUE;
            }
        switch (id) {
        case IDC_LINK_INTENT0:
        case IDC_LINK_INTENT1:
        case IDC_LINK_INTENT2:
            g_link->nIntent = checkedOf(dlg, IDC_LINK_INTENT0, IDC_LINK_INTENT1, IDC_LINK_INTENT2, g_link->nIntent);
            return TRUE;
        case IDC_LINK_SEP0:
        case IDC_LINK_SEP1:
        case IDC_LINK_SEP2:
            g_link->nSeparation = checkedOf(dlg, IDC_LINK_SEP0, IDC_LINK_SEP1, IDC_LINK_SEP2, g_link->nSeparation);
            return TRUE;
        case IDC_LINK_PAPER0:
        case IDC_LINK_PAPER1:
        case IDC_LINK_PAPER2:
            g_link->nPaperMode = checkedOf(dlg, IDC_LINK_PAPER0, IDC_LINK_PAPER1, IDC_LINK_PAPER2, g_link->nPaperMode);
            PostMessageA(dlg, WM_COMMAND, LINK_CMD_PAINT, 0);
            return TRUE;
        case IDOK:
            create(dlg);
            return TRUE;
        case IDCANCEL:
            // Fields already read into the copy need no undoing, since result 0 makes the caller
            // drop the copy.
            remember(dlg);
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// The dialog edits a heap copy, so the caller's record changes only when a link has been created.
// Null settings, a failed allocation, cancelling and a dialog that could not be opened all return
// 0.
KVAPI int jCmsDeviceLinkDlg(HWND parent, CmsSettings* cms)
{
    if (!cms) return 0;
    CmsSettings* copy = (CmsSettings*)jMemAlloc(sizeof(CmsSettings));
    if (!copy) return 0;
    *copy = *cms;
    const INT_PTR r = DialogBoxParamW(g_hwInstance, L"CMSLINKDLG", parent, jCmsDeviceLinkDlgProc, (LPARAM)copy);
    // Tested against 1 exactly, because DialogBoxParamW returns -1 when it fails.
    if (r == 1) *cms = *copy;
    jMemFree(copy);
    // The pointer still holds the address of the freed copy, so it is cleared for the handlers'
    // null tests.
    g_link = nullptr;
    return r == 1 ? 1 : 0;
}
