// StripRunner: the side panel with the printer choice and its tabs, the print page with the cost
// panel, the printer pages of the R50 and R40 machines, and the settings dialog.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <commctrl.h>

#include <initializer_list>

#include "jbase.h"
#include "jdevice.h"
#include "jregs.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "srapp.h"
#include "srres.h"

namespace {

// Window property that ties a panel to its SidePanel.
const char kProp[] = "VELLO_CTRL";

// One per side panel: allocated in WM_INITDIALOG, freed in WM_DESTROY. A page that could not be
// created is NULL, so the users of print, r50 and r40 check first. tabMargins holds the tab's
// distances to the client edges, taken once and used again at each resize.
struct SidePanel {
    HWND panel, tab, print, r50, r40;
    RECT tabMargins;
};

// The pages' own values for the process, and the machine each last read.
struct OptValues {
    char name[64];
    int style, noGap, cut, edge;
};
// These outlive the panel: a page created later starts from the values last held here, zeros at
// first.
OptValues g_r50, g_r40;
// Set at the first SR_CMD_TABS and not reset, so the first tab is forced once per process; later
// printer changes leave the user's tab as it is.
int g_tabsMade;
// Set while the print page initializes and cleared when the side panel is destroyed. Code outside
// the page's own messages must expect NULL.
HWND g_printPage, g_costPanel;
// Taken after the cost panel has been moved to its place, not from its template position.
RECT g_costMargins;
bool g_setupPlaced;
POINT g_setupPos;

SidePanel* sideOf(HWND panel)
{
    // NULL until WM_INITDIALOG has set the property; the dialog gets messages before that.
    return static_cast<SidePanel*>(GetPropA(panel, kProp));
}

// {left, top, right, bottom} of a window in its parent's client coordinates.
int winRectInParent(HWND hwnd, RECT* out)
{
    if (!hwnd || !out)
        return 0;
    GetWindowRect(hwnd, out);
    HWND parent = GetParent(hwnd);
    // The rectangle is mapped as its two corner points. A window without a parent keeps its screen
    // coordinates.
    if (parent)
        MapWindowPoints(NULL, parent, reinterpret_cast<POINT*>(out), 2);
    return 1;
}

// Margins of a control to its parent's client edges (right and bottom 0 or negative).
int ctlRectInParent(HWND ctl, RECT* m)
{
    RECT r, c;
    if (!winRectInParent(ctl, &r) || !m)
        return 0;
    GetClientRect(GetParent(ctl), &c);
    m->left = r.left - c.left;
    m->top = r.top - c.top;
    m->right = r.right - c.right;
    m->bottom = r.bottom - c.bottom;
    return 1;
}

// The inverse of ctlRectInParent. With left 5 and right -10, a client width of 300 gives 300 - 10
// - 5 = 285. A parent smaller than the margins gives size 0 instead of a negative one.
void placeByMargins(HWND ctl, const RECT& m)
{
    RECT c;
    GetClientRect(GetParent(ctl), &c);
    int w = c.right + m.right - m.left, h = c.bottom + m.bottom - m.top;
    MoveWindow(ctl, m.left, m.top, w > 0 ? w : 0, h > 0 ? h : 0, TRUE);
}

const MachineRecord* selectedMachine()
{
    // nMcn is an index into the machine directory, not a position in the printer list.
    return g_sr ? jdxPdevMcnGetMcnInfo(g_sr->hMcnDir, g_sr->nMcn) : NULL;
}

// Sets a control's text only when it differs (no flicker, no caret jump while typing).
void setTextIfChanged(HWND dlg, int id, const wchar_t* text)
{
    // Text longer than 127 characters would be cut here, compare as different and be set again
    // each time.
    wchar_t now[128];
    GetDlgItemTextW(dlg, id, now, 128);
    if (wcscmp(now, text) != 0)
        SetDlgItemTextW(dlg, id, text);
}

void showNumber(HWND dlg, int id, float v)
{
    char a[64];
    srFormatMm(v, a, sizeof a);
    wchar_t w[64];
    srWide(a, w, 64);
    setTextIfChanged(dlg, id, w);
}

void showInt(HWND dlg, int id, int v)
{
    wchar_t w[32];
    _snwprintf(w, 32, L"%d", v);
    // _snwprintf leaves the buffer without a terminator when the text fills it, hence the explicit
    // one here and after the other calls.
    w[31] = 0;
    setTextIfChanged(dlg, id, w);
}

void showMm(HWND dlg, int id, float v)
{
    wchar_t w[64];
    _snwprintf(w, 64, L"%.2fmm", v);
    w[63] = 0;
    setTextIfChanged(dlg, id, w);
}

// Reads a control as code page 932 bytes. The -1 makes the conversion include the terminator. When
// it fails, for instance because out is too small, the text becomes empty, which the number
// parsers read as 0. size must be at least 1.
void textOf(HWND dlg, int id, char* out, int size)
{
    wchar_t w[128];
    GetDlgItemTextW(dlg, id, w, 128);
    if (!WideCharToMultiByte(932, 0, w, -1, out, size, NULL, NULL))
        out[0] = 0;
}

void viewAll()
{
    HWND v = srView();
    if (v)
        SendMessageA(v, JM_VIEW_VIEWALL, 0, 0);
}

// Common end of a change on the print page. The layout is rebuilt first so that the view fits the
// new one. The totals are posted, so they are worked out after the current handler has returned.
// Pass rebuild as false for values that need no new layout.
void afterChange(HWND page, bool rebuild)
{
    if (rebuild)
        srRelayout(g_sr);
    viewAll();
    PostMessageW(page, WM_COMMAND, SR_CMD_TOTALS, 0);
}

// ---- cost panel ------------------------------------------------------------------------------------

void costCompute(HWND dlg)
{
    // Takes the price from the selected item's data, the paper size from the view and the page
    // count from g_sr->nPages, which printTotals must have brought up to date.
    HWND list = GetDlgItem(dlg, IDC_COST_KIND);
    int sel = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        sel = 0;
    // With no selection the first item is asked; an empty list answers CB_ERR and the price then
    // comes from srPriceOfKind.
    LRESULT price = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (price == CB_ERR)
        price = srPriceOfKind(0);
    HGDB v = srViewGdb();
    // Without a view or paper both sides count as 0.
    const ViewPaper* p = v ? jdxGDB_GetPaper(v) : NULL;
    float w = p ? p->w : 0.0f, l = p ? p->h : 0.0f;
    int cost = srCostPerPage(w, l, static_cast<int>(price), g_sr->nPages);
    wchar_t text[300];
    srCostText(cost, text, 300);
    SetDlgItemTextW(dlg, IDC_COST_TEXT, text);
}

INT_PTR CALLBACK CostProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dlg, IDC_COST_KIND);
        static const struct {
            const wchar_t* text;
            int price;
        } kinds[] = {{L"直接感熱紙", 148}, {L"熱転写紙", 392}};
        for (const auto& k : kinds) {
            // The price travels as item data, set at the index CB_ADDSTRING returned, so
            // costCompute needs no table of its own.
            LRESULT i = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.text));
            SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(i), k.price);
        }
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(g_sr->nCostKind), 0);
        // Posted, so the first calculation waits until the dialog is fully created.
        PostMessageW(dlg, WM_COMMAND, SR_CMD_COST, 0);
        return FALSE;
    }
    case WM_COMMAND:
        // A command sent by the program has 0 in the high word; a control's notification carries
        // its code there.
        if (LOWORD(wParam) == IDC_COST_KIND && HIWORD(wParam) == CBN_SELCHANGE)
            costCompute(dlg);
        else if (LOWORD(wParam) == SR_CMD_COST && HIWORD(wParam) == 0)
            costCompute(dlg);
        return TRUE;
    }
    return FALSE;
}

