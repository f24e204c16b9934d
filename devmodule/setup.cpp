// The set-up dialogs: printer set-up with the model's paper / colour profile list, the output
// port and spooling, and the overlap adjustment.
//
// The module's texts are Shift-JIS; they reach the windows through the wide calls with code page
// 932 named, so the Japanese dialogs read right whatever the system's ANSI code page is.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jbase.h"
#include "jspool.h"
#include "rjcore.h"
#include "rjres.h"

namespace {

// ---- Texts ----------------------------------------------------------------------------------

enum SetupText {
    // Each value is an index into both tables of setupText, so a new text goes in at the same
    // position here, in ja and in en. ST_COUNT stays last because it sizes the tables.
    ST_EDIT_REFUSED,
    ST_EDIT_TITLE,
    ST_ADD_FULL,
    ST_ADD_TITLE,
    ST_DELETE_REFUSED,
    ST_DELETE_REFUSED_TITLE,
    ST_DELETE_LAST,
    ST_DELETE_LAST_TITLE,
    ST_DELETE_ASK,
    ST_DELETE_ASK_TITLE,
    ST_SAVE_FAILED,
    ST_SAVE_FAILED_TITLE,
    ST_COUNT
};

// The language is chosen at each call from g_rjJapanese. The result points to static storage and
// is not to be freed. ST_SAVE_FAILED contains a %s, so it has to go through snprintf before it is
// shown.
const char* setupText(SetupText which)
{
    // Entries follow the order of SetupText. An entry left off the end would be a null pointer,
    // which wide turns into an empty text.
    static const char* const ja[ST_COUNT] = {
        "このﾌﾟﾛﾌｧｲﾙは変更できません。\nﾌﾟﾛﾌｧｲﾙの追加作成をしてから編集してください。",
        "ﾌﾟﾛﾌｧｲﾙの編集",
        "これ以上、用紙を追加できません。",
        "用紙の追加ｴﾗｰ",
        "この用紙を削除することはできません。",
        "用紙の削除",
        "すべての用紙を削除することはできません。",
        "用紙の削除ｴﾗｰ",
        "用紙を削除します。よろしいですか？",
        "用紙の削除",
        "用紙の一覧を保存できませんでした。\n%s",
        "用紙の保存ｴﾗｰ",
    };
    static const char* const en[ST_COUNT] = {
        "Can't edit this ColorProfile.",
        "Profile edit",
        "Can't add more Paper.",
        "Paper error",
        "Can't delete this Paper.",
        "Paper error",
        "Can't delete all Paper completely.",
        "Paper error",
        "Delete this Paper.OK?",
        "Paper delete",
        "The paper list could not be saved.\n%s",
        "Paper error",
    };
    return (g_rjJapanese ? ja : en)[which];
}

// Method list (1010), index = DITHER.
const char* methodText(int i)
{
    // The index is not checked here, so callers keep it within 0-8. The size 9 is repeated in the
    // loop of initSetup and in the range tests of setupDlgProc and acceptSetup.
    static const char* const ja[9] = {"誤差拡散", "[網点] Round", "[網点] Euclidean", "[網点] Elliptical 1",
                                      "[網点] Elliptical 2", "[網点] Line", "[網点] Line 90", "[網点] Square 1",
                                      "[網点] Square 2"};
    static const char* const en[9] = {"ED", "Round", "Euclidean", "Elliptical 1", "Elliptical 2",
                                      "Line", "Line 90", "Square 1", "Square 2"};
    return (g_rjJapanese ? ja : en)[i];
}

// The half-width sound mark (Shift-JIS 0xDF) serves as the degree sign.
constexpr char kAngleFormat[] = "%dﾟ";
// Two format characters, one byte for the mark and the terminator make 4. If the compiler stored
// the literal as UTF-8, the mark would take three bytes and the build would stop here.
static_assert(sizeof kAngleFormat == 4 && static_cast<unsigned char>(kAngleFormat[2]) == 0xDF, "Shift-JIS degree sign");

// Index i stands for 8 + 4 * i, so the last one, 13, gives 60. initSetup fills the list by this
// rule and acceptSetup turns the index back by it, so the two change together.
constexpr int kCellCount = 14;   // 8, 12, ..., 60
// Index i stands for 15 * i degrees, so the last one, 6, gives 90.
constexpr int kAngleCount = 7;   // 0, 15, ..., 90

// A null pointer gives an empty string. So does a text that needs more than 1024 wide characters
// with its terminator, since the conversion then returns 0; it is not cut short.
std::wstring wide(const char* sjis)
{
    wchar_t buf[1024];
    int n = MultiByteToWideChar(932, 0, sjis ? sjis : "", -1, buf, 1024);
    return n > 0 ? std::wstring(buf) : std::wstring();
}

void setText(HWND dlg, int id, const char* sjis)
{
    SetDlgItemTextW(dlg, id, wide(sjis).c_str());
}

// Callers use the position in the list as a table index, so items have to stay in the order they
// were added; a sorted combo box would break that link.
void addItem(HWND dlg, int id, const char* sjis)
{
    SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(sjis).c_str()));
}

