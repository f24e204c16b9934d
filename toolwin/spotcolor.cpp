// The spot-colour window: a blank tool window of the base with one child dialog; the ribbons of
// the two cassettes in two picture lists, four tint swatches under each.
#include "spotcolor.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "jbase.h"
#include "jknobset.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "ribbon.h"
#include "trans.h"
#include "twbase.h"
#include "twnotify.h"

namespace {

// Lets the user put a ribbon in each of two cassettes and pick one of eight tints. The outer
// window owns a record, kept as a window property, while the child dialog works from the shared
// g_spot. JM_TW_SETRIBBON has to bring in a RibbonState before a swatch is drawn or a notification
// sent; it fills the lists and applies both choices. A later list change goes through the same
// apply commands, which write to that state, repaint the swatches and notify the parent. The
// RibbonState stays the sender's: it is written to here but not freed.
constexpr char kSpcProp[] = "VELLO_SPC_CONTROL";

// Allocated by spotWinProc, attached to the tool window under kSpcProp and freed in its WM_DESTROY
// together with hImages. pRibbon is a borrowed pointer.
struct SpotColorWinRec {
    HWND hDlg;
    RibbonState* pRibbon;
    HIMAGELIST hImages;
};

// At most one spot-colour window exists: the dialog keeps its pieces here.
struct SpotState {
    SpotColorWinRec* rec;
    HWND tw;
    HWND listA, listB;
    RibbonState* ribbon;
};
// Set in the dialog's WM_INITDIALOG and cleared when the tool window is destroyed. Because it is
// one global, a second window would overwrite the handles of the first.
SpotState g_spot;

const char* const kLabels[8] = {"A100", "A75", "A50", "A25", "B100", "B75", "B50", "B25"};

// A result of 0 means the mode is not supported, and jSpotColorWinCreate then returns NULL before
// it creates anything.
DWORD styleOfMode(int mode)
{
    if (mode == 4 || mode == 5)
        return WS_CHILD | kTwDockBits;
    if (mode == 1)
        return WS_POPUP;
    return 0;
}

SpotColorWinRec* spotRec(HWND tw)
{
    return tw ? static_cast<SpotColorWinRec*>(GetPropA(tw, kSpcProp)) : NULL;
}

// The list position holding ribbon index k (list B leaves out the full-colour entry, so
// positions and indexes differ there); -1 when the list does not hold it.
int positionOf(HWND list, int k)
{
    const int n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        COMBOBOXEXITEMA it;
        std::memset(&it, 0, sizeof it);
        it.mask = CBEIF_LPARAM;
        it.iItem = i;
        // The ribbon index was stored as the item's lParam by addItem, so it can be compared
        // without knowing which entries were left out before it.
        if (SendMessageA(list, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) && static_cast<int>(it.lParam) == k)
            return i;
    }
    return -1;
}

// Gives the ribbon index from the item's lParam, not the list position. With no selection, or when
// the item cannot be read, the result is -1, which applyChoice takes as nothing to do.
int selectedRibbon(HWND list)
{
    const int sel = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        return -1;
    COMBOBOXEXITEMA it;
    std::memset(&it, 0, sizeof it);
    it.mask = CBEIF_LPARAM;
    it.iItem = sel;
    if (!SendMessageA(list, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)))
        return -1;
    return static_cast<int>(it.lParam);
}

