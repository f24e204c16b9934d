// RJR50's module entry: the globals and the model table live as long as the module.
#include <windows.h>

#include "rjcore.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        char path[260];
        DWORD n = GetModuleFileNameA(instance, path, sizeof path);
        if (n == 0 || n >= sizeof path)
            return FALSE;
        // Without the model table the module is of no use: loading fails.
        return rjModuleInit(path, instance) ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH)
        rjModuleTerm();
    return TRUE;
}
