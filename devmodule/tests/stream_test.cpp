#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jregs.h"
#include "jspool.h"
#include "rjtest.h"

namespace {

// A 10 mm square page at 297 x 299 dpi: 116 x 117 dots.
constexpr float kPage = 10.0f;
constexpr int kW = 116, kH = 117;

struct JobRun;
JobRun* g_run;

struct JobRun {
    MachineRecord m = {};
    GdcContext ctx = {};
    PrintJob job = {};
    std::string port;
    RECT black = {20, 10, 40, 30};  // black in dots (page coordinates), the rest white
    std::vector<std::pair<int, std::string>> progress;
    int opened = 0, closed = 0, continues = 0;
    int stopAtContinue = 0;  // continue answers 0 on this call (1-based), 0 = never

    static int band(void* user, GdcPixel* buf, int l, int t, int r, int b, int, float, float)
    {
        const JobRun* run = static_cast<JobRun*>(user);
        (void)t;
        for (int y = b - 1, row = 0; row < b - t; --y, ++row)
            for (int x = l; x < r; ++x) {
                bool ink = x >= run->black.left && x < run->black.right && y >= run->black.top && y < run->black.bottom;
                unsigned char v = ink ? 0 : 255;
                buf[row * (r - l) + (x - l)] = GdcPixel{{v, v, v, 0}, {0, 0, 0}, GDC_RGB};
            }
        return 1;
    }
    static int openProgress(int user)
    {
        ++g_run->opened;
        return user + 1000;
    }
    static void closeProgress(int)
    {
        ++g_run->closed;
    }
    static void onProgress(int, int pos, const char* text)
    {
        g_run->progress.emplace_back(pos, text ? text : "(null)");
    }
    static int onContinue(int)
    {
        ++g_run->continues;
        return g_run->stopAtContinue && g_run->continues == g_run->stopAtContinue ? 0 : 1;
    }

    JobRun(int model, const std::string& folder, const char* name)
    {
        g_run = this;
        m.nModel = model;
        strcpy(m.szName, "Stream");
        strcpy(m.szModule, g_rjModulePath);
        m.nOne = 1;
        m.nDpiX = 297;
        m.nDpiY = 299;
        jPrintOpenMachine(&m);
        port = folder + "\\" + name + ".prn";
        DeleteFileA(port.c_str());
        strcpy(m.pPrivate->szPort, port.c_str());
        ctx.nSize = sizeof ctx;
        ctx.pUser = this;
        ctx.pfnBand = band;
        ctx.extent[2] = ctx.extent[3] = 100000;
        job.lUser = 7;
        strcpy(job.szDocName, "stream test");
        job.pContext = &ctx;
        job.pMachine = &m;
        job.pfnOpenProgress = openProgress;
        job.pfnCloseProgress = closeProgress;
        job.pfnProgress = onProgress;
        job.pfnContinue = onContinue;
    }
    ~JobRun()
    {
        jPrintCloseMachine(&m);
        g_run = NULL;
    }
    PrinterSettings& ps() { return *m.pPrivate; }

    // A document of pages, each drawn as one area the size of the page.
    void print(int pages)
    {
        ASSERT_EQ(jPrintSetup(&job), 1);
        ASSERT_EQ(jPrintStartDoc(&job), 1);
        for (int p = 0; p < pages; ++p) {
            ASSERT_EQ(jPrintStartPage(&job, 0, 0, kPage, kPage), 1);
            EXPECT_EQ(jPrintDrawPage(&job, 0, 0, kPage, kPage), 1);
            jPrintEndPage(&job, 0);
        }
        EXPECT_EQ(jPrintEndDoc(&job), 1);
    }
    std::string bytes() const { return readFileBytes(port); }
    std::vector<RjCmd> commands() const
    {
        std::vector<RjCmd> cmds;
        size_t bad = 0;
        EXPECT_TRUE(rjDecode(bytes(), cmds, &bad)) << "undecodable at " << bad;
        return cmds;
    }
    std::string outline() const { return rjOutline(commands()); }
};

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = rjFreshModule("stream");
        rjSetNoiseSeed(4242);
    }
    void TearDown() override
    {
        jSplTestFailStatusAfter(-1);
        jSplTestFailWriteAfter(-1);
        rjSetPageStripes(0);
        rjSetPageThreads(0);
        rjSetReadyRows(1);
    }
    std::string name() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    std::string folder;
};

}  // namespace

