// The print device: page layout of whole, divided and strip-run prints, the roll-printer road
// through the device library into RJR50's stream, cancelling a long roll job, job blocks, and
// the Windows printer road to the test machine's CUPS PDF printer.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "drawtest.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "jspool.h"
#include "kvtest.h"
#include "pdev_band.h"
#include "pdev_layout.h"
#include "rjdecode.h"
#include "rollfolder.h"

namespace {

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    return WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL) ? buf : "";
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

PdevLayoutIn layoutIn(float w, float h)
{
    PdevLayoutIn in = {};
    in.area[2] = w;
    in.area[3] = h;
    jPdevDevInfoInit(&in.di);
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    memcpy(in.matrix, id, sizeof id);
    return in;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TEST(PdevLayout, TileGrids)
{
    struct Case {
        float w, h, tw, th, ov;
        int cols, rows;
    } cases[] = {
        {297, 420, 210, 297, 10, 2, 2},    // the preview's worked example
        {297, 420, 210, 297, 210, 0, 0},   // an overlap as big as a tile: no grid
        {420, 594, 210, 297, 10, 3, 3},    // A2 poster on A4 sheets with 10 mm overlap
        {420, 594, 297, 210, 10, 2, 3},    // the same on turned sheets
        {210, 297, 210, 297, 0, 1, 1},
        {100 * 10.0f, 10, 10, 10, 0, 0, 0},  // 100 columns are refused
        {99 * 10.0f, 10, 10, 10, 0, 99, 1},
        {100, 100, 0, 10, 0, 0, 0},
        {NAN, 100, 10, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " by " << c.tw << " x " << c.th << " ov " << c.ov);
        int cols = -1, rows = -1;
        EXPECT_EQ(pdevTileGrid(c.w, c.h, c.tw, c.th, c.ov, &cols, &rows), c.cols ? 1 : 0);
        EXPECT_EQ(cols, c.cols);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(PdevLayout, DividedPosterGivesAPagePerSelectedTileCoveringTheArea)
{
    PdevLayoutIn in = layoutIn(420, 594);
    in.di.bDivide = 1;
    in.di.fDivW = 210;
    in.di.fDivH = 297;
    in.di.fOverX = in.di.fOverY = 10;
    std::vector<PdevPage> pages;
    ASSERT_EQ(pdevLayoutPages(in, &pages), 1);
    ASSERT_EQ(pages.size(), 9u);
    // Tile 4 (middle) starts 200 mm in and 287 mm down; every page is one A4 sheet.
    EXPECT_EQ(pages[4].tile, 4);
    EXPECT_FLOAT_EQ(pages[4].places[0].sx0, 200);
    EXPECT_FLOAT_EQ(pages[4].places[0].sy1, 594 - 287);
    for (const PdevPage& p : pages) {
        EXPECT_FLOAT_EQ(p.w, 210);
        EXPECT_FLOAT_EQ(p.h, 297);
    }
    // The last column is cut at the area's edge: 400 to 420 mm.
    EXPECT_FLOAT_EQ(pages[2].places[0].sx1, 420);
    // A selection prints those tiles only; numbers past the grid are left out.
    in.di.nTiles = 3;
    in.di.nTile[0] = 8;
    in.di.nTile[1] = 0;
    in.di.nTile[2] = 9;
    ASSERT_EQ(pdevLayoutPages(in, &pages), 1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].tile, 8);
    EXPECT_EQ(pages[1].tile, 0);
}

TEST(PdevLayout, WholePrintScalesTurnsAndLeavesRoomForCropMarks)
{
    PdevLayoutIn in = layoutIn(100, 50);
    in.di.fScaleX = in.di.fScaleY = 2.0f;
    in.di.bRotate = 1;
    in.di.nCrop = 3;
    std::vector<PdevPage> pages;
    ASSERT_EQ(pdevLayoutPages(in, &pages), 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FLOAT_EQ(pages[0].w, 100 + 2 * kPdevCropMargin);  // turned: the height across
    EXPECT_FLOAT_EQ(pages[0].h, 200 + 2 * kPdevCropMargin);
    EXPECT_EQ(pages[0].places[0].rot, 1);
}

TEST(PdevLayout, StripRunLaysCopiesAcrossAndAlong)
{
    PdevLayoutIn in = layoutIn(100, 50);
    PdevStripIn s = {};
    s.copies = 5;
    s.rows = -1;
    s.rollWidth = 210;
    s.spaceX = s.spaceY = 5;
    std::vector<PdevPage> pages;
    ASSERT_EQ(pdevLayoutStrip(in, s, &pages), 1);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].places.size(), 5u);  // 2 across, 3 rows
    EXPECT_FLOAT_EQ(pages[0].places[1].px, 105);
    EXPECT_FLOAT_EQ(pages[0].places[4].py, 110);
    EXPECT_FLOAT_EQ(pages[0].h, 160);
    s.byRow = 1;
    ASSERT_EQ(pdevLayoutStrip(in, s, &pages), 1);
    EXPECT_EQ(pages.size(), 3u);
    s.rollWidth = 90;  // nothing fits across
    EXPECT_EQ(pdevLayoutStrip(in, s, &pages), 0);
}

TEST(PdevLayout, StripRunCheckFitsTheWorkedExamplesAndRefusesNonsense)
{
    struct Case {
        float w, len, gap;
        int n;
    } cases[] = {
        {610, 100, 5, 5},   // (615) / 105
        {210, 100, 5, 2},
        {99, 100, 5, 0},
        {100, 100, 0, 1},
        {100, -5, 5, 0},    // length + gap <= 0
        {100, 0, 0, 0},
        {INFINITY, 10, 0, 0},
        {100, NAN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " " << c.len << " " << c.gap);
        EXPECT_EQ(jStripRunChk(c.w, c.len, c.gap), c.n);
    }
    STRIPRUN sr;
    jSTRIPRUNInit(&sr);
    sr.fRollWidth = 610;
    sr.f17[0] = 5;
    sr.f17[1] = 7;
    EXPECT_FLOAT_EQ(jSrunGetSrunWidth(&sr), 598);
}

TEST(PdevLayout, MatricesBeyondQuarterTurnsAreRefused)
{
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const double shear[9] = {1, 0.5, 0, 0, 1, 0, 0, 0, 1};
    double old[9];
    ASSERT_EQ(jPdevGetMatrix(old), 1);
    EXPECT_EQ(jPdevSetMatrix(quarter), 1);
    EXPECT_EQ(jPdevSetMatrix(shear), 0);
    double now[9];
    jPdevGetMatrix(now);
    EXPECT_EQ(memcmp(now, quarter, sizeof now), 0);
    EXPECT_EQ(jPdevSetMatrix(id), 1);
}

TEST(PdevDevice, SettingsAreBoundedAndJobBlocksRoundTrip)
{
    HPDEV dev = jPdevOpen();
    ASSERT_NE(dev, nullptr);
    const float area[4] = {0, 297, 210, 0};  // any corner order
    ASSERT_EQ(jPdevSetArea(dev, area), 1);
    ASSERT_EQ(jPdevInitTileArea(dev), 1);
    PdevDevInfo di;
    ASSERT_EQ(jPdevGetDevInfo(dev, &di), 1);
    EXPECT_FLOAT_EQ(di.fAreaW, 210);
    EXPECT_FLOAT_EQ(di.fAreaH, 297);
    EXPECT_EQ(jPdevSetObj(dev, 5, 0), 0);  // a single object is no print of its own
    di.nTiles = 10001;
    EXPECT_EQ(jPdevSetDevInfo(dev, &di), 0);
    di.nTiles = 0;
    di.fScaleX = NAN;
    EXPECT_EQ(jPdevSetDevInfo(dev, &di), 0);
    di.fScaleX = 1.5f;
    di.nJobs = 0;
    strcpy(di.szJob, "sign.final");
    ASSERT_EQ(jPdevSetDevInfo(dev, &di), 1);
    PdevSpcItem spot = {"CLR_SPC01", 1};
    EXPECT_EQ(jPdevSpcSetItem(jPdevGetSpc(dev), -1, &spot), 0);
    Cref2 bg;
    jCref2Init(&bg);
    jCref2SetRGB(&bg, RGB(10, 20, 30));
    jPdevSetBgColor(dev, &bg);
    // A machine is needed for the device block; a Windows printer or a listed module.
    HMCNDIR dir = NULL;
    std::string folder = narrow(kvTempDir()) + "\\blocks";
    CreateDirectoryA(folder.c_str(), NULL);
    kvCopyTree(kvDistPath(L"printer"), std::wstring(folder.begin(), folder.end()));
    jPdevSetMcnFolder(folder.c_str());
    dir = jdxPdevMcnOpenDir(folder.c_str(), 1);
    ASSERT_NE(dir, nullptr);
    ASSERT_GT(jdxPdevMcnGetNum(dir), 0);
    ASSERT_EQ(jPdevSelectMcn(dev, dir, 0), 1);
    HGDB gdb = testOpenGdb();
    testRect(gdb, 10, 10, 50, 50, RGB(255, 0, 0));
    std::string job = folder + "\\job.psx";
    ASSERT_EQ(jFileSave(gdb, 0x10, 0, job.c_str(), -1), 1);
    ASSERT_NE(jFileSaveDGXDev(job.c_str(), dev), 0);
    ASSERT_NE(jFileSaveDGXDevSetting(job.c_str(), dev), 0);

    HPDEV back = jPdevOpen();
    ASSERT_NE(jFileLoadDGXDev(job.c_str(), back), 0);
    ASSERT_NE(jFileLoadDGXDevSetting(job.c_str(), back), 0);
    PdevDevInfo got;
    jPdevGetDevInfo(back, &got);
    EXPECT_STREQ(got.szJob, "sign.final");
    EXPECT_FLOAT_EQ(got.fScaleX, 1.5f);
    EXPECT_EQ(got.nJobs, 1);  // 0 copies read as one
    EXPECT_STREQ(jPdevGetMcn(back)->szName, jdxPdevMcnGetMcnInfo(dir, 0)->szName);
    PdevSpcItem s2;
    ASSERT_EQ(jPdevSpcGetItem(jPdevGetSpc(back), 0, &s2), 1);
    EXPECT_STREQ(s2.szName, "CLR_SPC01");
    // A plain document is no job.
    std::string plain = folder + "\\plain.dgx";
    ASSERT_EQ(jFileSave(gdb, 0x10, 0, plain.c_str(), -1), 1);
    EXPECT_EQ(jFileLoadDGXDev(plain.c_str(), back), 0);
    jPdevClose(back);
    jPdevClose(dev);
    jdxPdevMcnClose(dir);
    jDrawGDBClose(gdb);
}

// A job in one write is the bytes the four saves leave, pictures (one that packs, one that does
// not) and strip run included, and it loads back as a job.
TEST(PdevDevice, AJobWrittenInOneGoIsTheFourSaves)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("onego"));
    HGDB gdb = testOpenGdb();
    testRect(gdb, 10, 10, 50, 50, RGB(255, 0, 0));
    testImage(gdb, 300, 200, RGB(10, 200, 30), 0, 0, 60, 40);  // packs
    HDBMP noise = jDbmpCreate(257, 131, 24, 0);
    unsigned seed = 5;
    for (int y = 0; y < 131; ++y)
        for (int x = 0; x < 257; ++x) {
            seed = seed * 1103515245u + 12345u;
            jDBmpSetColor(noise, x, y, seed >> 8 & 0xFFFFFF);  // does not
        }
    ASSERT_NE(jObjBmpCreate(gdb, -1, DPLACE_LAST, noise), -1);
    testText(gdb, "Kavira", 5, 60, 4, 4, 0);
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 100, 80};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    ASSERT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
    STRIPRUN sr;
    jSTRIPRUNInit(&sr);
    sr.nCopies = 3;
    for (const STRIPRUN* run : {static_cast<const STRIPRUN*>(NULL), static_cast<const STRIPRUN*>(&sr)}) {
        SCOPED_TRACE(run ? "with a strip run" : "without");
        const std::string four = rf.folder + "\\four.psx", one = rf.folder + "\\one.psx";
        ASSERT_EQ(jFileSave(gdb, 0x10, 0, four.c_str(), -1), 1);
        ASSERT_NE(jFileSaveDGXDev(four.c_str(), dev), 0);
        ASSERT_NE(jFileSaveDGXDevSetting(four.c_str(), dev), 0);
        if (run)
            ASSERT_NE(jFileSaveDGXSrun(four.c_str(), run), 0);
        ASSERT_EQ(jFileSaveDGXJob(gdb, one.c_str(), dev, run), 1);
        const std::string bytes = readAll(one);
        EXPECT_GT(bytes.size(), 257u * 131 * 3);
        EXPECT_TRUE(bytes == readAll(four)) << "the one write differs from the four saves";
        HPDEV back = jPdevOpen();
        EXPECT_NE(jFileLoadDGXDev(one.c_str(), back), 0);
        EXPECT_NE(jFileLoadDGXDevSetting(one.c_str(), back), 0);
        STRIPRUN got;
        EXPECT_EQ(jFileLoadDGXJobSrun(one.c_str(), &got), run ? 1 : 0);
        jPdevClose(back);
    }
    EXPECT_EQ(jFileSaveDGXJob(gdb, "", dev, NULL), 0);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
}

