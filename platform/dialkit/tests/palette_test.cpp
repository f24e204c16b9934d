// The palette control: colours copied in and read back, what each click reports to the owner
// (swatch, target squares, none, swap), registration of the current colour, and scrolling of a
// palette larger than the control.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "jdialkit.h"
#include "jdraw.h"

namespace {

// One notification as the owner received it. The code tells which half is filled: paint for
// DKPAL_CN_PAINTPEN, value for any other code; the other half stays zero.
struct Seen {
    UINT code;
    DkPalPaint paint;
    int value;
};
// Grows by one entry per notification and is shared by the tests, so its size means something only
// since the last clear().
std::vector<Seen> g_seen;

// The header is read first because its code decides which record lParam points to. The record is
// copied by value, so a test can look at it after the message that carried it has returned.
LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == 0x9001 && lParam) {
        Seen s;
        memset(&s, 0, sizeof s);
        s.code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (s.code == DKPAL_CN_PAINTPEN)
            s.paint = *reinterpret_cast<const DkPalPaint*>(lParam);
        else
            s.value = reinterpret_cast<const DkPalValue*>(lParam)->nValue;
        g_seen.push_back(s);
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Runs once per test. From the second test on, RegisterClassA fails because the class already
// exists; the result is ignored and the first registration serves.
HWND makeOwner()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PalTestOwner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "PalTestOwner", "palette", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

// Gives item i a colour that can be worked out from its index: item 5 is RGB(5, 250, 35). RGB
// keeps only the low byte of each part, so the colours repeat after 256 items; item 256 equals
// item 0.
std::vector<Cref2> colours(int n)
{
    std::vector<Cref2> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        jCref2Init(&v[static_cast<size_t>(i)]);
        jCref2SetRGB(&v[static_cast<size_t>(i)], RGB(i, 255 - i, (i * 7) & 0xFF));
    }
    return v;
}

// The notification holds its colours as plain bytes, so they are copied into a real Cref2 before
// jDcolGetRGB reads them.
DWORD rgbOf(const BYTE* cref)
{
    Cref2 c;
    memcpy(&c, cref, sizeof c);
    return jDcolGetRGB(&c);
}

// Cleared first, so a message that fills nothing reads back as zeros and not as stack contents.
DkPalInfo info(HWND pal)
{
    DkPalInfo i;
    memset(&i, 0, sizeof i);
    SendMessageA(pal, JDCPAL_GETINFO, 0, reinterpret_cast<LPARAM>(&i));
    return i;
}

// The point is relative to the first row shown, so the info must be read after the last scroll.
// With 8 columns and nFirstRow 2, item 17 lies in row 17 / 8 - 2 = 0, column 1. nColumns must not
// be zero.
POINT cellCentre(const DkPalInfo& i, int item)
{
    const int row = item / i.nColumns - i.nFirstRow, col = item % i.nColumns;
    return {i.rcGrid.left + col * i.nCell + i.nCell / 2, i.rcGrid.top + row * i.nCell + i.nCell / 2};
}