TEST_F(StreamTest, ByteForByteOnePageOnTheR40)
{
    JobRun run(1, folder, "bytes");
    run.black = {0, 0, 1000, 1000};  // all black: every dot
    ASSERT_EQ(jPrintSetup(&run.job), 1);
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, 2.0f, 1.0f), 1);  // 23 x 11 dots
    ASSERT_EQ(jPrintDrawPage(&run.job, 0, 0, 2.0f, 1.0f), 1);
    EXPECT_EQ(jPrintEndPage(&run.job, 0), 1);
    EXPECT_EQ(jPrintEndDoc(&run.job), 1);
    std::string expect = "\x1bR" "\x1bP010" "\x1bM0" + std::string("\x00\x17", 2) + "\x1bG" + std::string("\x04\x08", 2);
    // 23 dots: FF FF FE, packed as a run of two FF and one literal FE.
    const std::string line = "\x1bTT" + std::string("\x00\x04\xFF\xFF\x00\xFE", 6);
    for (int i = 0; i < 11; ++i)
        expect += line;
    expect += "\x1bW" "\x1b" "F0" + std::string("\x03\xBC", 2) + "\x1bR";
    EXPECT_EQ(run.bytes(), expect);
}

TEST_F(StreamTest, TrailersByModelAndStyle)
{
    const std::string hdr = "R P010 M0:116 G:4,8";
    struct Case {
        const char* name;
        int model, style, edge, cut, noGap, cpoint;
        std::string expect;  // two pages
    } cases[] = {
        {"R40 never cuts, even when asked", 1, 1, 1, 1, 0, 100,
         hdr + " T*117 W F0:956 R " + hdr + " T*117 W F0:956 R"},
        {"R30 with NOGAP", 2, 0, 0, 1, 1, 900, hdr + " T*117 W R " + hdr + " T*117 W F0:956 R"},
        {"R50 STYLE 1 EDGE 0: one cut a page", 0, 1, 0, 1, 0, 100,
         hdr + " T*100 F0:0 C T*87 W R " + hdr + " T*100 F0:0 C T*87 W F0:720 C R"},
        {"R50 STYLE 1 EDGE 1: two cuts a page", 0, 1, 1, 1, 0, 100,
         hdr + " T*100 F0:0 C T*47 W F0:680 C R " + hdr + " T*100 F0:0 C T*47 W F0:680 C R"},
        {"R50 STYLE 1 EDGE 2: two cuts a document", 0, 1, 2, 1, 0, 100,
         hdr + " T*100 F0:0 C T*47 W R " + hdr + " T*117 W F0:680 C R"},
        {"R50 STYLE 0 CUT 1", 0, 0, 0, 1, 0, 100, hdr + " T*117 W F0:956 C R " + hdr + " T*117 W F0:956 C R"},
        {"R50 STYLE 0 CUT 1 NOGAP 1", 0, 0, 0, 1, 1, 100, hdr + " T*117 W R " + hdr + " T*117 W F0:956 C R"},
        {"R50 STYLE 0 CUT 0", 0, 0, 0, 0, 0, 100, hdr + " T*117 W F0:956 R " + hdr + " T*117 W F0:956 R"},
        {"CPOINT at the lead lines: no margin cut", 0, 1, 0, 1, 0, 70,
         hdr + " T*187 W R " + hdr + " T*187 W F0:720 C R"},
        {"CPOINT below the lead lines", 0, 1, 1, 1, 0, 10, hdr + " T*147 W F0:680 C R " + hdr + " T*147 W F0:680 C R"},
        {"CPOINT at the last line", 0, 1, 1, 1, 0, 147,
         hdr + " T*147 F0:0 C W F0:680 C R " + hdr + " T*147 F0:0 C W F0:680 C R"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun run(c.model, folder, ("trailer" + std::to_string(i++)).c_str());
        run.ps().style = c.style;
        run.ps().edge = c.edge;
        run.ps().cut = c.cut;
        run.ps().noGap = c.noGap;
        run.ps().cutPoint = c.cpoint;
        run.print(2);
        EXPECT_EQ(run.outline(), c.expect);
        if (c.model != 0) {
            EXPECT_EQ(run.ps().style, 0);  // forced off for the smaller models, and stays so
            EXPECT_EQ(run.ps().cut, 0);
        }
    }
}

TEST_F(StreamTest, MiddlePagesOfLongerDocuments)
{
    const std::string hdr = "R P010 M0:116 G:4,8";
    struct Case {
        const char* name;
        int style, edge, noGap;
        std::string expect;  // three pages
    } cases[] = {
        {"EDGE 2: the middle page neither cuts nor feeds", 1, 2, 0,
         hdr + " T*100 F0:0 C T*47 W R " + hdr + " T*117 W R " + hdr + " T*117 W F0:680 C R"},
        {"NOGAP: only the last page feeds", 0, 0, 1, hdr + " T*117 W R " + hdr + " T*117 W R " + hdr + " T*117 W F0:956 C R"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun run(0, folder, ("middle" + std::to_string(i++)).c_str());
        run.ps().style = c.style;
        run.ps().edge = c.edge;
        run.ps().noGap = c.noGap;
        run.ps().cutPoint = 100;
        run.print(3);
        EXPECT_EQ(run.outline(), c.expect);
    }
}

TEST_F(StreamTest, LeadLinesAreBlankAndTheMarginCutSitsAtCpoint)
{
    JobRun run(0, folder, "lead");
    run.ps().style = 1;
    run.ps().edge = 0;
    run.ps().cutPoint = 100;
    run.black = {0, 0, 1000, 1000};
    run.print(1);
    auto cmds = run.commands();
    ASSERT_GT(cmds.size(), 80u);
    for (int i = 4; i < 4 + 70; ++i) {
        ASSERT_EQ(cmds[i].name, "T");
        EXPECT_EQ(cmds[i].a, 0);
    }
    EXPECT_EQ(cmds[4 + 70].name, "T");
    EXPECT_GT(cmds[4 + 70].a, 0);
    EXPECT_EQ(cmds[4 + 100].name, "F0");  // after raster line 100 (lead lines included)
    EXPECT_EQ(cmds[4 + 100].a, 0);
    EXPECT_EQ(cmds[4 + 101].name, "C");
}

TEST_F(StreamTest, ThePicturePrintsBottomLineFirst)
{
    for (int dither : {0, 1, 5}) {
        SCOPED_TRACE(dither);
        JobRun run(1, folder, ("picture" + std::to_string(dither)).c_str());
        run.ps().dither = dither;
        run.print(1);
        auto cmds = run.commands();
        std::vector<std::vector<unsigned char>> lines;
        for (const auto& c : cmds)
            if (c.name == "T")
                lines.push_back(c.dots);
        ASSERT_EQ(lines.size(), static_cast<size_t>(kH));
        // Full ink sets every dot and white none, so the picture comes back exactly.
        for (int r = 0; r < kH; ++r) {
            int y = kH - 1 - r;
            bool inRows = y >= run.black.top && y < run.black.bottom;
            SCOPED_TRACE(y);
            if (!inRows) {
                EXPECT_TRUE(lines[r].empty());
                continue;
            }
            ASSERT_EQ(lines[r].size(), static_cast<size_t>((kW + 7) / 8));
            for (int x = 0; x < kW; ++x) {
                bool dot = (lines[r][x >> 3] >> (7 - (x & 7))) & 1;
                ASSERT_EQ(dot, x >= run.black.left && x < run.black.right) << "x " << x;
            }
        }
    }
}

TEST_F(StreamTest, EmptyAreasWriteNothing)
{
    JobRun run(1, folder, "empty");
    ASSERT_EQ(jPrintSetup(&run.job), 1);
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    ASSERT_EQ(jPrintStartPage(&run.job, 10, 0, 20, 10), 1);
    EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, 5, 10), 1);     // left of the page
    EXPECT_EQ(jPrintDrawPage(&run.job, 25, 0, 30, 10), 1);   // right of it
    EXPECT_EQ(jPrintDrawPage(&run.job, 10, 5, 20, 5), 1);    // zero height
    run.ctx.extent[2] = run.ctx.extent[3] = 0;
    EXPECT_EQ(jPrintDrawPage(&run.job, 10, 0, 20, 10), 1);   // nothing to draw
    jPrintEndPage(&run.job, 0);
    jPrintEndDoc(&run.job);
    EXPECT_EQ(run.outline(), "R P010 M0:117 G:4,8 W F0:956 R");
}

