// List-view columns and rows.
#pragma once

#include <windows.h>

int jListViewAddColumn(HWND lv, const char* text, int width, int subitem, int format);
int jListViewAddItem(HWND lv, const char* text, int row);
int jListViewAddImageItem(HWND lv, const char* text, int row, int image);
int jListViewSetSubItem(HWND lv, const char* text, int row, int subitem);
