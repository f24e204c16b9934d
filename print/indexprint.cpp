// Index print: building each page as objects of a scratch drawing and printing it through the
// print device's page printer, one job per page, the range repeated for the job count.
#include "indexprint.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "ribbon.h"
#include "trans.h"

namespace {

// Text face of the index texts (not translated).
const char kIndexFace[] = "ＭＳ ゴシック";

// The progress of the print running now, so that building a page's thumbnails can be cancelled.
HPROGRESS g_progress = NULL;
// Once set, the flag holds until the next run clears it just before its page loop, so
// idxPrintWasCancelled can still read it after indexPrintExecute has returned.
int g_cancelled = 0;

// Asked before each page, before each thumbnail and again once a page's thumbnails are placed. A
// cancel is final: the flag is tested first, so the progress window is not asked again after it.
// Without a progress window the answer is 1 until something sets g_cancelled.
int stillGoing()
{
    if (g_cancelled)
        return 0;
    if (g_progress && !jdxProgressPeekMsg(g_progress))
        g_cancelled = 1;
    return !g_cancelled;
}

bool contains(const char* text, const char* part) { return text && strstr(text, part) != NULL; }

// Tries the part at each byte position of the text until one matches, comparing n bytes each time.
// A NULL text counts as no match, as in contains.
bool containsNoCase(const char* text, const char* part)
{
    if (!text)
        return false;
    const size_t n = strlen(part);
    for (const char* q = text; *q; ++q)
        if (jStrCmpNI(q, part, static_cast<int>(n)) == 0)
            return true;
    return false;
}

// A drawing-library bitmap of a GDI bitmap (24 bits), or NULL.
HDBMP dbmpFromBitmap(HBITMAP hb)
{
    BITMAP bm;
    if (!hb || !GetObjectA(hb, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;
    // Same size and 24 bits, so that GetDIBits below can write its rows straight into this
    // bitmap's own buffer, in the format det.pbi describes.
    HDBMP d = jDbmpCreate(bm.bmWidth, bm.bmHeight, 24, 0);
    DbmpDetail det = {};
    if (!d || !jDbmpGetDetail(d, &det) || !det.pBits || !det.pbi) {
        if (d) jDBmpDelete(d);
        return NULL;
    }
    HDC dc = GetDC(NULL);
    const int rows = GetDIBits(dc, hb, 0, bm.bmHeight, det.pBits, det.pbi, DIB_RGB_COLORS);
    ReleaseDC(NULL, dc);
    // GetDIBits returns the number of rows copied, so 0 means failure and the unfilled bitmap is
    // dropped.
    if (rows <= 0) {
        jDBmpDelete(d);
        return NULL;
    }
    return d;
}

} // namespace

// The result is 0 only for a missing drawing or text. A missing rectangle, a size that is not
// positive or a record that cannot be opened adds nothing and still gives 1, so 1 does not prove
// that a text was placed.
int idxAddText(HGDB gdb, const MinMax* rect, const char* text, float size, int align)
{
    if (!gdb || !text)
        return 0;
    if (!rect || !(size > 0))
        return 1;
    TextRec* t = jTextOpen(static_cast<int>(strlen(text)) + 1);
    if (!t)
        return 1;
    // The record comes with the defaults and a buffer for the text.
    TextInfo& ti = t->ti;
    jStrCopyBounded(ti.szFont, sizeof ti.szFont, kIndexFace);
    if (!jTextSetText(t, text)) {
        jTextClose(t);
        return 1;
    }
    ti.fCharW = ti.fCharH = size;
    ti.bAutoWrap = 0;
    ti.fFrameX0 = rect->x0;
    ti.fFrameY0 = rect->y0;
    ti.fFrameX1 = rect->x1;
    ti.fFrameY1 = rect->y1;
    ti.bFit = 1;
    ti.fLetterPitch = 0.0f;
    ti.fPhrasePitch = 50.0f;
    ti.fLinePitch = 0.0f;
    ti.bVertical = 0;
    ti.fItalic = 0.0f;
    ti.wLayout = static_cast<WORD>(align);
    // The text block hangs from the rectangle's top-left corner (y grows upwards here).
    ti.x = rect->x0;
    ti.y = rect->y1;
    jCref2SetRGB(&ti.paint.fill.crFill, 0);
    jTextCreate(gdb, t);
    jTextClose(t);
    return 1;
}

// Loads the edition's logo from the program's resources and places it against the right edge of
// the rectangle at its full height. The rectangle's left edge is not used, so a wide logo may
// reach past it.
int idxAddLogo(HGDB gdb, const MinMax* rect)
{
    if (!gdb || !rect)
        return 0;
    int id = IDB_LOGO_PRO;
    switch (jAppGetEdition()) {
    case 2: id = IDB_LOGO_LT; break;
    case 3: id = IDB_LOGO_STD; break;
    case 4: id = IDB_LOGO_RJ; break;
    default: break;
    }
    HBITMAP hb = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id));
    if (!hb)
        return 0;
    HDBMP d = dbmpFromBitmap(hb);
    DeleteObject(hb);
    DbmpDetail det = {};
    if (!d || !jDbmpGetDetail(d, &det) || det.nHeight <= 0) {
        if (d) jDBmpDelete(d);
        return 0;
    }
    const float h = rect->y1 - rect->y0;
    // The width follows the bitmap's proportions: 300 x 100 pixels in a rectangle 10 mm high
    // become 30 mm wide.
    const float w = det.nWidth * h / det.nHeight;
    BmpPlace* rec = jdxObmpOpen();
    if (!rec) {
        jDBmpDelete(d);
        return 0;
    }
    jdxObmpSetDbmp(rec, d);
    rec->pt[0] = {rect->x1 - w, rect->y0};
    rec->pt[1] = {rect->x1 - w, rect->y1};
    rec->pt[2] = {rect->x1, rect->y1};
    rec->pt[3] = {rect->x1, rect->y0};
    if (jdxGDB_BmpRegist(gdb, -1, 0, 7, rec))
        return 1;
    // The record was not registered, so record and bitmap are released here. The bitmap is taken
    // out of the record before the record is closed, which leaves the delete below as its one
    // release.
    rec->hBmp = NULL;
    jdxObmpClose(rec);
    jDBmpDelete(d);
    return 0;
}

