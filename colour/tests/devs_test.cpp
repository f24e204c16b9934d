// Printer device profile: the fresh record and the ICC output profile it writes.
#include <gtest/gtest.h>

#include <math.h>

#include "hueway.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// Owns one fresh record for the length of a test. The destructor also runs when an ASSERT returns
// early, and a NULL record does no harm there because the release call accepts NULL and returns 0.
struct Devs {
    DeviceProfile* p = jPFDevsCreateProfile();
    ~Devs() { jPFDevsReleaseProfile(p); }
};

// Takes over the profile that jIccLoadHeader returns. Blocks from jIccLoadTag belong to that
// profile, so the pointers the tests get from it must not be used once this guard has gone.
struct Icc {
    IccProfile* p;
    ~Icc() { jIccRelease(p); }
};

// Searches the tag table without loading tag data, so callers can compare where tags lie in the
// file. Gives nullptr when the signature is absent.
const IccTagEntry* entry(IccProfile* icc, uint32_t sig)
{
    for (int i = 0; i < icc->nTagCount; ++i)
        if (icc->pTags[i].sig == sig) return &icc->pTags[i];
    return nullptr;
}

}  // namespace

TEST(DeviceProfile, FreshProfileWritesAValidEmptyFile)
{
    Devs d;
    ASSERT_NE(d.p, nullptr);
    EXPECT_EQ(std::string(d.p->szName), hwUntitledName());
    EXPECT_STREQ(d.p->szPath, "");
    EXPECT_EQ(d.p->fWhiteX, 0.0f);
    const std::string path = hwTempPath("fresh-prtr.icc");
    ASSERT_EQ(jPFDevsSaveProfile(d.p, path.c_str()), 1);
    // A successful save stores the path in the record; until then szPath is empty.
    EXPECT_STREQ(d.p->szPath, path.c_str());

    Icc icc {jIccLoadHeader(path.c_str())};
    ASSERT_NE(icc.p, nullptr);
    EXPECT_EQ(icc.p->header.dwClass, HW_SIG('p', 'r', 't', 'r'));
    EXPECT_EQ(icc.p->header.dwColorSpace, HW_SIG('C', 'M', 'Y', 'K'));
    EXPECT_EQ(icc.p->header.dwPcs, HW_SIG('L', 'a', 'b', ' '));
    const char* desc = (const char*)jIccLoadTag(icc.p, HW_SIG('d', 'e', 's', 'c'));
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc, "_HUEWAY_10J\n");
    IccXYZ* white = (IccXYZ*)jIccLoadTag(icc.p, HW_SIG('w', 't', 'p', 't'));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->X, 0.0f);
    EXPECT_EQ(white->Z, 0.0f);
    IccXYZ* black = (IccXYZ*)jIccLoadTag(icc.p, HW_SIG('b', 'k', 'p', 't'));
    ASSERT_NE(black, nullptr);
    // The black point comes from the last a2b cell, read as 8-bit Lab. A fresh cell is 0, so L* is
    // 0 and a* and b* are 0 - 128 = -128.
    double lab[3] = {0, -128, -128};
    const double d50[3] = {0.9642, 1.0, 0.8249};
    // Converts in place: from here on lab holds X, Y and Z.
    jIccLabtoXYZ(lab, d50);
    // The file keeps XYZ as 16.16 fixed point, so one step of 1/65536 is the rounding allowed.
    EXPECT_NEAR(black->X, lab[0], 1.0 / 65536);
    EXPECT_NEAR(black->Y, lab[1], 1.0 / 65536);
    EXPECT_NEAR(black->Z, lab[2], 1.0 / 65536);
    EXPECT_LT(black->X, 0.0f);  // a* -128 lies outside the real colours
    for (uint32_t sig : {HW_SIG('A', '2', 'B', '0'), HW_SIG('B', '2', 'A', '0'), HW_SIG('B', '2', 'A', '1'),
             HW_SIG('g', 'a', 'm', 't')}) {
        IccLut* lut = (IccLut*)jIccLoadTag(icc.p, sig);
        ASSERT_NE(lut, nullptr);
        EXPECT_EQ(lut->nPrecision, 1);
        // The table has nGrid to the power nIn points, with one byte per output at precision 1.
        // Four inputs on a 9-point grid give 6561 points.
        int points = 1;
        for (int i = 0; i < lut->nIn; ++i) points *= lut->nGrid;
        const uint8_t* g = (const uint8_t*)lut->pClut;
        for (int i = 0; i < points * lut->nOut; ++i) ASSERT_EQ(g[i], 0);
    }
}