// Returns the identifier of the button pressed, which deleteProfile compares with IDYES.
int box(HWND owner, SetupText text, SetupText title, UINT flags)
{
    return MessageBoxW(owner, wide(setupText(text)).c_str(), wide(setupText(title)).c_str(), flags);
}

// With nothing selected the result is CB_ERR, which is -1, so callers test the range before they
// use it as an index.
int selection(HWND dlg, int id)
{
    return static_cast<int>(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0));
}

bool checked(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

void check(HWND dlg, int id, bool on)
{
    CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The dialog forms do not all have the same controls, so a missing one is passed over.
void enable(HWND dlg, int id, bool on)
{
    if (HWND w = GetDlgItem(dlg, id))
        EnableWindow(w, on);
}

// Posted, not sent: the command is handled after the current message has returned, and several of
// them run in the order posted. It has the shape of a real control notification, so the WM_COMMAND
// branches serve both.
void postCommand(HWND dlg, int id, int code)
{
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// ---- Where each kind of dialog was last closed (this run only) ------------------------------

enum { PLACE_SETUP, PLACE_DEVICE, PLACE_OPTION, PLACE_COUNT };
struct DlgPlace {
    bool kept;
    POINT at;
};
// Static storage starts as zero, so kept is false until a dialog of that kind has been closed
// once, and until then the dialog opens where Windows puts it.
DlgPlace g_place[PLACE_COUNT];

void restorePlace(HWND dlg, int kind)
{
    if (g_place[kind].kept)
        SetWindowPos(dlg, NULL, g_place[kind].at.x, g_place[kind].at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Closing through here instead of calling EndDialog directly is what records the position for
// restorePlace. The result becomes the return value of DialogBoxParamW.
void endDialog(HWND dlg, int kind, INT_PTR result)
{
    RECT rc;
    if (GetWindowRect(dlg, &rc)) {
        g_place[kind].kept = true;
        g_place[kind].at = POINT{rc.left, rc.top};
    }
    EndDialog(dlg, result);
}

// Gives NULL until WM_INITDIALOG has stored the pointer. Child controls can send messages before
// that, while the dialog is being created.
MachineRecord* machineOf(HWND dlg)
{
    return reinterpret_cast<MachineRecord*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// ---- Options: overlap adjustment ------------------------------------------------------------

void showNumber(HWND dlg, int id, int v)
{
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 are
    // enough.
    char text[16];
    snprintf(text, sizeof text, "%d", v);
    setText(dlg, id, text);
}

// Works directly on the settings it is given. OK and Cancel both leave the stored moves in place;
// they are dropped only when the printer set-up dialog itself is cancelled, because that dialog
// edits a copy of the machine.
INT_PTR CALLBACK optionDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        PrinterSettings* ps = reinterpret_cast<MachineRecord*>(lParam)->pPrivate;
        // The range is set before the position because a trackbar forces a position into its
        // current range. The limits 8 and 16 are repeated in the WM_HSCROLL branch.
        SendDlgItemMessageW(dlg, IDC_RJ_OVADJY, TBM_SETRANGE, TRUE, MAKELPARAM(0, 8));
        SendDlgItemMessageW(dlg, IDC_RJ_OVADJY, TBM_SETPOS, TRUE, ps->ovAdjY);
        SendDlgItemMessageW(dlg, IDC_RJ_OVADJX, TBM_SETRANGE, TRUE, MAKELPARAM(0, 16));
        SendDlgItemMessageW(dlg, IDC_RJ_OVADJX, TBM_SETPOS, TRUE, ps->ovAdjX);
        showNumber(dlg, IDC_RJ_OVADJY_TEXT, ps->ovAdjY);
        showNumber(dlg, IDC_RJ_OVADJX_TEXT, ps->ovAdjX);
        restorePlace(dlg, PLACE_OPTION);
        return TRUE;
    }
    case WM_HSCROLL: {
        // Every move is stored at once; the end of a track adds nothing.
        if (LOWORD(wParam) == TB_ENDTRACK)
            return TRUE;
        PrinterSettings* ps = machineOf(dlg)->pPrivate;
        HWND bar = reinterpret_cast<HWND>(lParam);
        // The bar is asked for its position because the message itself carries one only while the
        // thumb is dragged or released, not for arrow keys or clicks on the channel.
        int pos = static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0));
        if (bar == GetDlgItem(dlg, IDC_RJ_OVADJY)) {
            ps->ovAdjY = pos < 0 ? 0 : pos > 8 ? 8 : pos;
            showNumber(dlg, IDC_RJ_OVADJY_TEXT, ps->ovAdjY);
        } else if (bar == GetDlgItem(dlg, IDC_RJ_OVADJX)) {
            ps->ovAdjX = pos < 0 ? 0 : pos > 16 ? 16 : pos;
            showNumber(dlg, IDC_RJ_OVADJX_TEXT, ps->ovAdjX);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Esc and the close box arrive as IDCANCEL too, so every usual way out records the place.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            endDialog(dlg, PLACE_OPTION, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Device: output port and spooling -------------------------------------------------------

void showPort(HWND dlg, const PrinterSettings* ps)
{
    setText(dlg, IDC_RJ_VRDEV, ps->szVrDev);
    setText(dlg, IDC_RJ_PORT, ps->szPort);
}

// At most four characters are read, then the number is brought into 0-1000.
void readBufferSize(HWND dlg, PrinterSettings* ps)
{
    // Four digits at most keep the sum at 9999 or below, so it can't overflow. "9999" becomes
    // 1000, "12a" stops at the letter and gives 12, and an empty box gives 0.
    char text[5] = "";
    GetDlgItemTextA(dlg, IDC_RJ_BUFFER, text, sizeof text);
    int v = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        v = v * 10 + (*p - '0');
    ps->nBSize = v > 1000 ? 1000 : v;
    // The number is written back so that the box shows the value really taken. This does not raise
    // EN_KILLFOCUS, so the function is not entered again.
    SetDlgItemInt(dlg, IDC_RJ_BUFFER, static_cast<UINT>(ps->nBSize), FALSE);
}

// The port dialog gets local copies of both names. Unless it returns 1, the settings and the shown
// texts stay as they were.
void choosePort(HWND dlg, PrinterSettings* ps)
{
    char device[260], port[260];
    jStrCopyBounded(device, sizeof device, ps->szVrDev);
    jStrCopyBounded(port, sizeof port, ps->szPort);
    int ok;
    if (g_rjFolder[0] == '\\') {
        // A machine folder on the network: the shared installation's set-up file comes along.
        char setupFile[260];
        rjNetworkSetupPath(setupFile, sizeof setupFile);
        ok = jSplGetDevicePortNetworkDlg(dlg, device, port, setupFile);
    } else {
        ok = jSplGetDevicePortDlg(dlg, device, port);
    }
    if (ok == 1) {
        jStrCopyBounded(ps->szVrDev, sizeof ps->szVrDev, device);
        jStrCopyBounded(ps->szPort, sizeof ps->szPort, port);
        showPort(dlg, ps);
    }
}

// Changes go straight into the settings, and OK and Cancel end alike with 1. The printer set-up
// dialog ignores that result and simply shows the port again.
INT_PTR CALLBACK deviceDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        PrinterSettings* ps = reinterpret_cast<MachineRecord*>(lParam)->pPrivate;
        showPort(dlg, ps);
        // Modes 1 and 2 both show as ticked. A click stores only 1 or 0, so a 2 is kept just as
        // long as the box is not touched.
        check(dlg, IDC_RJ_SPOOL, ps->nMode == 1 || ps->nMode == 2);
        SetDlgItemInt(dlg, IDC_RJ_BUFFER, static_cast<UINT>(ps->nBSize), FALSE);
        postCommand(dlg, IDC_RJ_REFILL, 0);
        restorePlace(dlg, PLACE_DEVICE);
        return TRUE;
    }
    case WM_COMMAND: {
        MachineRecord* m = machineOf(dlg);
        PrinterSettings* ps = m->pPrivate;
        switch (LOWORD(wParam)) {
        case IDC_RJ_REFILL: {
            bool spool = ps->nMode == 1 || ps->nMode == 2;
            enable(dlg, IDC_RJ_BUFFER, spool);
            enable(dlg, IDC_RJ_MB, spool);
            return TRUE;
        }
        case IDC_RJ_BUFFER:
            // Read when the box loses the focus, not on each key, since readBufferSize rewrites
            // the text and would disturb typing.
            if (HIWORD(wParam) == EN_KILLFOCUS)
                readBufferSize(dlg, ps);
            return TRUE;
        case IDC_RJ_SPOOL:
            if (HIWORD(wParam) == BN_CLICKED) {
                ps->nMode = checked(dlg, IDC_RJ_SPOOL) ? 1 : 0;
                // The machine record holds the spool mode as well, and both fields have to change
                // together.
                m->nSpoolMode = ps->nMode;
                postCommand(dlg, IDC_RJ_REFILL, 0);
            }
            return TRUE;
        case IDC_RJ_DEVICEDLG:
            if (HIWORD(wParam) == BN_CLICKED)
                choosePort(dlg, ps);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // A size typed and closed at once is taken too.
            readBufferSize(dlg, ps);
            endDialog(dlg, PLACE_DEVICE, 1);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

// ---- Printer set-up -------------------------------------------------------------------------

ModelEntry& modelOf(const MachineRecord* m)
{
    // This is a reference into the shared model table, not a copy: a change to the row counts at
    // once, for the caller's machine as well. The index is not checked here; jPrintSetupMachine
    // does that before the dialog opens.
    return g_rjModels[m->nModel];
}

// Profile cpn of the model, file names in the module folder.
void takeProfile(const MachineRecord* m, int cpn, ColorProfile* out)
{
    const ModelEntry& row = modelOf(m);
    // An index outside the list is brought to the nearest end: with 3 profiles, 7 becomes 2 and -1
    // becomes 0. With an empty list entry 0 is still read, so it has to hold usable values.
    int last = row.nProf > 0 ? row.nProf - 1 : 0;
    *out = row.prof[cpn < 0 ? 0 : cpn > last ? last : cpn];
    // The table keeps bare file names, so the paths are rebuilt in the copy handed out and the
    // table row stays as it is.
    rjRebuildProfilePaths(out);
}

// The list file rewritten from the model table; a failure is told.
void saveProfiles(HWND dlg, const MachineRecord* m)
{
    char path[260];
    const ModelEntry& row = modelOf(m);
    if (jPrintGetCpfPath(static_cast<uintptr_t>(m->nModel), path) &&
        jColorSaveProfiles(path, row.prof, row.nProf))
        return;
    char text[600];
    snprintf(text, sizeof text, setupText(ST_SAVE_FAILED), path);
    MessageBoxW(dlg, wide(text).c_str(), wide(setupText(ST_SAVE_FAILED_TITLE)).c_str(), MB_OK | MB_ICONERROR);
}

// Rebuilds the whole list from the table and selects the current profile. Selecting by message
// raises no CBN_SELCHANGE, so whoever needs its effects has to post it, as initSetup does.
void fillProfiles(HWND dlg, const MachineRecord* m)
{
    const ModelEntry& row = modelOf(m);
    SendDlgItemMessageW(dlg, IDC_RJ_PROFILE, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < row.nProf; ++i) {
        char item[80];
        // The star marks built-in profiles, the ones editProfile and deleteProfile refuse to
        // change. It is only in the displayed text, not in szName.
        snprintf(item, sizeof item, "%s%s", row.prof[i].bBuiltIn ? "*" : "", row.prof[i].szName);
        addItem(dlg, IDC_RJ_PROFILE, item);
    }
    SendDlgItemMessageW(dlg, IDC_RJ_PROFILE, CB_SETCURSEL, static_cast<WPARAM>(m->pPrivate->cpn), 0);
}

// A profile made for one resolution says so in its name, e.g. "Gloss (297x299)".
void followProfileResolution(HWND dlg, const MachineRecord* m)
{
    // Only the selection in the resolution list moves; the values are stored in acceptSetup. For a
    // row entry of 297 and 299 the tag is "(297x299)", and a name without a matching tag leaves
    // the selection alone.
    const ModelEntry& row = modelOf(m);
    for (int i = 0; i < 3 && row.res[i][0]; ++i) {
        char tag[32];
        snprintf(tag, sizeof tag, "(%dx%d)", row.res[i][0], row.res[i][1]);
        if (strstr(m->pPrivate->cpf.szName, tag))
            SendDlgItemMessageW(dlg, IDC_RJ_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
}

void styleChanged(HWND dlg, PrinterSettings* ps)
{
    if (!GetDlgItem(dlg, IDC_RJ_STANDARD))
        return;  // the R40 form: no margin-cut printing, its feed box stays usable
    if (checked(dlg, IDC_RJ_STANDARD))
        ps->style = 0;
    else if (checked(dlg, IDC_RJ_NOEDGE))
        ps->style = 1;
    // The two groups exclude each other: style 0 opens the gap and cut boxes, any other style
    // opens the three edge buttons.
    const bool standard = ps->style == 0;
    enable(dlg, IDC_RJ_NOGAP, standard);
    enable(dlg, IDC_RJ_CUT, standard);
    // Counts through the identifiers, so IDC_RJ_EDGE0 to IDC_RJ_EDGE2 have to stay consecutive.
    // acceptSetup relies on this too.
    for (int id = IDC_RJ_EDGE0; id <= IDC_RJ_EDGE2; ++id)
        enable(dlg, id, !standard);
}

// The profile dialog edits a copy; on acceptance the copy is the current profile and goes into
// the model table (bare file names) at index at.
void storeEdited(HWND dlg, MachineRecord* m, int at, const ColorProfile& edited)
{
    ModelEntry& row = modelOf(m);
    PrinterSettings* ps = m->pPrivate;
    ps->cpf = edited;
    // The name is terminated before anything searches or prints it as a string.
    ps->cpf.szName[63] = 0;
    rjRebuildProfilePaths(&ps->cpf);
    // The order matters: the current profile keeps full paths, and only the table's copy is then
    // cut back to bare names, which is the form saveProfiles writes.
    row.prof[at] = ps->cpf;
    rjBareProfilePaths(&row.prof[at]);
    saveProfiles(dlg, m);
    postCommand(dlg, IDC_RJ_REFILL, 0);
}

void editProfile(HWND dlg, MachineRecord* m)
{
    ModelEntry& row = modelOf(m);
    PrinterSettings* ps = m->pPrivate;
    if (row.nProf > 0 && row.prof[ps->cpn].bBuiltIn) {
        box(dlg, ST_EDIT_REFUSED, ST_EDIT_TITLE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Editing a copy means a cancelled dialog leaves both the current profile and the table
    // untouched.
    ColorProfile copy = ps->cpf;
    if (jColorProfileDlg(dlg, &copy) != 1)
        return;
    // A model without a list gets its first entry from the edit.
    if (row.nProf == 0) {
        // The count and the index are set before storeEdited, which writes to that index and saves
        // as many entries as the count says.
        row.nProf = 1;
        ps->cpn = 0;
    }
    storeEdited(dlg, m, ps->cpn, copy);
}

void addProfile(HWND dlg, MachineRecord* m)
{
    ModelEntry& row = modelOf(m);
    PrinterSettings* ps = m->pPrivate;
    if (row.nProf >= RJ_MAX_PROFILES) {
        box(dlg, ST_ADD_FULL, ST_ADD_TITLE, MB_OK | MB_ICONERROR);
        return;
    }
    ColorProfile copy = ps->cpf;
    // A copy of a built-in profile is the user's own, so the flag is cleared; otherwise the new
    // entry could be neither edited nor deleted.
    copy.bBuiltIn = 0;
    copy.szName[63] = 0;
    size_t len = strlen(copy.szName);
    // "Gloss" is offered as "Gloss+". A name that already fills its 63 characters gets no mark,
    // because the plus would push out the terminator.
    if (len < 63) {
        copy.szName[len] = '+';
        copy.szName[len + 1] = 0;
    }
    if (jColorProfileDlg(dlg, &copy) != 1)
        return;
    // Cleared again because the dialog had the whole structure in its hands.
    copy.bBuiltIn = 0;
    // The old count is the index of the new entry: with 4 profiles the new one goes to 4 and the
    // count becomes 5. The test against RJ_MAX_PROFILES above keeps that index inside the array.
    ps->cpn = row.nProf;
    ++row.nProf;
    storeEdited(dlg, m, ps->cpn, copy);
}

void deleteProfile(HWND dlg, MachineRecord* m)
{
    ModelEntry& row = modelOf(m);
    PrinterSettings* ps = m->pPrivate;
    if (row.nProf > 0 && row.prof[ps->cpn].bBuiltIn) {
        box(dlg, ST_DELETE_REFUSED, ST_DELETE_REFUSED_TITLE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // At least one profile stays in the list, which the step back of cpn below depends on.
    if (row.nProf <= 1) {
        box(dlg, ST_DELETE_LAST, ST_DELETE_LAST_TITLE, MB_OK | MB_ICONERROR);
        return;
    }
    if (box(dlg, ST_DELETE_ASK, ST_DELETE_ASK_TITLE, MB_YESNO | MB_ICONERROR) != IDYES)
        return;
    // Closes the gap: with 4 profiles and cpn 1, entry 2 moves to 1 and 3 to 2. The count drops to
    // 3 and the unused slot 3 is set back to its initial state.
    for (int i = ps->cpn; i + 1 < row.nProf; ++i)
        row.prof[i] = row.prof[i + 1];
    --row.nProf;
    jColorProfileInit(&row.prof[row.nProf]);
    // After the last entry is deleted the one before it becomes current: cpn 2 of 3 becomes 1.
    if (ps->cpn >= row.nProf)
        ps->cpn = row.nProf - 1;
    // The current profile still holds the deleted entry at this point, so it is taken anew from
    // the table.
    takeProfile(m, ps->cpn, &ps->cpf);
    saveProfiles(dlg, m);
    postCommand(dlg, IDC_RJ_REFILL, 0);
}

void initSetup(HWND dlg, MachineRecord* m)
{
    PrinterSettings* ps = m->pPrivate;
    const ModelEntry& row = modelOf(m);
    setText(dlg, IDC_RJ_NAME, m->szName);
    setText(dlg, IDC_RJ_PORT, ps->szPort);

    // If the machine's resolution matches no entry, the first one is selected, and OK then stores
    // that one. The cell and angle lists below fall back in the same way.
    int chosen = 0;
    for (int i = 0; i < 3 && row.res[i][0]; ++i) {
        char item[32];
        snprintf(item, sizeof item, "%d x %d", row.res[i][0], row.res[i][1]);
        addItem(dlg, IDC_RJ_RESOLUTION, item);
        if (row.res[i][0] == m->nDpiX && row.res[i][1] == m->nDpiY)
            chosen = i;
    }
    SendDlgItemMessageW(dlg, IDC_RJ_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);

    for (int i = 0; i < 9; ++i)
        addItem(dlg, IDC_RJ_METHOD, methodText(i));
    SendDlgItemMessageW(dlg, IDC_RJ_METHOD, CB_SETCURSEL, static_cast<WPARAM>(ps->dither), 0);
    // Runs the same branch as a choice by the user, so the cell and angle boxes start out enabled
    // or greyed to suit the method.
    postCommand(dlg, IDC_RJ_METHOD, CBN_SELCHANGE);
    chosen = 0;
    for (int i = 0; i < kCellCount; ++i) {
        char item[32];
        snprintf(item, sizeof item, "%d x %d", 8 + 4 * i, 8 + 4 * i);
        addItem(dlg, IDC_RJ_CELL, item);
        if (ps->matSize == 8 + 4 * i)
            chosen = i;
    }
    SendDlgItemMessageW(dlg, IDC_RJ_CELL, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    chosen = 0;
    for (int i = 0; i < kAngleCount; ++i) {
        char item[32];
        snprintf(item, sizeof item, kAngleFormat, 15 * i);
        addItem(dlg, IDC_RJ_ANGLE, item);
        if (ps->angle == 15 * i)
            chosen = i;
    }
    SendDlgItemMessageW(dlg, IDC_RJ_ANGLE, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);

    check(dlg, IDC_RJ_STANDARD, ps->style == 0);
    check(dlg, IDC_RJ_NOEDGE, ps->style == 1);
    check(dlg, IDC_RJ_CUT, ps->cut != 0);
    check(dlg, IDC_RJ_NOGAP, ps->noGap != 0);
    check(dlg, IDC_RJ_EDGE0, ps->edge == 0);
    check(dlg, IDC_RJ_EDGE1, ps->edge == 1);
    check(dlg, IDC_RJ_EDGE2, ps->edge == 2);

    int last = row.nProf > 0 ? row.nProf - 1 : 0;
    // The stored index may lie beyond the present list, so it is corrected in the settings
    // themselves; fillProfiles and editProfile use it without a check.
    ps->cpn = ps->cpn < 0 ? 0 : ps->cpn > last ? last : ps->cpn;
    takeProfile(m, ps->cpn, &ps->cpf);
    // The order of these commands counts: the list has to be filled and its entry selected before
    // the profile branch reads the selection.
    postCommand(dlg, IDC_RJ_REFILL, 0);
    postCommand(dlg, IDC_RJ_PROFILE, CBN_SELCHANGE);
    postCommand(dlg, IDC_RJ_STANDARD, BN_CLICKED);
}

// Reads the controls into the settings, so it has to run before the dialog is closed. A list
// without a valid selection leaves its old value in place.
void acceptSetup(HWND dlg, MachineRecord* m)
{
    PrinterSettings* ps = m->pPrivate;
    const ModelEntry& row = modelOf(m);
    int res = selection(dlg, IDC_RJ_RESOLUTION);
    if (res >= 0 && res < 3 && row.res[res][0]) {
        // The resolution is kept both in the settings and in the machine record, and both are
        // written together.
        ps->dpiX = m->nDpiX = row.res[res][0];
        ps->dpiY = m->nDpiY = row.res[res][1];
    }
    int method = selection(dlg, IDC_RJ_METHOD);
    if (method >= 0 && method < 9)
        ps->dither = method;
    int cell = selection(dlg, IDC_RJ_CELL);
    // The reverse of the rule used to fill the list: index 3 gives 3 * 4 + 8 = 20.
    if (cell >= 0 && cell < kCellCount)
        ps->matSize = cell * 4 + 8;
    int angle = selection(dlg, IDC_RJ_ANGLE);
    if (angle >= 0 && angle < kAngleCount)
        ps->angle = angle * 15;
    // On a form without these buttons nothing would be ticked, so the style is left as it is.
    if (GetDlgItem(dlg, IDC_RJ_STANDARD)) {
        if (checked(dlg, IDC_RJ_STANDARD))
            ps->style = 0;
        else if (checked(dlg, IDC_RJ_NOEDGE))
            ps->style = 1;
    }
    ps->noGap = checked(dlg, IDC_RJ_NOGAP) ? 1 : 0;
    ps->cut = GetDlgItem(dlg, IDC_RJ_CUT) && checked(dlg, IDC_RJ_CUT) ? 1 : 0;
    if (GetDlgItem(dlg, IDC_RJ_EDGE0)) {
        for (int e = 0; e < 3; ++e)
            if (checked(dlg, IDC_RJ_EDGE0 + e))
                ps->edge = e;
    }
}

// Edits the machine copy made by jPrintSetupMachine. Ending with 0 discards that copy, but
// profiles added, edited or deleted meanwhile stay, since they were already written to the model
// table.
INT_PTR CALLBACK setupDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        initSetup(dlg, reinterpret_cast<MachineRecord*>(lParam));
        restorePlace(dlg, PLACE_SETUP);
        return TRUE;
    case WM_COMMAND: {
        MachineRecord* m = machineOf(dlg);
        // A command can arrive from a control before WM_INITDIALOG has stored the machine pointer.
        if (!m)
            break;
        PrinterSettings* ps = m->pPrivate;
        const int code = HIWORD(wParam);
        switch (LOWORD(wParam)) {
        case IDC_RJ_REFILL:
            fillProfiles(dlg, m);
            return TRUE;
        case IDC_RJ_PROFILE:
            if (code == CBN_SELCHANGE) {
                int sel = selection(dlg, IDC_RJ_PROFILE);
                if (sel >= 0 && sel < modelOf(m).nProf) {
                    ps->cpn = sel;
                    takeProfile(m, sel, &ps->cpf);
                }
                followProfileResolution(dlg, m);
            }
            return TRUE;
        case IDC_RJ_METHOD:
            if (code == CBN_SELCHANGE) {
                int sel = selection(dlg, IDC_RJ_METHOD);
                if (sel >= 0 && sel < 9)
                    ps->dither = sel;
                // Method 0, error diffusion, uses no screen, so the cell size and angle are
                // greyed. Their lists keep a selection, which acceptSetup still stores.
                enable(dlg, IDC_RJ_CELL, ps->dither != 0);
                enable(dlg, IDC_RJ_ANGLE, ps->dither != 0);
            }
            return TRUE;
        case IDC_RJ_STANDARD:
        case IDC_RJ_NOEDGE:
            if (code == BN_CLICKED)
                styleChanged(dlg, ps);
            return TRUE;
        case IDC_RJ_PROFEDIT:
            if (code == BN_CLICKED)
                editProfile(dlg, m);
            return TRUE;
        case IDC_RJ_PROFADD:
            if (code == BN_CLICKED)
                addProfile(dlg, m);
            return TRUE;
        case IDC_RJ_PROFDEL:
            if (code == BN_CLICKED)
                deleteProfile(dlg, m);
            return TRUE;
        case IDC_RJ_DEVICEDLG:
            if (code == BN_CLICKED) {
                DialogBoxParamW(static_cast<HINSTANCE>(g_rjInstance),
                                g_rjJapanese ? L"DEVICESETUPDLG" : L"DEVICESETUPDLG_ENG", dlg, deviceDlgProc,
                                reinterpret_cast<LPARAM>(m));
                // The call above returns only when the device dialog has closed, and the port may
                // have been changed there.
                setText(dlg, IDC_RJ_PORT, ps->szPort);
            }
            return TRUE;
        case IDC_RJ_OPTIONDLG:
            if (code == BN_CLICKED)
                DialogBoxParamW(static_cast<HINSTANCE>(g_rjInstance), g_rjJapanese ? L"OPTIONDLG" : L"OPTIONDLG_ENG",
                                dlg, optionDlgProc, reinterpret_cast<LPARAM>(m));
            return TRUE;
        case IDOK:
            acceptSetup(dlg, m);
            endDialog(dlg, PLACE_SETUP, 1);
            return TRUE;
        case IDCANCEL:
            endDialog(dlg, PLACE_SETUP, 0);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

}  // namespace

// Returns 1 when the user accepted and the machine now holds the new settings. Cancelling, a
// refused machine and a dialog that could not be opened all give 0 and leave the caller's record
// as it was.
KVAPI int jPrintSetupMachine(MachineRecord* machine, void* owner)
{
    // The dialog works on the private settings of an open machine; without them there is
    // nothing to edit.
    if (!machine || !machine->pPrivate || !g_rjModels || !rjValidModel(machine->nModel))
        return 0;
    MachineRecord copy = *machine;
    // The plain copy still points at the caller's private settings. The pointer is cleared before
    // opening so that the copy gets its own and edits can't reach the caller's.
    copy.pPrivate = NULL;
    if (!jPrintOpenMachine(&copy))
        return 0;
    // The settings only: the caller's running job (spool handle, page buffers, transform)
    // stays the caller's, so closing the copy can never free it.
    memcpy(copy.pPrivate, machine->pPrivate, offsetof(PrinterSettings, hSpool));
    // Registers the trackbar class. Without it the option dialog, which contains two trackbars,
    // could not be created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // Model 0 uses the full form; the others use the R40 form, for which styleChanged and
    // acceptSetup test whether controls exist.
    const bool wide50 = copy.nModel == 0;
    const wchar_t* name = g_rjJapanese ? (wide50 ? L"PRINTERSETUPDLG" : L"PRINTERSETUPDLGR40")
                                       : (wide50 ? L"PRINTERSETUPDLG_ENG" : L"PRINTERSETUPDLG_ENGR40");
    INT_PTR result = DialogBoxParamW(static_cast<HINSTANCE>(g_rjInstance), name, static_cast<HWND>(owner),
                                     setupDlgProc, reinterpret_cast<LPARAM>(&copy));
    if (result == 1) {
        // The old private settings are released before the record is overwritten, or their pointer
        // would be lost. The caller then owns those of the copy, so the copy must not be closed on
        // this path.
        jPrintCloseMachine(machine);
        *machine = copy;
        return 1;
    }
    jPrintCloseMachine(&copy);
    return 0;
}
