// The CMYK colour picker driven as a user drives it: values typed in percent and in 256
// levels, the display switched, the hue field, lightness bar and K bar clicked, OK and Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dlgdriver.h"
#include "hueway.h"
#include "hwres.h"

namespace {

// Dialog position of a point of an area's inner rectangle (its frame less one pixel).
POINT inner(HWND dlg, int id, int x, int y, RECT* out = NULL)
{
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    MapWindowPoints(NULL, dlg, (POINT*)&r, 2);
    InflateRect(&r, -1, -1);
    if (out)
        *out = r;
    return POINT{r.left + x, r.top + y};
}

void click(HWND dlg, POINT p)
{
    SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(dlg, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void setMode256(HWND dlg, bool on)
{
    bool now = IsDlgButtonChecked(dlg, IDC_PICK_MODE256) == BST_CHECKED;
    if (now != on)
        clickButton(dlg, IDC_PICK_MODE256);
}

TEST(HuewayPick, PercentFiftyStores127)
{
    std::string shown, shown256, scale;
    uint32_t r = runDialog([&] { return jColorPickDlg(NULL, 0); },
                           [&](HWND dlg) {
                               setMode256(dlg, false);
                               typeInto(dlg, IDC_PICK_C, "50");
                               shown = itemText(dlg, IDC_PICK_C);
                               setMode256(dlg, true);
                               shown256 = itemText(dlg, IDC_PICK_C);
                               scale = itemText(dlg, IDC_PICK_UNITC);
                               setMode256(dlg, false);
                               clickButton(dlg, IDOK);
                           });
    EXPECT_EQ(127u << 24, r);
    EXPECT_EQ("50", shown);
    EXPECT_EQ("127", shown256);
    EXPECT_EQ("", scale);  // no unit in the 256-level display
}

TEST(HuewayPick, TypedValuesAreClamped)
{
    std::string m, y;
    uint32_t r = runDialog([&] { return jColorPickDlg(NULL, 0x01020304); },
                           [&](HWND dlg) {
                               setMode256(dlg, true);
                               typeInto(dlg, IDC_PICK_K, "300");
                               setMode256(dlg, false);
                               typeInto(dlg, IDC_PICK_M, "150");
                               m = itemText(dlg, IDC_PICK_M);
                               typeInto(dlg, IDC_PICK_Y, "10");
                               y = itemText(dlg, IDC_PICK_Y);
                               clickButton(dlg, IDOK);
                           });
    EXPECT_EQ(0x01FF19FFu, r);  // M 150 % -> 255, Y 10 % -> 25, K 300 -> 255
    EXPECT_EQ("100", m);
    EXPECT_EQ("10", y);
}

TEST(HuewayPick, CancelReturnsTheValuePassedIn)
{
    uint32_t r = runDialog([&] { return jColorPickDlg(NULL, 0x11223344); },
                           [&](HWND dlg) {
                               typeInto(dlg, IDC_PICK_C, "90");
                               click(dlg, inner(dlg, IDC_PICK_KBAR, 5, 3));
                               clickButton(dlg, IDCANCEL);
                           });
    EXPECT_EQ(0x11223344u, r);
}

// The bottom row of the hue field is grey (127 each), so the inks are 128 each before the
// lightness applies; with the lightness marker in the middle they stay so.
TEST(HuewayPick, BottomOfTheHueFieldIsGrey)
{
    std::string c, m, y;
    uint32_t r = runDialog([&] { return jColorPickDlg(NULL, 0); },
                           [&](HWND dlg) {
                               setMode256(dlg, true);
                               RECT bar;
                               inner(dlg, IDC_PICK_LBAR, 0, 0, &bar);
                               click(dlg, inner(dlg, IDC_PICK_LBAR, 3, (bar.bottom - bar.top) / 2));
                               RECT hue;
                               inner(dlg, IDC_PICK_HUE, 0, 0, &hue);
                               click(dlg, inner(dlg, IDC_PICK_HUE, 30, hue.bottom - hue.top - 1));
                               c = itemText(dlg, IDC_PICK_C);
                               m = itemText(dlg, IDC_PICK_M);
                               y = itemText(dlg, IDC_PICK_Y);
                               setMode256(dlg, false);
                               clickButton(dlg, IDOK);
                           });
    EXPECT_EQ("128", c);
    EXPECT_EQ("128", m);
    EXPECT_EQ("128", y);
    EXPECT_EQ(0x80808000u, r);
}

// The hue field as the ramp gives it, pixel for pixel; the number of pixels that differ
// (the cross, when there is one).
int hueFieldDiffers(HWND dlg)
{
    int cw = 0, ch = 0;
    std::vector<uint32_t> px = controlPixels(GetDlgItem(dlg, IDC_PICK_HUE), &cw, &ch);
    int w = cw - 2, h = ch - 2;
    auto ramp = [](int t) { return t <= 19 ? 12 * t : t <= 60 ? 255 : t <= 80 ? 960 - 12 * t : 0; };
    int differ = 0;
    for (int q = 0; q < 120; ++q) {
        int hue[3] = {ramp((q + 40) % 120), ramp(q), ramp((q + 80) % 120)};
        for (int i = 0; i < 64; ++i) {
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c)
                v = v << 8 | (uint32_t)(i * (hue[c] - 127) / 64 + 127);
            for (int y = h - h * (i + 1) / 64; y < h - h * i / 64; ++y)
                for (int x = q * w / 120; x < (q + 1) * w / 120; ++x)
                    differ += px[(size_t)(y + 1) * cw + x + 1] != v;
        }
    }
    return differ;
}

// White (or any colour with min 255) leaves the hue marker unplaced: no cross until a click.
TEST(HuewayPick, NoCrossUntilTheFieldIsClicked)
{
    int white = -1, clicked = -1, dark = -1;
    runDialog([&] { return jColorPickDlg(NULL, 0); },
              [&](HWND dlg) {
                  white = hueFieldDiffers(dlg);
                  click(dlg, inner(dlg, IDC_PICK_HUE, 40, 30));
                  clicked = hueFieldDiffers(dlg);
                  clickButton(dlg, IDCANCEL);
              });
    runDialog([&] { return jColorPickDlg(NULL, 0xFFFFFF00); },
              [&](HWND dlg) {
                  dark = hueFieldDiffers(dlg);
                  clickButton(dlg, IDCANCEL);
              });
    EXPECT_EQ(0, white);
    EXPECT_EQ(0, dark);
    EXPECT_GT(clicked, 10);   // the cross
    EXPECT_LT(clicked, 100);  // and nothing else
}

TEST(HuewayPick, HueLightnessAndK)
{
    uint32_t r = runDialog([&] { return jColorPickDlg(NULL, 0); },
                           [&](HWND dlg) {
                               RECT bar, hue, kbar;
                               inner(dlg, IDC_PICK_LBAR, 0, 0, &bar);
                               inner(dlg, IDC_PICK_HUE, 0, 0, &hue);
                               inner(dlg, IDC_PICK_KBAR, 0, 0, &kbar);
                               click(dlg, inner(dlg, IDC_PICK_LBAR, 3, (bar.bottom - bar.top) / 2));
                               // Top of the field at the red position (q = 0): no cyan, full magenta and yellow.
                               click(dlg, inner(dlg, IDC_PICK_HUE, 0, 0));
                               // The right end of the K bar: full black.
                               click(dlg, inner(dlg, IDC_PICK_KBAR, kbar.right - kbar.left - 1, 3));
                               clickButton(dlg, IDOK);
                           });
    EXPECT_LE((int)(r >> 24 & 0xFF), 10);
    EXPECT_GE((int)(r >> 16 & 0xFF), 245);
    EXPECT_GE((int)(r >> 8 & 0xFF), 245);
    EXPECT_GE((int)(r & 0xFF), 250);
}

}  // namespace