// ---- print page ------------------------------------------------------------------------------------

void printShowCost(HWND)
{
    // NULL when the cost panel could not be created; the page works without it.
    if (g_costPanel)
        ShowWindow(g_costPanel, g_sr->bShowCost ? SW_SHOW : SW_HIDE);
}

void printSelectRoll(HWND dlg)
{
    // Selects the roll whose width reads the same as the current one. Both sides go through
    // srFormatMm because the list holds whole numbers and the setting is a float. When none
    // matches, the first roll is picked; g_sr is left alone here.
    HWND list = GetDlgItem(dlg, IDC_PRN_ROLL);
    char want[64];
    srFormatMm(g_sr->srunv.fRollWidth, want, sizeof want);
    int n = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)), pick = 0;
    for (int i = 0; i < n; ++i) {
        char have[64];
        srFormatMm(static_cast<float>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)), have, sizeof have);
        if (strcmp(have, want) == 0) {
            pick = i;
            break;
        }
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
}

int selectedRoll(HWND dlg, float* width)
{
    HWND list = GetDlgItem(dlg, IDC_PRN_ROLL);
    LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // An empty list or no selection answers 0 and leaves width as it was.
    if (sel == CB_ERR)
        return 0;
    *width = static_cast<float>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    return 1;
}

// Rebuilds the roll list for the machine named in g_sr->szMcnName, so that name must be set before
// SR_CMD_ROLLS is sent.
void printFillRolls(HWND dlg)
{
    HWND list = GetDlgItem(dlg, IDC_PRN_ROLL);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const SrRoll* rolls;
    int n = srRollList(g_sr->szMcnName, &rolls);
    for (int i = 0; i < n; ++i) {
        LRESULT k = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rolls[i].text));
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(k), rolls[i].width);
    }
    printSelectRoll(dlg);
    float w;
    // A machine without rolls stops here: the width stays and neither the layout nor the totals
    // are refreshed.
    if (!selectedRoll(dlg, &w))
        return;
    // The selection is written back because it may have fallen to the first roll. If the width was
    // 80 and the new machine has no such roll, the setting now follows what the list shows, and
    // the layout is built from that.
    g_sr->srunv.fRollWidth = w;
    srRelayout(g_sr);
    viewAll();
    PostMessageW(dlg, WM_COMMAND, SR_CMD_TOTALS, 0);
}