// ---- the roll-printer road --------------------------------------------------------------------

namespace {

struct Dots {
    int rows = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int pages = 0;
    std::vector<RjCmd> cmds;
};

// Raster lines of the last page come bottom first: line r is dot row height - 1 - r.
bool decodePage(const std::string& bytes, int height, Dots* d)
{
    if (!rjDecode(bytes, d->cmds))
        return false;
    for (const RjCmd& c : d->cmds) {
        if (c.name == "M0")
            ++d->pages;
        if (c.name != "T")
            continue;
        int y = height - 1 - d->rows++;
        for (size_t x = 0; x < c.dots.size() * 8; ++x)
            if ((c.dots[x >> 3] >> (7 - (x & 7))) & 1) {
                d->minX = std::min<int>(d->minX, static_cast<int>(x));
                d->maxX = std::max<int>(d->maxX, static_cast<int>(x));
                d->minY = std::min(d->minY, y);
                d->maxY = std::max(d->maxY, y);
            }
    }
    return true;
}

}  // namespace

namespace {

// A print device over an area of w x h mm from the origin, on the folder's roll machine.
HPDEV rollDevice(const RollFolder& rf, float w, float h)
{
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, w, h};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSelectMcn(dev, rf.dir, rf.index);
    return dev;
}

}  // namespace

