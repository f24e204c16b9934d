// Print records and their defaults, the "kv29" block check, paper helpers, ruler ticks and the
// scroll-bar ranges of a document.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "docfile.h"
#include "docwin.h"
#include "printsettings.h"
#include "ruler.h"

namespace {

// Checks the plain-data helpers behind printing, paper, rulers and scrolling by calling them
// directly, with no window created. Each test fills its own record on the stack or in a vector,
// passes it to a helper and compares the resulting fields, so the tests share no state and can run
// in any order. The init, paper, scroll and block-check helpers report success as 1 and refused
// input as 0.
TEST(Records, PrintDefaults)
{
    PrintSettings ps;
    memset(&ps, 0x5A, sizeof ps);
    ASSERT_EQ(1, jPrintInitSettings(&ps));
    EXPECT_EQ(0, ps.nMode);
    EXPECT_EQ(0.0f, ps.fRollWidth);
    EXPECT_EQ(0, ps.bScale);
    EXPECT_EQ(0.0f, ps.fOffX);
    EXPECT_EQ(0.0f, ps.di.fDivW);
    EXPECT_EQ(0.0f, ps.di.fOverY);
    EXPECT_EQ(0, ps.di.nTiles);
    EXPECT_EQ(1, ps.bBgColor);
    EXPECT_EQ(0, jPrintInitSettings(NULL));
    STRIPRUN sr;
    ASSERT_EQ(1, jPrintInitStripRun(&sr));
    EXPECT_EQ(4, sr.nCopies);
    EXPECT_EQ(610.0f, sr.fRollWidth);
    EXPECT_EQ(1, sr.nRows);
    EXPECT_EQ(0.2f, sr.f6[3]);
    EXPECT_EQ(5.0f, sr.fSpaceY);
    EXPECT_EQ(10.0f, sr.f21);
    EXPECT_EQ(0.4f, sr.f22);
    EXPECT_EQ(30.0f, sr.f23);
    EXPECT_EQ(0x10, sr.dwFlags);
    EXPECT_EQ(1, sr.n28);
    EXPECT_EQ(0, jPrintInitStripRun(NULL));
}

TEST(Records, OrientXor)
{
    // Two inputs, then the expected result. The 5 shows that an input counts as zero or non-zero:
    // a bitwise 5 ^ 0 would give 5, not 1.
    const int cases[][3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {5, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], jPrintOrientXor(c[0], c[1])) << c[0] << "," << c[1];
}

TEST(Records, TagBlockIsCheckedBeforeItIsTaken)
{
    struct Case {
        const char* what;
        void (*spoil)(PaperInfo*, PrintSettings*);
        int ok;
    } cases[] = {
        {"sound", [](PaperInfo*, PrintSettings*) {}, 1},
        {"mode 3", [](PaperInfo*, PrintSettings* p) { p->nMode = 3; }, 0},
        {"mode -1", [](PaperInfo*, PrintSettings* p) { p->nMode = -1; }, 0},
        {"10,001 tiles", [](PaperInfo*, PrintSettings* p) { p->di.nTiles = 10001; }, 0},
        {"-1 tiles", [](PaperInfo*, PrintSettings* p) { p->di.nTiles = -1; }, 0},
        {"10,000 tiles", [](PaperInfo*, PrintSettings* p) { p->di.nTiles = 10000; }, 1},
        {"a tile number out of range", [](PaperInfo*, PrintSettings* p) { p->di.nTiles = 2; p->di.nTile[1] = -4; }, 0},
        {"NaN roll width", [](PaperInfo*, PrintSettings* p) { p->fRollWidth = NAN; }, 0},
        {"infinite scale", [](PaperInfo*, PrintSettings* p) { p->di.fScaleX = INFINITY; }, 0},
        {"NaN paper", [](PaperInfo* pi, PrintSettings*) { pi->fWidth = NAN; }, 0},
        {"unterminated names", [](PaperInfo* pi, PrintSettings* p) {
             // Names filled to the last byte don't fail the block; the check accepts it and must
             // write the final terminator itself, as asserted below.
             memset(pi->szMcn, 'M', sizeof pi->szMcn);
             memset(pi->szName, 'N', sizeof pi->szName);
             memset(p->di.szJob, 'J', sizeof p->di.szJob);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block is a PaperInfo followed directly by a PrintSettings. It is rebuilt for each
        // case, so one spoiled field can't affect the next.
        std::vector<unsigned char> block(kDocTagSize, 0);
        PaperInfo* pi = reinterpret_cast<PaperInfo*>(block.data());
        PrintSettings* ps = reinterpret_cast<PrintSettings*>(block.data() + sizeof(PaperInfo));
        jPrintInitSettings(ps);
        pi->fWidth = 210.0f;
        pi->fHeight = 297.0f;
        c.spoil(pi, ps);
        EXPECT_EQ(c.ok, jDocTagSanitise(block.data(), kDocTagSize));
        if (c.ok) {
            EXPECT_EQ(0, pi->szMcn[63]);
            EXPECT_EQ(0, pi->szName[31]);
            EXPECT_EQ(0, ps->di.szJob[31]);
        }
    }
    // The three names alone need 128 bytes, so a block of 100 must be refused by its size, before
    // any field is read.
    std::vector<unsigned char> small(100, 0);
    EXPECT_EQ(0, jDocTagSanitise(small.data(), 100));
}

TEST(Records, PaperInnerArea)
{
    ViewPaper p;
    jViewPaperInitA4(&p);
    EXPECT_EQ(210.0f, p.w);
    EXPECT_EQ(297.0f, p.ih);
    EXPECT_EQ(0xFFFFFFu, p.crPaper);
    // The y axis runs upwards: iy is the bottom margin, 40. The inner size is 210 - 10 - 30 = 170
    // by 297 - 20 - 40 = 237.
    const float m[4] = {10, 20, 30, 40};  // left, top, right, bottom
    ASSERT_EQ(1, jPaperSetInnerArea(&p, m));
    EXPECT_EQ(10.0f, p.ix);
    EXPECT_EQ(40.0f, p.iy);
    EXPECT_EQ(170.0f, p.iw);
    EXPECT_EQ(237.0f, p.ih);
    float back[4];
    ASSERT_EQ(1, jPaperGetInnerMargins(&p, back));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m[i], back[i]) << i;
    // Grows the paper from the inner area by 5 on each side: x 10 - 5, y 40 - 5, w 170 + 10, h 237
    // + 10.
    ASSERT_EQ(1, jPaperFromInnerArea(&p, 5.0f));
    EXPECT_EQ(5.0f, p.x);
    EXPECT_EQ(35.0f, p.y);
    EXPECT_EQ(180.0f, p.w);
    EXPECT_EQ(247.0f, p.h);
    EXPECT_EQ(0, jPaperSetInnerArea(NULL, m));
    EXPECT_EQ(0, jPaperGetInnerMargins(&p, NULL));
}

TEST(Records, RulerTicksAndLabels)
{
    // Each threshold belongs to the finer step: 0.02 already gives 100, 0.2 gives 10 and 2.0 gives
    // 1. Step 0 means no ticks.
    struct Step {
        float scale;
        int step;
    } steps[] = {{0.0f, 0}, {0.019f, 0}, {0.02f, 100}, {0.2f, 10}, {1.99f, 10}, {2.0f, 1}, {8.0f, 1}};
    for (const Step& s : steps)
        EXPECT_EQ(s.step, jScaleStep(s.scale)) << s.scale;
    // Multiples of 10 get the full length and a label in centimetres, or in metres at 1000. The
    // length for -5 is 5, not 8, because -5 % 10 is -5 in C++.
    struct Tick {
        int v, len, label;
        const char* text;
    } ticks[] = {
        {5, 8, 0, ""}, {-5, 5, 0, ""}, {3, 5, 0, ""}, {10, 16, 1, "1 "}, {0, 16, 1, "0 "},
        {1000, 16, 1, "1m"}, {-1000, 16, 1, "-1m"}, {990, 16, 1, "99"},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.v);
        // Starts at -1 so that a tick without a label must still write 0.
        int label = -1;
        EXPECT_EQ(t.len, jScaleTickLength(t.v, 1, 16, &label));
        EXPECT_EQ(t.label, label);
        if (label) {
            char text[16];
            jScaleLabel(t.v, 0, text, sizeof text);
            EXPECT_STREQ(t.text, text);
        }
    }
    char neg[16];
    jScaleLabel(20, 1, neg, sizeof neg);
    EXPECT_STREQ("-2", neg);
}

TEST(Records, ScrollRangesFollowPaperAndView)
{
    ViewPaper p;
    jViewPaperInitA4(&p);  // 210 x 297 at 0, 0
    ViewRecord v = {};
    v.fScaleX = v.fScaleY = 2.0f;
    // The view's left edge two paper widths left of the paper: position 0.
    v.fOriginX = -420.0f;
    // The range is five papers at scale 2: 5 * 210 * 2 = 2100 and 5 * 297 * 2 = 2970. Vertical
    // positions count from the top while the origin is the view's bottom, so two paper heights
    // (1188 pixels) and the page come off the maximum.
    v.fOriginY = 0.0f;
    DocScrollState s;
    ASSERT_EQ(1, jDocScrollCompute(&p, &v, 400, 300, &s));
    EXPECT_EQ(2100, s.nMaxH);
    EXPECT_EQ(0, s.nPosH);
    EXPECT_EQ(400, s.nPageH);
    EXPECT_EQ(2970, s.nMaxV);
    EXPECT_EQ(2970 - 1188 - 300, s.nPosV);
    // The right edge three paper widths right of the paper: the maximum less one page.
    v.fOriginX = 630.0f - 200.0f;
    jDocScrollCompute(&p, &v, 400, 300, &s);
    EXPECT_EQ(s.nMaxH - s.nPageH, s.nPosH);
}

}  // namespace
