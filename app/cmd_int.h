// Handlers of the command table that do more than one view message (file and editing rows).
#pragma once

#include <windows.h>

// File, print and application commands (cmd_file.cpp).
int cmdFileNew(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileOpen(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileSave(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileSaveAs(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileImport(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileClose(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileQuit(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileRecent(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFilePrinterWindow(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFilePrint(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolPrinterScan(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolPrinterEdit(HWND frame, UINT id, WPARAM, LPARAM);
int cmdWinPrinterSetup(HWND frame, UINT id, WPARAM, LPARAM);
// The modal direct-print test panel (no menu lists it).
int cmdDirPrnTest(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileCheckPrinter(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFilePrinterDebugCheck(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileManual(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileStartDoc(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFilePageSetup(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileCloseAll(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileRevert(HWND frame, UINT id, WPARAM, LPARAM);
// TWAIN import (40005) and the source selection (40359).
int cmdFileTwain(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFileTwainSelect(HWND frame, UINT id, WPARAM, LPARAM);
// File > Strip print (cmd_strip.cpp): jSrunLaunch, which returns once StripRunner has ended.
int cmdFileStripRun(HWND frame, UINT id, WPARAM, LPARAM);
int jSrunLaunch(HWND frame);

// Internal requests of the frame: menus, the internet question, refreshes of tool windows.
int cmdFrameReloadMenu(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameNetEnv(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameRefreshTanzaku(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameRefreshLayBox(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameRefreshPalette(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameRefreshLayers(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameRefreshPen(HWND frame, UINT id, WPARAM, LPARAM);
// The frame's bars and side column: flat style (40304), the floating main and wizard bars
// (40308, 40310), the side column's state (40311); 40318 is taken and does nothing.
int cmdFrameFlatBars(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameFloatingBar(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameSideToggle(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFrameNothing(HWND frame, UINT id, WPARAM, LPARAM);
// The screen modes 449, 450, 468 and the interface modes 40301-40303 (cmd_docextra.cpp).
int cmdFrameMode(HWND frame, UINT id, WPARAM, LPARAM);

// View commands opening a dialog on the active view.
int cmdViewGridSetup(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewGuideSetup(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewBackColor(HWND frame, UINT id, WPARAM, LPARAM);
int cmdHelpAbout(HWND frame, UINT id, WPARAM, LPARAM);
int cmdHelpUpdate(HWND frame, UINT id, WPARAM, LPARAM);
int cmdUpdThreadEnded(HWND frame, UINT id, WPARAM, LPARAM);
int cmdFilePreferences(HWND frame, UINT id, WPARAM, LPARAM);

// Editing commands with handlers of their own.
int cmdEditUndoRedo(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditFitPage(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditMirrorAsk(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditSameColor(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditDataFrame(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditCrossCursor(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditVectSetup(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditDrawSetting(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditVectEnd(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditLayout(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditPaste(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditDuplicate(HWND frame, UINT id, WPARAM, LPARAM);
int cmdEditMask(HWND frame, UINT id, WPARAM, LPARAM);

// Series texts, serial numbers, the text layout edit and QR codes (cmd_text.cpp).
int cmdTextSeriesNew(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextSeriesCsv(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextSeriesEdit(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextSerialMenu(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextSerialMake(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextSerialEdit(HWND frame, UINT id, WPARAM, LPARAM);
int cmdTextLayout(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolQrCode(HWND frame, UINT id, WPARAM, LPARAM);

// View and display commands, window arrangement (cmd_view.cpp).
int cmdViewPaper(HWND frame, UINT id, WPARAM, LPARAM);
int cmdDrawSelect(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewRealSize(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewDataExtent(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewPaperMode(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewSwitch(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewGrayTone(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewReverse(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewRibbonPreview(HWND frame, UINT id, WPARAM, LPARAM);
int cmdViewPaletteDefault(HWND frame, UINT id, WPARAM, LPARAM);
int cmdWinArrange(HWND frame, UINT id, WPARAM, LPARAM);
// The view record of real size: scale 3.7795276 pixels per mm (96 dpi), the inner paper
// rectangle centred in a window of the given screen rectangle; 0 for a NULL argument.
struct ViewPaper;
struct ViewRecord;
int jViewRealSizeRecord(const ViewPaper* paper, const RECT* window, ViewRecord* view);
extern const float kRealSizeScale;

// Wizard tools (wizards.cpp).
int cmdToolWizScan(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolWizEdit(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolWizDownload(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolWizRebuild(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolPalDownload(HWND frame, UINT id, WPARAM, LPARAM);

// Generators (cmd_chart.cpp): crop marks and ruled tables.
int cmdToolCropMark(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolTable(HWND frame, UINT id, WPARAM, LPARAM);
int cmdToolColorChart(HWND frame, UINT id, WPARAM, LPARAM);
int cmdDevPaletteTarget(HWND frame, UINT id, WPARAM, LPARAM);

// Trace, leaving the image inlay and the developer menu's pixel effects (cmd_docextra.cpp).
int cmdToolTrace(HWND frame, UINT id, WPARAM, LPARAM);
int cmdDevBitmapEffect(HWND frame, UINT id, WPARAM, LPARAM);
int cmdInlayLeave(HWND frame, UINT id, WPARAM, LPARAM);

// The developer menu's commands and dialogs (cmd_dev.cpp); 0 for the menu's commands, so they
// go on to the default frame procedure, 1 for the internal ones.
int cmdDevCommand(HWND frame, UINT id, WPARAM, LPARAM);