// Settings that change while a page is open (a set-up handed in between its start and its
// drawing) never switch the page to a screen it was not made for.
TEST_F(StreamTest, ADitherChangedInsideAPageKeepsThePagesScreen)
{
    for (int from : {1, 0}) {
        SCOPED_TRACE(from);
        JobRun run(0, folder, from ? "screened" : "diffused");
        run.ps().dither = from;
        ASSERT_EQ(jPrintSetup(&run.job), 1);
        ASSERT_EQ(jPrintStartDoc(&run.job), 1);
        ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
        RegsHandle r = jRegsOpen("");
        ASSERT_NE(r, nullptr);
        jRegsSetInt(r, "DITHER", from ? 0 : 1);
        EXPECT_EQ(jPrintSetupParam(&run.m, r), 1);
        jRegsClose(r);
        EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, kPage, kPage), 1);
        jPrintEndPage(&run.job, 0);
        EXPECT_EQ(jPrintEndDoc(&run.job), 1);
    }
}

TEST_F(StreamTest, AreasAreClippedToThePageAndTheDrawing)
{
    JobRun run(1, folder, "clip");
    run.black = {0, 0, 1000, 1000};
    run.ctx.extent[2] = 49;  // the drawing ends at dot 49 (inclusive)
    ASSERT_EQ(jPrintSetup(&run.job), 1);
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
    ASSERT_EQ(jPrintDrawPage(&run.job, 2, 0, 20, kPage), 1);  // dots 23 to 49
    jPrintEndPage(&run.job, 0);
    jPrintEndDoc(&run.job);
    auto cmds = run.commands();
    int rows = 0;
    for (const auto& c : cmds) {
        if (c.name != "T")
            continue;
        ++rows;
        // The line holds the pixels from the page's left edge to the area's right edge.
        ASSERT_EQ(c.dots.size(), static_cast<size_t>((50 + 7) / 8));
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ((c.dots[x >> 3] >> (7 - (x & 7))) & 1, x >= 23 ? 1 : 0) << x;
    }
    EXPECT_EQ(rows, kH);
}

