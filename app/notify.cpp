// Frame notification routing: JM_TOOLNOTIFY and JM_CTLNOTIFY by code, the layer window's two
// messages, document activation and drops, the bar brush and the task log.
#include "notify.h"

#include <stdio.h>
#include <string.h>

#include "bars.h"
#include "doccmds.h"
#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "imginlay.h"
#include "indexdlg.h"
#include "jknobset.h"
#include "kvids.h"
#include "jtessel.h"
#include "keys.h"
#include "kvapp.h"
#include "layers.h"
#include "layout.h"
#include "listfiles.h"
#include "lists.h"
#include "palsheet.h"
#include "panels.h"
#include "textwin.h"
#include "toolhost.h"
#include "trans.h"
#include "winfind.h"
#include "jbase.h"

namespace {

// onLayerSet copies exactly this many raw bytes from the pointer in its message, so the size must
// stay equal to LayerRow; the assert below stops the build when the structure's packing or fields
// change.
constexpr int kLayerRowSize = 66;
// Top bit of a row's flag word: the row is the current layer. Both layer handlers test it to
// decide which layer the view writes to.
constexpr WORD kLayerCurrent = 0x8000;
static_assert(sizeof(LayerRow) == kLayerRowSize, "layer rows are 66 bytes");
// The control library's blank tool window sends its caption gestures with its own names.
static_assert(int{TN_TOGGLE} == int{JKS_TN_TOGGLE} && int{TN_TOGGLE2} == int{JKS_TN_TOGGLE2}, "one code per gesture");

// A non-empty folder from a tool window becomes the source finder's folder (bounded).
void rememberSosDir(HWND frame, const char* folder)
{
    // A null or empty folder leaves the remembered one in place, so callers can pass on whatever
    // the tool window gave them.
    if (!folder || !folder[0])
        return;
    EnvSettings* env = jFrameGetEnvPtr(frame);
    if (env)
        jStrCopyBounded(env->szSosDir, sizeof env->szSosDir, folder);
}

// Lets callers pass a window lookup straight in: when the tool window is not open, the send is
// skipped. The answer is dropped, so this does not suit messages that query something.
void sendIf(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd)
        SendMessageA(hwnd, msg, wParam, lParam);
}

// The source browser 303, opened when it is not there; laid out again when it is docked.
HWND showBrowser(HWND frame, FrameInfo* fi)
{
    HWND brw = jWinFindById(frame, ID_BROWSER);
    if (!brw) {
        toolWinOpen(frame, jAppGetInstance(), ID_BROWSER, 6, fi->nUiMode, fi->nViewMode);
        // The window is looked up again after the opening, so a failed opening shows up as NULL
        // here. Callers must expect NULL and go through sendIf.
        brw = jWinFindById(frame, ID_BROWSER);
    }
    // Only a docked browser takes room in the frame. The layout is redone even when the browser
    // was already open.
    if (brw && !jTW_IsFLT(brw)) {
        LayoutFrame(frame);
        toolWinRepaintBars(frame);
    }
    return brw;
}

