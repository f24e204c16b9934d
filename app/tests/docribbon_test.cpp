// The ribbon preview: only the spot colours of the drawing show.
#include "docextras.h"

namespace {

using namespace docextras;

// ---- ribbon preview -------------------------------------------------------------------------

// A rectangle with a solid fill and a solid pen of 1.5 mm, each colour named.
int addRect(HGDB gdb, MinMax r, COLORREF fill, const char* fillName, COLORREF pen, const char* penName)
{
    DrawVect* v = jdxVectOpen(64);
    jVectRect(v, r.x0, r.y0, r.x1, r.y1);
    v->fill.dwKind = DFILL_SOLID;
    jCref2SetRGB(&v->fill.crFill, fill);
    jCref2SetName(&v->fill.crFill, fillName);
    v->pen.nLineType = 1;
    v->pen.fWidth = 1.5f;
    jCref2SetRGB(&v->pen.crPen, pen);
    jCref2SetName(&v->pen.crPen, penName);
    HBOX b = jdxGDB_VectRegist(gdb, v, NULL, 7);
    return b ? jObjBOXGetId(b) : -1;
}

// The colour the view shows at a point of the drawing (mm).
COLORREF shownAt(HWND view, float x, float y)
{
    const ViewRecord* v = jViewGetView(reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)));
    RECT rc;
    GetClientRect(view, &rc);
    int px = static_cast<int>((x - v->fOriginX) * v->fScaleX), py = static_cast<int>(rc.bottom - (y - v->fOriginY) * v->fScaleY);
    HDC dc = GetDC(view);
    COLORREF c = GetPixel(dc, px, py);
    ReleaseDC(view, dc);
    return c;
}

void repaint(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    RedrawWindow(view, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
}

TEST(RibbonPreview, SpotColourNames)
{
    RibbonState rs = {};
    strcpy(rs.entA.szLongName, "ﾚｯﾄﾞ");
    strcpy(rs.entB.szLongName, "");
    struct Case {
        const char* name;
        int spot;
    } cases[] = {{"ﾚｯﾄﾞ", 1}, {"ﾌﾞﾙｰ", 0}, {"", 0} /* even though ribbon B's name is empty */, {NULL, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.spot, docIsSpotColorName(&rs, c.name)) << (c.name ? c.name : "NULL");
    EXPECT_EQ(0, docIsSpotColorName(NULL, "ﾚｯﾄﾞ"));
}

// A spot fill with a black pen shows the fill and no outline; a plain fill with a spot pen
// shows bare paper inside and the outline; an image is white. Off again: all as drawn.
TEST_F(DocExtrasTest, RibbonPreviewShowsOnlyTheSpotColours)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pRibbon);
    RibbonEntry keep = fi->pRibbon->entA;
    strcpy(fi->pRibbon->entA.szLongName, "ﾚｯﾄﾞ");
    HGDB gdb = jDocGetGdb(doc_);
    SendMessageA(view_, JM_VIEW_VIEWALL, 0, 0);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    addRect(gdb, MinMax{20, 150, 80, 250}, red, "ﾚｯﾄﾞ", black, "ﾌﾞﾗｯｸ");
    addRect(gdb, MinMax{110, 150, 170, 250}, blue, "ﾌﾞﾙｰ", red, "ﾚｯﾄﾞ");
    int img = addImage(gdb, 8, 8, [](int, int) { return Rgba{0, 0, 255, 255}; });
    jEditMove(gdb, img, 40.0f, 40.0f);  // 50-58 mm
    jEditResize(gdb, img, 50.0f, 50.0f, 5.0f, 5.0f, NULL);  // 50-90 mm
    jObjDownFlg(gdb, -1, 0x18);
    repaint(view_);
    struct Point {
        float x, y;
        COLORREF drawn, preview;
    } points[] = {
        {50, 200, red, red},     // spot fill: shown
        {20, 200, black, white}, // its black outline: blanked
        {140, 200, blue, white}, // plain fill: bare paper
        {110, 200, red, red},    // spot pen: shown
        {70, 70, blue, white},   // the image
    };
    for (const Point& p : points)
        EXPECT_EQ(p.drawn, shownAt(view_, p.x, p.y)) << "drawn " << p.x << "," << p.y;
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    repaint(view_);
    EXPECT_EQ(1, jDocGetInfo(doc_)->nPreview);
    for (const Point& p : points)
        EXPECT_EQ(p.preview, shownAt(view_, p.x, p.y)) << "preview " << p.x << "," << p.y;
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    repaint(view_);
    EXPECT_EQ(0, jDocGetInfo(doc_)->nPreview);
    for (const Point& p : points)
        EXPECT_EQ(p.drawn, shownAt(view_, p.x, p.y)) << "drawn again " << p.x << "," << p.y;
    fi->pRibbon->entA = keep;
}

}  // namespace