void addItem(HWND list, const RibbonEntry& e, int i)
{
    COMBOBOXEXITEMA it;
    std::memset(&it, 0, sizeof it);
    it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    // An index of -1 appends the item, so the list keeps the order of the ribbon list.
    it.iItem = -1;
    // The precision stops the read at the end of szName even if that field has no terminator, and
    // the extra byte leaves room for the one snprintf adds.
    char name[sizeof e.szName + 1];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof e.szName), e.szName);
    it.pszText = name;
    // The ribbon index also picks the picture, so the pictures in the image list must stand in the
    // same order as the ribbon list.
    it.iImage = it.iSelectedImage = i;
    it.lParam = i;
    SendMessageA(list, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

// Fills both lists from the ribbon list, selects the cassettes' ribbons and applies both (each
// application tells the frame).
void fillLists(HWND dlg, RibbonState* rs)
{
    // The state is stored before the apply commands at the end, because spotDlgProc ignores those
    // while g_spot.ribbon is NULL.
    g_spot.ribbon = rs;
    if (g_spot.rec)
        g_spot.rec->pRibbon = rs;
    SendMessageA(g_spot.listA, CB_RESETCONTENT, 0, 0);
    SendMessageA(g_spot.listB, CB_RESETCONTENT, 0, 0);
    // If a cassette's ribbon is not found in its list, position 0 stays selected and is then
    // applied as the cassette's new ribbon.
    int atA = 0, atB = 0;
    const int n = jRibbonListGetNum(rs->hList);
    for (int i = 0; i < n; ++i) {
        RibbonEntry e;
        if (!jRibbonListGetItem(rs->hList, i, &e))
            continue;
        // The count before the insertion is the position the new item will get. With a full-colour
        // ribbon at index 1, ribbon 2 lands at position 2 in list A but at position 1 in list B.
        const int posA = static_cast<int>(SendMessageA(g_spot.listA, CB_GETCOUNT, 0, 0));
        addItem(g_spot.listA, e, i);
        if (i == rs->nRibbonA)
            atA = posA;
        if (e.nFlag != RIBBON_FLAG_FULLCOLOR) {
            const int posB = static_cast<int>(SendMessageA(g_spot.listB, CB_GETCOUNT, 0, 0));
            addItem(g_spot.listB, e, i);
            if (i == rs->nRibbonB)
                atB = posB;
        }
    }
    SendMessageA(g_spot.listA, CB_SETCURSEL, static_cast<WPARAM>(atA), 0);
    SendMessageA(g_spot.listB, CB_SETCURSEL, static_cast<WPARAM>(atB), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so both choices have to be applied by hand. A goes
    // first and is checked against the B ribbon still held in the state.
    SendMessageA(dlg, WM_COMMAND, kSpcDlgApplyA, 0);
    SendMessageA(dlg, WM_COMMAND, kSpcDlgApplyB, 0);
}

// The choice of one cassette. The same colour ribbon cannot sit in both cassettes (only "no
// ribbon" can): such a choice is refused and the list returns to the cassette's ribbon.
void applyChoice(HWND dlg, bool cassetteA)
{
    RibbonState* rs = g_spot.ribbon;
    HWND list = cassetteA ? g_spot.listA : g_spot.listB;
    const int k = selectedRibbon(list);
    if (!rs || k < 0)
        return;
    const int other = cassetteA ? rs->nRibbonB : rs->nRibbonA;
    const RibbonEntry& otherEnt = cassetteA ? rs->entB : rs->entA;
    if (k == other && otherEnt.nFlag != RIBBON_FLAG_NONE) {
        // The state has not been changed yet, so it still names the ribbon to return to. If the
        // list does not hold that ribbon, positionOf gives -1 and CB_SETCURSEL clears the
        // selection.
        const int back = positionOf(list, cassetteA ? rs->nRibbonA : rs->nRibbonB);
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(back), 0);
        return;
    }
    (cassetteA ? rs->nRibbonA : rs->nRibbonB) = k;
    // Called after the new index is stored and before the repaint and the notification, since the
    // swatches and the tint clicks read entA, entB, colA and colB of this state.
    jRibbonBuildColors(rs);
    InvalidateRect(dlg, NULL, TRUE);
    // The swatches are windows of their own, so each is invalidated separately from the dialog.
    for (int id = kSpcDlgSwatchFirst; id <= kSpcDlgSwatchLast; ++id)
        InvalidateRect(GetDlgItem(dlg, id), NULL, TRUE);
    jSpotColorWinNotify(g_spot.tw);
}

// One swatch: the tint with its label in a white band, or grey with an embossed label when
// the cassette holds no ribbon or the full-colour one.
void drawSwatch(HDC dc, int w, int h, int index)
{
    // Index 0 to 3 belongs to cassette A and 4 to 7 to cassette B. Index 5, for example, reads
    // colB[1] and carries the label B75. The caller must have checked that g_spot.ribbon is set.
    const RibbonState* rs = g_spot.ribbon;
    const bool a = index < 4;
    const int flag = a ? rs->entA.nFlag : rs->entB.nFlag;
    const Cref2& tint = a ? rs->colA[index] : rs->colB[index - 4];
    // The DC may belong to a WM_DRAWITEM sender, so the clipping, background mode and text colour
    // set below are undone by RestoreDC at the end.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, w, h);
    HFONT font = CreateFontA(14, 4, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FF_ROMAN, "MS Serif");
    HGDIOBJ old = font ? SelectObject(dc, font) : NULL;
    SetBkMode(dc, TRANSPARENT);
    const char* label = kLabels[index];
    if (flag == RIBBON_FLAG_NONE || flag == RIBBON_FLAG_FULLCOLOR) {
        jrRectangle(dc, 0, 0, w - 2, h - 2, 0xC0C0C0, 0xC0C0C0, 0, 0);
        DrawStateA(dc, NULL, NULL, reinterpret_cast<LPARAM>(label), static_cast<WPARAM>(std::strlen(label)), 0, 0, w - 9,
                   14, DST_TEXT | DSS_DISABLED);
    } else {
        const COLORREF c = jCref2GetGrayedCol(&tint, 0);
        jrRectangle(dc, 0, 0, w - 2, h - 2, c, c, 0, 0);
        // The band holds the whole label even where the font is wider than the swatch allows.
        SIZE ts = {0, 0};
        GetTextExtentPoint32A(dc, label, static_cast<int>(std::strlen(label)), &ts);
        // The band is normally w - 10 wide, grows to the text width plus 1 and stops at w - 2. For
        // w = 40, a text of 25 gives 30, a text of 33 gives 34 and a text of 45 gives 38.
        const int band = ts.cx + 1 > w - 10 ? (ts.cx + 1 < w - 2 ? ts.cx + 1 : w - 2) : w - 10;
        jrRectangle(dc, 0, 0, band, 14, 0xFFFFFF, 0xFFFFFF, 0, 0);
        SetTextColor(dc, 0);
        TextOutA(dc, 0, 0, label, static_cast<int>(std::strlen(label)));
    }
    // The font is taken out of the DC first, because GDI objects should not be deleted while
    // selected.
    if (old)
        SelectObject(dc, old);
    if (font)
        DeleteObject(font);
    RestoreDC(dc, saved);
}

// Draws straight into the client area, outside WM_PAINT. A DC obtained here is released here,
// while one passed in stays with the caller.
void paintSwatch(HWND swatch, int index, HDC given)
{
    if (!swatch || !g_spot.ribbon)
        return;
    RECT r;
    GetClientRect(swatch, &r);
    HDC dc = given ? given : GetDC(swatch);
    if (!dc)
        return;
    drawSwatch(dc, r.right, r.bottom, index);
    if (!given)
        ReleaseDC(swatch, dc);
}

// Turns the control id into a tint: 1191 gives colA[0], 1196 gives index 5 and so colB[1]. The
// notification lives on the stack, which works because SendMessage returns after the receiver has
// handled it.
void swatchClick(int id)
{
    RibbonState* rs = g_spot.ribbon;
    if (!rs || !g_spot.tw)
        return;
    const int i = id - kSpcDlgSwatchFirst;
    PaintNotify n;
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = g_spot.tw;
    n.hdr.idFrom = static_cast<UINT_PTR>(jTW_GetID(g_spot.tw));
    n.hdr.code = TN_PAINT;
    jCref2Init(&n.colour);
    n.colour = i < 4 ? rs->colA[i] : rs->colB[i - 4];
    SendMessageA(GetParent(g_spot.tw), JM_TOOLNOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

// WM_COMMAND carries both control notifications and the dialog's own commands, which are sent with
// a zero high word. List changes are turned into those commands, so user choices and fillLists
// share one path.
INT_PTR CALLBACK spotDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* rec = reinterpret_cast<SpotColorWinRec*>(lParam);
        g_spot.rec = rec;
        g_spot.ribbon = rec ? rec->pRibbon : NULL;
        g_spot.tw = GetParent(dlg);
        g_spot.listA = GetDlgItem(dlg, kSpcDlgListA);
        g_spot.listB = GetDlgItem(dlg, kSpcDlgListB);
        if (rec) {
            SendMessageA(g_spot.listA, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(rec->hImages));
            SendMessageA(g_spot.listB, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(rec->hImages));
        }
        return TRUE;
    }
    case WM_PAINT:
        // The drawing is posted, not done here, so it runs after this WM_PAINT. Returning FALSE
        // leaves the message to the default dialog handling, which validates the update region.
        PostMessageA(dlg, WM_COMMAND, kSpcDlgDraw, 0);
        return FALSE;
    case WM_DRAWITEM: {
        // The swatches are owner-drawn statics: they paint themselves after every erase, so a
        // swatch is never left blank by its own background.
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!di || di->CtlID < kSpcDlgSwatchFirst || di->CtlID > kSpcDlgSwatchLast)
            return FALSE;
        if (g_spot.ribbon)
            drawSwatch(di->hDC, di->rcItem.right - di->rcItem.left, di->rcItem.bottom - di->rcItem.top,
                       static_cast<int>(di->CtlID) - kSpcDlgSwatchFirst);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kSpcDlgListA && code == CBN_SELCHANGE) {
            SendMessageA(dlg, WM_COMMAND, kSpcDlgApplyA, 0);
        } else if (id == kSpcDlgListB && code == CBN_SELCHANGE) {
            SendMessageA(dlg, WM_COMMAND, kSpcDlgApplyB, 0);
        } else if (!g_spot.ribbon) {
            return TRUE;  // nothing to show or send before the frame's ribbon state is known
        } else if (id == kSpcDlgDraw) {
            for (int i = 0; i < 8; ++i)
                paintSwatch(GetDlgItem(dlg, kSpcDlgSwatchFirst + i), i, NULL);
        } else if (id == kSpcDlgApplyA || id == kSpcDlgApplyB) {
            applyChoice(dlg, id == kSpcDlgApplyA);
        } else if (id >= kSpcDlgSwatchFirst && id <= kSpcDlgSwatchLast) {
            swatchClick(id);  // a click and a double click each count
        }
        return TRUE;
    }
    case JM_TW_SETRIBBON:
        if (wParam)
            fillLists(dlg, reinterpret_cast<RibbonState*>(wParam));
        return TRUE;
    default: return FALSE;
    }
}