// Runs the automatic correction over the whole picture and returns a bitmap the caller must
// delete, or NULL when the file cannot be opened or the setup fails. idxAddThumb then falls back
// to the plain preview.
HDBMP idxCorrectImage(const char* path)
{
    void* h = path ? jFileLT_Create(path) : NULL;
    if (!h)
        return NULL;
    LtSetupParam sp;
    jFileLT_SetupParamInit(&sp);
    FrameInfo* fi = jFrameGetMainInfo();
    snprintf(sp.szParamDir, sizeof sp.szParamDir, "%s\\LTParam", fi ? fi->szDir : ".");
    jStrCopyBounded(sp.szProfile, sizeof sp.szProfile, "sRGB10_8.prf");
    LtFileInfo info = {};
    jFileLT_GetFileInfo(h, &info);
    SetRect(&sp.rcSource, 0, 0, info.nWidth, info.nHeight);
    sp.size.cx = info.nWidth;
    sp.size.cy = info.nHeight;
    LtFlags fl;
    jFileLT_FlagsInit(&fl);
    fl.nSharpness = 10;
    jFileLT_SetSetupParam(h, &sp);
    jFileLT_SetFlags(h, &fl);
    HDBMP out = NULL;
    if (jFileLT_AutoSetup(h)) {
        HDBMP ref = jFileLT_RefDbmp(h);
        // The reference is obtained from h, which is deleted just below, so the result has to be a
        // copy of its own.
        if (ref)
            out = jDBmpCopy(ref, 0);
    }
    jFileLT_Delete(h);
    return out;
}

