// The settings dialog. The pages edit one copy of the settings; only OK stores it, re-applies
// the colour profiles and tells the open views.
#include "envsetup.h"

#include "framesteps.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "dlgtext.h"
#include "jbase.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "machinelist.h"
#include "toolhost.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// Optional replacement for the message box. While it is set, message() hands it the owner, text
// and flags and returns its answer, so no box opens; NULL brings the real box back.
EnvSetupMsgHook g_msgHook;

int message(HWND owner, const char* text, UINT type)
{
    if (g_msgHook)
        return g_msgHook(owner, text, type);
    // The text arrives in the ANSI code page and is widened for the Unicode box; both buffers
    // start empty, so a failed conversion is never read as uninitialised memory.
    wchar_t wtext[512] = L"", wcap[128] = L"";
    MultiByteToWideChar(CP_ACP, 0, text, -1, wtext, 512);
    MultiByteToWideChar(CP_ACP, 0, jAppGetTitle(), -1, wcap, 128);
    return MessageBoxW(owner, wtext, wcap, type);
}

constexpr int kPages = 4;
// Private command ids that the dialogs post to themselves to redraw. Posting lets the current
// handler, often WM_INITDIALOG, finish before the refresh runs. They share WM_COMMAND with the
// controls, so no control in these templates may use the same number.
constexpr int kCmdShowPage = 122;
constexpr int kCmdRefreshInkjet = 424;
constexpr int kCmdRefreshRoll = 425;
constexpr int kCmdRefreshColour = 1211;

// State of the tab dialog. It is global, so one settings dialog can be open at a time. param and
// pages are set again at each opening and current goes back to 0, while place lives on and lets
// the dialog reopen where it was closed.
struct TabState {
    SetupEnvParam* param;
    HWND pages[5];
    int current;
    DlgPlace place;
};
TabState g_tab;

// State of the output page, indexed by half: 0 is the inkjet combo, 1 the roll combo. selected
// holds the machine's index in the opened folder, not its position in the combo, and is -1 until
// refreshHalf has seen a selection.
struct OutState {
    SetupEnvParam* param;
    int selected[2];
    // The saved machine was not in the folder, so the combo shows its first machine instead:
    // that half keeps its name unless the user picks a machine.
    bool keepName[2];
};
OutState g_out;

// Each page's way to the shared settings copy, set in its WM_INITDIALOG and cleared in its
// WM_DESTROY. The parameter block is a local of jEnvSetupDlg, so a pointer kept after the pages
// are gone would dangle; a NULL here makes the page ignore commands.
SetupEnvParam* g_editParam;
SetupEnvParam* g_dirParam;
SetupEnvParam* g_colourParam;

// The three tables run in parallel: entry i is the template, tab label and procedure of page i,
// and i is also the tab's index in the control. Reorder them together.
const char* const kPageNames[kPages] = {"IDD_SETUPENV_EDIT", "IDD_SETUPENV_DIR", "IDD_SETUPENV_OUT", "IDD_SETUPENV_COLOR"};
const char* const kTabTexts[kPages] = {"編集・表示", "ﾌｫﾙﾀﾞ", "出力", "ｶﾗｰ"};
const DLGPROC kPageProcs[kPages] = {EnvSetupEditDlgProc, EnvSetupDirDlgProc, EnvSetupOutDlgProc, EnvSetupColorDlgProc};

// Creates page i as a modeless child. The argument named tab receives the settings dialog itself,
// not its tab control, so the pages are siblings of that control. The template name may be
// replaced by a translated one; an empty or missing translation falls back to the built-in name.
HWND createPage(HWND tab, int i, SetupEnvParam* p)
{
    const char* name = jTransShown(kPageNames[i]);
    wchar_t wname[64] = L"";
    MultiByteToWideChar(CP_ACP, 0, name && name[0] ? name : kPageNames[i], -1, wname, 64);
    return CreateDialogParamW(jWinGetInstance(tab), wname, tab, kPageProcs[i], reinterpret_cast<LPARAM>(p));
}

// Destroys the pages and clears each slot. The clearing matters because OK and Cancel call this
// before EndDialog and WM_DESTROY calls it again; the second pass then finds only NULLs.
void destroyPages(TabState& s)
{
    for (HWND& w : s.pages) {
        if (w)
            DestroyWindow(w);
        w = NULL;
    }
}

