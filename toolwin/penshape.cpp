// The pen and shape tool windows: a blank tool window of the base with one child dialog, the
// window's record hung on it as a property, changes sent to the frame as JM_TOOLNOTIFY.
#include "penshape.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "editdlg.h"
#include "jbase.h"
#include "jknobset.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "numfield.h"
#include "trans.h"
#include "twbase.h"
#include "twnotify.h"
#include "util.h"

namespace {

constexpr char kPenProp[] = "VELLO_KV3_PEN_CONTROL";
constexpr char kShapeProp[] = "VELLO_KV3_SHAPE_CONTROL";
constexpr int kShapeBitmap = 19034;
constexpr int kShapePatterns = 32;

// One record per pen window, allocated in WM_INITDIALOG, reached through the window property and
// the dialog's DWLP_USER, and freed in WM_DESTROY. The pen is the state; the controls only display
// it.
struct PenWinRec {
    HWND hDlg;
    PENINFO pen;
};

// Lives like PenWinRec. The ratio is kept as 0..100 and the pattern counts from 1, while list rows
// count from 0.
struct ShapeWinRec {
    HWND hDlg;
    int nRatio;
    int nPattern;
};

// Zero means the mode is not supported, and createWin then stops before making a window.
DWORD styleOfMode(int mode)
{
    if (mode == 4 || mode == 5)
        return WS_CHILD | kTwDockBits;
    if (mode == 1)
        return WS_POPUP;
    return 0;
}

// The dialog's outer size plus what caption and border add; the dialog at 0,0 of the client.
void fitToDialog(HWND tw, HWND dlg)
{
    int dx = 0, dy = 0;
    jTW_ClientWndDiff(tw, &dx, &dy);
    RECT r;
    // Only the differences of the screen rectangle are used, so it does not matter where the
    // dialog stands before it is moved to 0,0.
    GetWindowRect(dlg, &r);
    SetWindowPos(tw, NULL, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    jTW_SetWindowPos(dlg, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dlg, SW_SHOW);
}

HWND createWin(HWND parent, HINSTANCE instance, int id, int mode, WNDPROC proc, const char* caption)
{
    const DWORD style = styleOfMode(mode);
    if (!style)
        return NULL;
    // The common control classes must be registered before the child dialog is created, since its
    // template is built inside jToolWinCreate by way of proc.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_USEREX_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    HWND tw = jToolWinCreate(instance, parent, style, id, proc);
    // A window that gave up while building its content is gone already: nothing is opened.
    if (!tw || !IsWindow(tw))
        return NULL;
    SetWindowTextA(tw, jTransText(caption, NULL));
    jToolWinNotifyOpened(tw, id);
    // The receiver of the opened notice may have closed the window in answer, so the handle is
    // tested again before it is returned.
    return IsWindow(tw) ? tw : NULL;
}

void sendToFrame(HWND tw, NMHDR* hdr)
{
    // Synchronous: the frame has dealt with the record when this returns, so callers may pass one
    // from their stack. During the call the frame may also send messages back to the tool window.
    SendMessageA(GetParent(tw), JM_TOOLNOTIFY, static_cast<WPARAM>(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
}

void readText(HWND dlg, int id, char* buf, int size)
{
    // Leaves an empty string in the buffer should the read fail.
    buf[0] = 0;
    GetDlgItemTextA(dlg, id, buf, size);  // at most size - 1 characters and the terminator
}

// ---- pen window -----------------------------------------------------------------------------------

PenWinRec* penRec(HWND tw)
{
    // NULL until WM_INITDIALOG has hung the record on the window and again once WM_DESTROY has
    // removed it; callers must test for it.
    return tw ? static_cast<PenWinRec*>(GetPropA(tw, kPenProp)) : NULL;
}

// Reads the pen from the record, so a caller stores its change there first. The whole pen travels
// along, but mask names the parts that are meant to change; the others are just the window's own
// values.
int penWinNotify(HWND tw, DWORD mask)
{
    PenWinRec* rec = penRec(tw);
    if (!rec)
        return 0;
    PenNotify n;
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = tw;
    n.hdr.idFrom = static_cast<UINT_PTR>(jTW_GetID(tw));
    n.hdr.code = TN_PEN;
    n.change.dwMask = mask;
    n.change.pen = rec->pen;
    sendToFrame(tw, &n.hdr);
    return 1;
}

void penShowWidth(HWND dlg, float width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(width));
    SetDlgItemTextA(dlg, kPenDlgWidth, text);
}

void penRefresh(HWND dlg, const PenWinRec* rec)
{
    const int pattern = rec->pen.nLineType;
    // The list index equals nLineType, 0 to 4; any other type selects nothing. CB_SETCURSEL raises
    // no CBN_SELCHANGE, so showing a pen does not send it back to the frame.
    SendDlgItemMessageA(dlg, kPenDlgPattern, CB_SETCURSEL, pattern >= 0 && pattern <= 4 ? pattern : -1, 0);
    penShowWidth(dlg, rec->pen.fWidth);
}

}  // namespace

// Each part is compared exactly, with no tolerance. For example, a width going from 0.5 to 0.7 and
// a new cap give DPEN_WIDTH | DPEN_CAP, while two equal pens give 0.
DWORD jPenDetailChanges(const PENINFO* before, const PENINFO* after)
{
    if (!before || !after)
        return 0;
    DWORD mask = 0;
    if (after->nLineType != before->nLineType)
        mask |= DPEN_PATTERN;
    // A byte comparison of the whole dash array, so a difference in an entry the pattern does not
    // use counts too.
    if (std::memcmp(after->fDash, before->fDash, sizeof after->fDash) != 0)
        mask |= DPEN_DASH;
    if (after->fWidth != before->fWidth)
        mask |= DPEN_WIDTH;
    if (after->nCap != before->nCap)
        mask |= DPEN_CAP;
    // Join and miter limit share one flag: a new limit alone also reports DPEN_JOIN.
    if (after->nJoin != before->nJoin || after->fMiterLimit != before->fMiterLimit)
        mask |= DPEN_JOIN;
    return mask;
}

namespace {

// The detail button: the documents' modal pen dialog on the window's pen. While it is open the
// frame and this window take no input. OK sends what the dialog changed as one change (the
// selection keeps its colours and every part the user left alone: the window's record holds
// one object's pen, not each one's) and shows it at once (the controls would otherwise show
// the old pattern and width until the next push).
void penDetail(HWND dlg, PenWinRec* rec)
{
    HWND tw = GetParent(dlg);
    HWND frame = GetParent(tw);
    if (frame)
        EnableWindow(frame, FALSE);
    EnableWindow(tw, FALSE);
    // The dialog edits a copy, so Cancel leaves the record untouched and OK can be compared with
    // the old pen.
    PENINFO pen = rec->pen;
    const int ok = jPenDlg(jAppGetInstance(), dlg, &pen);
    // Both windows are enabled again before the result is looked at, so Cancel cannot leave them
    // locked.
    if (frame)
        EnableWindow(frame, TRUE);
    EnableWindow(tw, TRUE);
    if (!ok)
        return;
    // The difference has to be taken before the record is overwritten, and the record has to be
    // overwritten before penWinNotify, which sends the pen from it.
    const DWORD changed = jPenDetailChanges(&rec->pen, &pen);
    rec->pen = pen;
    if (changed)
        penWinNotify(tw, changed);
    // Runs last because the frame may have replaced the record's pen with JM_TW_SETPEN while it
    // handled the change; the controls then show what the record holds now.
    penRefresh(dlg, rec);
}

// Called when the width edit loses the focus. With 0.50 stored, "150" is clamped to 100, stored
// and sent, and the edit reads 100.00; "abc" keeps 0.50, sends nothing and is replaced by 0.50.
void penWidthCommit(HWND dlg, PenWinRec* rec)
{
    char text[255];
    readText(dlg, kPenDlgWidth, text, sizeof text);
    const float width = jPenWinParseWidth(text, rec->pen.fWidth);
    // Passing through the field without a change sends nothing: mixed widths of a selection
    // stay as they are and no empty undo step is made.
    if (width != rec->pen.fWidth) {
        rec->pen.fWidth = width;
        penWinNotify(GetParent(dlg), DPEN_WIDTH);
    }
    penShowWidth(dlg, rec->pen.fWidth);
}

INT_PTR CALLBACK penDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // NULL until WM_INITDIALOG has stored the pointer. Messages can arrive before that, hence the
    // test in WM_COMMAND.
    PenWinRec* rec = reinterpret_cast<PenWinRec*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        rec = reinterpret_cast<PenWinRec*>(lParam);
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        HWND list = GetDlgItem(dlg, kPenDlgPattern);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        // The order is the meaning: an entry's index is stored as nLineType, so entries may not be
        // sorted or moved.
        for (const char* t : {"なし", "実線", "破線", "一点鎖線", "二点鎖線"})
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(jTransText(t, NULL)));
        if (rec)
            penRefresh(dlg, rec);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!rec)
            return FALSE;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // Sent by penWinProc after a new pen has been copied into the record; it only rewrites the
        // controls and tells the frame nothing.
        if (id == kPenDlgRefresh) {
            penRefresh(dlg, rec);
        } else if (id == kPenDlgPattern && code == CBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessageA(dlg, kPenDlgPattern, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR) {
                rec->pen.nLineType = static_cast<short>(sel);
                penWinNotify(GetParent(dlg), DPEN_PATTERN);
            }
        } else if (id == kPenDlgWidth && code == EN_KILLFOCUS) {
            penWidthCommit(dlg, rec);
        } else if (id == kPenDlgEnter) {
            // Enter: the focus leaves the edit, which commits it; then it goes back there.
            SetFocus(GetDlgItem(dlg, kPenDlgEnter));
            SetFocus(GetDlgItem(dlg, kPenDlgWidth));
            SendDlgItemMessageA(dlg, kPenDlgWidth, EM_SETSEL, 0, -1);
        } else if (id == kPenDlgDetail) {
            penDetail(dlg, rec);  // the button, and Escape
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

LRESULT CALLBACK penWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        PenWinRec* rec = static_cast<PenWinRec*>(jMemAlloc(sizeof(PenWinRec)));
        if (!rec) {
            DestroyWindow(tw);
            return 0;
        }
        // The pen must be filled in before the dialog exists, because the dialog's WM_INITDIALOG
        // already shows it.
        jPENINFOInit(&rec->pen);
        if (!SetPropA(tw, kPenProp, rec)) {
            // Freed by hand: without the property, WM_DESTROY could not find the record.
            jMemFree(rec);
            DestroyWindow(tw);
            return 0;
        }
        rec->hDlg = CreateDialogParamA(jAppGetInstance(), jTransText("IDDF_PEN", NULL), tw, penDlgProc,
                                       reinterpret_cast<LPARAM>(rec));
        if (!rec->hDlg) {
            // Here the property is set, so the WM_DESTROY raised by this call frees the record;
            // freeing it here as well would do so twice.
            DestroyWindow(tw);
            return 0;
        }
        fitToDialog(tw, rec->hDlg);
        jFepControl(tw, 0);
        return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    // wParam points to a PENINFO that is copied, so the sender's pen need only last for the call.
    // Returns 0 for a NULL pointer or when the window has no record.
    case JM_TW_SETPEN: {
        PenWinRec* rec = penRec(tw);
        if (!rec || !wParam)
            return 0;
        std::memcpy(&rec->pen, reinterpret_cast<const PENINFO*>(wParam), sizeof rec->pen);
        SendMessageA(rec->hDlg, WM_COMMAND, kPenDlgRefresh, 0);
        return 1;
    }
    case WM_DESTROY: {
        PenWinRec* rec = penRec(tw);
        RemovePropA(tw, kPenProp);
        if (rec)
            jMemFree(rec);
        // Goes on to jToolWinDefProc, so that the base sees WM_DESTROY too.
        break;
    }
    default: break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

// ---- shape window -----------------------------------------------------------------------------

ShapeWinRec* shapeRec(HWND tw)
{
    return tw ? static_cast<ShapeWinRec*>(GetPropA(tw, kShapeProp)) : NULL;
}

// Sends pattern and ratio together, as the record holds them; both must be up to date before the
// call.
int shapeWinNotify(HWND tw)
{
    ShapeWinRec* rec = shapeRec(tw);
    if (!rec)
        return 0;
    ShapeNotify n;
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = tw;
    n.hdr.idFrom = static_cast<UINT_PTR>(jTW_GetID(tw));
    n.hdr.code = TN_SHAPE;
    n.nPattern = rec->nPattern;
    n.nRatio = rec->nRatio;
    sendToFrame(tw, &n.hdr);
    return 1;
}

// Stores the typed ratio without telling the frame; it goes out with the next pattern chosen.
// "250" is stored as 100 and the edit is rewritten to match, while "20" is left alone because text
// and value already agree.
void shapeRatioCommit(HWND dlg, ShapeWinRec* rec)
{
    char text[255];
    readText(dlg, kShapeDlgRatio, text, sizeof text);
    rec->nRatio = jShapeWinParseRatio(text);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", rec->nRatio);
    if (std::strcmp(shown, text) != 0)
        SetDlgItemTextA(dlg, kShapeDlgRatio, shown);
}

void shapeFillList(HWND dlg)
{
    HWND list = GetDlgItem(dlg, kShapeDlgList);
    // With one-click activation a single click on a row raises LVN_ITEMACTIVATE, the notification
    // that applies the effect.
    jmtModifyListViewExStyle(list, 0, LVS_EX_ONECLICKACTIVATE);
    // Grey 0xC0C0C0 in the bitmap becomes transparent. If the bitmap cannot be loaded, the rows
    // are still added, with image -1.
    HIMAGELIST images = jmtImageListCreateBitmap(16, 16, ILC_COLOR8 | ILC_MASK, jAppGetInstance(), kShapeBitmap, 0xC0C0C0);
    if (images)
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    jListViewAddColumn(list, "", 140, 0, LVCFMT_LEFT);
    const char* format = jTransText(" パターン%d", NULL);
    for (int i = 0; i < kShapePatterns; ++i) {
        char text[64];
        // The translated text is used as the format, so every translation needs exactly one %d.
        // Row 0 is labelled 1 and row 31 is labelled 32.
        std::snprintf(text, sizeof text, format, i + 1);
        jListViewAddImageItem(list, text, i, images ? i : -1);
    }
}

INT_PTR CALLBACK shapeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ShapeWinRec* rec = reinterpret_cast<ShapeWinRec*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        rec = reinterpret_cast<ShapeWinRec*>(lParam);
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        if (rec)
            SetDlgItemInt(dlg, kShapeDlgRatio, static_cast<UINT>(rec->nRatio), TRUE);
        SendDlgItemMessageA(dlg, kShapeDlgSpin, UDM_SETRANGE32, 1, 100);
        shapeFillList(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        if (rec && LOWORD(wParam) == kShapeDlgRatio && HIWORD(wParam) == EN_KILLFOCUS)
            shapeRatioCommit(dlg, rec);
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!rec || !hdr || hdr->idFrom != kShapeDlgList || hdr->code != LVN_ITEMACTIVATE)
            return FALSE;
        // Searching from -1 begins at the first row and gives the first selected one, or -1
        // without a selection, which the range test below rejects.
        const int row = static_cast<int>(SendMessageA(hdr->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (row < 0 || row >= kShapePatterns)
            return FALSE;
        // The arrows change only the edit: the ratio shown is the one applied.
        shapeRatioCommit(dlg, rec);
        // Row 4 is pattern 5. The ratio and the pattern both have to be in the record before
        // shapeWinNotify reads them.
        rec->nPattern = row + 1;
        shapeWinNotify(GetParent(dlg));
        return TRUE;
    }
    default: return FALSE;
    }
}

LRESULT CALLBACK shapeWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        ShapeWinRec* rec = static_cast<ShapeWinRec*>(jMemAlloc(sizeof(ShapeWinRec)));
        if (!rec) {
            DestroyWindow(tw);
            return 0;
        }
        // Set before the dialog is created, since its WM_INITDIALOG writes the ratio into the
        // edit.
        rec->nRatio = 20;
        rec->nPattern = 1;
        if (!SetPropA(tw, kShapeProp, rec)) {
            jMemFree(rec);
            DestroyWindow(tw);
            return 0;
        }
        rec->hDlg = CreateDialogParamA(jAppGetInstance(), jTransText("IDDF_SHAPE", NULL), tw, shapeDlgProc,
                                       reinterpret_cast<LPARAM>(rec));
        if (!rec->hDlg) {
            DestroyWindow(tw);
            return 0;
        }
        fitToDialog(tw, rec->hDlg);
        return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_DESTROY: {
        ShapeWinRec* rec = shapeRec(tw);
        RemovePropA(tw, kShapeProp);
        if (rec) {
            // A parent gets WM_DESTROY before its children are destroyed, so the list can still be
            // asked for its images. hDlg is NULL when the dialog could not be created.
            HWND list = rec->hDlg ? GetDlgItem(rec->hDlg, kShapeDlgList) : NULL;
            HIMAGELIST images = list ? reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) : NULL;
            if (images)
                ImageList_Destroy(images);
            jMemFree(rec);
        }
        break;
    }
    default: break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