// Has the frame lay itself out again by posting the WM_SIZE it would get for its present client
// area, for instance MAKELPARAM(800, 600) for 800 by 600. Being posted, it runs after the current
// handler has returned.
void postSize(HWND frame)
{
    RECT rc;
    GetClientRect(frame, &rc);
    PostMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

// Applies a splitter drag to the stored sizes: the id of the bar selects either a column's width
// (horizontal distance) or the split between two items of a column (vertical distance). The frame
// is then laid out from these sizes.
LRESULT onDragMoved(HWND frame, FrameInfo* fi, const TnDragMoved* r)
{
    int dx = r->ptTo.x - r->ptFrom.x, dy = r->ptTo.y - r->ptFrom.y;
    int id = static_cast<int>(r->hdr.idFrom);
    RECT client;
    GetClientRect(frame, &client);
    // Widths and heights stay usable whatever the drag: at least the minimum, at most the frame.
    auto widen = [&](SideColumn& side) {
        int w = side.nWidth + dx;
        int maxW = (client.right - client.left) - kSideMinWidth;
        // The upper limit comes first and the minimum last, so the minimum wins in a narrow frame.
        // With a minimum of 100 and a client width of 150, maxW is 50 and the width still ends at
        // 100.
        if (w > maxW) w = maxW;
        if (w < kSideMinWidth) w = kSideMinWidth;
        side.nWidth = w;
    };
    // Moves the border above item k; k is the offset of the bar's id from the first bar id of its
    // column, so first + 2 gives item 2.
    auto resplit = [&](SideColumn& side, int k) {
        int j = -1;
        // Looks upwards for the nearest item whose window exists, since items without a window
        // have no visible height to trade. With k = 3 and no window for item 2, item 1 takes the
        // change.
        for (int i = k - 1; i >= 0; --i) {
            if (side.items[i].nId > 0 && jWinFindById(frame, side.items[i].nId)) {
                j = i;
                break;
            }
        }
        if (j < 0)
            j = 0;
        // What one item gains the other loses, so their sum stays the same: heights 200 and 150
        // with dy = 30 become 230 and 120.
        int a = side.items[j].nHeight + dy, b = side.items[k].nHeight - dy;
        if (a < kSideItemMinHeight || b < kSideItemMinHeight)
            return;  // the drag would squash an item: keep both as they are
        side.items[j].nHeight = a;
        side.items[k].nHeight = b;
    };
    if (id == ID_SIDEBAR1)
        widen(fi->side1);
    else if (id == ID_SIDEBAR2)
        widen(fi->side2);
    else if (id >= ID_ITEMBAR1_FIRST && id <= ID_ITEMBAR1_FIRST + 4)
        resplit(fi->side1, id - ID_ITEMBAR1_FIRST);
    else if (id >= ID_ITEMBAR2_FIRST && id <= ID_ITEMBAR2_FIRST + 4)
        resplit(fi->side2, id - ID_ITEMBAR2_FIRST);
    // Sent, not posted, so the layout is done before the drag notification is answered. It also
    // goes out when resplit kept the old heights.
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return 1;
}

// Supplies a tool window that has just opened with its contents: folder, source list or browser
// settings go straight to the sender, while palette and pen are refreshed by posted commands that
// run once the notification is over.
LRESULT onOpened(HWND frame, FrameInfo* fi, HWND sender, int id)
{
    // A floating window is clamped into place before it gets its contents; a docked one is left to
    // the frame's layout.
    if (jTW_IsFLT(sender))
        toolWinClampPlace(frame, sender, id, 0);
    EnvSettings* env = fi->pEnv;
    switch (id) {
    case ID_PALETTE: PostMessageA(frame, WM_COMMAND, IDM_REFRESH_PALETTE, 0); break;
    case ID_SPOTCOLOR: toolWinSpotColorRefresh(frame, sender); break;
    case ID_PEN: PostMessageA(frame, WM_COMMAND, IDM_REFRESH_PEN, 0); break;
    case ID_SRCFINDER:
    case ID_SRCFINDER2:
        if (env)
            SendMessageA(sender, JM_SOS_SETFOLDER, 0, reinterpret_cast<LPARAM>(env->szSosDir));
        break;
    case ID_SRCDIRECT: SendMessageA(sender, JM_SRC_SETLIST, reinterpret_cast<WPARAM>(fi->hSources), 0); break;
    case ID_SRCDIRECT2: SendMessageA(sender, JM_SRC_SETLIST, reinterpret_cast<WPARAM>(fi->hSourcesInlay), 0); break;
    case ID_BROWSER:
        // This does not depend on the settings record; the folder, tip size and double-click mode
        // below are sent only when there is one.
        SendMessageA(sender, JM_BRW_SETDATA, 0, reinterpret_cast<LPARAM>(fi->pWinPrinter));
        if (env) {
            SendMessageA(sender, JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(env->szSosDir));
            SendMessageA(sender, JM_BRW_SETTIPSIZE, 0, env->nBrwTipSize);
            SendMessageA(sender, JM_BRW_SETDBLCLICK, 0, env->nBrwDblClick);
        }
        break;
    }
    return 1;
}

// Records how the window was closed, then leaves its destruction to JM_TOOLDESTROY. A floating
// window is stored as kind 1 with its screen rectangle, a docked one as kind 3 without any.
LRESULT onClosed(HWND frame, FrameInfo* fi, HWND sender, int id)
{
    RECT rc = {};
    if (sender)
        GetWindowRect(sender, &rc);
    // Asked now, while the window still exists; the answer travels in lParam of the posted
    // message, where 1 makes the frame close the gap of a docked window.
    bool floating = jTW_IsFLT(sender) != 0;
    if (floating)
        jToolWinDescSet(fi->hToolWins, id, 1, &rc, NULL);
    else
        jToolWinDescSet(fi->hToolWins, id, 3, NULL, NULL);
    // The sender is still inside its SendMessage to us: it is destroyed once that returned.
    PostMessageA(frame, JM_TOOLDESTROY, reinterpret_cast<WPARAM>(sender), floating ? 0 : 1);
    return 1;
}

LRESULT onPaletteMenu(HWND frame, FrameInfo* fi)
{
    jFrameListPalettes(frame);
    int lines = jmtTLN_GetNum(fi->hPaletteFiles);
    if (lines <= 0) {
        // An empty menu would not even open: the user learns where the files belong.
        char folder[MAX_PATH + 16] = "", text[MAX_PATH + 200];
        jFramePaletteFolder(folder, sizeof folder);
        // snprintf cuts the text at the end of the buffer and still terminates it, so a long
        // folder can only shorten the message.
        snprintf(text, sizeof text, jTransText("ﾊﾟﾚｯﾄﾌｧｲﾙ（*.pal）がありません：%s", NULL), folder);
        MessageBoxA(frame, text, jAppGetTitle(), MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 1;
    // Only the twenty command ids of the palette-file choice reach it.
    for (int n = 0; n < kPaletteFilesMax && 2 * n < lines; ++n)
        AppendMenuA(menu, MF_STRING, IDM_PALETTEFILE_FIRST + n, jmtTLN_PointText(fi->hPaletteFiles, 2 * n));
    POINT pt;
    GetCursorPos(&pt);
    // Without TPM_RETURNCMD the choice arrives at the frame as WM_COMMAND with
    // IDM_PALETTEFILE_FIRST + n, so nothing is read from the return value and the menu can be
    // destroyed afterwards.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, frame, NULL);
    DestroyMenu(menu);
    return 1;
}

// Collects the paths selected in the source browser into a temporary list and hands it to the
// index print dialog. Answers 0 only when there is no browser window to ask.
LRESULT onIndexPrint(HWND frame)
{
    HWND brw = jWinFindById(frame, ID_BROWSER);
    // The selection is held by a window inside the browser tool window, which has to be asked for
    // that handle first.
    HWND dbw = brw ? reinterpret_cast<HWND>(SendMessageA(brw, JM_BRW_GETBROWSER, 0, 0)) : NULL;
    if (!dbw)
        return 0;
    HTLN list = jmtTLN_Open();
    if (!list)
        return 1;
    int count = static_cast<int>(SendMessageA(dbw, JM_DBW_GETSELNUM, 0, 0));
    for (int i = 0; i < count; ++i) {
        char path[260] = "";
        if (SendMessageA(dbw, JM_DBW_GETSELPATH, i, reinterpret_cast<LPARAM>(path))) {
            // The message carries no buffer size, so the receiver must keep to 260 bytes. The last
            // byte is forced to zero so that the list gets a terminated string.
            path[259] = '\0';
            jmtTLN_SetText(list, -1, path);
        }
    }
    jIndexPrintDlg(frame, list);
    // The list belongs to this function, so the dialog must be finished with it when it returns.
    jmtTLN_Close(list);
    return 1;
}

// JM_TOOLNOTIFY: 1 with *result, or 0 for the default procedure.
int onToolNotify(HWND frame, LPARAM lParam, LRESULT* result)
{
    // lParam points to an NMHDR that heads a larger record; the code decides which type it is cast
    // to. Some cases write their answer into that record, so the sender must keep it alive until
    // the call returns.
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return 0;
    // May be NULL, so a case that needs the frame record tests it before use.
    FrameInfo* fi = jFrameGetInfo(frame);
    int id = static_cast<int>(hdr->idFrom);
    HWND sender = hdr->hwndFrom;
    // answer(0) and a plain return 0 differ: the first ends the message with result 0, the second
    // leaves *result alone and lets the default procedure have it.
    auto answer = [&](LRESULT r) {
        *result = r;
        return 1;
    };
    switch (hdr->code) {
    case TN_GETFACECOLOR:
        if (id == ID_TBMAIN || id == ID_TBMAIN_FLOAT || id == ID_TBWIZ || id == ID_TBWIZ_FLOAT ||
            id == ID_SIDEBAR1 || id == ID_SRCFINDER) {
            reinterpret_cast<TnColor*>(hdr)->cr = jAppGetFaceColor();
            return answer(1);
        }
        return answer(0);
    case TN_DRAGMOVED:
        return answer(fi ? onDragMoved(frame, fi, reinterpret_cast<TnDragMoved*>(hdr)) : 0);
    case TN_GETRECT: {
        RECT rc;
        // The rectangle goes through a local variable, so the sender's record stays unchanged when
        // the mapping fails.
        if (!fi || !frameMapToolRect(frame, sender, id, &rc))
            return answer(0);
        reinterpret_cast<TnRect*>(hdr)->rc = rc;
        return answer(1);
    }
    case TN_SIDEMODE: {
        if (!fi || id != ID_SIDEBAR1)
            return answer(0);
        fi->side1.nMode = frameSideModeFor(fi->side1.nMode, reinterpret_cast<TnInt*>(hdr)->nValue);
        // The layout is only posted here, so the sender receives its new mode below before the
        // frame is laid out with it.
        postSize(frame);
        SendMessageA(sender, JM_SIDE_SETMODE, 0, fi->side1.nMode);
        return answer(1);
    }
    case TN_OPENFINDER: {
        if (!fi)
            return answer(0);
        // The first finder drives the first browser, opening it if needed, and its folder is
        // remembered for windows opened later (see onOpened). The second finder only reaches a
        // second browser that is already open, and its folder is not remembered.
        const char* folder = reinterpret_cast<TnFolder*>(hdr)->pszFolder;
        if (id == ID_SRCFINDER) {
            HWND brw = showBrowser(frame, fi);
            sendIf(brw, JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
            rememberSosDir(frame, folder);
        } else if (id == ID_SRCFINDER2) {
            sendIf(jWinFindById(frame, ID_BROWSER2), JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
        }
        return 0;
    }
    case TN_GETPLACES: {
        TnPlaces* p = reinterpret_cast<TnPlaces*>(hdr);
        // The sender owns the array: nMax is its capacity, and nCount reports back the result of
        // the collection.
        if (!p->pRects || p->nMax <= 0)
            return answer(0);
        p->nCount = jToolWinCollectRects(frame, p->pRects, p->nMax, id);
        return answer(1);
    }
    case TN_OPENED:
        return answer(fi ? onOpened(frame, fi, sender, id) : 0);
    case TN_CLOSED:
        return answer(fi ? onClosed(frame, fi, sender, id) : 0);
    case TN_TOGGLE:
    case TN_TOGGLE2: {
        int kind = 0;
        // An id without a stored description is answered with 0. Otherwise kind 2 switches docking
        // and the other kinds roll the window up or down.
        if (!fi || !jToolWinDescGet(fi->hToolWins, id, &kind, NULL, NULL, NULL, NULL))
            return answer(0);
        // The sender is inside its own gesture: docking closes and re-opens it, so that runs
        // from a posted message.
        if (kind == 2)
            toolWinPostToggleDock(frame, id);
        else
            toolWinToggleRoll(frame, sender, id);
        return 0;
    }
    case TN_TABCLICK:
        // The two tab bars are told apart by the control id of the sending window itself, not by
        // the id in the record.
        if (GetDlgCtrlID(sender) == ID_MODETAB)
            jModeBarPostCommand(frame);
        else if (GetDlgCtrlID(sender) == ID_SCREENTAB)
            jScreenBarPostCommand(frame);
        return 0;
    case TN_SRCBUTTON: {
        if (!fi)
            return answer(0);
        const char* folder = reinterpret_cast<TnFolder*>(hdr)->pszFolder;
        // Keeps three places in step: the finder if it is open, the browser, which is opened if
        // needed, and the remembered folder. The second source window below updates only its own
        // finder and browser, when they are open.
        if (id == ID_SRCDIRECT || id == ID_TANZAKU) {
            sendIf(jWinFindById(frame, ID_SRCFINDER), JM_SOS_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
            HWND brw = showBrowser(frame, fi);
            sendIf(brw, JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
            rememberSosDir(frame, folder);
        } else if (id == ID_SRCDIRECT2) {
            sendIf(jWinFindById(frame, ID_SRCFINDER2), JM_SOS_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
            sendIf(jWinFindById(frame, ID_BROWSER2), JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
        }
        return 0;
    }
    case TN_PAINT: return answer(frameToolPaint(frame, hdr));
    case TN_SPOTCOLOR: frameToolSpotColor(frame, hdr); return answer(1);
    case TN_PEN: return answer(frameToolPen(frame, hdr));
    case TN_SHAPE: return answer(frameToolShape(frame, hdr));
    case TN_PALETTEMENU: return answer(fi ? onPaletteMenu(frame, fi) : 0);
    case TN_PALETTECHART:
        // The high bit of GetKeyState means that the key is down, so a click with Ctrl held
        // creates the second kind of chart.
        if (GetKeyState(VK_CONTROL) & 0x8000)
            jPalChartCreate2(frame);
        else
            jPalChartCreate(frame);
        return answer(1);
    case TN_TANZAKU: return answer(frameToolTanzaku(frame, hdr));
    case TN_BRWTIPSIZE:
        if (!fi || !fi->pEnv)
            return answer(0);
        // The notification only says that the size changed; the value is fetched from the sender.
        // Kept in the settings, it is given back to the browser by onOpened.
        fi->pEnv->nBrwTipSize = static_cast<int>(SendMessageA(sender, JM_BRW_GETTIPSIZE, 0, 0));
        return answer(1);
    case TN_BRWFOLDER: {
        if (!fi)
            return answer(0);
        const char* folder = reinterpret_cast<TnFolder*>(hdr)->pszFolder;
        // The folder came from the browser, so only the finder is told; sending it back to the
        // browser is not needed.
        sendIf(jWinFindById(frame, ID_SRCFINDER), JM_SOS_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder));
        rememberSosDir(frame, folder);
        return answer(1);
    }
    case TN_BRWDBLCLICK:
        if (!fi || !fi->pEnv)
            return answer(0);
        // onOpenFile reads this value: 1 opens a chosen file as a document, any other value
        // imports it into the active one.
        fi->pEnv->nBrwDblClick = static_cast<int>(SendMessageA(sender, JM_BRW_GETDBLCLICK, 0, 0));
        return answer(1);
    case TN_BRWINDEXPRINT:
        return answer(fi ? onIndexPrint(frame) : 0);
    }
    return 0;
}

// Carries out the choice of a file in one of three ways, by view mode and double-click setting. A
// file of unknown kind is answered with 1 and otherwise ignored.
LRESULT onOpenFile(HWND frame, const CnOpenFile* r)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    char path[sizeof r->szPath];
    jStrCopyBounded(path, sizeof path, r->szPath);
    unsigned long long kind = frameFileKind(path);
    if (kind == kFileKindUnknown)
        return 1;
    // View mode 1 is tested first and so overrides the double-click setting: even with
    // nBrwDblClick at 1 the file is imported there, not opened.
    if (fi->nViewMode == 1) {
        frameDocBrowseImport(frame, path, kind);
    } else if (fi->pEnv && fi->pEnv->nBrwDblClick == 1) {
        frameDocOpenFile(frame, kind, path);
    } else {
        HWND doc = jFrameGetActiveChild(frame);
        if (!doc)
            return 1;
        frameDocImportFile(doc, path, kind);
    }
    HWND brw = jWinFindById(frame, ID_BROWSER);
    // A floating browser closes after the choice, while a docked one stays. The early returns
    // above skip this, so it also stays open when the kind is unknown or no document is active.
    if (brw && jTW_IsFLT(brw))
        PostMessageA(brw, WM_CLOSE, 0, 0);
    return 1;
}

// Sorts control notifications by code. A listed code returns 1 with *result set; any other returns
// 0 and leaves *result untouched.
int onCtlNotify(HWND frame, LPARAM lParam, LRESULT* result)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return 0;
    switch (hdr->code) {
    case CN_NOTHING: *result = 0; return 1;
    case CN_OPENFILE: *result = onOpenFile(frame, reinterpret_cast<CnOpenFile*>(hdr)); return 1;
    case CN_PAINTPEN: *result = frameCtlPaintPen(frame, hdr); return 1;
    case CN_SETVALUE: *result = frameCtlSetValue(frame, hdr); return 1;
    case CN_NONE: *result = frameCtlNone(frame, hdr); return 1;
    case CN_PALETTEITEM: *result = frameCtlPaletteItem(frame, hdr); return 1;
    }
    return 0;
}

// Writes one changed row of the layer list into the active view: wParam is the row's index, lParam
// points to its 66 bytes.
LRESULT onLayerSet(HWND frame, WPARAM wParam, LPARAM lParam)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view || !lParam)
        return 0;
    int index = static_cast<int>(wParam);
    // A row of a stale layer list must not reach past the view's table.
    const LayerTable* head = reinterpret_cast<const LayerTable*>(SendMessageA(view, JM_VIEW_GETLAYERS, 0, 0));
    // With eight layers, indexes 0 to 7 pass and 8 is refused. The count is taken from the view at
    // this moment, not from the list that sent the row.
    if (!head || index < 0 || index >= head->nCount)
        return 0;
    BYTE row[kLayerRowSize];
    memcpy(row, reinterpret_cast<const void*>(lParam), sizeof row);
    // A layer's state is part of the document: one undo step per click in the list.
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾚｲﾔｰ情報変更", NULL)));
    SendMessageA(view, JM_VIEW_SETLAYERINFO, index, reinterpret_cast<LPARAM>(row));
    WORD flags;
    // The flag word is the first two bytes of the row. Copying it out avoids reading a WORD
    // through a byte array that need not be aligned for one.
    memcpy(&flags, row, sizeof flags);
    if (flags & kLayerCurrent)
        SendMessageA(view, JM_VIEW_SETWRITELAYER, index, 0);
    return 0;
}

// Takes over the whole layer list at once: copies the view's table, lays the list's rows over the
// copy and sends the copy back as a single undo step.
LRESULT onLayerLoad(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    const LayerTable* cur = reinterpret_cast<const LayerTable*>(SendMessageA(view, JM_VIEW_GETLAYERS, 0, 0));
    if (!cur || cur->nCount <= 0)
        return 0;
    LayerTable* table = jDrawLayerOpen(cur->nCount);
    if (!table)
        return 0;
    // Starts from the view's own current layer, so that layer stays current when no row of the
    // list is marked.
    table->nCurrent = cur->nCurrent;
    if (cur->pRows && table->pRows)
        memcpy(table->pRows, cur->pRows, sizeof(LayerRow) * static_cast<size_t>(cur->nCount));
    // Rows of the layer window replace the rows of the same index; a list longer than the
    // view's table (or left over from before a change) stops at the table's end.
    HWND list = jLayerWinGetWnd();
    int n = jLayerWinGetCount(list);
    // Both limits matter: a list of twelve rows against a table of eight stops after index 7, and
    // a list of five leaves rows 5 to 7 as the view had them.
    for (int i = 0; i < n && i < table->nCount; ++i) {
        LayerRow row;
        // A row that cannot be read keeps the view's own data, copied above.
        if (!jLayerWinGetRow(list, i, &row))
            continue;
        table->pRows[i] = row;
        // If several rows carry the mark, the last one wins.
        if (row.wFlags & kLayerCurrent)
            table->nCurrent = i;
    }
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾚｲﾔｰ情報変更", NULL)));
    // Index -1 changes what lParam means: here it is a whole LayerTable, whereas onLayerSet passes
    // a single row with a real index.
    SendMessageA(view, JM_VIEW_SETLAYERINFO, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(table));
    // The table's rows do not move the view's write layer: the marked row becomes it.
    SendMessageA(view, JM_VIEW_SETWRITELAYER, static_cast<WPARAM>(table->nCurrent), 0);
    // SendMessageA has returned by now, so the table can be released; each path that opened it
    // ends here.
    jDrawLayerClose(table);
    return 0;
}

// Parts 1 to 5 of the status bar (what a document writes there) emptied; part 0 is the logo.
void frameStatusClear(HWND frame)
{
    HWND bar = jFrameGetStatusBar(frame);
    // The bar is tested in the loop condition, so a frame without a status bar makes no pass at
    // all.
    for (int part = 1; bar && part <= 5; ++part)
        SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(""));
}

// Reacts to a change of the active document and normally still returns 0. It returns 1 only when
// the frame record is missing.
int onDocActivated(HWND frame, LPARAM lParam, LRESULT* result)
{
    const DocActivated* r = reinterpret_cast<const DocActivated*>(lParam);
    if (!r || r->hdr.code != 1)
        return 0;
    // A document losing the activation may never see the key-up of an arrow key: the nudge run
    // ends here, before anything else of the activation.
    if (reinterpret_cast<HWND>(r->lpActivated) != r->hdr.hwndFrom)
        frameNudgeEnd(frame);
    FrameInfo* fi = jFrameGetInfo(frame);
    *result = 0;
    if (!fi)
        return 1;
    // The window being activated (WM_MDIACTIVATE's lParam) tells whether documents run
    // maximised; the first activation has no deactivated window at all.
    HWND activated = reinterpret_cast<HWND>(r->lpActivated);
    if (activated && IsWindow(activated)) {
        // The style is remembered from the window coming forward: WS_MAXIMIZE if it is zoomed,
        // else 0. When no window follows, the last value stays.
        fi->nMdiStyle = IsZoomed(activated) ? WS_MAXIMIZE : 0;
        // A document window opened or brought forward can leave the display showing the frame
        // over its floating windows, with no activation of the frame to restack them.
        toolWinPostKeepAbove(frame);
    }
    if (!activated)
        frameStatusClear(frame);  // the last document went: nothing of it stays in the status bar
    // The refreshes are posted, so they run after the default procedure has finished the
    // activation and find the new document in place.
    PostMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
    PostMessageA(frame, WM_COMMAND, IDM_REFRESH_LAYERS, 0);
    PostMessageA(frame, WM_COMMAND, IDM_REFRESH_TANZAKU, 0);
    PostMessageA(frame, WM_COMMAND, IDM_RELOADMENU, 0);
    return 0;  // the default procedure answers
}

}  // namespace

// A payload of -1 toggles: mode 2 becomes 1, and any other mode becomes 2. Every other payload is
// itself the new mode and is returned unchecked.
int frameSideModeFor(int current, int payload)
{
    if (payload == -1)
        return current == 2 ? 1 : 2;
    return payload;
}

// Translates a tool code to the toolbar's command id, for instance 0x816E to 273. The codes have
// gaps, so 0x8177 finds no entry and gives 0, which the caller takes as no button.
int frameToolCodeToCmd(int code)
{
    static const int kMap[][2] = {
        {0x8168, 257}, {0x8169, 258}, {0x816A, 259}, {0x816B, 260}, {0x816C, 261}, {0x816D, 262},
        {0x816E, 273}, {0x816F, 263}, {0x8170, 279}, {0x8171, 277}, {0x8172, 275}, {0x8173, 276},
        {0x8174, 282}, {0x8175, 281}, {0x8176, 289}, {0x8178, 270}, {0x8179, 271}, {0x817A, 268},
        {0x817B, 267}, {0x817C, 269}, {0x817D, 265}, {0x817E, 266}, {0x817F, 283}, {0x8180, 274},
        {0x8186, 272}, {0x818A, 347}, {0x818B, 227},
    };
    for (const auto& m : kMap) {
        if (m[0] == code)
            return m[1];
    }
    return 0;
}

// Shows one tool as pressed by releasing all buttons first and then pressing the wanted one. If
// cmd is not on the toolbar, none stays pressed, yet the result is still 1.
int frameSetToolButton(int cmd)
{
    HWND bar = jVectFixGetToolbar();
    if (!bar)
        return 0;
    int count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b = {};
        // TB_GETBUTTON works by position but TB_PRESSBUTTON by command id, so each button is read
        // first to learn its id.
        if (SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)))
            SendMessageA(bar, TB_PRESSBUTTON, b.idCommand, FALSE);
    }
    SendMessageA(bar, TB_PRESSBUTTON, cmd, TRUE);
    return 1;
}