TEST_F(StreamTest, ProgressAndTheCounterPastTheHeight)
{
    JobRun run(0, folder, "progress");
    run.ps().style = 1;
    run.ps().edge = 0;
    run.print(1);
    EXPECT_EQ(run.opened, 1);
    EXPECT_EQ(run.closed, 1);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), (std::pair<int, std::string>(0, "Output...")));
    // Lead lines count: line 150 of a 117-line page is 128 %.
    bool seen = false;
    for (const auto& p : run.progress)
        seen = seen || (p.first == 128 && p.second == "Output  [ 128 % - 150/117 ]");
    EXPECT_TRUE(seen);
    EXPECT_EQ(run.continues, 2);  // at lines 100 and 150
    auto n = run.progress.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(run.progress[n - 2], (std::pair<int, std::string>(-1, "End job...")));
    EXPECT_EQ(run.progress[n - 1], (std::pair<int, std::string>(100, "(null)")));
}

TEST_F(StreamTest, ACancelledJobEndsWithExactlyOneFeedAndCut)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        JobRun run(0, folder, ("cancel" + std::to_string(style)).c_str());
        run.ps().style = style;
        run.ps().edge = 1;
        run.ps().cutPoint = 900;
        run.stopAtContinue = 2;
        ASSERT_EQ(jPrintSetup(&run.job), 1);
        ASSERT_EQ(jPrintStartDoc(&run.job), 1);
        ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
        EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, kPage, kPage), 0);
        EXPECT_EQ(jPrintEndPage(&run.job, 1), 0);
        EXPECT_EQ(jPrintEndDoc(&run.job), 1);
        if (style == 0)
            EXPECT_EQ(run.outline(), "R P010 M0:116 G:4,8 T*50 W F0:956 C R");
        else
            EXPECT_EQ(run.outline(), "R P010 M0:116 G:4,8 T*100 W F0:680 C R");
        EXPECT_EQ(run.progress.back().first, 100);
        bool aborted = false;
        for (const auto& p : run.progress)
            aborted = aborted || (p.first == -1 && p.second == "Abort job...");
        EXPECT_TRUE(aborted);
    }
}

TEST_F(StreamTest, ASecondPageAfterACancelIsRefused)
{
    JobRun run(0, folder, "afterCancel");
    run.stopAtContinue = 1;
    ASSERT_EQ(jPrintSetup(&run.job), 1);
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
    EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, kPage, kPage), 0);
    jPrintEndPage(&run.job, 1);
    EXPECT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 0);
    jPrintEndDoc(&run.job);
    EXPECT_EQ(run.outline(), "R P010 M0:116 G:4,8 W F0:956 C R");
}

