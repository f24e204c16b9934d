// Paper set-up dialog.
#include "papersetup.h"

#include <commctrl.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include "dlgtext.h"
#include "envline.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdraw.h"
#include "kvapp.h"
#include "util.h"
#include "machinelist.h"
#include "numfield.h"
#include "sysutil.h"
#include "trans.h"

namespace {

// Both the label of the user-defined row and the key for its translation. Everything that shows or
// compares it goes through userDefinedText(), so the two sides stay in the same language.
constexpr char kUserDefined[] = "ﾕｰｻﾞｰ定義ｻｲｽﾞ";
// A COLORREF is 0x00BBGGRR, so this is red 0x90, green 0x99, blue 0xAE: a bluish grey.
constexpr COLORREF kPreviewBack = 0xAE9990;

// Where the selected paper comes from. The kind decides whether the size can be edited and whether
// the paper can be registered or deleted.
enum PaperKind { KIND_CATALOGUE, KIND_USERDEFINED, KIND_USERPAPER };

// One dialog at a time: its state lives here for the run of the dialog.
struct DlgState {
    // Borrowed from the caller. Its szMcn follows the machine combo at once, but its paper is
    // written only by onOk. NULL outside a dialog's run, which is what WM_COMMAND tests.
    PaperSetupParam* param;
    // The copy being edited. param->paper keeps the opening values meanwhile, because
    // applySelection goes back to them for the user-defined row.
    PaperInfo work;
    int nMachine;               // index in the machine folder, -1 none
    HPAPERLIST hMachinePapers;  // the chosen machine's papers
    int nKind;
    char szDrvPrinter[260];
    char szDrvPaper[64];
    int nDrvOrient;
    // In millimetres with the orientation already applied; -1 stands for unknown, so users test
    // for greater than zero.
    float fDrvW, fDrvH;
    // Owned here, although the static controls show them; onDestroy deletes them.
    HBITMAP hBmp[4];
    HBITMAP hDim[2];            // the upright and the turned sheet, dimmed
    HDC hBufDC;
    HBITMAP hBuf, hBufOld;
    int nBufW, nBufH;
};
// Zeroed by onInit, which also means that handles left in it at that point would be lost:
// onDestroy has to release them first.
DlgState g;
// The dialog's last screen position, kept for the run of the program.
DlgPlace g_place;
// Kept outside DlgState so that the memset in onInit does not clear a hook set before the dialog
// opens.
PaperSetupMsgHook g_msgHook;

// Runs parallel to kPictureIds. paintPictures relies on entry 0 being the upright sheet and entry
// 1 the turned one.
const int kPictures[4] = {IDC_PS_PIC1, IDC_PS_PIC2, IDC_PS_PIC3, IDC_PS_PIC4};
const int kPictureIds[4] = {19027, 19026, 19025, 183};
// Indexed by help column minus one, so the first entry, IDC_PS_HELP6, takes column 1.
const int kHelpIds[6] = {IDC_PS_HELP6, IDC_PS_HELP1, IDC_PS_HELP2, IDC_PS_HELP3, IDC_PS_HELP4, IDC_PS_HELP5};

// The table writes a message's line breaks as backslash and n: a text is looked up so written
// and broken into lines afterwards (with real breaks it would find no English row).
int message(HWND owner, const char* text, UINT type)
{
    char t[512];
    jStrUnescapeLines(t, sizeof t, jTransText(text, NULL));
    if (g_msgHook)
        return g_msgHook(owner, t, type);
    return MessageBoxA(owner, t, jAppGetTitle(), type);
}

// The field holds the value rounded to two decimals, and readSize reads it back from there:
// 210.456 shows as 210.46 and is 210.46 after OK.
void setFloat(HWND dialog, int id, float v)
{
    char text[64];
    snprintf(text, sizeof text, "%.2f", (double)v);
    SetDlgItemTextA(dialog, id, text);
}

const char* userDefinedText()
{
    return jTransText(kUserDefined, NULL);
}

// Gives the selected row's item data, not its position. CB_ERR (-1) means that no row is selected,
// so valid data must not be negative.
LRESULT comboData(HWND combo)
{
    LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return CB_ERR;
    return SendMessageA(combo, CB_GETITEMDATA, (WPARAM)sel, 0);
}

// Selects the item whose text equals text exactly; -1 when there is none.
int selectExact(HWND combo, const char* text)
{
    return jComboSelectSjis(combo, text);
}

bool isDriverMachine(const char* name)
{
    return jColorModeIsDriver(name) != 0;
}

// The item data of the machine combo is the index in the machine folder. With no row selected, or
// when the query fails, szMcn keeps its former name; callers therefore test nMachine before they
// rely on the name.
void machineFromCombo(HWND dialog)
{
    LRESULT data = comboData(GetDlgItem(dialog, IDC_PS_MACHINE));
    g.nMachine = data == CB_ERR ? -1 : (int)data;
    if (g.nMachine < 0)
        return;
    McnInfo info = {};
    // The structure's size is set before the call, as the query's input.
    info.nSize = (int)sizeof info;
    if (jdxPdevMcnGetInfo(g.param->hMcnDir, g.nMachine, &info))
        jStrCopyBounded(g.param->szMcn, sizeof g.param->szMcn, info.szName);
}

// Looks up the chosen machine by name in column 0 of the help sheet and spreads the row over the
// six help controls.
void showHelp(HWND dialog)
{
    // Cleared first, since an empty cell below leaves its control alone and the previous machine's
    // text would otherwise stay.
    for (int id : kHelpIds)
        SetDlgItemTextW(dialog, id, L"");
    HTSH sheet = g.param->hMcnHelp;
    if (g.nMachine < 0 || !sheet)
        return;
    int rows = jmtTSH_GetRowNum(sheet);
    for (int r = 0; r < rows; ++r) {
        if (strcmp(jmtTSH_GetText(sheet, r, 0), g.param->szMcn) != 0)
            continue;
        // Column 1 to 1496, columns 2 to 6 to 1491 to 1495; a later row overwrites.
        for (int c = 1; c <= 6; ++c) {
            const char* cell = jmtTSH_GetText(sheet, r, c);
            if (cell[0])
                jWinSetTextSjis(GetDlgItem(dialog, kHelpIds[c - 1]), cell);
        }
    }
}

// Rebuilds the paper combo: the machine's papers, the user-defined row, then the user's own
// papers. The item data tells them apart: below kPsUserDefined it is an index in hMachinePapers,
// equal to it is the user-defined row, and above it is a user paper's index plus kPsUserDefined +
// 1. User paper 2 is thus stored as kPsUserDefined + 3, and applySelection subtracts back to 2.
void fillPapers(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_PS_PAPER);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (g.nMachine >= 0) {
        // The previous machine's list is owned here and is closed before its handle is
        // overwritten.
        if (g.hMachinePapers)
            jPaperList_Close(g.hMachinePapers);
        g.hMachinePapers = jPaperList_OpenByMcnName(g.param->hCatalogue, g.param->szMcn);
        int n = jPaperList_GetNum(g.hMachinePapers);
        // The second bound keeps a catalogue index from reaching kPsUserDefined, where it would be
        // taken for another kind of row.
        for (int i = 0; i < n && i < kPsUserDefined; ++i) {
            PaperListItem it = {};
            // Here nGroup carries the structure's size into the call; the same is done before each
            // list access in this dialog.
            it.nGroup = (int)sizeof it;
            if (!jPaperList_GetItem(g.hMachinePapers, i, &it))
                continue;
            LRESULT at = jComboAddSjis(combo, it.szName);
            // The data is the list index i, not the row: entries that cannot be read are skipped,
            // so the two can differ.
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
        }
        LRESULT at = jComboAddSjis(combo, userDefinedText());
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)kPsUserDefined);
        int users = jPaperList_GetNum(g.param->hUserPapers);
        for (int i = 0; i < users; ++i) {
            PaperListItem it = {};
            it.nGroup = (int)sizeof it;
            if (!jPaperList_GetItem(g.param->hUserPapers, i, &it))
                continue;
            at = jComboAddSjis(combo, it.szName);
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)(kPsUserDefined + 1 + i));
        }
        // Keeps the current paper if the new machine has one of the same name. Otherwise the
        // user-defined row is taken, and applying it brings back the size the dialog was opened
        // with.
        if (selectExact(combo, g.work.szName) < 0)
            selectExact(combo, userDefinedText());
    }
    // Posted, so the selection is applied after the running command has finished; during start-up
    // that is after onInit. With an empty combo applySelection returns without a change.
    PostMessageA(dialog, WM_COMMAND, kPsCmdApply, 0);
}

