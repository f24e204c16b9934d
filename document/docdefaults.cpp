// What a fresh document view gets from the program: view colour and scale, the default paper,
// the palette, layer names, undo and selection settings, grid, guides and the colours of new
// objects; the default text attributes and the paper helpers.
#include "docwin.h"

#include <stdio.h>
#include <string.h>

#include "jpenwork.h"
#include "kvapp.h"
#include "palettefile.h"
#include "trans.h"
#include "util.h"

namespace {

// The program's default palette into the database's palette.
void docLoadDefaultPalette(HWND frame, HGDB gdb)
{
    jFrameLoadDefaultPalette(jGDBGetPalette(gdb), frame);
}

// The colour messages take a pointer to a Cref2, not a plain RGB value, so one is initialised and
// filled on the stack for the call.
void setColour(HWND view, UINT msg, DWORD rgb)
{
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, rgb);
    SendMessageA(view, msg, 0, reinterpret_cast<LPARAM>(&c));
}

}  // namespace

// A4 upright in millimetres. Zeroing the record puts both origins at 0, so the inner area equals
// the whole sheet and all margins start at 0.
int jViewPaperInitA4(ViewPaper* p)
{
    if (!p)
        return 0;
    memset(p, 0, sizeof *p);
    p->w = p->iw = 210.0f;
    p->h = p->ih = 297.0f;
    p->crPaper = RGB(255, 255, 255);
    return 1;
}

// Fills the database first, then the settings of the view window. It gives 0 when the document has
// no info or frame info, but 1 when just the view is missing. The settings may be absent as well,
// and then the values taken from them are 0.
int docApplyDefaults(HWND doc)
{
    if (!doc)
        return 0;
    HWND view = jDocGetView(doc);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    DocInfo* di = jDocGetInfo(doc);
    FrameInfo* fi = di ? di->pFrameInfo : NULL;
    if (!di || !fi)
        return 0;
    const EnvSettings* env = fi->pEnv;
    if (gdb) {
        const ViewRecord* live = jViewGetView(gdb);
        if (live) {
            // The live record is const, so a copy is changed and handed back through jViewSetView;
            // fields not named here keep their values.
            ViewRecord v = *live;
            v.crBack = 0xAE9990;
            v.fScaleX = v.fScaleY = 1.0f;
            jViewSetView(gdb, &v);
        }
        ViewPaper p;
        jViewPaperInitA4(&p);
        jViewSetPaper(gdb, &p);
        docLoadDefaultPalette(jAppGetFrame(), gdb);
        int layers = jViewGetLayerNum(gdb);
        jViewSetWriteLayer(gdb, 0);
        const char* fmt = jTransText("ﾚｲﾔｰ%d", NULL);
        // Layer names count from 0, in the wording of the interface language; the format is looked
        // up once before the loop.
        for (int i = 0; i < layers; ++i) {
            char name[64];
            snprintf(name, sizeof name, fmt, i);
            jViewSetLayerName(gdb, i, name);
            jViewSetLayerFlg(gdb, i, 0x19);
        }
    }
    if (!view)
        return 1;
    // Undo switched off is passed on as a maximum of 0, whatever number the settings hold.
    SendMessageA(view, JM_VIEW_SETUNDOMAX, (env && env->bUndoUse) ? env->nUndoMax : 0, 0);
    SendMessageA(view, JM_VIEW_SETSELECTAREA, env ? env->nSelectArea : 0, 0);
    ResizeOptions ro = {};
    // Read, change, write back: the pen options follow the setting and the other resize options
    // stay. If the view does not answer, nothing is written.
    if (SendMessageA(view, JM_VIEW_GETRESIZEOPT, 1, reinterpret_cast<LPARAM>(&ro))) {
        ro.bPenX = ro.bPenY = env ? env->bPenResize : 0;
        SendMessageA(view, JM_VIEW_SETRESIZEOPT, 1, reinterpret_cast<LPARAM>(&ro));
    }
    jViewGridGuideDefaults(view, 0xFF6642);
    setColour(view, JM_VIEW_SETPENCOLOR, 0);
    SendMessageA(view, JM_VIEW_SETPENUSE, 1, 0);
    setColour(view, JM_VIEW_SETFILLCOLOR, 0);
    SendMessageA(view, JM_VIEW_SETFILLUSE, 1, 0);
    return 1;
}

