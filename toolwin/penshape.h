// The pen window (381) and the shape window (384): small floating tool windows, each holding
// one child dialog, that change the selection's pen and apply shape effects to it. Every change
// leaves as one JM_TOOLNOTIFY record (TN_PEN, TN_SHAPE) to the frame, which makes it one undo
// step on the active document; the frame pushes the selection's pen back with JM_TW_SETPEN.
#pragma once

#include <windows.h>

#include "jdraw.h"

// Mode 1 floating, 4 or 5 docked; any other mode and a window that could not build its
// content give NULL.
HWND jPenWinCreate(HWND parent, HINSTANCE instance, int id, int mode);
HWND jShapeWinCreate(HWND parent, HINSTANCE instance, int id, int mode);

// The child dialogs, for the message filters and for tests; NULL without a record.
HWND jPenWinGetDialog(HWND penWin);
HWND jShapeWinGetDialog(HWND shapeWin);

// Control ids of the child dialogs (their templates use the same numbers).
enum : int {
    kPenDlgPattern = 1280,  // pattern list
    kPenDlgWidth = 1277,    // width in millimetres
    kPenDlgDetail = 2,      // "詳細": the detail pen dialog
    kPenDlgEnter = 1008,    // invisible default button that takes the Enter key
    kPenDlgRefresh = 383,   // internal: rewrite the controls from the record
    kShapeDlgRatio = 1420,
    kShapeDlgSpin = 1421,
    kShapeDlgList = 1199,
};

// The width the pen window stores for a typed text: the leading number (blanks skipped),
// clamped to 0..100; a text that does not begin with a number keeps the previous width (a
// typing slip must not make every selected outline hairline-thin).
float jPenWinParseWidth(const char* text, float previous);
// The parts (DPEN_*) in which the detail dialog's pen differs from the one it opened on; 0 when
// the dialog changed nothing. Never the colour, which the dialog does not edit.
DWORD jPenDetailChanges(const PENINFO* before, const PENINFO* after);
// The ratio the shape window stores for a typed text: the leading integer clamped to 0..100.
int jShapeWinParseRatio(const char* text);
