// Steps of the frame's start-up, shut-down and message handling that call readers, writers,
// windows and handlers of other parts of the program. They are gathered here so that the one
// place that says what is not there yet is this file: each step names what it will call, and
// until that exists it does nothing and the frame keeps its defaults.
#pragma once

#include <windows.h>

#include "frameinfo.h"

// ---- start-up readers (settings and list files) ---------------------------------------------
void frameReadWizardList(HWND frame, FrameInfo* fi);
void frameLoadDefaultPalette(HWND frame, FrameInfo* fi);
void frameReadUrlList(HWND frame, FrameInfo* fi);
void frameReadPaperCatalogue(HWND frame, FrameInfo* fi);
// The first paper of the catalogue; 1 when there is one (dst untouched otherwise).
int frameDefaultPaper(void* catalogue, PaperInfo* dst);
void frameClearRecentFiles(HWND frame);
// Recent-file list as the environment file reads and writes it: the path of a slot (1 when
// the slot holds one) and appending while fewer than five are held.
int frameRecentFileGet(int slot, char* dst260);
int frameRecentFileAppend(const char* path);
void frameReadMainEnv(HWND frame, FrameInfo* fi);
void frameReadUserPapers(HWND frame, FrameInfo* fi);
// Hands the colour profiles to the drawing library; 0 when it refuses them.
int frameSetupProfiles(const PfSettings* pf);
void frameReadStartLists(HWND frame, FrameInfo* fi);
void frameRegisterFonts(HWND frame);

// ---- drawing library set-up ----------------------------------------------------------------
// Paper catalogue (1) and user papers (0), the folder list: opened and closed with the record.
void frameOpenPaperLists(FrameInfo* fi);
void frameClosePaperLists(FrameInfo* fi);
// After jDrawOpen: the edition's DGX filter into the DGX format record (jFrameSetFinfoFilter),
// the paste types 1, 4, 2, the creator text (jFrameSetDgxCreator) and the machine folder.
void frameSetupDrawFormats(HWND frame, int edition);

// ---- shut-down writers ------------------------------------------------------------------------
void frameWriteMainEnv(HWND frame);
void frameWriteUserPapers(HWND frame);
// The count of settings writes so far (both files together), for the shut-down tests.
int frameSettingsWriteCount(void);

// ---- windows of the frame -----------------------------------------------------------------------
// Places the frame by descriptor 318: maximised leaves it, a saved rectangle moves it there,
// otherwise the work area less 179 pixels on the right.
int toolWinPlaceFrame(HWND frame, FrameInfo* fi);
// Children other than the MDI client: tab bars, tool bars, logo, status bar, side windows.
void frameCreateBars(HWND frame, FrameInfo* fi);
void frameLoadMenus(HWND frame, FrameInfo* fi);
void frameSetDefaultTextInfo(void);
void frameOpenToolWin(HWND frame, int id, int mode, int uiMode, int viewMode);
void frameShowBars(HWND frame, FrameInfo* fi);
void frameCheckDrives(void);
// Lays out the frame's children (until the layout exists the MDI client fills the client area).
void frameLayout(HWND frame, HWND mdiClient);

// ---- documents --------------------------------------------------------------------------------
// Opens (flag 0) or only checks (flag 1) the document a command line or path names;
// 1 when it names a document of a known kind.
int frameDocOpenPath(HWND frame, const char* text, int checkOnly);
// Opens a dropped or picked file of a known kind as a document.
int frameDocOpenFile(HWND frame, unsigned long long kind, const char* path);
// File kind of a path; kFileKindUnknown when the drawing library does not know it.
constexpr unsigned long long kFileKindUnknown = ~0ull;
unsigned long long frameFileKind(const char* path);
// The last path handed to frameDocOpenPath / frameDocOpenFile (empty when none), for tests.
const char* frameLastOpenRequest(void);

// ---- commands, keys, menus ------------------------------------------------------------------
// The command handler: 1 when it took the command; it may clear *refresh.
int frameOnCommand(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam, int* refresh);
int frameOnKeyDown(HWND frame, WPARAM wParam, LPARAM lParam);
int frameOnKeyUp(HWND frame, WPARAM wParam, LPARAM lParam);
void frameOnInitMenu(HWND frame, HMENU menu);
// Tool-tip texts of the tool bars.
void frameToolTipText(HWND frame, WPARAM wParam, NMHDR* hdr);
// Offers to empty the drawing library's object clipboard when it holds more than 30 MiB.
void frameOfferClipboardEmpty(HWND frame);

// ---- notification handlers of other parts (frame notification routing) -----------------------
// Selection changes from tool windows and controls: each answers the notification's result.
LRESULT frameToolPaint(HWND frame, NMHDR* hdr);
LRESULT frameToolSpotColor(HWND frame, NMHDR* hdr);
LRESULT frameToolPen(HWND frame, NMHDR* hdr);
LRESULT frameToolShape(HWND frame, NMHDR* hdr);
LRESULT frameToolTanzaku(HWND frame, NMHDR* hdr);
LRESULT frameCtlPaintPen(HWND frame, NMHDR* hdr);
LRESULT frameCtlSetValue(HWND frame, NMHDR* hdr);
LRESULT frameCtlNone(HWND frame, NMHDR* hdr);
LRESULT frameCtlPaletteItem(HWND frame, NMHDR* hdr);
// Image-inlay drop of files on the single document window.
LRESULT frameImgInlayDrop(HWND frame, WPARAM wParam, LPARAM lParam);
// Drag area of a drag bar in screen coordinates; 1 when found.
int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out);
// The work area and the rectangles of the open tool windows but excludeId; the count.
int frameCollectToolRects(HWND frame, RECT* buffer, int nMax, int excludeId);
void frameClampToolWin(HWND frame, HWND tool, int id);
void frameToggleDock(HWND frame, HWND tool, int id);
void frameSaveMoved(HWND frame, HWND tool, int id);
void frameRepaintBars(HWND frame);
void frameSpotColorRefresh(HWND frame, HWND spotWin);
void frameModeBarPostCommand(HWND frame, HWND bar);
void frameScreenBarPostCommand(HWND frame, HWND bar);
void frameRefreshPaletteFiles(HWND frame, FrameInfo* fi);
void framePaletteChart(HWND frame, int ctrlDown);
void frameIndexPrint(HWND frame, HTLN paths);
void frameTaskLogAddLine(HWND taskLog, const char* line);
// Layer list rows (the layer window's own records): count and one row of 66 bytes.
int frameLayerWinRowCount(void);
int frameLayerWinGetRow(int index, void* row66);
// Source browser file: import in image-inlay mode, import into the active document.
void frameDocBrowseImport(HWND frame, const char* path, unsigned long long kind);
void frameDocImportFile(HWND doc, const char* path, unsigned long long kind);
// The vector-edit tool bar (its buttons are pressed by command id); 0 when it does not exist.
HWND frameVectFixToolbar(void);
