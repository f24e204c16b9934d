// Commands that open a small dialog: grid, guides, paper background of the active view; About.
#include <windows.h>

#include "aboutdlg.h"
#include "choicedlg.h"
#include "cmd_int.h"
#include "editdlg.h"
#include "envsetup.h"
#include "jviewmsg.h"
#include "trans.h"
#include "winfind.h"

namespace {

HDPALETTE paletteOf(HWND view)
{
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    return gdb ? jGDBGetPalette(gdb) : NULL;
}

void redraw(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

}  // namespace

// Taken (1) whenever there is a view, with or without the dialog and whatever its outcome.
int cmdViewGridSetup(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    GridDlgParam p = {};
    if (!SendMessageA(view, JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&p)))
        return 1;
    p.pPalette = paletteOf(view);
    // Without the view's colours there is nothing to choose the grid colour from.
    if (!SendMessageA(view, JM_VIEW_GETDRAWPARAM, 0, 0) || !p.pPalette)
        return 1;
    p.bShow = SendMessageA(view, JM_VIEW_GETSHOWGRID, 0, 0) ? 1 : 0;
    p.bSnap = SendMessageA(view, JM_VIEW_GETSNAPGRID, 0, 0) ? 1 : 0;
    if (jGridSetupDlg(frame, &p) != 1)
        return 1;
    SendMessageA(view, JM_VIEW_SETGRID, 0, reinterpret_cast<LPARAM>(&p));
    SendMessageA(view, JM_VIEW_SETSHOWGRID, p.bShow, 0);
    SendMessageA(view, JM_VIEW_SETSNAPGRID, p.bSnap, 0);
    redraw(view);
    return 1;
}

int cmdViewGuideSetup(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    GuideDlgParam p = {};
    p.bShow = SendMessageA(view, JM_VIEW_GETSHOWGUIDE, 0, 0) ? 1 : 0;
    p.bSnap = SendMessageA(view, JM_VIEW_GETSNAPGUIDE, 0, 0) ? 1 : 0;
    p.pPalette = paletteOf(view);
    GuideStyle style = {8, 0};
    if (SendMessageA(view, JM_VIEW_GETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&style)))
        p.crColor = style.cr;
    if (jGuideSetupDlg(frame, &p) != 1)
        return 1;
    style.dwSize = 8;
    style.cr = p.crColor;
    SendMessageA(view, JM_VIEW_SETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&style));
    SendMessageA(view, JM_VIEW_SETSHOWGUIDE, p.bShow, 0);
    SendMessageA(view, JM_VIEW_SETSNAPGUIDE, p.bSnap, 0);
    redraw(view);
    return 1;
}

// The background colour of the active MDI child's paper. The colour is part of the document:
// a change is one undo step, so the drawing counts as modified and closing asks to save it.
// Not taken (0), so the command also reaches the document window.
int cmdViewBackColor(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveChildView(frame);
    if (!view)
        return 0;
    const ViewPaper* live = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
    if (!live)
        return 0;
    ViewPaper paper = *live;
    DWORD colour = paper.crPaper & 0xFFFFFF;
    if (jRgbPicDlg(frame, &colour) != 1 || colour == (paper.crPaper & 0xFFFFFF))
        return 0;
    paper.crPaper = colour;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("背景色設定", NULL)));
    SendMessageA(view, JM_VIEW_SETPAPER, 0, reinterpret_cast<LPARAM>(&paper));
    redraw(view);
    return 0;
}

int cmdHelpAbout(HWND frame, UINT, WPARAM, LPARAM)
{
    jVersionDlg(frame);
    return 1;
}

int cmdFilePreferences(HWND frame, UINT, WPARAM, LPARAM)
{
    jEnvSetupDlg(frame);
    return 1;
}
