// The current text attributes of the program.
#include "textattr.h"

#include <cstring>

#include "docwin.h"

namespace {

// Keeps one text attribute record and the kind it came with, shared by the whole process. Setting
// copies a record in and normalises it; reading first runs the lazy default setup, which an
// earlier set makes unnecessary. The selection reader leaves that shared record alone: it fills
// the caller's record, which can then be passed to the setter.
TextInfo g_current;
bool g_initialised;
WORD g_kind = kTextKindFrame;

void ensure()
{
    if (g_initialised)
        return;
    std::memset(&g_current, 0, sizeof g_current);
    jTextInfoInit(&g_current);
    g_initialised = true;
}

}  // namespace

int jTextAttrSet(const TextInfo* info, WORD kind)
{
    if (!info)
        return 0;
    std::memcpy(&g_current, info, sizeof g_current);
    g_current.pszText = NULL;  // the object's buffer stays the object's
    g_current.nTextMax = 0;
    g_current.szFont[sizeof g_current.szFont - 1] = 0;
    g_current.wReserved = 0;
    if (kind == kTextKindSeries)
        g_current.bAutoWrap = 0;
    // Bits 0xF0 hold the justification, so zero there means either a bare older code or none. 3
    // becomes 0x100 | 0x30 = 0x130; 0 or 7 becomes 0x20.
    const WORD w = g_current.wLayout;
    if ((w & 0xF0) == 0) {
        if (w >= 1 && w <= 5) {
            // The older form sized letters by one axis only.
            if (g_current.bVertical)
                g_current.fCharH = g_current.fCharW;
            else
                g_current.fCharW = g_current.fCharH;
            g_current.wLayout = static_cast<WORD>(0x100 | (w * 0x10));
        } else {
            g_current.wLayout = 0x20;
        }
    }
    g_kind = kind;
    g_initialised = true;
    return 1;
}

int jTextAttrGet(TextInfo* out)
{
    if (!out)
        return 0;
    ensure();
    std::memcpy(out, &g_current, sizeof *out);
    return 1;
}

TextInfo* jTextAttrCurrent(void)
{
    ensure();
    return &g_current;
}

WORD jTextAttrKind(void)
{
    return g_kind;
}

int jTextAttrFromSelection(HGDB gdb, TextInfo* out, WORD* kind)
{
    if (!gdb || !out)
        return 0;
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    if (!ids)
        return 0;
    int found = -1, count = 0;
    for (int i = 0; i < n; ++i) {
        if (jObjGetFlg(gdb, ids[i]) & DFLG_SELECTED) {
            found = ids[i];
            ++count;
        }
    }
    jObjIDClose(ids);
    // found is an id, not a pointer into the closed list, so it is still usable. With none or
    // several selected, out and kind stay untouched.
    if (count != 1)
        return 0;
    const int type = jObjGetType(gdb, found);
    if (type == DOBJ_TEXT || type == DOBJ_TEXTFRAME) {
        const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb, found));
        if (!rec)
            return 0;
        // The whole record is copied, so out->pszText points at the object's own buffer.
        std::memcpy(out, &rec->ti, sizeof *out);
        if (kind)
            *kind = kTextKindFrame;
        return 1;
    }
    if (type == DOBJ_DTXT) {
        const Dtxt* d = static_cast<const Dtxt*>(jObjGetPos(gdb, found));
        if (!d || !jDtxtGetTextInfo(d, out))
            return 0;
        if (kind)
            *kind = kTextKindSeries;
        return 1;
    }
    return 0;
}