// Scales the source by nearest pixel into the target buffer, keeping its proportions and starting
// at row 0, column 0. What the source does not cover keeps the white laid down first. The result
// is 1 on every path, so it does not tell whether anything was drawn.
int idxFitImage(void* bits, HDBMP source, BITMAPINFO* info)
{
    DbmpDetail t = {}, s = {};
    if (!bits || !source || !info || !jBmpGetDetailFromBiInfo(info, &t) || !jDbmpGetDetail(source, &s))
        return 1;
    t.pBits = static_cast<BYTE*>(bits);
    if (t.nWidth <= 0 || t.nHeight <= 0 || s.nWidth <= 0 || s.nHeight <= 0)
        return 1;
    if (t.nBits == 24)
        for (int y = 0; y < t.nHeight; ++y)
            memset(t.pBits + static_cast<size_t>(y) * t.w0, 255, static_cast<size_t>(t.nWidth) * 3);
    const double rx = static_cast<double>(s.nWidth) / t.nWidth, ry = static_cast<double>(s.nHeight) / t.nHeight;
    // The larger ratio makes both sides fit. A 3000 x 2000 source in a 566 x 566 target gives r =
    // 5.30, so the width is filled and rows 0 to 377 get pixels; rows 378 to 565 stay white. A
    // source smaller than the target has r below 1 and is enlarged.
    const double r = rx > ry ? rx : ry;
    for (int y = 0; y < t.nHeight; ++y) {
        const int sy = static_cast<int>(y * r);
        if (sy >= s.nHeight)
            continue;
        for (int x = 0; x < t.nWidth; ++x) {
            const int sx = static_cast<int>(x * r);
            if (sx >= s.nWidth)
                break;
            int cr = 255, cg = 255, cb = 255;
            jDIBitsGetColor(&s, sx, sy, &cr, &cg, &cb, NULL);
            jDIBitsSetColor(&t, x, y, cr, cg, cb, 255);
        }
    }
    return 1;
}

// Renders the file into a square bitmap, registers that as an object of the drawing and then
// stretches the object over the rectangle. Each failure before the registration deletes the bitmap
// here; after it the bitmap is left to the drawing.
int idxAddThumb(const IndexSheet* s, HGDB gdb, const MinMax* rect, const char* path, int* made)
{
    if (made) *made = 0;
    if (!s || !gdb || !rect || !path)
        return 1;
    // Renders at 360 pixels per 25.4 mm: a 40 mm thumbnail gives 566 pixels a side, the fraction
    // being cut off. A size that comes to less than one pixel adds nothing.
    const int side = static_cast<int>(s->fThumbSize * 360.0f / 25.4f);
    if (side <= 0)
        return 1;
    HDBMP bmp = jDbmpCreate(side, side, 24, 0);
    DbmpDetail det = {};
    if (!bmp || !jDbmpGetDetail(bmp, &det)) {
        if (bmp) jDBmpDelete(bmp);
        return 1;
    }
    int drawn = 0;
    if (s->bCorrect) {
        HDBMP c = idxCorrectImage(path);
        if (c) {
            idxFitImage(det.pBits, c, det.pbi);
            jDBmpDelete(c);
            drawn = 1;
        }
    }
    // Reached when correction is off or gave no bitmap, so a picture that cannot be corrected
    // still appears uncorrected.
    if (!drawn)
        drawn = jFilePreviewDIBits(path, 0, 0, det.pBits, det.pbi) ? 1 : 0;
    if (!drawn) {
        // A file that cannot be read leaves its cell empty (its name still shows).
        jDBmpDelete(bmp);
        return 1;
    }
    const int id = jObjBmpCreate(gdb, -1, 7, bmp);
    if (id == -1) {
        jDBmpDelete(bmp);
        return 1;
    }
    // The picture fills the target rectangle exactly.
    BmpPlace* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    if (place) {
        place->pt[0] = {rect->x0, rect->y0};
        place->pt[1] = {rect->x0, rect->y1};
        place->pt[2] = {rect->x1, rect->y1};
        place->pt[3] = {rect->x1, rect->y0};
        jObjMinMaxReset(gdb, id);
    }
    if (made) *made = 1;
    return 1;
}

