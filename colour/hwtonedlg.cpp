// The three tone-curve file editors: the K-correction table (.bkc), the device colour
// curves (.dcc) and the CMYK tone curves (.tnc). One design, three dialogs: each opens a file
// into a fresh curve set, edits it in the curve graph and saves with Save, Save As and New.
#include <windows.h>
#include <windowsx.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "hwcurvedlg.h"
#include "hwres.h"

namespace {

// The values index g_tone, kKinds, kFilters and kProcs, so the order here and in those four tables
// must stay the same.
enum ToneKind { TK_BKC, TK_DCC, TK_TNC };

const CurveChannel kBkcChannels[1] = {{1, RGB(0, 0, 0), IDC_BKC_VALUE, IDC_BKC_INPUT}};
// The first number is the channel's bit in CurveEditor::mask, the one selectChannels sets. The
// .tnc editor shares this table but, with 4 curves in kKinds, uses only the C, M, Y and K rows.
const CurveChannel kDccChannels[6] = {
    {1, RGB(0, 140, 140), IDC_CURVE_VALUE_C, IDC_CURVE_INPUT_C},
    {2, RGB(220, 0, 220), IDC_CURVE_VALUE_M, IDC_CURVE_INPUT_C + 1},
    {4, RGB(150, 150, 0), IDC_CURVE_VALUE_Y, IDC_CURVE_INPUT_C + 2},
    {8, RGB(0, 0, 0), IDC_CURVE_VALUE_K, IDC_CURVE_INPUT_C + 3},
    {16, RGB(160, 160, 160), IDC_CURVE_VALUE_GCR, IDC_CURVE_INPUT_C + 4},
    {32, RGB(200, 0, 0), IDC_CURVE_VALUE_UCR, IDC_CURVE_INPUT_C + 5},
};

// What differs between the three editors. notFound and caption are format strings that take the
// path as their one %ls.
struct ToneKindInfo {
    const wchar_t* dialog;
    int curves;
    int samples;
    const CurveChannel* channels;
    const wchar_t* notFound;
    const wchar_t* caption;
    const char* ext;
    int titleId;
};

// The Save As filters in Japanese (as UTF-16) and in English.
const struct {
    const wchar_t* japanese;
    const char* english;
} kFilters[3] = {
    {L"BKCﾌｧｲﾙ (*.BKC)|*.bkc|", "BKC file (*.BKC)|*.bkc|"},
    {L"DCCﾌｧｲﾙ (*.dcc)|*.dcc|", "DCC file (*.dcc)|*.dcc|"},
    {L"ﾄｰﾝｶｰﾌﾞﾌｧｲﾙ (*.tnc)|*.tnc|", "Tone curve file (*.tnc)|*.tnc|"},
};

const ToneKindInfo kKinds[3] = {
    {L"BKCCURVEDLG", 1, 65, kBkcChannels, L"ﾄｰﾝｶｰﾌﾞﾌｧｲﾙが見つかりません。\n[%ls]", L"K補正ﾃｰﾌﾞﾙの編集 - [%ls]", ".bkc",
        IDC_BKC_TITLE},
    {L"DCCDLG", 6, 17, kDccChannels, L"DCCﾌｧｲﾙが見つかりません。\n[%ls]", L"DCCﾌｧｲﾙ編集 - [%ls]", ".dcc",
        IDC_DCC_NAME},
    {L"TONEDLG", 4, 17, kDccChannels, L"ﾄｰﾝｶｰﾌﾞﾌｧｲﾙが見つかりません。\n[%ls]", L"ﾌｧｲﾙ編集 - [%ls]", ".tnc",
        IDC_TNC_TITLE},
};

struct ToneEditor {
    int kind;
    ToneCurve* tc;
    DccSettings dcc;
    char folder[MAX_PATH];
    int hasFile;
    CurveEditor ce;
};

// One editor of each kind at a time.
ToneEditor g_tone[3];

// For a .dcc file the curves arrive through te->dcc.pCurves, which openEditor points at te->tc, so
// all three kinds end up in te->tc.
int loadFile(ToneEditor* te, const char* path)
{
    switch (te->kind) {
    case TK_BKC: return jPFToneLoadBkcCurve(te->tc, path);
    case TK_DCC: return jPFToneLoadDcc(&te->dcc, path);
    default: return jPFToneLoadCmykToneCurve(te->tc, path);
    }
}

// On success each of these savers also stores path in the set's szPath, which is where showFields
// finds the caption's path after Save As.
int saveFile(ToneEditor* te, const char* path)
{
    switch (te->kind) {
    case TK_BKC: return jPFToneSaveBkcCurve(te->tc, path);
    case TK_DCC: return jPFToneSaveDcc(&te->dcc, path);
    default: return jPFToneSaveCmykToneCurve(te->tc, path);
    }
}

void showFields(ToneEditor* te)
{
    const ToneKindInfo& k = kKinds[te->kind];
    hwSetCaption(te->ce.dlg, k.caption, te->tc->szPath);
    SetDlgItemTextA(te->ce.dlg, k.titleId, te->tc->szTitle);
    if (te->kind == TK_DCC) {
        // The cast and the TRUE (signed) go together: a negative number survives the trip through
        // UINT and is shown with its minus sign.
        SetDlgItemInt(te->ce.dlg, IDC_DCC_DPIX, (UINT)te->dcc.nDpiX, TRUE);
        SetDlgItemInt(te->ce.dlg, IDC_DCC_DPIY, (UINT)te->dcc.nDpiY, TRUE);
        SetDlgItemInt(te->ce.dlg, IDC_DCC_INK, (UINT)te->dcc.nTotalInk, TRUE);
        SetDlgItemInt(te->ce.dlg, IDC_DCC_LCLM, (UINT)te->dcc.nLcLm, TRUE);
    }
    cePaint(&te->ce);
}

// Writes the set; a failure is shown and leaves path and caption as they were.
int writeTo(ToneEditor* te, const char* path)
{
    char before[sizeof te->tc->szPath];
    // Save passes te->tc->szPath itself as path, so the old text is put back before the message
    // below reads path.
    memcpy(before, te->tc->szPath, sizeof before);
    if (saveFile(te, path)) return 1;
    memcpy(te->tc->szPath, before, sizeof before);
    wchar_t text[400];
    _snwprintf(text, 399, L"ﾌｧｲﾙを保存できませんでした。\n[%ls]", hwWide(path).c_str());
    // _snwprintf writes no terminator when the text fills all 399 characters, hence the spare last
    // slot.
    text[399] = 0;
    hwMessage(te->ce.dlg, text, L"ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void saveAs(ToneEditor* te)
{
    const ToneKindInfo& k = kKinds[te->kind];
    char path[MAX_PATH] = "";
    if (te->folder[0]) snprintf(path, sizeof path, "%s\\", te->folder);
    if (hwFileDialog(te->ce.dlg, 1, path, kFilters[te->kind].japanese, kFilters[te->kind].english) == -1) return;
    // This comes before the write because the name with its extension is the one that is written,
    // remembered and shown.
    if (!hwEnsureExtension(path, sizeof path, k.ext)) return;
    if (!writeTo(te, path)) return;
    // Only a successful write gets here. From now on Save writes straight to this path without
    // asking.
    te->hasFile = 1;
    jFilesSplitPath(path, te->folder, NULL);
    showFields(te);
}

// toneDlg calls this for whichever control of the .dcc dialog loses the focus; an id that is not
// one of the four settings changes nothing. Text that is not a number is read as 0.
void readSetting(ToneEditor* te, int id)
{
    BOOL ok = FALSE;
    const int v = (int)GetDlgItemInt(te->ce.dlg, id, &ok, TRUE);
    switch (id) {
    case IDC_DCC_DPIX: te->dcc.nDpiX = v; break;
    case IDC_DCC_DPIY: te->dcc.nDpiY = v; break;
    case IDC_DCC_INK: te->dcc.nTotalInk = v; break;
    case IDC_DCC_LCLM: te->dcc.nLcLm = v; break;
    }
}

void selectChannels(ToneEditor* te, int id)
{
    switch (id) {
    // "All" means the four inks, mask 15. GCR (16) and UCR (32) are shown only when picked by
    // themselves.
    case IDC_CURVE_ALL: te->ce.mask = 1 | 2 | 4 | 8; break;
    case IDC_CURVE_C: te->ce.mask = 1; break;
    case IDC_CURVE_M: te->ce.mask = 2; break;
    case IDC_CURVE_Y: te->ce.mask = 4; break;
    case IDC_CURVE_K: te->ce.mask = 8; break;
    case IDC_CURVE_GCR: te->ce.mask = 16; break;
    case IDC_CURVE_UCR: te->ce.mask = 32; break;
    }
    cePaint(&te->ce);
}

// The shared dialog procedure. Its state lives in g_tone[kind], which openEditor must have filled,
// te->tc above all, before the dialog starts.
INT_PTR toneDlg(int kind, HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    ToneEditor* te = &g_tone[kind];
    const ToneKindInfo& k = kKinds[kind];
    switch (msg) {
    case WM_INITDIALOG: {
        te->hasFile = hwEditorFolder(te->tc->szPath, te->folder);
        // The graph state outlives the dialog in g_tone, so it is cleared on each opening, before
        // the settings below and ceInit.
        memset(&te->ce, 0, sizeof te->ce);
        te->ce.background = RGB(255, 255, 255);
        te->ce.hitX = kind == TK_BKC ? 3 : 4;
        te->ce.rightX = 4;
        te->ce.scaleAll = kind == TK_BKC;
        te->ce.tc = te->tc;
        ceInit(&te->ce, dlg, CE_TONE, k.samples, k.curves, k.channels);
        te->ce.mask = kind == TK_BKC ? 1 : (1 | 2 | 4 | 8);
        if (kind != TK_BKC) CheckRadioButton(dlg, IDC_CURVE_ALL, IDC_CURVE_UCR, IDC_CURVE_ALL);
        // 63 characters plus the terminator fill the text[64] buffer that reads the title back on
        // EN_KILLFOCUS.
        SendDlgItemMessageA(dlg, k.titleId, EM_LIMITTEXT, 63, 0);
        showFields(te);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        // The GET_X/Y_LPARAM macros keep the sign: 0xFFFF is -1, a point just left of or above the
        // client area, where LOWORD would give 65535.
        return ceMouse(&te->ce, msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) ? TRUE : FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        // Typed values are taken when a field loses the focus. A mouse click on a button moves the
        // focus first, so the value is stored before that button's BN_CLICKED arrives.
        if (code == EN_KILLFOCUS) {
            for (int c = 0; c < k.curves; ++c)
                if (id == k.channels[c].editId) ceValueTyped(&te->ce, c);
            if (id == k.titleId) {
                char text[64] = "";
                GetDlgItemTextA(dlg, id, text, sizeof text);
                jStrCorrect(text);
                jStrCopyBounded(te->tc->szTitle, sizeof te->tc->szTitle, text);
            }
            if (kind == TK_DCC) readSetting(te, id);
            return TRUE;
        }
        // Below this line there are only button clicks; other notifications are left to the dialog
        // manager.
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_CURVE_ALL:
        case IDC_CURVE_C:
        case IDC_CURVE_M:
        case IDC_CURVE_Y:
        case IDC_CURVE_K:
        case IDC_CURVE_GCR:
        case IDC_CURVE_UCR:
            if (kind != TK_BKC) selectChannels(te, id);
            return TRUE;
        case IDC_CURVE_INIT:
            ceIdentity(&te->ce);
            cePaint(&te->ce);
            return TRUE;
        case IDC_FILE_SAVE:
            // Without a file, as after New, there is no path to write to, so Save becomes Save As.
            if (te->hasFile)
                writeTo(te, te->tc->szPath);
            else
                saveAs(te);
            return TRUE;
        case IDC_FILE_SAVEAS:
            saveAs(te);
            return TRUE;
        case IDC_FILE_NEW:
            if (hwMessage(dlg, L"初期化します。いいですか？", L"ﾌﾟﾛﾌｧｲﾙ", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return TRUE;
            jPFToneInitToneCurve(te->tc);
            // This sends the next Save through Save As, so that the emptied set does not overwrite
            // the file opened before.
            te->hasFile = 0;
            ceIdentity(&te->ce);
            showFields(te);
            return TRUE;
        // OK and Cancel both close without saving; they differ only in the result that openEditor
        // returns.
        case IDOK:
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

INT_PTR CALLBACK BkcCurveDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    return toneDlg(TK_BKC, dlg, msg, wp, lp);
}

INT_PTR CALLBACK DccDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    return toneDlg(TK_DCC, dlg, msg, wp, lp);
}

INT_PTR CALLBACK ToneCurveDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    return toneDlg(TK_TNC, dlg, msg, wp, lp);
}

const DLGPROC kProcs[3] = {BkcCurveDlgProc, DccDlgProc, ToneCurveDlgProc};

// Runs one editor from load to release. path is both input and output and must have room for
// MAX_PATH bytes. Returns 1 only when the dialog was closed with OK.
int openEditor(int kind, HWND parent, char* path)
{
    if (!path) return 0;
    ToneEditor* te = &g_tone[kind];
    const ToneKindInfo& k = kKinds[kind];
    memset(&te->dcc, 0, sizeof te->dcc);
    te->kind = kind;
    te->tc = jPFToneCreateToneCurve(k.curves);
    if (!te->tc) return 0;
    // Must follow the memset and the creation of the set, since the .dcc loader and saver refuse
    // settings without curves.
    te->dcc.pCurves = te->tc;
    const size_t n = strnlen(path, MAX_PATH - 1);
    char name[MAX_PATH] = "";
    if (n) jFilesSplitPath(path, NULL, name);
    // An empty path, or one with no file name, skips the load and opens the editor on a fresh set.
    // A named file that cannot be loaded ends here with a message and no dialog.
    if (n && name[0] && !loadFile(te, path)) {
        wchar_t text[400];
        _snwprintf(text, 399, k.notFound, hwWide(path).c_str());
        text[399] = 0;
        hwMessage(parent, text, L"ﾌﾟﾛﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
        jPFToneReleaseToneCurve(te->tc);
        te->tc = nullptr;
        return 0;
    }
    jStrCopyBounded(te->tc->szPath, sizeof te->tc->szPath, path);
    const INT_PTR r = DialogBoxParamW(g_hwInstance, k.dialog, parent, kProcs[kind], 0);
    // Written back after Cancel too, because a Save As made earlier in the dialog has already
    // moved the set to another file.
    jStrCopyBounded(path, MAX_PATH, te->tc->szPath);
    jPFToneReleaseToneCurve(te->tc);
    te->tc = nullptr;
    // DialogBoxParamW gives -1 when the dialog cannot be created; that counts as 0, like Cancel.
    return r == 1 ? 1 : 0;
}

}  // namespace

KVAPI int jPFToneBkcCurveDlg(HWND parent, char* path)
{
    return openEditor(TK_BKC, parent, path);
}

KVAPI int jPFToneDccDlg(HWND parent, char* path)
{
    return openEditor(TK_DCC, parent, path);
}

KVAPI int jPFToneCmykToneCurveDlg(HWND parent, char* path)
{
    return openEditor(TK_TNC, parent, path);
}
