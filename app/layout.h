// Frame layout, one per view mode: what each bar, side item and document area gets of the
// frame's client area. Every layout sets rcWork, the area the drag bars may move in.
#pragma once

#include <windows.h>

// The layout of the frame's view mode; 0 without the frame's record (the frame is being made
// or going away), when the MDI client, if there is one, keeps the whole client area.
int LayoutFrame(HWND frame);
int frameLayoutStandard(HWND frame);
int frameLayoutInlay(HWND frame);
int frameLayoutBrowse(HWND frame);
// The drag area of a drag bar in screen coordinates (TN_GETRECT); 0 without a record, or for
// an item bar with no item above it.
int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out);
// Moves the window to r and leaves r empty at its top-left corner.
int layoutPlaceFill(HWND hwnd, RECT* r);
// The bottom 22 pixels of r to a shown window; r loses them. 0 (r unchanged) for a hidden one.
int layoutPlaceBottomBar(HWND hwnd, RECT* r);
