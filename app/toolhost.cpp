// The frame's tool-window host: the id -> creator table, the frame's children, placement of
// floating windows on their saved or default rectangles, docking, rolling up, the mode switch
// and the menu toggles.
#include "toolhost.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "bars.h"
#include "dirprn.h"
#include "docwin.h"
#include "frame.h"
#include "framesteps.h"
#include "jknobset.h"
#include "kvids.h"
#include "jnet.h"
#include "kvapp.h"
#include "layout.h"
#include "lists.h"
#include "layers.h"
#include "listfiles.h"
#include "panels.h"
#include "palettewin.h"
#include "penshape.h"
#include "spotcolor.h"
#include "srcbrowser.h"
#include "srcfinder.h"
#include "srcselector.h"
#include "textattr.h"
#include "textwin.h"
#include "selection.h"
#include "jviewmsg.h"
#include "menus.h"
#include "twbase.h"
#include "util.h"
#include "winfind.h"

namespace {

constexpr int kRollW = 92;
constexpr int kRollH = 19;

// ---- creators, each in the host's one signature ---------------------------------------------------

HWND openTbMain(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo* fi)
{
    return jTbMainCreate(frame, inst, id, mode, fi->nUiMode, fi->nViewMode);
}

HWND openTbWiz(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo* fi)
{
    if (fi->nViewMode == 1)
        return NULL;  // no wizard bar over the image inlay
    return jTbWizCreate(fi->hWizards, frame, inst, id, mode);
}

HWND openTbTool(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jTbToolCreate(inst, frame, id); }
HWND openVectDraw(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jVectDrawCreate(inst, frame, id); }
HWND openLayoutBar(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jLayoutBarCreate(inst, frame, id); }
HWND openVectFix(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jVectFixCreate(inst, frame, id); }
HWND openPen(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jPenWinCreate(frame, inst, id, mode); }
HWND openPalette(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo* fi)
{
    return jPaletteWinCreate(frame, inst, id, mode, fi->nUiMode);
}
HWND openSpotColor(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*)
{
    return jSpotColorWinCreate(frame, inst, id, mode);
}
HWND openShape(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jShapeWinCreate(frame, inst, id, mode); }
HWND openText(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jTextWinCreate(inst, frame, id); }
HWND openLayer(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jLayerWinCreate(inst, frame, id); }
HWND openLayBox(HWND frame, HINSTANCE inst, int id, int, FrameInfo*) { return jLayBoxCreate(inst, frame, id); }
HWND openBrowser(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jSrcBrowserCreate(frame, inst, id, mode); }
HWND openFinder(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jSrcFinderCreate(frame, inst, id, mode); }
HWND openSelector(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*)
{
    return jSrcSelectorCreate(frame, inst, id, mode, 0);
}
HWND openBlank(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jBlankPanelCreate(frame, inst, id, mode); }
HWND openTanzaku(HWND frame, HINSTANCE inst, int id, int mode, FrameInfo*) { return jTanzakuCreate(frame, inst, id, mode); }
HWND openTaskLog(HWND frame, HINSTANCE, int id, int, FrameInfo*) { return jTaskLogCreate(frame, id); }

bool netOn(const FrameInfo* fi)
{
    return fi->pEnv && fi->pEnv->nNetEnv > 0;
}

// The news bar shows the news address while the internet functions are on; nothing is
// fetched (this system reaches no network, the bar says so when asked to fetch).
HWND openNews(HWND frame, HINSTANCE, int id, int, FrameInfo* fi)
{
    const int news = jUrlKeyIndex("netnews");
    const char* text = netOn(fi) && news >= 0 ? fi->szUrl[news] : "";
    HWND bar = jNetNewsDlg(frame, text, GetSysColor(COLOR_BTNFACE), RGB(80, 80, 80), 50);
    if (!bar)
        return NULL;
    SetWindowLongA(bar, GWL_ID, id);
    // Over the right part of the mode tabs' bar, which spans the frame's width.
    SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (netOn(fi))
        PostMessageA(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    SendMessageA(bar, 0x8010, 12, 0);
    return bar;
}

HWND openNetLink(HWND frame, HINSTANCE, int id, int, FrameInfo* fi)
{
    const int link = jUrlKeyIndex("netlink");
    if (!netOn(fi) || link < 0)
        return NULL;
    HWND bar = jNetLinkDlg(frame, fi->szUrl[link]);
    if (!bar)
        return NULL;
    SendMessageA(bar, 0x8001, 0x5800, 0x5800);
    SendMessageA(bar, 0x8002, 0xFFFFFF, 0xFFFF);
    SetWindowLongA(bar, GWL_ID, id);
    return bar;  // left hidden
}

// The tool windows the host opens. A later tool window joins with one row.
const ToolWinEntry kEntries[] = {
    {ID_TBMAIN, kTwRuleBar, openTbMain, 1, 0},
    {ID_TBWIZ, kTwRuleBar, openTbWiz, 1, 0},
    {ID_TBTOOL, kTwRuleFloat, openTbTool, 1, 0},
    {ID_VECTDRAW, kTwRuleFloat, openVectDraw, 0, 0},
    {ID_LAYOUT, kTwRuleFloat, openLayoutBar, 0, 0},
    {ID_VECTFIX, kTwRuleFloat, openVectFix, 0, 0},
    {ID_BLANK1, kTwRuleAsGiven, openBlank, 1, 1},
    {ID_BLANK2, kTwRuleAsGiven, openBlank, 1, 1},
    {ID_PANEL_RIGHT, kTwRuleFloat, openNews, 1, 0},
    {ID_BOTTOMBAR, kTwRuleFloat, openNetLink, 0, 0},
    {ID_PEN, kTwRuleFloat, openPen, 1, 0},
    {ID_SHAPE, kTwRuleFloat, openShape, 1, 0},
    {ID_SPOTCOLOR, kTwRuleFloat, openSpotColor, 1, 0},
    {ID_PALETTE, kTwRuleFloat, openPalette, 1, 0},
    {ID_TEXT, kTwRuleFloat, openText, 0, 0},
    {ID_LAYER, kTwRuleFloat, openLayer, 0, 0},
    {ID_LAYBOX, kTwRuleFloat, openLayBox, 0, 0},
    {ID_BROWSER, kTwRuleSide, openBrowser, 1, 1},
    {ID_BROWSER2, kTwRuleSide, openBrowser, 1, 1},
    {ID_SRCFINDER, kTwRuleSide, openFinder, 1, 1},
    {ID_SRCFINDER2, kTwRuleSide, openFinder, 1, 1},
    {ID_SRCDIRECT, kTwRuleSide, openSelector, 1, 1},
    {ID_SRCDIRECT2, kTwRuleSide, openSelector, 1, 1},
    {ID_TASKLOG, kTwRuleAsGiven, openTaskLog, 0, 0},
    {ID_TANZAKU, kTwRuleSide, openTanzaku, 1, 1},
};

int resolveMode(int rule, int mode, int uiMode)
{
    if (mode != kTwModeHost)
        return mode;
    switch (rule) {
    case kTwRuleBar: return kTwModeBar;
    case kTwRuleSide: return uiMode != 0 ? kTwModeSide : kTwModeFloat;
    case kTwRuleFloat: return kTwModeFloat;
    default: return mode;
    }
}

void showIf(HWND frame, int id, bool show)
{
    HWND w = jWinFindById(frame, id);
    if (w)
        ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

void closeIf(HWND frame, int id)
{
    HWND w = jWinFindById(frame, id);
    if (w)
        SendMessageA(w, WM_CLOSE, 0, 0);
}

void setFont(HWND w, FrameInfo* fi)
{
    if (w && fi->hFont[0])
        SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(fi->hFont[0]), FALSE);
}

void sideHeights(FrameInfo* fi, int height)
{
    for (SideItem& it : fi->side1.items)
        it.nHeight = height;
}

HWND makeLogo(HWND frame, FrameInfo* fi)
{
    HWND logo = jLogoCreate(frame, jAppGetInstance(), ID_LOGO);
    jLogoSetImage(logo, fi->hLogo, fi->hLogoSmall, fi->nUiMode, fi->nViewMode);
    return logo;
}

void relayout(HWND frame)
{
    LayoutFrame(frame);
}

// After a mode switch the side columns and the document area moved and changed size: the whole
// frame is repainted, children and their frames too, so that no band of what stood there before
// (scroll bars, panels, a document's caption) stays on the screen.
void relayoutAndRepaint(HWND frame)
{
    relayout(frame);
    RedrawWindow(frame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace

const ToolWinEntry* toolWinEntry(int id)
{
    for (const ToolWinEntry& e : kEntries)
        if (e.nId == id)
            return &e;
    return NULL;
}

HWND toolWinOpen(HWND frame, HINSTANCE instance, int id, int mode, int uiMode, int viewMode)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return NULL;
    const ToolWinEntry* e = toolWinEntry(id);
    if (!e || !e->pfnCreate)
        return NULL;
    (void)viewMode;  // the creators read the modes from the record
    HWND w = e->pfnCreate(frame, instance, id, resolveMode(e->nRule, mode, uiMode), fi);
    if (!w || !IsWindow(w))
        return NULL;
    if (e->bShow)
        ShowWindow(w, (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? SW_SHOW : SW_SHOWNA);
    if (e->bTop)
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return w;
}

int toolWinCreateFrameChildren(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    HINSTANCE inst = jAppGetInstance();
    jSideTabCreate(frame, inst, ID_SCREENTAB);
    setFont(jTbMainCreate(frame, inst, ID_TBMAIN, kTwModeBar, fi->nUiMode, fi->nViewMode), fi);
    makeLogo(frame, fi);
    HWND tabs = jModeTabCreate(frame, inst, ID_MODETAB);
    setFont(tabs, fi);
    if (tabs)
        PostMessageA(tabs, JKS_TABSELECT, jAppGetEdition() == 4 ? 0 : static_cast<WPARAM>(fi->nUiMode), 0);
    jStatusBarCreate(frame, inst, ID_STATUSBAR);
    if (fi->nViewMode != 1)
        setFont(jTbWizCreate(fi->hWizards, frame, inst, ID_TBWIZ, kTwModeBar), fi);
    toolWinOpen(frame, inst, ID_PANEL_RIGHT, kTwModeFloat, fi->nUiMode, fi->nViewMode);
    toolWinOpen(frame, inst, ID_BOTTOMBAR, kTwModeFloat, fi->nUiMode, fi->nViewMode);
    HWND dock = jFrameCreate(frame, inst, ID_DOCKFRAME);
    if (dock) {
        SendMessageA(dock, JKS_FRAMESETUP, 0, 5);
        // Zero insets: the layout places it over the whole document area.
        RECT none = {0, 0, 0, 0};
        SendMessageA(dock, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&none));
    }
    HWND side = jDragBarCreate(frame, inst, ID_SIDEBAR1);
    if (side) {
        SendMessageA(side, JKS_SETDIRECTION, 0, 0);
        SendMessageA(side, JKS_SIDESTATE, 0, fi->side1.nMode);
    }
    for (int k = 0; k < 10; ++k) {
        HWND b = jDragBarCreate(frame, inst, ID_ITEMBAR1_FIRST + k);
        if (b)
            SendMessageA(b, JKS_SETDIRECTION, 0, 1);
    }
    if (fi->nUiMode != 0) {
        toolWinOpen(frame, inst, ID_SRCFINDER, kTwModeSide, fi->nUiMode, fi->nViewMode);
        toolWinOpen(frame, inst, ID_SRCDIRECT, kTwModeSide, fi->nUiMode, fi->nViewMode);
        toolWinOpen(frame, inst, ID_BROWSER, kTwModeSide, fi->nUiMode, fi->nViewMode);
        if (fi->nUiMode == 2)
            toolWinOpen(frame, inst, ID_TANZAKU, kTwModeSide, fi->nUiMode, fi->nViewMode);
    }
    toolWinOpen(frame, inst, ID_BLANK1, kTwModeSide, fi->nUiMode, fi->nViewMode);
    HWND side2 = jDragBarCreate(frame, inst, ID_SIDEBAR2);
    if (side2)
        SendMessageA(side2, JKS_SETDIRECTION, 0, 0);
    for (int k = 0; k < 10; ++k) {
        HWND b = jDragBarCreate(frame, inst, ID_ITEMBAR2_FIRST + k);
        if (b)
            SendMessageA(b, JKS_SETDIRECTION, 0, 1);
    }
    toolWinOpen(frame, inst, ID_BLANK2, kTwModeSide, fi->nUiMode, fi->nViewMode);
    // The MDI client follows (the frame creates it); the single document window of the image
    // inlay lives beside it, hidden until that view mode.
    DocCreateInfo ci;
    jDocInitCreateInfo(&ci);
    ci.nParam0 = 1;
    HWND single = jDocCreateWindow(frame, inst, FALSE, &ci);
    if (single) {
        SetWindowLongA(single, GWL_ID, ID_SINGLEDOC);
        jDocSetSingleViewColors(frame, single);
        ShowWindow(single, SW_HIDE);
    }
    // The web panel of the browse view, hidden until that view mode.
    HWND web = jWebPanelCreate(frame);
    if (web)
        SetWindowLongA(web, GWL_ID, ID_STARTPAGE);
    if (dock)
        SetWindowPos(dock, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    toolWinWatchStacking(frame);
    return 1;
}

int toolWinShowBars(HWND frame)
{
    static const int kIds[] = {ID_TBMAIN, ID_LOGO, ID_MODETAB, ID_STATUSBAR, ID_TBWIZ, ID_DOCKFRAME, ID_SIDEBAR1};
    for (int id : kIds)
        showIf(frame, id, true);
    return 1;
}

namespace {

constexpr int kPenColumnWidth = 180;  // the windows along the right edge: palette, layout box, pen

}  // namespace

int toolWinDefaultRect(HWND tool, int id, const RECT* b, RECT* out)
{
    if (!out || !b)
        return 0;
    RECT w = {0, 0, 0, 0};
    if (tool)
        GetWindowRect(tool, &w);
    int cx = w.right - w.left, cy = w.bottom - w.top;
    auto at = [&](int left, int top) { SetRect(out, left, top, left + cx, top + cy); };
    auto rightAt = [&](int right, int top) { SetRect(out, right - cx, top, right, top + cy); };
    switch (id) {
    case ID_TBMAIN: at(200, 200); break;
    case ID_PALETTE: rightAt(b->right, 0); break;
    case ID_VECTFIX: at(305, 305); break;
    case ID_LAYOUT: at(305, 260); break;
    case ID_LAYBOX: rightAt(b->right, 375); break;
    // Beside the pen window, which opens at the same place (right edge, 597) by default: the
    // list must not open exactly over it.
    case ID_LAYER: rightAt(b->right - kPenColumnWidth, 597); break;
    case ID_BROWSER: {
        int left = (b->right - b->left - 465) / 2, top = (b->bottom - b->top - 576) / 2;
        SetRect(out, left, top, left + 465, top + 576);
        break;
    }
    case ID_SRCDIRECT: at(350, 350); break;
    case ID_TBWIZ: at(250, 250); break;
    case ID_VECTDRAW: at(305, 215); break;
    case ID_TEXT: SetRect(out, 305, b->bottom - 100 - cy, 305 + cx, b->bottom - 100); break;
    case ID_TBTOOL: at(305, 170); break;
    case ID_SPOTCOLOR: rightAt(b->right - 150, b->top + 150); break;
    case ID_PEN: rightAt(b->right, 597); break;
    case ID_SHAPE: rightAt(b->right, 848); break;
    case ID_SRCFINDER: at(300, 300); break;
    case ID_TANZAKU: at(350, 350); break;
    default: break;  // no default: the rectangle stays as it was
    }
    return 0;
}

int toolWinDefaultRollRect(HWND, int id, const RECT*, RECT* out)
{
    if (!out)
        return 0;
    static const int kOrder[] = {ID_TBTOOL, ID_VECTDRAW, ID_LAYOUT, ID_VECTFIX, ID_PALETTE, ID_LAYBOX, ID_TEXT, 0,
                                 ID_PEN, ID_SHAPE};
    SetRect(out, 0, 0, 0, 0);
    for (int k = 0; k < static_cast<int>(sizeof kOrder / sizeof kOrder[0]); ++k)
        if (kOrder[k] && kOrder[k] == id)
            SetRect(out, 370, 165 + 19 * k, 0, 0);
    return 1;
}

namespace {

// A window opened at its default place must not cover a floating window already open. The right
// column (palette, layout box, pen) opens one window below the other at fixed tops, but each
// window's size follows its dialog's font: the Japanese layout box is taller than the room its
// default top leaves above the pen, and a wider window reaches over its neighbours. The place
// moves down past every open window it would cover, as long as it stays within the bounds;
// where it would not, the default stands.
void belowOpenWindows(HWND frame, int id, const RECT* b, RECT* r)
{
    RECT open[32];
    const int n = jToolWinCollectRects(frame, open, 32, id);  // [0] is the work area
    RECT moved = *r;
    for (int pass = 0; pass < n; ++pass) {
        bool clear = true;
        for (int i = 1; i < n; ++i) {
            RECT common;
            if (IntersectRect(&common, &moved, &open[i])) {
                OffsetRect(&moved, 0, open[i].bottom - moved.top);
                clear = false;
            }
        }
        if (clear) {
            if (moved.bottom <= b->bottom)
                *r = moved;
            return;
        }
    }
}

}  // namespace

int toolWinClampPlace(HWND frame, HWND tool, int id, int sizeFlag)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !tool)
        return 0;
    RECT b = {0, 0, GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    RECT desk;
    GetWindowRect(GetDesktopWindow(), &desk);
    // Within the work area too: a window placed over the task bar, or off the bottom of a
    // 1024-pixel screen, cannot be reached.
    RECT work;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        IntersectRect(&desk, &desk, &work);
    if (desk.left > b.left) b.left = desk.left;
    if (desk.top > b.top) b.top = desk.top;
    if (desk.right < b.right) b.right = desk.right;
    if (desk.bottom < b.bottom) b.bottom = desk.bottom;
    int kind = 0, state = 0;
    RECT rcFloat, rcAlt;
    if (!jToolWinDescGet(fi->hToolWins, id, &kind, &state, &rcFloat, &rcAlt, NULL))
        return 0;
    int s = kind == 1 ? (state & kToolWinPlaceMask) : 1;
    RECT r;
    if (s == 1)
        r = rcFloat;
    else if (s == 2)
        r = rcAlt;
    else
        return 0;
    bool empty = s == 1 ? IsRectEmpty(&r) != 0 : (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
    if (empty) {
        if (s == 1)
            toolWinDefaultRect(tool, id, &b, &r);
        else
            toolWinDefaultRollRect(tool, id, &b, &r);
    }
    if (s == 1) {
        UINT flags = (sizeFlag || id == ID_BROWSER) ? 0 : SWP_NOSIZE;
        if (flags & SWP_NOSIZE) {
            // The window keeps its own size: that size, not the remembered one, must fit.
            RECT now;
            GetWindowRect(tool, &now);
            r.right = r.left + (now.right - now.left);
            r.bottom = r.top + (now.bottom - now.top);
        }
        jRectKeepInside(&r, &b);
        if (empty)
            belowOpenWindows(frame, id, &b, &r);
        SetWindowPos(tool, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags | SWP_NOACTIVATE);
    } else {
        RECT caption = {r.left, r.top, r.left + kRollW, r.top + kRollH};
        jRectKeepInside(&caption, &b);
        SetWindowPos(tool, HWND_TOP, caption.left, caption.top, kRollW, kRollH, SWP_NOACTIVATE);
    }
    jToolWinDescSet(fi->hToolWins, id, s, NULL, NULL);
    toolWinKeepAbove(frame);
    return 1;
}

int toolWinRepaintBars(HWND frame)
{
    static const int kIds[] = {ID_LOGO, ID_MODETAB, ID_TBWIZ, ID_SIDEBAR1, ID_DOCKFRAME, ID_SRCFINDER, ID_SRCDIRECT,
                               ID_TANZAKU, ID_BROWSER};
    for (int id : kIds) {
        HWND w = jWinFindChild(frame, id);
        if (w)
            InvalidateRect(w, NULL, TRUE);
    }
    return 1;
}

int toolWinSpotColorRefresh(HWND frame, HWND spotWin)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    if (spotWin)
        SendMessageA(spotWin, JM_TW_SETRIBBON, reinterpret_cast<WPARAM>(fi->pRibbon), 0);
    return 1;
}

// The selection's pen and fill, or (nothing selected) the view's colours for new objects.
int toolWinPaletteShowSelection(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view || !jWinFindById(frame, ID_PALETTE))
        return 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    HBOX first = gdb ? jSelGetFirstBox(gdb) : NULL;
    PENINFO pen;
    FILLINFO fill;
    if (first && jObjTreeGetPenInfo(first, &pen) > 0 && jObjTreeGetFillInfo(first, &fill) > 0)
        return jPaletteWinRefresh(frame, pen.nLineType != 0, (fill.dwKind & 0xF) != DFILL_NONE, &pen.crPen,
                                     jFillinfoGetColor(&fill));
    Cref2 penC, fillC;
    jCref2Init(&penC);
    jCref2Init(&fillC);
    SendMessageA(view, JM_VIEW_GETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&fillC));
    SendMessageA(view, JM_VIEW_GETPENCOLOR, 0, reinterpret_cast<LPARAM>(&penC));
    const int fillOn = static_cast<short>(SendMessageA(view, JM_VIEW_GETFILLUSE, 0, 0));
    const int penOn = static_cast<short>(SendMessageA(view, JM_VIEW_GETPENUSE, 0, 0));
    return jPaletteWinRefresh(frame, penOn, fillOn, &penC, &fillC);
}

int toolWinPaletteLoadCurrent(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    HWND win = jWinFindById(frame, ID_PALETTE);
    if (!win)
        return 1;
    if (fi->hPalette)
        jPaletteWinSend(win, reinterpret_cast<WPARAM>(jPaletteRefArray(fi->hPalette)), jPaletteGetNum(fi->hPalette));
    if (jFrameGetActiveDoc(frame)) {
        HWND view = jFrameGetActiveView(frame);
        Cref2 penC, fillC;
        jCref2Init(&penC);
        jCref2Init(&fillC);
        SendMessageA(view, JM_VIEW_GETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&fillC));
        SendMessageA(view, JM_VIEW_GETPENCOLOR, 0, reinterpret_cast<LPARAM>(&penC));
        const int fillOn = static_cast<short>(SendMessageA(view, JM_VIEW_GETFILLUSE, 0, 0));
        const int penOn = static_cast<short>(SendMessageA(view, JM_VIEW_GETPENUSE, 0, 0));
        jPaletteWinRefresh(frame, penOn, fillOn, &penC, &fillC);
    } else {
        Cref2 black;
        jCref2Init(&black);
        jCref2SetRGB(&black, 0);
        jPaletteWinRefresh(frame, 1, 1, &black, &black);
    }
    SendMessageA(win, 0x9025, static_cast<WPARAM>(fi->pEnv ? fi->pEnv->nPaletteParam : 0), 0);
    SendMessageA(win, 0x9020, static_cast<WPARAM>(fi->nCtlValue), 0);
    InvalidateRect(win, NULL, TRUE);
    return 1;
}

