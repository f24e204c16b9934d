// The layer list and the layout box.
#include "layers.h"

#include <commctrl.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "jbase.h"
#include "jknobset.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"
#include "twbase.h"
#include "twnotify.h"
#include "util.h"

namespace {

// ---- layer list ---------------------------------------------------------------------------------

constexpr int kLayerStrip = 19006;
// Number of 16-pixel cells cut from the strip bitmap. The numbers in kOff and kOn index the image
// list built from them, so a new icon number there has to stay below this count.
constexpr int kIcons = 7;

HWND g_layerWin;
HWND g_layerFrame;
// Created in WM_INITDIALOG and destroyed in WM_DESTROY of the layer dialog; the list view uses it
// for the small icons of every column.
HIMAGELIST g_layerImages;

// (off, on) icons of each column; column 3 holds the name.
constexpr int kOff[6] = {0, 0, 4, 0, 0, 0};
// Reading the pair for column 2: kOff gives icon 4 and kOn icon 3, and showRow picks the off icon
// when bit 0x4 is set, since that bit means closed.
constexpr int kOn[6] = {1, 2, 3, 0, 5, 6};

// A NULL window gives a NULL list, which the row functions below turn into a result of 0, so
// callers may pass a layer window that does not exist.
HWND layerList(HWND win)
{
    return win ? GetDlgItem(win, kLayerList) : NULL;
}

// The rows' state bits, by row; the icons show them.
std::vector<WORD> g_layerFlags;

// Reads the stored word and not the icons. A row outside the vector counts as having no bits set.
WORD rowFlags(HWND, int row)
{
    return row >= 0 && row < static_cast<int>(g_layerFlags.size()) ? g_layerFlags[static_cast<size_t>(row)] : 0;
}

// A NULL text leaves the cell's text alone because LVIF_TEXT is then missing from the mask;
// showRow depends on this to change icons only.
void setCell(HWND list, int row, int col, int icon, const char* text)
{
    LVITEMA it = {};
    it.mask = LVIF_IMAGE | (text ? LVIF_TEXT : 0);
    it.iItem = row;
    it.iSubItem = col;
    it.iImage = icon;
    it.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

// Column icons of the bits: 0 current, 1 shown, 2 open (bit 0x4 clear), 4 and 5.
void showRow(HWND list, int row, WORD f)
{
    if (row < 0)
        return;
    // The vector grows on demand: setting row 2 while it is empty makes three entries, with 0 for
    // rows 0 and 1.
    if (row >= static_cast<int>(g_layerFlags.size()))
        g_layerFlags.resize(static_cast<size_t>(row) + 1, 0);
    g_layerFlags[static_cast<size_t>(row)] = f;
    setCell(list, row, 0, (f & 0x8000) ? kOn[0] : kOff[0], NULL);
    setCell(list, row, 1, (f & 0x1) ? kOn[1] : kOff[1], NULL);
    setCell(list, row, 2, (f & 0x4) ? kOff[2] : kOn[2], NULL);
    setCell(list, row, 4, (f & 0x8) ? kOn[4] : kOff[4], NULL);
    setCell(list, row, 5, (f & 0x10) ? kOn[5] : kOff[5], NULL);
}

// Takes the selection and focus marks off a row. A state of 0 under this mask clears just those
// two bits, so the list's highlight is not left looking like a second marking beside the
// current-layer icon.
void clearHighlight(HWND list, int row)
{
    LVITEMA it = {};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
}

// Turns a click into new state bits. Columns 1 and 2 toggle one row and report that row with
// JM_LAYERSET; the other columns make the row current, rewrite all rows and report once with
// JM_LAYERLOAD. A click below the last row arrives with row -1 and is ignored.
void layerClick(HWND dlg, const NMITEMACTIVATE* hit)
{
    HWND list = layerList(dlg);
    const int row = hit->iItem, col = hit->iSubItem;
    if (row < 0 || row >= jLayerWinGetCount(dlg))
        return;
    clearHighlight(list, row);
    if (col == 1 || col == 2) {
        WORD f = rowFlags(list, row);
        // Column 2 can be on (open, bit 0x4 clear) only while column 1 (bit 0x1) is on.
        if (col == 1) {
            // Hiding a layer also closes it: 0x8001 becomes 0x8004. Showing it again sets bit 0x1
            // alone, so 0x8004 becomes 0x8005, shown but still closed.
            if (f & 0x1)
                f = static_cast<WORD>((f | 0x4) & ~0x1);
            else
                f |= 0x1;
        } else {
            // Opening a closed layer shows it too: 0x4 becomes 0x1. Closing one leaves it shown:
            // 0x1 becomes 0x5.
            if (f & 0x4)
                f = static_cast<WORD>((f & ~0x4) | 0x1);
            else
                f |= 0x4;
        }
        showRow(list, row, f);
        // The row is read back after showRow, so the frame gets the new bits together with the
        // name. It lives on the stack, which is enough because SendMessage returns only after the
        // frame has handled it.
        LayerRow r;
        if (jLayerWinGetRow(dlg, row, &r))
            SendMessageA(g_layerFrame, JM_LAYERSET, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    } else {
        // The clicked layer becomes the only current, shown and open one.
        const int n = jLayerWinGetCount(dlg);
        // Bits 0x8 and 0x10 survive in every row. With row 1 clicked, a word of 0x000C there
        // becomes 0x8009, while a previously current 0x8009 elsewhere becomes 0x000C. The message
        // follows the loop, so a frame that reads the rows back sees the finished state.
        for (int i = 0; i < n; ++i) {
            WORD f = rowFlags(list, i);
            f = i == row ? static_cast<WORD>((f | 0x8001) & ~0x4) : static_cast<WORD>((f & ~0x8001) | 0x4);
            showRow(list, i, f);
        }
        SendMessageA(g_layerFrame, JM_LAYERLOAD, 0, 0);
    }
    // The click gave the keyboard focus to this window; handing it back lets the frame receive the
    // next key strokes.
    SetFocus(g_layerFrame);
}

INT_PTR CALLBACK layerDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = layerList(dlg);
        jmtModifyListViewExStyle(list, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
        g_layerImages = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, kIcons, 1);
        HBITMAP strip = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(kLayerStrip));
        // If the image list or the strip could not be made, the loop does not run and the list
        // works on without icons.
        for (int i = 0; i < kIcons && g_layerImages && strip; ++i) {
            HICON icon = jIconFromStrip(dlg, strip, 16 * i, 0);
            ImageList_AddIcon(g_layerImages, icon);
            if (icon)
                DestroyIcon(icon);  // the image list keeps its own copy
        }
        if (strip)
            DeleteObject(strip);
        if (g_layerImages)
            SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(g_layerImages));
        const int widths[6] = {17, 17, 16, 65, 17, 17};
        for (int c = 0; c < 6; ++c)
            jListViewAddColumn(list, c == 3 ? jTransText("名称", NULL) : "", widths[c], c, LVCFMT_LEFT);
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != kLayerList)
            return FALSE;
        HWND list = hdr->hwndFrom;
        // Activating or dragging a row would leave it highlighted, so the marks are removed from
        // all rows.
        if (hdr->code == LVN_ITEMACTIVATE || hdr->code == LVN_BEGINDRAG) {
            const int n = jLayerWinGetCount(dlg);
            for (int i = 0; i < n; ++i)
                clearHighlight(list, i);
        } else if (hdr->code == NM_CLICK) {
            layerClick(dlg, reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        } else if (hdr->code != NM_DBLCLK) {
            // Only these are answered: a 1 to LVN_ITEMCHANGING would refuse every change of a
            // row's own icon (column 0, the current layer's pencil).
            return FALSE;
        }
        // A dialog procedure's own return value only says that the message was handled; the answer
        // the list view sees has to be stored in DWLP_MSGRESULT.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The close box: the frame keeps the place like any tool window's, then it goes.
            const int id = jTW_GetID(dlg);
            // The notification is sent while the window still exists, so the frame can query it.
            // The frame may destroy it while handling the message, hence the IsWindow test before
            // DestroyWindow.
            NMHDR hdr = {dlg, static_cast<UINT_PTR>(id), TN_CLOSED};
            SendMessageA(g_layerFrame, JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
            if (IsWindow(dlg))
                DestroyWindow(dlg);
        } else if (LOWORD(wParam) == kLayerEnter) {
            SetFocus(GetDlgItem(dlg, kLayerEnter));
        }
        return TRUE;
    case WM_DESTROY:
        if (g_layerImages) {
            ImageList_Destroy(g_layerImages);
            g_layerImages = NULL;
        }
        // The stored bits belong to the recorded window, so they are dropped with it; a dialog
        // that was not recorded yet leaves both globals as they are.
        if (dlg == g_layerWin) {
            g_layerWin = NULL;
            g_layerFlags.clear();
        }
        return FALSE;
    default: return FALSE;
    }
}

