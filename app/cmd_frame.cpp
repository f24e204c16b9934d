// Internal requests the frame posts or sends to itself: the menus after a document change,
// the internet question at start-up, and the refreshes of tool windows after an activation or
// when a tool window opens.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

#include "bars.h"
#include "cmd_int.h"
#include "choicedlg.h"
#include "frameinfo.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "layout.h"
#include "kvids.h"
#include "menus.h"
#include "toolhost.h"
#include "twbase.h"
#include "winfind.h"
#include "wizards.h"

// The menu set of the interface and view modes, again (recent files, document state).
int cmdFrameReloadMenu(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    jFrameLoadMenu(frame, fi->nUiMode, fi->nViewMode);
    return 1;
}

// Asked once, while the setting is still unset; the answer is stored only when given.
int cmdFrameNetEnv(HWND frame, UINT, WPARAM, LPARAM)
{
    EnvSettings env;
    if (jFrameGetEnv(frame, &env) && env.nNetEnv == -1 && jNetEnvDlg(frame, &env.nNetEnv))
        jFrameSetEnv(frame, &env);
    return 0;
}

// The active view's strip sheets and the sheet it shows, to the strip window.
int cmdFrameRefreshTanzaku(HWND frame, UINT, WPARAM, LPARAM)
{
    toolWinTanzakuRefresh(frame);
    return 0;
}

int cmdFrameRefreshLayBox(HWND frame, UINT, WPARAM, LPARAM)
{
    toolWinLayBoxRefresh(frame);
    return 1;
}

int cmdFrameRefreshPalette(HWND frame, UINT, WPARAM, LPARAM)
{
    toolWinPaletteLoadCurrent(frame);
    return 1;
}

int cmdFrameRefreshLayers(HWND frame, UINT, WPARAM, LPARAM)
{
    toolWinLayerRefresh(frame);
    return 1;
}

int cmdFrameRefreshPen(HWND frame, UINT, WPARAM, LPARAM)
{
    toolWinPenRefresh(frame);
    return 1;
}

// 40304: the main and wizard bars between flat and raised buttons.
int cmdFrameFlatBars(HWND frame, UINT, WPARAM, LPARAM)
{
    for (int id : {ID_TBMAIN, ID_TBWIZ}) {
        HWND bar = jWinFindChild(frame, id);
        if (!bar)
            continue;
        const bool flat = (GetWindowLongA(bar, GWL_STYLE) & TBSTYLE_FLAT) != 0;
        jmtModifyStyle(bar, flat ? TBSTYLE_FLAT : 0, flat ? 0 : TBSTYLE_FLAT);
        InvalidateRect(bar, NULL, TRUE);
    }
    return 1;
}

// 40308 and 40310: the floating main tool bar (319) and the floating wizard bar (345).
int cmdFrameFloatingBar(HWND frame, UINT id, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    const int bar = id == IDM_TBMAIN_FLOATBAR ? ID_TBMAIN_FLOAT : ID_TBWIZ_FLOAT;
    if (HWND open = jWinFindToolWin(frame, bar)) {
        PostMessageA(open, WM_CLOSE, 0, 0);
        return 1;
    }
    if (bar == ID_TBWIZ_FLOAT) {
        frameOpenFloatingWizardBar(frame);
        return 1;
    }
    HWND made = jTbMainCreate(frame, jAppGetInstance(), ID_TBMAIN_FLOAT, kTwModeFloat, fi->nUiMode, fi->nViewMode);
    if (made) {
        if (fi->hFont[0])
            SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(fi->hFont[0]), FALSE);
        ShowWindow(made, SW_SHOWNA);
    }
    return 1;
}

// 40311: the side column between its collapsed (1) and open (2) states.
int cmdFrameSideToggle(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    fi->side1.nMode = fi->side1.nMode == 2 ? 1 : 2;
    if (HWND bar = jWinFindChild(frame, ID_SIDEBAR1))
        SendMessageA(bar, JM_SIDE_SETMODE, 0, fi->side1.nMode);
    LayoutFrame(frame);
    return 1;
}

// 40318: a tool-bar command the frame takes and does nothing with.
int cmdFrameNothing(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}
