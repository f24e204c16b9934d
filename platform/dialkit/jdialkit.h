// Dialkit: palette control and thumbnail browser.
#pragma once

#include <windows.h>

#include "kvapi.h"

// Hands the frame window to the library (owner of its own dialogs).
KVAPI int jdcSetWnd(HWND hFrame);
KVAPI HWND jdcGetWnd(void);

// ---- thumbnail browser ------------------------------------------------------------------------
// A child control (hidden until the caller shows it) listing the files of one folder whose
// extensions were accepted, each with its thumbnail; NULL on failure.
KVAPI HWND jDbwCreate(HWND parent, int id);

enum : UINT {
    JDBW_CTLNOTIFY = 0x9001,   // to the parent: wParam the id, lParam DbwOpenFile (code 1 opens)
    JDBW_SETFOLDER = 0x9002,   // wParam folder path: shows its files; 1 / 0 (no folder)
    JDBW_ADDEXT = 0x9004,      // wParam extension text ("png"): accepted from now on; 1 / 0
    JDBW_STOP = 0x9006,        // stops making thumbnails; the rest keep their plain tiles
    JDBW_GETSIZE = 0x9007,     // 0 large, 1 small
    JDBW_SETSIZE = 0x9008,     // wParam 0 large, 1 small
    JDBW_GETSELNUM = 0x9009,  // number of selected files
    JDBW_GETSELPATH = 0x900A, // wParam index, lParam char[kDbwPathMax] out; 0 when none or too long
    JDBW_GETINFO = 0x90FF,     // lParam DbwInfo* out (progress; for tests and figures)
};
constexpr unsigned kDbwPathMax = 260;

#pragma pack(push, 4)
struct DbwOpenFile {
    NMHDR hdr;
    char szPath[520];
};
struct DbwInfo {
    int nFiles;     // files listed
    int nDone;      // thumbnails made so far
    int bLoading;   // still making thumbnails
    HWND hList;     // the list view inside
};
#pragma pack(pop)
static_assert(sizeof(DbwOpenFile) == 532, "the open record is copied as 532 bytes");