TEST_F(StreamTest, ASpoolerFailureStopsTheJobWithoutATrailer)
{
    jSplTestFailStatusAfter(20);
    JobRun run(0, folder, "spoolfail");
    ASSERT_EQ(jPrintSetup(&run.job), 1);
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
    EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, kPage, kPage), 0);
    EXPECT_EQ(jPrintEndPage(&run.job, 1), 0);
    jPrintEndDoc(&run.job);
    EXPECT_EQ(run.outline(), "R P010 M0:116 G:4,8 T*19");
}

// The stream's bytes each command takes, as the module writes them.
int commandBytes(const RjCmd& c)
{
    if (c.name == "T")
        return 5 + c.a;
    if (c.name == "P010" || c.name == "M0" || c.name == "F0")
        return 5;
    return c.name == "G" ? 4 : 2;
}

// A write the spooler refuses (a full disk, a lost printer) ends the job there: the page stops,
// no later page starts, nothing more is written, and the end of the document reports it.
TEST_F(StreamTest, AFailedWriteEndsTheJobWithNoFurtherPageCalls)
{
    JobRun whole(0, folder, "whole");
    whole.print(2);
    const std::string full = whole.bytes();
    const std::vector<RjCmd> cmds = whole.commands();
    // Where each command of the two pages begins.
    std::vector<int> at;
    int offset = 0;
    for (const RjCmd& c : cmds) {
        at.push_back(offset);
        offset += commandBytes(c);
    }
    ASSERT_EQ(offset, static_cast<int>(full.size()));
    const int firstLine = 4, lastLine = 4 + kH - 1;  // commands R P010 M0 G, then the lines
    ASSERT_EQ(cmds[firstLine].name, "T");
    ASSERT_EQ(cmds[lastLine].name, "T");
    ASSERT_EQ(cmds[lastLine + 1].name, "W");
    struct Case {
        const char* what;
        int failAt;   // bytes the spooler takes
        bool drawn;   // the first page's lines all went
        bool second;  // the second page starts
    } cases[] = {
        {"a raster line inside the page", at[firstLine + 30] + 3, false, false},
        {"the page's last raster line", at[lastLine], false, false},
        {"the next page's header", at[lastLine + 1] + 8, true, false},
        {"the document's last trailer", static_cast<int>(full.size()) - 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jSplTestFailWriteAfter(c.failAt);
        JobRun run(0, folder, "writefail");
        ASSERT_EQ(jPrintSetup(&run.job), 1);
        ASSERT_EQ(jPrintStartDoc(&run.job), 1);
        ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 1);
        const int drawn = jPrintDrawPage(&run.job, 0, 0, kPage, kPage);
        EXPECT_EQ(drawn, c.drawn ? 1 : 0);
        jPrintEndPage(&run.job, drawn ? 0 : 1);
        EXPECT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), c.second ? 1 : 0);
        if (c.second) {
            EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, kPage, kPage), 1);
            jPrintEndPage(&run.job, 0);
        }
        EXPECT_EQ(jPrintEndDoc(&run.job), 0) << "a stream that did not go out whole is no printed job";
        // What went out is the stream up to the refused write: no command cut in two after it.
        const std::string got = run.bytes();
        EXPECT_LE(got.size(), static_cast<size_t>(c.failAt));
        EXPECT_EQ(got, full.substr(0, got.size()));
        jSplTestFailWriteAfter(-1);
    }
}

TEST_F(StreamTest, FailuresAreResults)
{
    JobRun run(0, folder, "fail");
    // No transform: the job does not open.
    RjCalls none = {};
    rjSetCalls(&none);
    EXPECT_EQ(jPrintStartDoc(&run.job), 0);
    rjfake::install();
    // No spool job (a port in a folder that does not exist).
    strcpy(run.ps().szPort, "Z:\\no\\such\\folder\\x.prn");
    strcpy(run.ps().szVrDev, "");
    EXPECT_EQ(jPrintStartDoc(&run.job), 0);
    EXPECT_EQ(run.ps().hSpool, nullptr);
    EXPECT_EQ(run.ps().bJob, 0);
    // A header without a job: refused, and the page is closed again.
    EXPECT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 0);
    EXPECT_EQ(run.ps().bPage, 0);
    // DITHER outside 0 to 8 has no page buffers.
    strcpy(run.ps().szPort, run.port.c_str());
    ASSERT_EQ(jPrintStartDoc(&run.job), 1);
    run.ps().dither = 9;
    int opened = run.opened;
    EXPECT_EQ(jPrintStartPage(&run.job, 0, 0, kPage, kPage), 0);
    EXPECT_EQ(run.opened, opened);  // no progress for a page that never started
    jPrintEndDoc(&run.job);
    EXPECT_EQ(run.bytes(), "");
}

