// Patchling: the updater. Here it answers the check form with the exit code set in
// the environment variable KV_PATCHLING_EXIT (default -1: the version is current),
// so that the program's update roads can be driven.
#include <windows.h>

#include <stdlib.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char value[32];
    DWORD n = GetEnvironmentVariableA("KV_PATCHLING_EXIT", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return -1;
    return atoi(value);
}
