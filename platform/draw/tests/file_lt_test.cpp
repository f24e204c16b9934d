// Automatic picture correction: tones stretched, the part and size asked, sharpening.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "jdraw.h"
#include "kvtest.h"

namespace {

// A 24-bit BMP of w x h pixels whose grey value is value(x, y).
std::string writeBmp(const char* name, int w, int h, int (*value)(int x, int y))
{
    // Pads each row to 4 bytes: 51 pixels need 153 bytes and get 156. The resolution fields stay
    // 0, so the file states none.
    int stride = (w * 3 + 3) & ~3;
    std::vector<BYTE> f(54 + size_t(stride) * h, 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    f[26] = 1;
    f[28] = 24;
    // Setting all three colour bytes to the same value makes the pixel grey. File rows run
    // bottom-up, so row y goes to h - 1 - y.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            memset(&f[54 + size_t(h - 1 - y) * stride + x * 3], value(x, y), 3);
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    std::string path = std::string(dir) + "\\" + name;
    HANDLE hf = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(hf, f.data(), DWORD(f.size()), &done, nullptr);
    CloseHandle(hf);
    return path;
}

// Reads the green channel alone, which is enough because the pictures written here have equal red,
// green and blue.
int grey(HDBMP bmp, int x, int y)
{
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    int r, g, b, a;
    jDIBitsGetColor(&d, x, y, &r, &g, &b, &a);
    return g;
}

// Starts both records from their defaults, sets only the part, size and sharpness, then runs the
// correction. The bitmap can be fetched only after jFileLT_AutoSetup; any failed step gives null.
// Callers do not free the bitmap and read it before deleting h.
HDBMP correct(HLTFILE h, RECT src, SIZE out, int sharpness)
{
    LtSetupParam p;
    jFileLT_SetupParamInit(&p);
    p.rcSource = src;
    p.szOut = out;
    LtFlags f;
    jFileLT_FlagsInit(&f);
    f.nSharpness = sharpness;
    if (!jFileLT_SetSetupParam(h, &p) || !jFileLT_SetFlags(h, &f) || !jFileLT_AutoSetup(h))
        return nullptr;
    return jFileLT_RefDbmp(h);
}

}  // namespace

TEST(FileLt, ToneRangeIsStretchedOverThePartAndSizeAsked)
{
    // A dull ramp from 100 to 150 across 51 columns.
    std::string path = writeBmp("dull.bmp", 51, 10, [](int x, int) { return 100 + x; });
    HLTFILE h = jFileLT_Create(path.c_str());
    ASSERT_NE(nullptr, h);
    LtFileInfo info;
    ASSERT_EQ(1, jFileLT_GetFileInfo(h, &info));
    EXPECT_EQ(51, info.nWidth);
    EXPECT_EQ(10, info.nHeight);
    EXPECT_EQ(nullptr, jFileLT_RefDbmp(h));

    HDBMP all = correct(h, RECT{0, 0, 51, 10}, SIZE{51, 10}, 0);
    ASSERT_NE(nullptr, all);
    // Stretching maps 100..150 onto about 0..255: column 25 holds 125, and 25 * 255 / 50 = 127.5.
    // The margins leave room for clipping at the ends.
    EXPECT_LE(grey(all, 0, 5), 5);
    EXPECT_GE(grey(all, 50, 5), 250);
    EXPECT_NEAR(127, grey(all, 25, 5), 6);

    // Ten columns are reduced to five. Only the order of the tones is checked, since their exact
    // values depend on the scaling.
    HDBMP part = correct(h, RECT{10, 0, 20, 10}, SIZE{5, 3}, 0);
    ASSERT_NE(nullptr, part);
    DbmpDetail d;
    jDbmpGetDetail(part, &d);
    EXPECT_EQ(5, d.nWidth);
    EXPECT_EQ(3, d.nHeight);
    EXPECT_LT(grey(part, 0, 1), grey(part, 4, 1));
    EXPECT_EQ(1, jFileLT_Delete(h));
}

TEST(FileLt, SharpnessRaisesEdgesAndFlatPicturesStayFlat)
{
    std::string path = writeBmp("edge.bmp", 20, 8, [](int x, int) { return x < 10 ? 60 : 200; });
    HLTFILE h = jFileLT_Create(path.c_str());
    ASSERT_NE(nullptr, h);
    // A zero rectangle and size ask for no particular part or size; the pixel positions below
    // count on the whole picture at its own scale.
    HDBMP soft = correct(h, RECT{}, SIZE{}, 0);
    ASSERT_NE(nullptr, soft);
    // Kept as a number so that the first bitmap is not needed once the same handle is corrected
    // again.
    int softEdge = grey(soft, 10, 4) - grey(soft, 9, 4);
    HDBMP sharp = correct(h, RECT{}, SIZE{}, 20);
    ASSERT_NE(nullptr, sharp);
    EXPECT_EQ(grey(sharp, 2, 4), 0);
    EXPECT_EQ(grey(sharp, 17, 4), 255);
    // Equality is allowed because the stretch alone may already give the largest possible step,
    // 255.
    EXPECT_GE(grey(sharp, 10, 4) - grey(sharp, 9, 4), softEdge);
    jFileLT_Delete(h);

    std::string flat = writeBmp("flat.bmp", 8, 8, [](int, int) { return 128; });
    h = jFileLT_Create(flat.c_str());
    ASSERT_NE(nullptr, h);
    HDBMP same = correct(h, RECT{}, SIZE{}, 10);
    ASSERT_NE(nullptr, same);
    // With a single tone there is no range to stretch, so 128 must stay 128 rather than be pushed
    // to black or white, even with sharpening on.
    EXPECT_EQ(128, grey(same, 4, 4));
    jFileLT_Delete(h);
}

TEST(FileLt, FilesThatAreNoPicturesGiveNoHandle)
{
    // A null path, a missing file and a drawing's extension must each give a null handle, and the
    // calls below must answer 0 to a null handle.
    EXPECT_EQ(nullptr, jFileLT_Create(nullptr));
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    EXPECT_EQ(nullptr, jFileLT_Create((std::string(dir) + "\\missing.png").c_str()));
    EXPECT_EQ(nullptr, jFileLT_Create((std::string(dir) + "\\doc.dgx").c_str()));
    EXPECT_EQ(0, jFileLT_AutoSetup(nullptr));
    EXPECT_EQ(0, jFileLT_Delete(nullptr));
}
