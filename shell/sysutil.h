// Queries of the Windows installation (registered owner, default printer, a printer's names and
// papers) and file-system helpers (temporary file names, deleting a folder tree).
#pragma once

#include <windows.h>

// Texts of 260 characters; each out may be NULL; 1 when both values were read.
int jSysGetRegisteredOwner(char* owner, char* unused, char* organisation);
// The profile's default printer: name and port (port may be NULL); 0 when none is set.
int jSysGetDefaultPrinter(char* name, char* port);
// Printer, port and driver names of a printer (each out may be NULL, 260 characters); 1 on success.
int jPrnGetNames(const char* printer, char* name, char* port, char* driver);
// The DEVMODE's paper among the printer's papers: name (64 bytes, terminated), size in 0.1 mm,
// orientation. 0 when the printer is unknown or the paper is not in its list (outputs unchanged).
int jWinPrnGetPaper(const DEVMODEA* dm, const char* pszPrinter, char* pszPaperName, POINT* pSize,
                    int* pOrientation);
// A new empty file in the temporary folder (or its sub-folder, created when missing); out path
// of MAX_PATH; 1 on success.
int jFileMakeTempName(const char* subFolder, char* path, const char* prefix);
// Deletes the folder with its files and sub-folders; stops at the first failure. Junctions and
// other reparse points are removed as links, never followed. 1 when everything went.
int jDirDeleteTree(const char* folder);
