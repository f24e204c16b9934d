// The About box and the version texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <set>
#include <string>

#include "aboutdlg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "sysutil.h"

namespace {

// Checks the version texts and the About box. The text tests call the functions on local buffers
// and compare exact results. The box tests either run the modal dialog while a second callback
// finds, reads and clicks it, or create it modeless from a named template, where its controls can
// be inspected directly.
TEST(VersionTexts, VersionLineAndBuildCode)
{
    char line[128];
    ASSERT_EQ(1, jVersionLine(line, sizeof line));
    EXPECT_STREQ("Version 1.03.02J  (60450327)", line) << "an empty extra text leaves two blanks";
    // Four bytes hold three characters and the terminator, so the version text must be cut, not
    // overrun the buffer.
    char small[4];
    jAppGetVersion(small, sizeof small);
    EXPECT_STREQ("1.0", small);
    EXPECT_EQ(0, jAppGetBuildCode(NULL, 8));
}

// A J is dropped only after the first point: 1J.2.3 keeps its J and first point and loses the
// second point, while 2.J.J. shrinks to "2.".
TEST(VersionTexts, NormalizeKeepsTheFirstPointAndDropsLaterPointsAndJ)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"1.03.02J", "1.0302"}, {"1J.2.3", "1J.23"}, {"7", "7"}, {"", ""}, {"2.J.J.", "2."}};
    for (const auto& c : cases) {
        char buf[32];
        memset(buf, 'x', sizeof buf);
        strcpy(buf, c.in);
        ASSERT_EQ(1, jUpdNormalizeVersion(buf));
        EXPECT_STREQ(c.out, buf) << c.in;
        // For 1.03.02J the result has 6 characters and the input 8, so bytes 6 and 7 must both be
        // zero, not just the first.
        for (size_t i = strlen(c.out); i < strlen(c.in); ++i)
            EXPECT_EQ('\0', buf[i]) << "the rest of the former length is cleared";
    }
    EXPECT_EQ(0, jUpdNormalizeVersion(NULL));
}

TEST(VersionTexts, RightClickMovesFivePixelsInOneOfFourDirections)
{
    std::set<std::pair<int, int>> seen;
    for (int ms = 0; ms < 1000; ++ms) {
        // 9 is no valid result, so an output the function leaves unset fails the sum check with 18
        // or at least 9.
        int dx = 9, dy = 9;
        jVersionNudge(ms, &dx, &dy);
        EXPECT_EQ(5, abs(dx) + abs(dy)) << ms;
        EXPECT_TRUE(dx == 0 || dy == 0) << ms;
        seen.insert({dx, dy});
    }
    // One axis is zero and the other 5 or -5, which allows just four pairs; all of them must turn
    // up within the 1000 millisecond values.
    EXPECT_EQ(4u, seen.size());
}

TEST(AboutBox, ShowsTheLinesAndClosesOnAClick)
{
    jAppSetInstance(GetModuleHandleA(NULL));
    std::wstring version, owner, org;
    bool ltHidden = false;
    RECT before = {}, after = {};
    kvRunModal([&] { jVersionDlg(NULL); return 0; },
               [&] {
                   HWND d = kvWaitDialog(IDC_AB_VERSION);
                   // Leaving early keeps the strings empty, and the version comparison after the
                   // modal run then reports the failure.
                   if (!d)
                       return;
                   version = kvItemText(d, IDC_AB_VERSION);
                   owner = kvItemText(d, IDC_AB_OWNER);
                   org = kvItemText(d, IDC_AB_ORG);
                   ltHidden = !IsWindowVisible(GetDlgItem(d, IDC_AB_LTLINE1));
                   // Everything is read before the left click, because that click closes the box
                   // and its window is then gone. The right click only moves it.
                   GetWindowRect(d, &before);
                   SendMessageW(d, WM_RBUTTONDOWN, 0, 0);
                   GetWindowRect(d, &after);
                   SendMessageW(d, WM_LBUTTONDOWN, 0, 0);
                   kvWaitGone(d);
               });
    EXPECT_EQ(L"Version 1.03.02J  (60450327)", version);
    char o[260] = "", g[260] = "";
    // The owner depends on the machine, so the expected text is queried here; without one, both
    // lines must be empty.
    if (jSysGetRegisteredOwner(o, NULL, g)) {
        EXPECT_EQ(std::string(o), std::string(owner.begin(), owner.end()));
    } else {
        EXPECT_EQ(L"", owner);
        EXPECT_EQ(L"", org);
    }
    EXPECT_EQ(jAppGetEdition() != EDITION_LT, ltHidden);
    // The nudge changes a single axis, so the two distances add up to 5, and the width must not
    // change.
    EXPECT_EQ(5, abs(after.left - before.left) + abs(after.top - before.top));
    EXPECT_EQ(before.right - before.left, after.right - after.left);
}

TEST(AboutBox, EnglishTwinHasTheLinesButNotThePictureControls)
{
    HWND d = CreateDialogParamW(GetModuleHandleA(NULL), L"IDD_VERSION_ENG", NULL, VersionDlgProc, 0);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(nullptr, GetDlgItem(d, IDC_AB_PICTURE));
    EXPECT_EQ(nullptr, GetDlgItem(d, IDC_AB_ICON));
    EXPECT_EQ(L"Version 1.03.02J  (60450327)", kvItemText(d, IDC_AB_VERSION));
    DestroyWindow(d);
}

TEST(AboutBox, EveryTextFitsInBothLanguages)
{
    // Both templates are created by name, so one run covers both languages whichever is active.
    for (const wchar_t* name : {L"IDD_VERSION", L"IDD_VERSION_ENG"}) {
        HWND d = CreateDialogParamW(GetModuleHandleA(NULL), name, NULL, VersionDlgProc, 0);
        ASSERT_NE(nullptr, d) << std::wstring(name);
        EXPECT_EQ(L"", kvCutTexts(d)) << std::wstring(name);
        DestroyWindow(d);
    }
}

}  // namespace
