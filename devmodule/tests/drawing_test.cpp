// A print job's drawing rendered through the drawing library, band by band, onto the roll.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include "jdraw.h"
#include "rjtest.h"

TEST(Drawing, AFilledRectanglePrintsWhereTheDrawingHasIt)
{
    std::string folder = rjFreshModule("drawing");
    DrawGDBOpenInfo info = {};
    info.nLayers = 1;
    HGDB gdb = jDrawGDBOpen(&info);
    ASSERT_NE(gdb, nullptr);
    // A black square from (10, 5) to (20, 15) mm, y up, in an area of 40 x 30 mm.
    DPOINT square[4] = {{10, 5}, {20, 5}, {20, 15}, {10, 15}};
    ASSERT_GE(jVectPolyline(gdb, square, 4, 1), 0);

    MachineRecord m = {};
    m.nModel = 1;
    strcpy(m.szName, "Drawing");
    m.nOne = 1;
    m.nDpiX = 297;
    m.nDpiY = 299;
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    std::string port = folder + "\\drawing.prn";
    strcpy(m.pPrivate->szPort, port.c_str());
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ASSERT_EQ(jGdcSetDrawing(&ctx, gdb, 0, 30, 40, 0), 1);
    PrintJob job = {};
    job.pContext = &ctx;
    job.pMachine = &m;
    ASSERT_EQ(jPrintSetup(&job), 1);
    // The extent follows the scale: 40 mm x 11.69 dots, 30 mm x 11.77 dots.
    EXPECT_EQ(ctx.extent[2], 466);
    EXPECT_EQ(ctx.extent[3], 352);
    ASSERT_EQ(jPrintStartDoc(&job), 1);
    ASSERT_EQ(jPrintStartPage(&job, 0, 0, 40, 30), 1);
    ASSERT_EQ(jPrintDrawPage(&job, 0, 0, 40, 30), 1);
    jPrintEndPage(&job, 0);
    jPrintEndDoc(&job);
    jPrintCloseMachine(&m);
    EXPECT_EQ(jGdcEndDrawing(&ctx), 1);
    jDrawGDBClose(gdb);
    rjModuleTerm();  // the module's tables, as when the loader lets the module go

    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(readFileBytes(port), cmds));
    // Raster lines come bottom first: line r is dot row (353 - 1 - r) from the area's top.
    const int height = 353;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, rows = 0;
    for (const RjCmd& c : cmds) {
        if (c.name != "T")
            continue;
        int y = height - 1 - rows++;
        for (size_t x = 0; x < c.dots.size() * 8; ++x)
            if ((c.dots[x >> 3] >> (7 - (x & 7))) & 1) {
                minX = std::min<int>(minX, static_cast<int>(x));
                maxX = std::max<int>(maxX, static_cast<int>(x));
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    EXPECT_EQ(rows, height);
    // 10-20 mm across is dots 117-234; 15-25 mm down from the top is dots 177-294 (a pen's
    // width either way).
    EXPECT_NEAR(minX, 117, 3);
    EXPECT_NEAR(maxX, 234, 3);
    EXPECT_NEAR(minY, 177, 3);
    EXPECT_NEAR(maxY, 294, 3);
}
