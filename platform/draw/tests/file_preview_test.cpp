// Preview pictures of documents and images, fitted into a caller's bitmap.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// Converts the wide temp directory to the ANSI code page, because the save and preview calls take
// char paths. The length of -1 makes the conversion copy the terminator too, so dir can be used as
// a C string.
std::string tempPath(const char* name)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    return std::string(dir) + "\\" + name;
}

struct Bitmap24 {
    BITMAPINFO bi = {};
    std::vector<BYTE> bits;
    int w, h, stride;
    // Rows of a DIB are padded to whole 4-byte units: a width of 10 takes 30 bytes and gets a
    // stride of (30 + 3) & ~3 = 32. The positive height set below makes the rows run bottom-up.
    Bitmap24(int w_, int h_) : w(w_), h(h_), stride((w_ * 3 + 3) & ~3)
    {
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        // The grey 0x55 differs from the white, red and blue expected later, so a pixel the
        // preview never wrote cannot pass.
        bits.assign(size_t(stride) * h, 0x55);
    }
    // Pixel (x, y) counted from the top.
    DWORD at(int x, int y) const
    {
        // Row 0 from the top is the last row in memory, hence h - 1 - y. The bytes of a pixel lie
        // in the order blue, green, red.
        const BYTE* p = &bits[size_t(h - 1 - y) * stride + x * 3];
        return RGB(p[2], p[1], p[0]);
    }
};

}  // namespace

TEST(FilePreview, DocumentIsDrawnWithItsPaperFitted)
{
    HGDB gdb = testOpenGdb(1);
    ViewPaper paper = *jViewGetPaper(gdb);
    paper.w = 200.0f;
    paper.h = 100.0f;
    paper.crPaper = RGB(255, 255, 255);
    jViewSetPaper(gdb, &paper);
    testRect(gdb, paper.x, paper.y, paper.x + 100, paper.y + 100, RGB(255, 0, 0));  // the left half
    std::string path = tempPath("preview.dgx");
    ASSERT_EQ(1, jFileSave(gdb, 0x10, 0, path.c_str(), -1));

    // The 200 x 100 paper scales by 0.32 to 64 x 32 pixels, leaving bands of 16 rows above and
    // below. Row 2 lies in the upper band, and columns 10 and 54 lie on either side of the paper's
    // middle.
    Bitmap24 b(64, 64);
    ASSERT_EQ(1, jFilePreviewDIBits(path.c_str(), 0, 0, b.bits.data(), &b.bi));
    EXPECT_EQ(RGB(255, 255, 255), b.at(32, 2)) << "letterbox above the paper";
    EXPECT_EQ(RGB(255, 0, 0), b.at(10, 32));
    EXPECT_EQ(RGB(255, 255, 255), b.at(54, 32));

    // 40 x 20 has the paper's own 2:1 shape, so there are no bands. Pixels here are 0xRRGGBB, the
    // reverse of a COLORREF, and the mask drops the unspecified top byte.
    std::vector<DWORD> buf(40 * 20, 0x12345678);
    ASSERT_EQ(1, jFileGetGDBPreview(gdb, 40, 20, buf.data()));
    EXPECT_EQ(0xFF0000u, buf[10 * 40 + 5] & 0xFFFFFF);   // rows bottom-up: the middle row
    EXPECT_EQ(0xFFFFFFu, buf[10 * 40 + 35] & 0xFFFFFF);
    jDrawGDBClose(gdb);
}

TEST(FilePreview, ImagesAndFailures)
{
    // A BMP 40 x 20: left half red, right half blue, written by hand.
    std::vector<BYTE> f(54 + 40 * 3 * 20);
    // Header fields sit at offsets such as 2 and 10 that are not 4-byte aligned, so they are
    // copied, not assigned through a pointer.
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, 40);
    put32(22, 20);
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // 40 pixels take 120 bytes, already a multiple of 4, so rows need no padding.
            BYTE* p = &f[54 + size_t(y) * 120 + x * 3];
            p[0] = x < 20 ? 0 : 255;
            p[2] = x < 20 ? 255 : 0;
        }
    std::string path = tempPath("preview.bmp");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(h, f.data(), DWORD(f.size()), &done, nullptr);
    CloseHandle(h);

    // The 40 x 20 picture becomes 20 x 10 with bands of 5 rows, so row 1 is blank and row 10 is
    // picture.
    Bitmap24 b(20, 20);
    ASSERT_EQ(1, jFilePreviewDIBits(path.c_str(), 0, 0, b.bits.data(), &b.bi));
    EXPECT_EQ(RGB(255, 255, 255), b.at(10, 1));
    EXPECT_EQ(RGB(255, 0, 0), b.at(3, 10));
    EXPECT_EQ(RGB(0, 0, 255), b.at(16, 10));

    Bitmap24 c(8, 8);
    std::vector<BYTE> before = c.bits;
    EXPECT_EQ(0, jFilePreviewDIBits(tempPath("none.dgx").c_str(), 0, 0, c.bits.data(), &c.bi));
    EXPECT_EQ(0, jFilePreviewDIBits(tempPath("x.doc").c_str(), 0, 0, c.bits.data(), &c.bi));
    // The picture itself is good here, so the depth of 8 bits is the only reason for refusal. The
    // comparison with the earlier copy then shows that none of the three failures touched the
    // caller's pixels.
    c.bi.bmiHeader.biBitCount = 8;
    EXPECT_EQ(0, jFilePreviewDIBits(path.c_str(), 0, 0, c.bits.data(), &c.bi));
    EXPECT_EQ(before, c.bits);
}