void setTextSjis(HWND dlg, int id, const char* text)
{
    jWinSetTextSjis(GetDlgItem(dlg, id), text ? text : "");
}

// The file-name part of a path (after the last "\", double-byte aware).
const char* fileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // In Shift-JIS the second byte of a character can be 5C, the code of the backslash, so
        // both bytes of a pair are stepped over. The p[1] test keeps a lone lead byte at the end
        // from carrying the loop past the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        // A slash counts as a separator too. "C:\icc\a.icm" gives "a.icm", a path without
        // separators comes back whole, and one ending in a separator gives an empty name.
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

// Reads the undo box, stores the clamped depth and writes it back, so the user sees the value that
// will be used: typing 250 turns into 100.
void readUndoDepth(HWND dlg, EnvSettings* env)
{
    char text[6] = "";
    GetDlgItemTextA(dlg, IDC_SE_UNDOMAX, text, sizeof text);
    env->nUndoMax = jEnvUndoDepthText(text);
    SetDlgItemInt(dlg, IDC_SE_UNDOMAX, static_cast<UINT>(env->nUndoMax), FALSE);
}

// ---- output page ---------------------------------------------------------------------------

// The combo's selection is the machine of that name (exactly).
bool comboShows(HWND combo, HMCNDIR dir, const char* name)
{
    LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR || !name)
        return false;
    McnInfo info = {};
    info.nSize = sizeof info;
    // The item data carries the machine's index in the folder. The combo position cannot stand in
    // for it, because the list is filled through name filters.
    const int index = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    return jdxPdevMcnGetInfo(dir, index, &info) && strcmp(info.szName, name) == 0;
}

