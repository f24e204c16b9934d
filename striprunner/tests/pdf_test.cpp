// The strip printed on a Windows printer machine: the CUPS PDF printer gets the pages, which
// strip-pdf-check.sh reads back (7 copies, 3 across, 2 rows a page: 2 pages of 6 and 1).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "jdevice.h"
#include "kvtest.h"
#include "srapp.h"

namespace {

TEST(StripPdf, SevenCopiesOnTheWindowsPrinter)
{
    const char* job = getenv("KV_STRIP_PDF_JOB");
    std::string folder = kvNarrow(kvTempDir()) + "\\pdf";
    CreateDirectoryA(folder.c_str(), NULL);
    jPdevSetMcnFolder(folder.c_str());
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
    ASSERT_NE(dir, nullptr);
    int index = -1;
    for (int i = 0; i < jdxPdevMcnGetNum(dir); ++i) {
        const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (jPdeviceIsWinPrinter(m) && strcmp(m->szOutFile, "KV_PDF") == 0)
            index = i;
    }
    if (index < 0) {
        jdxPdevMcnClose(dir);
        GTEST_SKIP() << "no printer KV_PDF on this machine";
    }
    StripAppInfo a = {};
    a.srunv.nSize = sizeof(SRUNV);
    jsSRUNV_Init(&a.srunv);
    a.srunv.nCopies = 7;
    a.srunv.nRows = 2;
    a.srunv.fRollWidth = 190.0f;  // (190 + 5) / (60 + 5): 3 across
    DrawGDBOpenInfo gi = {NULL, 0, 1000, 0, 4, 0, 1.0f, 1.0f};
    a.gdb = jDrawGDBOpen(&gi);
    a.x1 = 60;
    a.y1 = 30;
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 5, 5, DPT_START);
    jVectAddPoint(v, 55, 5, DPT_LINE);
    jVectAddPoint(v, 55, 25, DPT_LINE);
    jVectAddPoint(v, 5, 25, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(a.gdb, v);
    jdxVectClose(v);
    jEditSetPaint(a.gdb, id, 0, 1);
    jEditSetColorRGB(a.gdb, id, RGB(0, 0, 0));
    snprintf(a.szDocPath, sizeof a.szDocPath, "C:\\docs\\%s.dgx", job && job[0] ? job : "strip");
    a.hMcnDir = dir;
    a.nMcn = index;
    srLayout(&a);
    ASSERT_EQ(a.nPerRow, 3);
    char error[256] = "";
    EXPECT_EQ(srPrintNow(&a, error, sizeof error), 1) << error;
    jDrawGDBClose(a.gdb);
    jdxPdevMcnClose(dir);
}

}  // namespace
