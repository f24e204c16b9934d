// Knobset's inner helpers, shared by its source files.
#pragma once

#include <windows.h>

namespace ks {

extern HINSTANCE g_module;

// Marks a window as one of the library's (tool windows, bars, frames, drag bars); kind says which.
enum Kind : int { kNone = 0, kBlank = 1, kToolbar = 2, kTabbar = 3, kFrame = 4, kDragBar = 5 };
void markWindow(HWND hwnd, Kind kind);
Kind windowKind(HWND hwnd);

// Sends the library's notification {hwnd, id, code; payload} to target; the record lives on
// this stack for the call. payload / size may be NULL / 0. Returns the target's answer.
LRESULT notify(HWND target, HWND from, int id, UINT code, void* payload, size_t size);
// The window a control reports to: the owner of a pop-up, else the parent.
HWND reportTarget(HWND hwnd);
// The parent's face colour (TN_GETFACECOLOR), COLOR_BTNFACE when it does not answer.
COLORREF faceColour(HWND hwnd);
// Writes one line to Base's call log while a test records.
void record(const char* what, int id);

int registerBlank();
int registerBars();
int registerFrames();
// Height of the caption strip of a docked tool window.
constexpr int kStripHeight = 16;
// Thickness of a drag bar.
constexpr int kDragThickness = 6;

}  // namespace ks