// Builds the content in WM_INITDIALOG, hands the ribbon state on to the dialog and releases the
// record in WM_DESTROY.
LRESULT CALLBACK spotWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* rec = static_cast<SpotColorWinRec*>(jMemAlloc(sizeof(SpotColorWinRec)));
        if (rec) {
            rec->hDlg = NULL;
            rec->pRibbon = NULL;
            rec->hImages = jmtImageListCreateBitmap(20, 14, ILC_COLOR24, jAppGetInstance(), kSpcBitmap, 0);
            if (!rec->hImages) {
                jMemFree(rec);
                rec = NULL;
            }
        }
        // Until the property is set, WM_DESTROY cannot find the record, so this branch frees it by
        // hand. Afterwards DestroyWindow alone is enough, as the failed dialog creation below
        // shows.
        if (!rec || !SetPropA(tw, kSpcProp, rec)) {
            if (rec) {
                ImageList_Destroy(rec->hImages);
                jMemFree(rec);
            }
            DestroyWindow(tw);
            return 0;
        }
        // The dialog's WM_INITDIALOG runs inside this call and reads the record, so hImages must
        // be ready by now. hDlg is still NULL at that moment.
        rec->hDlg = CreateDialogParamA(jAppGetInstance(), jTransText("IDDF_SPCOLOR", NULL), tw, spotDlgProc,
                                       reinterpret_cast<LPARAM>(rec));
        if (!rec->hDlg) {
            DestroyWindow(tw);
            return 0;
        }
        int dx = 0, dy = 0;
        jTW_ClientWndDiff(tw, &dx, &dy);
        RECT r;
        GetWindowRect(rec->hDlg, &r);
        // The tool window is sized around the dialog: a dialog of 200 x 150 with differences of 6
        // and 25 gives a window of 206 x 175.
        SetWindowPos(tw, NULL, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        jTW_SetWindowPos(rec->hDlg, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(rec->hDlg, SW_SHOW);
        return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case JM_TW_SETRIBBON: {
        SpotColorWinRec* rec = spotRec(tw);
        if (!rec)
            return 0;
        SendMessageA(rec->hDlg, JM_TW_SETRIBBON, wParam, lParam);
        break;
    }
    case WM_DESTROY: {
        SpotColorWinRec* rec = spotRec(tw);
        RemovePropA(tw, kSpcProp);
        if (rec) {
            if (rec->hImages)
                ImageList_Destroy(rec->hImages);
            jMemFree(rec);
        }
        // A parent receives WM_DESTROY before its children are destroyed, so the dialog can still
        // get messages. With g_spot cleared they find no ribbon state and draw or send nothing.
        if (g_spot.tw == tw)
            g_spot = SpotState{};
        break;
    }
    default: break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

HWND jSpotColorWinCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    const DWORD style = styleOfMode(mode);
    if (!style)
        return NULL;
    // The combo box class with pictures has to be registered before the dialog template that uses
    // it is created, which happens inside jToolWinCreate.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tw = jToolWinCreate(instance, parent, style, id, spotWinProc);
    // A window that gave up while building its content is gone already: nothing is opened.
    if (!tw || !IsWindow(tw))
        return NULL;
    SetWindowTextA(tw, jTransText("単色の設定", NULL));
    jToolWinNotifyOpened(tw, id);
    // The window is tested again because it may have been destroyed while its opening was being
    // announced.
    return IsWindow(tw) ? tw : NULL;
}

// The header is a local variable, so a receiver must not keep its address after the call returns.
int jSpotColorWinNotify(HWND spotWin)
{
    NMHDR hdr;
    hdr.hwndFrom = spotWin;
    hdr.idFrom = static_cast<UINT_PTR>(jTW_GetID(spotWin));
    hdr.code = TN_SPOTCOLOR;
    SendMessageA(GetParent(spotWin), JM_TOOLNOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    return 1;
}

HWND jSpotColorWinGetDialog(HWND spotWin)
{
    SpotColorWinRec* rec = spotRec(spotWin);
    return rec ? rec->hDlg : NULL;
}
