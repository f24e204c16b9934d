// The developer dialogs. Each kind keeps its window rectangle when it closes and opens there
// again; the first opening is centred on the screen (paper and widen-path dialogs) or at the
// template's place.
#include "devdlgs.h"

#include <commctrl.h>
#include <math.h>
#include <stdio.h>
#include <stdarg.h>
#include <stdlib.h>

#include <string>

#include "dlgtext.h"
#include "docwin.h"
#include "jtessel.h"
#include "kvapp.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// Where a dialog kind stood when it last closed. shown stays false until keepPlace has stored a
// rectangle, which is how restorePlace tells a first opening from a later one. The places are
// plain statics, so they last until the program ends and are not saved.
struct Place {
    bool shown = false;
    RECT rc = {};
};
// One place per dialog kind. The three list dialogs share the template IDD_W_LIST but not their
// position.
Place g_debugPlace, g_docListPlace, g_childListPlace, g_menuListPlace, g_paperPlace, g_widenPlace;

void restorePlace(HWND dlg, const Place& p, bool centre)
{
    // Only the position is put back. SWP_NOSIZE makes the two zeros for width and height count for
    // nothing, so the dialog keeps the size of its template.
    if (p.shown)
        SetWindowPos(dlg, NULL, p.rc.left, p.rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (centre)
        jmtSetWinCenter(dlg, GetDesktopWindow());
}

// Called from WM_DESTROY, when the window still exists and can be measured. If the measuring
// fails, shown is not set here, so a dialog without a stored place still counts as not yet opened.
void keepPlace(HWND dlg, Place& p)
{
    if (GetWindowRect(dlg, &p.rc))
        p.shown = true;
}

// Unicode dialogs: their Japanese texts show in either interface language.
INT_PTR run(HWND frame, const char* name, DLGPROC proc, LPARAM lp)
{
    return jDlgRunNamed(frame, name, 0, proc, lp);
}

void setTitle(HWND dlg, const char* japanese)
{
    jWinSetTextSjis(dlg, jTransText(japanese, NULL));
}

HWND listOf(HWND dlg)
{
    return GetDlgItem(dlg, IDC_WL_LIST);
}

// Fills one line of a list view from left to right. The first cell creates the item and the others
// are set as its sub-items, so the order cannot be changed: a sub-item needs an existing item. The
// number of cells should match the columns the dialog has added.
void addRow(HWND lv, int row, std::initializer_list<std::string> cells)
{
    int col = 0;
    for (const std::string& c : cells) {
        if (col == 0)
            jListViewAddItem(lv, c.c_str(), row);
        else
            jListViewSetSubItem(lv, c.c_str(), row, col);
        ++col;
    }
}

std::string fmt(const char* f, ...)
{
    // Longer results are cut to 511 characters plus the terminator. The arguments are variadic, so
    // a std::string has to be passed as c_str().
    char b[512];
    va_list ap;
    va_start(ap, f);
    vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

INT_PTR listClose(HWND dlg, WPARAM wParam)
{
    // Ends a list dialog with 1 for OK and 0 for Cancel. The functions that open the lists test
    // only for >= 0, so both count as success there.
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wParam) == IDOK);
        return TRUE;
    }
    return FALSE;
}

// A command the child list dialog posts to itself. It shares the number space of the control ids
// and must differ from those used in the template.
constexpr int kCmdFillChildren = 332;

