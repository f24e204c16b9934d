// The direct-print panel and its modal test version (one template, IDD_DIRPRN).
#include "dirprn.h"

#include <commctrl.h>

#include "jknobset.h"
#include "jtessel.h"
#include "kvids.h"
#include "trans.h"
#include "twbase.h"
#include "util.h"

namespace {

// One row per button: normal, pushed, disabled picture (0 = none).
struct ButtonPictures {
    // Control id in the dialog template; WM_DRAWITEM's CtlID is matched against it to find the
    // row.
    int id;
    int pictures[3];
    // Resource id looked up among the normal pictures of all four rows. START names the STOP
    // picture here, so both buttons come out the same size.
    int sizeFrom;  // the picture the button is sized to
    const char* tip;
};
// Row b here belongs to row b of the loaded bitmap tables, and the loops count to 4, so a new
// button means changing the array sizes and the loops as well.
constexpr ButtonPictures kButtons[4] = {
    {kDirPrnSetting, {IDB_DIRPRN_SET, IDB_DIRPRN_SET_P, IDB_DIRPRN_SET_D}, IDB_DIRPRN_SET, "設定"},
    {kDirPrnStop, {IDB_DIRPRN_STOP, IDB_DIRPRN_STOP_P, IDB_DIRPRN_STOP_D}, IDB_DIRPRN_STOP, "ﾌﾟﾘﾝﾄ停止"},
    {kDirPrnStart, {IDB_DIRPRN_START, IDB_DIRPRN_START_P, IDB_DIRPRN_START_D}, IDB_DIRPRN_STOP, "ﾌﾟﾘﾝﾄ開始"},
    {kDirPrnNum, {IDB_DIRPRN_NUM, 0, 0}, IDB_DIRPRN_NUM, "ﾌﾟﾘﾝﾄ数"},
};

// State of the one modeless panel. lastPos and hasPos outlive the window, so a panel opened again
// in the same run returns to where it was closed.
struct PanelState {
    HWND wnd = NULL;
    HWND parent = NULL;
    HINSTANCE inst = NULL;
    // Owned by the panel: filled in WM_INITDIALOG and deleted in WM_DESTROY.
    HBITMAP bitmaps[4][3] = {};
    POINT lastPos = {};
    bool hasPos = false;
};
PanelState g_panel;
// The test version has its own table, so closing it does not delete the pictures of a panel that
// is still open.
HBITMAP g_testBitmaps[4][3] = {};

// Old handles are overwritten without being deleted, so the table must be empty on entry, as it is
// at start-up and after freePictures. A picture number of 0 gives NULL.
void loadPictures(HINSTANCE inst, HBITMAP (&table)[4][3])
{
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 3; ++k)
            table[b][k] = kButtons[b].pictures[k] ? LoadBitmapA(inst, MAKEINTRESOURCEA(kButtons[b].pictures[k])) : NULL;
}

void freePictures(HBITMAP (&table)[4][3])
{
    for (auto& row : table)
        for (HBITMAP& h : row) {
            if (h)
                DeleteObject(h);
            // Cleared so that a second call deletes nothing twice and the next load starts from an
            // empty table.
            h = NULL;
        }
}

// Buttons sized about their centres to their pictures, subclassed and given their tooltips.
void setUpButtons(HWND dlg, HINSTANCE inst, HBITMAP (&table)[4][3])
{
    for (int b = 0; b < 4; ++b) {
        HWND btn = GetDlgItem(dlg, kButtons[b].id);
        if (!btn)
            continue;
        // Finds the loaded bitmap that sizeFrom names. For START (b = 2) the match is row k = 1,
        // STOP, so table[1][0] gives the size; the pictures must therefore be loaded before this
        // runs.
        HBITMAP sizing = NULL;
        for (int k = 0; k < 4; ++k)
            if (kButtons[k].pictures[0] == kButtons[b].sizeFrom)
                sizing = table[k][0];
        BITMAP bm;
        // Without a loaded bitmap the button keeps its size from the template.
        if (sizing && GetObjectA(sizing, sizeof bm, &bm))
            jWinResizeCentered(btn, bm.bmWidth, bm.bmHeight);
        jBtnSubclassPicture(btn);
    }
    InitCommonControls();
    for (int b = 0; b < 4; ++b)
        if (HWND btn = GetDlgItem(dlg, kButtons[b].id))
            jCtlAddTooltip(btn, jTransText(kButtons[b].tip, NULL), inst);
}

// Returns the row of three handles for a control id, or NULL for a control that is not in the
// table, which leaves its WM_DRAWITEM unanswered.
const HBITMAP* picturesOf(HBITMAP (&table)[4][3], int id)
{
    for (int b = 0; b < 4; ++b)
        if (kButtons[b].id == id)
            return table[b];
    return NULL;
}

