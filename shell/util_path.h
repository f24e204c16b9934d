// Paths in the system's code page, and the common file dialog that chooses one.
#pragma once

#include <windows.h>

// Folder part of a path, up to and including its last "\" or "/" ("" when there is none).
int jPathGetDir(const char* path, char* dir);
int jPathCutExt(char* path);
// flag 1: a final "\" is added when missing; flag 0: a final "\" is removed.
int jPathEndYen(char* path, int flag);
// Filter text "Name|*.x|..." ending with "|" into the zero-separated form (a copy, skipping
// the second bytes of double-byte characters); 1, 0 when it does not fit.
int jFileDlgFilter(const char* filter, char* out, int outSize);
// -1 cancelled, else the chosen filter's index counted from 1 and path (260) the chosen path.
int jFileDlg(HWND owner, int save, char* path, const char* filter, const char* defExt);
