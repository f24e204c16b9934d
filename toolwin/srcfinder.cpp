// The source finder: a Knobset frame with the library's folder tree inside. The tree's
// notifications go back to the library; the folder the user selects is passed to the frame
// with the finder's own id, and the frame's 0xB00E moves the tree to a folder.
#include "srcfinder.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include "bars.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"
#include "twbase.h"

namespace {

constexpr char kProp[] = "VELLO_SOS_CONTROL";
constexpr int kTreeId = 316;
constexpr int kFrameId = 354;
constexpr COLORREF kFace = 0x00FFE0D7;  // RGB 215, 224, 255
constexpr COLORREF kSelectedUnfocused = RGB(170, 186, 235);

struct SrcFinderWinRec {
    HWND hTree;
};

SrcFinderWinRec* recOf(HWND w)
{
    return w ? static_cast<SrcFinderWinRec*>(GetPropA(w, kProp)) : NULL;
}

void layout(HWND fnd, SrcFinderWinRec* rec)
{
    RECT r;
    jTW_GetClientRect(fnd, &r);
    InflateRect(&r, -2, -2);
    r.top += 4;
    if (jTW_IsFLT(fnd)) {
        r.right -= 6;
        r.bottom -= 6;
    }
    r.top += 4;
    HWND frame = GetDlgItem(fnd, kFrameId);
    if (frame)
        jToolWinPlace(frame, &r, 1);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    if (rec->hTree)
        jTW_SetWindowPos(rec->hTree, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

// The selected row in colours of its own: on the tinted background the list view's own
// choice for a selected row (highlight text on the window colour) left it unreadable.
LRESULT treeCustomDraw(NMTVCUSTOMDRAW* cd)
{
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        HWND tree = cd->nmcd.hdr.hwndFrom;
        bool selected = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == TreeView_GetSelection(tree);
        if (selected) {
            bool focused = GetFocus() == tree;
            cd->clrText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
            cd->clrTextBk = focused ? GetSysColor(COLOR_HIGHLIGHT) : kSelectedUnfocused;
        } else {
            cd->clrText = GetSysColor(COLOR_WINDOWTEXT);
            cd->clrTextBk = kFace;
        }
        // Otherwise the tree paints its own selection colours over these.
        cd->nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
        return CDRF_NEWFONT;
    }
    }
    return CDRF_DODEFAULT;
}

LRESULT CALLBACK finderProc(HWND fnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SrcFinderWinRec* rec = recOf(fnd);
    switch (msg) {
    case WM_INITDIALOG: {
        rec = static_cast<SrcFinderWinRec*>(jMemAlloc(sizeof(SrcFinderWinRec)));
        if (!rec || !SetPropA(fnd, kProp, rec)) {
            if (rec)
                jMemFree(rec);
            DestroyWindow(fnd);
            return 0;
        }
        rec->hTree = jFOT_Create(fnd, jAppGetInstance(), kTreeId);
        if (rec->hTree)
            SendMessageA(rec->hTree, TVM_SETBKCOLOR, 0, kFace);
        HWND frame = jFrameCreate(fnd, jAppGetInstance(), kFrameId);
        if (frame) {
            SendMessageA(frame, JKS_FRAMESETUP, 0, 5);
            RECT in = {10, 10, 10, 10};
            SendMessageA(frame, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&in));
            SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ShowWindow(frame, SW_SHOW);
        }
        if (lParam) {
            HWND cap = GetDlgItem(fnd, JKS_CAPTION_ID);
            if (cap)
                ShowWindow(cap, SW_HIDE);
        }
        return 0;
    }
    case WM_NOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (h && h->idFrom == kTreeId && h->code == NM_CUSTOMDRAW)
            return treeCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        if (h && h->idFrom == kTreeId) {
            IMalloc* m = NULL;
            if (SUCCEEDED(SHGetMalloc(&m))) {
                jFOT_Notify(wParam, lParam, m);
                m->Release();
            }
        }
        break;
    }
    case WM_SIZE:
        if (!rec)
            return 0;
        layout(fnd, rec);
        break;
    case WM_PAINT:
        if (!rec)
            return 0;
        if (rec->hTree)
            InvalidateRect(rec->hTree, NULL, TRUE);
        break;
    case JM_TOOLNOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (!h || !rec)
            return 0;
        if (h->code == TN_GETFACECOLOR) {
            if (h->idFrom != static_cast<UINT_PTR>(kFrameId))
                return 0;
            reinterpret_cast<TnColor*>(h)->cr = kFace;
            return 1;
        }
        if (h->code == TN_OPENFINDER) {
            h->hwndFrom = fnd;
            h->idFrom = static_cast<UINT_PTR>(jTW_GetID(fnd));
            return SendMessageA(GetParent(fnd), JM_TOOLNOTIFY, h->idFrom, lParam);
        }
        return 0;
    }
    case JM_SOS_SETFOLDER: {
        if (!rec)
            return 0;
        const char* folder = reinterpret_cast<const char*>(lParam);
        if (rec->hTree && folder && *folder) {
            char path[512];
            jStrCopyBounded(path, sizeof path, folder);  // an over-long setting is cut, never overrun
            SendMessageA(rec->hTree, JKS_FOT_SETFOLDER, 0, reinterpret_cast<LPARAM>(path));
        }
        break;
    }
    case WM_DESTROY:
        RemovePropA(fnd, kProp);
        if (rec)
            jMemFree(rec);
        break;
    }
    return jToolWinDefProc(fnd, msg, wParam, lParam);
}

}  // namespace

HWND jSrcFinderCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    DWORD style = 0;
    if (mode == 4 || mode == 5)
        style = WS_CHILD | kTwDockBits;
    else if (mode == 1)
        style = WS_POPUP | WS_THICKFRAME;
    else
        return NULL;
    HWND w = jToolWinCreateParam(instance, parent, style, id, finderProc, id == ID_SRCFINDER2 ? 1 : 0);
    if (!w || !IsWindow(w))
        return NULL;
    SetWindowTextA(w, jTransText("ｿｰｽﾌｧｲﾝﾀﾞ", NULL));
    if (mode == 1) {
        RECT r;
        GetWindowRect(w, &r);
        SetWindowPos(w, NULL, 0, 0, r.right - r.left, r.bottom - r.top + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    jToolWinNotifyOpened(w, id);
    return IsWindow(w) ? w : NULL;
}

int jSrcFinderPlace(HWND w, RECT* area)
{
    if (!w || !area)
        return 0;
    MoveWindow(w, area->left, area->top, area->right - area->left, area->bottom - area->top, TRUE);
    area->right = area->left;
    area->bottom = area->top;
    return 1;
}

HWND jSrcFinderGetTree(HWND w)
{
    SrcFinderWinRec* rec = recOf(w);
    return rec ? rec->hTree : NULL;
}
