// The device-link dialog, the tone-curve file editors and the CMYK profile editor under the
// test display, driven with the messages a user's actions send.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "dlgdriver.h"
#include "hueway.h"
#include "hwres.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// Builds the string from the whole byte range, so carriage returns stay in the text and searches
// in a saved file see it as it lies on disk.
std::string readText(const std::string& path)
{
    std::vector<unsigned char> d = hwReadAll(path);
    return std::string(d.begin(), d.end());
}

// The message box the dialog opened: its text, answered with `answer`.
std::wstring answerBox(HWND dlg, int answer)
{
    // The message box runs on the thread that owns the dialog, so it is looked for by that thread.
    // If none comes up, the marker text returned here matches no expected message and the caller's
    // comparison fails with a readable reason.
    HWND box = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
    if (!box) return L"<no box>";
    std::wstring text;
    // Walks the direct children and joins the text of the static controls. The buttons are of
    // another window class, so their captions stay out of the result.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (strcmp(cls, "Static") == 0) text += windowTextW(c);
    }
    // Sends the button's command straight to the box, so the same helper serves OK, Yes and No
    // without finding the button itself.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    // Waits up to about two seconds (200 times 10 ms) for the box to go. The next step may open
    // another box, and a leftover one could be taken for it.
    for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
    return text;
}

// Dialog client position of a point given in the graph's outer coordinates.
POINT graphPoint(HWND dlg, int gx, int gy)
{
    // The outer window rectangle is in screen coordinates and is converted to the dialog's client
    // area, because mouse() sends its messages to the dialog and not to the graph control.
    RECT r;
    GetWindowRect(GetDlgItem(dlg, IDC_CURVE_GRAPH), &r);
    POINT p = {r.left + gx, r.top + gy};
    ScreenToClient(dlg, &p);
    return p;
}

// Gives the outer size, borders included, to match the origin graphPoint() counts from. The two
// must use the same rectangle or the computed sample positions drift off the curve.
void graphSize(HWND dlg, int* W, int* H)
{
    RECT r;
    GetWindowRect(GetDlgItem(dlg, IDC_CURVE_GRAPH), &r);
    *W = r.right - r.left, *H = r.bottom - r.top;
}

// On button up the left button is no longer held, so wParam is 0. Other messages, WM_RBUTTONDOWN
// among them, carry MK_LBUTTON. The point must already be in client coordinates of dlg, as
// graphPoint() returns it.
void mouse(HWND dlg, UINT msg, POINT p)
{
    SendMessageA(dlg, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

// Converts with the ANSI code page, the one the narrow paths are in, so that a path can be
// compared with a wide caption or message. The length -1 converts up to and including the
// terminator.
std::wstring hwWideOf(const std::string& s)
{
    wchar_t w[600] = L"";
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, 600);
    return w;
}

std::wstring captionOf(HWND w)
{
    return windowTextW(w);
}

// The procedure as callers that run the dialog themselves find it.
HwLinkDlgProc linkProc()
{
    // The name is the decorated form of a 32-bit __stdcall function with 16 bytes of arguments:
    // window, message, wParam and lParam. GetModuleHandleA does not load anything, so Hueway.dll
    // must already be in the process.
    return kvProc<HwLinkDlgProc>(GetModuleHandleA("Hueway.dll"), "_jCmsDeviceLinkDlgProc@16");
}

// Gives each test its own record with the library's defaults. The tests count on some of them:
// nAttenuation 200, nPaperMode 0 and an empty szCorrection.
CmsSettings linkSettings()
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    return cms;
}

}  // namespace

// ---- device-link dialog ------------------------------------------------------------------------

TEST(HuewayLinkDlg, AttenuationIsStoredAndShownInPerCent)
{
    CmsSettings cms = linkSettings();
    // The attenuation field is enabled in paper mode 2, so the record starts there and the field
    // can be typed into at once.
    cms.nPaperMode = 2;
    std::string shown150, shown500, shownNeg;
    int stored150 = 0, stored500 = 0;
    // The dialog is driven by the second function while the first one blocks in it. The texts read
    // back show the limits: 500 becomes 400 and -5 becomes 0, while 150 is within the range and
    // stays.
    int r = runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            typeInto(dlg, IDC_LINK_ATTENUATION, "150");
            shown150 = itemText(dlg, IDC_LINK_ATTENUATION);
            typeInto(dlg, IDC_LINK_ATTENUATION, "500");
            shown500 = itemText(dlg, IDC_LINK_ATTENUATION);
            typeInto(dlg, IDC_LINK_ATTENUATION, "-5");
            shownNeg = itemText(dlg, IDC_LINK_ATTENUATION);
            // Leaves a value other than the initial one in the field before Cancel. Otherwise the
            // check that nAttenuation is still 200 would hold even if Cancel copied the fields
            // back.
            typeInto(dlg, IDC_LINK_ATTENUATION, "150");
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(shown150, "150");
    EXPECT_EQ(shown500, "400");
    EXPECT_EQ(shownNeg, "0");
    EXPECT_EQ(cms.nAttenuation, 200);  // cancelled: the caller's record is unchanged
    (void)stored150, (void)stored500;

    // Through the exported procedure, so that the stored values can be seen.
    ASSERT_NE(linkProc(), nullptr);
    // Run through the procedure, the dialog works directly on this record, so edit can be read
    // while the dialog is open. The typed value also survives Cancel here, unlike with
    // jCmsDeviceLinkDlg(), which leaves its caller's record alone.
    CmsSettings edit = linkSettings();
    edit.nPaperMode = 2;
    std::string reopened;
    // The template CMSLINKDLG is a resource of the DLL, so the DLL's module handle is passed and
    // not that of the test program. The record travels in the last parameter.
    runDialog([&] { return (int)DialogBoxParamW(GetModuleHandleA("Hueway.dll"), L"CMSLINKDLG", NULL,
                        linkProc(), (LPARAM)&edit); },
        [&](HWND dlg) {
            typeInto(dlg, IDC_LINK_ATTENUATION, "150");
            stored150 = edit.nAttenuation;
            typeInto(dlg, IDC_LINK_ATTENUATION, "500");
            stored500 = edit.nAttenuation;
            typeInto(dlg, IDC_LINK_ATTENUATION, "150");
            clickButton(dlg, IDCANCEL);
        });
    // The record holds the percentage in 255ths: 150 * 255 / 100 is 382.5, cut to 382. The 500 is
    // first limited to 400, which gives 400 * 255 / 100 = 1020.
    EXPECT_EQ(stored150, 382);
    EXPECT_EQ(stored500, 1020);
    EXPECT_EQ(edit.nAttenuation, 382);
    // Reopened, the stored 382 shows as the 150 % that was typed (not clamped to 100).
    runDialog([&] { return (int)DialogBoxParamW(GetModuleHandleA("Hueway.dll"), L"CMSLINKDLG", NULL,
                        linkProc(), (LPARAM)&edit); },
        [&](HWND dlg) {
            reopened = itemText(dlg, IDC_LINK_ATTENUATION);
            clickButton(dlg, IDCANCEL);
        });
    // 382 * 100 / 255 is 149.8, so the way back has to round. Cutting the fraction would show 149,
    // and the value would shrink a little with each reopening.
    EXPECT_EQ(reopened, "150");
}

