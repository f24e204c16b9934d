// Why the last file call of a thread failed: the system's error code of the read or write, or
// the library's own reason when the bytes were read but their contents refused. The export that
// hands it out (jFileGetLastError) is file_kind.cpp's, so that the tests that build the readers
// into themselves still ask the library's own record.
#include <windows.h>

#include "file_internal.h"

namespace {

thread_local DWORD g_fileError;

}  // namespace

void fileErrorSet(DWORD code)
{
    g_fileError = code;
}

void fileErrorSetSystem(DWORD fallback)
{
    DWORD code = GetLastError();
    g_fileError = code ? code : fallback;
}

DWORD fileErrorGet()
{
    return g_fileError;
}
