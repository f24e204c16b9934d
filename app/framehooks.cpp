// Bodies of the frame's hooks (framehooks.h), one line each: until its part arrives a hook
// does nothing and answers "nothing there", and the frame keeps its defaults.
#include "framehooks.h"

// ---- start-up and shut-down -----------------------------------------------------------------
void frameRebuildMenuIcons(HWND, HMENU) {}
void frameSetTextWinInfo(HWND, const TextInfo*, WORD) {}
void frameReadWizardList(HWND, FrameInfo*) {}
void frameRegisterFonts(HWND) {}
void frameCreateBars(HWND, FrameInfo*) {}
void frameSetDefaultTextInfo(void) {}
void frameOpenToolWin(HWND, int, int, int, int) {}
void frameShowBars(HWND, FrameInfo*) {}
void frameCheckDrives(void) {}
int frameNetEnvDlg(HWND, int*) { return 0; }

// ---- tool windows and bars --------------------------------------------------------------------
void frameToolTipText(HWND, WPARAM, NMHDR*) {}
LRESULT frameImgInlayDrop(HWND, WPARAM, LPARAM) { return 0; }
int frameMapToolRect(HWND, HWND, int, RECT*) { return 0; }
int frameCollectToolRects(HWND, RECT*, int, int) { return 0; }
void frameClampToolWin(HWND, HWND, int) {}
void frameToggleDock(HWND, HWND, int) {}
void frameSaveMoved(HWND, HWND, int) {}
void frameRepaintBars(HWND) {}
void frameSpotColorRefresh(HWND, HWND) {}
void frameModeBarPostCommand(HWND, HWND) {}
void frameScreenBarPostCommand(HWND, HWND) {}
void frameRefreshPaletteFiles(HWND, FrameInfo*) {}
void framePaletteChart(HWND, int) {}
void frameTaskLogAddLine(HWND, const char*) {}
int frameLayerWinRowCount(void) { return 0; }
int frameLayerWinGetRow(int, void*) { return 0; }
HWND frameVectFixToolbar(void) { return NULL; }
void frameRefreshLayBox(HWND) {}
void framePaletteWinLoadCurrent(HWND) {}
void frameRefreshLayerList(HWND) {}
void framePenWinRefresh(HWND) {}

// ---- printing ---------------------------------------------------------------------------------
void frameIndexPrint(HWND, HTLN) {}
