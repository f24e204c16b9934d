// The palette window: a blank tool window of the base holding Dialkit's palette control and a
// tool bar docked at its bottom; messages of the frame pass to the control, the control's
// colour notifications pass to the frame.
#include "palettewin.h"

#include <commctrl.h>

#include <cstring>

#include "bars.h"
#include "framerec.h"
#include "jbase.h"
#include "jdialkit.h"
#include "jknobset.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

// The window property under which each palette window keeps its record; palRec and WM_DESTROY must
// use the same name.
constexpr char kPalProp[] = "VELLO_TW_PALETTE";

// Allocated in WM_INITDIALOG and freed in WM_DESTROY. The control handle is NULL when the control
// could not be created, so users of the record test both.
struct PaletteWinRec {
    HWND hPalette;
};

// One tool bar button; the command number also serves tipOf as the key to the tip text.
struct PalButton {
    int image;
    int command;
    const char* tip;
};
constexpr PalButton kButtons[] = {
    {0, kPalCmdImport, "ﾊﾟﾚｯﾄ選択"},
    {1, kPalCmdRegist, "色の登録"},
    {2, kPalCmdChart, "ﾊﾟﾚｯﾄﾃﾞｰﾀ作成"},
};

// Returns NULL for a NULL window and for one without a record, which lets the public functions
// below take any palette handle they are given.
PaletteWinRec* palRec(HWND tw)
{
    return tw ? static_cast<PaletteWinRec*>(GetPropA(tw, kPalProp)) : NULL;
}

const char* tipOf(UINT_PTR id)
{
    for (const PalButton& b : kButtons)
        if (static_cast<UINT_PTR>(b.command) == id)
            return jTransText(b.tip, NULL);
    return NULL;
}

// Reports a button press to the parent as a notification header bearing the tool window's handle
// and id, so the frame can tell which window asked.
void sendHeader(HWND tw, UINT code)
{
    NMHDR hdr;
    hdr.hwndFrom = tw;
    hdr.idFrom = static_cast<UINT_PTR>(jTW_GetID(tw));
    hdr.code = code;
    SendMessageA(GetParent(tw), JM_TOOLNOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// Creates the tool bar, fills it from kButtons and shows it. Its place is not set here; the zero
// size stays until layout docks it.
void buildToolbar(HWND tw)
{
    HWND bar = jCreateWindowExToolbar(0, NULL, WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_BOTTOM,
                                      0, 0, 0, 0, tw, kPalBarId, jAppGetInstance(), NULL);
    if (!bar)
        return;
    jWinToolbarTipsAlways(bar);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(32, 32));
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 12));
    SendMessageA(bar, TB_SETPADDING, 0, MAKELPARAM(2, 2));
    HMTBUF list = jTbBtnListOpen(4);
    for (const PalButton& b : kButtons)
        jTbBtnListAdd(list, b.image, b.command, TBSTATE_ENABLED, BTNS_BUTTON, 0, b.image);
    // No image list: the buttons stay, without pictures.
    HIMAGELIST images = jmtImageListCreateBitmap(16, 12, ILC_COLOR8 | ILC_MASK, jAppGetInstance(), kPalBitmap, 0xC0C0C0);
    if (images)
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    if (list) {
        // The tool bar copies the button structures, so the temporary list can be closed straight
        // afterwards.
        SendMessageA(bar, TB_ADDBUTTONSA, static_cast<WPARAM>(jTbBtnListGetNum(list)),
                     reinterpret_cast<LPARAM>(jTbBtnListGetArray(list)));
        jTbBtnListClose(list);
    }
    ShowWindow(bar, SW_SHOW);
}