int toolWinPenRefresh(HWND frame)
{
    HWND pen = jWinFindById(frame, ID_PEN);
    HWND view = pen ? jFrameGetActiveView(frame) : NULL;
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    PENINFO info;
    // Nothing selected with a pen: the window keeps what it shows.
    if (!gdb || !jSelGetPenInfo(gdb, &info))
        return 0;
    return static_cast<int>(SendMessageA(pen, JM_TW_SETPEN, reinterpret_cast<WPARAM>(&info), 0));
}

int toolWinLayerRefresh(HWND frame)
{
    HWND win = jLayerWinGetWnd();
    if (!win)
        return 0;
    HWND view = jFrameGetActiveView(frame);
    const LayerTable* table = view ? reinterpret_cast<const LayerTable*>(SendMessageA(view, JM_VIEW_GETLAYERS, 0, 0)) : NULL;
    if (!table)
        return jLayerWinFill(win, NULL, NULL);
    // The list holds the drawing's first three layers.
    LayerTable first = *table;
    if (first.nCount > kLayerListRows)
        first.nCount = kLayerListRows;
    return jLayerWinFill(win, NULL, &first);
}

namespace {

// What the drawing's series texts show: the sheet of their last rebuild (saved with the
// document, so a reopened document shows the sheet it was saved with) and the number of
// entries of the longest one; false when the drawing holds none.
bool seriesShown(HGDB gdb, int* sheet, int* entries)
{
    int n = 0;
    int* ids = gdb ? jObjIDOpen(gdb, &n) : NULL;
    bool found = false;
    *entries = 0;
    for (int i = 0; ids && i < n; ++i) {
        if (jObjGetType(gdb, ids[i]) != DOBJ_DTXT)
            continue;
        const Dtxt* d = static_cast<const Dtxt*>(jObjGetPos(gdb, ids[i]));
        if (!d || d->nKind != 1)
            continue;
        if (!found)
            *sheet = d->nIndex;
        found = true;
        const int count = d->pLines ? d->pLines->nCount : 0;
        if (count > *entries)
            *entries = count;
    }
    if (ids)
        jObjIDClose(ids);
    return found;
}

}  // namespace