// The paper's own width and height: turning it (bLandPaper) swaps them only when the paper
// goes to the document's view.
void showSize(HWND dialog)
{
    setFloat(dialog, IDC_PS_WIDTH, g.work.fWidth);
    setFloat(dialog, IDC_PS_HEIGHT, g.work.fHeight);
}

// Copies the selected row's size and name into g.work, sets the kind and adapts the controls to
// it. If nothing is selected or the item cannot be read, it returns before changing anything. The
// orientation flag is not part of a row and stays as it is.
void applySelection(HWND dialog)
{
    LRESULT data = comboData(GetDlgItem(dialog, IDC_PS_PAPER));
    if (data == CB_ERR)
        return;
    PaperListItem it = {};
    it.nGroup = (int)sizeof it;
    if (data < kPsUserDefined) {
        if (!jPaperList_GetItem(g.hMachinePapers, (int)data, &it))
            return;
        g.work.fWidth = it.fWidth;
        g.work.fHeight = it.fHeight;
        jStrCopyBounded(g.work.szName, sizeof g.work.szName, it.szName);
        g.nKind = KIND_CATALOGUE;
    } else if (data == kPsUserDefined) {
        // The user-defined size starts from the paper the dialog was opened with.
        g.work.fWidth = g.param->paper.fWidth;
        g.work.fHeight = g.param->paper.fHeight;
        jStrCopyBounded(g.work.szName, sizeof g.work.szName, userDefinedText());
        g.nKind = KIND_USERDEFINED;
    } else {
        // Undoes the offset that fillPapers added to user papers.
        if (!jPaperList_GetItem(g.param->hUserPapers, (int)(data - kPsUserDefined - 1), &it))
            return;
        g.work.fWidth = it.fWidth;
        g.work.fHeight = it.fHeight;
        jStrCopyBounded(g.work.szName, sizeof g.work.szName, it.szName);
        g.nKind = KIND_USERPAPER;
    }
    showSize(dialog);
    jWinSetTextSjis(GetDlgItem(dialog, IDC_PS_TITLE), g.work.szName);
    // A catalogue paper is fixed: its size is read-only, its title is hidden and it cannot be
    // registered. Delete is enabled for a registered user paper only, not for the user-defined
    // row.
    const bool catalogue = g.nKind == KIND_CATALOGUE;
    ShowWindow(GetDlgItem(dialog, IDC_PS_TITLE), catalogue ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, IDC_PS_TITLELABEL), catalogue ? SW_HIDE : SW_SHOW);
    SendDlgItemMessageA(dialog, IDC_PS_WIDTH, EM_SETREADONLY, catalogue, 0);
    SendDlgItemMessageA(dialog, IDC_PS_HEIGHT, EM_SETREADONLY, catalogue, 0);
    EnableWindow(GetDlgItem(dialog, IDC_PS_REGISTER), !catalogue);
    EnableWindow(GetDlgItem(dialog, IDC_PS_DELETE), g.nKind == KIND_USERPAPER);
    PostMessageA(dialog, WM_COMMAND, kPsCmdPreview, 0);
    InvalidateRect(dialog, NULL, FALSE);
}

