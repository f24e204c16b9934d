// A job through the Windows spooler (under Wine: a CUPS raw queue) arrives byte for
// byte as the file road writes it. The queue is named for the build folder (KV_QUEUE_NAME).
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "jspool.h"
#include "rjtest.h"

namespace {

int band(void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float)
{
    for (int y = b - 1, row = 0; row < b - t; --y, ++row)
        for (int x = l; x < r; ++x) {
            // A grey wedge over a black bar: diffusion and runs both show.
            unsigned char v = (y > 30 && y < 40) ? 0 : static_cast<unsigned char>((x * 2) & 0xFF);
            buf[row * (r - l) + (x - l)] = GdcPixel{{v, v, v, 0}, {0, 0, 0}, GDC_RGB};
        }
    return 1;
}

std::string printOnce(const char* device, const char* port)
{
    MachineRecord m = {};
    m.nModel = 0;
    strcpy(m.szName, "Spooler");
    strcpy(m.szModule, g_rjModulePath);
    m.nOne = 1;
    m.nDpiX = 297;
    m.nDpiY = 299;
    EXPECT_EQ(jPrintOpenMachine(&m), 1);
    m.pPrivate->dither = 0;
    strcpy(m.pPrivate->szVrDev, device);
    strcpy(m.pPrivate->szPort, port);
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ctx.pfnBand = band;
    ctx.extent[2] = ctx.extent[3] = 100000;
    PrintJob job = {};
    strcpy(job.szDocName, "Kavira spooler test");
    job.pContext = &ctx;
    job.pMachine = &m;
    rjSetNoiseSeed(99);
    std::string result = "failed";
    jSplClearLast();
    if (jPrintSetup(&job) && jPrintStartDoc(&job)) {
        for (int p = 0; p < 2; ++p) {
            jPrintStartPage(&job, 0, 0, 60, 20);
            jPrintDrawPage(&job, 0, 0, 60, 20);
            jPrintEndPage(&job, 0);
        }
        jPrintEndDoc(&job);
        result = "ok";
    }
    if (result != "ok") {
        // The spooler's own reason, so that a failure of the queue says what it was.
        char why[768] = "";
        jSplGetLastError(why, sizeof why);
        result += std::string(": ") + why;
    }
    jPrintCloseMachine(&m);
    return result;
}

std::string queueFile()
{
    char buf[MAX_PATH] = "";
    GetEnvironmentVariableA("KV_QUEUE_FILE", buf, sizeof buf);
    return buf;
}

}  // namespace

TEST(Spooler, ARawJobArrivesAsTheFileRoadWritesIt)
{
    char queueName[64] = "";
    GetEnvironmentVariableA("KV_QUEUE_NAME", queueName, sizeof queueName);
    HANDLE printer = NULL;
    if (!queueName[0] || !OpenPrinterA(queueName, &printer, NULL))
        GTEST_SKIP() << "no printer " << queueName << " (CUPS raw queue) in this Wine prefix";
    ClosePrinter(printer);
    std::string queue = queueFile();
    ASSERT_FALSE(queue.empty());
    std::string folder = rjFreshModule("spooler");

    std::string filePort = folder + "\\file-road.prn";
    ASSERT_EQ(printOnce("", filePort.c_str()), "ok");
    std::string expect = readFileBytes(filePort);
    ASSERT_GT(expect.size(), 1000u);

    size_t before = readFileBytes(queue).size();
    ASSERT_EQ(printOnce(queueName, ""), "ok");
    std::string got;
    for (int i = 0; i < 300; ++i) {  // the queue delivers in its own time
        got = readFileBytes(queue);
        if (got.size() >= before + expect.size())
            break;
        Sleep(100);
    }
    ASSERT_GE(got.size(), before + expect.size()) << "the queue did not deliver the job";
    EXPECT_TRUE(got.compare(before, std::string::npos, expect) == 0) << "the spooler changed the bytes";
    std::vector<RjCmd> cmds;
    EXPECT_TRUE(rjDecode(got.substr(before), cmds));
}
