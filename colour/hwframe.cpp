// Library frame: attach and detach, process-wide state, value scaling and the
// shared release of flat records.
#include <string.h>

#include "jbase.h"
#include "hwfail.h"
#include "hwint.h"

HINSTANCE g_hwInstance = NULL;
char g_hwModulePath[260];
char g_hwModuleFolder[260];
int g_hwJapanese = 0;
HANDLE g_hwMutex = NULL;

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH: {
        g_hwInstance = hinst;
        DWORD n = GetModuleFileNameA(hinst, g_hwModulePath, sizeof g_hwModulePath);
        if (n >= sizeof g_hwModulePath) n = sizeof g_hwModulePath - 1;
        g_hwModulePath[n] = 0;
        g_hwModuleFolder[0] = 0;
        jFilesSplitPath(g_hwModulePath, g_hwModuleFolder, NULL);
        // Decided once per process, by Base's rule.
        g_hwJapanese = jLangDecideJapanese();
        // Not owned at first; later processes get a handle to the existing object.
        g_hwMutex = CreateMutexA(NULL, FALSE, HW_MUTEX_NAME);
        return TRUE;
    }
    case DLL_PROCESS_DETACH:
        if (g_hwMutex) {
            CloseHandle(g_hwMutex);
            g_hwMutex = NULL;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The multipliers are single-precision constants; product and sum are formed
// in double and truncated, so 50 gives 127 (not 128).
KVAPI int Value255to100(int v)
{
    static const float k = 0.39215687f;
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    int r = (int)((double)v * (double)k + 0.5);
    if (r < 0) r = 0;
    if (r > 100) r = 100;
    return r;
}

KVAPI int Value100to255(int v)
{
    static const float k = 2.55f;
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    int r = (int)((double)v * (double)k + 0.5);
    if (r < 0) r = 0;
    if (r > 255) r = 255;
    return r;
}

// Dialogs that switch between the 0-255 and the percent scale.
int value255to100Mode(int mode256, int v)
{
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return mode256 ? v : Value255to100(v);
}

int value100to255Mode(int mode256, int v)
{
    if (mode256) {
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        return v;
    }
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    return Value100to255(v);
}

// One release for every record that is a single flat block; the .def file
// exports it under the five names of those records.
KVAPI int jPFCalibReleaseCurve(void* record)
{
    if (!record) return 0;
    jMemFree(record);
    return 1;
}

char* hwReadWhole(const char* path, size_t maxBytes, size_t* size, int tooLarge)
{
    char* data = jFilesReadWhole(path, maxBytes, size);
    if (data) return data;
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &fa) || (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        hwFail(HWF_FILE_OPEN);
    else if ((((uint64_t)fa.nFileSizeHigh << 32) | fa.nFileSizeLow) > maxBytes)
        hwFail(tooLarge);
    else
        hwFail(HWF_FILE_READ);
    return NULL;
}
