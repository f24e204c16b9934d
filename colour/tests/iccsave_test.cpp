/*
 * Saves profiles built in memory through the general, device and link writers, then checks the
 * result as raw bytes, by loading it back, or both. A test creates a profile, binds tag data made
 * by the helpers, saves it to a temporary path and compares. The raw checks rely on the fixed
 * layout of a profile: a 128-byte header, the tag count at 128, and from 132 on 12 bytes per tag
 * for signature, offset and size. The failure tests check instead that a save returns 0 and leaves
 * the disk as it was.
 */
#include <gtest/gtest.h>

#include "hueway.h"
#include "hwtest.h"
#include "iccbytes.h"
#include "jbase.h"

namespace {

// Releases the profile when the scope ends, also when an ASSERT returns early. It must not be
// copied, or two guards would release the same pointer.
struct IccGuard {
    IccProfile* p;
    ~IccGuard() { jIccRelease(p); }
};

// Copies the string into a jMemAlloc block, as a literal is not heap memory. The tests bind such
// blocks to a profile and do not free them themselves.
char* text(const char* s)
{
    char* t = (char*)jMemAlloc(strlen(s) + 1);
    strcpy(t, s);
    return t;
}

IccXYZ* xyz(float x, float y, float z)
{
    IccXYZ* p = (IccXYZ*)jMemAlloc(sizeof(IccXYZ));
    p->X = x, p->Y = y, p->Z = z;
    return p;
}

// A lut block laid out as the reader makes it, with tables from fn.
IccLut* makeLut(int prec, int nIn, int nOut, int nGrid, int entries, int (*fn)(int index))
{
    // `values` counts table entries, not bytes; `prec` is the bytes per entry, 1 or 2. For 4
    // inputs, 3 outputs, a grid of 2 and 256 entries it is 1024 + 48 + 768 = 1840.
    int points = 1;
    for (int i = 0; i < nIn; ++i) points *= nGrid;
    const int values = nIn * entries + points * nOut + nOut * entries;
    IccLut* lut = (IccLut*)jMemAlloc(sizeof(IccLut) + (size_t)values * prec);
    lut->nIn = nIn, lut->nOut = nOut, lut->nGrid = nGrid, lut->nPrecision = (uint8_t)prec;
    lut->nInEntries = entries, lut->nOutEntries = entries;
    for (int i = 0; i < 9; ++i) lut->matrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
    // A negative number off the diagonal shows up a writer that loses the sign or the order of the
    // matrix. It is a whole number of 1/65536 steps, so it survives the file exactly.
    lut->matrix[1] = -0.25f;
    // The tables follow the struct in the same block with no gaps, input, grid, output. The tests
    // count on this when they compare all three with one memcmp from pInTables.
    uint8_t* p = (uint8_t*)(lut + 1);
    lut->pInTables = p;
    lut->pClut = p + nIn * entries * prec;
    lut->pOutTables = p + (nIn * entries + points * nOut) * prec;
    // The index runs on through all three tables, so `fn` sees one sequence and not a fresh start
    // per table.
    for (int i = 0; i < values; ++i) {
        if (prec == 1)
            p[i] = (uint8_t)fn(i);
        else
            ((uint16_t*)p)[i] = (uint16_t)fn(i);
    }
    return lut;
}

// Reads four bytes without a bounds check, so callers should know that the file reaches past `at`
// + 3.
uint32_t be32(const std::vector<unsigned char>& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

}  // namespace

// One desc tag of three letters: 132 + 12 bytes of header and table, 94 bytes
// of tag, 2 bytes of padding, 240 in all.
TEST(IccSave, GoldenBytesOfOneDescTag)
{
    IccGuard g {jIccCreate(0)};
    ASSERT_NE(g.p, nullptr);
    ASSERT_EQ(jIccBindTag(g.p, sig4("desc"), text("abc")), 1);
    std::string path = hwTempPath("desc.icc");
    ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
    std::vector<unsigned char> b = hwReadAll(path);
    ASSERT_EQ(b.size(), 240u);

    // Starting from zeros, only the bytes that differ from 0 are set below; reserved fields and
    // padding are thereby checked too.
    std::vector<unsigned char> want(240, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        want[at] = v >> 24, want[at + 1] = v >> 16, want[at + 2] = v >> 8, want[at + 3] = v;
    };
    put32(0, 240);
    memcpy(&want[4], "Lino", 4);
    put32(8, 0x02100000);
    memcpy(&want[12], "link", 4);
    memcpy(&want[16], "CMYK", 4);
    memcpy(&want[20], "CMYK", 4);
    // The date changes from run to run, so it is taken from the profile itself, as six big-endian
    // 16-bit numbers in bytes 24 to 35.
    for (int i = 0; i < 6; ++i)
        want[24 + 2 * i] = g.p->header.wDate[i] >> 8, want[25 + 2 * i] = g.p->header.wDate[i] & 0xFF;
    memcpy(&want[36], "acsp", 4);
    memcpy(&want[40], "MSFT", 4);
    memcpy(&want[48], "none", 4);  // manufacturer
    memcpy(&want[52], "none", 4);  // model
    put32(68, 0xF6D6), put32(72, 0x10000), put32(76, 0xD32D);
    put32(128, 1);
    memcpy(&want[132], "desc", 4);
    // The data follows the single table entry, at 128 + 4 + 12 = 144.
    put32(136, 144);
    // The size leaves out the 2 bytes of padding, which count only in the file size of 240.
    put32(140, 94);
    memcpy(&want[144], "desc", 4);
    put32(152, 4);
    memcpy(&want[156], "abc", 4);  // with its NUL; 78 zero bytes and 2 of padding follow
    EXPECT_EQ(b, want);
}

// Only three of the six luts are bound. The device writer must still list all six, and the missing
// ones must point at data already in the file.
TEST(IccSave, DeviceWriterSharesTables)
{
    IccGuard g {jIccCreate(0x02)};
    ASSERT_NE(g.p, nullptr);
    auto ramp = [](int i) { return i & 0xFF; };
    jIccBindTag(g.p, sig4("A2B0"), makeLut(1, 4, 3, 2, 256, ramp));
    jIccBindTag(g.p, sig4("B2A0"), makeLut(1, 3, 4, 2, 256, ramp));
    jIccBindTag(g.p, sig4("B2A1"), makeLut(1, 3, 4, 2, 256, ramp));
    std::string path = hwTempPath("device.icc");
    ASSERT_EQ(jIccSaveDeviceProfile(g.p, path.c_str()), 1);
    std::vector<unsigned char> b = hwReadAll(path);
    ASSERT_GE(b.size(), 132u + 72);
    EXPECT_EQ(be32(b, 0), b.size());
    ASSERT_EQ(be32(b, 128), 6u);
    const char* want[6] = {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(be32(b, 132 + 12 * i), sig4(want[i])) << i;
    // A2B1 and A2B2 were not bound, so their offset and size must equal those of A2B0, the first
    // entry.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(be32(b, 132 + 12 * i + 4), be32(b, 132 + 4));
        EXPECT_EQ(be32(b, 132 + 12 * i + 8), be32(b, 132 + 8));
    }
    // B2A2 is entry 5, at 132 + 60, and must share the data of B2A1, entry 4 at 132 + 48, and not
    // that of B2A0.
    EXPECT_EQ(be32(b, 132 + 60 + 4), be32(b, 132 + 48 + 4));
    EXPECT_EQ(be32(b, 132 + 60 + 8), be32(b, 132 + 48 + 8));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(be32(b, 132 + 12 * i + 4) % 4, 0u);

    // Read back: the three intents give the same table.
    IccGuard r {jIccLoadHeader(path.c_str())};
    ASSERT_NE(r.p, nullptr);
    IccLut* a1 = (IccLut*)jIccLoadTag(r.p, sig4("A2B1"));
    ASSERT_NE(a1, nullptr);
    // Four inputs and three outputs are the shape of A2B0; the B2A luts have it the other way
    // round, so a wrong share would show here.
    EXPECT_EQ(a1->nIn, 4);
    EXPECT_EQ(a1->nOut, 3);
}

// Tags a writer does not write are left out of the table altogether.
TEST(IccSave, LinkWriterSkipsOtherKinds)
{
    IccGuard g {jIccCreate(0)};
    auto ramp = [](int i) { return (i * 7) & 0xFF; };
    jIccBindTag(g.p, sig4("A2B0"), makeLut(1, 4, 4, 3, 256, ramp));
    jIccBindTag(g.p, sig4("wtpt"), xyz(0.9642f, 1.0f, 0.8249f));
    jIccBindTag(g.p, sig4("desc"), text("link"));
    // The four bytes are not filled in here; what counts is that the tag has data bound to it.
    jIccBindTag(g.p, sig4("pseq"), jMemAlloc(4));
    std::string path = hwTempPath("link.icc");
    ASSERT_EQ(jIccSaveLinkProfile(g.p, path.c_str()), 1);
    std::vector<unsigned char> b = hwReadAll(path);
    // Four tags were bound, but wtpt does not belong in a link file. The other three keep their
    // order, with entries at 132, 144 and 156.
    ASSERT_EQ(be32(b, 128), 3u);
    EXPECT_EQ(be32(b, 132), sig4("A2B0"));
    EXPECT_EQ(be32(b, 144), sig4("desc"));
    EXPECT_EQ(be32(b, 156), sig4("pseq"));
    // An empty sequence takes 12 bytes: the signature, four more bytes and a count of 0. It is the
    // last tag, so the file ends right behind it.
    EXPECT_EQ(be32(b, 156 + 8), 12u);
    const uint32_t pseqAt = be32(b, 156 + 4);
    EXPECT_EQ(be32(b, pseqAt), sig4("pseq"));
    EXPECT_EQ(be32(b, pseqAt + 8), 0u);
    EXPECT_EQ(b.size(), pseqAt + 12u);
}

TEST(IccSave, Failures)
{
    // The folder does not exist, so no file can be created at this path.
    std::string bad = hwTempPath("no-such-folder\\x.icc");
    EXPECT_EQ(jIccSaveProfile(NULL, bad.c_str()), 0);
    IccGuard g {jIccCreate(0)};
    EXPECT_EQ(jIccSaveProfile(g.p, hwTempPath("empty.icc").c_str()), 0);  // no tags
    jIccBindTag(g.p, sig4("desc"), NULL);
    EXPECT_EQ(jIccSaveProfile(g.p, hwTempPath("unbound.icc").c_str()), 0);  // no bound data
    jIccBindTag(g.p, sig4("desc"), text("x"));
    EXPECT_EQ(jIccSaveLinkProfile(g.p, bad.c_str()), 0);
    // The profile takes on the path even though the save to it failed.
    EXPECT_STREQ(g.p->szPath, bad.c_str());
    EXPECT_EQ(GetFileAttributesA(bad.c_str()), INVALID_FILE_ATTRIBUTES);
    // A lut the writer cannot encode fails the save; no file stays behind.
    IccLut* broken = makeLut(1, 3, 3, 2, 256, [](int) { return 0; });
    // The grid is changed only after the block was built, so the tables are still those of a grid
    // of 2 and only the field is out of order.
    broken->nGrid = 1;
    jIccBindTag(g.p, sig4("A2B0"), broken);
    std::string p2 = hwTempPath("broken.icc");
    EXPECT_EQ(jIccSaveProfile(g.p, p2.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(p2.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A save that fails at any step keeps the last good profile byte for byte (it used to be
// written over in place and deleted on failure), and no temporary stays beside it.
TEST(IccSave, FailedSaveKeepsThePreviousProfile)
{
    const std::string path = hwTempPath("keep.icc");
    {
        // The inner scope releases the first profile before its file is read as the reference.
        IccGuard g {jIccCreate(0)};
        ASSERT_EQ(jIccBindTag(g.p, sig4("desc"), text("the good one")), 1);
        ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
    }
    const std::vector<unsigned char> good = hwReadAll(path);
    ASSERT_FALSE(good.empty());
    IccGuard g {jIccCreate(0)};
    ASSERT_EQ(jIccBindTag(g.p, sig4("desc"), text("a newer profile with a longer text")), 1);
    ASSERT_EQ(jIccBindTag(g.p, sig4("wtpt"), xyz(0.9642f, 1.0f, 0.8249f)), 1);
    // Each step makes the file layer fail at a different point of the save. The setting is global
    // and has to hold for both saves, so it is put back to 0 before the file is read. The checks
    // in between are EXPECT and not ASSERT, as an early return would leave it set for later tests.
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        jFilesAtomicTestFail(step);
        EXPECT_EQ(jIccSaveProfile(g.p, path.c_str()), 0);
        EXPECT_EQ(jIccSaveDeviceProfile(g.p, path.c_str()), 0);
        jFilesAtomicTestFail(0);
        EXPECT_EQ(hwReadAll(path), good);
    }
    // A read-only profile is not replaced either.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(jIccSaveProfile(g.p, path.c_str()), 0);
    // The attribute must go again, or the last save of this test would fail as well.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(hwReadAll(path), good);
    WIN32_FIND_DATAA fd;
    // Looks for leftovers in the folder of the profile itself. INVALID_HANDLE_VALUE means that
    // nothing matched; `fd` is filled, and the handle closed, only if something did.
    HANDLE h = FindFirstFileA(hwTempPath("~kv*.tmp").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << fd.cFileName;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    // With nothing in the way the same profile saves and changes the file, which shows that the
    // failures above came from the forced steps and the attribute, not from its tags.
    ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
    EXPECT_NE(hwReadAll(path), good);
}

// Written by the general writer, read back tag for tag.
TEST(IccSave, RoundTripTagForTag)
{
    // The cases cover both precisions, three and four channels either way, and 16-bit tables from
    // 2 to 4096 entries. The 8-bit ones have 256, the fixed length of that format.
    struct Case {
        int prec, nIn, nOut, nGrid, entries;
    } cases[] = {
        {1, 4, 3, 3, 256},
        {1, 3, 4, 5, 256},
        {2, 3, 3, 4, 2},
        {2, 4, 4, 2, 17},
        {2, 3, 4, 9, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prec << " " << c.nIn << "->" << c.nOut << " grid " << c.nGrid);
        IccGuard g {jIccCreate(0x02)};
        // The plus turns each lambda into a plain function pointer, so both arms of the choice
        // have one type. The values jump about, so swapped bytes or shifted tables are noticed:
        // index 1 gives 48 in 8 bits and 40503 in 16. The unsigned product may wrap.
        auto fn = c.prec == 1 ? +[](int i) { return (i * 37 + 11) & 0xFF; }
                              : +[](int i) { return (int)((i * 2654435761u) >> 16); };
        IccLut* lut = makeLut(c.prec, c.nIn, c.nOut, c.nGrid, c.entries, fn);
        jIccBindTag(g.p, sig4("B2A2"), lut);
        jIccBindTag(g.p, sig4("wtpt"), xyz(0.9642f, 1.0f, 0.8249f));
        jIccBindTag(g.p, sig4("bkpt"), xyz(-0.5f, 0.0012f, 2.25f));
        jIccBindTag(g.p, sig4("cprt"), text("(c) nobody"));
        jIccBindTag(g.p, sig4("desc"), text("round trip"));
        std::string path = hwTempPath("round.icc");
        ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);

        IccGuard r {jIccLoadHeader(path.c_str())};
        ASSERT_NE(r.p, nullptr);
        EXPECT_EQ(r.p->bSwapped, 1);
        // The size field in the first four bytes is left out, since the save sets it; it is
        // checked against the file on the next line.
        EXPECT_EQ(memcmp(&r.p->header.dwCmm, &g.p->header.dwCmm, 128 - 4), 0);
        EXPECT_EQ(r.p->header.dwSize, (uint32_t)hwReadAll(path).size());
        ASSERT_EQ(r.p->nTagCount, 5);
        // Also checks the order: the file lists the tags as they stand in the profile.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.p->pTags[i].sig, g.p->pTags[i].sig);
        IccLut* back = (IccLut*)jIccLoadTag(r.p, sig4("B2A2"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->nIn, c.nIn);
        EXPECT_EQ(back->nOut, c.nOut);
        EXPECT_EQ(back->nGrid, c.nGrid);
        EXPECT_EQ(back->nPrecision, c.prec);
        EXPECT_EQ(back->nInEntries, c.entries);
        for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(back->matrix[i], lut->matrix[i]);
        int points = 1;
        for (int i = 0; i < c.nIn; ++i) points *= c.nGrid;
        // For the last case this is (3 * 4096 + 729 * 4 + 4 * 4096) * 2 = 63176 bytes. A single
        // memcmp is enough because the reader lays the tables out as makeLut does.
        const size_t bytes = (size_t)(c.nIn * c.entries + points * c.nOut + c.nOut * c.entries) * c.prec;
        EXPECT_EQ(memcmp(back->pInTables, lut->pInTables, bytes), 0);
        IccXYZ* w = (IccXYZ*)jIccLoadTag(r.p, sig4("wtpt"));
        IccXYZ* k = (IccXYZ*)jIccLoadTag(r.p, sig4("bkpt"));
        ASSERT_TRUE(w && k);
        // 0.9642 is not a whole number of 1/65536 steps, so it may come back off by up to one
        // step.
        EXPECT_NEAR(w->X, 0.9642f, 1.0 / 65536);
        EXPECT_NEAR(k->X, -0.5f, 1.0 / 65536);
        EXPECT_NEAR(k->Z, 2.25f, 1.0 / 65536);
        EXPECT_STREQ((const char*)jIccLoadTag(r.p, sig4("cprt")), "(c) nobody");
        EXPECT_STREQ((const char*)jIccLoadTag(r.p, sig4("desc")), "round trip");
    }
}

// Numbers at and past the ends of the file's fixed-point range are written as those ends: the
// largest one read back (32767.99998, 32768 in single precision) keeps its sign.
TEST(IccSave, FixedPointNumbersPastTheRangeAreWrittenAsItsEnds)
{
    // Without the clamp 40000 would be 2621440000 in fixed point, which wraps in 32 bits and reads
    // back as -25536. The last two cases lie inside the range and must be written exactly.
    const struct {
        float value;
        int32_t written;
    } cases[] = {
        {32767.99998f, INT32_MAX}, {40000.0f, INT32_MAX}, {-32768.0f, INT32_MIN}, {-40000.0f, INT32_MIN},
        {1.5f, 0x18000}, {-0.25f, -0x4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        IccGuard g {jIccCreate(0x02)};
        IccLut* lut = makeLut(2, 3, 3, 2, 2, [](int i) { return i; });
        lut->matrix[4] = c.value;
        jIccBindTag(g.p, sig4("B2A0"), lut);
        jIccBindTag(g.p, sig4("wtpt"), xyz(c.value, 1.0f, c.value));
        std::string path = hwTempPath("ends.icc");
        ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
        IccGuard r {jIccLoadHeader(path.c_str())};
        ASSERT_NE(r.p, nullptr);
        IccXYZ* w = (IccXYZ*)jIccLoadTag(r.p, sig4("wtpt"));
        IccLut* back = (IccLut*)jIccLoadTag(r.p, sig4("B2A0"));
        ASSERT_TRUE(w && back);
        // INT32_MAX becomes 2147483648 as a float, so the upper end is expected back as 32768.0
        // and the lower as -32768.0.
        EXPECT_EQ(w->X, (float)c.written / 65536.0f);
        EXPECT_EQ(w->Z, (float)c.written / 65536.0f);
        EXPECT_EQ(back->matrix[4], (float)c.written / 65536.0f);
    }
}

// 8-bit tables go out as they are, whatever byte order the profile has.
TEST(IccSave, EightBitTablesUnchanged)
{
    for (int swapped = 0; swapped < 2; ++swapped) {
        SCOPED_TRACE(swapped);
        IccGuard g {jIccCreate(0)};
        g.p->bSwapped = swapped;
        IccLut* lut = makeLut(1, 4, 4, 2, 256, [](int i) { return (i * 13) & 0xFF; });
        jIccBindTag(g.p, sig4("A2B0"), lut);
        std::string path = hwTempPath("eight.icc");
        ASSERT_EQ(jIccSaveLinkProfile(g.p, path.c_str()), 1);
        std::vector<unsigned char> b = hwReadAll(path);
        // The only tag has its entry at 132, with the offset in the second word.
        const uint32_t at = be32(b, 132 + 4);
        // 4 * 256 input entries, 2 to the power 4 = 16 grid points of 4 values, and 4 * 256 output
        // entries make 2112 bytes. They start 48 bytes into the tag, after 12 bytes of fields and
        // the 36 of the matrix.
        const size_t bytes = 4 * 256 + 16 * 4 + 4 * 256;
        ASSERT_GE(b.size(), at + 48 + bytes);
        EXPECT_EQ(memcmp(&b[at + 48], lut->pInTables, bytes), 0);
    }
}

// A profile read as it lay (bSwapped 0) is still written as a standard
// big-endian file: no mixed byte orders; it reads back with the same numbers.
TEST(IccSave, HostOrderProfileWrittenBigEndian)
{
    IccGuard g{jIccCreate(0x02)};
    g.p->bSwapped = 0;
    // 16-bit entries are needed here, since a wrong byte order does not show in 8-bit tables.
    IccLut* lut = makeLut(2, 3, 4, 3, 2, [](int i) { return (i * 977) & 0xFFFF; });
    jIccBindTag(g.p, sig4("B2A0"), lut);
    jIccBindTag(g.p, sig4("wtpt"), xyz(0.9642f, 1.0f, 0.8249f));
    std::string path = hwTempPath("host.icc");
    ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
    std::vector<unsigned char> b = hwReadAll(path);
    EXPECT_EQ(memcmp(&b[36], "acsp", 4), 0);
    // Signatures are numbers in memory, so written in little-endian order this one would read
    // "KYMC".
    EXPECT_EQ(memcmp(&b[16], "CMYK", 4), 0);
    IccGuard r{jIccLoadHeader(path.c_str())};
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(r.p->bSwapped, 1);
    IccLut* back = (IccLut*)jIccLoadTag(r.p, sig4("B2A0"));
    ASSERT_NE(back, nullptr);
    // 6 input entries, 27 grid points of 4 values and 8 output entries, two bytes each: 244 bytes.
    const size_t bytes = (size_t)(3 * 2 + 27 * 4 + 4 * 2) * 2;
    EXPECT_EQ(memcmp(back->pInTables, lut->pInTables, bytes), 0);
    IccXYZ* w = (IccXYZ*)jIccLoadTag(r.p, sig4("wtpt"));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->Z, 0.8249f, 1.0 / 65536);
}

// A profile read as it lay (another signature, host order) is written as a standard profile:
// its header big-endian under "acsp", so that it reads back with the header it had.
TEST(IccSave, AHeaderReadAsItLayIsWrittenStandard)
{
    // Neither value is "acsp": one is no signature at all, the other has two letters exchanged.
    // The writer must put the standard one at byte 36 whatever the field holds.
    for (uint32_t magic : {0u, sig4("ascp")}) {
        SCOPED_TRACE(magic);
        IccGuard g {jIccCreate(0)};
        ASSERT_NE(g.p, nullptr);
        g.p->bSwapped = 0;
        g.p->header.dwMagic = magic;
        g.p->header.dwColorSpace = sig4("CMYK");
        ASSERT_EQ(jIccBindTag(g.p, sig4("desc"), text("abc")), 1);
        std::string path = hwTempPath("aslay.icc");
        ASSERT_EQ(jIccSaveProfile(g.p, path.c_str()), 1);
        std::vector<unsigned char> b = hwReadAll(path);
        ASSERT_GE(b.size(), 40u);
        EXPECT_EQ(memcmp(&b[36], "acsp", 4), 0);

        IccGuard back {jIccLoadHeader(path.c_str())};
        ASSERT_NE(back.p, nullptr);
        // The reader sets bSwapped to 1 for the big-endian file, although the profile was saved
        // with 0.
        EXPECT_EQ(back.p->bSwapped, 1);
        EXPECT_EQ(back.p->header.dwColorSpace, sig4("CMYK"));
        ASSERT_EQ(back.p->nTagCount, 1);
        const char* desc = (const char*)jIccLoadTag(back.p, sig4("desc"));
        ASSERT_NE(desc, nullptr);
        EXPECT_STREQ(desc, "abc");
    }
}
