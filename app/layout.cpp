// Frame layout: the frame's client area cut into the status bar, bottom bars, tab bars, tool
// bars, the docked side column with its drag bars, the dock frame and the document area, one
// layout per view mode.
#include "layout.h"

#include "bars.h"
#include "frameinfo.h"
#include "jknobset.h"
#include "kvids.h"
#include "winfind.h"

#include <utility>
#include <vector>

namespace {

constexpr int kTaskLogHeight = 180;
constexpr int kBottomBarHeight = 22;
constexpr int kLogoWidth = 200;
constexpr int kModeTabsWidth = 450;
constexpr int kGrip = 25;  // how close a drag bar may come to the items beside it

// The frame's descendants with their control ids, in the order jWinFindChild walks them
// (depth first), read once per layout: a lookup of its own walks all of them again, a few
// milliseconds each under Wine with the side panels' controls, and a layout looks up some
// thirty windows.
struct Kids {
    HWND frame;
    std::vector<std::pair<int, HWND>> all;
};

BOOL CALLBACK collectKid(HWND w, LPARAM lp)
{
    reinterpret_cast<Kids*>(lp)->all.emplace_back(static_cast<int>(GetWindowLongA(w, GWL_ID)), w);
    return TRUE;
}

Kids readKids(HWND frame)
{
    Kids k;
    k.frame = frame;
    k.all.reserve(512);
    EnumChildWindows(frame, collectKid, reinterpret_cast<LPARAM>(&k));
    return k;
}

// jWinFindChild's answer: the first window with the id (one that went away meanwhile is passed over).
HWND child(const Kids& k, int id)
{
    for (const auto& p : k.all)
        if (p.first == id && IsWindow(p.second))
            return p.second;
    return NULL;
}

// The window is shown (its own style: the frame may still be hidden) and already sits at r.
bool sitsAt(HWND w, const RECT& r)
{
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE))
        return false;
    RECT now;
    if (!GetWindowRect(w, &now))
        return false;
    MapWindowPoints(NULL, GetParent(w), reinterpret_cast<POINT*>(&now), 2);
    return EqualRect(&now, &r) != 0;
}

void placeTop(const Kids& k, RECT* r)
{
    GetClientRect(k.frame, r);
    jStatusBarPlace(child(k, ID_STATUSBAR), r);
    HWND log = child(k, ID_TASKLOG);
    if (log) {
        MoveWindow(log, r->left, r->bottom - kTaskLogHeight, r->right - r->left, kTaskLogHeight, TRUE);
        r->bottom -= kTaskLogHeight;
    }
    layoutPlaceBottomBar(child(k, ID_BOTTOMBAR), r);
    jSideTabPlace(child(k, ID_SCREENTAB), r);
}

void placeModeTabs(const Kids& k, RECT* r)
{
    HWND tabs = child(k, ID_MODETAB);
    if (!tabs)
        return;
    RECT c = *r;
    jModeTabPlace(tabs, r);
    HWND news = child(k, ID_PANEL_RIGHT);
    if (news) {
        c.left += kModeTabsWidth;
        c.bottom = r->top - 4;
        if (c.bottom < c.top)
            c.bottom = c.top;
        if (c.right < c.left)
            c.right = c.left;
        layoutPlaceFill(news, &c);
    }
}

void placeToolBar(const Kids& k, RECT* r)
{
    HWND tb = child(k, ID_TBMAIN);
    HWND logo = child(k, ID_LOGO);
    RECT t = *r, l = *r;
    if (tb) {
        if (logo) {
            l.left = t.right - kLogoWidth;
            t.right = l.left;
        }
        jToolWinDock(tb, &t, 0);
        l.bottom = t.top;
    }
    if (logo) {
        if (!tb) {
            ShowWindow(logo, SW_HIDE);
        } else {
            jLogoMove(logo, &l);
            ShowWindow(logo, SW_SHOW);
        }
    }
    r->top = t.top;
}

