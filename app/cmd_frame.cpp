// Internal requests the frame posts or sends to itself: the menus after a document change,
// the internet question at start-up, and the refreshes of tool windows after an activation or
// when a tool window opens.
#include <windows.h>

#include "cmd_int.h"
#include "command.h"
#include "choicedlg.h"
#include "frameinfo.h"
#include "jviewmsg.h"
#include "kvids.h"
#include "menus.h"
#include "toolhost.h"
#include "winfind.h"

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

// The active view's strip sheets, and the strip window back on sheet 0.
int cmdFrameRefreshTanzaku(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    // The sheet the view shows goes to the strip window, whichever document became active.
    int sheet = static_cast<int>(SendMessageA(view, JM_VIEW_CMD471, 0, 0));
    HWND strip = jWinFindById(frame, ID_TANZAKU);
    if (strip)
        SendMessageA(strip, JM_TZK_SETSHEET, reinterpret_cast<WPARAM>(&sheet), 0);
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