TEST(PdevRoll, ABlackRectangleComesOutAsDotsOverItsArea)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("roll"));
    HGDB gdb = testOpenGdb();
    // A black square from (10, 5) to (20, 15) mm, y up, in an area of 40 x 30 mm.
    testRect(gdb, 10, 5, 20, 15, RGB(0, 0, 0));
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 40, 30};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    ASSERT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    EXPECT_EQ(jPdevGetLastPages(dev), 1);
    jPdevClose(dev);
    jDrawGDBClose(gdb);

    const double dpmX = rf.machine.nDpiX / 25.4, dpmY = rf.machine.nDpiY / 25.4;
    const int height = static_cast<int>(30 * static_cast<float>(dpmY));
    Dots d;
    ASSERT_TRUE(decodePage(readAll(rf.port), height, &d));
    EXPECT_EQ(d.pages, 1);
    EXPECT_NEAR(d.rows, height, 2);
    EXPECT_NEAR(d.minX, 10 * dpmX, 3);
    EXPECT_NEAR(d.maxX, 20 * dpmX, 3);
    EXPECT_NEAR(d.minY, 15 * dpmY, 3);
    EXPECT_NEAR(d.maxY, 25 * dpmY, 3);
}

// An image object turned a quarter clockwise prints turned, not mirrored: of a picture inked in
// its top-right quarter only, the ink lands in the bottom-right quarter of the turned frame.
TEST(PdevRoll, ATurnedPicturePrintsTurned)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rollturned"));
    HGDB gdb = testOpenGdb();
    HDBMP bmp = jDbmpCreate(2, 2, 24, 0);
    ASSERT_NE(bmp, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            jDBmpSetColor(bmp, x, y, x == 1 && y == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    const int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    ASSERT_NE(id, -1);
    // A 40 x 20 mm picture turned: its top edge from (40, 50) down to (40, 10), its left edge
    // from (40, 50) to (20, 50); mm, y up, in an area of 60 x 60.
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    place->pt[1] = {40, 50};
    place->pt[2] = {40, 10};
    place->pt[0] = {20, 50};
    place->pt[3] = {20, 10};
    jObjMinMaxReset(gdb, id);
    HPDEV dev = rollDevice(rf, 60, 60);
    jPdevSetObj(dev, -1, 0);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);

    const double dpmX = rf.machine.nDpiX / 25.4, dpmY = rf.machine.nDpiY / 25.4;
    const int height = static_cast<int>(60 * static_cast<float>(dpmY));
    Dots d;
    ASSERT_TRUE(decodePage(readAll(rf.port), height, &d));
    EXPECT_EQ(d.pages, 1);
    // x 30..40 mm, y 10..30 mm up: 30..50 mm down from the page's top.
    EXPECT_NEAR(d.minX, 30 * dpmX, 3);
    EXPECT_NEAR(d.maxX, 40 * dpmX, 3);
    EXPECT_NEAR(d.minY, 30 * dpmY, 3);
    EXPECT_NEAR(d.maxY, 50 * dpmY, 3);
}

