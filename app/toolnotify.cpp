// Changes reported by the palette, pen, shape, spot-colour and strip tool windows, applied to
// the selection of the active document. Each change is one undo step; the repaint covers the
// union of the selection's extent before and after, so shrinking objects leave nothing behind.
#include "toolnotify.h"

#include "toolhost.h"

#include <cstdio>
#include <cstring>

#include "frameinfo.h"
#include "jdevice.h"
#include "jdrawpaper.h"
#include "kvids.h"
#include "jviewmsg.h"
#include "lists.h"
#include "machinelist.h"
#include "palettewin.h"
#include "ribbon.h"
#include "trans.h"
#include "winfind.h"

namespace {

HGDB gdbOf(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : nullptr;
}

void beginUndo(HWND view, const char* label)
{
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(label));
}

// The running union of the selection's extents.
struct Area {
    MMMUnion u;
    Area() { jMMMInit(&u); }
    void addSelection(HWND view)
    {
        MinMax mm;
        if (SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&mm)) == 1)
            jMMMSetMM(&u, &mm);
    }
    void repaint(HWND view)
    {
        MinMax mm;
        if (u.bHas && jMMMGetUnion(&u, &mm))
            SendMessageA(view, JM_VIEW_REDRAWRECT, 1, reinterpret_cast<LPARAM>(&mm));
    }
};

// The selected top-level objects of the database (closed by the destructor).
struct SelectedIds {
    int* ids = nullptr;
    int count = 0;
    explicit SelectedIds(HGDB gdb)
    {
        ids = jObjIDOpen(gdb, &count);
        if (!ids) {
            count = 0;
            return;
        }
        // Every byte set: the frame fills no field by leaving stack contents behind.
        ObjSelectInfo sel;
        std::memset(&sel, 0, sizeof sel);
        sel.dwMask = 0x41;
        sel.wFlags = DFLG_SELECTED;
        sel.nScopeId = -1;
        sel.nScopeMode = 2;
        count = jObjSelect(gdb, count, ids, &sel);
    }
    ~SelectedIds()
    {
        if (ids)
            jObjIDClose(ids);
    }
    SelectedIds(const SelectedIds&) = delete;
    SelectedIds& operator=(const SelectedIds&) = delete;
};

template <typename Apply>
LRESULT applyToSelection(HWND view, HGDB gdb, const char* label, Apply apply)
{
    Area area;
    area.addSelection(view);
    {
        SelectedIds sel(gdb);
        if (sel.count > 0) {
            beginUndo(view, jTransText(label, NULL));
            for (int i = 0; i < sel.count; ++i)
                apply(sel.ids[i]);
        }
    }
    area.addSelection(view);
    area.repaint(view);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}

}  // namespace

// CN_PAINTPEN: a palette click or the pen/fill swap.
LRESULT frameCtlPaintPen(HWND frame, NMHDR* hdr)
{
    const PaintPenNotify* n = reinterpret_cast<const PaintPenNotify*>(hdr);
    if (!n)
        return 0;
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    const DWORD f = n->dwFlags;
    const bool apply = (f & 0x08) != 0, current = (f & 0x10) != 0, states = (f & 0x20) != 0;
    Area area;
    if (apply) {
        area.addSelection(view);
        const char* label = (f & 0x03) == 0x03 ? "塗り・ﾍﾟﾝ情報反転" : (f & 0x01) ? "ﾍﾟﾝ情報変更" : "塗り情報変更";
        beginUndo(view, jTransText(label, NULL));
    }
    if (f & 0x01) {
        if (current)
            SendMessageA(view, JM_VIEW_SETPENCOLOR, 0, reinterpret_cast<LPARAM>(&n->pen));
        if (apply)
            SendMessageA(view, JM_VIEW_APPLYPENCOLOR, reinterpret_cast<WPARAM>(&n->pen), 0);
        if (states) {
            if (current)
                SendMessageA(view, JM_VIEW_SETPENUSE, static_cast<WPARAM>(n->bPenOn), 0);
            if (apply)
                SendMessageA(view, JM_VIEW_APPLYPENUSE, n->bPenOn ? 1 : 0, 0);
        }
    }
    if (f & 0x02) {
        if (current)
            SendMessageA(view, JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&n->fill));
        if (apply)
            SendMessageA(view, JM_VIEW_APPLYFILLCOLOR, reinterpret_cast<WPARAM>(&n->fill), 0);
        if (states) {
            if (current)
                SendMessageA(view, JM_VIEW_SETFILLUSE, static_cast<WPARAM>(n->bFillOn), 0);
            if (apply)
                SendMessageA(view, JM_VIEW_APPLYFILLUSE, n->bFillOn ? 1 : 0, 0);
        }
    }
    if (apply) {
        area.addSelection(view);
        area.repaint(view);
    }
    return 1;
}

// TN_PEN: pen parts named by the mask, for every selected object.
LRESULT frameToolPen(HWND frame, NMHDR* hdr)
{
    const PenNotify* n = reinterpret_cast<const PenNotify*>(hdr);
    if (!n)
        return 0;
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 0;
    return applyToSelection(view, gdb, "ﾍﾟﾝ情報変更", [&](int id) { jEditSetPenInfoEx(gdb, id, &n->change); });
}