// Gives the grid its spacing, colour and style but leaves showing and snapping off for both grid
// and guides, so switching them on later finds usable values. The guide colour comes from the
// caller; the rest of the guide style is kept.
int jViewGridGuideDefaults(HWND view, COLORREF guide)
{
    if (!view)
        return 0;
    GridInfo grid = {};
    if (SendMessageA(view, JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&grid))) {
        grid.fSpaceX = grid.fSpaceY = 10.0f;
        grid.cr = 0x858585;
        grid.dwStyle = 1;
        SendMessageA(view, JM_VIEW_SETGRID, 0, reinterpret_cast<LPARAM>(&grid));
    }
    SendMessageA(view, JM_VIEW_SETSHOWGRID, 0, 0);
    SendMessageA(view, JM_VIEW_SETSNAPGRID, 0, 0);
    SendMessageA(view, JM_VIEW_SETSHOWGUIDE, 0, 0);
    SendMessageA(view, JM_VIEW_SETSNAPGUIDE, 0, 0);
    GuideStyle gs = {8, 0};
    if (SendMessageA(view, JM_VIEW_GETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs))) {
        gs.cr = guide;
        SendMessageA(view, JM_VIEW_SETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs));
    }
    return 1;
}

// Sets attributes but no text: pszText is NULL with a size of 0, so a caller that wants text must
// attach its own buffer and set nTextMax. The font name goes through the translation table and is
// cut to the size of szFont.
int jTextInfoInit(TextInfo* ti)
{
    if (!ti)
        return 0;
    ti->pszText = NULL;
    ti->nTextMax = 0;
    jStrCopyN(ti->szFont, jTransText("ＭＳ ゴシック", NULL), sizeof ti->szFont);
    ti->x = ti->y = 0.0f;
    ti->fCharW = ti->fCharH = 10.0f;
    ti->bAutoWrap = 0;
    ti->fFrameX0 = ti->fFrameY0 = 0.0f;
    ti->fFrameX1 = ti->fFrameY1 = 100.0f;
    ti->bFit = 1;
    ti->fLetterPitch = 0.0f;
    ti->fPhrasePitch = 100.0f;
    ti->fLinePitch = 10.0f;
    ti->bVertical = 0;
    ti->wReserved = 0;
    ti->fItalic = 0.0f;
    ti->wLayout = 32;
    jColPaintInit(&ti->paint);
    return 1;
}

// m[0] and m[3] are the margins at the x and y origin, m[2] and m[1] those at the far sides. A 210
// x 297 sheet at 0,0 with m = {10, 20, 5, 15} gets an inner area at 10,15 of 195 x 262. Margins
// larger than the sheet give a negative size.
int jPaperSetInnerArea(ViewPaper* p, const float m[4])
{
    if (!p || !m)
        return 0;
    p->ix = p->x + m[0];
    p->iy = p->y + m[3];
    p->iw = p->w - (m[0] + m[2]);
    p->ih = p->h - (m[1] + m[3]);
    return 1;
}

// The inverse of jPaperSetInnerArea. m[0] and m[3] must be found first, as the far margins are
// worked out from them: 210 - (10 + 195) = 5 and 297 - (15 + 262) = 20.
int jPaperGetInnerMargins(const ViewPaper* p, float m[4])
{
    if (!p || !m)
        return 0;
    m[0] = p->ix - p->x;
    m[3] = p->iy - p->y;
    m[2] = p->w - (m[0] + p->iw);
    m[1] = p->h - (m[3] + p->ih);
    return 1;
}

// Keeps the inner area and lays the sheet around it with margin d on each side: ix 10, iw 200 and
// d 5 give x 5 and w 210.
int jPaperFromInnerArea(ViewPaper* p, float d)
{
    if (!p)
        return 0;
    p->x = p->ix - d;
    p->y = p->iy - d;
    p->w = p->iw + 2.0f * d;
    p->h = p->ih + 2.0f * d;
    return 1;
}

// Carries the document's stored paper size into the view, swapping the sides for landscape: 210 x
// 297 becomes 297 wide and 210 high. The other paper fields, inner area included, are sent back as
// they were.
int jDocPushPaper(HWND doc)
{
    DocInfo* di = jDocGetInfo(doc);
    HWND view = jDocGetView(doc);
    if (!di || !view)
        return 0;
    const ViewPaper* live = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
    if (!live)
        return 0;
    ViewPaper p = *live;
    p.w = di->paper.bLandPaper ? di->paper.fHeight : di->paper.fWidth;
    p.h = di->paper.bLandPaper ? di->paper.fWidth : di->paper.fHeight;
    // This message takes the paper pointer in wParam, unlike the grid and colour messages, which
    // use lParam.
    SendMessageA(view, JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&p), 0);
    return 1;
}

// Writes straight into the database's view and paper records, where docApplyDefaults changes
// copies and sets them. The result is 0 on every path, so it tells the caller nothing.
int jDocSetSingleViewColors(HWND, HWND doc)
{
    HWND view = jDocGetView(doc);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!gdb)
        return 0;
    ViewRecord* v = jdxGDB_GetView(gdb);
    if (v)
        v->crBack = 0xFFCCCC;
    ViewPaper* p = jdxGDB_GetPaper(gdb);
    if (p) {
        p->dwBorder = 0;
        p->crPaper = 0xFFFFFF;
    }
    SendMessageA(view, JM_VIEW_SETPAPERMODE, 1, 0);
    return 0;
}