// Rebuilds the whole list, so it serves the first filling and each later update alike. It takes
// direct children only, in their z-order from the top, and includes hidden ones, which get the ×
// mark. With a null parent the list is just emptied.
void fillChildren(HWND dlg, HWND parent)
{
    HWND lv = listOf(dlg);
    ListView_DeleteAllItems(lv);
    int row = 0;
    for (HWND w = parent ? GetWindow(parent, GW_CHILD) : NULL; w; w = GetWindow(w, GW_HWNDNEXT), ++row) {
        char text[256] = "", cls[256] = "";
        GetWindowTextA(w, text, sizeof text);
        GetClassNameA(w, cls, sizeof cls);
        RECT r = {};
        GetWindowRect(w, &r);
        // The cells follow the column order set in ChildWinListDlgProc. The handle is printed with
        // its low 32 bits, which are the significant ones of a window handle on 64-bit Windows
        // too.
        addRow(lv, row,
               {fmt("%d", row), fmt("%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(w))),
                fmt("%u", static_cast<unsigned>(GetWindowLongPtrA(w, GWLP_ID))), text, cls,
                jTransText(IsWindowVisible(w) ? "○" : "×", NULL),
                fmt("(% 4d, % 4d, % 4d % 4d)", static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                    static_cast<int>(r.bottom))});
    }
}

// Set in WM_INITDIALOG and cleared in WM_DESTROY. The fill command arrives later as a message of
// its own, without the lParam that brought the window.
HWND g_childParent;

// The paper dialog's working copy.
ViewPaper* g_paperTarget;
// Field edits change only this copy; the caller's ViewPaper is written on OK, so Cancel has
// nothing to take back.
ViewPaper g_paperWork;

void showPaperField(HWND dlg, int id, float v)
{
    char t[32];
    snprintf(t, sizeof t, "%.2f", static_cast<double>(v));
    SetDlgItemTextA(dlg, id, t);
}

// Reads a field, brings the value into 0 to 1000, writes it back with two decimals and stores it
// in the working copy. "12.3" becomes 12.30, "-5" and "abc" become 0.00, "2500" becomes 1000.00.
void takePaperField(HWND dlg, int id)
{
    char t[12] = "";
    GetDlgItemTextA(dlg, id, t, sizeof t);  // at most 11 characters
    float v = static_cast<float>(atof(t));
    // Written as a negation so that a NaN, for which every comparison is false, becomes 0 as well.
    if (!(v >= 0))
        v = 0;
    if (v > 1000)
        v = 1000;
    showPaperField(dlg, id, v);
    // Each size exists twice in ViewPaper, and both members must get the same value. Any id other
    // than the width counts as the height.
    if (id == IDC_WP_WIDTH)
        g_paperWork.w = g_paperWork.iw = v;
    else
        g_paperWork.h = g_paperWork.ih = v;
}

bool ticked(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

// Paints the sample: a 40 by 40 square whose outline is widened with the chosen join and width,
// and on request the original square on top. The settings are read from the controls at each call,
// so a repaint is enough to show a change.
void drawWiden(HWND dlg, HDC dc)
{
    DWORD join = ticked(dlg, IDC_WW_ROUND) ? PS_JOIN_ROUND : ticked(dlg, IDC_WW_BEVEL) ? PS_JOIN_BEVEL : PS_JOIN_MITER;
    BOOL ok = FALSE;
    int width = static_cast<int>(GetDlgItemInt(dlg, IDC_WW_WIDTH, &ok, FALSE));
    // Empty or non-numeric text gives width 0. The field is read unsigned, so a number such as
    // 3000000000 turns negative in the cast and also ends at 0, while 250 is cut to 100.
    if (!ok || width < 0)
        width = 0;
    if (width > 100)
        width = 100;
    LOGBRUSH lb = {BS_SOLID, RGB(255, 0, 0), 0};
    // The pen has to be a geometric one: join styles apply to such pens only, and WidenPath needs
    // one as well.
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | join, static_cast<DWORD>(width), &lb, 0, NULL);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
    HBRUSH cyan = CreateSolidBrush(RGB(204, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    HGDIOBJ oldBrush = SelectObject(dc, red);
    SetMiterLimit(dc, 10.0f, NULL);
    // Records the square as a path without drawing it. CloseFigure supplies the fourth side and
    // makes the last corner a join like the others, where a plain LineTo would leave two line ends
    // with caps.
    auto square = [&] {
        BeginPath(dc);
        MoveToEx(dc, 80, 80, NULL);
        LineTo(dc, 80, 120);
        LineTo(dc, 120, 120);
        LineTo(dc, 120, 80);
        CloseFigure(dc);
        EndPath(dc);
    };
    square();
    // Replaces the path by the outline that the selected pen would paint, so the wide pen must
    // still be selected here and the blue one comes after it. With width 30 and a miter join, the
    // outer edge runs from 65 to 135 and the inner one from 95 to 105.
    WidenPath(dc);
    SelectObject(dc, blue);
    SelectObject(dc, cyan);
    SetPolyFillMode(dc, WINDING);
    const bool line = ticked(dlg, IDC_WW_LINE), fill = ticked(dlg, IDC_WW_FILL);
    // Stroking or filling uses up the path, so both together need the combined call. With neither
    // chosen the path is discarded, so that none stays behind in the control's device context.
    if (line && fill)
        StrokeAndFillPath(dc);
    else if (line)
        StrokePath(dc);
    else if (fill)
        FillPath(dc);
    else
        AbortPath(dc);
    if (ticked(dlg, IDC_WW_SOURCE)) {
        SelectObject(dc, dotted);
        // The first path is gone by now and has to be recorded again.
        square();
        StrokePath(dc);
    }
    // The old objects go back first: a pen or brush must not be deleted while it is selected into
    // a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(wide);
    DeleteObject(red);
    DeleteObject(dotted);
    DeleteObject(blue);
    DeleteObject(cyan);
}

}  // namespace

// ---- debug settings ----

INT_PTR CALLBACK DebugDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dlg, IDC_WD_DIRECT, (jAppGetDevFlags() & kDevFlagDirectOnly) ? BST_CHECKED : BST_UNCHECKED);
        jFepControl(dlg, 0);
        restorePlace(dlg, g_debugPlace, false);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Reads the current flags again and changes the one bit, so the other developer flags
            // keep their values.
            unsigned f = jAppGetDevFlags();
            f = ticked(dlg, IDC_WD_DIRECT) ? (f | kDevFlagDirectOnly) : (f & ~kDevFlagDirectOnly);
            jAppSetDevFlags(f);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        keepPlace(dlg, g_debugPlace);
        return FALSE;
    }
    return FALSE;
}