int toolWinTanzakuRefresh(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    // The sheet the view shows goes to the strip window, whichever document became active; a
    // drawing with series texts shows the sheet they were last built for, and the view is told.
    int sheet = static_cast<int>(SendMessageA(view, JM_VIEW_CMD471, 0, 0)), entries = 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (seriesShown(gdb, &sheet, &entries) && sheet != static_cast<int>(SendMessageA(view, JM_VIEW_CMD471, 0, 0)))
        SendMessageA(view, JM_VIEW_SETSERIESINDEX, static_cast<WPARAM>(sheet), 0);
    HWND strip = jWinFindById(frame, ID_TANZAKU);
    if (strip)
        SendMessageA(strip, JM_TZK_SETSHEET, reinterpret_cast<WPARAM>(&sheet), entries);
    return 1;
}

int toolWinLayBoxRefresh(HWND frame)
{
    HWND box = jLayBoxGetWnd();
    HWND doc = jFrameGetActiveDoc(frame);
    HWND view = doc ? jDocGetView(doc) : NULL;
    if (!box)
        return 0;
    if (!view) {
        // No document (the last one closed): nothing of it stays, as in a box opened without one.
        float none[4] = {0, 0, 0, 0};
        SendMessageA(box, WM_COMMAND, kLayBoxPaper, reinterpret_cast<LPARAM>(none));
        SendMessageA(box, WM_COMMAND, kLayBoxData, reinterpret_cast<LPARAM>(none));
        return 0;
    }
    const ViewPaper* paper = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
    if (paper) {
        float r[4] = {paper->x, paper->y, paper->x + paper->w, paper->y + paper->h};
        SendMessageA(box, WM_COMMAND, kLayBoxPaper, reinterpret_cast<LPARAM>(r));
    }
    // A document without a data frame sends a point, so the box never keeps another
    // document's rectangle.
    float data[4] = {0, 0, 0, 0};
    if (!jDocGetDataFrame(doc, data))
        data[0] = data[1] = data[2] = data[3] = 0.0f;
    SendMessageA(box, WM_COMMAND, kLayBoxData, reinterpret_cast<LPARAM>(data));
    return 1;
}

