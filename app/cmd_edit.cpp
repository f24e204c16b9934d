// Editing commands whose handlers do more than send the view one message.
#include <windows.h>

#include "bars.h"
#include "choicedlg.h"
#include "cmd_int.h"
#include "cmd_step.h"
#include "twnotify.h"
#include "docwin.h"
#include "fitalign.h"
#include "layers.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "menus.h"
#include "framesteps.h"
#include "notify.h"
#include "jdrawfile.h"
#include "selection.h"
#include "selops.h"
#include "trans.h"
#include "winfind.h"

namespace {

HGDB gdbOf(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : nullptr;
}

void redrawSel(HWND view)
{
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

}  // namespace

// Undo and Redo: the view steps back or forth, the rulers follow its view record, and the
// layout box is refreshed.
int cmdEditUndoRedo(HWND frame, UINT id, WPARAM, LPARAM)
{
    HWND doc = jFrameGetActiveDoc(frame);
    if (!doc)
        return 1;
    HWND view = jDocGetView(doc);
    if (!view)
        return 1;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    SendMessageA(view, id == IDM_EDIT_UNDO ? JM_VIEW_UNDO : JM_VIEW_REDO, 0, 0);
    LRESULT rec = SendMessageA(view, JM_VIEW_REFRESH, 0, 0);
    SendMessageA(doc, JM_DOC_UPDATERULERS, 0, rec);
    SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
    return 1;
}

// Fit to the paper frame: Alt held chooses the other fitting of the view.
int cmdEditFitPage(HWND frame, UINT, WPARAM, LPARAM)
{
    cmdBeginStep(jFrameGetActiveView(frame), "用紙ﾌｨｯﾄ");
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    SendMessageA(jFrameGetActiveView(frame), alt ? JM_VIEW_FITTOPAGE : JM_VIEW_FITTOPAGE2, 0, 0);
    return 1;
}

// Mirroring after a question: everything (selected, mirrored and deselected inside the one
// step, so one Undo restores the drawing), or the selection.
int cmdEditMirrorAsk(HWND frame, UINT id, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_ENDINPUT, 0, 0);
    const bool all = id == IDM_LAY_MIRRORALL;
    const char* q = all ? "全てのｵﾌﾞｼﾞｪｸﾄをﾐﾗｰ反転します。よろしいですか？"
                        : "指定されたｵﾌﾞｼﾞｪｸﾄをﾐﾗｰ反転します。よろしいですか？";
    if (MessageBoxA(frame, jTransShown(q), jAppGetTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    HWND view = jFrameGetActiveView(frame);
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("鏡像")));
    if (all)
        SendMessageA(view, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view, JM_VIEW_MIRRORH, 0, 0);
    if (all)
        SendMessageA(view, JM_VIEW_SELECTNONE, 0, 0);
    return 1;
}

// Same colour: every object of the single selected object's colour joins the selection.
int cmdEditSameColor(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 1;
    if (jSelSameColor(gdb) > 1)
        redrawSel(view);
    return 1;
}

// Register the selection's extent as the document's data frame.
int cmdEditDataFrame(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND child = jFrameGetActiveChild(frame);
    if (!child)
        return 1;
    HWND view = jDocGetView(child);
    if (!view)
        return 1;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    float extent[4] = {0, 0, 0, 0};
    if (SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(extent)) != 1)
        return 1;
    jDocSetDataFrame(child, extent);
    // The open layout box aligns to the new frame at once, not only after the next refresh.
    if (HWND box = jLayBoxGetWnd())
        SendMessageA(box, WM_COMMAND, kLayBoxData, reinterpret_cast<LPARAM>(extent));
    return 1;
}

namespace {

// A set-up dialog of the view with the tool bar that asked for it disabled meanwhile.
void viewDialogBarOff(HWND bar, HWND view, UINT msg, HWND frame)
{
    if (bar)
        EnableWindow(bar, FALSE);
    SendMessageA(view, msg, reinterpret_cast<WPARAM>(frame), 0);
    if (bar)
        EnableWindow(bar, TRUE);
}

}  // namespace

// The tool set-up dialog applies only in the cross-cursor state 8; the vector-edit bar is
// disabled around it.
int cmdEditCrossCursor(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    if (SendMessageA(view, JM_VIEW_CROSSCURSOR, 0, 0) != 8)
        return 1;
    viewDialogBarOff(jVectFixGetToolbar(), view, JM_VIEW_TOOLSETUPDLG, frame);
    return 1;
}

int cmdEditVectSetup(HWND frame, UINT, WPARAM, LPARAM)
{
    viewDialogBarOff(jVectFixGetToolbar(), jFrameGetActiveView(frame), JM_VIEW_VEDIT_SETUPDLG, frame);
    return 1;
}

// The drawing bar's settings button: the tools' settings with that bar disabled meanwhile.
int cmdEditDrawSetting(HWND frame, UINT, WPARAM, LPARAM)
{
    viewDialogBarOff(jVectDrawGetWnd(), jFrameGetActiveView(frame), JM_VIEW_TOOL_SETTING, frame);
    return 1;
}

// Vector edit OK (347) or cancel (227); then no button of the vector-edit bar stays pressed.
int cmdEditVectEnd(HWND frame, UINT id, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), id == 347 ? JM_VIEW_VEDIT_OK : JM_VIEW_VEDIT_CANCEL, 0, 0);
    frameSetToolButton(-1);
    return 1;
}

// Layout request of the layout box: fit and align the selection in one undo step.
int cmdEditLayout(HWND frame, UINT, WPARAM, LPARAM lParam)
{
    const LayoutRequest* req = reinterpret_cast<const LayoutRequest*>(lParam);
    HWND view = jFrameGetActiveView(frame);
    if (!req || !view)
        return 1;
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 1;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("ﾚｲｱｳﾄ")));
    MinMax target = {req->rc[0], req->rc[1], req->rc[2], req->rc[3]};
    jSelFitAlign(gdb, &target, static_cast<int>(req->dwFlags), static_cast<int>(req->bEach));
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_NOTIFYCHANGED, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}

// Paste: own objects when the clipboard holds them, else the one other format it holds. With
// both other formats the user chooses between them; cancelling pastes nothing.
int cmdEditPaste(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    if (SendMessageA(view, JM_VIEW_ISBUSY, 0, 0))
        return 1;
    const int formats = jObjClipAvailable();
    int format = 0;
    if (formats & 1)
        format = 1;
    else if ((formats & 2) && !(formats & 4))
        format = 2;
    else if ((formats & 4) && !(formats & 2))
        format = 4;
    else if ((formats & 6) == 6) {
        int chosen = formats & 6;
        if (!jSelectPasteTypeDlg(frame, &chosen))
            return 1;
        format = chosen & 6;
    }
    if (!format)
        return 1;
    HGDB gdb = gdbOf(view);
    cmdBeginStep(view, "貼り付け");
    jSelPaste(gdb, view, format);
    return 1;
}

// Duplicate: a copy of every selected object; the duplicate opens its own undo step, and only
// when something is selected.
int cmdEditDuplicate(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    jSelDuplicate(gdbOf(view), view);
    return 1;
}

int cmdEditMask(HWND frame, UINT id, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    HGDB gdb = gdbOf(view);
    const bool make = id == IDM_OBJ_MASKMAKE;
    cmdBeginStep(view, make ? "ﾏｽｸ設定" : "ﾏｽｸ解除");
    jSelSetMask(view, gdb, make ? 1 : 0);
    return 1;
}