// Shows the paper size and page count. nPages has to be stored before the cost panel is told,
// since costCompute reads it from g_sr.
void printTotals(HWND dlg)
{
    HGDB v = srViewGdb();
    const ViewPaper* p = v ? jdxGDB_GetPaper(v) : NULL;
    showMm(dlg, IDC_PRN_TOTALW, p ? p->w : 0.0f);
    showMm(dlg, IDC_PRN_TOTALL, p ? p->h : 0.0f);
    g_sr->nPages = srPageCount(g_sr->nRows, g_sr->srunv.nRows);
    wchar_t w[32];
    _snwprintf(w, 32, L"%d 枚", g_sr->nPages);
    w[31] = 0;
    setTextIfChanged(dlg, IDC_PRN_PAGES, w);
    if (g_costPanel)
        SendMessageW(g_costPanel, WM_COMMAND, SR_CMD_COST, 0);
}

void printDesignSize(HWND dlg)
{
    float w = g_sr->x1 - g_sr->x0, h = g_sr->y1 - g_sr->y0;
    // A landscape design is shown turned: 100 by 40 reads as 40 by 100.
    if (g_sr->bLandscape) {
        float t = w;
        w = h;
        h = t;
    }
    showMm(dlg, IDC_PRN_DATAW, w);
    showMm(dlg, IDC_PRN_DATAH, h);
}

// Takes over a count when its box loses the focus. Text that is no number reads as 0 and goes
// through the clamp. The result is shown again even when the value is unchanged, so the box does
// not keep text that was not accepted; the refresh is skipped in that case.
void printCountLost(HWND dlg, int id, int* field, bool rebuild)
{
    char a[64];
    textOf(dlg, id, a, sizeof a);
    int v = srClampCount(atoi(a));
    showInt(dlg, id, v);
    if (v == *field)
        return;
    *field = v;
    afterChange(dlg, rebuild);
}

// The same course as printCountLost, for a decimal spacing; a change here rebuilds the layout each
// time.
void printSpacingLost(HWND dlg, int id, float* field)
{
    char a[64];
    textOf(dlg, id, a, sizeof a);
    float v = srClampSpacing(srLeadingFloat(a));
    showNumber(dlg, id, v);
    if (v == *field)
        return;
    *field = v;
    afterChange(dlg, true);
}

