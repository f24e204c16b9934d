// Automatic correction of a picture file: levels stretched, sharpness applied, handle owned.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// A 24-bit BMP of w x h whose grey runs from lo (left) to hi (right).
std::string writeBmp(const wchar_t* name, int w, int h, int lo, int hi)
{
    std::wstring path = kvTempDir() + L"\\" + name;
    // BMP rows are padded to whole 4-byte units, as bfSize and the pixel loop both assume.
    int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + stride * h;
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * h);
    // Dividing by w - 1 makes the last column reach hi exactly, so w must be at least 2. For 64
    // columns from 100 to 150, column 32 gets 100 + 50 * 32 / 63 = 125. All rows are alike, so
    // their bottom-up order does not matter.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                bits[y * stride + x * 3 + c] = static_cast<BYTE>(lo + (hi - lo) * x / (w - 1));
    FILE* f = _wfopen(path.c_str(), L"wb");
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&ih, sizeof ih, 1, f);
    fwrite(bits.data(), bits.size(), 1, f);
    fclose(f);
    char a[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, a, sizeof a, NULL, NULL);
    return a;
}

}  // namespace

TEST(Lumatune, LevelsAreStretchedAndTheHandleOwnsTheResult)
{
    // Taken before anything is created. The same count is expected after the handle is deleted, so
    // the corrected picture has to be freed with it.
    int live = jMemLiveCount();
    std::string path = writeBmp(L"flat.bmp", 64, 8, 100, 150);
    void* h = jFileLT_Create(path.c_str());
    ASSERT_NE(h, nullptr);
    LtFileInfo fi;
    ASSERT_EQ(jFileLT_GetFileInfo(h, &fi), 1);
    EXPECT_EQ(fi.nWidth, 64);
    EXPECT_EQ(fi.nHeight, 8);
    EXPECT_EQ(jFileLT_RefDbmp(h), nullptr) << "nothing corrected yet";
    LtSetupParam sp;
    jFileLT_SetupParamInit(&sp);
    EXPECT_STREQ(sp.szProfile, "sRGB10_8.prf");
    jFileLT_SetSetupParam(h, &sp);
    LtFlags fl;
    jFileLT_FlagsInit(&fl);
    EXPECT_EQ(fl.nSharpness, 10);
    // Sharpening is turned off so that it cannot shift the end values checked below.
    fl.nSharpness = 0;
    jFileLT_SetFlags(h, &fl);
    // The setup and flags are handed over first. Until this call the handle has no result, and
    // jFileLT_RefDbmp gives null.
    ASSERT_NE(jFileLT_AutoSetup(h), 0);
    HDBMP out = jFileLT_RefDbmp(h);
    ASSERT_NE(out, nullptr);
    int r, g, b;
    // Column 0 was written as grey 100 and column 63 as 150. After stretching they should lie near
    // 0 and 255.
    jDBmpGetColor(out, NULL, 0, 4, &r, &g, &b, 0);
    EXPECT_LT(r, 10) << "the darkest grey becomes nearly black";
    jDBmpGetColor(out, NULL, 63, 4, &r, &g, &b, 0);
    EXPECT_GT(r, 245);
    // The copy is the caller's and is deleted here. The picture in out belongs to the handle and
    // must not be used once the handle is gone.
    HDBMP copy = jDBmpCopy(out, 0);
    EXPECT_NE(copy, nullptr);
    jDBmpDelete(copy);
    EXPECT_EQ(jFileLT_Delete(h), 1);
    EXPECT_EQ(jMemLiveCount(), live);
    std::string text = kvTempDir().empty() ? "" : path + ".txt";
    FILE* f = fopen(text.c_str(), "w");
    fputs("not a picture", f);
    fclose(f);
    // Two ways to fail: a file that exists but holds no picture, and a path that cannot be opened.
    // Both give null, so there is no handle to delete.
    EXPECT_EQ(jFileLT_Create(text.c_str()), nullptr);
    EXPECT_EQ(jFileLT_Create("Z:\\no\\such.bmp"), nullptr);
}