// The messages are sent, not posted, so both have been handled on return and g_seen can be checked
// without pumping a queue.
void clickAt(HWND pal, POINT p)
{
    SendMessageA(pal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(pal, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

class PaletteControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner_ = makeOwner();
        pal_ = jdcPalCreate(owner_, 391, 1);
        ASSERT_NE(pal_, nullptr);
        // The fixed size matters to the scrolling test: 400 swatches must not fit, or nFirstRow
        // would stay 0 there.
        SetWindowPos(pal_, NULL, 0, 0, 180, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
        // Drops whatever creating and sizing the control may have reported, so a test starts
        // counting from nothing.
        g_seen.clear();
    }
    void TearDown() override { DestroyWindow(owner_); }
    HWND owner_ = nullptr, pal_ = nullptr;
};

TEST_F(PaletteControl, ColoursAreCopiedInAndReadBack)
{
    std::vector<Cref2> c = colours(40);
    EXPECT_EQ(1, SendMessageA(pal_, JDCPAL_SETCOLORS, reinterpret_cast<WPARAM>(c.data()), 40));
    c.clear();  // the control keeps its own copy
    EXPECT_EQ(40, info(pal_).nItems);
    Cref2 out;
    EXPECT_EQ(1, SendMessageA(pal_, JDCPAL_GETITEM, 39, reinterpret_cast<LPARAM>(&out)));
    // Item 39 by the formula in colours(): green is 255 - 39 = 216 and blue is 273 & 0xFF = 17.
    EXPECT_EQ(static_cast<DWORD>(RGB(39, 216, (39 * 7) & 0xFF)), jDcolGetRGB(&out));
    EXPECT_EQ(0, SendMessageA(pal_, JDCPAL_GETITEM, 40, reinterpret_cast<LPARAM>(&out))) << "past the items";
    EXPECT_EQ(0, SendMessageA(pal_, JDCPAL_GETITEM, 0, 0)) << "no record to fill";
    // A count without colours, or a negative one, loads nothing.
    EXPECT_EQ(1, SendMessageA(pal_, JDCPAL_SETCOLORS, 0, 5));
    EXPECT_EQ(0, info(pal_).nItems);
    std::vector<Cref2> d = colours(3);
    SendMessageA(pal_, JDCPAL_SETCOLORS, reinterpret_cast<WPARAM>(d.data()), -2);
    EXPECT_EQ(0, info(pal_).nItems);
    EXPECT_EQ(0, SendMessageA(pal_, JDCPAL_RESERVED1, 0, 0));
    EXPECT_EQ(1, SendMessageA(pal_, JDCPAL_SETMODE, 12, 0));
    EXPECT_EQ(12, info(pal_).nMode);
    EXPECT_TRUE(g_seen.empty()) << "loading reports nothing";
}

// One user's sequence of clicks, each with what it reports.
TEST_F(PaletteControl, ClicksReportTheirColourTargetAndStates)
{
    std::vector<Cref2> c = colours(40);
    SendMessageA(pal_, JDCPAL_SETCOLORS, reinterpret_cast<WPARAM>(c.data()), 40);
    Cref2 black;
    jCref2Init(&black);
    // Pen and fill both start switched on and black. The first step relies on this when it expects
    // a black pen that is on.
    DkPalSel sel = {1, 1, &black, &black};
    SendMessageA(pal_, JDCPAL_SETSEL, reinterpret_cast<WPARAM>(&sel), 0);
    // Target 2 is the fill and 1 is the pen, as the steps below show.
    SendMessageA(pal_, JDCPAL_SETTARGET, 2, 0);
    const DkPalInfo i = info(pal_);
    ASSERT_GT(i.nColumns, 1);
    const POINT penOnly = {i.rcPen.right - 2, i.rcPen.bottom - 2};  // the pen square, clear of the fill square
    const POINT fillOnly = {i.rcFill.left + 2, i.rcFill.top + 2};
    const POINT none = {(i.rcNone.left + i.rcNone.right) / 2, (i.rcNone.top + i.rcNone.bottom) / 2};
    const POINT swap = {(i.rcSwap.left + i.rcSwap.right) / 2, (i.rcSwap.top + i.rcSwap.bottom) / 2};
    // These three bits are expected in each paint report. The low bits tell what changed: 0x01 the
    // pen, 0x02 the fill, 0x03 both after a swap.
    constexpr DWORD kAll = 0x08 | 0x10 | 0x20;
    // The steps form a chain, each starting from the state the one before left, so they can't be
    // reordered or run alone. Switching the pen off keeps its colour RGB(0, 255, 0). The swap then
    // moves that colour and the off state to the fill, while the pen takes RGB(5, 250, 35) and is
    // on. Cell 40 is the first one past items 0 to 39.
    struct Step {
        const char* what;
        POINT at;
        UINT code;      // 0: nothing reported
        DWORD flags;    // CN_PAINTPEN
        int value;      // CN_SETVALUE
        int target;     // afterwards
        DWORD pen, fill;  // colours reported (CN_PAINTPEN)
        int penOn, fillOn;
    } steps[] = {
        {"swatch 5 colours the fill", cellCentre(i, 5), DKPAL_CN_PAINTPEN, 0x02 | kAll, 0, 2, 0, RGB(5, 250, 35), 1, 1},
        {"the fill square again: no change", fillOnly, 0, 0, 0, 2, 0, 0, 0, 0},
        {"the pen square becomes the target", penOnly, DKPAL_CN_SETVALUE, 0, 1, 1, 0, 0, 0, 0},
        {"swatch 0 colours the pen", cellCentre(i, 0), DKPAL_CN_PAINTPEN, 0x01 | kAll, 0, 1, RGB(0, 255, 0),
         RGB(5, 250, 35), 1, 1},
        {"none switches the pen off", none, DKPAL_CN_PAINTPEN, 0x01 | kAll, 0, 1, RGB(0, 255, 0), RGB(5, 250, 35), 0, 1},
        {"swap exchanges pen and fill", swap, DKPAL_CN_PAINTPEN, 0x03 | kAll, 0, 1, RGB(5, 250, 35), RGB(0, 255, 0), 1,
         0},
        {"an empty cell after the last swatch", cellCentre(i, 40), 0, 0, 0, 1, 0, 0, 0, 0},
        {"the fill square becomes the target", fillOnly, DKPAL_CN_SETVALUE, 0, 2, 2, 0, 0, 0, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        g_seen.clear();
        clickAt(pal_, st.at);
        if (!st.code) {
            EXPECT_TRUE(g_seen.empty());
        } else {
            // An assertion that stops the test, because the checks below read g_seen[0].
            ASSERT_EQ(1u, g_seen.size());
            EXPECT_EQ(st.code, g_seen[0].code);
            if (st.code == DKPAL_CN_SETVALUE) {
                EXPECT_EQ(st.value, g_seen[0].value);
            } else {
                EXPECT_EQ(st.flags, g_seen[0].paint.dwFlags);
                EXPECT_EQ(st.pen, rgbOf(g_seen[0].paint.pen));
                EXPECT_EQ(st.fill, rgbOf(g_seen[0].paint.fill));
                EXPECT_EQ(st.penOn, g_seen[0].paint.bPenOn);
                EXPECT_EQ(st.fillOn, g_seen[0].paint.bFillOn);
                EXPECT_EQ(pal_, g_seen[0].paint.hdr.hwndFrom);
                EXPECT_EQ(391u, g_seen[0].paint.hdr.idFrom);
            }
        }
        // Checked after silent steps too: a click that reports nothing must also leave the target
        // as it was.
        EXPECT_EQ(st.target, info(pal_).nTarget);
    }
}

TEST_F(PaletteControl, RegisteringAddsTheTargetsColourAsTheLastItem)
{
    std::vector<Cref2> c = colours(3);
    SendMessageA(pal_, JDCPAL_SETCOLORS, reinterpret_cast<WPARAM>(c.data()), 3);
    Cref2 red;
    jCref2Init(&red);
    jCref2SetRGB(&red, RGB(200, 0, 0));
    DkPalSel sel = {-1, -1, NULL, &red};
    SendMessageA(pal_, JDCPAL_SETSEL, reinterpret_cast<WPARAM>(&sel), 0);
    SendMessageA(pal_, JDCPAL_SETTARGET, 0, 0);  // anything but 1: the fill
    EXPECT_EQ(1, SendMessageA(pal_, JDCPAL_REGIST, 0, 0));
    // Nothing was cleared since SetUp, so a count of one also shows that loading, JDCPAL_SETSEL
    // and JDCPAL_SETTARGET reported nothing.
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ(static_cast<UINT>(DKPAL_CN_PALETTEITEM), g_seen[0].code);
    // The value is the index of the new item: the loaded colours take 0 to 2, so the next is 3.
    EXPECT_EQ(3, g_seen[0].value);
    Cref2 out;
    ASSERT_EQ(1, SendMessageA(pal_, JDCPAL_GETITEM, 3, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(static_cast<DWORD>(RGB(200, 0, 0)), jDcolGetRGB(&out));
}

TEST_F(PaletteControl, ALargePaletteScrollsAndClicksFollowTheScroll)
{
    std::vector<Cref2> c = colours(400);
    SendMessageA(pal_, JDCPAL_SETCOLORS, reinterpret_cast<WPARAM>(c.data()), 400);
    SendMessageA(pal_, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Read after the scroll, since cellCentre subtracts nFirstRow; an earlier copy would aim at
    // the wrong swatch.
    const DkPalInfo i = info(pal_);
    ASSERT_GT(i.nFirstRow, 0);
    const int item = i.nFirstRow * i.nColumns + 1;  // second swatch of the first row shown
    g_seen.clear();
    clickAt(pal_, cellCentre(i, item));
    ASSERT_EQ(1u, g_seen.size());
    // No target was set in this test, and the click is expected to colour the fill.
    EXPECT_EQ(jDcolGetRGB(&c[static_cast<size_t>(item)]), rgbOf(g_seen[0].paint.fill));
    for (int k = 0; k < 100; ++k)
        SendMessageA(pal_, WM_VSCROLL, SB_LINEDOWN, 0);
    const DkPalInfo end = info(pal_);
    // Rounds up so that a part-filled last row counts: 8 columns give 407 / 8 = 50 rows, 9 columns
    // give 408 / 9 = 45. The first row shown must stay below that number, however many line steps
    // were sent.
    const int rows = (400 + end.nColumns - 1) / end.nColumns;
    EXPECT_LT(end.nFirstRow, rows) << "scrolling stops at the last row";
}

}  // namespace
