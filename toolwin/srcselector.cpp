// The source selector: a tool bar with the editor's button, a Knobset frame and the
// source-direct buttons of the frame's folder list inside it. A button click goes to the frame
// with the selector's own tool-window id, docked or floating alike.
#include "srcselector.h"

#include <commctrl.h>

#include <new>
#include <string>

#include "bars.h"
#include "dlgtext.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "srcbuttons.h"
#include "srcpanel.h"
#include "trans.h"
#include "twbase.h"
#include "util.h"
#include "winfind.h"

namespace {

constexpr char kProp[] = "VELLO_SOD_CONTROL";
constexpr int kToolbarId = 357;
constexpr int kFrameId = 354;
constexpr int kButtonsId = 355;
constexpr int kCmdEdit = 356;
constexpr int kBarBitmap = 273;
constexpr COLORREF kFace = 0x00FFE0D7;  // RGB 215, 224, 255

struct SrcSelectorWinRec {
    HMTBUF pList;
    int nMode;
};

struct SrcSelectorEditParam {
    HMTBUF pList;
    int nMode;
};

// Where the editor was last closed, for the rest of the run.
DlgPlace g_editorPlace;

SrcSelectorWinRec* recOf(HWND w)
{
    return w ? static_cast<SrcSelectorWinRec*>(GetPropA(w, kProp)) : NULL;
}

// ---- the editor ------------------------------------------------------------------------------

SrcSelectorEditParam* paramOf(HWND dlg)
{
    return reinterpret_cast<SrcSelectorEditParam*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

int selectedRow(HWND dlg)
{
    LRESULT n = SendDlgItemMessageW(dlg, kSrcEdList, LB_GETCURSEL, 0, 0);
    return n == LB_ERR ? -1 : static_cast<int>(n);
}

void selectRow(HWND dlg, int row)
{
    SendDlgItemMessageW(dlg, kSrcEdList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void refill(HWND dlg, HMTBUF list)
{
    HWND lb = GetDlgItem(dlg, kSrcEdList);
    SendMessageW(lb, LB_RESETCONTENT, 0, 0);
    int n = jFolderListGetNum(list);
    for (int i = 0; i < n; ++i) {
        FolderItem item;
        if (!jFolderListGetItem(list, i, &item))
            break;
        item.szName[sizeof item.szName - 1] = '\0';
        SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dlgWide(item.szName).c_str()));
    }
    selectRow(dlg, 0);
}

// The selected entry in the fields. Only ordinary folder entries (nId 0) are editable; the
// others keep what makes them special, so Change is off for them too.
void showSelected(HWND dlg, HMTBUF list)
{
    int n = selectedRow(dlg);
    FolderItem item = {};
    bool have = n >= 0 && jFolderListGetItem(list, n, &item);
    if (have) {
        item.szName[sizeof item.szName - 1] = '\0';
        item.szFolder[sizeof item.szFolder - 1] = '\0';
        dlgSetItemText(dlg, kSrcEdName, item.szName);
        dlgSetItemText(dlg, kSrcEdFolder, item.szFolder);
    } else {
        dlgSetItemText(dlg, kSrcEdName, "");
        dlgSetItemText(dlg, kSrcEdFolder, "");
    }
    bool editable = have && item.nId == 0;
    for (int id : {kSrcEdName, kSrcEdFolder, kSrcEdBrowse, kSrcEdChange})
        EnableWindow(GetDlgItem(dlg, id), editable);
    int count = jFolderListGetNum(list);
    EnableWindow(GetDlgItem(dlg, kSrcEdDelete), have);
    EnableWindow(GetDlgItem(dlg, kSrcEdUp), have && n > 0);
    EnableWindow(GetDlgItem(dlg, kSrcEdDown), have && n < count - 1);
}

void refillSelect(HWND dlg, HMTBUF list, int row)
{
    refill(dlg, list);
    int count = jFolderListGetNum(list);
    if (row >= count)
        row = count - 1;
    selectRow(dlg, row);
    showSelected(dlg, list);
}

void swapItems(HMTBUF list, int a, int b)
{
    FolderItem x, y;
    if (!jFolderListGetItem(list, a, &x) || !jFolderListGetItem(list, b, &y))
        return;
    jFolderListSetItem(list, a, &y);
    jFolderListSetItem(list, b, &x);
}

void onBrowse(HWND dlg)
{
    char start[260] = "";
    jStrCopyBounded(start, sizeof start, dlgGetItemText(dlg, kSrcEdFolder).c_str());
    char chosen[260] = "";
    if (jFilesGetFolderName(dlg, start, chosen, 259))
        dlgSetItemText(dlg, kSrcEdFolder, chosen);
}

void onChange(HWND dlg, HMTBUF list)
{
    int n = selectedRow(dlg);
    FolderItem item;
    if (n < 0 || !jFolderListGetItem(list, n, &item) || item.nId != 0)
        return;
    // The fields' whole capacity: an entry at full length survives a Change unchanged.
    jStrCopyBounded(item.szName, sizeof item.szName, dlgGetItemText(dlg, kSrcEdName).c_str());
    jStrCopyBounded(item.szFolder, sizeof item.szFolder, dlgGetItemText(dlg, kSrcEdFolder).c_str());
    jFolderListSetItem(list, n, &item);
    refillSelect(dlg, list, n);
}

void onRestore(HWND dlg, SrcSelectorEditParam* p)
{
    jFolderListClear(p->pList);
    HINSTANCE inst = jAppGetInstance();
    if (p->nMode == 1)
        jTmplAddImageSources(p->pList, inst);
    else
        jTmplAddIllustSources(p->pList, inst);
    refillSelect(dlg, p->pList, 0);
}

INT_PTR CALLBACK SrcSelectorEditDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SrcSelectorEditParam* p = paramOf(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        p = reinterpret_cast<SrcSelectorEditParam*>(lParam);
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        SendDlgItemMessageW(dlg, kSrcEdName, EM_LIMITTEXT, sizeof(FolderItem::szName) - 1, 0);
        SendDlgItemMessageW(dlg, kSrcEdFolder, EM_LIMITTEXT, sizeof(FolderItem::szFolder) - 1, 0);
        refill(dlg, p->pList);
        showSelected(dlg, p->pList);
        jDlgPlaceRestoreAt(dlg, &g_editorPlace, kDlgFirstAsTemplate, 0);
        return TRUE;
    }
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &g_editorPlace);
        return FALSE;
    case WM_COMMAND: {
        if (!p)
            return FALSE;
        HMTBUF list = p->pList;
        int cmd = LOWORD(wParam);
        int n = selectedRow(dlg);
        switch (cmd) {
        case kSrcEdRefill: refill(dlg, list); return TRUE;
        case kSrcEdShow: showSelected(dlg, list); return TRUE;
        case kSrcEdList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                PostMessageW(dlg, WM_COMMAND, kSrcEdShow, 0);
            return TRUE;
        case kSrcEdBrowse: onBrowse(dlg); return TRUE;
        case kSrcEdAdd: {
            FolderItem item = {};
            jStrCopyBounded(item.szFolder, sizeof item.szFolder, "C:\\");
            jStrCopyBounded(item.szName, sizeof item.szName, jTransText("新規セレクタ", NULL));
            jFolderListSetItem(list, -1, &item);
            refillSelect(dlg, list, jFolderListGetNum(list) - 1);
            return TRUE;
        }
        case kSrcEdDelete:
            if (n >= 0 && jFolderListDeleteItem(list, n))
                refillSelect(dlg, list, n);
            return TRUE;
        case kSrcEdChange: onChange(dlg, list); return TRUE;
        case kSrcEdUp:
            if (n > 0) {
                swapItems(list, n - 1, n);
                refillSelect(dlg, list, n - 1);
            }
            return TRUE;
        case kSrcEdDown:
            if (n >= 0 && n < jFolderListGetNum(list) - 1) {
                swapItems(list, n, n + 1);
                refillSelect(dlg, list, n + 1);
            }
            return TRUE;
        case kSrcEdRestore: onRestore(dlg, p); return TRUE;
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// ---- the selector ----------------------------------------------------------------------------

int buildToolbar(HWND sel, HINSTANCE inst)
{
    HWND bar = jCreateWindowExToolbar(0, NULL, WS_CHILD | 0x944, 0, 0, 0, 0, sel, kToolbarId, inst, NULL);
    if (!bar)
        return 0;
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELONG(32, 32));
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 12));
    SendMessageA(bar, TB_SETPADDING, 0, MAKELONG(2, 2));
    HIMAGELIST il = jmtImageListCreateBitmap(16, 12, ILC_COLOR8 | ILC_MASK, jAppGetInstance(), kBarBitmap, 0xC0C0C0);
    if (il)
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(il));
    TBBUTTON b = {};
    b.iBitmap = 0;
    b.idCommand = kCmdEdit;
    b.fsState = TBSTATE_ENABLED;
    b.iString = -1;
    SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    ShowWindow(bar, SW_SHOW);
    return 1;
}