INT_PTR CALLBACK PrintProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Stored first, before the messages and child windows below.
        g_printPage = dlg;
        // Sent, so the rolls are listed and the roll width is settled before the other controls
        // are filled.
        SendMessageW(dlg, WM_COMMAND, SR_CMD_ROLLS, 0);
        showInt(dlg, IDC_PRN_COPIES, g_sr->srunv.nCopies);
        showInt(dlg, IDC_PRN_ROWS, g_sr->srunv.nRows);
        // The crop setting is 32 or 0 on this page; a value other than 32 shows as unchecked.
        CheckDlgButton(dlg, IDC_PRN_CROP, g_sr->srunv.nCrop == 32 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_PRN_ROTATE, g_sr->bRotate90 ? BST_CHECKED : BST_UNCHECKED);
        showNumber(dlg, IDC_PRN_SPACEX, g_sr->srunv.fSpaceX);
        showNumber(dlg, IDC_PRN_SPACEY, g_sr->srunv.fSpaceY);
        printDesignSize(dlg);
        g_costPanel = CreateDialogParamW(g_sr->hInstance, L"IDDC_COST", dlg, CostProc, 0);
        if (g_costPanel) {
            RECT r;
            // The control IDC_PRN_COSTPLACE marks where the cost panel goes: the panel takes its
            // rectangle, and the margins are then measured for WM_SIZE.
            winRectInParent(GetDlgItem(dlg, IDC_PRN_COSTPLACE), &r);
            MoveWindow(g_costPanel, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            ctlRectInParent(g_costPanel, &g_costMargins);
        }
        // Must follow the creation above, as printShowCost does nothing while g_costPanel is NULL.
        SendMessageW(dlg, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
        PostMessageW(dlg, WM_COMMAND, SR_CMD_TOTALS, 0);
        return FALSE;
    }
    case WM_SIZE:
        // Size messages can arrive before the cost panel exists.
        if (g_costPanel)
            placeByMargins(g_costPanel, g_costMargins);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case SR_CMD_ROLLS:
            printFillRolls(dlg);
            break;
        case SR_CMD_SELROLL:
            printSelectRoll(dlg);
            break;
        case SR_CMD_SHOWPAGE:
            printShowCost(dlg);
            break;
        case SR_CMD_TOTALS:
            printTotals(dlg);
            break;
        case IDC_PRN_COPIES:
            // Values are taken when the focus leaves, not at each keystroke, so a half-typed
            // number is not clamped.
            if (code == EN_KILLFOCUS)
                printCountLost(dlg, id, &g_sr->srunv.nCopies, true);
            break;
        case IDC_PRN_ROWS:
            // The number of rows changes the page count but not the layout, so nothing is rebuilt;
            // the posted totals recompute nPages.
            if (code == EN_KILLFOCUS)
                printCountLost(dlg, id, &g_sr->srunv.nRows, false);
            break;
        case IDC_PRN_SPACEX:
            if (code == EN_KILLFOCUS)
                printSpacingLost(dlg, id, &g_sr->srunv.fSpaceX);
            break;
        case IDC_PRN_SPACEY:
            if (code == EN_KILLFOCUS)
                printSpacingLost(dlg, id, &g_sr->srunv.fSpaceY);
            break;
        case IDC_PRN_ROTATE:
            if (code == BN_CLICKED) {
                g_sr->bRotate90 = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
                // Landscape and the user's turn cancel each other: one of them alone gives 1, both
                // or neither give 0. The comparison needs both values to be exactly 0 or 1.
                g_sr->srunv.nRotate = g_sr->bLandscape != g_sr->bRotate90 ? 1 : 0;
                afterChange(dlg, true);
            }
            break;
        case IDC_PRN_CROP:
            if (code == BN_CLICKED) {
                // Crop does not alter the layout, so the view and totals are refreshed without a
                // rebuild.
                g_sr->srunv.nCrop = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 32 : 0;
                afterChange(dlg, false);
            }
            break;
        case IDC_PRN_ROLL:
            if (code == CBN_SELCHANGE) {
                float w;
                // The width is stored before afterChange, which lays out with it.
                if (selectedRoll(dlg, &w)) {
                    g_sr->srunv.fRollWidth = w;
                    afterChange(dlg, true);
                }
            }
            break;
        }
        return TRUE;
    }
    }
    return FALSE;
}

