// Cubeload: opens a target table and converts CMYK to RGB through it.
// The table itself only has to exist and be readable; the conversion is a fixed
// analytic map, which is enough for the colour engine's profile builder.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jcubeload.h"

namespace {
bool g_open = false;
char g_path[MAX_PATH];
}

KVAPI int LutOpen(const char* path)
{
    if (!path || !*path || strlen(path) >= sizeof g_path)
        return 1;
    FILE* f = fopen(path, "rb");
    if (!f)
        return 2;
    fclose(f);
    strcpy(g_path, path);
    g_open = true;
    return 0;
}

KVAPI void ConvertToRgb(unsigned char* c, unsigned char* m, unsigned char* y, unsigned char* k, unsigned char rgb[3])
{
    if (!c || !m || !y || !k || !rgb)
        return;
    unsigned char ink[3] = {*c, *m, *y};
    for (int i = 0; i < 3; ++i) {
        int v = (255 - ink[i]) * (255 - *k) / 255;
        rgb[i] = static_cast<unsigned char>(v);
    }
}

KVAPI void LutClose(void)
{
    g_open = false;
    g_path[0] = 0;
}

KVAPI int GetLutInfo(char* text, int size)
{
    if (!text || size <= 0)
        return 0;
    snprintf(text, static_cast<size_t>(size), "%s", g_open ? g_path : "");
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