// Takes a size field into g.work, limited to the machine's range, and writes the result back so
// that the field shows the value really used. An entry of 3 becomes 5.00.
void readSize(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    float v = jPaperSetupClamp(envReadFloat(text), g.param->szMcn);
    if (id == IDC_PS_WIDTH)
        g.work.fWidth = v;
    else
        g.work.fHeight = v;
    setFloat(dialog, id, v);
}

// Cut to the paper name's field at a character boundary (a split double-byte character
// would never match the same name again).
void titleFromDialog(HWND dialog, char* title, size_t size)
{
    jWinGetTextSjis(GetDlgItem(dialog, IDC_PS_TITLE), title, static_cast<int>(size));
}

// Compares whole names byte by byte and returns the first match's index, or -1. Entries that
// cannot be read are passed over.
int findPaper(HPAPERLIST list, const char* name)
{
    int n = jPaperList_GetNum(list);
    for (int i = 0; i < n; ++i) {
        PaperListItem it = {};
        it.nGroup = (int)sizeof it;
        if (jPaperList_GetItem(list, i, &it) && !strcmp(it.szName, name))
            return i;
    }
    return -1;
}

// Stores the size in g.work as a user paper under the typed title. The checks run from hard
// refusals to the question about overwriting, so the user is asked only about a title that can be
// registered.
void registerPaper(HWND dialog)
{
    if (g.nMachine < 0 || g.nKind == KIND_CATALOGUE)
        return;
    // The title is read twice: whole, and cut to the 31 bytes plus terminator that are stored. The
    // reserved user-defined text is refused in either form, since a long title might equal it only
    // after the cut.
    char full[260] = "";
    jWinGetTextSjis(GetDlgItem(dialog, IDC_PS_TITLE), full, sizeof full);
    char title[32];
    titleFromDialog(dialog, title, sizeof title);
    if (!full[0]) {
        message(dialog, "ﾀｲﾄﾙを入力して下さい", MB_OK | MB_ICONSTOP);
        return;
    }
    if (!strcmp(full, userDefinedText()) || !strcmp(title, userDefinedText())) {
        message(dialog, "ﾀｲﾄﾙを変更して登録して下さい", MB_OK | MB_ICONSTOP);
        return;
    }
    // Searches the whole catalogue, not just the chosen machine's papers, so the name cannot clash
    // after a change of machine either.
    if (findPaper(g.param->hCatalogue, title) >= 0) {
        message(dialog, "同名のﾀｲﾄﾙは登録できません", MB_OK | MB_ICONSTOP);
        return;
    }
    // Index of the user paper to overwrite, or -1 when the title is new; it goes to
    // jPaperList_SetItem as it is.
    int at = findPaper(g.param->hUserPapers, title);
    if (at >= 0 && message(dialog, "同名のﾀｲﾄﾙが存在します。\\n上書きしますか？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    PaperListItem it = {};
    it.nGroup = (int)sizeof it;
    jStrCopyBounded(it.szName, sizeof it.szName, title);
    // g.work is current here because a size field is read when it loses the focus, which clicking
    // the button causes.
    it.fWidth = g.work.fWidth;
    it.fHeight = g.work.fHeight;
    jPaperList_SetItem(g.param->hUserPapers, at, &it);
    // Set before the refill, because fillPapers selects the row whose text equals this name.
    jStrCopyBounded(g.work.szName, sizeof g.work.szName, title);
    SendMessageA(dialog, WM_COMMAND, kPsCmdFillPapers, 0);
}

// Removes the selected user paper. g.work.szName still holds the deleted name at the refill, so
// unless another row has that name the selection falls back to the user-defined row and the
// opening size.
void deletePaper(HWND dialog)
{
    if (g.nKind != KIND_USERPAPER)
        return;
    LRESULT data = comboData(GetDlgItem(dialog, IDC_PS_PAPER));
    // User papers start above kPsUserDefined; at or below it the subtraction would give a negative
    // index.
    if (data == CB_ERR || data <= kPsUserDefined)
        return;
    jPaperList_DeleteItem(g.param->hUserPapers, (int)(data - kPsUserDefined - 1));
    SendMessageA(dialog, WM_COMMAND, kPsCmdFillPapers, 0);
}

void clearDriver()
{
    g.szDrvPrinter[0] = 0;
    g.szDrvPaper[0] = 0;
    g.nDrvOrient = 0;
    g.fDrvW = g.fDrvH = -1.0f;
}

// Refreshes the driver fields of g for the chosen machine. They are cleared first, since
// paperDrvGetPaper leaves outputs untouched when it gets no answer and the previous machine's
// values would remain.
void readDriver()
{
    clearDriver();
    if (g.nMachine < 0 || !isDriverMachine(g.param->szMcn))
        return;
    if (!jdxPdevMcnGetMcnInfo(g.param->hMcnDir, g.nMachine))
        return;
    MachineRecord* m = jMcnOpen(g.param->szMcn);
    // Both handles belong to this function once returned and are freed below. paperDrvGetPaper has
    // unlocked them by the time it returns.
    HGLOBAL mode = jdxPdevMcnGetDevMode(g.param->hMcnDir, g.nMachine);
    HGLOBAL names = jdxPdevMcnGetDevNames(g.param->hMcnDir, g.nMachine);
    // The driver is asked: the stored settings may leave the paper's name and size empty or stale.
    paperDrvGetPaper(mode, names, g.szDrvPrinter, g.szDrvPaper, &g.nDrvOrient, &g.fDrvW, &g.fDrvH);
    if (m)
        jPdeviceCloseMachine(m);
    if (mode)
        GlobalFree(mode);
    if (names)
        GlobalFree(names);
}

// Shows what readDriver stored, so it has to run after it. For a machine that is not a driver the
// controls are disabled and their texts are empty.
void showDriver(HWND dialog)
{
    const bool drv = g.nMachine >= 0 && isDriverMachine(g.param->szMcn);
    for (int id : {IDC_PS_DRVGROUP, IDC_PS_DRVLABEL1, IDC_PS_DRVPRINTER, IDC_PS_DRVLABEL2, IDC_PS_DRVPAPER,
                   IDC_PS_DRVLABEL3, IDC_PS_DRVSIZE, IDC_PS_DRVTAKE, IDC_PS_MCNSETUP}) {
        HWND c = GetDlgItem(dialog, id);
        if (c)
            EnableWindow(c, drv);
    }
    // The spooler's names are in the system's code page; the orientation word is Japanese in
    // every code page.
    SetDlgItemTextA(dialog, IDC_PS_DRVPRINTER, g.szDrvPrinter);
    // The conversion may fill at most 64 characters, which leaves room in the 96 for the
    // four-character orientation suffix.
    wchar_t paper[96] = L"";
    if (g.szDrvPaper[0] && MultiByteToWideChar(CP_ACP, 0, g.szDrvPaper, -1, paper, 64) > 0)
        wcscat(paper, g.nDrvOrient ? L" (\u6A2A)" : L" (\u7E26)");
    SetDlgItemTextW(dialog, IDC_PS_DRVPAPER, paper);
    char text[64] = "";
    if (g.fDrvW > 0 && g.fDrvH > 0)
        snprintf(text, sizeof text, "%.2f mm x %.2f mm", (double)g.fDrvW, (double)g.fDrvH);
    SetDlgItemTextA(dialog, IDC_PS_DRVSIZE, text);
}

// Turns the driver's paper size into a user-defined paper. It does nothing while the size is
// unknown.
void takeDriverSize(HWND dialog)
{
    if (!(g.fDrvW > 0 && g.fDrvH > 0))
        return;
    selectExact(GetDlgItem(dialog, IDC_PS_PAPER), userDefinedText());
    // Called directly, not posted: it loads the opening size, which the next lines replace. If it
    // ran later it would overwrite the driver's size.
    applySelection(dialog);
    g.work.fWidth = g.fDrvW;
    g.work.fHeight = g.fDrvH;
    showSize(dialog);
    PostMessageA(dialog, WM_COMMAND, kPsCmdPreview, 0);
    InvalidateRect(dialog, NULL, FALSE);
}

// Creates the off-screen bitmap that drawPreview fills and WM_PAINT copies to the preview control.
void createBuffer(HWND dialog)
{
    HWND pv = GetDlgItem(dialog, IDC_PS_PREVIEW);
    RECT rc;
    GetClientRect(pv, &rc);
    // At least 2 by 2 pixels, so a collapsed control still gives a usable bitmap.
    g.nBufW = rc.right > 2 ? rc.right : 2;
    g.nBufH = rc.bottom > 2 ? rc.bottom : 2;
    HDC dc = GetDC(pv);
    g.hBufDC = CreateCompatibleDC(dc);
    // Made from the control's DC: a fresh memory DC holds a monochrome bitmap, and one made
    // compatible with it would have no colours.
    g.hBuf = CreateCompatibleBitmap(dc, g.nBufW, g.nBufH);
    ReleaseDC(pv, dc);
    if (g.hBufDC && g.hBuf)
        g.hBufOld = static_cast<HBITMAP>(SelectObject(g.hBufDC, g.hBuf));
}

// A bitmap cannot be deleted while selected into a DC, so the old one goes back first. The handles
// are cleared afterwards, and drawPreview and WM_PAINT then skip the buffer.
void freeBuffer()
{
    if (g.hBufDC) {
        if (g.hBufOld)
            SelectObject(g.hBufDC, g.hBufOld);
        DeleteDC(g.hBufDC);
    }
    if (g.hBuf)
        DeleteObject(g.hBuf);
    g.hBufDC = NULL;
    g.hBuf = g.hBufOld = NULL;
}

// The paper centred in the buffer at 0.9 of the scale that fits it, at its own width and height
// (the pictures beside the orientation choice show whether it is turned).
void drawPreview()
{
    if (!g.hBufDC)
        return;
    RECT all = {0, 0, g.nBufW, g.nBufH};
    HBRUSH back = CreateSolidBrush(kPreviewBack);
    FillRect(g.hBufDC, &all, back);
    DeleteObject(back);
    float w = g.work.fWidth > 0 ? g.work.fWidth : 1.0f;
    float h = g.work.fHeight > 0 ? g.work.fHeight : 1.0f;
    // The smaller ratio decides, so both sides fit. In a 200 x 200 buffer a 210 x 297 paper gives
    // 0.952 and 0.673; 0.673 * 0.9 makes it 127 x 180 pixels, placed at 36, 10.
    float sx = g.nBufW / w, sy = g.nBufH / h;
    float scale = (sx < sy ? sx : sy) * 0.9f;
    int pw = (int)(w * scale + 0.5f), ph = (int)(h * scale + 0.5f);
    // A very long, narrow paper could round to zero pixels; one pixel keeps it visible.
    if (pw < 1)
        pw = 1;
    if (ph < 1)
        ph = 1;
    int x = (g.nBufW - pw) / 2, y = (g.nBufH - ph) / 2;
    // Filled before the sheet, which covers all but a strip of 3 pixels at the right and bottom.
    RECT shadow = {x + 3, y + 3, x + pw + 3, y + ph + 3};
    HBRUSH grey = CreateSolidBrush(RGB(96, 96, 96));
    FillRect(g.hBufDC, &shadow, grey);
    DeleteObject(grey);
    RECT sheet = {x, y, x + pw, y + ph};
    FillRect(g.hBufDC, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// The four pictures; of the upright and the turned sheet the one not chosen is dimmed.
void paintPictures(HWND dialog)
{
    for (int i = 0; i < 4; ++i) {
        HBITMAP b = g.hBmp[i];
        // True for the sheet that does not match the flag: with bLandPaper 0 it dims picture 1,
        // otherwise picture 0. Pictures 2 and 3 keep their normal bitmap.
        if (i < 2 && (i == 1) != (g.work.bLandPaper != 0))
            b = g.hDim[i];
        // A picture already in place is not set again, because WM_PAINT posts this command each
        // time and setting an image makes the control redraw.
        if (b && reinterpret_cast<HBITMAP>(SendDlgItemMessageA(dialog, kPictures[i], STM_GETIMAGE, IMAGE_BITMAP, 0)) != b)
            SendDlgItemMessageA(dialog, kPictures[i], STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
    }
}

// Sets up the state and then drives the dialog through its own commands. The order matters: the
// machine combo is filled before machineFromCombo reads it, the help and papers need the resulting
// name, and the driver is read before it is shown. Sent commands run at once; posted ones wait
// until start-up is done.
void onInit(HWND dialog, PaperSetupParam* param)
{
    memset(&g, 0, sizeof g);
    g.param = param;
    g.work = param->paper;
    g.nMachine = -1;
    // Has to follow the memset, as an unknown driver size is -1 and not 0.
    clearDriver();
    createBuffer(dialog);
    jMcnFillCombo(GetDlgItem(dialog, IDC_PS_MACHINE), param->hMcnDir, param->hExcludedA, param->hExcludedB, param->szMcn);
    machineFromCombo(dialog);
    SendMessageA(dialog, WM_COMMAND, kPsCmdHelp, 0);
    SendMessageA(dialog, WM_COMMAND, kPsCmdFillPapers, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREAD, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREFRESH, 0);
    CheckRadioButton(dialog, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, g.work.bLandPaper ? IDC_PS_LANDSCAPE : IDC_PS_PORTRAIT);
    // White in the pictures becomes the dialog's face colour, so they have no visible background.
    COLORMAP map = {0xFFFFFF, GetSysColor(COLOR_BTNFACE)};
    HINSTANCE inst = jAppGetInstance() ? jAppGetInstance() : GetModuleHandleA(NULL);
    for (int i = 0; i < 4; ++i)
        g.hBmp[i] = CreateMappedBitmap(inst, kPictureIds[i], 0, &map, 1);
    // The sheets' outline (0x282828) and face (0xFAFAFA) in the colours of disabled text.
    COLORMAP dim[3] = {{0xFFFFFF, GetSysColor(COLOR_BTNFACE)},
                       {0x282828, GetSysColor(COLOR_GRAYTEXT)},
                       {0xFAFAFA, GetSysColor(COLOR_BTNFACE)}};
    for (int i = 0; i < 2; ++i)
        g.hDim[i] = CreateMappedBitmap(inst, kPictureIds[i], 0, dim, 3);
    SendMessageA(dialog, WM_COMMAND, kPsCmdPictures, 0);
    // Needed besides the preview that applySelection posts, since that one returns early when no
    // paper can be selected.
    PostMessageA(dialog, WM_COMMAND, kPsCmdPreview, 0);
    jFepControl(dialog, 0);
    jDlgPlaceRestore(dialog, &g_place);
}

// Takes both size fields again, whatever the paper's kind, so the result has the displayed two
// decimals and lies within the machine's limits. Only here does the edited copy reach the caller;
// the value 1 tells jPaperSetupDlg that it did.
void onOk(HWND dialog)
{
    SetFocus(GetDlgItem(dialog, IDOK));
    readSize(dialog, IDC_PS_WIDTH);
    readSize(dialog, IDC_PS_HEIGHT);
    jStrCopyBounded(g.work.szMcn, sizeof g.work.szMcn, g.param->szMcn);
    g.param->paper = g.work;
    EndDialog(dialog, 1);
}

// Runs on OK and on Cancel alike. The static controls do not own the bitmaps set into them, so
// they are deleted here. The position is stored while the window still exists.
void onDestroy(HWND dialog)
{
    freeBuffer();
    for (HBITMAP& b : g.hBmp) {
        if (b)
            DeleteObject(b);
        b = NULL;
    }
    for (HBITMAP& b : g.hDim) {
        if (b)
            DeleteObject(b);
        b = NULL;
    }
    if (g.hMachinePapers)
        jPaperList_Close(g.hMachinePapers);
    g.hMachinePapers = NULL;
    jDlgPlaceRemember(dialog, &g_place);
}

// Locks a driver's two handles for one query and unlocks them again.
struct DriverHandles {
    // Not owned: the destructor unlocks them but leaves freeing to the caller.
    HGLOBAL hMode, hNames;
    const DEVMODEA* dm = NULL;
    const DEVNAMES* dn = NULL;
    DriverHandles(HGLOBAL mode, HGLOBAL names) : hMode(mode), hNames(names)
    {
        dm = mode ? static_cast<const DEVMODEA*>(GlobalLock(mode)) : NULL;
        dn = names ? static_cast<const DEVNAMES*>(GlobalLock(names)) : NULL;
    }
    ~DriverHandles()
    {
        // Only what was really locked is unlocked; a missing handle or a failed lock leaves the
        // pointer NULL.
        if (dm)
            GlobalUnlock(hMode);
        if (dn)
            GlobalUnlock(hNames);
    }
    // A copy would unlock the same handles a second time.
    DriverHandles(const DriverHandles&) = delete;
    DriverHandles& operator=(const DriverHandles&) = delete;
    // DEVNAMES offsets count characters from the start of the structure, which are bytes for the
    // ANSI form used here.
    const char* text(WORD offset) const { return reinterpret_cast<const char*>(dn) + offset; }
    // The printer's name and the orientation flag, as both queries give them; the device name,
    // or NULL when a handle is missing.
    const char* begin(char* printer, int* landscape) const
    {
        if (!dm || !dn)
            return NULL;
        const char* device = text(dn->wDeviceOffset);
        // The caller's printer buffer must hold 260 bytes, as the size is not passed in.
        if (printer)
            jStrCopyBounded(printer, 260, device);
        if (landscape)
            *landscape = dm->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
        return device;
    }
};

}  // namespace

// Asks the driver for the paper selected in the settings. Returns 0 when a handle is missing or
// cannot be locked, otherwise 1, even if the paper query failed; name and size are then left
// untouched, so callers preset them. Each output may be NULL; printer needs 260 bytes and paper
// 64.
int paperDrvGetPaper(HGLOBAL devMode, HGLOBAL devNames, char* printer, char* paper, int* landscape,
                     float* width, float* height)
{
    DriverHandles h(devMode, devNames);
    int turned = 0;
    const char* device = h.begin(printer, &turned);
    if (!device)
        return 0;
    if (landscape)
        *landscape = turned;
    char name[64];
    POINT size = {0, 0};
    if (jWinPrnGetPaper(h.dm, device, name, &size, NULL)) {
        if (paper)
            jStrCopyBounded(paper, 64, name);
        // The size comes in tenths of a millimetre for the upright paper, and turning swaps it:
        // 2100 x 2970 gives 210 x 297 upright and 297 x 210 in landscape.
        const float w = size.x / 10.0f, h2 = size.y / 10.0f;
        if (width)
            *width = turned ? h2 : w;
        if (height)
            *height = turned ? w : h2;
    }
    return 1;
}

// Gives the printable area in millimetres instead of the paper's size. No paper name is looked up,
// so that output is set empty. When the device context cannot be created it returns 0, though
// printer and landscape are already filled.
int paperDrvGetPrintArea(HGLOBAL devMode, HGLOBAL devNames, char* printer, char* paper, int* landscape,
                         float* width, float* height)
{
    DriverHandles h(devMode, devNames);
    const char* device = h.begin(printer, landscape);
    if (!device)
        return 0;
    if (paper)
        paper[0] = '\0';
    // Created with the locked settings, so the capabilities below reflect their paper and
    // orientation.
    HDC dc = CreateDCA(h.text(h.dn->wDriverOffset), device, NULL, h.dm);
    if (!dc)
        return 0;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // Pixels over dots per inch times 25.4: 4800 pixels at 600 dpi are 203.2 mm. A resolution of
    // zero leaves the output as it was instead of dividing by it.
    if (dpiX > 0 && width)
        *width = GetDeviceCaps(dc, HORZRES) * 25.4f / dpiX;
    if (dpiY > 0 && height)
        *height = GetDeviceCaps(dc, VERTRES) * 25.4f / dpiY;
    DeleteDC(dc);
    return 1;
}

// Gives an upright, unnamed paper of 100 x 100 mm with no machine; NULL is ignored.
void jPaperInfoInit(PaperInfo* paper)
{
    if (!paper)
        return;
    memset(paper, 0, sizeof *paper);
    paper->fWidth = 100.0f;
    paper->fHeight = 100.0f;
}

// Limits a length to between 5 mm and the machine's maximum. A NULL machine is looked up as an
// empty name.
float jPaperSetupClamp(float mm, const char* machine)
{
    float limit = (float)jFrameGetEditMax(machine ? machine : "");
    // Written as a negated comparison so that a NaN, which fails each comparison, also ends up at
    // 5.
    if (!(mm >= 5.0f))
        return 5.0f;
    return mm > limit ? limit : mm;
}

// The hook stays in force for later dialogs too; NULL brings the normal message box back.
void jPaperSetupSetMsgHook(PaperSetupMsgHook hook)
{
    g_msgHook = hook;
}

INT_PTR CALLBACK PaperSetupDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        onInit(dialog, reinterpret_cast<PaperSetupParam*>(lParam));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair only validates the dialog. The picture is then copied straight into the preview
        // control's own DC, which lies outside this paint DC.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        HWND pv = GetDlgItem(dialog, IDC_PS_PREVIEW);
        HDC dc = GetDC(pv);
        if (dc && g.hBufDC)
            BitBlt(dc, 0, 0, g.nBufW, g.nBufH, g.hBufDC, 0, 0, SRCCOPY);
        ReleaseDC(pv, dc);
        PostMessageA(dialog, WM_COMMAND, kPsCmdPictures, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        // Controls can send notifications before WM_INITDIALOG, when there is no state to work on
        // yet; the same holds once WM_DESTROY has cleared the pointer.
        if (!g.param)
            return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kPsCmdPreview:
            drawPreview();
            InvalidateRect(GetDlgItem(dialog, IDC_PS_PREVIEW), NULL, FALSE);
            // The dialog's WM_PAINT is what copies the buffer to the screen, so redrawing the
            // buffer alone would show nothing.
            InvalidateRect(dialog, NULL, FALSE);
            return TRUE;
        case kPsCmdPictures:
            paintPictures(dialog);
            return TRUE;
        case kPsCmdHelp:
            showHelp(dialog);
            return TRUE;
        case kPsCmdFillPapers:
            fillPapers(dialog);
            return TRUE;
        case kPsCmdApply:
            applySelection(dialog);
            return TRUE;
        case IDC_PS_MACHINE:
            if (code == CBN_SELCHANGE) {
                machineFromCombo(dialog);
                SendMessageA(dialog, WM_COMMAND, kPsCmdHelp, 0);
                SendMessageA(dialog, WM_COMMAND, kPsCmdFillPapers, 0);
                SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREAD, 0);
                SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREFRESH, 0);
            }
            return TRUE;
        case IDC_PS_PAPER:
            if (code == CBN_SELCHANGE)
                PostMessageA(dialog, WM_COMMAND, kPsCmdApply, 0);
            return TRUE;
        case IDC_PS_WIDTH:
        case IDC_PS_HEIGHT:
            // Leaving a read-only catalogue size must not replace the exact value with the rounded
            // text.
            if (code == EN_KILLFOCUS && g.nKind != KIND_CATALOGUE) {
                readSize(dialog, id);
                drawPreview();
                InvalidateRect(dialog, NULL, FALSE);
            }
            return TRUE;
        case IDC_PS_PORTRAIT:
        case IDC_PS_LANDSCAPE:
            if (code == BN_CLICKED) {
                // Only the flag and the pictures change: the size fields and the preview show the
                // paper's own width and height.
                g.work.bLandPaper = IsDlgButtonChecked(dialog, IDC_PS_PORTRAIT) == BST_CHECKED ? 0 : 1;
                SendMessageA(dialog, WM_COMMAND, kPsCmdPictures, 0);
            }
            return TRUE;
        case IDC_PS_REGISTER:
            registerPaper(dialog);
            return TRUE;
        case IDC_PS_DELETE:
            deletePaper(dialog);
            return TRUE;
        case IDC_PS_DRVREAD:
            readDriver();
            return TRUE;
        case IDC_PS_DRVREFRESH:
            showDriver(dialog);
            return TRUE;
        case IDC_PS_MCNSETUP:
            // After the driver's own dialog is confirmed its settings are read again, shown, and
            // taken over as a user-defined size, in that order, since each step uses the one
            // before.
            if (g.nMachine >= 0 && jdxPdevMcnSetup(g.param->hMcnDir, g.nMachine, dialog)) {
                SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREAD, 0);
                SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVREFRESH, 0);
                SendMessageA(dialog, WM_COMMAND, IDC_PS_DRVTAKE, 0);
            }
            return TRUE;
        case IDC_PS_DRVTAKE:
            takeDriverSize(dialog);
            return TRUE;
        case IDOK:
            onOk(dialog);
            return TRUE;
        case IDCANCEL:
            // param->paper is untouched on this way out, but user papers registered or deleted
            // meanwhile stay so, as those act on the caller's list directly.
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        onDestroy(dialog);
        g.param = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}

