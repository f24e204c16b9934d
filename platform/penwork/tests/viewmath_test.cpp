// View geometry: millimetres <-> pixels, zoom about a point, scroll, fit, snapping, handles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "viewmath.h"

namespace {

// Checks the view geometry with plain numbers and no real window, so expected values can be worked
// out by hand. The conversion, zoom, scroll and fit tests build their transform through this
// helper, which gives both axes one scale. Zoom, scroll and fit change that transform in place, so
// the order of calls within a test matters. The snapping, handle and outline tests pass their own
// figures and need no transform.
PwXform view(float s, float ox, float oy, int w = 800, int h = 600)
{
    PwXform v = {s, s, ox, oy, w, h};
    return v;
}

}  // namespace

TEST(ViewMath, MillimetresAndPixelsRoundTrip)
{
    struct Case {
        float s, ox, oy, mmx, mmy, px, py;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 600.0f},         // origin at the bottom-left corner
        {1.0f, 0.0f, 0.0f, 100.0f, 100.0f, 100.0f, 500.0f},   // y grows upwards
        {kPwRealScale, -10.0f, -20.0f, 0.0f, 0.0f, 37.795276f, 600.0f - 75.590552f},
        {2.0f, 50.0f, 100.0f, 50.0f, 400.0f, 0.0f, 0.0f},     // top-left pixel
    };
    // In the last row 400 mm lies 300 mm above the bottom edge at 100; at scale 2 that is 600
    // pixels, so y comes to 600 - 600 = 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mmx);
        PwXform v = view(c.s, c.ox, c.oy);
        EXPECT_NEAR(pwToPxX(&v, c.mmx), c.px, 1e-3);
        EXPECT_NEAR(pwToPxY(&v, c.mmy), c.py, 1e-3);
        EXPECT_NEAR(pwToMmX(&v, c.px), c.mmx, 1e-3);
        EXPECT_NEAR(pwToMmY(&v, c.py), c.mmy, 1e-3);
    }
}

TEST(ViewMath, ZoomKeepsThePointUnderThePointer)
{
    PwXform v = view(1.0f, 0.0f, 0.0f);
    // Taken before the zoom, while the old scale still holds: x is 200 mm and y is (600 - 150) / 1
    // = 450 mm.
    float mx = pwToMmX(&v, 200.0f), my = pwToMmY(&v, 150.0f);
    ASSERT_TRUE(pwZoomAbout(&v, 2.0f, 200.0f, 150.0f));
    EXPECT_FLOAT_EQ(v.sx, 2.0f);
    EXPECT_NEAR(pwToMmX(&v, 200.0f), mx, 1e-4);
    EXPECT_NEAR(pwToMmY(&v, 150.0f), my, 1e-4);
    // Halving about the same pixel undoes the doubling: the origin went to (100, 225) and must
    // come back to (0, 0).
    ASSERT_TRUE(pwZoomAbout(&v, 1.0f / 2.0f, 200.0f, 150.0f));
    EXPECT_NEAR(v.ox, 0.0f, 1e-4);
    EXPECT_NEAR(v.oy, 0.0f, 1e-4);
}