// Places the page's sheet rows as picture and name objects, left to right and then downwards. A
// cancel also ends with 0, so the caller has to ask stillGoing itself to tell a complete page from
// a broken-off one.
int idxPutPageObjects(const IndexSheet* s, HPDEV2 pp, const MinMax* page, const float* origin, int pageNo,
                      HPDEV dev, HGDB gdb)
{
    (void)page;
    (void)dev;
    if (!s || !pp || !origin)
        return 1;
    int first = 0, end = 0;
    // A page without rows is no failure: with automatic length an empty sheet still counts one
    // page, which then carries just its header and footer.
    if (!idxPageRows(s, pageNo, &first, &end))
        return 0;
    HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
    for (int i = first; i < end; ++i) {
        if (!stillGoing())
            break;
        const int k = i - first;
        const int c = k % s->nCols, r = k / s->nCols;
        const float x0 = origin[0] + c * (s->fCellWidth + s->fGapX);
        // The y axis points up here, so lower rows have smaller values. With 44.5 mm cells and a 3
        // mm gap, row 1 starts 47.5 mm below row 0. idxCellOrigin does the same sum with y
        // pointing down.
        const float top = origin[1] - r * (s->fCellHeight + s->fGapY);
        const char* path = jmtTSH_GetText(s->hRows, i, 0);
        MinMax box;
        jSetMinMax(&box, x0, top - s->fThumbSize, x0 + s->fThumbSize, top);
        idxAddThumb(s, gdb, &box, path, NULL);
        if (s->bShowName && s->fNameSize > 0) {
            char name[MAX_PATH];
            idxDisplayName(path, s->bShowExt, name, sizeof name);
            // The name box must stay inside the cell height idxSheetLayout worked out. With a 40
            // mm thumbnail, 3 mm names and ratio 0.5 it runs from 41.5 to 44.5 mm below the top,
            // which is exactly the cell height.
            const float b = top - s->fThumbSize - s->fNameGapRatio * s->fNameSize;
            MinMax nb;
            jSetMinMax(&nb, x0, b - s->fNameSize, x0 + s->fThumbSize, b);
            idxAddText(gdb, &nb, name, s->fNameSize, 0x3030);
        }
    }
    SetCursor(old);
    return 0;
}

// Selects the machine first, because its name decides which special items are set, then hands over
// the device settings and fills the item list taken from the device.
int idxApplyDevice(HPDEV dev, IndexPrintDlgParam* p, FrameInfo* fi)
{
    if (!dev || !p)
        return 1;
    jPdevSelectMcn(dev, p->hMcnDir, p->nMcnIndex);
    McnInfo info = {};
    info.nSize = sizeof info;
    jdxPdevMcnGetInfo(p->hMcnDir, p->nMcnIndex, &info);
    const bool wx36 = containsNoCase(info.szName, "WX36");
    const bool spotFamily = contains(info.szName, "QD KT-");
    jPdevSetDevInfo(dev, &p->di);
    HPDEVSPC spc = jPdevGetSpc(dev);
    const RibbonState* rs = fi ? fi->pRibbon : NULL;
    // The item names come from the ribbon state, so without a frame record this step is skipped
    // and the colour below falls back to RGB 0. An entry is set only while its nFlag is 0; A takes
    // number 1 and B number 2.
    if (wx36 && rs) {
        if (rs->entA.nFlag == 0) {
            PdevSpcItem a = {};
            jStrCopyBounded(a.szName, sizeof a.szName, rs->entA.szLongName);
            a.nNo = 1;
            jPdevSpcSetItem(spc, -1, &a);
        }
        if (rs->entB.nFlag == 0) {
            PdevSpcItem b = {};
            jStrCopyBounded(b.szName, sizeof b.szName, rs->entB.szLongName);
            b.nNo = 2;
            jPdevSpcSetItem(spc, -1, &b);
        }
    }
    if (spotFamily)
        for (int i = 1; i <= 8; ++i) {
            PdevSpcItem it = {};
            snprintf(it.szName, sizeof it.szName, "CLR_SPC%02d", i);
            it.nNo = i;
            jPdevSpcSetItem(spc, -1, &it);
        }
    Cref2 tombo;
    jCref2Init(&tombo);
    if (wx36 && rs)
        jPrintSpotToTombo(rs, &tombo);
    else
        jCref2SetRGB(&tombo, 0);
    jPdevSetTomboColor(dev, &tombo);
    jPdevSetBgColor(dev, NULL);
    return 1;
}