// A write the spooler refuses ends the print with an error the user sees, whether it falls on a
// raster line of the first page or on the document's last trailer; no later page is drawn.
TEST(PdevRoll, AFailedStreamWriteEndsThePrintWithAnError)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rollfail"));
    HGDB gdb = testOpenGdb();
    testRect(gdb, 0, 0, 60, 40, RGB(0, 0, 0));
    auto print = [&](int failAt, int* pages) {
        DeleteFileA(rf.port.c_str());
        jSplTestFailWriteAfter(failAt);
        HPDEV dev = jPdevOpen();
        const float area[4] = {0, 0, 60, 40};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        PdevDevInfo di;
        jPdevGetDevInfo(dev, &di);
        di.nJobs = 2;  // two pages
        jPdevSetDevInfo(dev, &di);
        EXPECT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
        const int ok = jPdevPrint(NULL, gdb, dev, 0, 0);
        *pages = jPdevGetLastPages(dev);
        std::string error = ok ? "" : jPdevGetLastError(dev);
        EXPECT_EQ(ok != 0, error.empty());
        jPdevClose(dev);
        jSplTestFailWriteAfter(-1);
        return error;
    };
    int pages = 0;
    ASSERT_EQ(print(-1, &pages), "");
    ASSERT_EQ(pages, 2);
    const std::string full = readAll(rf.port);
    EXPECT_NE(print(1000, &pages), "") << "a raster line of the first page";
    EXPECT_EQ(pages, 0);
    EXPECT_LT(readAll(rf.port).size(), 1000u);
    EXPECT_NE(print(static_cast<int>(full.size()) - 1, &pages), "") << "the last trailer";
    EXPECT_EQ(pages, 2);
    jDrawGDBClose(gdb);
}

