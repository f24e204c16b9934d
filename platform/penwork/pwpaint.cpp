// Penwork: painting. The drawing library renders the drawing into the database's display
// record (an off-screen image); the view copies it into its own back buffer, draws the
// selection marks, bands and the input in progress over it and puts the result on the screen
// in one BitBlt, so a repaint never flickers.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "jbase.h"
#include "pwint.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 254);  // background of the selection layer of a drag
constexpr DWORD kKeyPixel = 0xFF00FE;         // the same as a 32-bit DIB pixel

// A top-down 32-bit DIB selected into a memory DC.
int makeDib(HDC ref, int w, int h, HDC* dc, HBITMAP* bmp, HBITMAP* old, DWORD** bits)
{
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w > 0 ? w : 1;
    bi.bmiHeader.biHeight = -(h > 0 ? h : 1);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    *dc = CreateCompatibleDC(ref);
    if (!*dc)
        return 0;
    void* p = NULL;
    *bmp = CreateDIBSection(*dc, &bi, DIB_RGB_COLORS, &p, NULL, 0);
    if (!*bmp) {
        DeleteDC(*dc);
        *dc = NULL;
        return 0;
    }
    *old = static_cast<HBITMAP>(SelectObject(*dc, *bmp));
    *bits = static_cast<DWORD*>(p);
    return 1;
}

void freeDib(HDC* dc, HBITMAP* bmp, HBITMAP* old, DWORD** bits)
{
    if (*dc) {
        SelectObject(*dc, *old);
        DeleteObject(*bmp);
        DeleteDC(*dc);
    }
    *dc = NULL;
    *bmp = NULL;
    *old = NULL;
    *bits = NULL;
}

int ensureBack(PwInfo* pw, HDC ref, int w, int h)
{
    if (pw->hdcBack && pw->nBackW == w && pw->nBackH == h)
        return 1;
    pwPaintFree(pw);
    if (!makeDib(ref, w, h, &pw->hdcBack, &pw->hbmBack, &pw->hbmOld, &pw->pBackBits))
        return 0;
    pw->nBackW = w;
    pw->nBackH = h;
    return 1;
}

// The selection's pixels at an offset over the still part, run by run.
void compose(PwInfo* pw, int w, int h, int ox, int oy)
{
    GdiFlush();
    std::memcpy(pw->pBackBits, pw->pBaseBits, sizeof(DWORD) * static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int i = 0; i < pw->nSpans; ++i) {
        const PwSpan& s = pw->pSpans[i];
        int y = s.y + oy;
        if (y < 0 || y >= h)
            continue;
        int x0 = s.x + ox, x1 = s.x + s.n + ox;
        int cut = x0 < 0 ? -x0 : 0;
        if (x0 < 0)
            x0 = 0;
        if (x1 > w)
            x1 = w;
        if (x1 <= x0)
            continue;
        std::memcpy(pw->pBackBits + static_cast<size_t>(y) * w + x0,
                    pw->pSelBits + static_cast<size_t>(s.y) * w + s.x + cut, sizeof(DWORD) * (x1 - x0));
    }
}

// The drawing's image, rendered again only when something changed.
void renderDrawing(PwInfo* pw, int w, int h)
{
    pwSyncSize(pw);
    DrawCtx* disp = &pw->gdb->disp;
    if (disp->nWidth != w || disp->nHeight != h || !disp->hdc) {
        jViewDisplaySize(pw->gdb, w, h);
        pw->bDirty = 1;
        SetRect(&pw->rcDirty, 0, 0, w, h);
    }
    if (pw->bDirty) {
        // Only the area that changed is drawn again (all of it after a full invalidation).
        RECT all = {0, 0, w, h};
        RECT rc;
        if (!IntersectRect(&rc, &pw->rcDirty, &all))
            rc = all;
        // A text being edited in place is not drawn: the copy being typed stands in its place.
        int hide = pw->bText && pw->nTextEditId >= 0 && (jObjGetFlg(pw->gdb, pw->nTextEditId) & DFLG_VISIBLE);
        if (hide)
            jObjDownFlg(pw->gdb, pw->nTextEditId, DFLG_VISIBLE);
        jViewDisplayDraw(pw->gdb, &rc);
        if (hide)
            jObjUpFlg(pw->gdb, pw->nTextEditId, DFLG_VISIBLE);
        pw->bDirty = 0;
        SetRectEmpty(&pw->rcDirty);
    }
}

