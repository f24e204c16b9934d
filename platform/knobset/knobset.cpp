// Knobset: tool-window frames, tool bars, tab bars and dock frames.
#include <windows.h>

#include "jknobset.h"

namespace {

// Pop-up tool windows carry their id as a property, so foreign windows read as 0.
constexpr char kIdProp[] = "jTW_ID";
HWND g_frame;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KVAPI int jCTL_SetWnd(HWND hFrame)
{
    g_frame = hFrame;
    return 1;
}

KVAPI HWND jCTL_GetWnd(void)
{
    return g_frame;
}

KVAPI int jTW_GetID(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)
        return GetDlgCtrlID(hwnd);
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(hwnd, kIdProp)));
}

KVAPI int jTW_SetID(HWND hwnd, int id)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        SetWindowLongA(hwnd, GWL_ID, id);
        return 1;
    }
    return SetPropA(hwnd, kIdProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(id))) ? 1 : 0;
}

KVAPI int jTW_IsFLT(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        return 0;
    return GetPropA(hwnd, kIdProp) != NULL;
}
