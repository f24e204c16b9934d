// Bodies of the frame's hooks (framehooks.h), one line each: until its part arrives a hook
// does nothing and answers "nothing there", and the frame keeps its defaults.
#include "framehooks.h"

#include "bars.h"
#include "choicedlg.h"
#include "imginlay.h"
#include "fontlist.h"
#include "frameinfo.h"
#include "indexdlg.h"
#include "kvapp.h"
#include "layout.h"
#include "listfiles.h"
#include "menuicons.h"
#include "palsheet.h"
#include "toolhost.h"
#include "layers.h"
#include "panels.h"
#include "textwin.h"
#include "twbase.h"
#include "wizards.h"

// ---- start-up and shut-down -----------------------------------------------------------------
void frameRebuildMenuIcons(HWND frame, HMENU menu) { frameMenuIconsRebuild(frame, menu); }
// The frame handle is dropped, here and in the getter below: both calls reach the text window's
// info without it, so passing another frame makes no difference.
void frameSetTextWinInfo(HWND, const TextInfo* info, WORD kind) { jTextWinSetInfo(info, kind); }
int frameGetTextWinInfo(HWND, TextInfo* out) { return jTextWinGetInfo(out); }
// Start-up in WM_CREATE calls frameLoadWizards directly; this hook leads to the same loader, so a
// change there affects both ways in.
void frameReadWizardList(HWND frame, FrameInfo* fi) { frameLoadWizards(frame, fi); }
// The font list's fonts with the font folder of the settings (read before this step).
void frameRegisterFonts(HWND frame)
{
    char list[260];
    EnvSettings env;
    // Neither buffer is initialised, so the order of the tests matters: the list path and the
    // settings are read only after both calls have succeeded. If either fails, the step ends
    // silently and no font list is loaded.
    if (jFrameGetFontIniPath(jAppGetInstance(), list) && jFrameGetEnv(frame, &env))
        jFontListLoad(list, env.szFontFolder);
}
void frameCreateBars(HWND frame, FrameInfo* fi) { toolWinCreateFrameChildren(frame, fi); }
void frameSetDefaultTextInfo(void) { toolWinDefaultTextInfo(); }
// The hook supplies the program's instance itself. Start-up makes the same call directly, with
// mode 6 and the ui and view modes from the frame's record.
void frameOpenToolWin(HWND frame, int id, int mode, int ui, int view) { toolWinOpen(frame, jAppGetInstance(), id, mode, ui, view); }
void frameShowBars(HWND frame, FrameInfo*) { toolWinShowBars(frame); }
int frameNetEnvDlg(HWND frame, int* netEnv) { return jNetEnvDlg(frame, netEnv); }

// ---- tool windows and bars --------------------------------------------------------------------
void frameToolTipText(HWND frame, WPARAM wParam, NMHDR* hdr) { jToolTipGetText(frame, wParam, hdr); }
// lParam is cast without a check, so it must hold the address of a DropNotify that stays alive
// until the call returns.
LRESULT frameImgInlayDrop(HWND frame, WPARAM wParam, LPARAM lParam) { return jImgInlayDrop(frame, wParam, reinterpret_cast<const DropNotify*>(lParam)); }
int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out) { return frameMapToolRectIn(frame, tool, id, out); }
int frameCollectToolRects(HWND frame, RECT* rects, int n, int except) { return jToolWinCollectRects(frame, rects, n, except); }
void frameClampToolWin(HWND frame, HWND tool, int id) { toolWinClampPlace(frame, tool, id, 0); }
// Only the id identifies the tool window; the handle a caller passes is ignored.
void frameToggleDock(HWND frame, HWND, int id) { toolWinPostToggleDock(frame, id); }
void frameSaveMoved(HWND frame, HWND tool, int id) { toolWinToggleRoll(frame, tool, id); }
void frameRepaintBars(HWND frame) { toolWinRepaintBars(frame); }
void frameSpotColorRefresh(HWND frame, HWND spotWin) { toolWinSpotColorRefresh(frame, spotWin); }
void frameModeBarPostCommand(HWND frame, HWND bar) { toolWinModeTabClicked(frame, bar); }
void frameScreenBarPostCommand(HWND frame, HWND bar) { toolWinSideTabClicked(frame, bar); }
void frameRefreshPaletteFiles(HWND frame, FrameInfo*) { jFrameListPalettes(frame); }
// Any nonzero ctrlDown picks jPalChartCreate2. A raw GetKeyState value would mislead: 1 means only
// that the key is toggled, yet it would count as held, so pass the result of a test of the high
// bit.
void framePaletteChart(HWND frame, int ctrlDown) { ctrlDown ? jPalChartCreate2(frame) : jPalChartCreate(frame); }
void frameTaskLogAddLine(HWND taskLog, const char* line) { jTaskLogAddLine(taskLog, line); }
int frameLayerWinRowCount(void) { return jLayerWinGetCount(jLayerWinGetWnd()); }
// The window is looked up again on each call, so a count fetched earlier may no longer fit. row
// must point to a whole LayerRow; the void pointer hides a wrong type from the compiler.
int frameLayerWinGetRow(int index, void* row) { return jLayerWinGetRow(jLayerWinGetWnd(), index, static_cast<LayerRow*>(row)); }
HWND frameVectFixToolbar(void) { return jVectFixGetToolbar(); }
void frameRefreshLayBox(HWND frame) { toolWinLayBoxRefresh(frame); }
void framePaletteWinLoadCurrent(HWND frame) { toolWinPaletteLoadCurrent(frame); }
void frameRefreshLayerList(HWND frame) { toolWinLayerRefresh(frame); }
void framePenWinRefresh(HWND frame) { toolWinPenRefresh(frame); }

// ---- printing ---------------------------------------------------------------------------------
void frameIndexPrint(HWND frame, HTLN paths) { jIndexPrintDlg(frame, paths); }