void drawGuides(PwInfo* pw, HDC hdc, int w, int h)
{
    const GuideList* gl = jGDBPointXYG(pw->gdb);
    if (!pw->bShowGuide || !gl || gl->nCount <= 0)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, pw->guideStyle.cr);
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int i = 0; i < gl->nCount; ++i) {
        if (gl->pItems[i].wKind == 0) {
            int x = pwPxX(pw, gl->pItems[i].fPos);
            MoveToEx(hdc, x, 0, NULL);
            LineTo(hdc, x, h);
        } else {
            int y = pwPxY(pw, gl->pItems[i].fPos);
            MoveToEx(hdc, 0, y, NULL);
            LineTo(hdc, w, y);
        }
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void drawSelection(PwInfo* pw, HDC hdc)
{
    int* ids = NULL;
    int n = pwSelIds(pw, &ids);
    if (n <= 0) {
        if (ids)
            jObjIDClose(ids);
        return;
    }
    // Each selected object's frame in a light dotted line, the whole selection with handles.
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 120, 215));
    HGDIOBJ oldPen = SelectObject(hdc, dot);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    SetBkMode(hdc, TRANSPARENT);
    if (n <= 200) {
        for (int i = 0; i < n; ++i) {
            PwRectF r;
            if (!pwObjRect(pw, ids[i], &r))
                continue;
            Rectangle(hdc, pwPxX(pw, r.x0), pwPxY(pw, r.y1), pwPxX(pw, r.x1) + 1, pwPxY(pw, r.y0) + 1);
        }
    }
    jObjIDClose(ids);
    PwRectF s;
    if (pwSelRect(pw, &s)) {
        HPEN solid = CreatePen(PS_SOLID, 1, RGB(0, 120, 215));
        SelectObject(hdc, solid);
        int l = pwPxX(pw, s.x0), t = pwPxY(pw, s.y1), r = pwPxX(pw, s.x1), b = pwPxY(pw, s.y0);
        Rectangle(hdc, l, t, r + 1, b + 1);
        HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        SelectObject(hdc, white);
        for (int hnd = 0; hnd < 8; ++hnd) {
            float hx, hy;
            pwHandlePos(hnd, static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b),
                        &hx, &hy);
            int x = static_cast<int>(hx), y = static_cast<int>(hy);
            Rectangle(hdc, x - 3, y - 3, x + 4, y + 4);
        }
        SelectObject(hdc, GetStockObject(NULL_BRUSH));
        SelectObject(hdc, oldPen);
        DeleteObject(solid);
    }
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(dot);
}

void drawRubber(PwInfo* pw, HDC hdc)
{
    RECT rc;
    SetRect(&rc, pw->ptDown.x < pw->ptLast.x ? pw->ptDown.x : pw->ptLast.x,
            pw->ptDown.y < pw->ptLast.y ? pw->ptDown.y : pw->ptLast.y,
            (pw->ptDown.x > pw->ptLast.x ? pw->ptDown.x : pw->ptLast.x) + 1,
            (pw->ptDown.y > pw->ptLast.y ? pw->ptDown.y : pw->ptLast.y) + 1);
    DrawFocusRect(hdc, &rc);
}

void drawPoints(PwInfo* pw, HDC hdc, const float* xy, int n, int closed)
{
    if (n < 2)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 120, 215));
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, pwPxX(pw, xy[0]), pwPxY(pw, xy[1]), NULL);
    for (int i = 1; i < n; ++i)
        LineTo(hdc, pwPxX(pw, xy[2 * i]), pwPxY(pw, xy[2 * i + 1]));
    if (closed)
        LineTo(hdc, pwPxX(pw, xy[0]), pwPxY(pw, xy[1]));
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void drawShapeInProgress(PwInfo* pw, HDC hdc)
{
    if (pw->nDrag == PD_CREATE) {
        float xy[2 * 128];
        int closed = 0;
        int n;
        if (pw->nTool == JM_VIEW_TOOL_LINE) {
            xy[0] = pw->pts[0].x;
            xy[1] = pw->pts[0].y;
            xy[2] = pw->pts[1].x;
            xy[3] = pw->pts[1].y;
            n = 2;
        } else {
            int kind = 0;
            switch (pw->nTool) {
            case JM_VIEW_TOOL_ROUNDRECT: kind = 1; break;
            case JM_VIEW_TOOL_ELLIPSE: kind = 2; break;
            case JM_VIEW_TOOL_CIRCLE: kind = 3; break;
            case JM_VIEW_TOOL_POLYGON: kind = 4; break;
            case JM_VIEW_TOOL_BURST: kind = 5; break;
            case JM_VIEW_TOOL_ROUNDBAR: kind = 6; break;
            case JM_VIEW_TOOL_ARC: kind = 7; break;
            }
            n = pwShapeOutline(kind, pw->pts[0].x, pw->pts[0].y, pw->pts[1].x, pw->pts[1].y, xy, 128, &closed,
                               &pw->shape);
        }
        drawPoints(pw, hdc, xy, n, closed);
        return;
    }
    if (pw->nPts >= 2)
        drawPoints(pw, hdc, &pw->pts[0].x, pw->nPts, 0);
}