// "-3" gives 0 and "250" gives 100. When the text is NULL or holds no number, previous comes back
// as it is, without clamping.
float jPenWinParseWidth(const char* text, float previous)
{
    if (!text)
        return previous;
    while (*text == ' ' || *text == '\t')
        ++text;
    float v = 0.0f;
    if (!numTakeFloat(text, &v))
        return previous;
    // Written as a negation so that a NaN, for which every comparison is false, becomes 0 as well.
    if (!(v >= 0.0f))
        v = 0.0f;
    if (v > 100.0f)
        v = 100.0f;
    return v;
}

// Unlike the width there is no previous value to fall back on: NULL gives 0.
int jShapeWinParseRatio(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    int v = numParseInt(text);
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

HWND jPenWinCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    return createWin(parent, instance, id, mode, penWinProc, "ﾍﾟﾝ");
}

HWND jShapeWinCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    return createWin(parent, instance, id, mode, shapeWinProc, "ｼｪｲﾌﾟ");
}

HWND jPenWinGetDialog(HWND penWin)
{
    PenWinRec* rec = penRec(penWin);
    return rec ? rec->hDlg : NULL;
}

HWND jShapeWinGetDialog(HWND shapeWin)
{
    ShapeWinRec* rec = shapeRec(shapeWin);
    return rec ? rec->hDlg : NULL;
}