int toolWinDefaultTextInfo(void)
{
    TextInfo info;
    memset(&info, 0, sizeof info);
    jTextInfoInit(&info);
    info.bAutoWrap = 1;
    return jTextWinSetInfo(&info, kTextKindFrame);
}

int toolWinTextRefresh(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    TextInfo info;
    WORD kind = 0;
    if (!gdb || !jTextAttrFromSelection(gdb, &info, &kind))
        return 0;
    return jTextWinSetInfo(&info, kind);
}

int toolWinPostToggleDock(HWND frame, int id)
{
    return PostMessageA(frame, JM_TOOLTOGGLE, static_cast<WPARAM>(id), 0) ? 1 : 0;
}

int toolWinToggleDock(HWND frame, HWND tool, int id)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    if (id != ID_TBMAIN && id != ID_BROWSER && id != ID_SRCDIRECT && id != ID_TBWIZ && id != ID_SRCFINDER)
        return 1;
    if (!tool || !IsWindow(tool))
        return 1;
    bool floating = jTW_IsFLT(tool) != 0;
    int mode;
    if (id == ID_TBMAIN || id == ID_TBWIZ)
        mode = floating ? kTwModeBar : kTwModeFloat;
    else
        mode = floating ? kTwModeSide : kTwModeFloat;
    SendMessageA(tool, WM_CLOSE, 0, 0);
    toolWinOpen(frame, jAppGetInstance(), id, mode, fi->nUiMode, fi->nViewMode);
    sideHeights(fi, 150);
    PostMessageA(frame, WM_SIZE, 0, 0);
    return 1;
}