TextRec* inputRecord(PwInfo* pw, const char* text)
{
    return pwInputRecord(pw, text);
}

}  // namespace

// A text record of the input's attributes and place holding text (NULL when out of memory).
TextRec* pwInputRecord(PwInfo* pw, const char* text)
{
    size_t len = std::strlen(text);
    TextRec* r = jTextOpen(static_cast<int>(len + 1));
    if (!r)
        return NULL;
    char* own = r->ti.pszText;
    int max = r->ti.nTextMax;
    std::memcpy(&r->ti, &pw->tiText, sizeof(TextInfo));
    r->ti.pszText = own;
    r->ti.nTextMax = max;
    r->ti.x = pw->fTextX;
    r->ti.y = pw->fTextY;
    std::memcpy(r->fMtx, pw->fTextMtx, sizeof r->fMtx);
    jTextSetText(r, text);
    return r;
}

namespace {

void lineMm(PwInfo* pw, HDC hdc, float x0, float y0, float x1, float y1)
{
    MoveToEx(hdc, pwPxX(pw, x0), pwPxY(pw, y0), NULL);
    LineTo(hdc, pwPxX(pw, x1), pwPxY(pw, y1));
}

// The text being typed, drawn by the drawing library as its object will be; the composition
// string of the input method follows it underlined, then the insertion mark, all in a frame.
void drawTextInput(PwInfo* pw, HDC hdc)
{
    if (!pw->bText)
        return;
    // The composition string stands at the insertion point; the mark after it.
    std::string head(pw->szText, static_cast<size_t>(pw->nCaret));
    std::string all = head + pw->szComp + (pw->szText + pw->nCaret);
    TextRec* typed = inputRecord(pw, head.c_str());
    TextRec* upToMark = inputRecord(pw, (head + pw->szComp).c_str());
    TextRec* shown = inputRecord(pw, all.c_str());
    if (!typed || !upToMark || !shown) {
        jTextClose(typed);
        jTextClose(upToMark);
        jTextClose(shown);
        return;
    }
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    DrawCtx ctx;
    if (jViewCtxInit(&ctx, hdc, pw->gdb, NULL, rc.right, rc.bottom))
        jViewDrawText(&ctx, shown);
    float before[4], after[4];
    int hasBefore = jTextInsertMark(typed, before);
    int hasAfter = jTextInsertMark(upToMark, after);
    if (pw->szComp[0] && hasBefore && hasAfter) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 160));
        HGDIOBJ op = SelectObject(hdc, pen);
        lineMm(pw, hdc, before[2], before[3], after[2], after[3]);
        SelectObject(hdc, op);
        DeleteObject(pen);
    }
    // Frame around what is typed (and the wrapping frame), then the mark.
    RECT frame = {pwPxX(pw, pw->fTextX), pwPxY(pw, pw->fTextY), pwPxX(pw, pw->fTextX), pwPxY(pw, pw->fTextY)};
    MinMax mm;
    if (jTextGetMinMax(shown, &mm)) {
        RECT t = {pwPxX(pw, mm.x0), pwPxY(pw, mm.y1), pwPxX(pw, mm.x1), pwPxY(pw, mm.y0)};
        UnionRect(&frame, &frame, &t);
    }
    if (hasAfter) {
        RECT m = {pwPxX(pw, fminf(after[0], after[2])), pwPxY(pw, fmaxf(after[1], after[3])),
                  pwPxX(pw, fmaxf(after[0], after[2])) + 2, pwPxY(pw, fminf(after[1], after[3])) + 1};
        UnionRect(&frame, &frame, &m);
    }
    if (pw->tiText.bAutoWrap && pw->tiText.fFrameX1 > pw->tiText.fFrameX0) {
        RECT f = {pwPxX(pw, pw->fTextX), pwPxY(pw, pw->fTextY),
                  pwPxX(pw, pw->fTextX + pw->tiText.fFrameX1 - pw->tiText.fFrameX0),
                  pwPxY(pw, pw->fTextY - (pw->tiText.fFrameY1 - pw->tiText.fFrameY0))};
        UnionRect(&frame, &frame, &f);
    }
    InflateRect(&frame, 3, 3);
    DrawFocusRect(hdc, &frame);
    if (hasAfter) {
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
        HGDIOBJ op = SelectObject(hdc, pen);
        lineMm(pw, hdc, after[0], after[1], after[2], after[3]);
        SelectObject(hdc, op);
        DeleteObject(pen);
    }
    jTextClose(typed);
    jTextClose(upToMark);
    jTextClose(shown);
}

}  // namespace