TEST(HuewayLinkDlg, PaperGroupEnablesTheAttenuation)
{
    CmsSettings cms = linkSettings();
    int enabledBefore = -1, enabledAfter = -1, mode = -1;
    runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            // The default record has paper mode 0, so the field is expected to be disabled until
            // the third paper button is clicked.
            enabledBefore = IsWindowEnabled(GetDlgItem(dlg, IDC_LINK_ATTENUATION));
            // The swatch does nothing while the paper group is not on the given colour.
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LINK_SWATCH, STN_CLICKED),
                (LPARAM)GetDlgItem(dlg, IDC_LINK_SWATCH));
            clickButton(dlg, IDC_LINK_PAPER2);
            SendMessageA(dlg, WM_COMMAND, LINK_CMD_PAINT, 0);
            enabledAfter = IsWindowEnabled(GetDlgItem(dlg, IDC_LINK_ATTENUATION));
            clickButton(dlg, IDC_LINK_SEP2);
            clickButton(dlg, IDC_LINK_INTENT1);
            // Set by the script itself: a 1 tells that the separation and intent clicks returned
            // and the script went on. The initial -1 would mean that it stopped earlier.
            mode = 1;
            // The path is typed but no link is made, since the dialog is cancelled next. The click
            // on the third paper button is dropped too, so nPaperMode must still be 0.
            typeInto(dlg, IDC_LINK_OUTPUT, hwTempPath("unused.icc").c_str());
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(enabledBefore, 0);
    EXPECT_EQ(enabledAfter, 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(cms.nPaperMode, 0);
}