TEST_F(StreamTest, SpoolModeGoesThroughATemporaryFile)
{
    JobRun run(1, folder, "spoolmode");
    run.ps().nMode = 1;
    std::string temp = folder + "\\spooltemp";
    CreateDirectoryA(temp.c_str(), NULL);
    strcpy(run.ps().szTemp, temp.c_str());
    run.print(1);
    JobRun direct(1, folder, "spooldirect");
    direct.print(1);
    EXPECT_EQ(run.bytes(), direct.bytes());
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((temp + "\\*.tmp").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);  // the spool file is gone
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

TEST_F(StreamTest, AJobLeavesNoMemoryBehind)
{
    int before = jMemLiveCount();
    {
        JobRun run(0, folder, "memory");
        run.ps().dither = 0;
        run.print(3);
        JobRun cancelled(0, folder, "memory2");
        cancelled.stopAtContinue = 2;
        ASSERT_EQ(jPrintStartDoc(&cancelled.job), 1);
        ASSERT_EQ(jPrintStartPage(&cancelled.job, 0, 0, kPage, kPage), 1);
        jPrintDrawPage(&cancelled.job, 0, 0, kPage, kPage);
        jPrintEndPage(&cancelled.job, 1);
        jPrintEndDoc(&cancelled.job);
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

TEST_F(StreamTest, SpoolCallsInTheirOrder)
{
    struct Case {
        const char* name;
        int stopAt;  // continue answers 0 on this call, 0 = never
        const char* expect;
    } cases[] = {
        // Header, abort points at raster lines 0, 200 and 400 of a 450-line page, trailer.
        {"a page", 0, "OPAAAPEC"},
        // Cancelled at line 250: a last abort point right before the abort, then the one trailer.
        {"a cancel", 6, "OPAAAXPEC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun run(1, folder, c.stopAt ? "order-cancel" : "order");
        run.stopAtContinue = c.stopAt;
        jSplTestRecord(1);
        ASSERT_EQ(jPrintStartDoc(&run.job), 1);
        ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, 10, 38.3f), 1);  // 450 lines
        int drawn = jPrintDrawPage(&run.job, 0, 0, 10, 38.3f);
        jPrintEndPage(&run.job, drawn ? 0 : 1);
        jPrintEndDoc(&run.job);
        char log[64];
        jSplTestLog(log, sizeof log);
        jSplTestRecord(0);
        EXPECT_STREQ(log, c.expect);
    }
}

// A wide photo page screened through the job: its lines shared among the page's threads (the
// page's own choice, and more stripes than threads) give the stream of one thread, byte for
// byte, for screens of each kind of walk (the fixed-point rings at 0 and 45 degrees, the
// formula at 90). The memory of the page's threads goes with the page.
TEST_F(StreamTest, AWidePhotoPageSharedAmongThreadsIsTheOneThreadStream)
{
    rjSetReadyRows(0);  // the row-by-row road, whose lines are cut into stripes
    const float width = 600, height = 2;  // 7,015 x 24 dots
    auto photo = [](void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float) {
        for (int y = b - 1, row = 0; row < b - t; --y, ++row)
            for (int x = l; x < r; ++x) {
                const unsigned h = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
                const unsigned char v = static_cast<unsigned char>(x / 40 % 3 == 0 ? 60 : h >> 24);  // flat runs too
                buf[row * (r - l) + (x - l)] =
                    GdcPixel{{v, static_cast<unsigned char>(h >> 16), static_cast<unsigned char>(h >> 8), 0}, {0, 0, 0}, GDC_RGB};
            }
        return 1;
    };
    const int before = jMemLiveCount();
    for (int dither : {1, 4, 8}) {
        for (int angle : {0, 45, 90}) {
            std::string one;
            for (int stripes : {1, 0, 7}) {
                SCOPED_TRACE(testing::Message() << "dither " << dither << " angle " << angle << " stripes " << stripes);
                rjSetPageStripes(stripes);
                JobRun run(0, folder, "wide");
                run.ctx.pfnBand = photo;
                run.ps().dither = dither;
                run.ps().angle = angle;
                ASSERT_EQ(jPrintSetup(&run.job), 1);
                ASSERT_EQ(jPrintStartDoc(&run.job), 1);
                ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, width, height), 1);
                if (stripes == 0) {
                    EXPECT_GT(run.ps().page.stripes, 1) << "a 7,015-dot line is shared";
                }
                EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, width, height), 1);
                EXPECT_EQ(jPrintEndPage(&run.job, 0), 1);
                EXPECT_EQ(jPrintEndDoc(&run.job), 1);
                const std::string bytes = run.bytes();
                if (stripes == 1) {
                    one = bytes;
                    std::vector<RjCmd> cmds;
                    ASSERT_TRUE(rjDecode(bytes, cmds));
                    size_t inked = 0;
                    for (const RjCmd& c : cmds)
                        inked += c.name == "T" && !c.dots.empty();
                    EXPECT_EQ(inked, 23u);  // every line of the page (2 mm at 299 dpi) inks
                } else {
                    EXPECT_TRUE(bytes == one) << "the streams differ";
                }
            }
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

// Screened bands of RGB pixels are made ready on the page's threads, their ink amounts from the
// job's memo: the stream is the row-by-row road's, byte for byte, on both colour roads, for every
// kind of screen walk, with lead lines and a margin cut, whatever the threads; a band with a
// pixel of another kind goes row by row.
TEST_F(StreamTest, BandsMadeReadyOnThreadsGiveTheRowByRowStream)
{
    // A photo stretched along the paper (rows repeat), flat runs, white, and a black block.
    auto photo = [](void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float) {
        for (int y = b - 1, row = 0; row < b - t; --y, ++row)
            for (int x = l; x < r; ++x) {
                const int sy = y / 3;
                const unsigned h = static_cast<unsigned>(x / 2) * 2654435761u ^ static_cast<unsigned>(sy) * 40503u;
                unsigned char v = static_cast<unsigned char>(h >> 24);
                if (x / 50 % 4 == 0)
                    v = 255;  // white: paper on the RGB road
                const bool block = x > 300 && x < 340 && y > 60 && y < 90;
                buf[row * (r - l) + (x - l)] = GdcPixel{{block ? 0 : v, block ? static_cast<unsigned char>(0) : static_cast<unsigned char>(x / 50 % 4 == 0 ? 255 : h >> 16),
                                                         block ? static_cast<unsigned char>(0) : static_cast<unsigned char>(x / 50 % 4 == 0 ? 255 : h >> 8), 0},
                                                        {0, 0, 0},
                                                        GDC_RGB};
            }
        // The second page's band holds a pixel of another kind: it goes row by row.
        static int calls = 0;
        if (++calls % 2 == 0 && t <= 10 && b > 10)
            buf[(b - 1 - 10) * (r - l)].kind = GDC_CMYK;
        return 1;
    };
    struct Case {
        const char* what;
        int model, style, dither, angle, mode;
    } cases[] = {
        {"round at 45", 0, 0, 1, 45, 255},
        {"square 2 at 0", 1, 0, 8, 0, 255},
        {"line at 90 (the formula)", 1, 0, 5, 90, 255},
        {"lead lines and a margin cut", 0, 1, 1, 15, 255},
        {"the CMYK road", 0, 0, 3, 75, 254},
    };
    for (const Case& c : cases) {
        std::string plain;
        int plainCalls = 0;
        for (int threads : {-1, 1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << c.what << ", threads " << threads);
            rjSetReadyRows(threads > 0);
            rjSetPageThreads(threads > 0 ? threads : 0);
            JobRun run(c.model, folder, "ready");
            run.ctx.pfnBand = photo;
            run.ps().style = c.style;
            run.ps().cutPoint = 120;
            run.ps().dither = c.dither;
            run.ps().angle = c.angle;
            run.ps().cpf.nColorMode = c.mode;
            rjfake::g_colCalls = 0;
            run.print(2);  // 116 x 117 dots a page
            if (threads < 0) {
                plain = run.bytes();
                plainCalls = rjfake::g_colCalls;
            } else {
                EXPECT_TRUE(run.bytes() == plain) << "the ready rows' stream differs from the row-by-row one";
                // On the first page a colour is asked of the engine once, not once a run of it.
                EXPECT_LT(rjfake::g_colCalls, plainCalls * 3 / 4);
            }
        }
        EXPECT_GT(plain.size(), 3000u);
    }
}

// A page of several bands: the next band is drawn while one is made ready on its own thread,
// and made ready while one is written. The stream is the row-by-row road's, byte for byte,
// whichever band holds a pixel of another kind (that band alone goes row by row, between bands
// made ready), and a Cancel partway leaves no band or thread behind.
namespace {
int g_otherKindY = -1;  // the page row whose first pixel is not RGB, -1 = none
int g_bandCalls = 0;
int manyBands(void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float)
{
    ++g_bandCalls;
    for (int y = b - 1, row = 0; row < b - t; --y, ++row)
        for (int x = l; x < r; ++x) {
            const unsigned h = static_cast<unsigned>(x / 3) * 2654435761u ^ static_cast<unsigned>(y / 2) * 40503u;
            const bool white = (x / 64 + y / 64) % 5 == 0;
            buf[row * (r - l) + (x - l)] =
                GdcPixel{{static_cast<unsigned char>(white ? 255 : h >> 24), static_cast<unsigned char>(white ? 255 : h >> 16),
                          static_cast<unsigned char>(white ? 255 : h >> 8), 0},
                         {0, 0, 0},
                         GDC_RGB};
            if (y == g_otherKindY && x == l)
                buf[row * (r - l)].kind = GDC_CMYK;
        }
    return 1;
}
}  // namespace

TEST_F(StreamTest, BandsDrawnWhileOthersAreMadeReadyGiveTheRowByRowStream)
{
    // 7,015 dots wide: bands of 356 rows, so 800 rows are three bands (the last one short).
    const float width = 600, height = 68;
    struct Case {
        const char* what;
        int otherKindY;
        int mode;
    } cases[] = {
        {"every band made ready", -1, 255},
        {"the middle band row by row", 400, 255},
        {"the first band drawn row by row", 790, 255},
        {"the last band row by row", 3, 255},
        {"the CMYK road", 400, 254},
    };
    // One page of the size, drawn (1) or cancelled (0); its stream's raster lines.
    auto printPage = [&](JobRun& run, int drawn) {
        run.ctx.pfnBand = manyBands;
        run.ps().dither = 1;
        run.ps().angle = 45;
        g_bandCalls = 0;
        ASSERT_EQ(jPrintSetup(&run.job), 1);
        ASSERT_EQ(jPrintStartDoc(&run.job), 1);
        ASSERT_EQ(jPrintStartPage(&run.job, 0, 0, width, height), 1);
        EXPECT_EQ(jPrintDrawPage(&run.job, 0, 0, width, height), drawn);
        jPrintEndPage(&run.job, drawn ? 0 : 1);
        EXPECT_EQ(jPrintEndDoc(&run.job), 1);
    };
    auto rasterLines = [](const std::string& bytes) {
        std::vector<RjCmd> cmds;
        EXPECT_TRUE(rjDecode(bytes, cmds));
        size_t lines = 0;
        for (const RjCmd& cmd : cmds)
            lines += cmd.name == "T";
        return lines;
    };
    const int before = jMemLiveCount();
    for (const Case& c : cases) {
        g_otherKindY = c.otherKindY;
        std::string plain;
        for (int threads : {-1, 1, 4}) {
            SCOPED_TRACE(testing::Message() << c.what << ", threads " << threads);
            rjSetReadyRows(threads > 0);
            rjSetPageThreads(threads > 0 ? threads : 0);
            JobRun run(0, folder, "bands");
            run.ps().cpf.nColorMode = c.mode;
            printPage(run, 1);
            EXPECT_EQ(g_bandCalls, 3);
            if (threads < 0) {
                plain = run.bytes();
                EXPECT_EQ(rasterLines(plain), 800u);
            } else {
                EXPECT_TRUE(run.bytes() == plain) << "the stream differs from the row-by-row one";
            }
        }
    }
    // Cancelled in the second band (continue is asked every 50 lines): the stream ends validly
    // with the abort trailer, and the bands, the rows and the thread are gone.
    g_otherKindY = -1;
    {
        JobRun run(0, folder, "bands-cancel");
        run.stopAtContinue = 9;
        printPage(run, 0);
        EXPECT_EQ(rasterLines(run.bytes()), 400u);
    }
    EXPECT_EQ(jMemLiveCount(), before);
}
