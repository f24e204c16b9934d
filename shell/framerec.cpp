// The frame's record on its window (the window property named like the frame's class) and
// whole-block copies of the settings it holds.
#include "framerec.h"

#include <stdlib.h>
#include <string.h>

#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"

// Keeps a pointer to the frame's record as a window property, and every other function here starts
// from that property. Only the pointer is stored, so the record must stay alive until
// jFrameRemoveInfo takes the property off, which does not free the record. Lookups give NULL or 0
// until jFrameSetInfo has run. Text attributes are not read from the record but asked of the frame
// by message.
int jFrameSetInfo(HWND hwnd, FrameInfo* fi)
{
    if (!hwnd || !fi)
        return 0;
    return SetPropA(hwnd, kFrameClass, fi) ? 1 : 0;
}

FrameInfo* jFrameGetInfo(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return NULL;
    return static_cast<FrameInfo*>(GetPropA(hwnd, kFrameClass));
}

int jFrameRemoveInfo(HWND hwnd)
{
    if (!hwnd)
        return 0;
    return RemovePropA(hwnd, kFrameClass) ? 1 : 0;
}

FrameInfo* jFrameGetMainInfo(void)
{
    return jFrameGetInfo(jAppGetFrame());
}

HMTBUF frameToolWinDescs(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    return fi ? fi->hToolWins : NULL;
}

RecentFileList* jFrameRecentFiles(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    return fi ? &fi->recent : NULL;
}

// ---- the settings block ---------------------------------------------------------------------

int jFrameGetEnv(HWND frame, EnvSettings* dst)
{
    if (!dst)
        return 0;
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return 0;
    // The block is copied whole, so the caller's copy does not follow later changes until it is
    // handed back with jFrameSetEnv.
    memcpy(dst, fi->pEnv, sizeof *dst);
    return 1;
}

int jFrameSetEnv(HWND frame, const EnvSettings* src)
{
    if (!src)
        return 0;
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return 0;
    memcpy(fi->pEnv, src, sizeof *src);
    return 1;
}

// Gives the live block rather than a copy: a write through it changes the frame's settings at
// once.
EnvSettings* jFrameGetEnvPtr(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    return fi ? fi->pEnv : NULL;
}

// ---- machine edit limits --------------------------------------------------------------------

int jFrameEditMaxIn(HTSH table, const char* machine)
{
    if (!table || !machine)
        return jFrameEditMaxDefault;
    int rows = jmtTSH_GetRowNum(table);
    for (int r = 0; r < rows; ++r) {
        if (strcmp(jmtTSH_GetText(table, r, 0), machine) != 0)
            continue;
        // Only the first row of the machine counts; a text or a value below 1 is no limit.
        const char* text = jmtTSH_GetText(table, r, 1);
        char* end = NULL;
        long v = strtol(text, &end, 10);
        // Trailing text is ignored: "500 mm" gives 500, while "abc", "0" and "-5" give 30000.
        if (end == text || v < 1 || v > 0x7FFFFFFFL)
            return jFrameEditMaxDefault;
        return static_cast<int>(v);
    }
    return jFrameEditMaxDefault;
}

int jFrameSetTextInfo(HWND frame, const TextInfo* info, WORD kind)
{
    if (!info)
        return 0;
    if (!frame)
        frame = jAppGetFrame();
    if (frame)
        SendMessageA(frame, JM_FRAME_TEXTINFO, kind, reinterpret_cast<LPARAM>(info));
    // 1 only says that a record was given; without a frame nothing was sent.
    return 1;
}

int jFrameGetTextInfo(HWND frame, TextInfo* out)
{
    if (!out)
        return 0;
    if (!frame)
        frame = jAppGetFrame();
    if (!frame || !IsWindow(frame))
        return 0;
    // Any answer but 1 counts as failure, including the 0 of a window that does not handle the
    // message.
    return SendMessageA(frame, JM_FRAME_GETTEXTINFO, 0, reinterpret_cast<LPARAM>(out)) == 1 ? 1 : 0;
}

int jFrameGetEditMax(const char* machine)
{
    FrameInfo* fi = jFrameGetMainInfo();
    // Without a record the NULL table leads to the default limit.
    return jFrameEditMaxIn(fi ? fi->hMcnEditMax : NULL, machine);
}