// Painting common to both panels; non-zero when the message was answered (result in *r).
bool paintMessage(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, HBITMAP (&table)[4][3], INT_PTR* r)
{
    switch (msg) {
    case WM_ERASEBKGND:
        jDcFillColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        // A dialog procedure's return value just says the message was handled; the real result
        // goes through DWLP_MSGRESULT. The 1 tells Windows that the background is already erased.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
        *r = 1;
        return true;
    case WM_CTLCOLORBTN:
        *r = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        return true;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const HBITMAP* row = dis ? picturesOf(table, static_cast<int>(dis->CtlID)) : NULL;
        if (!row)
            return false;
        jBtnDrawPicture(dis, row);
        *r = 1;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int jDirPrnCreate(HINSTANCE inst, HWND parent, int id)
{
    // WM_INITDIALOG runs inside this call, so g_panel is already filled in when it returns.
    HWND wnd = CreateDialogParamA(inst, "IDD_DIRPRN", parent, DirPrnDlgProc, 0);
    if (!wnd)
        return 0;
    jTW_SetID(wnd, id);  // the id in the user data, so that the frame finds its tool window
    ShowWindow(wnd, SW_SHOW);
    NMHDR hdr = {wnd, static_cast<UINT_PTR>(id), TN_OPENED};
    // SendMessage returns after the parent has handled the notice, so hdr may live on the stack.
    SendMessageA(parent, JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
    // Showing the panel with SW_SHOW activates it; this hands activation back to the parent.
    SetActiveWindow(parent);
    return 1;
}

HWND jDirPrnGetWnd(void) { return g_panel.wnd && IsWindow(g_panel.wnd) ? g_panel.wnd : NULL; }

INT_PTR CALLBACK DirPrnDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // Painting is tried first; what it leaves unanswered goes on to the switch below.
    if (paintMessage(dlg, msg, wParam, lParam, g_panel.bitmaps, &r))
        return r;
    switch (msg) {
    case WM_INITDIALOG:
        g_panel.wnd = dlg;
        g_panel.parent = jToolWinGetParent(dlg);
        // Falls back to the ordinary parent, since the SETTING command needs a window to go to.
        if (!g_panel.parent)
            g_panel.parent = GetParent(dlg);
        g_panel.inst = jWinGetInstance(dlg);
        // The client size is fixed in pixels here, whatever size the template's dialog units give.
        jWinSetClientSize(dlg, 300, 70);
        loadPictures(g_panel.inst, g_panel.bitmaps);
        setUpButtons(dlg, g_panel.inst, g_panel.bitmaps);
        if (g_panel.hasPos)
            SetWindowPos(dlg, NULL, g_panel.lastPos.x, g_panel.lastPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kDirPrnSetting:
            SendMessageA(g_panel.parent, WM_COMMAND, IDM_DIRPRNSETUP, 0);
            return TRUE;
        case IDCANCEL:
            // The panel is modeless, so it is ended with DestroyWindow; EndDialog belongs to the
            // modal test version.
            DestroyWindow(dlg);
            return TRUE;
        default:
            return TRUE;  // NUM, STOP, START and Enter have no action
        }
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY: {
        freePictures(g_panel.bitmaps);
        RECT rc;
        // The window still exists during WM_DESTROY, so its position can be read here for the next
        // opening.
        if (GetWindowRect(dlg, &rc)) {
            g_panel.lastPos = {rc.left, rc.top};
            g_panel.hasPos = true;
        }
        if (g_panel.wnd == dlg)
            g_panel.wnd = NULL;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Runs until the dialog is closed, which gives 0; -1 means the dialog could not be created.
// Without a parent the template comes from the program's own module.
int jDirPrnDlg(HWND parent)
{
    HINSTANCE inst = parent ? jWinGetInstance(parent) : GetModuleHandleA(NULL);
    return static_cast<int>(DialogBoxParamA(inst, "IDD_DIRPRN", parent, DirPrnTestDlgProc, 0));
}

// Shares painting and button set-up with the panel, but works on g_testBitmaps and remembers no
// position.
INT_PTR CALLBACK DirPrnTestDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (paintMessage(dlg, msg, wParam, lParam, g_testBitmaps, &r))
        return r;
    switch (msg) {
    case WM_INITDIALOG: {
        HINSTANCE inst = jWinGetInstance(dlg);
        jWinSetClientSize(dlg, 300, 70);
        loadPictures(inst, g_testBitmaps);
        setUpButtons(dlg, inst, g_testBitmaps);
        // Done after the client size is set, because centring depends on the final size.
        jmtSetWinCenter(dlg, GetWindow(dlg, GW_OWNER));
        return TRUE;
    }
    case WM_COMMAND: {
        const char* text = NULL;
        switch (LOWORD(wParam)) {
        case kDirPrnSetting: text = "ﾌﾟﾘﾝﾀ設定"; break;
        case kDirPrnStop: text = "ﾌﾟﾘﾝﾄの停止"; break;
        case kDirPrnStart: text = "ﾌﾟﾘﾝﾄの開始"; break;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            return TRUE;  // NUM and Enter: nothing
        }
        // Reached from the three cases that set text; the others have already returned.
        MessageBoxA(dlg, jTransText(text, NULL), "", MB_OK);
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return TRUE;
    case WM_DESTROY:
        freePictures(g_testBitmaps);
        return TRUE;
    default:
        return FALSE;
    }
}
