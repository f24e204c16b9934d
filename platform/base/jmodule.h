// Base: libraries loaded by their full path, and their exports typed from their declarations.
#pragma once

#include <windows.h>

#include "kvapi.h"

// The library at a full path (ANSI code page). Its own folder and the system's folders serve
// its dependencies, never the current folder or the search path, and a missing file shows no
// system error box. NULL when the path is not a full one or the library does not load; free
// with FreeLibrary.
KVAPI HMODULE jModuleLoad(const char* path);

#ifdef __cplusplus
// An export typed as the function declared for it, NULL when the library lacks it:
//   auto open = jModuleProc<decltype(LutOpen)>(dll, "LutOpen");
template <class F>
F* jModuleProc(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
#endif