// Runs the modal dialog; 1 means confirmed with param->paper filled in.
int jPaperSetupDlg(HINSTANCE instance, HWND owner, PaperSetupParam* param)
{
    if (!param)
        return 0;
    // The template's name is itself translated, so a language can have its own layout; without a
    // translation the default name below is used.
    const char* name = jTransText("IDD_SETUP_PAPER", NULL);
    wchar_t wname[64] = L"IDD_SETUP_PAPER";
    if (name && name[0])
        MultiByteToWideChar(CP_ACP, 0, name, -1, wname, 64);
    // A Unicode dialog: its machine and paper names come from Shift-JIS files in every locale.
    INT_PTR r = DialogBoxParamW(instance, wname, owner, PaperSetupDlgProc, reinterpret_cast<LPARAM>(param));
    // Cancel gives 0 and a dialog that could not be created gives 0 or -1, so only an exact 1
    // counts as success.
    return r == 1 ? 1 : 0;
}

// Fills param from the frame's state. On success the caller has to close param->hMcnDir with
// jdxPdevMcnClose; the other handles stay the frame's. On 0 there is nothing to close.
int jPaperSetupFill(HWND frame, const PaperInfo* paper, PaperSetupParam* param)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv || !paper || !param)
        return 0;
    memset(param, 0, sizeof *param);
    param->hMcnDir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!param->hMcnDir)
        return 0;
    // Interface mode 2 has a machine name and an exclusion list of its own. The functions that
    // store the choice test the same mode, so the name goes back where it came from.
    const bool roll = fi->nUiMode == 2;
    param->hExcludedA = roll ? fi->hPrnNames1 : fi->hPrnNames2;
    param->hExcludedB = fi->hPrnNames0;
    jStrCopyBounded(param->szMcn, sizeof param->szMcn, roll ? fi->pEnv->szPrnNameRJ : fi->pEnv->szPrnName);
    param->paper = *paper;
    param->hCatalogue = static_cast<HPAPERLIST>(fi->hPaperCatalogue);
    param->hUserPapers = static_cast<HPAPERLIST>(fi->hUserPapers);
    param->hMcnHelp = fi->hMcnHelp;
    return 1;
}

