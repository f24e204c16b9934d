// View and display commands of the active document (zoom, page, real size, extent of the
// objects, paper display, grid and guide switches, colour transforms, ribbon preview) and the
// arrangement of the document windows. None of the zoom commands opens an undo step: they
// change how the drawing is shown, not the drawing.
#include <windows.h>

#include "cmd_int.h"
#include "cmd_step.h"
#include "docwin.h"
#include "framerec.h"
#include "jdraw.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"
#include "winfind.h"

// 96 pixels per inch over 25.4 mm: one mm of the drawing is one mm on a 96-dpi screen.
const float kRealSizeScale = 3.7795276f;

namespace {

HGDB viewGdb(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

void redraw(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

}  // namespace

int jViewRealSizeRecord(const ViewPaper* paper, const RECT* window, ViewRecord* view)
{
    if (!paper || !window || !view)
        return 0;
    const float cx = paper->ix + paper->iw / 2.0f;
    const float cy = paper->iy + paper->ih / 2.0f;
    const float halfW = static_cast<float>((window->right - window->left) / 2);
    const float halfH = static_cast<float>((window->bottom - window->top) / 2);
    view->fOriginX = cx - halfW / kRealSizeScale;
    view->fOriginY = cy - halfH / kRealSizeScale;
    view->fScaleX = kRealSizeScale;
    view->fScaleY = kRealSizeScale;
    return 1;
}

// Ctrl+1: the paper rectangle fills the view.
int cmdViewPaper(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    const ViewPaper* p = gdb ? jViewGetPaper(gdb) : NULL;
    if (p) {
        MinMax r;
        jSetMinMax(&r, p->x, p->y, p->x + p->w, p->y + p->h);
        SendMessageA(view, JM_VIEW_ZOOMRECT, 1, reinterpret_cast<LPARAM>(&r));
    }
    return 1;
}

// The tool bar's select button: ends the input in progress and brings the selection tool back
// (the view keeps a drawing or zoom tool through ENDINPUT, so the button alone did nothing while
// one was on). The hand-scroll message toggles: once to it, once more back to selection.
int cmdDrawSelect(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 1;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    ViewToolRecord t = {};
    if (!SendMessageA(view, JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t)) || t.nState != JM_VIEW_ENDINPUT)
        return 1;
    if (t.nTool != JM_VIEW_TOOL_HANDSCROLL)
        SendMessageA(view, JM_VIEW_TOOL_HANDSCROLL, 0, 0);
    SendMessageA(view, JM_VIEW_TOOL_HANDSCROLL, 0, 0);
    return 1;
}

// Ctrl+2: one mm of the drawing is one mm of a 96-dpi screen, centred on the inner paper.
int cmdViewRealSize(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND doc = jFrameGetActiveDoc(frame);
    HWND view = doc ? jDocGetView(doc) : NULL;
    HGDB gdb = viewGdb(view);
    const ViewPaper* paper = gdb ? jViewGetPaper(gdb) : NULL;
    const ViewRecord* current = gdb ? jViewGetView(gdb) : NULL;
    if (!paper || !current)
        return 1;
    ViewRecord vr = *current;
    RECT rc;
    GetWindowRect(view, &rc);
    jViewRealSizeRecord(paper, &rc, &vr);
    SendMessageA(view, JM_VIEW_SETVIEWPOS, reinterpret_cast<WPARAM>(&vr), 0);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_NOTIFYCHANGED, 0, 0);
    InvalidateRect(doc, NULL, FALSE);
    SendMessageA(doc, JM_DOC_UPDATERULERS, 0, reinterpret_cast<LPARAM>(&vr));
    return 1;
}

// Ctrl+3: the extent of the objects of the main level; an empty drawing changes nothing.
int cmdViewDataExtent(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 1;
    HBOXS set = jBoxsOpenFromGDB(gdb);
    if (!set)
        return 1;
    BoxSelectInfo sel = {};
    sel.dwSize = sizeof sel;
    sel.dwMask = 0x40;
    sel.nScopeId = -1;
    sel.hScopeBox = 0;
    sel.nScopeMode = 2;
    MinMax extent = {0, 0, 0, 0};
    int found = 0;
    if (jBoxsSelect(set, &sel)) {
        const int n = jBoxsGetNum(set);
        for (int i = 0; i < n; ++i) {
            MinMax f;
            if (!jObjTreeGetFrame(jBoxsGetBox(set, i), &f))
                continue;
            if (found++)
                jUnionMinMax(&extent, &f);
            else
                extent = f;
        }
    }
    jBoxsClose(set);
    if (found)
        SendMessageA(view, JM_VIEW_ZOOMRECT, 1, reinterpret_cast<LPARAM>(&extent));
    return 1;
}