// A stream that cannot go out tells the user why: the machine's word and the spooler's reason
// with the port it could not open (it said only that the machine does not accept the job).
TEST(PdevRoll, AnOutputThatCannotBeOpenedIsNamedInTheError)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rollnoport"));
    const std::string port = rf.folder + "\\no such folder\\out.prn";
    ASSERT_TRUE(rf.setPort(port));
    HGDB gdb = testOpenGdb();
    testRect(gdb, 0, 0, 60, 40, RGB(0, 0, 0));
    HPDEV dev = rollDevice(rf, 60, 40);
    EXPECT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 0);
    const std::string error = jPdevGetLastError(dev);
    char spool[1024] = "";
    jSplGetLastError(spool, sizeof spool);
    EXPECT_STRNE(spool, "");
    EXPECT_NE(error.find(port), std::string::npos) << error;
    EXPECT_NE(error.find(spool), std::string::npos) << error;
    EXPECT_LT(error.find("\x8b\x40\x8a\x42"), error.find(port)) << "the machine's word comes first: " << error;  // 機械
    jPdevClose(dev);
    jDrawGDBClose(gdb);
}

// A spot colour's tint prints thinner than the colour itself: the 25 % tint of resin red (as
// the spot-colour window hands it over) puts out far fewer dots than its 100 %, and some.
TEST(PdevRoll, ASpotTintPrintsThinnerThanItsFullColour)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rolltint"));
    HGDB gdb = testOpenGdb();
    // Two squares of 10 mm side by side: the full colour on the left, the 25 % tint on the right.
    const int full = testRect(gdb, 5, 5, 15, 15, 0), tint = testRect(gdb, 25, 5, 35, 15, 0);
    for (int id : {full, tint}) {
        Cref2 c;
        jCref2Init(&c);
        jCref2SetRGB(&c, RGB(230, 3, 5));
        jCref2SetName(&c, "resin red");
        jCref2SetSpFlg(&c, 1);
        jCref2SetGray(&c, id == full ? 0 : 191);
        ASSERT_EQ(jEditSetColorCref2(gdb, id, &c, NULL), 1);
    }
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 40, 20};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    ASSERT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);

    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(readAll(rf.port), cmds));
    const double dpmX = rf.machine.nDpiX / 25.4;
    long dots[2] = {0, 0};  // left square, right square
    for (const RjCmd& c : cmds) {
        if (c.name != "T")
            continue;
        for (size_t x = 0; x < c.dots.size() * 8; ++x) {
            if (!((c.dots[x >> 3] >> (7 - (x & 7))) & 1))
                continue;
            const double mm = x / dpmX;
            if (mm > 6 && mm < 14)
                ++dots[0];
            else if (mm > 26 && mm < 34)
                ++dots[1];
        }
    }
    EXPECT_GT(dots[0], 0);
    EXPECT_GT(dots[1], 0) << "the tint prints";
    EXPECT_LT(dots[1] * 2, dots[0]) << "25 %: " << dots[1] << " dots, 100 %: " << dots[0];
}

TEST(PdevRoll, DividedPrintPutsOutOnePagePerTile)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rolltiles"));
    HGDB gdb = testOpenGdb();
    testRect(gdb, 0, 0, 60, 40, RGB(0, 0, 0));
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 60, 40};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    PdevDevInfo di;
    jPdevGetDevInfo(dev, &di);
    di.bDivide = 1;
    di.fDivW = 30;
    di.fDivH = 25;
    di.fOverX = di.fOverY = 5;
    ASSERT_EQ(jPdevSetDevInfo(dev, &di), 1);
    ASSERT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    // (60 - 5) / 25 -> 3 columns, (40 - 5) / 20 -> 2 rows.
    EXPECT_EQ(jPdevGetLastPages(dev), 6);
    Dots d;
    ASSERT_TRUE(decodePage(readAll(rf.port), 0, &d));
    EXPECT_EQ(d.pages, 6);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
}

// The user's Cancel, pressed as soon as the progress bar has moved: the first bands have gone out.
// It is posted from within the print's own thread as the bar moves, so it is heard at the
// window's next look at its messages, however fast the print runs or however loaded the
// machine is (a Cancel from another thread could come after a fast print had ended).
namespace {

HHOOK g_cancelHook;
int g_cancelAt;  // the bar's position when Cancel was pressed, -1 = not yet
LRESULT CALLBACK cancelOnProgress(int code, WPARAM wp, LPARAM lp)
{
    const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && g_cancelAt < 0 && m->message == PBM_SETPOS && m->wParam > 0) {
        char cls[32] = "";
        HWND w = GetParent(m->hwnd);
        GetClassNameA(w, cls, sizeof cls);
        if (strcmp(cls, "KvProgressWnd") == 0) {
            PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            g_cancelAt = static_cast<int>(m->wParam);
        }
    }
    return CallNextHookEx(g_cancelHook, code, wp, lp);
}

}  // namespace