int toolWinToggleRoll(HWND frame, HWND tool, int id)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    int state = 0;
    if (!fi || !tool || !jToolWinDescGet(fi->hToolWins, id, NULL, &state, NULL, NULL, NULL))
        return 0;
    RECT w;
    GetWindowRect(tool, &w);
    if ((state & kToolWinPlaceMask) == 2)
        jToolWinDescSet(fi->hToolWins, id, 1, NULL, &w);
    else
        jToolWinDescSet(fi->hToolWins, id, 2, &w, NULL);
    toolWinClampPlace(frame, tool, id, 1);
    return 1;
}

int toolWinSwitchUiMode(HWND frame, int uiMode, int viewMode)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    HINSTANCE inst = jAppGetInstance();
    jFrameLoadMenu(frame, uiMode, viewMode);
    closeIf(frame, ID_TBMAIN);
    setFont(toolWinOpen(frame, inst, ID_TBMAIN, kTwModeBar, uiMode, viewMode), fi);
    HWND logo = jWinFindById(frame, ID_LOGO);
    if (logo)
        DestroyWindow(logo);
    ShowWindow(makeLogo(frame, fi), SW_SHOW);
    bool docs = viewMode == 0;
    static const int kDocBars[] = {ID_TBWIZ, ID_MODETAB, ID_PANEL_RIGHT, ID_SIDEBAR1};
    for (int id : kDocBars)
        showIf(frame, id, docs);
    for (int k = 0; k < 10; ++k)
        showIf(frame, ID_ITEMBAR1_FIRST + k, docs);
    if (docs && !jWinFindById(frame, ID_TBWIZ))
        setFont(toolWinOpen(frame, inst, ID_TBWIZ, kTwModeBar, uiMode, viewMode), fi);
    static const int kSide1[] = {ID_SRCFINDER, ID_SRCDIRECT, ID_BROWSER, ID_TANZAKU};
    for (int id : kSide1)
        closeIf(frame, id);
    if (docs && (uiMode == 1 || uiMode == 2)) {
        toolWinOpen(frame, inst, ID_SRCFINDER, kTwModeSide, uiMode, viewMode);
        toolWinOpen(frame, inst, ID_SRCDIRECT, kTwModeSide, uiMode, viewMode);
        toolWinOpen(frame, inst, ID_BROWSER, kTwModeSide, uiMode, viewMode);
        if (uiMode == 2)
            toolWinOpen(frame, inst, ID_TANZAKU, kTwModeSide, uiMode, viewMode);
    }
    showIf(frame, ID_SIDEBAR2, viewMode == 1);
    for (int k = 0; k < 10; ++k)
        showIf(frame, ID_ITEMBAR2_FIRST + k, viewMode == 1);
    static const int kSide2[] = {ID_SRCFINDER2, ID_SRCDIRECT2, ID_BROWSER2};
    for (int id : kSide2)
        closeIf(frame, id);
    if (viewMode == 1)
        for (int id : kSide2)
            toolWinOpen(frame, inst, id, kTwModeSide, uiMode, viewMode);
    showIf(frame, ID_MDICLIENT, viewMode == 0);
    showIf(frame, ID_STARTPAGE, viewMode == 2);
    showIf(frame, ID_SINGLEDOC, viewMode == 1);
    return 1;
}