// Side column: the items one under the other with a drag bar above every item that has one
// placed above it; the blank panel when no item is there.
void placeColumn(const Kids& kids, SideColumn& side, RECT* r, int barFirst, int blankId)
{
    HWND items[10] = {};
    for (int k = 0; k < 10; ++k) {
        // Only the frame's own descendants: a side panel the user floated (or one opened
        // floating in interface mode 0) is a window of its own, which the column neither
        // places nor hides.
        items[k] = side.items[k].nId > 0 ? child(kids, side.items[k].nId) : NULL;
        if (items[k] && !(GetWindowLongA(items[k], GWL_STYLE) & WS_CHILD))
            items[k] = NULL;
    }
    HWND blank = child(kids, blankId);
    bool shown[10] = {};
    if (side.nMode == 2) {
        RECT s = *r;
        s.right = r->left + side.nWidth;
        if (s.right > r->right)
            s.right = r->right;
        r->left = s.right;
        RECT q = s;
        int placed = 0;
        for (int k = 0; k < 10; ++k) {
            HWND w = items[k];
            if (!w)
                continue;
            bool later = false;
            for (int j = k + 1; j < 10; ++j)
                later = later || items[j] != NULL;
            RECT item = q;
            if (later) {
                item.bottom = q.top + side.items[k].nHeight;
                if (item.bottom > q.bottom)
                    item.bottom = q.bottom;
                q.top = item.bottom;
            }
            HWND bar = child(kids, barFirst + k);
            // A drag bar only between two items: with nothing above it there is nothing to
            // share its movement with.
            if (bar && placed > 0) {
                jSplitterPlace(bar, &item);
                shown[k] = true;
            }
            placed++;
            // A shown panel already in its place stays as it is: the start-up and every change
            // of a bar lay the frame out again with the column unchanged.
            if (sitsAt(w, item))
                continue;
            // Side panels that have a place function of their own size their content there;
            // moving the window is what each of them starts with.
            jWinMoveToRect(w, &item);
            // Its caption strip and bars too: a panel moved over its old place keeps stale pixels
            // in its children otherwise.
            RedrawWindow(w, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            ShowWindow(w, SW_SHOW);
        }
        if (blank) {
            if (placed == 0) {
                jBlankPanelPlace(blank, &s);
                ShowWindow(blank, SW_SHOW);
            } else {
                ShowWindow(blank, SW_HIDE);
            }
        }
    } else {
        for (HWND w : items)
            if (w)
                ShowWindow(w, SW_HIDE);
        if (blank)
            ShowWindow(blank, SW_HIDE);
    }
    for (int k = 0; k < 10; ++k) {
        HWND bar = child(kids, barFirst + k);
        if (bar)
            ShowWindow(bar, shown[k] ? SW_SHOW : SW_HIDE);
    }
}

void placeColumnBar(const Kids& k, const SideColumn& side, RECT* r, int id)
{
    HWND bar = child(k, id);
    if (!bar)
        return;
    if (side.nMode < 1) {
        ShowWindow(bar, SW_HIDE);
        return;
    }
    SendMessageA(bar, JKS_SIDESTATE, 0, side.nMode);
    jSplitterPlace(bar, r);
    ShowWindow(bar, SW_SHOW);
}

// The dock frame lies under the document area (zero insets, so the area stays whole) and
// under every other child.
void placeDockFrame(const Kids& k, RECT* r)
{
    HWND dock = child(k, ID_DOCKFRAME);
    if (jToolWinPlace(dock, r, 0))
        SetWindowPos(dock, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void placeDocArea(const Kids& k, int id, const RECT* r, bool show)
{
    HWND w = child(k, id);
    if (!w)
        return;
    if (show) {
        MoveWindow(w, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
        ShowWindow(w, SW_SHOW);
    } else {
        ShowWindow(w, SW_HIDE);
    }
}

}  // namespace

int layoutPlaceFill(HWND hwnd, RECT* r)
{
    if (!hwnd || !r)
        return 0;
    SetWindowPos(hwnd, NULL, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
    r->right = r->left;
    r->bottom = r->top;
    return 1;
}

int layoutPlaceBottomBar(HWND hwnd, RECT* r)
{
    // A hidden bar (the net link bar until it is shown) takes no room: nothing would paint it.
    if (!hwnd || !r || !(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE))
        return 0;
    MoveWindow(hwnd, r->left, r->bottom - kBottomBarHeight, r->right - r->left, kBottomBarHeight, TRUE);
    r->bottom -= kBottomBarHeight;
    return 1;
}

int frameLayoutStandard(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    const Kids k = readKids(frame);
    RECT r;
    placeTop(k, &r);
    placeModeTabs(k, &r);
    placeToolBar(k, &r);
    jToolWinDock(child(k, ID_TBWIZ), &r, 0);
    fi->rcWork = r;
    placeColumn(k, fi->side1, &r, ID_ITEMBAR1_FIRST, ID_BLANK1);
    placeColumnBar(k, fi->side1, &r, ID_SIDEBAR1);
    placeDockFrame(k, &r);
    placeDocArea(k, ID_MDICLIENT, &r, true);
    return 1;
}

int frameLayoutInlay(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    const Kids k = readKids(frame);
    RECT r;
    placeTop(k, &r);
    placeToolBar(k, &r);
    fi->rcWork = r;
    placeColumn(k, fi->side2, &r, ID_ITEMBAR2_FIRST, ID_BLANK2);
    placeColumnBar(k, fi->side2, &r, ID_SIDEBAR2);
    placeDockFrame(k, &r);
    placeDocArea(k, ID_SINGLEDOC, &r, fi->nViewMode == 1);
    return 1;
}

int frameLayoutBrowse(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    const Kids k = readKids(frame);
    RECT r;
    placeTop(k, &r);
    placeToolBar(k, &r);
    // The drag areas of TN_GETRECT are answered from here too.
    fi->rcWork = r;
    placeDockFrame(k, &r);
    placeDocArea(k, ID_STARTPAGE, &r, true);
    return 1;
}

int LayoutFrame(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi) {
        if (HWND client = frame ? jFrameGetMdiClient(frame) : NULL) {
            RECT rc;
            GetClientRect(frame, &rc);
            MoveWindow(client, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        }
        return 0;
    }
    switch (fi->nViewMode) {
    case 1: return frameLayoutInlay(frame);
    case 2: return frameLayoutBrowse(frame);
    default: return frameLayoutStandard(frame);
    }
}

int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !out)
        return 0;
    RECT r = fi->rcWork;
    MapWindowPoints(frame, NULL, reinterpret_cast<POINT*>(&r), 2);
    if (id == ID_SIDEBAR1 || id == ID_SIDEBAR2) {
        r.left += 20;
        r.right -= 20;
    } else if ((id >= ID_ITEMBAR1_FIRST && id < ID_ITEMBAR1_FIRST + 10) ||
               (id >= ID_ITEMBAR2_FIRST && id < ID_ITEMBAR2_FIRST + 10)) {
        SideColumn& side = id < ID_ITEMBAR2_FIRST ? fi->side1 : fi->side2;
        int k = id < ID_ITEMBAR2_FIRST ? id - ID_ITEMBAR1_FIRST : id - ID_ITEMBAR2_FIRST;
        RECT bar;
        if (tool)
            GetWindowRect(tool, &bar);
        else
            SetRect(&bar, r.left, r.top, r.right, r.bottom);
        HWND above = NULL;
        for (int j = k - 1; j >= 0 && !above; --j)
            above = side.items[j].nId > 0 ? jWinFindById(frame, side.items[j].nId) : NULL;
        HWND item = side.items[k].nId > 0 ? jWinFindById(frame, side.items[k].nId) : NULL;
        if (!above || !item)
            return 0;  // a bar with no item above it has nothing to move
        RECT a, b;
        GetWindowRect(above, &a);
        GetWindowRect(item, &b);
        r.left = bar.left;
        r.right = bar.right;
        r.top = a.top + kGrip;
        r.bottom = b.bottom - kGrip;
        if (r.bottom < r.top)
            r.bottom = r.top;
    }
    *out = r;
    return 1;
}