TEST(PdevRoll, CancelInALongJobEndsTheStreamWithTheAbortTrailer)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rollcancel"));
    HGDB gdb = testOpenGdb();
    // Long enough that a print that missed the Cancel would show (3 m).
    const float length = 3000;
    testRect(gdb, 0, 0, 300, length, RGB(0, 0, 0));
    HPDEV dev = rollDevice(rf, 300, length);
    g_cancelAt = -1;
    g_cancelHook = SetWindowsHookExW(WH_CALLWNDPROC, cancelOnProgress, NULL, GetCurrentThreadId());
    ASSERT_NE(g_cancelHook, nullptr);
    int r = jPdevPrint(NULL, gdb, dev, 0, 0);
    UnhookWindowsHookEx(g_cancelHook);
    // The bar moves while the page prints (it stood at 0 until the page's end).
    EXPECT_GT(g_cancelAt, 0);
    EXPECT_LT(g_cancelAt, 50) << "the bar first moved at " << g_cancelAt << " %";
    EXPECT_EQ(r, 0);
    EXPECT_EQ(jPdevGetLastStatus(dev), PDEV_CANCELLED);
    EXPECT_STRNE(jPdevGetLastError(dev), "");
    jPdevClose(dev);
    jDrawGDBClose(gdb);

    Dots d;
    ASSERT_TRUE(decodePage(readAll(rf.port), 0, &d));
    const int full = static_cast<int>(length * rf.machine.nDpiY / 25.4);
    EXPECT_GT(d.rows, 0);
    EXPECT_LT(d.rows, full);
    // The stream ends with one trailer: W, a feed, (a cut), R.
    ASSERT_GE(d.cmds.size(), 3u);
    EXPECT_EQ(d.cmds.back().name, "R");
    int trailers = 0;
    for (const RjCmd& c : d.cmds)
        trailers += c.name == "W";
    EXPECT_EQ(trailers, 1);
}

TEST(PdevRoll, ThePagePrinterPutsOutAPageUnderTheMatrix)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("pagep"));
    HGDB gdb = testOpenGdb();
    testRect(gdb, 5, -25, 15, -15, RGB(0, 0, 0));  // a page {0, -40, 60, 0}, top edge at y = 0
    HPDEV dev = jPdevOpen();
    ASSERT_EQ(jPdevSelectMcn(dev, rf.dir, rf.index), 1);
    Pdev2Open rec = {sizeof rec, NULL, dev, {0, 0, 0}};
    HPDEV2 pp = jPdev2Open(&rec);
    ASSERT_NE(pp, nullptr);
    double old[9];
    jPdevGetMatrix(old);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // a landscape page turned onto the roll
    ASSERT_EQ(jPdevSetMatrix(quarter), 1);
    const float page[4] = {0, -40, 60, 0};
    EXPECT_EQ(jPdev2DrawPage(pp, page), 0);  // not started
    ASSERT_EQ(jPdev2StartDoc(pp), 1);
    ASSERT_EQ(jPdev2StartPage(pp, page), 1);
    jPdevSetArea(dev, page);
    ASSERT_EQ(jPdev2SetData(pp, gdb, dev), 1);
    ASSERT_EQ(jPdev2Setup(pp), 1);
    EXPECT_EQ(jPdev2DrawPage(pp, page), 1) << jPdevGetLastError(dev);
    EXPECT_EQ(jPdev2EndPage(pp, 1), 1);
    EXPECT_EQ(jPdev2EndDoc(pp), 1);
    jPdevSetMatrix(old);
    jPdev2Close(pp);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    // Turned: the page is 40 mm across and 60 mm along.
    const double dpmX = rf.machine.nDpiX / 25.4, dpmY = rf.machine.nDpiY / 25.4;
    Dots d;
    ASSERT_TRUE(decodePage(readAll(rf.port), static_cast<int>(60 * static_cast<float>(dpmY)), &d));
    EXPECT_EQ(d.pages, 1);
    EXPECT_NEAR(d.rows, 60 * dpmY, 2);
    // Clockwise: x 5..15 becomes 5..15 mm down, y -25..-15 (15..25 below the top) 15..25 mm from the right.
    EXPECT_NEAR(d.minY, 5 * dpmY, 3);
    EXPECT_NEAR(d.maxY, 15 * dpmY, 3);
    EXPECT_NEAR(d.minX, (40 - 25) * dpmX, 3);
    EXPECT_NEAR(d.maxX, (40 - 15) * dpmX, 3);
}

// ---- the Windows printer road ---------------------------------------------------------------