void layout(HWND sel)
{
    RECT r;
    if (!jSrcPanelContentRect(sel, &r))
        return;
    jToolWinDock(GetDlgItem(sel, kToolbarId), &r, 1);
    jSrcPanelFill(GetDlgItem(sel, kFrameId), &r, GetDlgItem(sel, kButtonsId));
}

void runEditor(HWND sel, SrcSelectorWinRec* rec)
{
    jSrcSelectorEdit(sel, rec->pList, rec->nMode);
    HWND buttons = jWinFindById(sel, kButtonsId);
    if (buttons)
        PostMessageA(buttons, WM_COMMAND, kSrcBtnRebuild, 0);
}

LRESULT CALLBACK SrcSelectorWinProc(HWND sel, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SrcSelectorWinRec* rec = recOf(sel);
    switch (msg) {
    case WM_INITDIALOG: {
        void* mem = jSrcPanelAttach(sel, kProp, sizeof(SrcSelectorWinRec));
        if (!mem)
            return 0;  // nothing to keep the mode or the list in
        rec = new (mem) SrcSelectorWinRec{NULL, static_cast<int>(lParam)};
        HINSTANCE inst = jAppGetInstance();
        buildToolbar(sel, inst);
        jSrcPanelFrame(sel, inst, kFrameId);
        HWND buttons = jSrcDirectBtnsCreate(sel, inst, kButtonsId);
        if (buttons)
            ShowWindow(buttons, SW_SHOW);
        if (rec->nMode != 0)
            jSrcPanelHideCaption(sel);
        return 0;
    }
    case WM_SIZE:
        if (rec)
            layout(sel);
        break;
    case WM_NOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (h && h->code == TTN_GETDISPINFOA && h->idFrom == static_cast<UINT_PTR>(kCmdEdit)) {
            NMTTDISPINFOA* d = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            d->hinst = NULL;
            d->lpszText = const_cast<char*>(jTransText("設定", NULL));
            return 0;
        }
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kCmdEdit) {
            if (!rec)
                return 0;
            runEditor(sel, rec);
            return 0;
        }
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    case JM_TOOLNOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (!h || !rec)
            return 0;
        if (h->code == TN_GETFACECOLOR) {
            if (h->idFrom != static_cast<UINT_PTR>(kFrameId) && h->idFrom != static_cast<UINT_PTR>(kButtonsId))
                return 0;
            reinterpret_cast<TnColor*>(h)->cr = kFace;
            return 1;
        }
        if (h->code == TN_SRCBUTTON)
            return jSrcPanelPassUp(sel, h);
        return 0;
    }
    case JM_SRC_SETLIST: {
        if (!rec)
            return 0;
        rec->pList = reinterpret_cast<HMTBUF>(wParam);
        HWND buttons = GetDlgItem(sel, kButtonsId);
        if (buttons) {
            SendMessageA(buttons, JM_SRC_SETBUTTONS, wParam, 0);
            // At once: the list is there now, and nothing of the selector waits in the queue.
            SendMessageA(buttons, WM_COMMAND, kSrcBtnRebuild, 0);
        }
        return 1;
    }
    case WM_DESTROY:
        jSrcPanelDetach(sel, kProp);
        break;
    }
    return jToolWinDefProc(sel, msg, wParam, lParam);
}

}  // namespace

int jSrcSelectorEdit(HWND owner, HMTBUF list, int nMode)
{
    if (!list)
        return -1;
    SrcSelectorEditParam param = {list, nMode};
    INT_PTR r = jDlgRunNamed(owner, "IDD_SOD_SETTING", 1, SrcSelectorEditDlgProc, reinterpret_cast<LPARAM>(&param));
    return r < 0 ? -1 : static_cast<int>(r);
}

HWND jSrcSelectorCreate(HWND parent, HINSTANCE instance, int id, int mode, int)
{
    return jSrcPanelCreate(instance, parent, id, mode, SrcSelectorWinProc, id == ID_SRCDIRECT2 ? 1 : 0,
                           jTransText("ｿｰｽｾﾚｸﾀ", NULL), ICC_BAR_CLASSES);
}

int jSrcSelectorPlace(HWND w, RECT* area)
{
    if (!w || !area)
        return 0;
    SetWindowPos(w, NULL, area->left, area->top, area->right - area->left, area->bottom - area->top,
                 SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    area->right = area->left;
    area->bottom = area->top;
    return 1;
}