namespace {

// The frame's floating tool windows that show, top first as the system stacks them.
std::vector<HWND> floatingShown(HWND frame)
{
    std::vector<HWND> out;
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindow(w, GW_OWNER) == frame && IsWindowVisible(w) && jTW_GetID(w) != 0)
            out.push_back(w);
    return out;
}

// The visible windows of the frame's thread but the frame above `first` (its topmost floating
// window), top first: a message box, a dialog and what they own. Topmost windows (tool tips,
// menus) stay in their own layer whatever the order below them.
std::vector<HWND> programWindowsAbove(HWND frame, HWND first)
{
    std::vector<HWND> out;
    const DWORD thread = GetWindowThreadProcessId(frame, NULL);
    for (HWND w = GetTopWindow(NULL); w && w != first; w = GetWindow(w, GW_HWNDNEXT))
        if (w != frame && IsWindowVisible(w) && !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
            GetWindowThreadProcessId(w, NULL) == thread)
            out.push_back(w);
    return out;
}

// One raise waits in the queue at a time; the frame's own moves of a raise ask for none.
bool g_raisePending;
bool g_restacking;

constexpr UINT_PTR kStackTimer = 0x4B53;
constexpr UINT kStackPeriod = 250;  // ms
constexpr UINT_PTR kLateRaiseTimer = 0x4B54;
constexpr UINT kLateRaise = 300;  // ms after an activation: the display's own restack is done

void CALLBACK stackWatch(HWND frame, UINT, UINT_PTR, DWORD)
{
    if (toolWinFloatingBelowFrame(frame))
        toolWinKeepAbove(frame);
}

void CALLBACK lateRaise(HWND frame, UINT, UINT_PTR id, DWORD)
{
    KillTimer(frame, id);
    toolWinRaiseFloating(frame);
}

bool shows(HWND frame)
{
    return frame && IsWindow(frame) && IsWindowVisible(frame) && !IsIconic(frame);
}

bool usable(HWND frame)
{
    return shows(frame) && IsWindowEnabled(frame);
}

// Windows itself keeps owned windows above their owner; only Wine's desktop can show the frame
// over them, so only there are they watched and stacked anew.
bool ownerMayCover()
{
    static const bool wine = [] {
        HMODULE nt = GetModuleHandleA("ntdll.dll");
        return nt && GetProcAddress(nt, "wine_get_version") != NULL;
    }();
    return wine;
}

// The program is the one in use: the frame or one of the windows it owns is in front.
bool inFront(HWND frame)
{
    HWND fg = GetForegroundWindow();
    return fg && (fg == frame || GetWindow(fg, GW_OWNER) == frame);
}