// ---- printer pages ---------------------------------------------------------------------------------

// The machine a page works on: the selected one when it carries the name, else the one of
// exactly that name (never "the first whose name contains it").
MachineRecord* pageMachine(const char* name, int* index)
{
    // The selected machine is tried first, so it wins if two machines share a name. The comparison
    // is exact, including case. index may be NULL and is written only on a match.
    if (!g_sr || !name || !name[0])
        return NULL;
    MachineRecord* m = jdxPdevMcnGetMcnInfo(g_sr->hMcnDir, g_sr->nMcn);
    if (m && strcmp(m->szName, name) == 0) {
        if (index)
            *index = g_sr->nMcn;
        return m;
    }
    int n = jdxPdevMcnGetNum(g_sr->hMcnDir);
    for (int i = 0; i < n; ++i) {
        m = jdxPdevMcnGetMcnInfo(g_sr->hMcnDir, i);
        if (m && strcmp(m->szName, name) == 0) {
            if (index)
                *index = i;
            return m;
        }
    }
    return NULL;
}

void readMachine(OptValues* v, const char* name, bool r40)
{
    // The name is kept even when nothing can be read, because applyMachine finds its machine by
    // it.
    jStrCopyBounded(v->name, sizeof v->name, name);
    MachineRecord* m = pageMachine(v->name, NULL);
    char path[600];
    // With no machine, no path or no file the page keeps the values it had.
    if (!m || !srMachineRgsPath(m, path, sizeof path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return;
    RegsHandle r = jRegsOpen(path);
    if (!r)
        return;
    jRegsOpenDirectory(r, "\\DEVICE\\PRINTER");
    jRegsGetInt(r, "NOGAP", &v->noGap);
    // An R40 page reads NOGAP alone.
    if (!r40) {
        jRegsGetInt(r, "STYLE", &v->style);
        jRegsGetInt(r, "CUT", &v->cut);
        jRegsGetInt(r, "EDGE", &v->edge);
    }
    jRegsClose(r);
}

// Hands the page's values to the machine and saves it; keys not given keep the machine's.
int applyMachine(const OptValues* v)
{
    // The name is empty until readMachine has run for the page; a click before that changes no
    // machine.
    if (!v->name[0])
        return 0;
    MachineRecord* m = pageMachine(v->name, NULL);
    if (!m)
        return 0;
    int ok = 0;
    // jPdeviceOpenMachine is tried only when loading fails. Either way the machine is closed
    // below, also when no store could be opened, and ok then stays 0.
    if (jPdeviceLoadMachine(m) || jPdeviceOpenMachine(m)) {
        RegsHandle h = jRegsOpen("");
        if (h) {
            jRegsSetInt(h, "STYLE", v->style);
            jRegsSetInt(h, "NOGAP", v->noGap);
            jRegsSetInt(h, "CUT", v->cut);
            jRegsSetInt(h, "EDGE", v->edge);
            // The values must be handed over before the store is closed and before the machine is
            // saved.
            jPdeviceSetupParam(m, h);
            jRegsClose(h);
            ok = jPdeviceSaveMachine(m);
        }
        jPdeviceCloseMachine(m);
    }
    return ok;
}

// Puts g_r50 on the controls. CheckRadioButton clears a whole id range, so the ids of each group
// must stay consecutive. A style other than 1 shows as standard, and an edge other than 1 or 2 as
// the first choice.
void r50Show(HWND dlg)
{
    CheckRadioButton(dlg, IDC_R50_STANDARD, IDC_R50_MARGINCUT, g_r50.style == 1 ? IDC_R50_MARGINCUT : IDC_R50_STANDARD);
    CheckDlgButton(dlg, IDC_OPT_NOGAP, g_r50.noGap ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_R50_CUT, g_r50.cut ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dlg, IDC_R50_EDGE0, IDC_R50_EDGE2,
                     g_r50.edge == 2 ? IDC_R50_EDGE2 : g_r50.edge == 1 ? IDC_R50_EDGE1 : IDC_R50_EDGE0);
    // Checking the buttons does not enable or disable the dependent ones; this does.
    PostMessageW(dlg, WM_COMMAND, SR_CMD_OPTENABLE, 0);
}

// Works on g_r50. SR_CMD_MCNREAD loads it from a machine and shows it; a click updates one field
// and applies the whole set at once, so there is no separate save step.
INT_PTR CALLBACK R50Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        r50Show(dlg);
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case SR_CMD_MCNREAD:
        // lParam is the machine's name as a char pointer and has to stay valid until the message
        // is handled, also when it is posted.
        if (code == 0 && lParam) {
            readMachine(&g_r50, reinterpret_cast<const char*>(lParam), false);
            r50Show(dlg);
        }
        break;
    case SR_CMD_OPTENABLE:
        // No-gap and cut belong to the standard style, the edge choices to the margin cut.
        // Disabled controls keep their values, and applyMachine still writes those.
        EnableWindow(GetDlgItem(dlg, IDC_OPT_NOGAP), g_r50.style != 1);
        EnableWindow(GetDlgItem(dlg, IDC_R50_CUT), g_r50.style != 1);
        for (int e = IDC_R50_EDGE0; e <= IDC_R50_EDGE2; ++e)
            EnableWindow(GetDlgItem(dlg, e), g_r50.style == 1);
        break;
    case IDC_R50_STANDARD:
    case IDC_R50_MARGINCUT:
        if (code == BN_CLICKED) {
            // Both radio buttons end here, so the state is read from the margin-cut button instead
            // of from the id that was clicked.
            g_r50.style = IsDlgButtonChecked(dlg, IDC_R50_MARGINCUT) == BST_CHECKED ? 1 : 0;
            PostMessageW(dlg, WM_COMMAND, SR_CMD_OPTENABLE, 0);
            applyMachine(&g_r50);
        }
        break;
    case IDC_OPT_NOGAP:
        if (code == BN_CLICKED) {
            g_r50.noGap = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
            applyMachine(&g_r50);
        }
        break;
    case IDC_R50_CUT:
        if (code == BN_CLICKED) {
            g_r50.cut = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
            applyMachine(&g_r50);
        }
        break;
    case IDC_R50_EDGE0:
    case IDC_R50_EDGE1:
    case IDC_R50_EDGE2:
        if (code == BN_CLICKED) {
            // With neither of the other two checked, the edge is 0.
            g_r50.edge = IsDlgButtonChecked(dlg, IDC_R50_EDGE1) == BST_CHECKED   ? 1
                         : IsDlgButtonChecked(dlg, IDC_R50_EDGE2) == BST_CHECKED ? 2
                                                                                 : 0;
            applyMachine(&g_r50);
        }
        break;
    }
    return TRUE;
}

