// Base: the one loader of outside libraries (printer modules, the table reader, plug-ins).
#include "jmodule.h"

namespace {

// "C:\..." or "\\server\...": nothing relative to the current folder.
bool isFullPath(const char* p)
{
    const bool drive = ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
                       (p[2] == '\\' || p[2] == '/');
    return drive || (p[0] == '\\' && p[1] == '\\');
}

}  // namespace

KVAPI HMODULE jModuleLoad(const char* path)
{
    if (!path || !isFullPath(path))
        return NULL;
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH))
        return NULL;
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(wide, NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SetErrorMode(old);
    return module;
}