// TN_SHAPE: a shape effect for every selected object.
LRESULT frameToolShape(HWND frame, NMHDR* hdr)
{
    const ShapeNotify* n = reinterpret_cast<const ShapeNotify*>(hdr);
    if (!n || !jFrameGetInfo(frame))
        return 0;
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 0;
    return applyToSelection(view, gdb, "ｼｪｲﾌﾟ", [&](int id) { jToolShapeEffect(gdb, id, n->nPattern, n->nRatio); });
}

// TN_PAINT: a tint of the spot-colour window colours the pen (nCtlValue 1) or the fill.
LRESULT frameToolPaint(HWND frame, NMHDR* hdr)
{
    const PaintNotify* n = reinterpret_cast<const PaintNotify*>(hdr);
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!n || !fi)
        return 0;
    // The palette window shows the colour the tint gave.
    if (fi->nCtlValue == 1)
        jPaletteWinRefresh(frame, -1, -1, &n->colour, NULL);
    else
        jPaletteWinRefresh(frame, -1, -1, NULL, &n->colour);
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    Area area;
    area.addSelection(view);
    beginUndo(view, jTransText("ﾍﾟｲﾝﾄ情報変更", NULL));
    const LPARAM colour = reinterpret_cast<LPARAM>(&n->colour);
    if (fi->nCtlValue == 1) {
        SendMessageA(view, JM_VIEW_APPLYPENEX, 0, colour);
        SendMessageA(view, JM_VIEW_APPLYPENCOLOR, static_cast<WPARAM>(colour), 0);
    } else {
        SendMessageA(view, JM_VIEW_APPLYPEN, 0, colour);
        SendMessageA(view, JM_VIEW_APPLYFILLCOLOR, static_cast<WPARAM>(colour), 0);
    }
    area.addSelection(view);
    area.repaint(view);
    return 1;
}

// TN_TANZAKU: the strip window chose another sheet; every series text is rebuilt for it.
LRESULT frameToolTanzaku(HWND frame, NMHDR* hdr)
{
    if (!hdr)
        return 0;
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 0;
    int sheet = 0;
    SendMessageA(hdr->hwndFrom, JM_TZK_GETSHEET, reinterpret_cast<WPARAM>(&sheet), 0);
    beginUndo(view, "");
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, sheet, 0);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    SendMessageA(view, JM_VIEW_SETSERIESINDEX, static_cast<WPARAM>(sheet), 0);
    return 1;
}

LRESULT frameCtlSetValue(HWND frame, NMHDR* hdr)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!hdr || !fi)
        return 0;
    fi->nCtlValue = reinterpret_cast<const ValueNotify*>(hdr)->nValue;
    return 1;
}

LRESULT frameCtlNone(HWND, NMHDR*)
{
    return 1;
}

LRESULT frameCtlPaletteItem(HWND frame, NMHDR* hdr)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!hdr || !fi)
        return 0;
    const int index = reinterpret_cast<const ValueNotify*>(hdr)->nValue;
    Cref2 colour;
    std::memset(&colour, 0, sizeof colour);
    SendMessageA(hdr->hwndFrom, kMsgPaletteGetItem, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&colour));
    if (fi->hPalette)
        jPaletteSetItem(fi->hPalette, index, &colour);
    return 1;
}

int frameRibbonText(int flagA, int flagB, char* out, size_t size)
{
    auto value = [](int flag) { return flag == 0 ? 3 : flag == 2 ? 1 : 0; };
    const int n = std::snprintf(out, size, "<SPC_A>%d</SPC_A><SPC_B>%d</SPC_B>", value(flagA), value(flagB));
    return n > 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

namespace {

// Case-insensitive "contains": model names come in mixed case ("Rolljet WX36").
bool containsNoCase(const char* text, const char* part)
{
    const size_t n = std::strlen(part);
    for (; *text; ++text)
        if (_strnicmp(text, part, n) == 0)
            return true;
    return false;
}

}  // namespace

// TN_SPOTCOLOR: the ribbon choice goes to the WX36 model's printer module.
LRESULT frameToolSpotColor(HWND frame, NMHDR*)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pRibbon)
        return 1;
    char text[256];
    if (!frameRibbonText(fi->pRibbon->entA.nFlag, fi->pRibbon->entB.nFlag, text, sizeof text))
        return 1;
    HMCNDIR dir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!dir)
        return 1;
    char name[64] = {0};
    const int count = jdxPdevMcnGetNum(dir);
    for (int i = 0; i < count && !name[0]; ++i) {
        MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (m && containsNoCase(m->szName, "ROLLJET WX36"))
            std::snprintf(name, sizeof name, "%s", m->szName);
    }
    // The device library hands the text to the machine's own module, which it loads by its
    // full path; a module without that entry takes nothing and nothing is saved.
    MachineRecord* machine = name[0] ? jMcnOpen(name) : nullptr;
    if (machine) {
        if (jPdeviceSetupParam(machine, text))
            jPdeviceSaveMachine(machine);
        jPdeviceCloseMachine(machine);
    }
    jdxPdevMcnClose(dir);
    return 1;
}