// The R40 counterpart of R50Proc, with the no-gap option as its one control.
INT_PTR CALLBACK R40Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        CheckDlgButton(dlg, IDC_OPT_NOGAP, g_r40.noGap ? BST_CHECKED : BST_UNCHECKED);
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == SR_CMD_MCNREAD && code == 0 && lParam) {
        readMachine(&g_r40, reinterpret_cast<const char*>(lParam), true);
        CheckDlgButton(dlg, IDC_OPT_NOGAP, g_r40.noGap ? BST_CHECKED : BST_UNCHECKED);
    } else if (id == IDC_OPT_NOGAP && code == BN_CLICKED) {
        g_r40.noGap = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
        // An R40 has no margin cut: the other keys go as 0.
        g_r40.style = g_r40.cut = g_r40.edge = 0;
        applyMachine(&g_r40);
    }
    return TRUE;
}

// ---- side panel ------------------------------------------------------------------------------------

void sideDisplayRect(SidePanel* sp, RECT* r)
{
    // The pages are siblings of the tab, so its rectangle is taken in the panel's client
    // coordinates; AdjustRect then reduces it to the area below the labels.
    winRectInParent(sp->tab, r);
    TabCtrl_AdjustRect(sp->tab, FALSE, r);
}

// Places hidden pages too, so switching tabs needs no further sizing. HWND_TOP keeps them above
// the tab control, which covers the same area.
void sidePlacePages(SidePanel* sp)
{
    RECT r;
    sideDisplayRect(sp, &r);
    for (HWND p : {sp->print, sp->r50, sp->r40})
        if (p)
            SetWindowPos(p, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

void sideFillPrinters(SidePanel* sp)
{
    HWND list = GetDlgItem(sp->panel, IDC_SIDE_PRINTER);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int n = jdxPdevMcnGetNum(g_sr->hMcnDir);
    for (int i = 0; i < n; ++i) {
        McnInfo info = {};
        // The structure's size is filled in before the call.
        info.nSize = sizeof info;
        // A skipped machine makes list positions and machine indexes differ: if machine 1 is
        // skipped, machine 2 may stand at position 1. The index therefore goes along as item data,
        // and the selection handler reads it from there.
        if (!jdxPdevMcnGetInfo(g_sr->hMcnDir, i, &info))
            continue;
        wchar_t w[80];
        srWide(info.szName, w, 80);
        LRESULT k = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(k), i);
        if (i == g_sr->nMcn)
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
    }
}

// Tab 0 shows the print page, tab 1 the printer page that suits the selected machine.
void sideShowPage(SidePanel* sp)
{
    int tab = TabCtrl_GetCurSel(sp->tab);
    bool r40 = srIsR40(selectedMachine()) != 0;
    HWND show = sp->print;
    if (tab == 1) {
        show = r40 ? sp->r40 : sp->r50;
        // Sent instead of posted, so the page holds the current machine's values before it becomes
        // visible.
        if (show)
            SendMessageW(show, WM_COMMAND, SR_CMD_MCNREAD, reinterpret_cast<LPARAM>(g_sr->szMcnName));
    }
    // The others are hidden first, so two pages do not show in the same area.
    for (HWND p : {sp->print, sp->r50, sp->r40})
        if (p && p != show)
            ShowWindow(p, SW_HIDE);
    if (show)
        ShowWindow(show, SW_SHOW);
}

// Directs the panel. A new printer goes into g_sr first; the print page, tabs and visible page
// then follow through SR_CMD messages, which the dialog also sends to itself.
INT_PTR CALLBACK SideProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SidePanel* sp = sideOf(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        sp = static_cast<SidePanel*>(jMemAlloc(sizeof(SidePanel)));
        if (!sp) {
            DestroyWindow(dlg);
            return FALSE;
        }
        // The property must be set before the messages below: they enter this procedure again, and
        // WM_COMMAND is ignored while sideOf finds nothing.
        SetPropA(dlg, kProp, sp);
        sp->panel = dlg;
        sp->tab = GetDlgItem(dlg, IDC_SIDE_TAB);
        sp->print = CreateDialogParamW(g_sr->hInstance, L"IDDC_PRN", dlg, PrintProc, 0);
        sp->r50 = CreateDialogParamW(g_sr->hInstance, L"IDDC_RJR50", dlg, R50Proc, 0);
        sp->r40 = CreateDialogParamW(g_sr->hInstance, L"IDDC_RJR40", dlg, R40Proc, 0);
        sidePlacePages(sp);
        sideFillPrinters(sp);
        SendMessageW(dlg, WM_COMMAND, SR_CMD_TABS, 0);
        // Posted, so the page is chosen after the initialization is done.
        PostMessageW(dlg, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
        // Measured against the panel's size at this point; WM_SIZE keeps these distances.
        ctlRectInParent(sp->tab, &sp->tabMargins);
        return FALSE;
    }
    case WM_SIZE:
        if (sp && sp->tab) {
            // The tab comes first, because the pages take their area from it.
            placeByMargins(sp->tab, sp->tabMargins);
            sidePlacePages(sp);
        }
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        if (sp && h && h->hwndFrom == sp->tab && h->code == TCN_SELCHANGE)
            SendMessageW(dlg, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!sp)
            return FALSE;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_SIDE_PRINTER && code == CBN_SELCHANGE) {
            HWND list = GetDlgItem(dlg, IDC_SIDE_PRINTER);
            LRESULT sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
            if (sel == CB_ERR)
                return TRUE;
            // The order matters: index, then name, then the rolls, which are looked up by that
            // name. The last step reads the new machine's values if the printer tab is open, and
            // swaps the R50 and R40 pages where needed.
            g_sr->nMcn = static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
            const MachineRecord* m = selectedMachine();
            // Without a machine the name becomes empty, and pageMachine then finds none.
            jStrCopyBounded(g_sr->szMcnName, sizeof g_sr->szMcnName, m ? m->szName : "");
            if (sp->print)
                SendMessageW(sp->print, WM_COMMAND, SR_CMD_ROLLS, 0);
            SendMessageW(dlg, WM_COMMAND, SR_CMD_TABS, 0);
            SendMessageW(dlg, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
        } else if (id == IDC_SIDE_SETUP && code == BN_CLICKED) {
            // After a change in the machine's own setup its page is told to read again, or it
            // would go on showing the old values and write them back at the next click.
            if (jdxPdevMcnSetup(g_sr->hMcnDir, g_sr->nMcn, dlg)) {
                HWND page = srIsR40(selectedMachine()) ? sp->r40 : sp->r50;
                // The posted pointer refers to the buffer in g_sr, so the page reads the name that
                // stands there when the message arrives.
                if (page)
                    PostMessageW(page, WM_COMMAND, SR_CMD_MCNREAD, reinterpret_cast<LPARAM>(g_sr->szMcnName));
            }
        } else if (id == SR_CMD_TABS && code == 0) {
            // The labels are added once for each tab control; SR_CMD_TABS is also sent at every
            // printer change.
            if (TabCtrl_GetItemCount(sp->tab) == 0) {
                TCITEMW item = {};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<wchar_t*>(L"プリント設定");
                SendMessageW(sp->tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
                item.pszText = const_cast<wchar_t*>(L"プリンタ設定");
                SendMessageW(sp->tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
                // The labels take up part of the tab, so the area for the pages has changed.
                sidePlacePages(sp);
            }
            if (!g_tabsMade) {
                g_tabsMade = 1;
                TabCtrl_SetCurSel(sp->tab, 0);
            }
        } else if (id == SR_CMD_SHOWPAGE && code == 0) {
            sideShowPage(sp);
        }
        return TRUE;
    }
    case WM_DESTROY:
        RemovePropA(dlg, kProp);
        jMemFree(sp);
        // Both windows go down with the panel; cleared handles keep srSideDocumentChanged from
        // sending to them.
        g_printPage = g_costPanel = NULL;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK SetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dlg, IDC_SETUP_SHOWCOST, g_sr->bShowCost ? BST_CHECKED : BST_UNCHECKED);
        // Opens where it was last closed in this process; the first time it is centred on its
        // owner.
        if (g_setupPlaced)
            SetWindowPos(dlg, NULL, g_setupPos.x, g_setupPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        else
            jmtSetWinCenter(dlg, GetParent(dlg));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Stored on OK only. The cost panel itself follows when the print page next gets
            // SR_CMD_SHOWPAGE.
            g_sr->bShowCost = IsDlgButtonChecked(dlg, IDC_SETUP_SHOWCOST) == BST_CHECKED ? 1 : 0;
            EndDialog(dlg, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
        }
        return TRUE;
    case WM_DESTROY: {
        RECT r;
        // The window still exists during WM_DESTROY, so its last position can be read, whichever
        // way it was closed.
        GetWindowRect(dlg, &r);
        g_setupPos = {r.left, r.top};
        g_setupPlaced = true;
        return FALSE;
    }
    }
    return FALSE;
}

}  // namespace

HWND srCreateSide(HWND main)
{
    // g_sr must be set up before this call, since the dialog procedures use it without a check.
    // The result is NULL when the dialog cannot be created.
    return CreateDialogParamW(g_sr->hInstance, L"IDDC_SIDE", main, SideProc, 0);
}

HWND srSidePrintPage(void)
{
    // NULL while there is no side panel.
    return g_printPage;
}

void srSideDocumentChanged(void)
{
    if (!g_printPage)
        return;
    // The design size is shown from the new bounds; SR_CMD_ROLLS then selects the roll again, lays
    // out, refreshes the view and posts the totals.
    printDesignSize(g_printPage);
    SendMessageW(g_printPage, WM_COMMAND, SR_CMD_ROLLS, 0);
}

INT_PTR srSetupDialog(HWND owner)
{
    // Runs modally: 1 after OK, 0 after Cancel, -1 when the dialog could not be created.
    return DialogBoxParamW(g_sr->hInstance, L"IDD_SETUP", owner, SetupProc, 0);
}