// Entry point for the frame's own messages: 1 means that *result holds the answer, 0 passes the
// message on to the default procedure.
int frameRouteMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case JM_LAYERSET:
        *result = onLayerSet(frame, wParam, lParam);
        return 1;
    case JM_LAYERLOAD:
        *result = onLayerLoad(frame);
        return 1;
    case JM_DOC_NOTIFYDROP: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Only code 0 is a drop; other codes, or a missing record, go on to the default procedure.
        if (hdr && hdr->code == 0) {
            *result = jImgInlayDrop(frame, wParam, reinterpret_cast<const DropNotify*>(lParam));
            return 1;
        }
        return 0;
    }
    case JM_DOC_NOTIFYTOOL: {
        int cmd = frameToolCodeToCmd(static_cast<int>(wParam));
        // An unknown code leaves the pressed button as it is, but the message is still answered
        // with 1.
        if (cmd)
            frameSetToolButton(cmd);
        *result = 1;
        return 1;
    }
    case JM_CTLNOTIFY:
        return onCtlNotify(frame, lParam, result);
    case JM_DOCACTIVATED:
        return onDocActivated(frame, lParam, result);
    case JM_TOOLNOTIFY:
        return onToolNotify(frame, lParam, result);
    case JM_GETBARBRUSH: {
        FrameInfo* fi = jFrameGetInfo(frame);
        *result = reinterpret_cast<LRESULT>(fi ? fi->hBarBrush : NULL);
        return 1;
    }
    case JM_TOOLDESTROY: {
        HWND tool = reinterpret_cast<HWND>(wParam);
        // The message was posted, so the window may already be gone when it arrives; IsWindow
        // skips it then.
        if (tool && IsWindow(tool))
            DestroyWindow(tool);
        // onClosed sets this for a docked window: its space is free now, so the frame is laid out
        // again and its bars repainted. A floating window took no space.
        if (lParam) {
            postSize(frame);
            toolWinRepaintBars(frame);
        }
        *result = 0;
        return 1;
    }
    case JM_FRAME_TEXTINFO:
        if (lParam)
            jTextWinSetInfo(reinterpret_cast<const TextInfo*>(lParam), static_cast<WORD>(wParam));
        *result = 0;
        return 1;
    case JM_FRAME_GETTEXTINFO:
        *result = lParam ? jTextWinGetInfo(reinterpret_cast<TextInfo*>(lParam)) : 0;
        return 1;
    case JM_DOCSTATUS:
        // The tool windows show the active document, so a status message from another one changes
        // nothing, though it still counts as handled.
        if (reinterpret_cast<HWND>(lParam) == jFrameGetActiveDoc(frame))
        {
            toolWinTextRefresh(frame);
            // Undo, redo and the view's own edits may change the layers too.
            toolWinLayerRefresh(frame);
            toolWinPaletteShowSelection(frame);
        }
        *result = 0;
        return 1;
    case JM_TOOLRAISE:
        toolWinRaiseFloating(frame);
        *result = 0;
        return 1;
    case JM_TOOLTOGGLE: {
        int id = static_cast<int>(wParam);
        // The window is looked up by id on arrival, so the message need not carry a handle that
        // could have gone stale while it waited.
        toolWinToggleDock(frame, jWinFindById(frame, id), id);
        *result = 0;
        return 1;
    }
    case JM_TASKLOG: {
        HWND log = jWinFindChild(frame, ID_TASKLOG);
        // Without an open log window or without text, the line is dropped. Either way the message
        // goes on to the default procedure.
        if (log && lParam)
            jTaskLogAddLine(log, reinterpret_cast<const char*>(lParam));
        return 0;
    }
    }
    return 0;
}