// Wine's desktop stacks the frame over its floating windows when it has handled a change of the
// keyboard focus from one window of the frame to another (Align, Flip and the other commands
// that give the frame the focus, a document taking it, Tab in a panel): the frame is active
// already, so no activation and no change of the system's order follows, which keeps the
// floating windows above it. Every focus change into the frame asks for the raise, which runs
// once the display has done so.
HHOOK g_focusHook;
HWND g_focusFrame;

LRESULT CALLBACK focusWatch(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && g_focusFrame && wParam != static_cast<WPARAM>(lParam)) {
        HWND to = reinterpret_cast<HWND>(wParam);
        if (to && GetAncestor(to, GA_ROOT) == g_focusFrame)
            toolWinPostKeepAbove(g_focusFrame);
    }
    return CallNextHookEx(g_focusHook, code, wParam, lParam);
}

}  // namespace

int toolWinSetAppActive(HWND frame, int active)
{
    // Only for the program coming to the front; going to the back leaves the order alone.
    return active ? toolWinPostKeepAbove(frame) : 1;
}

int toolWinPostKeepAbove(HWND frame)
{
    if (!frame || g_restacking)
        return 0;
    SetTimer(frame, kLateRaiseTimer, kLateRaise, lateRaise);  // once more when it has settled
    if (g_raisePending)
        return 1;
    g_raisePending = PostMessageA(frame, JM_TOOLRAISE, 0, 0) != 0;
    return g_raisePending ? 1 : 0;
}

int toolWinRaiseFloating(HWND frame)
{
    g_raisePending = false;
    if (!shows(frame))
        return 0;
    if (!inFront(frame) || !ownerMayCover())
        return toolWinKeepAbove(frame);
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    std::vector<HWND> shown = floatingShown(frame);
    if (shown.empty())
        return 1;
    // The program's own windows over them (a message box, a dialog, which has the frame
    // disabled meanwhile) stay over them: they are stacked anew after them, in their order.
    std::vector<HWND> over = programWindowsAbove(frame, shown.front());
    if (shown.size() == 1 && over.empty() && !GetWindow(shown[0], GW_HWNDPREV)) {
        // A single window already first: the frame goes to the bottom and back below it instead.
        g_restacking = true;
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, flags);
        SetWindowPos(frame, shown[0], 0, 0, 0, 0, flags);
        g_restacking = false;
        return 1;
    }
    // Each goes to the top, the lowest first, so that they keep their order and every one really
    // changes its place (the display stacks a window anew only then).
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (IsWindow(*it))
            SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, flags);
    for (auto it = over.rbegin(); it != over.rend(); ++it)
        if (IsWindow(*it))
            SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, flags);
    return 1;
}

int toolWinWatchStacking(HWND frame)
{
    if (frame && !ownerMayCover())
        return 1;  // nothing to watch
    if (!frame || !SetTimer(frame, kStackTimer, kStackPeriod, stackWatch))
        return 0;
    g_focusFrame = frame;
    if (!g_focusHook)
        g_focusHook = SetWindowsHookExA(WH_CBT, focusWatch, NULL, GetCurrentThreadId());
    return g_focusHook ? 1 : 0;
}

int toolWinEndWatch(HWND frame)
{
    if (!frame || frame != g_focusFrame)
        return 0;
    g_focusFrame = NULL;
    if (g_focusHook)
        UnhookWindowsHookEx(g_focusHook);
    g_focusHook = NULL;
    return 1;
}

int toolWinFloatingBelowFrame(HWND frame)
{
    if (!frame || !IsWindow(frame))
        return 0;
    bool frameSeen = false;
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == frame)
            frameSeen = true;
        else if (frameSeen && GetWindow(w, GW_OWNER) == frame && IsWindowVisible(w) && jTW_GetID(w) != 0)
            return 1;
    }
    return 0;
}

// Floating tool windows stay above the frame, as owned windows do. Wine's desktop (and some
// window managers) stack the frame over them when it is activated, and do so some time after
// the activation has been reported: a click in the view after one in a tool window, the end of
// a menu or of a modal dialog. Nothing while a modal dialog of the frame (which disables it) is
// up, as that must stay on top, nor while the frame is hidden or minimised.
int toolWinKeepAbove(HWND frame)
{
    if (!usable(frame))
        return 0;
    if (!toolWinFloatingBelowFrame(frame))
        return 1;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // Each goes directly above the frame, the highest first, so that they keep their order among
    // themselves and windows of other programs above the frame stay where they are.
    for (HWND w : floatingShown(frame)) {
        if (!IsWindow(w))
            continue;
        HWND above = GetWindow(frame, GW_HWNDPREV);
        if (above == w)
            continue;
        SetWindowPos(w, above ? above : HWND_TOP, 0, 0, 0, 0, flags);
    }
    return 1;
}

int toolWinStorePlaces(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    int count = jToolWinDescGetNum(fi->hToolWins);
    for (int i = 0; i < count; ++i) {
        ToolWinDesc d;
        if (!jToolWinDescGetItem(fi->hToolWins, i, &d) || d.nId == ID_MAIN)
            continue;
        HWND w = jWinFindById(frame, d.nId);
        if (!w) {
            // Not open now: it does not open at the next start.
            if (d.nKind == 1)
                jToolWinDescSet(fi->hToolWins, d.nId, d.nState & kToolWinPlaceMask, NULL, NULL);
            continue;
        }
        RECT r;
        GetWindowRect(w, &r);
        if (d.nKind != 1) {
            // Bars and side panels are made by the frame itself; a floating one keeps its place.
            if (jTW_IsFLT(w))
                jToolWinDescSet(fi->hToolWins, d.nId, 1, &r, NULL);
            else
                jToolWinDescSet(fi->hToolWins, d.nId, kToolWinOpenAtStart | 3, NULL, NULL);
        } else if (d.nKind == 1 && (d.nState & kToolWinPlaceMask) == 2) {
            jToolWinDescSet(fi->hToolWins, d.nId, kToolWinOpenAtStart | 2, NULL, &r);
        } else {
            jToolWinDescSet(fi->hToolWins, d.nId, kToolWinOpenAtStart | 1, &r, NULL);
        }
    }
    return 1;
}