// ---- layout box ---------------------------------------------------------------------------------

constexpr char kLayBoxProp[] = "LayBox";
constexpr int kLayBoxStrip = 139;

// What one layout box knows: the two frames and which of them is in use, 0 for paper and 1 for
// data. A frame holds two opposite corners as x, y, x, y; when both corners are the same point
// there is no frame.
struct LayBoxRec {
    int nFrame;
    float paper[4];
    float data[4];
};

// The code travels unchanged to the frame in dwFlags. The low hex digit holds the horizontal
// placing, the next digit the vertical one. The fit codes add a higher bit to the centre codes:
// 0x103 is 0x100 with 0x3, 0x230 is 0x200 with 0x30, and 0x433 is 0x400 with 0x33.
struct LayButton {
    int id;
    DWORD code;
    const char* tip;
};
// In the order of the icon strip.
constexpr std::array<LayButton, 13> kButtons = {{
    {kLayBoxLeftOut, 0x1, "左枠外"}, {kLayBoxLeftIn, 0x2, "左枠内"}, {kLayBoxHCentre, 0x3, "左右中央"},
    {kLayBoxRightIn, 0x4, "右枠内"}, {kLayBoxRightOut, 0x5, "右枠外"}, {kLayBoxBottomOut, 0x50, "下枠外"},
    {kLayBoxBottomIn, 0x40, "下枠内"}, {kLayBoxVCentre, 0x30, "上下中央"}, {kLayBoxTopIn, 0x20, "上枠内"},
    {kLayBoxTopOut, 0x10, "上枠外"}, {kLayBoxFitWidth, 0x103, "横ﾌｨｯﾄ"}, {kLayBoxFitHeight, 0x230, "縦ﾌｨｯﾄ"},
    {kLayBoxFitUniform, 0x433, "等比ﾌｨｯﾄ"},
}};

