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
#include "srcpanel.h"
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
    if (jSrcPanelContentRect(fnd, &r))
        jSrcPanelFill(GetDlgItem(fnd, kFrameId), &r, rec->hTree);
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
        rec = static_cast<SrcFinderWinRec*>(jSrcPanelAttach(fnd, kProp, sizeof(SrcFinderWinRec)));
        if (!rec)
            return 0;
        rec->hTree = jFOT_Create(fnd, jAppGetInstance(), kTreeId);
        if (rec->hTree)
            SendMessageA(rec->hTree, TVM_SETBKCOLOR, 0, kFace);
        jSrcPanelFrame(fnd, jAppGetInstance(), kFrameId);
        if (lParam)
            jSrcPanelHideCaption(fnd);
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
        if (h->code == TN_OPENFINDER)
            return jSrcPanelPassUp(fnd, h);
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
        jSrcPanelDetach(fnd, kProp);
        break;
    }
    return jToolWinDefProc(fnd, msg, wParam, lParam);
}

}  // namespace

HWND jSrcFinderCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    return jSrcPanelCreate(instance, parent, id, mode, finderProc, id == ID_SRCFINDER2 ? 1 : 0,
                           jTransText("ｿｰｽﾌｧｲﾝﾀﾞ", NULL), 0);
}

int jSrcFinderPlace(HWND w, RECT* area)
{
    return jSrcPanelPlace(w, area);
}

HWND jSrcFinderGetTree(HWND w)
{
    SrcFinderWinRec* rec = recOf(w);
    return rec ? rec->hTree : NULL;
}
