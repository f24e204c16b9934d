// unlha32: one of the updater's companion files, copied with it into its work folder. This
// updater fetches no archives, so the library unpacks nothing; it tells its version only.
#include <windows.h>

extern "C" WORD WINAPI UnlhaGetVersion(void)
{
    return 0x0100;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
