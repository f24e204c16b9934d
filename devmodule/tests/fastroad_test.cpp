// The ink amounts of RGB band pixels worked out once a colour (the job's ink memo) against the
// row-by-row road (the band row conversion, then the ink amounts of the converted pixels), on
// every pixel of a photo band, through the real colour engine: its built-in tables and a
// profile pair, the RGB and the CMYK road, both separation callbacks.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "rjcolour.h"
#include "rjtest.h"

namespace {

// A photo band: smooth shapes with a grain of noise, flat runs, white, black and the greys.
std::vector<GdcPixel> photoBand(int w, int h)
{
    std::vector<GdcPixel> band(static_cast<size_t>(w) * h);
    unsigned seed = 4711;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>(seed >> 16) % 17 - 8;
            auto ch = [&](int v) { v = (v % 512 > 255 ? 511 - v % 512 : v % 512) + grain; return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); };
            unsigned char px[3] = {ch(x * 3 + y), ch(x + y * 5), ch((x * x) / 97 + y * 2)};
            if (x % 97 < 9)
                px[0] = px[1] = px[2] = static_cast<unsigned char>(x % 97 * 31);  // greys, white and black
            band[static_cast<size_t>(y) * w + x] = GdcPixel{{px[0], px[1], px[2], 0}, {0, 0, 0}, GDC_RGB};
        }
    return band;
}

}  // namespace

TEST(ReadyRows, TheMemoGivesTheRowByRowInkAmountOfEveryPixel)
{
    rjBindHueway();
    const std::string folder = narrow(kvTempDir());
    const std::string srgb = "Z:\\usr\\share\\color\\icc\\sRGB.icc", cmyk = folder + "\\memo-printer.icc";
    ASSERT_TRUE(rjWriteCmykProfile(cmyk, RjInkModel{0.9, 0.85, 0.8, 0.95, 0.1}));
    const int w = 700, h = 40;
    const std::vector<GdcPixel> band = photoBand(w, h);
    struct Case {
        const char* what;
        bool pair;
        int mode;
        const char* sep;
    } cases[] = {
        {"built-in tables, RGB road", false, 255, "RgbToCmykFunc16"},
        {"built-in tables, CMYK road", false, 254, "RgbToCmykFunc16_80"},
        {"a profile pair, RGB road", true, 255, "RgbToCmykFunc16_80"},
        {"a profile pair, CMYK road", true, 254, "RgbToCmykFunc16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pair)
            ASSERT_EQ(jColorSetupProfile(srgb.c_str(), cmyk.c_str(), 0), 1);
        else
            jColorEndProfile();
        ColorProfile p;
        jColorProfileInit(&p);
        p.nColorMode = c.mode;
        strcpy(p.szSepFunc, c.sep);
        LinkProfile* link = jPrintCmsSetup(&p);
        ASSERT_NE(link, nullptr);
        RjInkMemo* memo = rjInkMemoCreate(link, c.mode);
        ASSERT_NE(memo, nullptr);
        RjPage page;
        ASSERT_EQ(rjPageAlloc(&page, 1, 12, w, h, 1), 1);
        std::vector<ConvPixel> conv(w);
        std::vector<short> inks(w);
        int wrong = 0, inked = 0;
        for (int y = 0; y < h; ++y) {
            std::vector<GdcPixel> row(band.begin() + static_cast<long>(y) * w, band.begin() + static_cast<long>(y + 1) * w);
            rjInkRow(memo, row.data(), w, inks.data());
            rjConvertRow(link, c.mode, row.data(), conv.data(), w);  // rewrites the row as its road asks
            rjInkAmounts(&page, y, conv.data(), w);
            for (int x = 0; x < w; ++x) {
                const short want = page.grey[2 * x + (y & 1)];
                wrong += inks[static_cast<size_t>(x)] != want;
                inked += want != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(inked, w * h / 2);
        rjPageFree(&page);
        rjInkMemoFree(memo);
        jColorCmsRelease(link);
    }
    jColorEndProfile();
}