TEST(HuewayLinkDlg, CreatedLinkReadsBackThroughTheIccReader)
{
    // A correction table with ink everywhere, separated, paper white.
    std::vector<uint8_t> lut(972 + 4743684, 0);
    // The name goes at the very front of the table. The buffer was filled with zeros, so the rest
    // of the 972 bytes before the grid stays zero.
    strcpy((char*)lut.data(), "source");
    // The grid has 33 nodes for each of four inks, 33^4 = 1185921, with 4 bytes each: 4743684
    // bytes. The multiplier scatters the values, and the mask holds each ink byte to 127 at most.
    // Node 0 gets the value 0, which makes the paper node free of ink.
    for (size_t i = 0; i < 33u * 33 * 33 * 33; ++i) {
        uint32_t v = (uint32_t)(i * 2654435761u) & 0x7F7F7F7F;
        memcpy(lut.data() + 972 + 4 * i, &v, 4);
    }
    const std::string src = hwTempPath("dialog-source.lut");
    ASSERT_TRUE(hwWriteAll(src, lut.data(), lut.size()));
    const std::string out = hwTempPath("dialog-link.icc");
    // Removes the link of an earlier run. With an old file in place, a link that was not written
    // could still read back correctly.
    DeleteFileA(out.c_str());

    CmsSettings cms = linkSettings();
    std::wstring box;
    int r = runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            typeInto(dlg, IDC_LINK_CORRECTION, src.c_str());
            typeInto(dlg, IDC_LINK_OUTPUT, out.c_str());
            clickButton(dlg, IDC_LINK_SEP1);
            clickButton(dlg, IDC_LINK_PAPER1);
            // OK opens a message box inside its handler. A click that waited for the handler would
            // not return until the box was answered, and the answer comes from the next line.
            clickButtonAsync(dlg, IDOK);
            box = answerBox(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(box, L"ﾌﾟﾛﾌｧｲﾙを作成しました。");
    // After OK the choices are copied to the caller's record, the opposite of the cancelled runs.
    // The combine below depends on that.
    EXPECT_STREQ(cms.szCorrection, src.c_str());
    EXPECT_EQ(cms.nSeparation, 1);
    EXPECT_EQ(cms.nPaperMode, 1);

    // The record now holds what the dialog used, so combining once more in memory gives the
    // reference for the profile read from the file.
    CmykProfile* want = jPFCmykCombineProfile(&cms);
    CmykProfile* got = jPFCmykCreateProfile();
    ASSERT_TRUE(want && got);
    // Puts in a name that the file does not have, so that the equal names below prove that loading
    // replaced it.
    strcpy(got->szName, "before");
    ASSERT_EQ(jPFCmykLoadProfile(got, out.c_str()), 1);
    EXPECT_STREQ(got->szName, want->szName);
    EXPECT_STREQ(got->szComment, want->szComment);
    // Compares the control points and the grid byte for byte: going through the ICC file must not
    // round any of them.
    EXPECT_EQ(memcmp(got->ctrl, want->ctrl, sizeof want->ctrl), 0);
    EXPECT_EQ(memcmp(got->grid, want->grid, sizeof want->grid), 0);
    EXPECT_EQ(got->grid[0][0][0][0], 0u);
    jPFCmykReleaseProfile(want);
    jPFCmykReleaseProfile(got);
}

// A link from a Lab-based printer profile to an XYZ-based one: blank paper takes no ink (the
// paper's own tint is no colour to print), and full cyan is what an ICC engine makes of it
// (Little CMS: C 93.6 M 57.2 Y 16.1 per cent).
TEST(HuewayLinkDlg, LinkBetweenConnectionSpacesPutsNoInkOnPaper)
{
    // Both profiles come from Ghostscript's directory on the Unix side of the host. The test needs
    // them installed there, because the expected inks below are worked out for this pair.
    const std::string target = hwUnixPath("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    const std::string printer = hwUnixPath("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
    const std::string out = hwTempPath("dialog-pcs-link.icc");
    DeleteFileA(out.c_str());
    CmsSettings cms = linkSettings();
    std::wstring box;
    int r = runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            typeInto(dlg, IDC_LINK_TARGET, target.c_str());
            typeInto(dlg, IDC_LINK_PRINTER, printer.c_str());
            typeInto(dlg, IDC_LINK_OUTPUT, out.c_str());
            clickButton(dlg, IDC_LINK_PAPER0);  // the paper as the profiles give it
            clickButtonAsync(dlg, IDOK);
            box = answerBox(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(box, L"ﾌﾟﾛﾌｧｲﾙを作成しました。");
    CmykProfile* got = jPFCmykCreateProfile();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(jPFCmykLoadProfile(got, out.c_str()), 1);
    EXPECT_EQ(got->grid[0][0][0][0], 0u);
    // The grid is indexed C, M, Y, K with nodes 0 to 32, so index 32 in the first place is full
    // cyan alone. A node packs its inks from the top byte down in the same order.
    const uint32_t cyan = got->grid[32][0][0][0];
    // The reference percentages in 255ths: 93.6 % is 238.7, 57.2 % is 145.9 and 16.1 % is 41.1.
    // The tolerance of 4 steps is about 1.6 %. Black has no tolerance and must be exactly 0.
    EXPECT_NEAR((int)(cyan >> 24), 239, 4);
    EXPECT_NEAR((int)(cyan >> 16 & 0xFF), 146, 4);
    EXPECT_NEAR((int)(cyan >> 8 & 0xFF), 41, 4);
    EXPECT_EQ(cyan & 0xFF, 0u);
    jPFCmykReleaseProfile(got);
}

TEST(HuewayLinkDlg, FailuresKeepTheDialogOpen)
{
    CmsSettings cms = linkSettings();
    // The folder does not exist, so writing must fail. The path is put in the record before the
    // dialog opens and is not typed, which also shows that the dialog takes its output path from
    // there.
    strcpy(cms.szOutput, hwTempPath("no such folder\\link.icc").c_str());
    std::wstring combineBox, writeBox;
    int stillOpen = 0;
    int r = runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            // The two failures come in the order of the work. With the correction file absent, the
            // combining fails before anything is written. With the field emptied the combining
            // succeeds, and the bad output folder is reached.
            typeInto(dlg, IDC_LINK_CORRECTION, hwTempPath("absent.lut").c_str());
            clickButtonAsync(dlg, IDOK);
            combineBox = answerBox(dlg, IDOK);
            typeInto(dlg, IDC_LINK_CORRECTION, "");
            clickButtonAsync(dlg, IDOK);
            writeBox = answerBox(dlg, IDOK);
            stillOpen = IsWindowVisible(dlg);
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(combineBox, L"ﾌﾟﾛﾌｧｲﾙ作成に失敗しました。\nﾊﾟﾗﾒｰﾀを確かめてください。");
    EXPECT_EQ(writeBox, L"ﾌﾟﾛﾌｧｲﾙ書き込みに失敗しました。\n作成ﾌﾟﾛﾌｧｲﾙﾊﾟｽを確かめてください。");
    EXPECT_EQ(stillOpen, 1);
    EXPECT_STREQ(cms.szCorrection, "");  // the caller's record is unchanged
}

// ---- tone-curve file editors ----------------------------------------------------------------------

namespace {

// Seventeen samples per curve, 16 input steps apart, so the ninth value belongs to input 128.
// There C has 150 and GCR 60, written without a plus sign, and the tests look for them at index
// 128. The two resolutions differ at first, which gives them a line each.
const char kDcc[] =
    "DEV    = Rolljet;\r\nDPIX   = 720;\r\nDPIY   = 360;\r\nWINK   = 230;\r\nLCLM   = 40;\r\n"
    "TONE c =    0,+16,+32,+48,+64,+80,+96,+112, 150,+144,+160,+176,+192,+208,+224,+240, 255;\r\n"
    "GCR    =    0,+16,+32,+48,+64,+80,+96,+112,  60,+144,+160,+176,+192,+208,+224,+240, 200;\r\n";

// Loads a DCC file for checking. The settings only point to the curves, so the caller has to
// release *tc after the last use of either.
DccSettings readDcc(const std::string& path, ToneCurve** tc)
{
    DccSettings d = {};
    *tc = jPFToneCreateToneCurve(6);
    // The curves must be attached before the load, which fills them through this pointer.
    d.pCurves = *tc;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
    // returns a record cannot do.
    EXPECT_EQ(jPFToneLoadDcc(&d, path.c_str()), 1);
    return d;
}

}  // namespace

TEST(HuewayToneDlg, DccValuesTypedDraggedAndSaved)
{
    const std::string path = hwTempPath("edit.dcc");
    ASSERT_TRUE(hwWriteText(path, kDcc));
    char buf[MAX_PATH];
    // The dialogs take the path in a writable buffer and may put another path in it, so they get a
    // copy of MAX_PATH size and not the string itself.
    strcpy(buf, path.c_str());
    std::wstring caption;
    std::string name, dpiY, label, valueC;
    double dragMs = 0;
    int r = runDialog([&] { return jPFToneDccDlg(NULL, buf); },
        [&](HWND dlg) {
            caption = captionOf(dlg);
            name = itemText(dlg, IDC_DCC_NAME);
            dpiY = itemText(dlg, IDC_DCC_DPIY);
            int W, H;
            graphSize(dlg, &W, &H);
            // Sample 8 (input 128) of C at 150: pick it and drag it to 200.
            const int x8 = 10 + 8 * (W - 23) / 16;
            // The plot starts 10 pixels inside the graph and spans W - 23 by H - 23 pixels. Sample
            // i lies at x = 10 + i * (W - 23) / 16. Value v counts from the bottom, so 0 is at y =
            // 10 + H - 23 and 255 is at y = 10.
            const int y150 = 10 + (H - 23) - 150 * (H - 23) / 255;
            mouse(dlg, WM_LBUTTONDOWN, graphPoint(dlg, x8, y150));
            // The label shows the input of the picked sample in per cent: 128 of 255 is 50.2,
            // shown as 50. A press that missed the point would leave another text here.
            label = itemText(dlg, IDC_CURVE_INPUT_C);
            const int y200 = 10 + (H - 23) - 200 * (H - 23) / 255;
            LARGE_INTEGER f, t0, t1;
            QueryPerformanceFrequency(&f);
            QueryPerformanceCounter(&t0);
            // Ten equal steps, the last one exactly at y200. The messages are sent and not posted,
            // so the time taken covers the dialog's handling of each move. It is printed for
            // information and has no limit to meet.
            for (int i = 0; i < 10; ++i) mouse(dlg, WM_MOUSEMOVE, graphPoint(dlg, x8, y150 - (y150 - y200) * (i + 1) / 10));
            QueryPerformanceCounter(&t1);
            dragMs = (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart / 10;
            mouse(dlg, WM_LBUTTONUP, graphPoint(dlg, x8, y200));
            // Typing 50 % on the current sample of M, 100 % on Y; GCR is not selected.
            typeInto(dlg, IDC_CURVE_VALUE_M, "50");
            typeInto(dlg, IDC_CURVE_VALUE_Y, "100");
            // Makes both resolutions 720. The saved file then has a single DPI line, which the
            // last search looks for, in place of the DPIX and DPIY lines it was loaded from.
            typeInto(dlg, IDC_DCC_DPIY, "720");
            // The outer blanks are there to be trimmed: the saved title must be "Rolljet 50", with
            // the inner blank kept.
            typeInto(dlg, IDC_DCC_NAME, "  Rolljet 50  ");
            // Read after M and Y were typed, so it also shows that they left C alone: 200 * 100 /
            // 255 is 78.4, shown as 78.
            valueC = itemText(dlg, IDC_CURVE_VALUE_C);
            clickButton(dlg, IDC_FILE_SAVE);
            clickButton(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(caption, L"DCCﾌｧｲﾙ編集 - [" + hwWideOf(path) + L"]");
    EXPECT_EQ(name, "Rolljet");
    EXPECT_EQ(dpiY, "360");
    EXPECT_EQ(label, "50 %");
    EXPECT_EQ(valueC, "78");  // about 200 in per cent
    printf("DCC editor drag step: %.2f ms\n", dragMs);
    EXPECT_STREQ(buf, path.c_str());

    ToneCurve* tc = nullptr;
    DccSettings d = readDcc(path, &tc);
    EXPECT_STREQ(tc->szTitle, "Rolljet 50");
    EXPECT_EQ(d.nDpiX, 720);
    EXPECT_EQ(d.nDpiY, 720);
    // A curve takes 512 entries: 256 flags that mark the control points, then 256 values. The
    // curves follow each other as C, M, Y, K and GCR, so 1 * 512 + 256 + 128 is the value of M at
    // input 128.
    EXPECT_EQ(tc->pItems[0 * 512 + 128], 1);
    EXPECT_NEAR(tc->pItems[0 * 512 + 256 + 128], 200, 1);  // as near as the graph's pixels come
    EXPECT_EQ(tc->pItems[1 * 512 + 256 + 128], 128);  // 50 % in single precision
    EXPECT_EQ(tc->pItems[2 * 512 + 256 + 128], 255);
    EXPECT_EQ(tc->pItems[4 * 512 + 256 + 128], 60);  // GCR untouched under "CMYK全ｲﾝｸ"
    EXPECT_NE(readText(path).find("DPI    = 720;"), std::string::npos);
    jPFToneReleaseToneCurve(tc);
}

TEST(HuewayToneDlg, ContrastRightClickAndEmptyValues)
{
    const std::string path = hwTempPath("contrast.tnc");
    ASSERT_TRUE(hwWriteText(path, "TONE c =    0,+16,+32,+48,+64,+80,+96,+112, 100,+144,+160,+176,+192,+208,+224,+240, 200;\r\n"
                                  "TONE k =    0,+16,+32,+48,+64,+80,+96,+112,+128,+144,+160,+176,+192,+208,+224,+240,   0;\r\n"));
    char buf[MAX_PATH];
    strcpy(buf, path.c_str());
    int r = runDialog([&] { return jPFToneCmykToneCurveDlg(NULL, buf); },
        [&](HWND dlg) {
            int W, H;
            graphSize(dlg, &W, &H);
            // Contrast: the last sample of C from 200 to 100 halves the curve; K ends at 0 and stays.
            clickButton(dlg, IDC_CURVE_CONTRAST);
            clickButton(dlg, IDC_CURVE_C);
            clickButton(dlg, IDC_CURVE_ALL);
            const int x16 = 10 + 16 * (W - 23) / 16;
            // Scaling the end from 200 to 100 halves the whole of C, so its middle point goes from
            // 100 to 50. The later right click has to aim at 50 for that reason.
            mouse(dlg, WM_LBUTTONDOWN, graphPoint(dlg, x16, 10 + (H - 23) - 200 * (H - 23) / 255));
            mouse(dlg, WM_MOUSEMOVE, graphPoint(dlg, x16, 10 + (H - 23) - 100 * (H - 23) / 255));
            mouse(dlg, WM_LBUTTONUP, graphPoint(dlg, x16, 10 + (H - 23) - 100 * (H - 23) / 255));
            clickButton(dlg, IDC_CURVE_CONTRAST);
            // A right click on C's middle point removes it; on the first sample nothing.
            const int x8 = 10 + 8 * (W - 23) / 16;
            clickButton(dlg, IDC_CURVE_C);
            mouse(dlg, WM_RBUTTONDOWN, graphPoint(dlg, x8, 10 + (H - 23) - 50 * (H - 23) / 255));
            // Aims at the first sample, which lies at input 0 and value 0 in the lower left corner
            // of the plot. The end points must stay, since the curve is drawn between them.
            mouse(dlg, WM_RBUTTONDOWN, graphPoint(dlg, 10, 10 + (H - 23)));
            // An empty value on the first sample keeps its point.
            mouse(dlg, WM_LBUTTONDOWN, graphPoint(dlg, 10, 10 + (H - 23)));
            // Pressed and released without a move: this makes the first sample the current one, so
            // that the empty text typed next applies to it.
            mouse(dlg, WM_LBUTTONUP, graphPoint(dlg, 10, 10 + (H - 23)));
            typeInto(dlg, IDC_CURVE_VALUE_C, "");
            // A drag cancelled with the right button restores the curve.
            mouse(dlg, WM_LBUTTONDOWN, graphPoint(dlg, 10, 10 + (H - 23)));
            // Pulls the first sample nearly to the top. If the right button did not undo this, the
            // saved value at input 0 would be close to 255 and not 0.
            mouse(dlg, WM_MOUSEMOVE, graphPoint(dlg, 10, 20));
            mouse(dlg, WM_RBUTTONDOWN, graphPoint(dlg, 10, 20));
            // Save writes the file at once, and Cancel afterwards does not take that back. The
            // dialog returns 0, yet the file holds the edits.
            clickButton(dlg, IDC_FILE_SAVE);
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(r, 0);
    ToneCurve* tc = jPFToneCreateToneCurve(4);
    ASSERT_EQ(jPFToneLoadCmykToneCurve(tc, path.c_str()), 1);
    EXPECT_NEAR(tc->pItems[0 * 512 + 255 + 256], 100, 1);
    // This flag is what proves the removal. The value at 128 is about 50 with or without the
    // point, as 128 * 100 / 255 is 50.2.
    EXPECT_EQ(tc->pItems[0 * 512 + 128], 0);  // removed
    EXPECT_EQ(tc->pItems[0 * 512 + 0], 1);    // the ends stay
    EXPECT_EQ(tc->pItems[0 * 512 + 256 + 0], 0);
    EXPECT_NEAR(tc->pItems[0 * 512 + 256 + 128], 50, 1);  // straight from (0, 0) to (255, 100)
    // A curve that ends at 0 has no factor that would bring its end to another value, so K is left
    // as it was.
    EXPECT_EQ(tc->pItems[3 * 512 + 256 + 255], 0);
    jPFToneReleaseToneCurve(tc);
}

TEST(HuewayToneDlg, BkcOpenedOnAFolderAsksForAName)
{
    // A folder path gives a fresh table; its first Save is a Save As in that folder.
    std::string folder = hwTempPath("bkcfolder");
    // The result is not looked at, so a folder left by an earlier run does no harm.
    CreateDirectoryA(folder.c_str(), NULL);
    char buf[MAX_PATH];
    // The closing backslash is what tells the path of a folder from that of a file.
    snprintf(buf, sizeof buf, "%s\\", folder.c_str());
    std::wstring caption;
    std::string title, value;
    int sawFileDialog = 0;
    int r = runDialog([&] { return jPFToneBkcCurveDlg(NULL, buf); },
        [&](HWND dlg) {
            caption = captionOf(dlg);
            title = itemText(dlg, IDC_BKC_TITLE);
            typeInto(dlg, IDC_BKC_VALUE, "50");  // sample 0 takes 128
            value = itemText(dlg, IDC_BKC_VALUE);
            // Save has no file name yet and opens a modal file dialog, so the click must not wait
            // for its handler.
            clickButtonAsync(dlg, IDC_FILE_SAVE);
            HWND fd = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
            sawFileDialog = fd != NULL;
            if (fd) {
                // Type the name and accept, as a user does in the save dialog.
                HWND edit = GetDlgItem(fd, 0x47C);  // the file name box
                // The name box has one of two control numbers, depending on the style of the file
                // dialog. If it is a combo box, the text goes to the edit control inside it,
                // otherwise to the control itself.
                if (!edit) edit = GetDlgItem(fd, 0x480);
                HWND child = edit ? FindWindowExA(edit, NULL, "Edit", NULL) : NULL;
                // Typed without folder or ending. The checks expect the folder from buf and an
                // added ".bkc", and they expect buf to hold the full path after OK.
                SendMessageA(child ? child : edit, WM_SETTEXT, 0, (LPARAM)"ktable");
                SendMessageA(fd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(fd, IDOK));
                for (int i = 0; i < 300 && IsWindow(fd); ++i) Sleep(10);
            }
            // Joins the caption after the save to the one from before, so that one comparison
            // covers both. The brackets are empty until the table has a file.
            caption = captionOf(dlg) + L"|" + caption;
            clickButton(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(title, hwUntitledName());
    EXPECT_EQ(value, "50");
    EXPECT_EQ(sawFileDialog, 1);
    const std::string saved = folder + "\\ktable.bkc";
    EXPECT_STREQ(buf, saved.c_str());
    EXPECT_EQ(caption, L"K補正ﾃｰﾌﾞﾙの編集 - [" + hwWideOf(saved) + L"]|K補正ﾃｰﾌﾞﾙの編集 - []");
    // The new table's title, as the file keeps it.
    EXPECT_NE(readText(saved).find("TITLE  = " + hwUntitledName()), std::string::npos) << readText(saved);
    EXPECT_NE(readText(saved).find("TONE   =   0,128"), std::string::npos) << readText(saved);
}

TEST(HuewayToneDlg, MissingFileAndFailedSave)
{
    char buf[MAX_PATH];
    strcpy(buf, hwTempPath("absent.bkc").c_str());
    std::wstring box;
    int r = runDialog([&] { return jPFToneBkcCurveDlg(NULL, buf); },
        [&](HWND dlg) {
            // No editor opens for a missing file, so the dialog handed to the script is the
            // message box itself. Its text is gathered from the static controls, and its own OK
            // ends the run with result 0.
            std::wstring text;
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[32] = "";
                GetClassNameA(c, cls, sizeof cls);
                if (strcmp(cls, "Static") == 0) text += windowTextW(c);
            }
            box = text;
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(box, L"ﾄｰﾝｶｰﾌﾞﾌｧｲﾙが見つかりません。\n[" + hwWideOf(buf) + L"]");

    // A save that cannot be written (another program holds the file) says so and keeps the
    // editor open.
    const std::string path = hwTempPath("held.bkc");
    ASSERT_TRUE(hwWriteText(path, "TONE   = 128,100\r\n"));
    strcpy(buf, path.c_str());
    std::wstring saveBox, caption;
    runDialog([&] { return jPFToneBkcCurveDlg(NULL, buf); },
        [&](HWND dlg) {
            // Share mode 0 keeps others from opening the file while the handle is open, which
            // makes the save fail. It is opened after the editor has loaded the file, since taking
            // it earlier would stop the load instead.
            HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
            clickButtonAsync(dlg, IDC_FILE_SAVE);
            saveBox = answerBox(dlg, IDOK);
            // The caption must still name the file: a failed save changes neither the editor's
            // path nor its state.
            caption = captionOf(dlg);
            CloseHandle(held);
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(saveBox, L"ﾌｧｲﾙを保存できませんでした。\n[" + hwWideOf(path) + L"]");
    EXPECT_EQ(caption, L"K補正ﾃｰﾌﾞﾙの編集 - [" + hwWideOf(path) + L"]");
}

namespace {

// The file type the file dialog that `button` opens offers first; the file dialog is cancelled.
std::wstring fileTypeOffered(HWND dlg, int button)
{
    clickButtonAsync(dlg, button);
    HWND fd = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
    if (!fd) return L"<no file dialog>";
    // The text of a combo box is that of its selected entry, which is the filter the dialog starts
    // with.
    std::wstring type = windowTextW(GetDlgItem(fd, 0x470));  // the file type box
    SendMessageA(fd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(fd, IDCANCEL));
    // Waits up to about three seconds until the file dialog is gone, since its owner does not take
    // clicks from a user before that.
    for (int i = 0; i < 300 && IsWindow(fd); ++i) Sleep(10);
    return type;
}

}  // namespace

// The file type a Save As (or browse) dialog of the editors offers, in the interface language:
// the file dialog takes its filter in the ANSI code page, which holds no Japanese under the
// English interface.
TEST(HuewayEditors, FileTypesReadInTheInterfaceLanguage)
{
    // The language is the library's own decision on this machine. The test takes it as given and
    // checks the matching column, so a run covers one of the two languages.
    const bool ja = jLangDecideJapanese() != 0;
    struct Case {
        const char* name;
        int (*open)(HWND, char*);
        int button;
        const wchar_t *japanese, *english;
    } cases[] = {
        {"CMYK profile", jPFCmykProfileDlg, IDC_FILE_SAVEAS, L"ICCﾌﾟﾛﾌｧｲﾙ (*.ICC)", L"ICC profile (*.ICC)"},
        {"K correction", jPFToneBkcCurveDlg, IDC_FILE_SAVEAS, L"BKCﾌｧｲﾙ (*.BKC)", L"BKC file (*.BKC)"},
        {"device curves", jPFToneDccDlg, IDC_FILE_SAVEAS, L"DCCﾌｧｲﾙ (*.dcc)", L"DCC file (*.dcc)"},
        {"tone curves", jPFToneCmykToneCurveDlg, IDC_FILE_SAVEAS, L"ﾄｰﾝｶｰﾌﾞﾌｧｲﾙ (*.tnc)", L"Tone curve file (*.tnc)"},
    };
    // The four editors share one signature, so a table can run them all. They open on an empty
    // path, and the trace names the case in a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[MAX_PATH] = "";
        std::wstring type;
        runDialog([&] { return c.open(NULL, buf); },
            [&](HWND dlg) {
                type = fileTypeOffered(dlg, c.button);
                clickButton(dlg, IDCANCEL);
            });
        EXPECT_EQ(type, ja ? c.japanese : c.english);
    }
    // The device-link dialog's browse for its output.
    CmsSettings cms = linkSettings();
    std::wstring type;
    runDialog([&] { return jCmsDeviceLinkDlg(NULL, &cms); },
        [&](HWND dlg) {
            type = fileTypeOffered(dlg, IDC_LINK_BROWSE_OUTPUT);
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(type, ja ? L"ICCﾌﾟﾛﾌｧｲﾙ (*.icc, *.icm)" : L"ICC profile (*.icc, *.icm)");
}

// ---- CMYK profile editor ----------------------------------------------------------------------------

TEST(HuewayProfileDlg, ToneValuesAndSaveWithTheIccEnding)
{
    CmykProfile* p = jPFCmykCreateProfile();
    strcpy(p->szName, "edited");
    // The comment has a bare line feed. The edit control shows it as carriage return and line
    // feed, and saving must turn it back, as the two comment checks require.
    strcpy(p->szComment, "line one\nline two");
    const std::string base = hwTempPath("profile-edit");
    ASSERT_EQ(jPFCmykSaveProfile(p, (base + ".ICC").c_str()), 1);
    jPFCmykReleaseProfile(p);
    // Saved under a name without the ending: Save appends ".icc".
    ASSERT_TRUE(CopyFileA((base + ".ICC").c_str(), (base + ".lnk2").c_str(), FALSE));
    char buf[MAX_PATH];
    strcpy(buf, (base + ".ICC").c_str());
    std::string name, comment, label;
    double dragMs = 0;
    int r = runDialog([&] { return jPFCmykProfileDlg(NULL, buf); },
        [&](HWND dlg) {
            name = itemText(dlg, IDC_PROF_NAME);
            comment = itemText(dlg, IDC_PROF_COMMENT);
            HWND tone = NULL;
            // The tone page is a child window of the dialog and is recognised by holding the
            // graph. The later clicks and mouse points go to this page, because GetDlgItem
            // searches direct children only.
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgItem(c, IDC_CURVE_GRAPH)) tone = c;
            ASSERT_TRUE(tone);
            // Output curves, K only: drag sample 32 (input 128) from 128 to 64.
            clickButton(tone, IDC_PROF_OUTPUTSET);
            clickButton(tone, IDC_CURVE_K);
            int W, H;
            graphSize(tone, &W, &H);
            // The profile curves have 65 samples, so 64 steps fill the plot and sample 32 is in
            // the middle.
            const int x = 10 + 32 * (W - 23) / 64;
            mouse(tone, WM_LBUTTONDOWN, graphPoint(tone, x, 10 + (H - 23) - 128 * (H - 23) / 255));
            // The four input labels have consecutive numbers in the order C, M, Y, K, so an offset
            // of 3 gives the label of K.
            label = itemText(tone, IDC_CURVE_INPUT_C + 3);
            LARGE_INTEGER f, t0, t1;
            QueryPerformanceFrequency(&f);
            QueryPerformanceCounter(&t0);
            for (int i = 0; i <= 8; ++i)
                mouse(tone, WM_MOUSEMOVE, graphPoint(tone, x, 10 + (H - 23) - (128 - 8 * i) * (H - 23) / 255));
            QueryPerformanceCounter(&t1);
            dragMs = (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart / 9;
            // Released at the top of the plot, far from the last move. The curve must keep the 64
            // of that move, so the release position does not count as a value.
            mouse(tone, WM_LBUTTONUP, graphPoint(tone, x, 10));
            typeInto(tone, IDC_CURVE_VALUE_C, "50");  // C is not selected, but its edit still sets it
            typeInto(dlg, IDC_PROF_NAME, "renamed");
            // No Save is clicked here: OK itself writes the profile to the path in buf, which is
            // read back below.
            clickButton(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(name, "edited");
    EXPECT_EQ(comment, "line one\r\nline two");
    EXPECT_EQ(label, "50 %");
    printf("profile editor drag step: %.2f ms\n", dragMs);
    EXPECT_STREQ(buf, (base + ".ICC").c_str());  // already ends in .icc
    CmykProfile* q = jPFCmykCreateProfile();
    ASSERT_EQ(jPFCmykLoadProfile(q, buf), 1);
    EXPECT_STREQ(q->szName, "renamed");
    EXPECT_STREQ(q->szComment, "line one\nline two");
    // Rows 4 to 7 hold the output curves in the order C, M, Y, K, so row 7 is the dragged K and
    // row 4 the typed C. Column 32 is the middle sample.
    EXPECT_EQ(q->ctrl[7][32], 1);
    EXPECT_NEAR(q->curve[7][32], 64, 1);
    EXPECT_EQ(q->curve[4][32], 128);  // output C: the typed 50 % went to the shown set's C
    EXPECT_EQ(q->ctrl[4][0], 1);
    jPFCmykReleaseProfile(q);

    strcpy(buf, (base + ".lnk2").c_str());
    runDialog([&] { return jPFCmykProfileDlg(NULL, buf); }, [&](HWND dlg) { clickButton(dlg, IDOK); });
    EXPECT_STREQ(buf, (base + ".lnk2.icc").c_str());
    // The grid alone takes 33^4 * 4 = 4743684 bytes, so a complete profile must be larger than
    // that.
    EXPECT_GT(hwReadAll(base + ".lnk2.icc").size(), 4743684u);
}

TEST(HuewayProfileDlg, ColourPageChangesNodesAroundTheColour)
{
    CmykProfile* p = jPFCmykCreateProfile();
    const std::string path = hwTempPath("cube.icc");
    ASSERT_EQ(jPFCmykSaveProfile(p, path.c_str()), 1);
    jPFCmykReleaseProfile(p);
    char buf[MAX_PATH];
    strcpy(buf, path.c_str());
    std::wstring result, afterInit;
    std::string outC, wantC;
    int r = runDialog([&] { return jPFCmykProfileDlg(NULL, buf); },
        [&](HWND dlg) {
            HWND tab = GetDlgItem(dlg, IDC_PROF_TAB);
            SendMessageA(tab, TCM_SETCURSEL, 1, 0);
            // TCM_SETCURSEL selects the tab but does not notify the parent. The notification is
            // sent by hand, as a user's click would cause it, or the page would not be switched.
            NMHDR n = {tab, IDC_PROF_TAB, (UINT)TCN_SELCHANGE};
            SendMessageA(dlg, WM_NOTIFY, IDC_PROF_TAB, (LPARAM)&n);
            HWND cube = NULL;
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgItem(c, IDC_CUBE_CHART)) cube = c;
            ASSERT_TRUE(cube);
            ASSERT_TRUE(IsWindowVisible(cube));
            // Current colour C 50 %, desired C 60 %: the node itself changes, with K = 0 only.
            typeInto(cube, IDC_CUBE_CUR_C, "50");
            // The new profile passes colours through unchanged, so an input of 50 % comes out as
            // 50 %.
            outC = itemText(cube, IDC_CUBE_OUT_C);
            typeInto(cube, IDC_CUBE_SATRANGE, "40");
            typeInto(cube, IDC_CUBE_HUERANGE, "60");
            typeInto(cube, IDC_CUBE_WANT_C, "60");
            wantC = itemText(cube, IDC_CUBE_WANT_C);
            clickButton(cube, IDC_CUBE_CHANGE);
            result = windowTextW(GetDlgItem(cube, IDC_CUBE_RESULT));
            clickButton(cube, IDC_CUBE_INIT);
            // Read after the initialising button: the output is back at 50, so the change of the
            // nodes was undone within the page.
            afterInit = windowTextW(GetDlgItem(cube, IDC_CUBE_OUT_C));
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(outC, "50");
    EXPECT_EQ(wantC, "60");
    EXPECT_NE(result.find(L" 格子点 変更しました。"), std::wstring::npos) ;
    // The message begins with the number of changed nodes. This check excludes zero, as the text
    // alone would match in that case too.
    EXPECT_NE(result.substr(0, 2), L"0 ");
    EXPECT_EQ(afterInit, L"50");
}

TEST(HuewayProfileDlg, NewAsksAndMissingFileIsReported)
{
    char buf[MAX_PATH];
    strcpy(buf, hwTempPath("absent.icc").c_str());
    std::wstring box;
    int r = runDialog([&] { return jPFCmykProfileDlg(NULL, buf); },
        [&](HWND dlg) {
            std::wstring text;
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[32] = "";
                GetClassNameA(c, cls, sizeof cls);
                if (strcmp(cls, "Static") == 0) text += windowTextW(c);
            }
            box = text;
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(box, L"ﾌﾟﾛﾌｧｲﾙが見つかりません。");

    CmykProfile* p = jPFCmykCreateProfile();
    strcpy(p->szName, "keep me");
    const std::string path = hwTempPath("new.icc");
    ASSERT_EQ(jPFCmykSaveProfile(p, path.c_str()), 1);
    jPFCmykReleaseProfile(p);
    strcpy(buf, path.c_str());
    std::string afterNo, afterYes;
    std::wstring ask, caption;
    runDialog([&] { return jPFCmykProfileDlg(NULL, buf); },
        [&](HWND dlg) {
            // New asks before it throws the data away. Answering No must keep the name, and Yes
            // must bring the untitled name and an empty path in the caption.
            clickButtonAsync(dlg, IDC_FILE_NEW);
            ask = answerBox(dlg, IDNO);
            afterNo = itemText(dlg, IDC_PROF_NAME);
            clickButtonAsync(dlg, IDC_FILE_NEW);
            answerBox(dlg, IDYES);
            afterYes = itemText(dlg, IDC_PROF_NAME);
            caption = captionOf(dlg);
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(ask, L"初期化します。いいですか？");
    EXPECT_EQ(afterNo, "keep me");
    EXPECT_EQ(afterYes, hwUntitledName());
    EXPECT_EQ(caption, L"ﾌﾟﾛﾌｧｲﾙ編集 - []");
}

TEST(HuewayLinkDlg, SwatchOpensThePickerOnTheGivenColour)
{
    CmsSettings cms = linkSettings();
    cms.nPaperMode = 2;
    cms.nPaperC = 10, cms.nPaperM = 20, cms.nPaperY = 30, cms.nPaperK = 40;
    int sawPicker = 0, okPicked = 0;
    // A copy goes to the dialog procedure directly, so the paper colour can be checked for what
    // the picker did to it.
    CmsSettings edit = cms;
    runDialog([&] { return (int)DialogBoxParamW(GetModuleHandleA("Hueway.dll"), L"CMSLINKDLG", NULL, linkProc(),
                        (LPARAM)&edit); },
        [&](HWND dlg) {
            // Posted and not sent: the handler runs the modal picker and would not return to the
            // script until the picker had closed.
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LINK_SWATCH, STN_CLICKED), (LPARAM)GetDlgItem(dlg, IDC_LINK_SWATCH));
            HWND pick = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
            sawPicker = pick != NULL;
            if (pick) {
                // Cancelled: the paper colour stays.
                SendMessageA(pick, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                for (int i = 0; i < 200 && IsWindow(pick); ++i) Sleep(10);
            }
            // The second time OK is pressed with nothing changed. The colour must come back as it
            // went in, so 10 for C and 40 for K also cover the conversion to and from the picker.
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LINK_SWATCH, STN_CLICKED), (LPARAM)GetDlgItem(dlg, IDC_LINK_SWATCH));
            pick = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
            if (pick) {
                SendMessageA(pick, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                for (int i = 0; i < 200 && IsWindow(pick); ++i) Sleep(10);
                okPicked = 1;
            }
            clickButton(dlg, IDCANCEL);
        });
    EXPECT_EQ(sawPicker, 1);
    EXPECT_EQ(okPicked, 1);
    EXPECT_EQ(edit.nPaperC, 10);
    EXPECT_EQ(edit.nPaperK, 40);
}

TEST(HuewayProfileDlg, ColourPageRangesByMouse)
{
    CmykProfile* p = jPFCmykCreateProfile();
    const std::string path = hwTempPath("ranges.icc");
    ASSERT_EQ(jPFCmykSaveProfile(p, path.c_str()), 1);
    jPFCmykReleaseProfile(p);
    char buf[MAX_PATH];
    strcpy(buf, path.c_str());
    std::string first[3], satRange, hueRange;
    std::wstring lText, kText, result;
    int r = runDialog([&] { return jPFCmykProfileDlg(NULL, buf); },
        [&](HWND dlg) {
            HWND tab = GetDlgItem(dlg, IDC_PROF_TAB);
            SendMessageA(tab, TCM_SETCURSEL, 1, 0);
            NMHDR n = {tab, IDC_PROF_TAB, (UINT)TCN_SELCHANGE};
            SendMessageA(dlg, WM_NOTIFY, IDC_PROF_TAB, (LPARAM)&n);
            HWND cube = NULL;
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgItem(c, IDC_CUBE_CHART)) cube = c;
            ASSERT_TRUE(cube);
            // The page opens on the chart's first colour: red at middle lightness.
            first[0] = itemText(cube, IDC_CUBE_CUR_C);
            first[1] = itemText(cube, IDC_CUBE_CUR_M);
            first[2] = itemText(cube, IDC_CUBE_CUR_Y);
            // Page point at a fraction of a control's inner area.
            auto at = [&](int id, double fx, double fy) {
                RECT rc;
                GetWindowRect(GetDlgItem(cube, id), &rc);
                // Leaves out one pixel of border on each side, so fractions from 0 to 1 stay
                // inside the control. The point is then converted to the page, which receives the
                // mouse messages.
                POINT pt = {rc.left + 1 + (int)((rc.right - rc.left - 2) * fx), rc.top + 1 + (int)((rc.bottom - rc.top - 2) * fy)};
                ScreenToClient(cube, &pt);
                return pt;
            };
            // A lightness range from a quarter to three quarters, a K range over the first third.
            mouse(cube, WM_LBUTTONDOWN, at(IDC_CUBE_LBAR, 0.5, 0.25));
            mouse(cube, WM_MOUSEMOVE, at(IDC_CUBE_LBAR, 0.5, 0.75));
            mouse(cube, WM_LBUTTONUP, at(IDC_CUBE_LBAR, 0.5, 0.75));
            lText = windowTextW(GetDlgItem(cube, IDC_CUBE_LTEXT));
            mouse(cube, WM_LBUTTONDOWN, at(IDC_CUBE_KBAR, 0.0, 0.5));
            mouse(cube, WM_MOUSEMOVE, at(IDC_CUBE_KBAR, 0.33, 0.5));
            mouse(cube, WM_LBUTTONUP, at(IDC_CUBE_KBAR, 0.33, 0.5));
            kText = windowTextW(GetDlgItem(cube, IDC_CUBE_KTEXT));
            // A hue and saturation selection around the chart's middle.
            mouse(cube, WM_LBUTTONDOWN, at(IDC_CUBE_CHART, 0.5, 0.3));
            mouse(cube, WM_MOUSEMOVE, at(IDC_CUBE_CHART, 0.35, 0.1));
            mouse(cube, WM_LBUTTONUP, at(IDC_CUBE_CHART, 0.35, 0.1));
            satRange = itemText(cube, IDC_CUBE_SATRANGE);
            hueRange = itemText(cube, IDC_CUBE_HUERANGE);
            // More cyan than the profile gives now.
            const int c = atoi(itemText(cube, IDC_CUBE_WANT_C).c_str());
            typeInto(cube, IDC_CUBE_WANT_C, std::to_string(c + 20).c_str());
            clickButton(cube, IDC_CUBE_CHANGE);
            result = windowTextW(GetDlgItem(cube, IDC_CUBE_RESULT));
            clickButton(dlg, IDOK);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(first[0], "0");
    EXPECT_EQ(first[1], "100");
    EXPECT_EQ(first[2], "100");
    EXPECT_EQ(lText.substr(0, 3), L"L: ");
    int lo = -1, hi = -1;
    // Both numbers must be read for the result to be 2, so a changed wording stops the test before
    // the limits are compared.
    ASSERT_EQ(swscanf(lText.c_str(), L"L: %d %% ～ %d %%", &lo, &hi), 2);
    EXPECT_NEAR(lo, 25, 2);
    EXPECT_NEAR(hi, 75, 2);
    EXPECT_EQ(kText.substr(0, 6), L"K: 0 %");
    EXPECT_GT(atoi(satRange.c_str()), 20);
    EXPECT_GT(atoi(hueRange.c_str()), 60);
    ASSERT_NE(result.find(L" 格子点 変更しました。"), std::wstring::npos);
    const int changed = _wtoi(result.c_str());
    EXPECT_GT(changed, 0);
    // Only nodes of the K range changed; full K is outside it.
    CmykProfile* q = jPFCmykCreateProfile();
    ASSERT_EQ(jPFCmykLoadProfile(q, buf), 1);
    int differ = 0, outsideK = 0;
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    // The value a node has in a new profile: node n stands for 8 * n, less 1 at
                    // the last one, so 31 gives 248 and 32 gives 255 and not 256. A grid entry
                    // equal to this was not changed.
                    const uint32_t id = ((uint32_t)(8 * c - c / 32) << 24) | ((uint32_t)(8 * m - m / 32) << 16) |
                        ((uint32_t)(8 * y - y / 32) << 8) | (uint32_t)(8 * k - k / 32);
                    if (q->grid[c][m][y][k] == id) continue;
                    ++differ;
                    // A third of the K bar ends near node 10.6 of 32 (0.33 * 32). Node 11 is
                    // allowed for rounding, and a change above it would be outside the chosen
                    // range.
                    if (k > 11) ++outsideK;
                }
    jPFCmykReleaseProfile(q);
    EXPECT_GT(differ, 0);
    // A counted node may round back to its old value, so fewer may differ than were reported, but
    // not more.
    EXPECT_LE(differ, changed);
    EXPECT_EQ(outsideK, 0);
}