// Tool bar: the paper display on and off; a state other than 0 or 1 is left alone.
int cmdViewPaperMode(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 1;
    const LRESULT mode = SendMessageA(view, JM_VIEW_GETPAPERMODE, 0, 0);
    if (mode == 0 || mode == 1) {
        SendMessageA(view, JM_VIEW_SELECTNONE, 1, 0);
        SendMessageA(view, JM_VIEW_SETPAPERMODE, mode == 0 ? 1 : 0, 0);
    }
    return 1;
}

// Grid and guide switches: the view holds the state; shown-states redraw, snaps do not.
int cmdViewSwitch(HWND frame, UINT id, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    UINT get = 0, set = 0;
    bool draw = false;
    switch (id) {
    case IDM_VIEW_SHOWGRID: get = JM_VIEW_GETSHOWGRID; set = JM_VIEW_SETSHOWGRID; draw = true; break;
    case IDM_VIEW_SNAPGRID: get = JM_VIEW_GETSNAPGRID; set = JM_VIEW_SETSNAPGRID; break;
    case IDM_VIEW_SHOWGUIDE: get = JM_VIEW_GETSHOWGUIDE; set = JM_VIEW_SETSHOWGUIDE; draw = true; break;
    case IDM_VIEW_SNAPGUIDE: get = JM_VIEW_GETSNAPGUIDE; set = JM_VIEW_SETSNAPGUIDE; break;
    default: return 0;
    }
    const LRESULT on = SendMessageA(view, get, 0, 0);
    SendMessageA(view, set, on ? 0 : 1, 0);
    if (draw)
        redraw(view);
    return 1;
}

// Grey tone and monotone of the whole drawing, one undo step each.
int cmdViewGrayTone(HWND frame, UINT id, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 1;
    const bool mono = id == IDM_VIEW_MONOTONE;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown(mono ? "ﾓﾉﾄｰﾝ" : "ｸﾞﾚｰﾄｰﾝ")));
    if (jdxGDB_BoxRGBtoGray(gdb, -1, 0, mono ? 128 : -1, 0, 0xFFFFFF))
        redraw(view);
    return 1;
}

// Reverse: asked first, since every colour of the drawing changes; the paper colour follows.
int cmdViewReverse(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 0;
    if (MessageBoxA(frame, jTransShown("全てのｶﾗｰ情報はｸﾞﾚｰｽｹｰﾙに変換されます。続行しますか？"), jAppGetTitle(),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("色の反転")));
    const int result = jdxGDB_BoxRGBtoGray(gdb, -1, 0, -1, 0xFFFFFF, 0);
    if (result) {
        ViewPaper* paper = jdxGDB_GetPaper(gdb);
        if (paper)
            paper->crPaper = jColRGBtoGray(result, paper->crPaper, -1, 0xFFFFFF, 0);
        redraw(view);
    }
    return 0;
}

// Ribbon preview of the active document: objects flagged 0x20 are drawn in the ribbon colour.
int cmdViewRibbonPreview(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND doc = jFrameGetActiveDoc(frame);
    DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    HWND view = doc ? jDocGetView(doc) : NULL;
    HGDB gdb = viewGdb(view);
    if (!di || !gdb)
        return 1;
    di->nPreview = 1 - di->nPreview;
    if (di->nPreview == 1)
        jObjUpFlg(gdb, -1, 0x20);
    else
        jObjDownFlg(gdb, -1, 0x20);
    redraw(view);
    return 1;
}

// Palette tool bar: the drawing's palette back to the RGB or CMYK default set.
int cmdViewPaletteDefault(HWND frame, UINT id, WPARAM, LPARAM)
{
    HGDB gdb = viewGdb(jFrameGetActiveView(frame));
    HDPALETTE pal = gdb ? jGDBGetPalette(gdb) : NULL;
    if (pal) {
        if (id == IDM_PALETTE_RGB)
            jColPaletteInit_RGB(pal);
        else
            jColPaletteInit_CMYK(pal);
    }
    SendMessageA(frame, WM_COMMAND, IDM_REFRESH_PALETTE, 0);
    return 1;
}

// Window menu: cascade and tile the document windows.
int cmdWinArrange(HWND frame, UINT id, WPARAM, LPARAM)
{
    HWND client = jFrameGetMdiClient(frame);
    if (!client)
        return 1;
    if (id == IDM_WIN_CASCADE)
        SendMessageA(client, WM_MDICASCADE, 0, 0);
    else
        SendMessageA(client, WM_MDITILE, id == IDM_WIN_TILEH ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
    return 1;
}