int jDebugDlg(HWND frame)
{
    // Gives 1 only after OK, whether or not the box was changed.
    return jDlgRunNamed(frame, "IDD_W_DEBUG", 1, DebugDlgProc, 0) == 1;
}

// ---- the three lists ----

INT_PTR CALLBACK DocInfoListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        setTitle(dlg, "MDIﾄﾞｷｭﾒﾝﾄ情報");
        HWND lv = listOf(dlg);
        jListViewAddColumn(lv, jTransText("項目", NULL), 120, 0, LVCFMT_LEFT);
        jListViewAddColumn(lv, jTransText("値", NULL), 400, 1, LVCFMT_LEFT);
        const DocInfo* di = reinterpret_cast<const DocInfo*>(lParam);
        // With a null pointer the dialog still opens, showing its columns and no rows.
        if (di) {
            const PaperInfo& p = di->paper;
            addRow(lv, 0, {"szMcn", fmt("%s", p.szMcn)});
            addRow(lv, 1, {"szName", fmt("%s", p.szName)});
            addRow(lv, 2, {"si", fmt("(%.2f), (%.2f)", static_cast<double>(p.fWidth), static_cast<double>(p.fHeight))});
            addRow(lv, 3, {"bLandPaper", fmt("%d", p.bLandPaper)});
        }
        restorePlace(dlg, g_docListPlace, false);
        return TRUE;
    }
    case WM_COMMAND:
        return listClose(dlg, wParam);
    case WM_DESTROY:
        keepPlace(dlg, g_docListPlace);
        return FALSE;
    }
    return FALSE;
}

int jDocInfoListDlg(HWND frame)
{
    DocInfo* di = jDocGetInfo(jFrameGetActiveDoc(frame));
    if (!di)
        return 0;
    // The dialog gets the document's own DocInfo and not a copy, which it only reads, and only
    // while it is being set up.
    return run(frame, "IDD_W_LIST", DocInfoListDlgProc, reinterpret_cast<LPARAM>(di)) >= 0;
}