HWND g_layBox;
HWND g_layBoxDlg;
// The buttons show these handles without owning them, so they must outlive the buttons' use and
// are destroyed in WM_DESTROY of the dialog. There is one set, matching the single box that
// jLayBoxCreate allows.
HICON g_layIcons[kButtons.size()];

LayBoxRec* layRec(HWND dlg)
{
    return dlg ? static_cast<LayBoxRec*>(GetPropA(dlg, kLayBoxProp)) : NULL;
}

// Two steps up: the dialog sits in the tool window, and the tool window is a popup, for which
// GetParent returns the owner, here the frame.
HWND frameOfBox(HWND dlg)
{
    HWND tw = GetParent(dlg);
    return tw ? GetParent(tw) : NULL;
}

// Both coordinates must match: a frame with zero width but some height still counts as a frame.
bool isPoint(const float* r)
{
    return r[0] == r[2] && r[1] == r[3];
}

// Shows the selected frame as origin and size. Corners 10, 20, 110, 70 appear as 10.00mm, 20.00mm,
// 100.00mm and 50.00mm; a point shows dashes in all four fields.
void layRefresh(HWND dlg, const LayBoxRec* rec)
{
    const float* r = rec->nFrame ? rec->data : rec->paper;
    const int ids[4] = {kLayBoxX, kLayBoxY, kLayBoxW, kLayBoxH};
    const float v[4] = {r[0], r[1], r[2] - r[0], r[3] - r[1]};
    for (int i = 0; i < 4; ++i) {
        char text[40] = "---";
        if (!isPoint(r))
            std::snprintf(text, sizeof text, "%.2fmm", static_cast<double>(v[i]));
        SetDlgItemTextA(dlg, ids[i], text);
    }
}

