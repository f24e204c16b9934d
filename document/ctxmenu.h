// The document's context menu: built on a right click from the state of the selection; its
// items carry the main menus' command ids and arrive at the frame like menu commands.
#pragma once

#include <windows.h>

#include "jdraw.h"

// WM_CONTEXTMENU of a document window; 0.
LRESULT docContextMenu(HWND doc, UINT msg, WPARAM wParam, LPARAM lParam);
// The menu for a view and its database (the caller destroys it); NULL when the selection list
// cannot be opened.
HMENU docBuildContextMenu(HWND view, HGDB gdb);
// Appends a separator first while *bAddSep is 0 (and sets it), then the item.
int docMenuAddSep(HMENU menu, UINT flags, UINT id, const char* text, int* bAddSep);