void pwInvalidate(PwInfo* pw)
{
    pw->bDirty = 1;
    SetRect(&pw->rcDirty, 0, 0, 0x7FFF, 0x7FFF);
    InvalidateRect(pw->hWnd, NULL, FALSE);
}

void pwInvalidateRect(PwInfo* pw, const RECT* rc)
{
    pw->bDirty = 1;
    UnionRect(&pw->rcDirty, &pw->rcDirty, rc);
    InvalidateRect(pw->hWnd, rc, FALSE);
}

void pwInvalidateOverlay(PwInfo* pw)
{
    InvalidateRect(pw->hWnd, NULL, FALSE);
}

void pwPaintInput(PwInfo* pw, HDC hdc)
{
    drawShapeInProgress(pw, hdc);
    drawTextInput(pw, hdc);
}

void pwPaint(PwInfo* pw, HDC hdc)
{
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0)
        return;
    if (!ensureBack(pw, hdc, w, h))
        return;
    if (pw->bLayers && pw->nLayerW == w && pw->nLayerH == h) {
        // A move in progress: the still part, then the selection where the pointer took it.
        PwXform xf;
        pwXform(pw, &xf);
        int ox = static_cast<int>(std::floor(pw->fPendDx * xf.sx + 0.5f));
        int oy = -static_cast<int>(std::floor(pw->fPendDy * xf.sy + 0.5f));
        compose(pw, w, h, ox, oy);
    } else {
        renderDrawing(pw, w, h);
        DrawCtx* disp = &pw->gdb->disp;
        int sy = disp->nHeight - h;
        if (!disp->hdc || !jViewBitBlt(disp, pw->hdcBack, 0, 0, w, h, 0, sy > 0 ? sy : 0))
            FillRect(pw->hdcBack, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    drawGuides(pw, pw->hdcBack, w, h);
    if (pwVeditActive(pw) && pw->nVeditId >= 0)
        pwVeditPaint(pw, pw->hdcBack);  // the points instead of the handles
    else if (!(pw->nDrag == PD_MOVE && pw->nDragIds > 200) && !pw->bText)
        drawSelection(pw, pw->hdcBack);  // while a text is typed its frame stands instead
    if (pw->nDrag == PD_RUBBER || pw->nDrag == PD_TEXTBOX)
        drawRubber(pw, pw->hdcBack);
    pwPaintInput(pw, pw->hdcBack);
    BitBlt(hdc, 0, 0, w, h, pw->hdcBack, 0, 0, SRCCOPY);
}

void pwPaintFree(PwInfo* pw)
{
    freeDib(&pw->hdcBack, &pw->hbmBack, &pw->hbmOld, &pw->pBackBits);
    pw->nBackW = pw->nBackH = 0;
}

// ---- drag layers ------------------------------------------------------------------------------

namespace {

struct FilterUser {
    PwInfo* pw;
    int bSelected;  // 1: draw only selected objects, 0: only the others
};

int __cdecl layerObjProc(DrawCtx* ctx, DrawObjRec* obj, void* user)
{
    const FilterUser* f = static_cast<const FilterUser*>(user);
    int sel = (jObjGetFlg(f->pw->gdb, obj->nId) & DFLG_SELECTED) != 0;
    // A top-level object's flag decides for its children too: look at the nearest selected parent.
    if (!sel) {
        for (HBOX b = jObjGetParent(jObjGetBox(f->pw->gdb, obj->nId)); b; b = jObjGetParent(b))
            if (jObjBOXGetFlg(b) & DFLG_SELECTED) {
                sel = 1;
                break;
            }
    }
    if (sel != f->bSelected)
        return 1;  // not in this layer: counted as drawn
    if (!f->pw->pfnObj || !(jObjGetFlg(f->pw->gdb, obj->nId) & DFLG_RIBBON))
        return 0;
    return f->pw->pfnObj(ctx, obj, f->pw->pUser);
}

void renderLayer(PwInfo* pw, HDC dc, int w, int h, int selected)
{
    FilterUser fu = {pw, selected};
    ViewRecord v = *jdxGDB_GetView(pw->gdb);
    v.dwFlags &= ~static_cast<DWORD>(DVIEW_RIBBON);  // the filter sees every object and keeps the rule
    if (selected) {
        v.dwFlags |= DVIEW_NOPAPER;
        v.dwFlags &= ~static_cast<DWORD>(DVIEW_GRID | DVIEW_GUIDES);
        v.crBack = kKey;
        jViewSetPaintProcs(pw->gdb, pw->hWnd, NULL, NULL, layerObjProc, &fu);
    } else {
        jViewSetPaintProcs(pw->gdb, pw->hWnd, pw->pfnPre, pw->pfnPost, layerObjProc, &fu);
    }
    DrawCtx ctx;
    jViewCtxInit(&ctx, dc, pw->gdb, &v, w, h);
    jViewDrawGDB(&ctx, NULL);
    jViewSetPaintProcs(pw->gdb, pw->hWnd, pw->pfnPre, pw->pfnPost, pw->pfnObj, pw->pUser);
}

}  // namespace

int pwDragBegin(PwInfo* pw)
{
    pwDragEnd(pw);
    int* ids = NULL;
    int n = pwSelIds(pw, &ids);
    if (n <= 0) {
        if (ids)
            jObjIDClose(ids);
        return 0;
    }
    pw->pDragIds = ids;
    pw->nDragIds = n;
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0)
        return 1;
    HDC screen = GetDC(pw->hWnd);
    int ok = makeDib(screen, w, h, &pw->hdcBase, &pw->hbmBase, &pw->hbmBaseOld, &pw->pBaseBits) &&
             makeDib(screen, w, h, &pw->hdcSelL, &pw->hbmSelL, &pw->hbmSelLOld, &pw->pSelBits);
    ReleaseDC(pw->hWnd, screen);
    if (ok) {
        pwSyncSize(pw);
        renderLayer(pw, pw->hdcBase, w, h, 0);
        renderLayer(pw, pw->hdcSelL, w, h, 1);
        GdiFlush();
        // Runs of non-key pixels of the selection layer, counted first, then kept.
        int runs = 0;
        for (int pass = 0; pass < 2 && ok; ++pass) {
            runs = 0;
            for (int y = 0; y < h; ++y) {
                const DWORD* row = pw->pSelBits + static_cast<size_t>(y) * w;
                for (int x = 0; x < w;) {
                    if ((row[x] & 0xFFFFFF) == kKeyPixel) {
                        ++x;
                        continue;
                    }
                    int x0 = x;
                    while (x < w && (row[x] & 0xFFFFFF) != kKeyPixel)
                        ++x;
                    if (pass == 1) {
                        pw->pSpans[runs].y = y;
                        pw->pSpans[runs].x = x0;
                        pw->pSpans[runs].n = x - x0;
                    }
                    ++runs;
                }
            }
            if (pass == 0) {
                pw->pSpans = static_cast<PwSpan*>(jMemAlloc(sizeof(PwSpan) * static_cast<size_t>(runs + 1)));
                ok = pw->pSpans != NULL;
            }
        }
        pw->nSpans = ok ? runs : 0;
    }
    if (!ok) {
        // The drag still works, repainting the whole drawing on each move.
        freeDib(&pw->hdcBase, &pw->hbmBase, &pw->hbmBaseOld, &pw->pBaseBits);
        freeDib(&pw->hdcSelL, &pw->hbmSelL, &pw->hbmSelLOld, &pw->pSelBits);
        if (pw->pSpans)
            jMemFree(pw->pSpans);
        pw->pSpans = NULL;
        pw->nSpans = 0;
        return 1;
    }
    pw->nLayerW = w;
    pw->nLayerH = h;
    pw->bLayers = 1;
    return 1;
}

void pwDragEnd(PwInfo* pw)
{
    if (pw->pDragIds)
        jObjIDClose(pw->pDragIds);
    pw->pDragIds = NULL;
    pw->nDragIds = 0;
    if (pw->bLayers)
        pw->bDirty = 1;  // the real picture of where the objects came to rest
    pw->bLayers = 0;
    freeDib(&pw->hdcBase, &pw->hbmBase, &pw->hbmBaseOld, &pw->pBaseBits);
    freeDib(&pw->hdcSelL, &pw->hbmSelL, &pw->hbmSelLOld, &pw->pSelBits);
    if (pw->pSpans)
        jMemFree(pw->pSpans);
    pw->pSpans = NULL;
    pw->nSpans = 0;
}
