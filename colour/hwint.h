// Hueway internals shared by its source files.
#pragma once

#include <windows.h>

#include "hueway.h"
#include "jbase.h"
#include "hwtext.h"

// Process-wide state set at attach.
extern HINSTANCE g_hwInstance;
extern char g_hwModulePath[260];
extern char g_hwModuleFolder[260];
extern HANDLE g_hwMutex;

#define HW_MUTEX_NAME "_HUEWAY_MUTEX"

// Takes the library's named mutex for one file operation and gives it back on
// every way out. A mutex that cannot be opened leaves the operation unlocked.
struct HwFileLock {
    HANDLE h;
    HwFileLock()
    {
        h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, HW_MUTEX_NAME);
        if (h) WaitForSingleObject(h, INFINITE);
    }
    ~HwFileLock()
    {
        if (h) {
            ReleaseMutex(h);
            CloseHandle(h);
        }
    }
    HwFileLock(const HwFileLock&) = delete;
    HwFileLock& operator=(const HwFileLock&) = delete;
};

// Wait cursor kept for the whole fill of a link.
struct HwWaitCursor {
    HCURSOR old;
    HwWaitCursor() { old = SetCursor(LoadCursor(NULL, IDC_WAIT)); }
    ~HwWaitCursor() { SetCursor(old); }
    HwWaitCursor(const HwWaitCursor&) = delete;
    HwWaitCursor& operator=(const HwWaitCursor&) = delete;
};

// The 16-bit node value of link node k (0-16) fed to the profiles: k x 4080.
inline int hwNode16(int k)
{
    return k * 4080;
}

// Cell search of the link grids: cell index, width and offset of an 8-bit input.
// Inputs outside 0-255 are outside the callers' contract; they are held at the
// ends rather than read outside the grid.
inline void hwLinkCell(int x, int g, int* cell, int* width, int* offset)
{
    x = x < 0 ? 0 : (x > 255 ? 255 : x);
    int c = x * (g - 1) / 255;
    if (c >= g - 1) c = g - 2;
    int p0 = c * 255 / (g - 1);
    int p1 = (c + 1) * 255 / (g - 1);
    *cell = c;
    *width = p1 - p0;
    *offset = x - p0;
}

// The whole file through Base's reader (a jMemAlloc block, NUL behind its *size bytes); on a
// refusal NULL, reported: a file that cannot be opened or read, or one of more than maxBytes
// (reported as `tooLarge`, which says what such a file is to the caller).
char* hwReadWhole(const char* path, size_t maxBytes, size_t* size, int tooLarge);

// Either scale for dialogs with a 256-step switch.
int value255to100Mode(int mode256, int v);
int value100to255Mode(int mode256, int v);

// A text of the ANSI code page (record texts, paths) as UTF-16, for the dialogs that show
// it beside texts of their own (written as wide literals so they read right on any system).
#include <string>
inline std::wstring hwWide(const char* s)
{
    if (!s || !s[0]) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
    if (n <= 0) return std::wstring();
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    w.resize((size_t)n - 1);
    return w;
}

// 1 when the text's last character is a backslash; a trail byte 0x5C of a Shift-JIS
// double-byte character is not one.
inline int hwEndsWithBackslash(const char* s)
{
    int last = 0;
    for (const unsigned char* p = (const unsigned char*)s; p && *p; ++p) {
        if (jStrIsLead(*p) && p[1]) {
            ++p;
            last = 0;
            continue;
        }
        last = *p == '\\';
    }
    return last;
}
