// Test-only printer module "wx36test.dll" for the tests' own machine folder: one machine named
// like the two-cassette model. It writes what it is asked to wx36test.log beside itself:
// "param <text>" for every jPrintSetupParam, "save" for every jPrintSaveMachine. It prints
// nothing and is never installed into a user's printer folder.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jdevice.h"

#define FIX_EXPORT extern "C" __declspec(dllexport)

namespace {

void logLine(const char* what, const char* text)
{
    HMODULE self = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&logLine), &self);
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(self, path, sizeof path);
    if (!n || n >= sizeof path)
        return;
    char* slash = strrchr(path, '\\');
    if (!slash || static_cast<size_t>(slash - path) + 14 >= sizeof path)
        return;
    strcpy(slash + 1, "wx36test.log");
    FILE* f = fopen(path, "ab");
    if (!f)
        return;
    fprintf(f, text ? "%s %s\n" : "%s\n", what, text);
    fclose(f);
}

}  // namespace

FIX_EXPORT int jPrintEnumMachine(void (*callback)(MachineRecord*))
{
    if (!callback)
        return 0;
    MachineRecord m;
    memset(&m, 0, sizeof m);
    strcpy(m.szName, "Rolljet WX36 Test");
    m.nOne = 1;
    m.nDpiX = m.nDpiY = 300;
    callback(&m);
    return 1;
}

FIX_EXPORT int jPrintLoadMachine(MachineRecord* m) { return m ? 1 : 0; }
FIX_EXPORT int jPrintOpenMachine(MachineRecord* m) { return m ? 1 : 0; }
FIX_EXPORT int jPrintCloseMachine(MachineRecord* m) { return m ? 1 : 0; }

FIX_EXPORT int jPrintSaveMachine(MachineRecord* m)
{
    if (!m)
        return 0;
    logLine("save", NULL);
    return 1;
}

// The text is bounded here as a module must: at most 255 characters are looked at.
FIX_EXPORT int jPrintSetupParam(MachineRecord* m, void* param)
{
    if (!m || !param)
        return 0;
    const char* text = static_cast<const char*>(param);
    char copy[256];
    size_t n = strnlen(text, sizeof copy - 1);
    memcpy(copy, text, n);
    copy[n] = 0;
    logLine("param", copy);
    return 1;
}
