// The ribbon preview of a document: what the two thermal ribbons alone would print. Fills and
// lines in a ribbon's spot colour are drawn as they are; every other fill and line is blanked
// to the paper, and placed images become white.
#include "docribbon.h"

#include <string.h>

#include "docwin.h"
#include "framerec.h"

namespace {

constexpr int kMaxPoints = 100000;

// The clip of the device context as it was: its region, or that it had none.
struct SavedClip {
    HRGN rgn;
    int had;
};

SavedClip saveClip(HDC dc)
{
    SavedClip s = {CreateRectRgn(0, 0, 0, 0), 0};
    if (s.rgn)
        s.had = GetClipRgn(dc, s.rgn) == 1;
    return s;
}

void restoreClip(HDC dc, SavedClip& s)
{
    SelectClipRgn(dc, s.had ? s.rgn : NULL);
    if (s.rgn)
        DeleteObject(s.rgn);
}

// Inside the path just built: the screen cleared and the paper drawn again.
void blankInsidePath(DrawCtx* ctx, int winding)
{
    HDC dc = ctx->hdc;
    SavedClip clip = saveClip(dc);
    int oldMode = SetPolyFillMode(dc, winding ? WINDING : ALTERNATE);
    SelectClipPath(dc, RGN_AND);
    SetPolyFillMode(dc, oldMode);
    jViewClearScreen(ctx);
    jViewDrawPaper(ctx);
    restoreClip(dc, clip);
}

int dashKind(int penStyle)
{
    switch (penStyle) {
    case 2: return 2;
    case 3: return 4;
    case 4: return 6;
    default: return 0;
    }
}

int spotName(const RibbonState* rs, Cref2* c)
{
    char name[64] = "";
    const char* n = c ? jCref2GetName(c) : NULL;
    if (n) {
        strncpy(name, n, 63);
        name[63] = 0;
    }
    return docIsSpotColorName(rs, name);
}

// The stroke of a line that is not in a spot colour, blanked to the paper.
void blankStroke(DrawCtx* ctx, DrawVect* v, const PENINFO* pen, COLORREF grey)
{
    DrawVect* copy = jdxVectOpen(kMaxPoints);
    if (!copy)
        return;
    float width = pen->fWidth < 0.1f ? 0.1f : pen->fWidth;
    // The library keeps both within the copy's room and fails cleanly: the stroke is then left.
    if (jdxVectCopy(copy, v) && jdxVectDash(copy, dashKind(pen->nLineType), pen->fDash) &&
        jdxVectWidenPath(copy, width, pen->nCap, pen->nJoin, pen->fMiterLimit)) {
        jdxVectSetAttri(copy, NULL, NULL);
        copy->wAttr = 0;
        copy->pen.nLineType = 1;
        DWORD style = PS_GEOMETRIC | PS_SOLID;
        style |= pen->nCap == 1 ? PS_ENDCAP_SQUARE : pen->nCap == 3 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
        style |= pen->nJoin == 1 ? PS_JOIN_MITER : pen->nJoin == 3 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
        int px = pen->nLineType == 10 ? 0 : jViewConvScrnVectX(ctx, pen->fWidth);
        LOGBRUSH lb = {BS_SOLID, grey, 0};
        HPEN gp = ExtCreatePen(style, static_cast<DWORD>(px > 0 ? px : 0), &lb, 0, NULL);
        HDC dc = ctx->hdc;
        HGDIOBJ old = gp ? SelectObject(dc, gp) : NULL;
        FLOAT oldMiter = 0;
        if (pen->fMiterLimit > 0)
            SetMiterLimit(dc, pen->fMiterLimit, &oldMiter);
        if (jViewDrawVectPath(ctx, copy))
            blankInsidePath(ctx, 1);
        if (pen->fMiterLimit > 0)
            SetMiterLimit(dc, oldMiter, NULL);
        if (old)
            SelectObject(dc, old);
        if (gp)
            DeleteObject(gp);
    }
    jdxVectClose(copy);
}

}  // namespace

int docIsSpotColorName(const RibbonState* rs, const char* name)
{
    if (!rs || !name || !name[0])
        return 0;
    return strcmp(name, rs->entA.szLongName) == 0 || strcmp(name, rs->entB.szLongName) == 0 ? 1 : 0;
}

int docDrawPolygon(DrawCtx* ctx, const BmpPlace* corners)
{
    if (!ctx || !ctx->hdc || !corners)
        return 1;
    POINT pts[4];
    for (int i = 0; i < 4; ++i)
        pts[i] = {jViewConvScrnPointX(ctx, corners->pt[i].x), jViewConvScrnPointY(ctx, corners->pt[i].y)};
    jrPolygon(ctx->hdc, pts, 4, 0xFFFFFF, 0xFFFFFF, 5, 0);
    return 1;
}

int docDrawSpotColor(DrawCtx* ctx, DrawVect* v, DocInfo* di)
{
    if (!ctx || !ctx->hdc || !v || !v->dwValid || !di || !di->pFrameInfo)
        return 0;
    HWND view = jDocGetView(di->hWnd);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!gdb || !jdxGDB_GetPaper(gdb))
        return 0;
    if (v->nCount < 0 || v->nCount >= kMaxPoints)
        return 0;
    if (v->nCount == 0)
        return 1;
    const RibbonState* rs = di->pFrameInfo->pRibbon;
    PENINFO* pen = jVectRefPeninfo(v);
    if (!pen)
        return 0;
    const int spotFill = spotName(rs, jFillinfoGetColor(&v->fill));
    Cref2* penColour = jPeninfoGetColor(pen);
    const int spotPen = spotName(rs, penColour);
    const COLORREF grey = penColour ? jCref2GetGrayedCol(penColour, 0) : 0;
    const short style = pen->nLineType;

    if (style != 10) {
        if (spotFill) {
            pen->nLineType = 0;
            jViewDrawVect(ctx, v);
            pen->nLineType = style;
        } else if (v->fill.dwKind != 0 && jViewDrawVectPath(ctx, v)) {
            blankInsidePath(ctx, v->fill.wRule == 1);
        }
    }
    if (v->fill.dwKind == 2 || style == 0)
        return 1;
    if (spotPen) {
        DWORD kind = v->fill.dwKind;
        v->fill.dwKind = 0;
        jViewDrawVect(ctx, v);
        v->fill.dwKind = kind;
        return 1;
    }
    blankStroke(ctx, v, pen, grey);
    return 1;
}

int __cdecl DocObjDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* user)
{
    if (!user || !obj)
        return 0;
    DocInfo* di = static_cast<DocInfo*>(user);
    // Only the ribbon preview's objects (flag 0x20) are ours: a print, the print dialog's preview
    // or any other picture of the drawing hands every object here, and blanking those would
    // leave the page empty.
    if (!ctx || !ctx->gdb || !(jObjGetFlg(ctx->gdb, obj->nId) & DFLG_RIBBON))
        return 0;
    switch (obj->wKind) {
    case 1:
    case 2: docDrawSpotColor(ctx, static_cast<DrawVect*>(obj->pData), di); return 1;
    case 3: docDrawPolygon(ctx, static_cast<const BmpPlace*>(obj->pData)); return 1;
    default: return 0;
    }
}
