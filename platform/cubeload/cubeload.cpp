// Cubeload: reads a CMYK-to-RGB target table and converts CMYK to RGB through it
// by quadrilinear interpolation. The table format is described in README.md.
// One table is open at a time (the colour engine opens, converts, closes).
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jcubeload.h"

namespace {

struct Table {
    int open = 0;
    int grid = 0;                  // nodes per axis
    unsigned char* rgb = nullptr;  // grid^4 nodes of R, G, B; C slowest, K fastest
    char path[MAX_PATH] = {0};
};

Table g_table;

void record(const char* what, const char* arg)
{
    if (!jTestRecording()) return;
    char line[400];
    snprintf(line, sizeof line, "%s%s%s", what, arg ? " " : "", arg ? arg : "");
    jTestRecordCall(line);
}

void dropTable()
{
    if (g_table.rgb) jMemFree(g_table.rgb);
    g_table = Table();
}

// Cell of an 8-bit input on an axis of `grid` nodes at n x 255 / (grid - 1).
inline void cellOf(int x, int grid, int* cell, int* width, int* offset)
{
    int c = x * (grid - 1) / 255;
    if (c >= grid - 1) c = grid - 2;
    const int p0 = c * 255 / (grid - 1), p1 = (c + 1) * 255 / (grid - 1);
    *cell = c;
    *width = p1 - p0;
    *offset = x - p0;
}

}  // namespace

KVAPI int LutOpen(const char* path)
{
    record("LutOpen", path);
    dropTable();
    if (!path || !*path || strlen(path) >= sizeof g_table.path) return CUBE_ERR_PATH;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return CUBE_ERR_OPEN;
    unsigned char head[8];
    DWORD got = 0;
    int rc = 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || !ReadFile(h, head, sizeof head, &got, NULL) || got != sizeof head ||
        memcmp(head, "KVCB", 4) != 0 || head[4] != 1)
        rc = CUBE_ERR_FORMAT;
    const int grid = head[5];
    if (!rc && (grid < 2 || grid > 33 || head[6] != 0 || head[7] != 0)) rc = CUBE_ERR_FORMAT;
    const DWORD nodes = (DWORD)grid * grid * grid * grid;
    if (!rc && size.QuadPart != (LONGLONG)(8 + 3 * (LONGLONG)nodes)) rc = CUBE_ERR_SIZE;
    unsigned char* rgb = nullptr;
    if (!rc) {
        rgb = (unsigned char*)jMemAlloc(3 * (size_t)nodes);
        if (!rgb) rc = CUBE_ERR_MEMORY;
    }
    if (!rc && (!ReadFile(h, rgb, 3 * nodes, &got, NULL) || got != 3 * nodes)) rc = CUBE_ERR_SIZE;
    CloseHandle(h);
    if (rc) {
        if (rgb) jMemFree(rgb);
        return rc;
    }
    g_table.open = 1;
    g_table.grid = grid;
    g_table.rgb = rgb;
    strcpy(g_table.path, path);
    return 0;
}

KVAPI void ConvertToRgb(unsigned char* c, unsigned char* m, unsigned char* y, unsigned char* k, unsigned char rgb[3])
{
    if (!c || !m || !y || !k || !rgb) return;
    if (!g_table.open) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const int G = g_table.grid;
    const int in[4] = {*c, *m, *y, *k};
    int cell[4], w[4], f[4];
    for (int i = 0; i < 4; ++i) cellOf(in[i], G, &cell[i], &w[i], &f[i]);
    const int stride[4] = {G * G * G, G * G, G, 1};
    int base = 0;
    for (int i = 0; i < 4; ++i) base += cell[i] * stride[i];
    long long sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        long long weight = 1;
        int index = base;
        for (int i = 0; i < 4; ++i) {
            if (corner & (8 >> i)) {
                weight *= f[i];
                index += stride[i];
            } else {
                weight *= w[i] - f[i];
            }
        }
        if (!weight) continue;
        const unsigned char* node = g_table.rgb + 3 * (size_t)index;
        for (int o = 0; o < 3; ++o) sum[o] += weight * node[o];
    }
    const long long N = (long long)w[0] * w[1] * w[2] * w[3];
    for (int o = 0; o < 3; ++o) rgb[o] = (unsigned char)((sum[o] + N / 2) / N);
}

KVAPI void LutClose(void)
{
    record("LutClose", nullptr);
    dropTable();
}

KVAPI int GetLutInfo(char* text, int size)
{
    if (!text || size <= 0) return 0;
    snprintf(text, (size_t)size, "%s", g_table.open ? g_table.path : "");
    return g_table.open ? g_table.grid : 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH) dropTable();
    return TRUE;
}