// Runs the dialog for a paper held by the caller. *paper, the environment's default paper and its
// machine name change only on OK.
int jPaperSetupRun(HWND frame, PaperInfo* paper)
{
    PaperSetupParam param;
    if (!paper || !jPaperSetupFill(frame, paper, &param))
        return 0;
    int ok = jPaperSetupDlg(jAppGetInstance(), frame, &param);
    if (ok) {
        *paper = param.paper;
        FrameInfo* fi = jFrameGetInfo(frame);
        if (fi && fi->pEnv) {
            fi->pEnv->paper = param.paper;
            char* mcn = fi->nUiMode == 2 ? fi->pEnv->szPrnNameRJ : fi->pEnv->szPrnName;
            // The field's size is written out because mcn is a pointer, and sizeof would give the
            // pointer's size.
            jStrCopyBounded(mcn, 64, param.szMcn);
        }
    }
    jdxPdevMcnClose(param.hMcnDir);
    return ok;
}

// ---- the two commands -----------------------------------------------------------------------
#include "docfile.h"
#include "docwin.h"
#include "jviewmsg.h"
#include "winfind.h"

namespace {


HWND viewOf(HWND doc)
{
    return doc ? GetDlgItem(doc, ID_VIEW) : NULL;
}

// The environment's default paper and the machine of the interface mode take the choice.
void rememberChoice(HWND frame, const PaperSetupParam& param)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return;
    fi->pEnv->paper = param.paper;
    char* mcn = fi->nUiMode == 2 ? fi->pEnv->szPrnNameRJ : fi->pEnv->szPrnName;
    jStrCopyBounded(mcn, 64, param.szMcn);
}

}  // namespace

