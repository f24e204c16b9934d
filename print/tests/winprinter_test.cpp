// The Windows printer record against the spooler of the test machine (CUPS printer KV_PDF).
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "jbase.h"
#include "winprinter.h"

namespace {

// Gives an empty string when the call fails, which the tests take as the sign to skip.
std::string defaultPrinter()
{
    char name[256];
    DWORD n = sizeof name;
    if (!GetDefaultPrinterA(name, &n))
        return "";
    return name;
}

// The printer's own DEVMODE with the paper number replaced.
std::vector<BYTE> devModeWithPaper(const std::string& printer, short paper)
{
    HANDLE h = NULL;
    std::vector<BYTE> dm;
    if (!OpenPrinterA(const_cast<char*>(printer.c_str()), &h, NULL))
        return dm;
    // With mode 0 the call only returns the size needed. That includes the driver's private data
    // behind the public fields, so sizeof(DEVMODEA) would not be enough.
    LONG size = DocumentPropertiesA(NULL, h, const_cast<char*>(printer.c_str()), NULL, NULL, 0);
    if (size > 0) {
        dm.resize(size);
        DEVMODEA* d = reinterpret_cast<DEVMODEA*>(dm.data());
        // The paper number is replaced only after the driver has filled the block, as the call
        // would overwrite it. A failure leaves the vector empty.
        if (DocumentPropertiesA(NULL, h, const_cast<char*>(printer.c_str()), d, NULL, DM_OUT_BUFFER) != IDOK)
            dm.clear();
        else
            d->dmPaperSize = paper;
    }
    ClosePrinter(h);
    return dm;
}

// Thread body that looks for a visible dialog of this process every 50 ms, up to 200 times, so it
// gives up after about 10 seconds. The process check keeps it from closing dialogs of other
// programs.
DWORD WINAPI cancelDialog(LPVOID)
{
    DWORD pid = GetCurrentProcessId();
    for (int i = 0; i < 200; ++i) {
        Sleep(50);
        HWND dlg = NULL;
        // Passing the last window found continues the search behind it, so each top-level dialog
        // is looked at once per round.
        while ((dlg = FindWindowExA(NULL, dlg, "#32770", NULL)) != NULL) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dlg, &owner);
            if (owner == pid && IsWindowVisible(dlg)) {
                // Posted, not sent, so this thread does not wait for the dialog to close.
                PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

// jWinPrnCreate sets only hInst itself; the zero and empty fields checked here rely on jMemAlloc
// returning cleared memory.
TEST(WinPrinter, CreateAndFree)
{
    int live = jMemLiveCount();
    WinPrinter* p = jWinPrnCreate(GetModuleHandleA(NULL));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hDevMode, nullptr);
    EXPECT_EQ(p->hDevNames, nullptr);
    EXPECT_STREQ(p->szDevice, "");
    EXPECT_FLOAT_EQ(p->fPaperW, 0.0f);
    EXPECT_EQ(p->bLandscape, 0);
    EXPECT_EQ(p->caps[0], 0);
    EXPECT_EQ(p->hInst, GetModuleHandleA(NULL));
    EXPECT_EQ(jWinPrnGetDevMode(p), nullptr);
    EXPECT_EQ(jWinPrnFree(p), 1);
    EXPECT_EQ(jWinPrnFree(NULL), 0);
    EXPECT_EQ(jWinPrnGetInfo(NULL, NULL), 0);
    EXPECT_EQ(jWinPrnGetDevNames(NULL), nullptr);
    EXPECT_EQ(jMemLiveCount(), live);
}

// The division is done in integers before the conversion to float: 2159 / 10 gives 215, and 9 / 10
// gives 0.
TEST(WinPrinter, TenthsOfMillimetresDropTheFraction)
{
    struct Case {
        POINT size;
        float w, h;
    } cases[] = {{{2159, 2794}, 215.0f, 279.0f}, {{2100, 2970}, 210.0f, 297.0f}, {{9, 19}, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        float w = -1, h = -1;
        jWinPrnTenthsToMm(c.size, &w, &h);
        EXPECT_FLOAT_EQ(w, c.w);
        EXPECT_FLOAT_EQ(h, c.h);
    }
}

// The first call fills the record from the default printer. The second returns early because a
// DEVMODE is held, so the handle must be the same one.
TEST(WinPrinter, DefaultPrinterThroughTheSpooler)
{
    std::string name = defaultPrinter();
    if (name.empty())
        GTEST_SKIP() << "no default printer on this machine";
    WinPrinter* p = jWinPrnCreate(GetModuleHandleA(NULL));
    ASSERT_EQ(jWinPrnDefault(p), 1);
    ASSERT_NE(p->hDevMode, nullptr);
    ASSERT_NE(p->hDevNames, nullptr);
    EXPECT_EQ(name, p->szDevice);
    EXPECT_STRNE(p->szPaper, "");
    EXPECT_GT(p->fPaperW, 0.0f);
    EXPECT_GT(p->fPaperH, 0.0f);
    EXPECT_GT(p->caps[0], 0) << "LOGPIXELSX";
    EXPECT_GT(p->caps[4], 0) << "PHYSICALWIDTH";
    // With a DEVMODE present no dialog runs and the record stays as it is.
    HGLOBAL dm = p->hDevMode;
    EXPECT_EQ(jWinPrnDefault(p), 1);
    EXPECT_EQ(p->hDevMode, dm);

    WinPrinterInfo info;
    // A non-zero fill makes a field that jWinPrnGetInfo leaves unwritten differ from the record.
    memset(&info, 0x55, sizeof info);
    ASSERT_EQ(jWinPrnGetInfo(p, &info), 1);
    EXPECT_STREQ(info.szDevice, p->szDevice);
    EXPECT_STREQ(info.szPaper, p->szPaper);
    EXPECT_FLOAT_EQ(info.fPaperW, p->fPaperW);
    EXPECT_EQ(info.caps[7], p->caps[7]);
    jWinPrnFree(p);
}

// Looks a paper up by the number in a DEVMODE, first one the driver should know, then one it
// should not. Drivers without Letter skip the test.
TEST(WinPrinter, PaperByNumber)
{
    std::string name = defaultPrinter();
    if (name.empty())
        GTEST_SKIP() << "no default printer on this machine";
    std::vector<BYTE> letter = devModeWithPaper(name, DMPAPER_LETTER);
    ASSERT_FALSE(letter.empty());
    char paper[64] = "unchanged";
    POINT size = {-1, -1};
    int orient = -1;
    // Points into the vector's storage, so letter must stay alive and unresized while dm is used.
    const DEVMODEA* dm = reinterpret_cast<const DEVMODEA*>(letter.data());
    if (!jWinPrnGetPaper(dm, name.c_str(), paper, &size, &orient))
        GTEST_SKIP() << "the driver does not list Letter";
    EXPECT_STRNE(paper, "unchanged");
    EXPECT_LT(strlen(paper), 64u);
    EXPECT_NEAR(size.x, 2159, 1);
    EXPECT_NEAR(size.y, 2794, 1);
    float w, h;
    jWinPrnTenthsToMm(size, &w, &h);
    EXPECT_FLOAT_EQ(w, 215.0f);
    EXPECT_FLOAT_EQ(h, 279.0f);
    EXPECT_EQ(orient, dm->dmOrientation);

    // A paper number the driver does not list: 0, outputs unchanged.
    std::vector<BYTE> odd = devModeWithPaper(name, 31999);
    // Known starting values show that a failed lookup writes to neither the name nor the size.
    char keep[64] = "kept";
    POINT ksize = {7, 8};
    EXPECT_EQ(jWinPrnGetPaper(reinterpret_cast<const DEVMODEA*>(odd.data()), name.c_str(), keep, &ksize, NULL), 0);
    EXPECT_STREQ(keep, "kept");
    EXPECT_EQ(ksize.x, 7);
    EXPECT_EQ(ksize.y, 8);
    // An unknown printer.
    EXPECT_EQ(jWinPrnGetPaper(dm, "No Such Printer 42", keep, &ksize, NULL), 0);
    EXPECT_EQ(jWinPrnGetPaper(NULL, name.c_str(), keep, &ksize, NULL), 0);
}

// A cancelled dialog makes jWinPrnSetupDlg return before it takes over handles or refreshes names
// and paper, so the new record stays empty.
TEST(WinPrinter, CancelledSetupChangesNothing)
{
    WinPrinter* p = jWinPrnCreate(GetModuleHandleA(NULL));
    // Answers the set-up dialog with Cancel as soon as it shows.
    HANDLE thread = CreateThread(NULL, 0, cancelDialog, NULL, 0, NULL);
    EXPECT_EQ(jWinPrnSetupDlg(p, NULL), 0);
    // 15 seconds outlasts the roughly 10 seconds of polling, so the thread normally ends by itself
    // before its handle is closed.
    WaitForSingleObject(thread, 15000);
    CloseHandle(thread);
    EXPECT_EQ(p->hDevMode, nullptr);
    EXPECT_STREQ(p->szDevice, "");
    EXPECT_FLOAT_EQ(p->fPaperW, 0.0f);
    jWinPrnFree(p);
}
