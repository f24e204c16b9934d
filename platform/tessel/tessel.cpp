// Tessel: program folder and main window.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jtessel.h"

namespace {

HWND g_mainWnd;

// Pointer to the last byte of the text, stepping over double-byte characters; NULL when empty.
char* lastChar(char* text)
{
    char* last = NULL;
    for (char* p = text; *p; p = CharNextA(p))
        last = p;
    return last;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KVAPI int jmtGetModuleDirectory(HINSTANCE instance, char* buffer)
{
    if (!buffer)
        return 0;
    buffer[0] = 0;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    char* cut = NULL;
    for (char* p = path; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    if (!cut)
        return 0;
    *cut = 0;
    memcpy(buffer, path, static_cast<size_t>(cut - path) + 1);
    return 1;
}

KVAPI int jmtStrEndYen(char* text, int add)
{
    if (!text)
        return 0;
    if (!add)
        return 1;
    char* last = lastChar(text);
    // A lone backslash byte is only a backslash when it starts a character.
    if (last && *last == '\\' && !IsDBCSLeadByte(static_cast<BYTE>(*last)))
        return 1;
    size_t n = strlen(text);
    if (n + 1 >= MAX_PATH)
        return 0;
    text[n] = '\\';
    text[n + 1] = 0;
    return 1;
}

KVAPI int jmtSetMainWnd(HWND frame)
{
    if (jTestRecording()) {
        char line[64];
        snprintf(line, sizeof line, "jmtSetMainWnd 0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(frame)));
        jTestRecordCall(line);
    }
    g_mainWnd = frame;
    return 1;
}

KVAPI HWND jmtGetMainWnd(void)
{
    return g_mainWnd;
}
