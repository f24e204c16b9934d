// Window lookups, the MDI client and enumerations.
#include "winfind.h"

#include <commctrl.h>
#include <string.h>

#include <vector>

#include "framerec.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvids.h"

namespace {

// Finds the windows of a frame by id, text or role, and creates, disables and closes them. The
// lookups run an enumeration whose callback receives a small struct through its LPARAM and stops
// at the first match; the frame getters chain them from frame to MDI client to document to view.
// Disabling owned windows keeps its state in g_disabled and g_depth between calls. The MDI client
// is subclassed, and its record hangs on the window under this property name until WM_DESTROY.
constexpr char kMdiProp[] = "VELLO_CONTROL";

struct FindId {
    int id;
    HWND found;
};

// EnumChildWindows also visits grandchildren and deeper, so the id may match at any depth and the
// first one met wins.
BOOL CALLBACK findChildProc(HWND hwnd, LPARAM lParam)
{
    FindId* f = reinterpret_cast<FindId*>(lParam);
    if (GetWindowLongA(hwnd, GWL_ID) == f->id) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct FindOwned {
    HWND owner;
    int id;
    HWND found;
};

// Only top-level windows can be owned; the frame's own children are never "owned" windows.
BOOL CALLBACK findToolWinProc(HWND hwnd, LPARAM lParam)
{
    FindOwned* f = reinterpret_cast<FindOwned*>(lParam);
    if (GetWindow(hwnd, GW_OWNER) == f->owner && jTW_GetID(hwnd) == f->id) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct TextSearch {
    const char* text;
    HWND found;
};

// The comparison is exact, with case, and takes in the terminator. The buffer holds at most 259
// characters, so a longer search text never matches.
BOOL CALLBACK findTextProc(HWND hwnd, LPARAM lParam)
{
    TextSearch* f = reinterpret_cast<TextSearch*>(lParam);
    char buf[260];
    GetWindowTextA(hwnd, buf, 260);
    if (strncmp(buf, f->text, 260) == 0) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct SendViews {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The enumeration visits every descendant, but GetDlgItem looks only at direct children, so the
// message goes to the view of each window that directly holds one. Returning TRUE keeps the
// enumeration going to the end.
BOOL CALLBACK sendViewsProc(HWND hwnd, LPARAM lParam)
{
    const SendViews* s = reinterpret_cast<const SendViews*>(lParam);
    HWND view = GetDlgItem(hwnd, ID_VIEW);
    if (view)
        SendMessageA(view, s->msg, s->wParam, s->lParam);
    return TRUE;
}

BOOL CALLBACK countProc(HWND hwnd, LPARAM lParam)
{
    HWND* st = reinterpret_cast<HWND*>(lParam);  // [0] first window, [1] count as a handle
    if (!st[0])
        st[0] = hwnd;
    st[1] = reinterpret_cast<HWND>(reinterpret_cast<INT_PTR>(st[1]) + 1);
    return TRUE;
}

// Windows disabled by jWinEnableOwned(FALSE), with the nesting depth of the call.
struct Disabled {
    HWND hwnd;
    int depth;
};
std::vector<Disabled> g_disabled;
// Number of disabling calls not yet undone; entries in g_disabled carry the depth at which they
// were added.
int g_depth;

struct OwnedList {
    HWND owner;
    std::vector<HWND> windows;
};

// Takes only windows owned directly by this owner; a window owned by one of those is not
// collected.
BOOL CALLBACK collectOwnedProc(HWND hwnd, LPARAM lParam)
{
    OwnedList* o = reinterpret_cast<OwnedList*>(lParam);
    if (GetWindow(hwnd, GW_OWNER) == o->owner)
        o->windows.push_back(hwnd);
    return TRUE;
}

// The document windows: the direct children of the MDI client that are not icon titles.
std::vector<HWND> documentWindows(HWND mdiClient)
{
    // The handles are gathered before the caller closes anything, because destroying a window
    // would break the sibling chain this walk follows.
    std::vector<HWND> docs;
    for (HWND w = GetWindow(mdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!GetWindow(w, GW_OWNER))
            docs.push_back(w);
    }
    return docs;
}

// The child starts at 0, 0 with no size, so the caller must place it before it can be seen. For a
// child window the menu argument carries the control id.
HWND createChild(HINSTANCE hInst, HWND parent, int id, const char* cls, DWORD style)
{
    if (!parent)
        return NULL;
    return CreateWindowExA(0, cls, "", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), hInst, NULL);
}

}  // namespace

HWND jWinFindChild(HWND parent, int id)
{
    if (!parent)
        return NULL;
    FindId f = {id, NULL};
    EnumChildWindows(parent, findChildProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

HWND jWinFindToolWin(HWND owner, int id)
{
    if (!owner)
        return NULL;
    FindOwned f = {owner, id, NULL};
    EnumWindows(findToolWinProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Descendants are searched first, so one of them wins over an owned tool window with the same id.
HWND jWinFindById(HWND frame, int id)
{
    if (!frame)
        return NULL;
    HWND w = jWinFindChild(frame, id);
    return w ? w : jWinFindToolWin(frame, id);
}

HWND jWinFindChildByText(HWND parent, const char* text)
{
    if (!parent || !text)
        return NULL;
    TextSearch f = {text, NULL};
    EnumChildWindows(parent, findTextProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

HWND jFrameGetMdiClient(HWND frame)
{
    return jWinFindChild(frame, ID_MDICLIENT);
}

HWND jFrameGetStatusBar(HWND frame)
{
    return jWinFindChild(frame, ID_STATUSBAR);
}

HWND jFrameGetActiveChild(HWND frame)
{
    HWND client = jFrameGetMdiClient(frame);
    if (!client)
        return NULL;
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
}

HWND jFrameGetActiveChildView(HWND frame)
{
    HWND child = jFrameGetActiveChild(frame);
    return child ? GetDlgItem(child, ID_VIEW) : NULL;
}

// View mode 1 uses the single document window inside the frame; other modes ask the MDI client for
// its active child. A frame without a record gives NULL.
HWND jFrameGetActiveDoc(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return NULL;
    if (fi->nViewMode == 1)
        return jFrameGetSingleDoc(frame);
    return jFrameGetActiveChild(frame);
}

HWND jFrameGetActiveView(HWND frame)
{
    HWND doc = jFrameGetActiveDoc(frame);
    return doc ? GetDlgItem(doc, ID_VIEW) : NULL;
}

HWND jFrameGetSingleDoc(HWND frame)
{
    return jWinFindChild(frame, ID_SINGLEDOC);
}

HWND jFrameGetSingleDocView(HWND frame)
{
    HWND doc = jFrameGetSingleDoc(frame);
    return doc ? GetDlgItem(doc, ID_VIEW) : NULL;
}

int jMdiActiveIsMaximised(HWND mdiClient)
{
    if (!mdiClient)
        return 0;
    // WM_MDIGETACTIVE returns the active child and writes its maximised state through lParam, so
    // one message answers both questions.
    BOOL maximised = FALSE;
    HWND active = reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
    return active && maximised ? 1 : 0;
}

HWND jWinSingleMdiChild(HWND frame)
{
    HWND client = jFrameGetMdiClient(frame);
    if (!client)
        return NULL;
    HWND st[2] = {NULL, NULL};
    EnumChildWindows(client, countProc, reinterpret_cast<LPARAM>(st));
    return reinterpret_cast<INT_PTR>(st[1]) == 1 ? st[0] : NULL;
}

// The result is 1 even when no view was found; the views' own answers are dropped.
int jWinSendToViews(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!parent)
        return 0;
    SendViews s = {msg, wParam, lParam};
    EnumChildWindows(parent, sendViewsProc, reinterpret_cast<LPARAM>(&s));
    return 1;
}

// Calls nest and must be undone in reverse order, since enabling goes by depth and not by owner.
// If an outer call disables window A at depth 1 and an inner one window B at depth 2, the first
// enabling call brings back only B and the second A.
int jWinEnableOwned(HWND owner, BOOL enable)
{
    if (!owner)
        return 0;
    if (!enable) {
        ++g_depth;
        OwnedList o = {owner, {}};
        EnumWindows(collectOwnedProc, reinterpret_cast<LPARAM>(&o));
        for (HWND w : o.windows) {
            // A window disabled for another reason stays as it is and is not brought back.
            if (IsWindowEnabled(w)) {
                EnableWindow(w, FALSE);
                g_disabled.push_back({w, g_depth});
            }
        }
        return 1;
    }
    // An enabling call without a matching disabling one changes nothing, so the depth never goes
    // below zero.
    if (g_depth <= 0)
        return 1;
    // Walking backwards lets an entry be erased without shifting those still to be visited.
    for (size_t i = g_disabled.size(); i-- > 0;) {
        if (g_disabled[i].depth != g_depth)
            continue;
        // The window may have been destroyed while it was disabled; its entry is still removed.
        if (IsWindow(g_disabled[i].hwnd))
            EnableWindow(g_disabled[i].hwnd, TRUE);
        g_disabled.erase(g_disabled.begin() + static_cast<long>(i));
    }
    --g_depth;
    return 1;
}

int jWinDestroyChildren(HWND hwnd)
{
    if (!hwnd)
        return 0;
    // Destroying a child destroys its descendants; walking the direct children is enough and
    // never visits a destroyed window.
    std::vector<HWND> children;
    for (HWND w = GetWindow(hwnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        children.push_back(w);
    for (HWND w : children) {
        // Destroying one child can take a sibling with it through its message handlers, so each
        // stored handle is checked again.
        if (IsWindow(w))
            DestroyWindow(w);
    }
    return 1;
}

BOOL CALLBACK frameCloseChildEnum(HWND hwnd, LPARAM)
{
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    // A window that is still there kept its document: its save question was cancelled.
    return IsWindow(hwnd) ? FALSE : TRUE;
}

BOOL CALLBACK frameDestroyChildEnum(HWND hwnd, LPARAM)
{
    DestroyWindow(hwnd);
    return TRUE;
}

// Stops at the first document that stays open and returns 0; those closed before it are gone by
// then. A NULL client counts as having nothing to close.
int jWinCloseDocuments(HWND mdiClient)
{
    if (!mdiClient)
        return 1;
    for (HWND doc : documentWindows(mdiClient)) {
        if (IsWindow(doc) && !frameCloseChildEnum(doc, 0))
            return 0;
    }
    // The list is read afresh, so a document opened while the others were closing also gives 0.
    return documentWindows(mdiClient).empty() ? 1 : 0;
}

// Sends no WM_CLOSE, so a document gets no chance to refuse as it does in jWinCloseDocuments.
int jWinDestroyDocuments(HWND mdiClient)
{
    if (!mdiClient)
        return 1;
    for (HWND doc : documentWindows(mdiClient)) {
        if (IsWindow(doc))
            frameDestroyChildEnum(doc, 0);
    }
    return 1;
}

HWND jWinCreateToolbar(HINSTANCE hInst, HWND parent, int id)
{
    // TBSTYLE_TOOLTIPS makes the toolbar create the tooltip window that the next call looks up.
    HWND tb = createChild(hInst, parent, id, TOOLBARCLASSNAMEA, WS_CHILD | TBSTYLE_TOOLTIPS);
    jWinToolbarTipsAlways(tb);
    return tb;
}

int jWinToolbarTipsAlways(HWND toolbar)
{
    // A tooltip shows only while its window's top-level window is active, unless told to show
    // always; the floating bars and tool windows leave the activation with the frame.
    HWND tips = toolbar ? reinterpret_cast<HWND>(SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0)) : NULL;
    if (!tips)
        return 0;
    SetWindowLongA(tips, GWL_STYLE, GetWindowLongA(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    return 1;
}

// Not visible unless the caller's style includes WS_VISIBLE, unlike the tab and button helpers,
// which always add it.
HWND jWinCreateScrollBar(HINSTANCE hInst, HWND parent, int id, DWORD style)
{
    return createChild(hInst, parent, id, "SCROLLBAR", WS_CHILD | style);
}

HWND jWinCreateStatic(HINSTANCE hInst, HWND parent, int id)
{
    return createChild(hInst, parent, id, "STATIC", WS_CHILD);
}

HWND jWinCreateTab(HINSTANCE hInst, HWND parent, int id)
{
    return createChild(hInst, parent, id, WC_TABCONTROLA, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
}

HWND winCreateButton(HINSTANCE hInst, HWND parent, int id)
{
    return createChild(hInst, parent, id, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

HWND jMdiClientCreate(HWND frame, HINSTANCE hInst, int id)
{
    if (!frame)
        return NULL;
    CLIENTCREATESTRUCT ccs = {};
    HMENU menu = GetMenu(frame);
    // The MDI client lists its open children in this menu and numbers them upwards from
    // idFirstChild. A frame without a menu gets no such list.
    ccs.hWindowMenu = menu ? GetSubMenu(menu, kMdiWindowMenuIndex) : NULL;
    ccs.idFirstChild = kMdiFirstChildId;
    HWND client = CreateWindowExA(0, "MDICLIENT", NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), hInst, &ccs);
    if (!client)
        return NULL;
    MdiClientRec* rec = static_cast<MdiClientRec*>(jMemAlloc(sizeof(MdiClientRec)));
    if (rec) {
        // The previous procedure is stored and the property set before the subclassing, because
        // MdiClientProc finds its record through the property from its first message on. If either
        // the allocation or the property fails, the plain client is still returned, without the
        // forwarding of JM_DOC_NOTIFYDROP.
        rec->pfnPrev = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(client, GWLP_WNDPROC));
        if (SetPropA(client, kMdiProp, rec))
            SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MdiClientProc));
        else
            jMemFree(rec);
    }
    return client;
}

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MdiClientRec* rec = static_cast<MdiClientRec*>(GetPropA(hwnd, kMdiProp));
    if (!rec)
        return 0;
    // Copied out of the record because WM_DESTROY frees it before the last call to the previous
    // procedure.
    WNDPROC prev = rec->pfnPrev;
    switch (msg) {
    case WM_DESTROY:
        // The old procedure goes back in before the record is freed, so messages arriving after
        // WM_DESTROY, such as WM_NCDESTROY, no longer need the record.
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        RemovePropA(hwnd, kMdiProp);
        jMemFree(rec);
        return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
    // Passed up to the client's parent, the frame, whose answer goes back to the sender.
    case JM_DOC_NOTIFYDROP:
        return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
    }
    return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
}
