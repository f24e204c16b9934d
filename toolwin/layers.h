// The layer list (301) and the layout box (300): two small floating windows over the active
// document. The layer list shows the document's layers and tells the frame what the user
// changed (JM_LAYERSET, JM_LAYERLOAD); the layout box aligns or fits the selection to the
// paper or the data frame (command 201 with a LayoutRequest).
#pragma once

#include <windows.h>

#include "jdraw.h"

// ---- layer list ---------------------------------------------------------------------------------
HWND jLayerWinCreate(HINSTANCE instance, HWND frame, int id);
HWND jLayerWinGetWnd(void);
int jLayerWinDeleteAll(HWND win);
int jLayerWinGetCount(HWND win);
// index -1 appends; an existing index replaces that row; 0 for an index beyond the rows.
int jLayerWinSetRow(HWND win, int index, const LayerRow* row);
int jLayerWinGetRow(HWND win, int index, LayerRow* out);
// The frame's refresh (command 237): a row for each layer of the table, the current one marked.
int jLayerWinFill(HWND win, HGDB gdb, const LayerTable* table);

enum : int {
    kLayerList = 1003,
    kLayerEnter = 1008,
};

// ---- layout box ---------------------------------------------------------------------------------
HWND jLayBoxCreate(HINSTANCE instance, HWND frame, int id);
HWND jLayBoxGetWnd(void);
HWND jLayBoxGetDialog(void);

enum : int {
    kLayBoxPaper = 199,  // lParam float[4]: the paper frame
    kLayBoxData = 200,   // lParam float[4]: the data frame (a point: none)
    kLayBoxRefresh = 158,
    kLayBoxFrame = 1051,
    kLayBoxWhole = 1079,
    kLayBoxEach = 1080,
    kLayBoxX = 1063,
    kLayBoxY = 1064,
    kLayBoxW = 1032,
    kLayBoxH = 1033,
    // the placing buttons, in the order of their icon strip
    kLayBoxLeftOut = 1073,
    kLayBoxLeftIn = 1066,
    kLayBoxHCentre = 1067,
    kLayBoxRightIn = 1068,
    kLayBoxRightOut = 1072,
    kLayBoxBottomOut = 1075,
    kLayBoxBottomIn = 1069,
    kLayBoxVCentre = 1070,
    kLayBoxTopIn = 1071,
    kLayBoxTopOut = 1074,
    kLayBoxFitWidth = 1076,
    kLayBoxFitHeight = 1077,
    kLayBoxFitUniform = 1078,
};