// Each page is its own print job: clear the drawing, add title and logo, start document and page,
// add thumbnails and footer, draw, then end page and document. One scratch drawing and one page
// printer serve the whole run. The first failure or cancel ends it, and the device's matrix and
// settings are put back afterwards.
int indexPrintExecute(HWND frame, HPDEV dev, IndexPrintDlgParam* p)
{
    if (!dev || !p || !p->pSheet)
        return 1;
    int first = 0, last = 0;
    if (!idxPrintRange(p, &first, &last))
        return 1;  // nothing to print is no success
    float w = 0.0f, h = 0.0f;
    idxPageSize(p, &w, &h);
    MinMax P;
    // The page lies below the origin: x runs from 0 to the width, y from -height at the bottom to
    // 0 at the top.
    jSetMinMax(&P, 0.0f, -h, w, 0.0f);
    const float mw = p->mmMargin[0], ml = p->mmMargin[1];
    // In landscape the paper's length runs across the page, so the length margin becomes the
    // horizontal one and the width margin the vertical one.
    const float sx = p->bLandscape ? ml : mw, sy = p->bLandscape ? mw : ml;
    const MinMax A = {P.x0 + sx, P.y0 + sy, P.x1 - sx, P.y1 - sy};
    const float hb = idxHeaderHeight(p), fb = idxFooterHeight(p);
    const float devPage[4] = {p->bLandscape ? -h : 0.0f, p->bLandscape ? -w : -h, p->bLandscape ? 0.0f : w, 0.0f};
    // The grid starts below the top margin and the header. With 5 mm margins and a 6.5 mm title,
    // the header takes 16.5 mm and the grid's top is at y = -21.5.
    const float origin[2] = {sx, -(hb + sy)};

    double saved[9], m[9];
    jPdevGetMatrix(saved);
    jMathMtrxInit(m);
    // Quarter turn for landscape. It takes the page to x from -h to 0 and y from -w to 0, the same
    // rectangle devPage describes, so the two must be changed together.
    if (p->bLandscape)
        jMathMtrxRotate(m, 0.0, 0.0, -1.57079632675);
    jPdevSetMatrix(m);

    // Failure is the starting value, so it stands when the drawing or the page printer cannot be
    // opened.
    int result = 1;
    DrawGDBOpenInfo oi = {};
    oi.hOwner = GetDesktopWindow();
    oi.nKind = 0;
    oi.nMaxObjects = 10000;
    oi.nUndoMax = 256;
    oi.nLayers = 8;
    oi.fScaleX = oi.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&oi);
    Pdev2Open po = {};
    po.nSize = sizeof po;
    po.hFrame = frame;
    po.hDev = dev;
    HPDEV2 pp = gdb ? jPdev2Open(&po) : NULL;
    const int jobs = p->di.nJobs < 1 ? 1 : p->di.nJobs;
    const int of = last - first + 1;
    // The range is repeated here, job by job; the device must not repeat each page again.
    PdevDevInfo* once = static_cast<PdevDevInfo*>(jMemAlloc(sizeof(PdevDevInfo)));
    if (once && jPdevGetDevInfo(dev, once) && once->nJobs != 1) {
        once->nJobs = 1;
        jPdevSetDevInfo(dev, once);
    }
    jMemFree(once);
    // Two jobs of pages 2 to 4 make 6 in total. The fourth page shows 4/6 with the bar at 50
    // percent, as the percentage counts finished pages only.
    const int total = jobs * of;
    if (gdb && pp) {
        g_cancelled = 0;
        g_progress = jdxProgressStart(frame);
        result = 0;
        int done = 0;
        for (int j = 0; j < jobs && !result; ++j)
            for (int pg = first; pg <= last && !result; ++pg, ++done) {
                if (g_progress) {
                    char text[128];
                    snprintf(text, sizeof text, jTransText("ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄ %d/%d", NULL), done + 1, total);
                    jdxProgressSetText(g_progress, done * 100 / total, text);
                }
                if (!stillGoing()) {
                    result = 1;
                    break;
                }
                // Both the printer's data and the objects of the previous page must go, since the
                // same drawing is filled again for each page.
                jPdev2ClearData(pp);
                jEditDelete(gdb, -1);
                if (hb > 0) {
                    MinMax t = {A.x0, A.y1 - p->fHeaderSize, A.x1, A.y1};
                    idxAddText(gdb, &t, p->szTitle, p->fHeaderSize, 0x2020);
                    if (p->bLogo) {
                        MinMax l = {A.x0, A.y1 - 10.0f, A.x1, A.y1};
                        idxAddLogo(gdb, &l);
                    }
                }
                if (!jPdev2StartDoc(pp)) {
                    result = 1;
                    break;
                }
                if (!jPdev2StartPage(pp, devPage)) {
                    jPdev2EndDoc(pp);
                    result = 1;
                    break;
                }
                int failed = idxPutPageObjects(p->pSheet, pp, &P, origin, pg, dev, gdb) ? 1 : 0;
                // idxPutPageObjects returns 0 even when a cancel cut it short; without this second
                // check a half-filled page would be printed.
                if (!failed && !stillGoing())
                    failed = 1;
                if (!failed) {
                    if (fb > 0) {
                        MinMax f = {A.x0, A.y0, A.x1, A.y0 + p->fFooterSize};
                        if (p->bDate) {
                            SYSTEMTIME st;
                            GetLocalTime(&st);
                            char d[32];
                            snprintf(d, sizeof d, "%d/%02d/%02d", st.wYear, st.wMonth, st.wDay);
                            idxAddText(gdb, &f, d, p->fFooterSize, 0x2020);
                        }
                        if (p->bPageNumber) {
                            char n[32];
                            // Numbers count within the printed range, not the whole index:
                            // printing pages 2 to 4 gives 1 to 3 of 3.
                            idxPageNumberText(pg - first + 1, of, n, sizeof n);
                            idxAddText(gdb, &f, n, p->fFooterSize, 0x2040);
                        }
                    }
                    if (!jIsMinMaxEmpty(&P)) {
                        double ax, ay, bx, by;
                        // Turning the page changes which corner has the smaller coordinates, so
                        // both are converted and then sorted into minimum and maximum before
                        // jPdev2DrawPage gets them.
                        jMathMtrxConvPoint(m, P.x0, P.y0, &ax, &ay);
                        jMathMtrxConvPoint(m, P.x1, P.y1, &bx, &by);
                        float D[4] = {static_cast<float>(fmin(ax, bx)), static_cast<float>(fmin(ay, by)),
                                      static_cast<float>(fmax(ax, bx)), static_cast<float>(fmax(ay, by))};
                        float area[4] = {P.x0, P.y0, P.x1, P.y1};
                        jPdevSetArea(dev, area);
                        jPdev2SetData(pp, gdb, dev);
                        jPdev2Setup(pp);
                        if (!jPdev2DrawPage(pp, D)) {
                            failed = 1;
                            // Cancel in the page's own progress window stops the whole run
                            // as the run's Cancel does: no failure to report.
                            if (jPdevGetLastStatus(dev) == PDEV_CANCELLED)
                                g_cancelled = 1;
                        }
                    }
                }
                // A failed or cancelled page is ended with 0, and page and document are closed in
                // either case, so that no started document stays open.
                jPdev2EndPage(pp, failed ? 0 : 1);
                jPdev2EndDoc(pp);
                if (failed)
                    result = 1;
            }
        if (g_progress)
            jdxProgressEnd(g_progress);
        g_progress = NULL;
    }
    if (pp)
        jPdev2Close(pp);
    if (gdb)
        jDrawGDBClose(gdb);
    // The run changed both the matrix and the job count of a device the caller keeps using, so
    // both are put back on success and failure alike. The early returns above come before either
    // change.
    jPdevSetMatrix(saved);
    jPdevSetDevInfo(dev, &p->di);
    return result;
}

int idxPrintWasCancelled(void)
{
    return g_cancelled;
}
