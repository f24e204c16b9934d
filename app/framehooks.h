// The frame's hooks: the calls of the frame's start-up, layout, notification routing and
// commands whose work belongs to tool windows, bars, printing and dialogs still to come. This
// is the one list of them; framehooks.cpp holds each body on one line, saying what the frame
// does until the part that fills it arrives (in every case: nothing, the frame keeps its
// defaults). A part that arrives replaces its line with the call of its own function.
#pragma once

#include <windows.h>

#include "frameinfo.h"

// ---- start-up and shut-down -----------------------------------------------------------------
void frameReadWizardList(HWND frame, FrameInfo* fi);              // wizard plug-ins of the settings store
void frameRegisterFonts(HWND frame);                              // the font list file's outline fonts
void frameCreateBars(HWND frame, FrameInfo* fi);                  // tab bars, tool bars, logo, status bar, side windows
void frameSetDefaultTextInfo(void);                               // default text attributes of the text window
void frameOpenToolWin(HWND frame, int id, int mode, int uiMode, int viewMode);  // a tool window by id
void frameShowBars(HWND frame, FrameInfo* fi);                    // shows the bars of the interface mode
void frameCheckDrives(void);                                      // drive snapshot of the developer tools
int frameNetEnvDlg(HWND frame, int* netEnv);                      // the internet question; 1 when answered

// ---- tool windows and bars (notification routing and refresh commands) -----------------------
void frameToolTipText(HWND frame, WPARAM wParam, NMHDR* hdr);     // tool-tip texts of the tool bars
LRESULT frameImgInlayDrop(HWND frame, WPARAM wParam, LPARAM lParam);  // files dropped on the image inlay
int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out);   // a drag bar's area on screen; 1 found
int frameCollectToolRects(HWND frame, RECT* buffer, int nMax, int excludeId);  // work area and open tool windows
void frameClampToolWin(HWND frame, HWND tool, int id);            // keeps a floating window on the screen
void frameToggleDock(HWND frame, HWND tool, int id);              // docks or floats a tool window
void frameSaveMoved(HWND frame, HWND tool, int id);               // stores a moved window's place
void frameRepaintBars(HWND frame);                                // repaints the bars
void frameSpotColorRefresh(HWND frame, HWND spotWin);             // spot-colour window from the ribbon
void frameModeBarPostCommand(HWND frame, HWND bar);               // mode tab bar to its command
void frameScreenBarPostCommand(HWND frame, HWND bar);             // screen tab bar to its command
void frameRefreshPaletteFiles(HWND frame, FrameInfo* fi);         // palette-file list of the palette folder
void framePaletteChart(HWND frame, int ctrlDown);                 // palette chart document
void frameTaskLogAddLine(HWND taskLog, const char* line);         // a line of the task log window
int frameLayerWinRowCount(void);                                  // rows of the layer list
int frameLayerWinGetRow(int index, void* row66);                  // one 66-byte row of the layer list
HWND frameVectFixToolbar(void);                                   // the vector-edit tool bar; NULL none
void frameRefreshLayBox(HWND frame);                              // layout box from the active paper
void framePaletteWinLoadCurrent(HWND frame);                      // palette window from the current palette
void frameRefreshLayerList(HWND frame);                           // layer list from the active drawing
void framePenWinRefresh(HWND frame);                              // pen window from the selection

// ---- menus and text attributes --------------------------------------------------------------
void frameRebuildMenuIcons(HWND frame, HMENU menu);               // owner-drawn icon record of the menu
void frameSetTextWinInfo(HWND frame, const TextInfo* info, WORD kind);  // text window takes the attributes
int frameGetTextWinInfo(HWND frame, TextInfo* out);                // the text window's attributes; 1

// ---- printing ---------------------------------------------------------------------------------
void frameIndexPrint(HWND frame, HTLN paths);                     // index print of browsed files