TEST(ViewMath, ZoomRefusesScalesOutOfRangeAndBadInput)
{
    PwXform v = view(kPwMaxScale, 5.0f, 5.0f);
    // Doubling the largest scale would pass the limit, so the call must fail and leave the scale
    // alone rather than clamp it.
    EXPECT_FALSE(pwZoomAbout(&v, 2.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(v.sx, kPwMaxScale);
    v = view(kPwMinScale, 5.0f, 5.0f);
    EXPECT_FALSE(pwZoomAbout(&v, 0.5f, 0.0f, 0.0f));
    // Zero and NaN are turned away as factors, before any new scale is worked out.
    EXPECT_FALSE(pwZoomAbout(&v, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(pwZoomAbout(&v, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(v.ox, 5.0f);
}

TEST(ViewMath, ScrollMovesTheWindowOverTheDrawing)
{
    PwXform v = view(2.0f, 0.0f, 0.0f);
    ASSERT_TRUE(pwScrollBy(&v, 40.0f, 20.0f));  // window right and down
    // 40 pixels at 2 pixels per mm are 20 mm. Moving the window down lowers the origin, as mm y
    // grows upwards.
    EXPECT_FLOAT_EQ(v.ox, 20.0f);
    EXPECT_FLOAT_EQ(v.oy, -10.0f);
}

TEST(ViewMath, FitCentresTheRectangleWithItsMargin)
{
    // The margin of 10 on each side leaves 800 x 600. The height is the tighter fit, 600 / 297
    // against 800 / 210, so it sets the scale.
    PwXform v = view(1.0f, 0.0f, 0.0f, 820, 620);
    PwRectF a4 = {0.0f, 0.0f, 210.0f, 297.0f};
    ASSERT_TRUE(pwFitRect(&v, &a4, 10.0f));
    EXPECT_NEAR(v.sx, 600.0f / 297.0f, 1e-4);
    EXPECT_NEAR(pwToPxY(&v, 297.0f), 10.0f, 1e-2);  // the top edge meets the margin
    EXPECT_NEAR((pwToPxX(&v, 0.0f) + pwToPxX(&v, 210.0f)) / 2.0f, 410.0f, 1e-2);
    // Zero width with a real height still counts as empty.
    PwRectF empty = {5.0f, 5.0f, 5.0f, 9.0f};
    EXPECT_FALSE(pwFitRect(&v, &empty, 10.0f));
}

TEST(ViewMath, GridAndGuideSnapping)
{
    EXPECT_FLOAT_EQ(pwSnapGrid(24.9f, 0.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(pwSnapGrid(25.1f, 0.0f, 10.0f), 30.0f);
    // Grid lines lie at 1 + 10k, so -3 is 0.4 of a step below 1 and goes back to it.
    EXPECT_FLOAT_EQ(pwSnapGrid(-3.0f, 1.0f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(pwSnapGrid(7.3f, 0.0f, 0.0f), 7.3f);  // no spacing, no snap
    float guides[] = {50.0f, 52.0f, 120.0f};
    int hit = 0;
    EXPECT_FLOAT_EQ(pwSnapList(51.5f, guides, 3, 2.0f, &hit), 52.0f);
    // This is a found flag, not an index; that 52 also has index 1 is a coincidence.
    EXPECT_EQ(hit, 1);
    EXPECT_FLOAT_EQ(pwSnapList(80.0f, guides, 3, 2.0f, &hit), 80.0f);
    EXPECT_EQ(hit, 0);
}

TEST(ViewMath, HandlesAroundTheSelection)
{
    // The pointer may miss the handle by up to 4 pixels on each axis; here it is off by 1 on both.
    EXPECT_EQ(pwHandleHit(100, 100, 200, 150, 101, 99, 4), 0);
    EXPECT_EQ(pwHandleHit(100, 100, 200, 150, 150, 150, 4), 5);
    EXPECT_EQ(pwHandleHit(100, 100, 200, 150, 200, 125, 4), 3);
    // The centre carries no handle, and the nearest ones are 25 pixels away.
    EXPECT_EQ(pwHandleHit(100, 100, 200, 150, 150, 125, 4), -1);
}

TEST(ViewMath, HandleDragScalesAboutTheOppositeSide)
{
    // For handle 4 at (50, 0) the new width is 50 - 10 = 40 and the new height 20 - 0 = 20, so
    // both scales are 2. In the last row the width is held at 0.1, and 0.1 / 20 gives 0.005.
    PwRectF r = {10.0f, 10.0f, 30.0f, 20.0f};  // 20 x 10 mm
    struct Case {
        int handle;
        float mx, my, ax, ay, sx, sy;
    } cases[] = {
        {4, 50.0f, 0.0f, 10.0f, 20.0f, 2.0f, 2.0f},   // bottom-right: anchor top-left
        {3, 40.0f, 99.0f, 10.0f, 10.0f, 1.5f, 1.0f},  // right edge: y untouched
        {0, 0.0f, 25.0f, 30.0f, 10.0f, 1.5f, 1.5f},   // top-left: anchor bottom-right
        {3, -5.0f, 0.0f, 10.0f, 10.0f, 0.005f, 1.0f}, // dragged past the anchor: held at the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        float ax, ay, sx, sy;
        pwHandleScale(c.handle, &r, c.mx, c.my, 0.1f, &ax, &ay, &sx, &sy);
        EXPECT_FLOAT_EQ(ax, c.ax);
        EXPECT_FLOAT_EQ(ay, c.ay);
        EXPECT_NEAR(sx, c.sx, 1e-5);
        EXPECT_NEAR(sy, c.sy, 1e-5);
    }
}

TEST(ViewMath, ShapeOutlinesStayInTheirBox)
{
    // Room for 128 x, y pairs, the same limit the calls pass; the longest outline drawn with
    // default settings has 72 points.
    float xy[256];
    int closed = 0;
    for (int kind = 0; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        // The first corner is the larger one on both axes, so the outline has to order the corners
        // itself.
        int n = pwShapeOutline(kind, 40.0f, 30.0f, 10.0f, 10.0f, xy, 128, &closed);
        ASSERT_GE(n, 4);
        EXPECT_EQ(closed, kind == 7 ? 0 : 1);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = 0; i < n; ++i) {
            x0 = std::fmin(x0, xy[2 * i]);
            x1 = std::fmax(x1, xy[2 * i]);
            y0 = std::fmin(y0, xy[2 * i + 1]);
            y1 = std::fmax(y1, xy[2 * i + 1]);
        }
        EXPECT_GE(x0, 10.0f - 1e-3f);
        EXPECT_LE(x1, 40.0f + 1e-3f);
        EXPECT_GE(y0, 10.0f - 1e-3f);
        EXPECT_LE(y1, 30.0f + 1e-3f);
        // The rectangle and the ellipse reach all four sides of the box. A hexagon, for one, is
        // narrower than its box.
        if (kind == 0 || kind == 2) {
            EXPECT_NEAR(x1 - x0, 30.0f, 1e-3);
            EXPECT_NEAR(y1 - y0, 20.0f, 1e-3);
        }
    }
    // The circle takes the shorter side, growing from the first corner.
    int n = pwShapeOutline(3, 40.0f, 30.0f, 10.0f, 10.0f, xy, 128, &closed);
    float x0 = 1e9f;
    for (int i = 0; i < n; ++i)
        x0 = std::fmin(x0, xy[2 * i]);
    EXPECT_NEAR(x0, 20.0f, 1e-3);
    EXPECT_EQ(pwShapeOutline(0, 0, 0, 1, 1, xy, 2, &closed), 2);  // never past the room given
}

TEST(ViewMath, ToolSettingsShapeThePolygonBurstAndRounding)
{
    float xy[256];
    int closed = 0;
    PwShapeOpts o;
    pwShapeOptsDefault(&o);
    EXPECT_EQ(pwShapeOutline(4, 0, 0, 10, 10, xy, 128, &closed, &o), 6);
    o.nCorners = 5;
    EXPECT_EQ(pwShapeOutline(4, 0, 0, 10, 10, xy, 128, &closed, &o), 5);
    o.nRays = 8;
    // Each ray gives an outer and an inner point, so 8 rays make 16.
    EXPECT_EQ(pwShapeOutline(5, 0, 0, 10, 10, xy, 128, &closed, &o), 16);
    o.nCorners = 1000;  // held at 64
    EXPECT_EQ(pwShapeOutline(4, 0, 0, 10, 10, xy, 128, &closed, &o), 64);
    o.fRound = 0.0f;  // square corners: every corner point at the box
    // With radius 0 the nine points of each rounded corner fall together on the corner itself.
    int n = pwShapeOutline(1, 0, 0, 10, 10, xy, 128, &closed, &o);
    for (int i = 0; i < n; ++i) {
        bool onCorner = (xy[2 * i] == 0.0f || std::fabs(xy[2 * i] - 10.0f) < 1e-4f) &&
                        (xy[2 * i + 1] == 0.0f || std::fabs(xy[2 * i + 1] - 10.0f) < 1e-4f);
        EXPECT_TRUE(onCorner) << i;
    }
}