TEST(DeviceProfile, TablesAndSharedIntents)
{
    Devs d;
    strcpy(d.p->szComment, "printer A");
    d.p->fWhiteX = 0.95f, d.p->fWhiteY = 1.0f, d.p->fWhiteZ = 0.8f;
    // The multiplier is odd, so the low 24 bits differ for all 6561 indices and a misplaced cell
    // shows up.
    for (int i = 0; i < 9 * 9 * 9 * 9; ++i) (&d.p->a2b[0][0][0][0])[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
    d.p->a2b[8][8][8][8] = 20 | (130 << 8) | (120 << 16);
    d.p->b2a0[16][0][3] = 0x01020304;
    d.p->b2a1[0][5][16] = 0xA0B0C0D0;
    d.p->gamut[4][5][6] = 1;
    const std::string path = hwTempPath("printer-a.icc");
    ASSERT_EQ(jPFDevsSaveProfile(d.p, path.c_str()), 1);

    Icc icc {jIccLoadHeader(path.c_str())};
    ASSERT_NE(icc.p, nullptr);
    IccLut* a2b = (IccLut*)jIccLoadTag(icc.p, HW_SIG('A', '2', 'B', '0'));
    ASSERT_NE(a2b, nullptr);
    EXPECT_EQ(a2b->nIn, 4);
    EXPECT_EQ(a2b->nOut, 3);
    EXPECT_EQ(a2b->nGrid, 9);
    const uint8_t* g = (const uint8_t*)a2b->pClut;
    for (int i = 0; i < 9 * 9 * 9 * 9; ++i) {
        // a2b cells are written low byte first: L*, then a*, then b*.
        const uint32_t cell = (&d.p->a2b[0][0][0][0])[i];
        ASSERT_EQ(g[3 * i], cell & 0xFF);
        ASSERT_EQ(g[3 * i + 1], (cell >> 8) & 0xFF);
        ASSERT_EQ(g[3 * i + 2], (cell >> 16) & 0xFF);
    }
    const IccTagEntry* e0 = entry(icc.p, HW_SIG('A', '2', 'B', '0'));
    const IccTagEntry* e1 = entry(icc.p, HW_SIG('A', '2', 'B', '1'));
    const IccTagEntry* e2 = entry(icc.p, HW_SIG('A', '2', 'B', '2'));
    const IccTagEntry* b1 = entry(icc.p, HW_SIG('B', '2', 'A', '1'));
    const IccTagEntry* b2 = entry(icc.p, HW_SIG('B', '2', 'A', '2'));
    ASSERT_TRUE(e0 && e1 && e2 && b1 && b2);
    // Intents that share a table must name the same data, not a second copy.
    EXPECT_EQ(e1->offset, e0->offset);
    EXPECT_EQ(e2->offset, e0->offset);
    EXPECT_EQ(b2->offset, b1->offset);
    IccLut* b2a0 = (IccLut*)jIccLoadTag(icc.p, HW_SIG('B', '2', 'A', '0'));
    ASSERT_NE(b2a0, nullptr);
    // The last index runs fastest, at four bytes a point: [16][0][3] is point 4627, byte 18508.
    // Unlike a2b, these cells are written high byte first, so 0x01020304 starts with 1.
    const uint8_t* c = (const uint8_t*)b2a0->pClut + 4 * ((16 * 17 + 0) * 17 + 3);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[3], 4);
    IccLut* b2a1 = (IccLut*)jIccLoadTag(icc.p, HW_SIG('B', '2', 'A', '1'));
    c = (const uint8_t*)b2a1->pClut + 4 * ((0 * 17 + 5) * 17 + 16);
    EXPECT_EQ(c[0], 0xA0);
    EXPECT_EQ(c[3], 0xD0);
    IccLut* gamt = (IccLut*)jIccLoadTag(icc.p, HW_SIG('g', 'a', 'm', 't'));
    EXPECT_EQ(((const uint8_t*)gamt->pClut)[(4 * 17 + 5) * 17 + 6], 1);
    EXPECT_STREQ((const char*)jIccLoadTag(icc.p, HW_SIG('d', 'e', 's', 'c')), "_HUEWAY_10J\nprinter A");
    IccXYZ* black = (IccXYZ*)jIccLoadTag(icc.p, HW_SIG('b', 'k', 'p', 't'));
    // The cell set above, decoded: 20 * 100 / 255 is about 7.84, 130 - 128 = 2 and 120 - 128 = -8.
    double lab[3] = {20 * 100.0 / 255, 2, -8};
    const double d50[3] = {0.9642, 1.0, 0.8249};
    jIccLabtoXYZ(lab, d50);
    EXPECT_NEAR(black->Y, lab[1], 1.0 / 65536);
    IccXYZ* white = (IccXYZ*)jIccLoadTag(icc.p, HW_SIG('w', 't', 'p', 't'));
    EXPECT_NEAR(white->X, 0.95, 1.0 / 65536);
}

TEST(DeviceProfile, NameIsNotWritten)
{
    Devs a, b;
    // Both names have the same length, so a written name would show in the byte comparison even
    // with equal file sizes.
    strcpy(a.p->szName, "one");
    strcpy(b.p->szName, "two");
    const std::string pa = hwTempPath("name-a.icc"), pb = hwTempPath("name-b.icc");
    ASSERT_EQ(jPFDevsSaveProfile(a.p, pa.c_str()), 1);
    ASSERT_EQ(jPFDevsSaveProfile(b.p, pb.c_str()), 1);
    std::vector<unsigned char> fa = hwReadAll(pa), fb = hwReadAll(pb);
    ASSERT_EQ(fa.size(), fb.size());
    // The creation date (bytes 24-35) may differ by a second.
    memset(fa.data() + 24, 0, 12);
    memset(fb.data() + 24, 0, 12);
    EXPECT_TRUE(fa == fb);
    Devs c;
    // The folder does not exist, so the file cannot be created and the save reports 0.
    EXPECT_EQ(jPFDevsSaveProfile(c.p, hwTempPath("no folder\\x.icc").c_str()), 0);
    EXPECT_EQ(jPFDevsReleaseProfile(NULL), 0);
}