INT_PTR CALLBACK ChildWinListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_childParent = reinterpret_cast<HWND>(lParam);
        setTitle(dlg, "子ウィンドウ情報");
        HWND lv = listOf(dlg);
        jmtModifyListViewExStyle(lv, 0, 0x21);
        // The titles in column order, which fillChildren has to follow. The null entry stands for
        // the one title that is translated at run time.
        const struct {
            const char* text;
            int width;
        } cols[] = {{"idx", 25}, {"HWND", 20}, {"ID", 35}, {"text", 100}, {"class", 130}, {NULL, 30}, {"RECT", 130}};
        int i = 0;
        for (const auto& c : cols) {
            jListViewAddColumn(lv, c.text ? c.text : jTransText("表示", NULL), c.width, i, LVCFMT_LEFT);
            ++i;
        }
        jWinSetTextSjis(GetDlgItem(dlg, IDC_WL_SUB1), jTransText("表示更新", NULL));
        EnableWindow(GetDlgItem(dlg, IDC_WL_SUB2), FALSE);
        // Posted, so the list is filled by a later message, after the initialisation has finished
        // and the dialog has its place.
        PostMessageA(dlg, WM_COMMAND, kCmdFillChildren, 0);
        restorePlace(dlg, g_childListPlace, false);
        return TRUE;
    }
    case WM_COMMAND:
        // The button and the posted command share this branch, so an update does the same as the
        // first filling.
        if (LOWORD(wParam) == kCmdFillChildren || LOWORD(wParam) == IDC_WL_SUB1) {
            fillChildren(dlg, g_childParent);
            return TRUE;
        }
        return listClose(dlg, wParam);
    case WM_DESTROY:
        keepPlace(dlg, g_childListPlace);
        g_childParent = NULL;
        return FALSE;
    }
    return FALSE;
}

int jChildWinListDlg(HWND owner, HWND parent)
{
    if (!parent)
        return 0;
    return run(owner, "IDD_W_LIST", ChildWinListDlgProc, reinterpret_cast<LPARAM>(parent)) >= 0;
}

INT_PTR CALLBACK MenuListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        setTitle(dlg, "メニュー情報チェック");
        HWND lv = listOf(dlg);
        jmtModifyListViewExStyle(lv, 0, 0x21);
        const struct {
            const char* text;
            int width;
        } cols[] = {{"i", 20}, {"ID", 80}, {"Type", 80}, {"State", 80}, {"str", 100}, {"SubMenu", 80}, {"ID2", 80}};
        int c = 0;
        for (const auto& col : cols)
            jListViewAddColumn(lv, col.text, col.width, c++, LVCFMT_LEFT);
        HMENU menu = reinterpret_cast<HMENU>(lParam);
        // GetMenuItemCount answers -1 on failure, and the loop then does not run at all.
        const int n = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < n; ++i) {
            char text[300] = "";
            MENUITEMINFOA mi = {};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
            mi.dwTypeData = text;
            // On input cch is the room in the buffer, and the call overwrites it with the length
            // of the text. The structure is therefore built anew for each item.
            mi.cch = sizeof text - 1;
            if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &mi))
                continue;
            // The last cell asks for the id a second way. For an item that opens a submenu
            // GetMenuItemID answers -1, which %u shows as 4294967295, while wID shows the value
            // stored in the item.
            addRow(lv, i,
                   {fmt("%d", i), fmt("%u", mi.wID), fmt("0x%08X", mi.fType), fmt("0x%08X", mi.fState), text,
                    mi.hSubMenu ? "not NULL" : "NULL", fmt("%u", GetMenuItemID(menu, i))});
        }
        restorePlace(dlg, g_menuListPlace, false);
        return TRUE;
    }
    case WM_COMMAND:
        return listClose(dlg, wParam);
    case WM_DESTROY:
        keepPlace(dlg, g_menuListPlace);
        return FALSE;
    }
    return FALSE;
}

int devMenuListDlg(HWND frame)
{
    // The eighth pop-up; a menu bar with fewer pop-ups has nothing to list.
    HMENU bar = frame ? GetMenu(frame) : NULL;
    // Positions count from 0. The result is also null when the item at that position exists but
    // opens no submenu.
    HMENU sub = bar ? GetSubMenu(bar, 7) : NULL;
    if (!sub)
        return 0;
    return run(frame, "IDD_W_LIST", MenuListDlgProc, reinterpret_cast<LPARAM>(sub)) >= 0;
}

// ---- paper size ----

