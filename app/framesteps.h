// Steps of the frame's start-up, shut-down and message handling: the settings and list files,
// the drawing library's set-up, the placing of the frame, documents opened for the frame,
// commands, keys and menus. The tool windows, bars, printing and dialogs the frame calls are
// declared by their own headers (toolhost.h, the tool-window, print and document folders).
#pragma once

#include <windows.h>

#include "frameinfo.h"

// ---- start-up readers (settings and list files) ---------------------------------------------
void frameLoadDefaultPalette(HWND frame, FrameInfo* fi);
void frameReadUrlList(HWND frame, FrameInfo* fi);
void frameReadPaperCatalogue(HWND frame, FrameInfo* fi);
// The first paper of the catalogue; 1 when there is one (dst untouched otherwise).
int frameDefaultPaper(void* catalogue, PaperInfo* dst);
void frameClearRecentFiles(HWND frame);
void frameReadMainEnv(HWND frame, FrameInfo* fi);
void frameReadUserPapers(HWND frame, FrameInfo* fi);
// Hands the colour profiles to the drawing library; 0 when it refuses them.
int frameSetupProfiles(const PfSettings* pf);
void frameReadStartLists(HWND frame, FrameInfo* fi);
// The outline fonts of the font list file, with the font folder of the settings.
void frameRegisterFonts(HWND frame);
// The drive snapshot of the developer tools (cmd_dev.cpp): the first call only stores it.
void frameCheckDrives(void);

// ---- drawing library set-up ----------------------------------------------------------------
// Paper catalogue (1) and user papers (0), the folder list: opened and closed with the record.
void frameOpenPaperLists(FrameInfo* fi);
void frameClosePaperLists(FrameInfo* fi);
// After jDrawOpen: the edition's DGX filter into the DGX format record (jFrameSetFinfoFilter),
// the paste types 1, 4, 2, the creator text (jFrameSetDgxCreator) and the machine folder.
void frameSetupDrawFormats(HWND frame, int edition);
// jDrawOpen with the frame, then the formats above; jDrawClose.
int frameOpenDrawLib(HWND frame);
int frameCloseDrawLib(void);

// ---- shut-down writers ------------------------------------------------------------------------
void frameWriteMainEnv(HWND frame);
void frameWriteUserPapers(HWND frame);
// The count of settings writes so far (both files together), for the shut-down tests.
int frameSettingsWriteCount(void);

// ---- windows of the frame -----------------------------------------------------------------------
// Places the frame by descriptor 318: maximised leaves it, a saved rectangle moves it there,
// otherwise the work area less 179 pixels on the right.
int toolWinPlaceFrame(HWND frame, FrameInfo* fi);
// Once the start-up's tool windows are open: a frame at its default place ends where the column
// of floating windows along the work area's right edge begins. That column is as wide as its
// widest window, which its dialog's font decides (the Japanese layout box is wider than 179
// pixels); the frame then covers none of them. 1 when the frame was narrowed.
int toolWinFitFrameBesideColumn(HWND frame, FrameInfo* fi);
void frameLoadMenus(HWND frame, FrameInfo* fi);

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
// Offers to empty the drawing library's object clipboard when it holds more than 30 MiB.
void frameOfferClipboardEmpty(HWND frame);
// 1 when the object clipboard's size asks the user whether to empty it (more than 30 MiB).
int frameClipboardAsks(unsigned long long bytes);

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
// Source browser file: import in image-inlay mode, import into the active document.
void frameDocBrowseImport(HWND frame, const char* path, unsigned long long kind);
void frameDocImportFile(HWND doc, const char* path, unsigned long long kind);