namespace {

int findWinPrinter(HMCNDIR dir, const char* printer)
{
    for (int i = 0; i < jdxPdevMcnGetNum(dir); ++i) {
        const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (jPdeviceIsWinPrinter(m) && strcmp(m->szOutFile, printer) == 0)
            return i;
    }
    return -1;
}

// The reference: the drawing rendered by the library itself at dpi, as a 24-bit BMP.
bool writeReference(HGDB gdb, float w, float h, int dpi, const std::string& path)
{
    const int pw = static_cast<int>(w * dpi / 25.4f), ph = static_cast<int>(h * dpi / 25.4f);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pw;
    bi.bmiHeader.biHeight = ph;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    ViewRecord view = {};
    view.dwSize = sizeof view;
    view.nWidth = pw;
    view.nHeight = ph;
    view.dwFlags = DVIEW_NOPAPER | DVIEW_NOSELMARKS;
    view.fScaleX = view.fScaleY = dpi / 25.4f;
    view.fQuality = 2.0f;
    view.crBack = RGB(255, 255, 255);
    DrawCtx ctx;
    jViewCtxInit(&ctx, dc, gdb, &view, pw, ph);
    jViewDrawGDB(&ctx, NULL);
    GdiFlush();
    const int stride = (pw * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * ph;
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
              fwrite(bits, stride * ph, 1, f) == 1;
    if (f)
        fclose(f);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ok;
}

}  // namespace

// Shapes, a Japanese text and a photo on A4 to the CUPS PDF printer. The PDF and the
// reference picture are compared after this program by pdev-pdf-check.sh (pdftoppm).
TEST(PdevWinPrinter, AnA4DrawingPrintsToThePdfPrinter)
{
    const char* out = getenv("KV_PDF_JOB");
    std::string folder = narrow(kvTempDir()) + "\\winprn";
    CreateDirectoryA(folder.c_str(), NULL);
    jPdevSetMcnFolder(folder.c_str());
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
    ASSERT_NE(dir, nullptr);
    int index = findWinPrinter(dir, "KV_PDF");
    if (index < 0) {
        jdxPdevMcnClose(dir);
        GTEST_SKIP() << "no printer KV_PDF on this machine";
    }
    // Its name says it is a driver machine, in the interface's language.
    const char* name = jdxPdevMcnGetMcnInfo(dir, index)->szName;
    EXPECT_TRUE(strstr(name, "Printer Driver") || strstr(name, "\xcc\xdf\xd8\xdd\xc0\xc4\xde\xd7\xb2\xca\xde")) << name;
    char device[260], port[260];
    EXPECT_EQ(jdxPdevMcnGetDevicePort(dir, index, 0, device, port), 1);
    EXPECT_STREQ(device, "KV_PDF");
    HGLOBAL dm = jdxPdevMcnGetDevMode(dir, index);
    EXPECT_NE(dm, nullptr);
    if (dm)
        GlobalFree(dm);

    HGDB gdb = testOpenGdb();
    testRect(gdb, 20, 200, 100, 270, RGB(255, 0, 0));
    testRect(gdb, 120, 30, 190, 120, RGB(0, 0, 255));
    testImage(gdb, 64, 48, RGB(0, 160, 0), 30, 40, 90, 85);
    testText(gdb, "\x88\xf3\x8d\xfc\x83\x65\x83\x58\x83\x67", 110, 250, 12, 12, 0);  // 印刷テスト
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 210, 297};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    PdevDevInfo di;
    jPdevGetDevInfo(dev, &di);
    lstrcpynA(di.szJob, out && out[0] ? out : "pdevtest", sizeof di.szJob);
    jPdevSetDevInfo(dev, &di);
    ASSERT_EQ(jPdevSelectMcn(dev, dir, index), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    EXPECT_EQ(jPdevGetLastPages(dev), 1);
    const char* ref = getenv("KV_PDF_REF");
    if (ref && ref[0]) {
        EXPECT_TRUE(writeReference(gdb, 210, 297, 100, ref));
    }
    jPdevClose(dev);
    jdxPdevMcnClose(dir);
    jDrawGDBClose(gdb);
}

// A 420 x 594 mm poster divided into A4 tiles with 10 mm overlap: as many sheets as the grid
// has tiles; pdev-pdf-check.sh stitches the sheets at their overlap and compares the poster.
TEST(PdevWinPrinter, ADividedPosterPrintsOneSheetPerTile)
{
    const char* out = getenv("KV_PDF_JOB");
    std::string folder = narrow(kvTempDir()) + "\\poster";
    CreateDirectoryA(folder.c_str(), NULL);
    jPdevSetMcnFolder(folder.c_str());
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), PDEV_MCN_WINPRINTERS);
    ASSERT_NE(dir, nullptr);
    int index = findWinPrinter(dir, "KV_PDF");
    if (index < 0) {
        jdxPdevMcnClose(dir);
        GTEST_SKIP() << "no printer KV_PDF on this machine";
    }
    HGDB gdb = testOpenGdb();
    const DWORD colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0), RGB(255, 160, 0)};
    for (int i = 0; i < 12; ++i) {
        float x = 15.0f + (i % 3) * 135, y = 20.0f + (i / 3) * 140;
        testRect(gdb, x, y, x + 110, y + 115, colours[i % 4]);
    }
    testText(gdb, "\x83\x7c\x83\x58\x83\x5e\x81\x5b", 150, 300, 40, 40, 0);  // ポスター
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 420, 594};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    PdevDevInfo di;
    jPdevGetDevInfo(dev, &di);
    di.bDivide = 1;
    di.fDivW = 210;
    di.fDivH = 297;
    di.fOverX = di.fOverY = 10;
    snprintf(di.szJob, sizeof di.szJob, "%s_poster", out && out[0] ? out : "pdevtest");
    ASSERT_EQ(jPdevSetDevInfo(dev, &di), 1);
    int cols, rows;
    ASSERT_EQ(pdevTileGrid(420, 594, 210, 297, 10, &cols, &rows), 1);
    ASSERT_EQ(jPdevSelectMcn(dev, dir, index), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    EXPECT_EQ(jPdevGetLastPages(dev), cols * rows);
    EXPECT_EQ(cols * rows, 9);
    const char* ref = getenv("KV_PDF_REF");
    if (ref && ref[0]) {
        std::string poster = ref;
        poster.replace(poster.size() - 4, 4, "-poster.bmp");
        EXPECT_TRUE(writeReference(gdb, 420, 594, 50, poster));
    }
    jPdevClose(dev);
    jdxPdevMcnClose(dir);
    jDrawGDBClose(gdb);
}