void layout(HWND tw, PaletteWinRec* rec)
{
    RECT r;
    jTW_GetClientRect(tw, &r);
    HWND bar = GetDlgItem(tw, kPalBarId);
    // The bar is docked first, with the rectangle passed by address, and the palette control then
    // takes the area the rectangle describes. Reversing the two steps would size the control
    // before the bar had its place.
    if (bar)
        jToolWinDock(bar, &r, 1);
    if (rec->hPalette)
        jTW_SetWindowPos(rec->hPalette, NULL, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK paletteWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages run in two directions here: JDCPAL requests from the frame go down to the control,
    // and colour notifications and button presses go up to the frame. Whatever breaks out of the
    // switch also reaches jToolWinDefProc.
    switch (msg) {
    case WM_INITDIALOG: {
        auto* rec = static_cast<PaletteWinRec*>(jMemAlloc(sizeof(PaletteWinRec)));
        if (rec) {
            rec->hPalette = NULL;
            // The record is attached before the control is created, with its handle already NULL,
            // so a message arriving during creation finds a valid record without a control.
            if (SetPropA(tw, kPalProp, rec)) {
                rec->hPalette = jdcPalCreate(tw, kPalCtlId, 1);
                if (rec->hPalette)
                    ShowWindow(rec->hPalette, SW_SHOW);
            } else {
                jMemFree(rec);
            }
        }
        // Without a record the window stays with its tool bar alone.
        buildToolbar(tw);
        return 0;
    }
    case WM_SIZE: {
        PaletteWinRec* rec = palRec(tw);
        // A size message can arrive before the record is attached; there is nothing to arrange
        // then.
        if (!rec)
            return 0;
        layout(tw, rec);
        break;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->code == TTN_GETDISPINFOA) {
            auto* d = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            d->hinst = jAppGetInstance();
            // The tool tip asks for its text when it is about to appear. The id is the button's
            // command, and one that is not in kButtons gets NULL.
            d->lpszText = const_cast<char*>(tipOf(hdr->idFrom));
            return 0;
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPalCmdImport: sendHeader(tw, TN_PALETTEMENU); return 0;
        case kPalCmdChart: sendHeader(tw, TN_PALETTECHART); return 0;
        // Unlike the other two buttons, this one is handled by the control itself, so the frame is
        // not sent a header.
        case kPalCmdRegist: {
            PaletteWinRec* rec = palRec(tw);
            return rec && rec->hPalette ? SendMessageA(rec->hPalette, JDCPAL_REGIST, 0, 0) : 0;
        }
        default: break;
        }
        break;
    case JM_CTLNOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr)
            return 0;
        if (hdr->code != CN_PAINTPEN && hdr->code != CN_SETVALUE && hdr->code != CN_PALETTEITEM)
            return 0;  // other codes (CN_NONE) are not the frame's
        // The frame answers through this window (0x9027), which relays to the control.
        hdr->hwndFrom = tw;
        // The header is changed in place, so the rest of the control's structure behind it reaches
        // the frame under this window's handle and id. The frame's answer is returned to the
        // control.
        hdr->idFrom = static_cast<UINT_PTR>(GetWindowLongA(tw, GWL_ID));
        return SendMessageA(GetParent(tw), JM_CTLNOTIFY, hdr->idFrom, lParam);
    }
    case JDCPAL_SETTARGET:
    case JDCPAL_RESERVED1:
    case JDCPAL_SETCOLORS:
    case JDCPAL_SETSEL:
    case JDCPAL_RESERVED2:
    case JDCPAL_SETMODE:
    case JDCPAL_GETITEM: {
        // The control's own result is passed back, which matters for a query such as
        // JDCPAL_GETITEM; without a control the answer is 0.
        PaletteWinRec* rec = palRec(tw);
        return rec && rec->hPalette ? SendMessageA(rec->hPalette, msg, wParam, lParam) : 0;
    }
    case WM_DESTROY: {
        // The pointer is fetched before the property is removed, because afterwards palRec could
        // not find it. Child windows still exist during their parent's WM_DESTROY, so the bar can
        // be asked for its image list, which a tool bar does not destroy itself.
        PaletteWinRec* rec = palRec(tw);
        RemovePropA(tw, kPalProp);
        HWND bar = GetDlgItem(tw, kPalBarId);
        HIMAGELIST images = bar ? reinterpret_cast<HIMAGELIST>(SendMessageA(bar, TB_GETIMAGELIST, 0, 0)) : NULL;
        if (images)
            ImageList_Destroy(images);
        if (rec)
            jMemFree(rec);
        break;
    }
    default: break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

// Modes 4 and 5 give a docked child and mode 1 a floating popup; any other mode returns NULL
// before anything is created. The starting size of 179 x 375 applies to the floating form alone.
HWND jPaletteWinCreate(HWND parent, HINSTANCE instance, int id, int mode, int uiMode)
{
    (void)uiMode;  // one palette window for every interface mode
    DWORD style = 0;
    if (mode == 4 || mode == 5)
        style = WS_CHILD | kTwDockBits;
    else if (mode == 1)
        style = WS_POPUP;
    else
        return NULL;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tw = jToolWinCreateParam(instance, parent, style, id, paletteWinProc, 0);
    if (!tw || !IsWindow(tw))
        return NULL;
    SetWindowTextA(tw, jTransText("ﾊﾟﾚｯﾄ", NULL));
    if (mode == 1)
        SetWindowPos(tw, NULL, 0, 0, 179, 375, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    jToolWinNotifyOpened(tw, id);
    // The frame may have closed the window while handling the opening notice, so the handle is
    // checked once more.
    return IsWindow(tw) ? tw : NULL;
}

// The result 1 means that the message was delivered to a control; what the control answered is not
// passed on.
int jPaletteWinSend(HWND paletteWin, WPARAM colours, LPARAM count)
{
    PaletteWinRec* rec = palRec(paletteWin);
    if (!rec || !rec->hPalette)
        return 0;
    SendMessageA(rec->hPalette, JDCPAL_SETCOLORS, colours, count);
    return 1;
}

int jPaletteWinSetColors(HWND paletteWin, int penOn, int fillOn, const void* penColour, const void* fillColour)
{
    PaletteWinRec* rec = palRec(paletteWin);
    if (!rec || !rec->hPalette)
        return 0;
    // The selection and the two colours it points to are needed only during the synchronous call,
    // so a local structure will do.
    DkPalSel sel = {penOn, fillOn, static_cast<const Cref2*>(penColour), static_cast<const Cref2*>(fillColour)};
    SendMessageA(rec->hPalette, JDCPAL_SETSEL, reinterpret_cast<WPARAM>(&sel), 0);
    return 1;
}

// Updates the palette window if the frame has one. A missing palette window is not a failure: 0 is
// returned only when jFrameGetInfo finds nothing for the frame.
int jPaletteWinRefresh(HWND frame, int penOn, int fillOn, const void* penColour, const void* fillColour)
{
    if (!jFrameGetInfo(frame))
        return 0;
    if (HWND win = jWinFindById(frame, ID_PALETTE))
        jPaletteWinSetColors(win, penOn, fillOn, penColour, fillColour);
    return 1;
}

// Returns NULL both for a window without a record and for a record whose control could not be
// created.
HWND jPaletteWinGetControl(HWND paletteWin)
{
    PaletteWinRec* rec = palRec(paletteWin);
    return rec ? rec->hPalette : NULL;
}