int jToolWinCollectRects(HWND frame, RECT* buffer, int capacity, int excludeId)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    int n = 0;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (buffer && n < capacity)
        buffer[n] = work;
    n++;
    int count = jToolWinDescGetNum(fi->hToolWins);
    for (int i = 0; i < count; ++i) {
        ToolWinDesc d;
        if (!jToolWinDescGetItem(fi->hToolWins, i, &d) || d.nId == excludeId)
            continue;
        HWND w = jWinFindToolWin(frame, d.nId);
        if (!w)
            continue;
        if (buffer && n < capacity)
            GetWindowRect(w, &buffer[n]);
        n++;
    }
    if (buffer && n > capacity)
        n = capacity;
    return n;
}

HWND toolWinFindOpen(HWND frame, int id)
{
    HWND w = jWinFindById(frame, id);
    if (!w)
        return NULL;
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    return !(style & WS_CHILD) || (style & WS_VISIBLE) ? w : NULL;
}

int toolWinToggleCommand(HWND frame, int cmd)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    int id = jToolWinCmdToId(cmd);
    if (!fi || !id)
        return 0;
    HINSTANCE inst = jAppGetInstance();
    HWND w = jWinFindById(frame, id);
    switch (cmd) {
    case 40029: case 40165: case 40185: case 40219: case 40322: case 40323: case 40326: case 40328:
    case 40360: case 40361: case 40288:
        if (w) {
            PostMessageA(w, WM_CLOSE, 0, 0);
        } else {
            toolWinOpen(frame, inst, id, kTwModeHost, fi->nUiMode, fi->nViewMode);
            if (cmd == 40165)
                SendMessageA(frame, WM_COMMAND, 257, 0);
        }
        return 1;
    case 40307: case 40309:
        if (w) {
            PostMessageA(w, WM_CLOSE, 0, 0);
        } else {
            setFont(toolWinOpen(frame, inst, id, kTwModeHost, fi->nUiMode, fi->nViewMode), fi);
            relayout(frame);
            toolWinRepaintBars(frame);
        }
        return 1;
    case 40324: case 40325: case 40351: case 40379: case 40387: case 40453:
        if (toolWinFindOpen(frame, id)) {
            DestroyWindow(w);
        } else if (w) {
            // Made but not shown (the net link bar): the command shows it.
            ShowWindow(w, SW_SHOW);
        } else {
            // Asked for from the menu: shown, also what the start makes hidden.
            if (HWND made = toolWinOpen(frame, inst, id, kTwModeHost, fi->nUiMode, fi->nViewMode))
                ShowWindow(made, SW_SHOW);
            sideHeights(fi, 150);
        }
        relayout(frame);
        return 1;
    case 40298:
        if (jDirPrnGetWnd())
            PostMessageA(jDirPrnGetWnd(), WM_CLOSE, 0, 0);
        else
            jDirPrnCreate(inst, frame, id);
        return 1;
    case 40300:
        if (jTestWinGetWnd())
            PostMessageA(jTestWinGetWnd(), WM_CLOSE, 0, 0);
        else
            jTestWinCreate(inst, frame, id);
        return 1;
    default:
        return 0;  // the layer list toggles through its own window
    }
}

int toolWinStartUiMode(int uiMode, int edition, int language)
{
    if (edition == EDITION_RJ)
        return 2;
    if (uiMode == 2 && language != 1)
        return 1;
    return uiMode;
}

int toolWinSetStartUiMode(FrameInfo* fi, int edition, int language)
{
    if (!fi)
        return 0;
    const int named = fi->nUiMode;
    fi->nUiMode = toolWinStartUiMode(named, edition, language);
    fi->nKeptUiMode = edition != EDITION_RJ && fi->nUiMode != named ? named : -1;
    return fi->nUiMode;
}

int toolWinModeCommand(HWND frame, int cmd)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    int view = -1, ui = -1;
    switch (cmd) {
    case 449: view = 0; break;
    case 450: view = 1; break;
    case 468: view = 2; break;
    case 40301: ui = 0; break;
    case 40303: ui = 1; break;
    case 40302: ui = 2; break;
    default: return 0;
    }
    if (view >= 0) {
        fi->nViewMode = view;
        toolWinSwitchUiMode(frame, fi->nUiMode, view);
        if (view == 2 && fi->nStartPageMode != 2) {
            // The start page by its full path: the current folder is no place to look for it.
            HWND web = jWinFindChild(frame, ID_STARTPAGE);
            char page[MAX_PATH + 32];
            int n = snprintf(page, sizeof page, "%s\\ini\\start.htm", fi->szDir);
            if (web && n > 0 && n < static_cast<int>(sizeof page))
                SendMessageA(web, JM_STARTPAGE_OPEN, reinterpret_cast<WPARAM>(page), 0);
            fi->nStartPageMode = 2;
        }
        relayoutAndRepaint(frame);
        return 1;
    }
    static const int kSideModes[3] = {0, 2, 2};
    int before = fi->nUiMode;
    fi->nUiMode = ui;
    fi->nKeptUiMode = -1;  // the user's own choice is the one kept
    fi->side1.nMode = kSideModes[ui];
    HWND side = jWinFindChild(frame, ID_SIDEBAR1);
    if (side)
        SendMessageA(side, JM_SIDE_SETMODE, 0, fi->side1.nMode);
    HWND tabs = jWinFindChild(frame, ID_MODETAB);
    if (tabs)
        PostMessageA(tabs, JKS_TABSELECT, jAppGetEdition() == 4 ? 0 : static_cast<WPARAM>(ui), 0);
    if (before == ui && fi->nViewMode == 0)
        return 1;
    toolWinSwitchUiMode(frame, ui, fi->nViewMode);
    relayoutAndRepaint(frame);
    return 1;
}