INT_PTR CALLBACK layBoxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LayBoxRec* rec = layRec(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        rec = static_cast<LayBoxRec*>(jMemAlloc(sizeof(LayBoxRec)));
        // The record is reachable through the window property alone, so if that cannot be set it
        // is freed at once and the dialog runs without one.
        if (rec && !SetPropA(dlg, kLayBoxProp, rec)) {
            jMemFree(rec);
            rec = NULL;
        }
        HBITMAP strip = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(kLayBoxStrip));
        // All thirteen cut in one read of the strip; every cell has the grey key 0xC0C0C0 at
        // its top-left corner, the colour that becomes transparent.
        std::array<int, kButtons.size()> xs;
        for (size_t i = 0; i < kButtons.size(); ++i)
            xs[i] = 16 * static_cast<int>(i);
        jIconsFromStrip(strip, 0, xs.data(), static_cast<int>(xs.size()), g_layIcons);
        for (size_t i = 0; i < kButtons.size(); ++i) {
            HWND b = GetDlgItem(dlg, kButtons[i].id);
            if (b && g_layIcons[i]) {
                // Without BS_ICON a push button would go on drawing its caption; it is set just
                // for buttons whose icon exists, so the others keep their text.
                SetWindowLongA(b, GWL_STYLE, GetWindowLongA(b, GWL_STYLE) | BS_ICON);
                SendMessageA(b, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(g_layIcons[i]));
            }
            if (b)
                jCtlAddTooltip(b, jTransText(kButtons[i].tip, NULL), jAppGetInstance());
        }
        if (strip)
            DeleteObject(strip);
        // CheckRadioButton unchecks every id from the first to the last, so the two radio ids have
        // to stay adjacent.
        CheckRadioButton(dlg, kLayBoxWhole, kLayBoxEach, kLayBoxWhole);
        HWND list = GetDlgItem(dlg, kLayBoxFrame);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        // The order matters: index 0 is the paper frame and index 1 the data frame, which the
        // CBN_SELCHANGE branch relies on.
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(jTransText("用紙枠", NULL)));
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(jTransText("ﾃﾞｰﾀ枠", NULL)));
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        if (rec)
            layRefresh(dlg, rec);
        return TRUE;
    }
    case WM_DESTROY:
        for (HICON& i : g_layIcons) {
            if (i)
                DestroyIcon(i);
            i = NULL;
        }
        // The property goes first, so layRec cannot hand out a pointer to freed memory for
        // messages that arrive later in the destruction.
        RemovePropA(dlg, kLayBoxProp);
        if (rec)
            jMemFree(rec);
        return TRUE;
    case WM_COMMAND: {
        if (!rec)
            return TRUE;  // without a record the box shows nothing and sends nothing
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // The four floats are copied, so the sender may pass a temporary array. The fields are
        // redrawn even if the other frame is selected; they then show the same values as before.
        if ((id == kLayBoxPaper || id == kLayBoxData) && lParam) {
            std::memcpy(id == kLayBoxPaper ? rec->paper : rec->data, reinterpret_cast<const float*>(lParam),
                        sizeof rec->paper);
            layRefresh(dlg, rec);
            return TRUE;
        }
        if (id == kLayBoxRefresh) {
            layRefresh(dlg, rec);
            return TRUE;
        }
        if (id == kLayBoxFrame && code == CBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessageA(dlg, kLayBoxFrame, CB_GETCURSEL, 0, 0);
            // An answer of CB_ERR, when nothing is selected, falls back to the paper frame.
            rec->nFrame = sel == 1 ? 1 : 0;
            layRefresh(dlg, rec);
            return TRUE;
        }
        for (const LayButton& b : kButtons) {
            if (b.id != id)
                continue;
            const float* r = rec->nFrame ? rec->data : rec->paper;
            HWND frame = frameOfBox(dlg);
            // With no usable frame the request is skipped, but the focus still returns to the
            // document frame.
            if (!isPoint(r)) {
                LayoutRequest req;
                std::memcpy(req.rc, r, sizeof req.rc);
                req.dwFlags = b.code;
                // For example, the left-inside button with the whole-selection radio checked sends
                // dwFlags 0x2 and bEach 0, along with the corners of the frame now displayed.
                req.bEach = IsDlgButtonChecked(dlg, kLayBoxWhole) == BST_CHECKED ? 0 : 1;
                SendMessageA(frame, WM_COMMAND, IDM_LAYOUTREQUEST, reinterpret_cast<LPARAM>(&req));
            }
            SetFocus(frame);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// The frame knows the tool window and not the dialog within it, so new paper and data frames sent
// here are passed down. Before the dialog exists they go no further than the default procedure.
LRESULT CALLBACK layBoxProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && (LOWORD(wParam) == kLayBoxPaper || LOWORD(wParam) == kLayBoxData) && g_layBoxDlg)
        SendMessageA(g_layBoxDlg, WM_COMMAND, wParam, lParam);
    if (msg == WM_DESTROY && tw == g_layBox) {
        g_layBox = NULL;
        g_layBoxDlg = NULL;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

// Creates the layer list or returns the one already open. The frame handle is stored before the
// dialog is created because the dialog's messages use it. The list starts empty; the
// IDM_REFRESH_LAYERS command at the end asks the frame to fill it.
HWND jLayerWinCreate(HINSTANCE instance, HWND frame, int id)
{
    if (g_layerWin && IsWindow(g_layerWin))
        return g_layerWin;
    g_layerFrame = frame;
    HWND dlg = CreateDialogParamA(instance, jTransText("IDD_LAYER", NULL), frame, layerDlgProc, 0);
    if (!dlg)
        return NULL;
    g_layerWin = dlg;
    jTW_SetID(dlg, id);
    ShowWindow(dlg, SW_SHOWNA);
    jToolWinNotifyOpened(dlg, id);
    // The frame is told of the opening synchronously and may close the window in response, so the
    // handle is tested again before it is used or returned.
    if (!IsWindow(dlg))
        return NULL;
    SendMessageA(frame, WM_COMMAND, IDM_REFRESH_LAYERS, 0);
    SetActiveWindow(frame);
    return dlg;
}

HWND jLayerWinGetWnd(void)
{
    return g_layerWin && IsWindow(g_layerWin) ? g_layerWin : NULL;
}

// Rows and stored bits are cleared together; bits left behind would be taken for those of the next
// rows added at the same positions.
int jLayerWinDeleteAll(HWND win)
{
    HWND list = layerList(win);
    if (!list)
        return 0;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    g_layerFlags.clear();
    return 1;
}

int jLayerWinGetCount(HWND win)
{
    HWND list = layerList(win);
    return list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int jLayerWinSetRow(HWND win, int index, const LayerRow* row)
{
    HWND list = layerList(win);
    if (!list || !row)
        return 0;
    const int count = jLayerWinGetCount(win);
    // With three rows, -1 appends row 3, 0 to 2 replace a row, and 3 or -2 is refused.
    if (index < -1 || index >= count)
        return 0;
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = index == -1 ? count : index;
    it.pszText = const_cast<char*>("");
    // The row must exist before its other columns can be set, so it is inserted empty first. The
    // index the list answers with is used from here on; a negative one means failure.
    if (index == -1)
        it.iItem = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
    if (it.iItem < 0)
        return 0;
    char name[65];
    std::memcpy(name, row->szName, sizeof row->szName);
    name[64] = 0;  // a name filling the whole field still ends
    setCell(list, it.iItem, 3, -1, name);
    showRow(list, it.iItem, row->wFlags);
    return 1;
}

// Joins the two stores of a row: the bits from g_layerFlags and the name from column 3 of the
// list. Fields of the result that neither supplies are zero.
int jLayerWinGetRow(HWND win, int index, LayerRow* out)
{
    HWND list = layerList(win);
    if (!list || !out || index < 0 || index >= jLayerWinGetCount(win))
        return 0;
    std::memset(out, 0, sizeof *out);
    out->wFlags = rowFlags(list, index);
    char name[65] = "";
    LVITEMA it = {};
    it.iSubItem = 3;
    it.pszText = name;
    it.cchTextMax = sizeof name;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
    jStrCopyBounded(out->szName, sizeof out->szName, name);
    return 1;
}

// Replaces the whole content. A NULL table, or one without rows, empties the list and still counts
// as success; 0 is returned for a NULL window.
int jLayerWinFill(HWND win, HGDB, const LayerTable* table)
{
    if (!win)
        return 0;
    jLayerWinDeleteAll(win);
    if (!table || !table->pRows)
        return 1;
    // The rows of the table handed over (the frame hands the drawing's first three).
    for (int i = 0; i < table->nCount; ++i) {
        LayerRow r = table->pRows[i];
        // The current mark comes from nCurrent and not from the row's own bit: with nCurrent 1,
        // row 1 turns from 0x0001 into 0x8001 and any other row loses 0x8000. The change is made
        // on a copy, so the caller's table stays untouched.
        r.wFlags = static_cast<WORD>(i == table->nCurrent ? (r.wFlags | 0x8000) : (r.wFlags & ~0x8000));
        jLayerWinSetRow(win, -1, &r);
    }
    return 1;
}

HWND jLayBoxCreate(HINSTANCE instance, HWND frame, int id)
{
    if (g_layBox && IsWindow(g_layBox))
        return g_layBox;
    HWND tw = jToolWinCreate(instance, frame, WS_POPUP, id, layBoxProc);
    if (!tw)
        return NULL;
    // Recorded before the dialog is made, so that if the dialog fails, destroying the tool window
    // lets layBoxProc recognise it and clear the global.
    g_layBox = tw;
    SetWindowTextA(tw, jTransText("ﾚｲｱｳﾄBOX", NULL));
    SetWindowPos(tw, NULL, 0, 0, 179, 222, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_layBoxDlg = CreateDialogParamA(jAppGetInstance(), jTransText("IDDF_LAYBOX", NULL), tw, layBoxDlgProc, 0);
    if (!g_layBoxDlg) {
        DestroyWindow(tw);
        return NULL;
    }
    // The dialog's size follows its font (the Japanese one is wider than 179 x 222): the tool
    // window takes the dialog's outer size, never less, so no button column is cut off.
    RECT dr;
    GetWindowRect(g_layBoxDlg, &dr);
    int dx = 0, dy = 0;
    jTW_ClientWndDiff(tw, &dx, &dy);
    // The dialog's outer size plus the tool window's border. A 200 x 230 dialog with differences
    // of 6 and 20 gives 206 x 250; one of 160 x 190 gives 166 x 210 and is raised to 179 x 222.
    const int cx = dr.right - dr.left + dx, cy = dr.bottom - dr.top + dy;
    SetWindowPos(tw, NULL, 0, 0, cx > 179 ? cx : 179, cy > 222 ? cy : 222, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rc;
    jTW_GetClientRect(tw, &rc);
    // The dialog is then stretched over the resulting client area, which can be larger than the
    // dialog when the minimum size applied.
    jTW_SetWindowPos(g_layBoxDlg, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
    ShowWindow(tw, SW_SHOWNA);
    ShowWindow(g_layBoxDlg, SW_SHOW);
    jToolWinNotifyOpened(tw, id);
    if (!IsWindow(tw))
        return NULL;
    SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
    SetActiveWindow(frame);
    return tw;
}

HWND jLayBoxGetWnd(void)
{
    return g_layBox && IsWindow(g_layBox) ? g_layBox : NULL;
}

// Depends on the tool window being alive, so a dialog handle is not returned after its container
// has gone.
HWND jLayBoxGetDialog(void)
{
    return jLayBoxGetWnd() ? g_layBoxDlg : NULL;
}
