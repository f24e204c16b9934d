// Fixture plug-in "wiz.dll": adds two rectangles (kind 1: the host centres and selects them)
// and registers itself as "@wiz.dll".
#include <string.h>

#include "jdraw.h"
#include "jregs.h"
#include "wizfix.h"

static HICON g_icon;

FIX_EXPORT int jPI_GetRegistInfo(FixRegistInfo* info)
{
    if (!info)
        return 0;
    strcpy(info->szName, "Fixture Wizard");
    info->nKind = 1;
    if (!g_icon) {
        BYTE and_[32 * 4], xor_[32 * 4];
        memset(and_, 0x00, sizeof and_);
        memset(xor_, 0xFF, sizeof xor_);
        g_icon = CreateIcon(NULL, 32, 32, 1, 1, and_, xor_);
    }
    info->hIcon = g_icon;
    return 1;
}

FIX_EXPORT int jPI_Register(int)
{
    RegsHandle regs = jRegsOpen(NULL);
    if (!regs)
        return 0;
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\FIXWIZ");
    int ok = jRegsSetString(regs, "PATH", "@wiz.dll") && jRegsFlash(regs);
    jRegsClose(regs);
    return ok;
}

// The parameter record: the drawing at offset 4.
FIX_EXPORT int jPI_Open(HWND, void* params)
{
    HGDB gdb = *reinterpret_cast<HGDB*>(static_cast<char*>(params) + 4);
    DPOINT a[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    DPOINT b[4] = {{20, 0}, {30, 0}, {30, 5}, {20, 5}};
    return jVectPolyline(gdb, a, 4, 1) > 0 && jVectPolyline(gdb, b, 4, 1) > 0;
}