INT_PTR CALLBACK PaperSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        g_paperTarget = reinterpret_cast<ViewPaper*>(lParam);
        g_paperWork = g_paperTarget ? *g_paperTarget : ViewPaper{};
        // Position and size start from the ix, iy, iw and ih members, so whatever x, y, w and h
        // held before is replaced when OK copies the structure back.
        g_paperWork.x = g_paperWork.ix;
        g_paperWork.y = g_paperWork.iy;
        g_paperWork.w = g_paperWork.iw;
        g_paperWork.h = g_paperWork.ih;
        showPaperField(dlg, IDC_WP_WIDTH, g_paperWork.iw);
        showPaperField(dlg, IDC_WP_HEIGHT, g_paperWork.ih);
        jFepControl(dlg, 0);
        restorePlace(dlg, g_paperPlace, true);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_WP_WIDTH:
        case IDC_WP_HEIGHT:
            // The value is taken when the field loses the focus and not at each keystroke, since
            // writing the cleaned number back would disturb the typing.
            if (HIWORD(wParam) == EN_KILLFOCUS)
                takePaperField(dlg, LOWORD(wParam));
            return TRUE;
        case IDOK:
            // Moving the focus makes a field that is still being edited send EN_KILLFOCUS first.
            // Both fields are then read once more, so the result is what they show: a height of
            // 210.567 comes back as 210.57 even if nobody touched it.
            SetFocus(GetDlgItem(dlg, IDOK));
            takePaperField(dlg, IDC_WP_WIDTH);
            takePaperField(dlg, IDC_WP_HEIGHT);
            if (g_paperTarget)
                *g_paperTarget = g_paperWork;
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        keepPlace(dlg, g_paperPlace);
        g_paperTarget = NULL;
        return FALSE;
    }
    return FALSE;
}

int jPaperSizeDlg(HWND frame, ViewPaper* paper)
{
    if (!paper)
        return 0;
    // Modal, so the caller's ViewPaper has to stay valid only until this returns. The answer is 1
    // only when OK has written to it.
    return run(frame, "IDD_W_SETUPPAPER", PaperSizeDlgProc, reinterpret_cast<LPARAM>(paper)) == 1;
}

// ---- widen path ----

INT_PTR CALLBACK WidenPathDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dlg, IDC_WW_SOURCE, BST_CHECKED);
        CheckDlgButton(dlg, IDC_WW_LINE, BST_CHECKED);
        // Clears every button whose id lies between the two limits and checks the last argument,
        // so the three join ids must stay next to each other in number.
        CheckRadioButton(dlg, IDC_WW_MITER, IDC_WW_ROUND, IDC_WW_MITER);
        SetDlgItemInt(dlg, IDC_WW_WIDTH, 30, FALSE);
        restorePlace(dlg, g_widenPlace, true);
        return TRUE;
    // The area control asks for its background brush before it paints, and the sample is drawn
    // into the device context that comes with that request. The null brush returned keeps the
    // control from painting a background over it. Other static controls get the default treatment.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dlg, IDC_WW_AREA)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT r;
            GetClientRect(reinterpret_cast<HWND>(lParam), &r);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            drawWiden(dlg, dc);
            return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        }
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_WW_SOURCE:
        case IDC_WW_LINE:
        case IDC_WW_FILL:
        case IDC_WW_MITER:
        case IDC_WW_BEVEL:
        case IDC_WW_ROUND:
            // Nothing is drawn here. The repaint makes the area control ask for its brush again,
            // and drawWiden then reads the new settings.
            InvalidateRect(dlg, NULL, TRUE);
            return TRUE;
        case IDC_WW_WIDTH:
            if (HIWORD(wParam) == EN_CHANGE)
                InvalidateRect(dlg, NULL, TRUE);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // The dialog yields no data, so OK and Cancel end it alike, and jWidenPathDlg answers
            // 1 for both.
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        keepPlace(dlg, g_widenPlace);
        return FALSE;
    }
    return FALSE;
}

int jWidenPathDlg(HWND frame)
{
    return run(frame, "IDD_W_WIDTHPATH", WidenPathDlgProc, 0) >= 0;
}

int jDevViewHook(HWND, HGDB)
{
    return 0;
}