// A roll page of several bands, each drawn while the module screens and writes the one below:
// every square lands on its own rows and columns, in every band, and the second copy's page
// (its bands drawn after the first page's top band) is the first one's, line for line.
TEST(PdevRoll, BandsDrawnAheadPutEverySquareInItsPlace)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("rollbands"));
    HGDB gdb = testOpenGdb();
    // 300 x 200 mm: bands of about 60 mm, so four of them; a 10 mm square in each, one apart
    // from the next along and across, the last one over a band's edge.
    const float w = 300, h = 200;
    struct Square {
        float x, y;  // its lower left corner, mm, y up
    } squares[] = {{10, 15}, {70, 60}, {130, 105}, {190, 150}, {250, 116}};
    for (const Square& q : squares)
        testRect(gdb, q.x, q.y, q.x + 10, q.y + 10, RGB(0, 0, 0));
    HPDEV dev = rollDevice(rf, w, h);
    PdevDevInfo di;
    jPdevGetDevInfo(dev, &di);
    di.nJobs = 2;
    ASSERT_EQ(jPdevSetDevInfo(dev, &di), 1);
    ASSERT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);

    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(readAll(rf.port), cmds));
    std::vector<std::vector<std::vector<unsigned char>>> pages;  // each page's lines, bottom first
    for (const RjCmd& c : cmds) {
        if (c.name == "M0")
            pages.emplace_back();
        else if (c.name == "T" && !pages.empty())
            pages.back().push_back(c.dots);
    }
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == pages[1]) << "the second copy differs";
    const double dpmX = rf.machine.nDpiX / 25.4, dpmY = rf.machine.nDpiY / 25.4;
    const int height = static_cast<int>(h * static_cast<float>(dpmY));
    const auto& lines = pages[0];
    ASSERT_NEAR(static_cast<int>(lines.size()), height, 2);
    for (const Square& q : squares) {
        SCOPED_TRACE(testing::Message() << "square at " << q.x << ", " << q.y);
        // The inked rows (from the page's top) over the square's middle column.
        const int x = static_cast<int>((q.x + 5) * dpmX);
        int top = 1 << 30, bottom = -1;
        for (size_t r = 0; r < lines.size(); ++r) {
            const auto& dots = lines[r];
            if (static_cast<size_t>(x >> 3) < dots.size() && ((dots[x >> 3] >> (7 - (x & 7))) & 1)) {
                const int y = static_cast<int>(lines.size() - 1 - r);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_NEAR(top, (h - q.y - 10) * dpmY, 3);
        EXPECT_NEAR(bottom, (h - q.y) * dpmY, 3);
    }
}

// A band's picture handed to the module: every pixel R, G, B, 0 of kind RGB whatever its top
// byte, the rows turned bottom first, for widths around the four-pixel steps and a band that
// starts off the 16-byte boundary; nothing written past the band.
TEST(PdevBandPixels, EveryPixelAsTheModuleReadsIt)
{
    for (int shift : {0, 1}) {
        for (int w = 1; w <= 11; ++w) {
            SCOPED_TRACE(testing::Message() << "width " << w << ", shifted " << shift);
            const int h = 3;
            std::vector<uint32_t> px(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < px.size(); ++i)
                px[i] = static_cast<uint32_t>(i * 2654435761u);  // the top byte set too
            std::vector<GdcPixel> room(static_cast<size_t>(w) * h + 2);
            GdcPixel* band = room.data() + shift;
            memset(room.data(), 0xAB, room.size() * sizeof(GdcPixel));
            pdevBandPixels(px.data(), w, h, band);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = px[static_cast<size_t>(h - 1 - y) * w + x];
                    const GdcPixel& p = band[static_cast<size_t>(y) * w + x];
                    ASSERT_EQ(p.c[0], (v >> 16) & 0xFF) << x << "," << y;
                    ASSERT_EQ(p.c[1], (v >> 8) & 0xFF);
                    ASSERT_EQ(p.c[2], v & 0xFF);
                    ASSERT_EQ(p.c[3], 0);
                    ASSERT_EQ(p.kind, GDC_RGB);
                }
            const GdcPixel& after = band[static_cast<size_t>(w) * h];
            EXPECT_EQ(after.c[0], 0xAB);
            EXPECT_EQ(after.kind, 0xAB);
        }
    }
}