// Brings one half of the page in line with its combo: remembers the machine index for the setup
// button and for OK, shows device and port, and enables the controls by whether the machine can be
// set up. Without a selection it returns early and selected keeps its old value, -1 after opening.
void refreshHalf(HWND dlg, int half)
{
    OutState& s = g_out;
    const int combo = half ? IDC_SE_RJMCN : IDC_SE_IJMCN;
    const int ids[5] = {half ? IDC_SE_RJSETUP : IDC_SE_IJSETUP, half ? IDC_SE_RJDEV : IDC_SE_IJDEV,
                        half ? IDC_SE_RJDEVLABEL : IDC_SE_IJDEVLABEL, half ? IDC_SE_RJPORT : IDC_SE_IJPORT,
                        half ? IDC_SE_RJPORTLABEL : IDC_SE_IJPORTLABEL};
    HWND cb = GetDlgItem(dlg, combo);
    LRESULT sel = SendMessageW(cb, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR || !s.param)
        return;
    const int index = static_cast<int>(SendMessageW(cb, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    s.selected[half] = index;
    char device[260] = "", port[260] = "";
    // On failure both strings are emptied, so the boxes never show a half-filled answer or the
    // previous machine's values.
    if (!jdxPdevMcnGetDevicePort(s.param->hMcnDir, index, 0, device, port))
        device[0] = port[0] = '\0';
    setTextSjis(dlg, ids[1], device);
    setTextSjis(dlg, ids[3], port);
    const BOOL on = jdxPdevMcnSetupEnable(s.param->hMcnDir, index) ? TRUE : FALSE;
    for (int id : ids)
        EnableWindow(GetDlgItem(dlg, id), on);
}

}  // namespace

// Turns text into an undo depth from 0 to 100. NULL, empty or non-numeric text gives 0, "12a"
// gives 12, "-5" gives 0 and "250" gives 100. At most five characters are looked at, the same as
// the edit box's limit.
int jEnvUndoDepthText(const char* text)
{
    char buf[6] = "";
    if (text)
        jStrCopyN(buf, text, sizeof buf);
    long v = strtol(buf, NULL, 10);
    if (v < 0)
        v = 0;
    if (v > 100)
        v = 100;
    return static_cast<int>(v);
}

void jEnvSetupSetMsgHook(EnvSetupMsgHook hook)
{
    g_msgHook = hook;
}

// Shifts a child window by dx, dy pixels in its parent's coordinates and keeps its size. A window
// whose rectangle cannot be read stays where it is.
int moveWindowBy(HWND wnd, int dx, int dy)
{
    RECT rc;
    if (!jWinGetRectInParent(wnd, &rc))
        return 1;
    MoveWindow(wnd, rc.left + dx, rc.top + dy, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    return 1;
}

int jFrameInfoExists(HWND frame)
{
    return jFrameGetInfo(frame) ? 1 : 0;
}

// Procedure of the outer dialog. It creates all pages at the start and only shows or hides them,
// so edits survive a change of tab. OK collects the pages' values into the shared copy and ends
// with 1; Cancel ends with 0, and the caller then drops the copy.
INT_PTR CALLBACK EnvSetupTabDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TabState& s = g_tab;
    switch (msg) {
    case WM_INITDIALOG: {
        s.param = reinterpret_cast<SetupEnvParam*>(lParam);
        s.current = 0;
        HWND tabs = GetDlgItem(dlg, IDC_SE_TAB);
        for (int i = 0; i < kPages; ++i) {
            wchar_t text[64] = L"";
            // The labels are converted as code page 932 whatever the system's ANSI code page is.
            MultiByteToWideChar(932, 0, jTransShown(kTabTexts[i]), -1, text, 64);
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        for (int i = 0; i < kPages; ++i)
            s.pages[i] = createPage(dlg, i, s.param);
        jDlgPlaceRestore(dlg, &s.place);
        // IDC_SE_PLACE marks the area for the pages. They are placed on top in the z-order because
        // they are siblings of the tab control and would otherwise be covered by it.
        RECT place = {};
        if (jWinGetRectInParent(GetDlgItem(dlg, IDC_SE_PLACE), &place))
            for (int i = 0; i < kPages; ++i)
                if (s.pages[i])
                    SetWindowPos(s.pages[i], HWND_TOP, place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, SWP_NOACTIVATE);
        PostMessageW(dlg, WM_COMMAND, kCmdShowPage, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCmdShowPage:
            SendMessageW(GetDlgItem(dlg, IDC_SE_TAB), TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
            for (int i = 0; i < kPages; ++i)
                if (s.pages[i])
                    ShowWindow(s.pages[i], i == s.current ? SW_SHOW : SW_HIDE);
            return TRUE;
        case IDOK:
            // Sent, not posted: each page must have written its last typed values into the
            // settings before destroyPages removes its controls.
            for (int i = 0; i < kPages; ++i)
                if (s.pages[i])
                    SendMessageW(s.pages[i], WM_COMMAND, IDOK, 0);
            destroyPages(s);
            jDlgPlaceRemember(dlg, &s.place);
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            destroyPages(s);
            jDlgPlaceRemember(dlg, &s.place);
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h && h->idFrom == IDC_SE_TAB && h->code == TCN_SELCHANGE) {
            int sel = static_cast<int>(SendMessageW(h->hwndFrom, TCM_GETCURSEL, 0, 0));
            // An invalid index, such as the -1 for no selection, leaves the current page; the
            // posted command then sets the tab back to match it.
            if (sel >= 0 && sel < kPages)
                s.current = sel;
            PostMessageW(dlg, WM_COMMAND, kCmdShowPage, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        destroyPages(s);
        jDlgPlaceRemember(dlg, &s.place);
        return FALSE;
    }
    return FALSE;
}

// Editing and display page. Check boxes and radio buttons write to the settings copy as they are
// clicked; the undo depth follows when its box loses focus, and the import size is read only at
// OK.
INT_PTR CALLBACK EnvSetupEditDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_editParam = reinterpret_cast<SetupEnvParam*>(lParam);
        EnvSettings* e = g_editParam ? g_editParam->pEnv : NULL;
        if (!e)
            return TRUE;
        CheckDlgButton(dlg, IDC_SE_UNDOUSE, e->bUndoUse ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessageW(dlg, IDC_SE_UNDOSPIN, UDM_SETRANGE32, 0, 100);
        // The spin control is tied to the undo box, and its range equals the limits in
        // jEnvUndoDepthText; change both together.
        SendDlgItemMessageW(dlg, IDC_SE_UNDOSPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_SE_UNDOMAX)), 0);
        SendDlgItemMessageW(dlg, IDC_SE_UNDOMAX, EM_LIMITTEXT, 5, 0);
        // A negative depth is shown as 0, because the cast to unsigned would turn -1 into
        // 4294967295.
        SetDlgItemInt(dlg, IDC_SE_UNDOMAX, static_cast<UINT>(e->nUndoMax < 0 ? 0 : e->nUndoMax), FALSE);
        CheckRadioButton(dlg, IDC_SE_SELFULL, IDC_SE_SELPART, e->nSelectArea ? IDC_SE_SELPART : IDC_SE_SELFULL);
        CheckDlgButton(dlg, IDC_SE_PENRESIZE, e->bPenResize ? BST_CHECKED : BST_UNCHECKED);
        HWND cb = GetDlgItem(dlg, IDC_SE_IMPORTSIZE);
        // The position in this list is the stored nImportSize value, 0 to 2, so a change of order
        // would change the meaning of saved settings.
        for (const char* t : {"用紙ｻｲｽﾞに合わせる", "元ﾃﾞｰﾀのまま", "読込み時、ｻｲｽﾞを指定する"})
            jComboAddSjis(cb, jTransShown(t));
        SendMessageW(cb, CB_SETCURSEL, static_cast<WPARAM>(e->nImportSize), 0);
        // Never asked (-1) is not a yes: the box stays clear and the setting unanswered.
        CheckDlgButton(dlg, IDC_SE_NETENV, e->nNetEnv > 0 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_COMMAND: {
        EnvSettings* e = g_editParam ? g_editParam->pEnv : NULL;
        if (!e)
            return FALSE;
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_SE_UNDOUSE:
            e->bUndoUse = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            return TRUE;
        case IDC_SE_SELFULL:
        case IDC_SE_SELPART:
            CheckRadioButton(dlg, IDC_SE_SELFULL, IDC_SE_SELPART, id);
            e->nSelectArea = id == IDC_SE_SELPART ? 1 : 0;
            return TRUE;
        case IDC_SE_PENRESIZE:
            e->bPenResize = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            return TRUE;
        case IDC_SE_UNDOMAX:
            if (HIWORD(wParam) == EN_KILLFOCUS)
                readUndoDepth(dlg, e);
            return TRUE;
        case IDC_SE_NETENV:
            // Only a real click writes the answer. Pressing OK without touching the box therefore
            // keeps -1, which jEnvSetupDlg treats differently from 0.
            if (HIWORD(wParam) == BN_CLICKED)
                e->nNetEnv = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case IDOK: {
            // Moves the focus off the undo box, so a pending edit is finished by its EN_KILLFOCUS;
            // the depth is then read directly as well, for the case where the focus was elsewhere.
            SetFocus(GetDlgItem(dlg, IDC_SE_UNDOUSE));
            readUndoDepth(dlg, e);
            LRESULT sel = SendDlgItemMessageW(dlg, IDC_SE_IMPORTSIZE, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR)
                e->nImportSize = static_cast<int>(sel);
            return TRUE;
        }
        }
        return FALSE;
    }
    case WM_DESTROY:
        g_editParam = NULL;
        return FALSE;
    }
    return FALSE;
}

// Folder page: three edit boxes, each with a browse button, and two lock boxes. kDirs and field()
// use the same index: 0 fonts, 1 open, 2 import.
INT_PTR CALLBACK EnvSetupDirDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    struct Dir {
        int edit, browse;
    };
    static const Dir kDirs[3] = {{IDC_SE_FONTDIR, IDC_SE_FONTBROWSE}, {IDC_SE_OPENDIR, IDC_SE_OPENBROWSE},
                                 {IDC_SE_IMPORTDIR, IDC_SE_IMPORTBROWSE}};
    EnvSettings* e = g_dirParam ? g_dirParam->pEnv : NULL;
    // Captures e by reference, so it follows the new value that WM_INITDIALOG assigns. It
    // dereferences e, so call it only after the NULL check.
    auto field = [&](int i) -> char* {
        return i == 0 ? e->szFontFolder : i == 1 ? e->szOpenPath : e->szImportPath;
    };
    switch (msg) {
    case WM_INITDIALOG:
        g_dirParam = reinterpret_cast<SetupEnvParam*>(lParam);
        // Fetched again because the value read at the top of the procedure came from before
        // g_dirParam was set.
        e = g_dirParam ? g_dirParam->pEnv : NULL;
        if (!e)
            return TRUE;
        for (int i = 0; i < 3; ++i) {
            SendDlgItemMessageW(dlg, kDirs[i].edit, EM_LIMITTEXT, 510, 0);
            setTextSjis(dlg, kDirs[i].edit, field(i));
        }
        CheckDlgButton(dlg, IDC_SE_OPENLOCK, e->bOpenLock ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_SE_IMPORTLOCK, e->bImportLock ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND: {
        if (!e)
            return FALSE;
        const int id = LOWORD(wParam);
        for (int i = 0; i < 3; ++i) {
            if (id == kDirs[i].edit && HIWORD(wParam) == EN_KILLFOCUS) {
                jWinGetTextSjis(GetDlgItem(dlg, id), field(i), 511);
                return TRUE;
            }
            if (id == kDirs[i].browse) {
                char chosen[512] = "";
                // The choice goes into a separate buffer, so a cancelled browse leaves the setting
                // and the edit box as they were.
                if (jFilesGetFolderName(dlg, field(i), chosen, 511)) {
                    jStrCopyN(field(i), chosen, 511);
                    setTextSjis(dlg, kDirs[i].edit, field(i));
                }
                return TRUE;
            }
        }
        if (id == IDC_SE_OPENLOCK)
            e->bOpenLock = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        else if (id == IDC_SE_IMPORTLOCK)
            e->bImportLock = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        else if (id == IDOK) {
            SetFocus(GetDlgItem(dlg, IDC_SE_OPENBROWSE));
            for (int i = 0; i < 3; ++i)
                jWinGetTextSjis(GetDlgItem(dlg, kDirs[i].edit), field(i), 511);
        } else
            return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        g_dirParam = NULL;
        return FALSE;
    }
    return FALSE;
}

// Output page: one machine combo for each half. The combos are filled first, then keepName is
// worked out from what they show, and the posted refreshes fill in selected and the device lines.
// OK writes back only the names of halves with a real choice.
INT_PTR CALLBACK EnvSetupOutDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OutState& s = g_out;
    switch (msg) {
    case WM_INITDIALOG: {
        s.param = reinterpret_cast<SetupEnvParam*>(lParam);
        s.selected[0] = s.selected[1] = -1;
        s.keepName[0] = s.keepName[1] = false;
        if (!s.param || !s.param->pEnv)
            return TRUE;
        // This edition shows the roll half alone: the inkjet controls are hidden and the roll
        // group moves up 85 pixels into their place. Both combos are still filled, so the hidden
        // half goes through the same OK logic.
        if (jAppGetEdition() == EDITION_RJ) {
            for (int id : {IDC_SE_IJGROUP, IDC_SE_IJMCN, IDC_SE_IJSETUP, IDC_SE_IJDEVLABEL, IDC_SE_IJDEV,
                           IDC_SE_IJPORTLABEL, IDC_SE_IJPORT})
                ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
            for (int id : {IDC_SE_RJGROUP, IDC_SE_RJMCN, IDC_SE_RJSETUP, IDC_SE_RJDEVLABEL, IDC_SE_RJDEV,
                           IDC_SE_RJPORTLABEL, IDC_SE_RJPORT})
                moveWindowBy(GetDlgItem(dlg, id), 0, -85);
        }
        jMcnFillCombo(GetDlgItem(dlg, IDC_SE_IJMCN), s.param->hMcnDir, s.param->hRollOnly, s.param->hHidden,
                      s.param->pEnv->szPrnName);
        jMcnFillCombo(GetDlgItem(dlg, IDC_SE_RJMCN), s.param->hMcnDir, s.param->hInkjetOnly, s.param->hHidden,
                      s.param->pEnv->szPrnNameRJ);
        // Must follow the filling. If the saved name is "A" and the folder holds only "B", the
        // combo shows "B", keepName becomes true and OK leaves "A" in the settings.
        s.keepName[0] = !comboShows(GetDlgItem(dlg, IDC_SE_IJMCN), s.param->hMcnDir, s.param->pEnv->szPrnName);
        s.keepName[1] = !comboShows(GetDlgItem(dlg, IDC_SE_RJMCN), s.param->hMcnDir, s.param->pEnv->szPrnNameRJ);
        PostMessageW(dlg, WM_COMMAND, kCmdRefreshInkjet, 0);
        PostMessageW(dlg, WM_COMMAND, kCmdRefreshRoll, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!s.param || !s.param->pEnv)
            return FALSE;
        const int id = LOWORD(wParam);
        switch (id) {
        case kCmdRefreshInkjet:
            refreshHalf(dlg, 0);
            return TRUE;
        case kCmdRefreshRoll:
            refreshHalf(dlg, 1);
            return TRUE;
        case IDC_SE_IJMCN:
        case IDC_SE_RJMCN:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                s.keepName[id == IDC_SE_IJMCN ? 0 : 1] = false;  // the user chose a machine
                PostMessageW(dlg, WM_COMMAND, id == IDC_SE_IJMCN ? kCmdRefreshInkjet : kCmdRefreshRoll, 0);
            }
            return TRUE;
        case IDC_SE_IJSETUP:
        case IDC_SE_RJSETUP: {
            const int half = id == IDC_SE_RJSETUP ? 1 : 0;
            // The machine's own setup may change device or port, so the half is read again when it
            // reports success.
            if (s.selected[half] >= 0 && jdxPdevMcnSetup(s.param->hMcnDir, s.selected[half], dlg))
                refreshHalf(dlg, half);
            return TRUE;
        }
        case IDOK:
            for (int half = 0; half < 2; ++half) {
                // A half is skipped when nothing was ever selected or when the combo merely shows
                // a substitute for a missing machine; its saved name then stays.
                if (s.selected[half] < 0 || s.keepName[half])
                    continue;
                McnInfo info = {};
                info.nSize = sizeof info;
                if (jdxPdevMcnGetInfo(s.param->hMcnDir, s.selected[half], &info))
                    jStrCopyN(half ? s.param->pEnv->szPrnNameRJ : s.param->pEnv->szPrnName, info.szName, 64);
            }
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        s.param = NULL;
        return FALSE;
    }
    return FALSE;
}

// Colour page. It shows the file names and intent from the settings and leaves the editing to the
// profile dialog, so it has nothing to collect at OK.
INT_PTR CALLBACK EnvSetupColorDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const char* const kIntents[4] = {"視覚的", "相対的色彩", "彩度", "絶対的色彩"};
    switch (msg) {
    case WM_INITDIALOG:
        g_colourParam = reinterpret_cast<SetupEnvParam*>(lParam);
        PostMessageW(dlg, WM_COMMAND, kCmdRefreshColour, 0);
        return TRUE;
    case WM_COMMAND: {
        EnvSettings* e = g_colourParam ? g_colourParam->pEnv : NULL;
        if (!e)
            return FALSE;
        if (LOWORD(wParam) == kCmdRefreshColour) {
            setTextSjis(dlg, IDC_SE_PFRGB, fileNameOf(e->pf.szPfRgb));
            setTextSjis(dlg, IDC_SE_PFCMYK, fileNameOf(e->pf.szPfCmyk));
            const int intent = e->pf.nPfIntent;
            // The intent is shown only with an RGB profile set and a value from 0 to 3; the range
            // test also guards the index into kIntents.
            setTextSjis(dlg, IDC_SE_PFINTENT,
                        e->pf.szPfRgb[0] && intent >= 0 && intent < 4 ? jTransShown(kIntents[intent]) : "");
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_SE_PFSET) {
            // The profile dialog works on its own copy, so leaving it with anything but 1 changes
            // nothing.
            PfSettings pf = e->pf;
            if (jCol2ProfileSelectDlg(dlg, &pf) == 1) {
                // The two profiles count only as a pair: with an RGB profile but no CMYK one, both
                // paths are emptied.
                if (!pf.szPfRgb[0] || !pf.szPfCmyk[0])
                    pf.szPfRgb[0] = pf.szPfCmyk[0] = '\0';
                e->pf = pf;
                PostMessageW(dlg, WM_COMMAND, kCmdRefreshColour, 0);
            }
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        g_colourParam = NULL;
        return FALSE;
    }
    return FALSE;
}

// Passes the undo depth, selection mode and resize options to the views: through the MDI client to
// its views, and directly to the single document view. Either window may be missing. It does
// nothing for NULL settings.
void jEnvApplyToViews(HWND frame, const EnvSettings* env)
{
    if (!env)
        return;
    // This array lives on the stack and travels as a pointer, so the message must be handled
    // before this function returns; it cannot be posted.
    const int resize[3] = {env->bPenResize, env->bPenResize, 1};
    HWND client = jFrameGetMdiClient(frame);
    HWND single = jFrameGetSingleDocView(frame);
    // Undo switched off is sent as depth 0, while nUndoMax keeps its number for when undo is
    // switched on again.
    const WPARAM undo = static_cast<WPARAM>(env->bUndoUse ? env->nUndoMax : 0);
    for (HWND target : {client, single}) {
        if (!target)
            continue;
        auto send = [&](UINT m, WPARAM w, LPARAM l) {
            if (target == single)
                SendMessageA(target, m, w, l);
            else
                jWinSendToViews(target, m, w, l);
        };
        send(JM_VIEW_SETUNDOMAX, undo, 0);
        send(JM_VIEW_SETSELECTAREA, static_cast<WPARAM>(env->nSelectArea), 0);
        send(JM_VIEW_SETRESIZEOPT, 1, reinterpret_cast<LPARAM>(resize));
    }
}

// Runs the dialog on a local copy of the frame's settings and stores it only after OK. Returns 1
// when everything took effect; 0 means no frame data, no machine folder, Cancel, or colour
// profiles that could not be set. In that last case the other settings are still stored and
// applied.
int jEnvSetupDlg(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    EnvSettings env;
    if (!jFrameGetEnv(frame, &env))
        return 0;
    SetupEnvParam param = {&env, NULL, fi->hPrnNames1, fi->hPrnNames2, fi->hPrnNames0};
    param.hMcnDir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!param.hMcnDir) {
        char text[512];
        snprintf(text, sizeof text, "%s\n%s", jTransShown("ﾌﾟﾘﾝﾀﾌｫﾙﾀﾞを開けません"), fi->szMcnFolder);
        message(frame, text, MB_OK | MB_ICONSTOP);
        return 0;
    }
    // Taken before the dialog can change the copy, so a failed profile change has something to go
    // back to.
    const PfSettings before = env.pf;
    INT_PTR r = jDlgRunNamed(frame, "IDD_SETUPENV_BASE", 1, EnvSetupTabDlgProc, reinterpret_cast<LPARAM>(&param));
    // Closed on OK and Cancel alike, and only after the dialog has ended, since the output page
    // uses the handle until then.
    jdxPdevMcnClose(param.hMcnDir);
    if (r != 1)
        return 0;
    int ok = 1;
    if (!jCol2SetupProfile(env.pf.szPfRgb, env.pf.szPfCmyk, env.pf.nPfIntent)) {
        // The profiles that worked before stay; the user hears why the new ones did not take.
        message(frame, jTransShown("ｶﾗｰﾌﾟﾛﾌｧｲﾙを設定できませんでした"), MB_OK | MB_ICONEXCLAMATION);
        env.pf = before;
        jCol2SetupProfile(env.pf.szPfRgb, env.pf.szPfCmyk, env.pf.nPfIntent);
        ok = 0;
    }
    // Stored first: the steps below that receive only the frame have to find the new settings
    // there.
    jFrameSetEnv(frame, &env);
    jEnvApplyToViews(frame, &env);
    // The font folder may have changed: the font list's fonts are registered again from it.
    frameRegisterFonts(frame);
    // Internet functions off: the net link bar goes (its command closes a shown bar; one made
    // hidden at start is simply destroyed).
    if (env.nNetEnv == 0) {
        if (toolWinFindOpen(frame, ID_BOTTOMBAR))
            SendMessageA(frame, WM_COMMAND, IDM_WIN_NETLINKBAR, 0);
        else if (HWND bar = jWinFindChild(frame, ID_BOTTOMBAR))
            DestroyWindow(bar);
    }
    return ok;
}
