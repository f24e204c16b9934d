// Scanbridge: scanner source selection and image acquisition. The sources are those registered
// with the library (none on this machine: it has no scanner); an acquired packed DIB becomes an
// image object of the drawing library.
#include <windows.h>

#include <string.h>

#include <array>

#include "dibread.h"
#include "jscanbridge.h"

namespace {

struct Source {
    char szName[64];
    TwainAcquireProc acquire;
    void* user;
};

constexpr int kMaxSources = 8;
std::array<Source, kMaxSources> g_sources;
int g_count;
int g_current = -1;

}  // namespace

KVAPI int jTwainRegisterSource(const char* name, TwainAcquireProc acquire, void* user)
{
    if (!name || !acquire || g_count >= kMaxSources)
        return -1;
    Source& s = g_sources[g_count];
    strncpy(s.szName, name, sizeof s.szName - 1);
    s.szName[sizeof s.szName - 1] = 0;
    s.acquire = acquire;
    s.user = user;
    if (g_current < 0)
        g_current = g_count;
    return g_count++;
}

KVAPI int jTwainUnregisterAll(void)
{
    g_count = 0;
    g_current = -1;
    return 1;
}

KVAPI int jTwainSourceCount(void)
{
    return g_count;
}

KVAPI int jTwainSourceName(int index, char* out, int size)
{
    if (index < 0 || index >= g_count || !out || size < 1)
        return 0;
    strncpy(out, g_sources[index].szName, static_cast<size_t>(size) - 1);
    out[size - 1] = 0;
    return 1;
}

KVAPI int jTwainCurrentSource(void)
{
    return g_current;
}

KVAPI int jTwainSetCurrentSource(int index)
{
    if (index < 0 || index >= g_count)
        return 0;
    g_current = index;
    return 1;
}

KVAPI int jTwainSelect(HWND frame)
{
    if (g_count == 0)
        return 0;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    for (int i = 0; i < g_count; ++i)
        AppendMenuA(menu, MF_STRING | (i == g_current ? MF_CHECKED : 0), static_cast<UINT_PTR>(i + 1), g_sources[i].szName);
    POINT pt;
    GetCursorPos(&pt);
    if (frame)
        SetForegroundWindow(frame);
    int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, pt.x, pt.y, 0, frame, NULL));
    DestroyMenu(menu);
    if (chosen < 1 || chosen > g_count)
        return 0;
    g_current = chosen - 1;
    return 1;
}

KVAPI HGLOBAL jTwainGetImageDlg(HWND frame)
{
    if (g_current < 0 || g_current >= g_count)
        return NULL;
    const Source& s = g_sources[g_current];
    return s.acquire(frame, s.user);
}

KVAPI int jTwainCreateImage(HGDB gdb, HGLOBAL dib, const MinMax* rect)
{
    if (!gdb || !dib || !rect)
        return -1;
    const void* mem = GlobalLock(dib);
    DibView v;
    int id = -1;
    if (mem && dibRead(mem, GlobalSize(dib), &v)) {
        HDBMP bmp = jDbmpCreate(v.width, v.height, v.bytesPerPixel * 8, 0);
        DbmpDetail d;
        if (bmp && jDbmpGetDetail(bmp, &d) && d.nHeight == v.height) {
            // The library's rows are bottom-up.
            dibCopyRowsBottomUp(v, d.pBits, d.w0);
            id = jObjBmpCreate(gdb, -1, 7, bmp);
            if (id == -1) {
                jDBmpDelete(bmp);
            } else {
                BmpPlace* p = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
                if (p) {
                    p->pt[0] = {rect->x0, rect->y0};
                    p->pt[1] = {rect->x0, rect->y1};
                    p->pt[2] = {rect->x1, rect->y1};
                    p->pt[3] = {rect->x1, rect->y0};
                }
                jObjMinMaxReset(gdb, id);
                jObjUpFlg(gdb, id, 0x10);
            }
        } else if (bmp) {
            jDBmpDelete(bmp);
        }
    }
    if (mem)
        GlobalUnlock(dib);
    return id;
}