// Brings the document's paper up to date from the view. The view holds the sheet as it lies, the
// document the paper's own size plus a flag, so a turned sheet is swapped back: 297 x 210 in the
// view becomes 210 x 297. Returns 0 and changes nothing when there is no view or paper.
int jDocGetPaperFromView(HWND doc)
{
    DocInfo* di = jDocGetInfo(doc);
    HWND view = viewOf(doc);
    if (!di || !view)
        return 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    const ViewPaper* p = gdb ? jdxGDB_GetPaper(gdb) : NULL;
    if (!p)
        return 0;
    di->paper.fWidth = di->paper.bLandPaper ? p->h : p->w;
    di->paper.fHeight = di->paper.bLandPaper ? p->w : p->h;
    return 1;
}

// Changes the active document's paper through the dialog. Returns 0 only when there is no frame,
// document or view to work on; Cancel also gives 1.
int jDocPaperSetup(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND doc = jFrameGetActiveDoc(frame);
    DocInfo* di = jDocGetInfo(doc);
    HWND view = viewOf(doc);
    if (!fi || !di || !view)
        return 0;
    // Pending input is ended before the paper is read, so the dialog does not open over a
    // half-finished entry.
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    // Kept until after the dialog, where the ruler update takes it as its argument.
    LRESULT viewRecord = SendMessageA(view, JM_VIEW_REFRESH, 0, 0);
    jDocGetPaperFromView(doc);
    PaperSetupParam param;
    if (!jPaperSetupFill(frame, &di->paper, &param))
        return 1;  // no machine folder: nothing shown
    // The frame's owned windows are disabled as well while the dialog runs, and enabled again
    // whatever its result.
    jWinEnableOwned(frame, FALSE);
    int ok = jPaperSetupDlg(jAppGetInstance(), frame, &param);
    jWinEnableOwned(frame, TRUE);
    if (ok) {
        // The undo step is opened before the paper changes, so that the change falls within it.
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾗﾍﾞﾙｻｲｽﾞ設定", NULL)));
        di->paper = param.paper;
        // Comes after di->paper is set, as it receives only the document and takes the new paper
        // from there.
        jDocPushPaper(doc);
        rememberChoice(frame, param);
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        InvalidateRect(view, NULL, TRUE);
        SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
        SendMessageA(doc, JM_DOC_UPDATERULERS, 0, viewRecord);
    }
    jdxPdevMcnClose(param.hMcnDir);
    return 1;
}

// Starts from the environment's default paper and creates a document only on OK. Returns NULL on
// Cancel, or when the set-up cannot be prepared.
HWND jDocNewWithPaperSetup(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return NULL;
    PaperSetupParam param;
    if (!jPaperSetupFill(frame, &fi->pEnv->paper, &param))
        return NULL;
    jWinEnableOwned(frame, FALSE);
    int ok = jPaperSetupDlg(jAppGetInstance(), frame, &param);
    jWinEnableOwned(frame, TRUE);
    HWND doc = NULL;
    if (ok) {
        doc = jDocNewFromPaper(frame, &param.paper);
        // The choice becomes the new default even if no document could be created.
        rememberChoice(frame, param);
    }
    jdxPdevMcnClose(param.hMcnDir);
    return doc;
}
