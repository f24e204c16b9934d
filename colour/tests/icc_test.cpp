#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "hueway.h"
#include "failtrap.h"
#include "hwtest.h"
#include "iccbytes.h"
#include "jbase.h"

namespace {

struct IccGuard {
    IccProfile* p;
    ~IccGuard() { jIccRelease(p); }
};

std::string writeProfile(const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = hwTempPath(name);
    EXPECT_TRUE(hwWriteAll(path, bytes.data(), bytes.size()));
    return path;
}

// Grid of a lut8 4 -> 3 whose point p holds p's first three node indices x 10.
int nodeOf(int point, int axis, int nIn, int nGrid)
{
    for (int i = nIn - 1; i > axis; --i) point /= nGrid;
    return point % nGrid;
}

}  // namespace

TEST(IccCreate, HeaderFields)
{
    struct Case {
        unsigned flags;
        uint32_t cmm, cls, space, pcs, maker, creator;
    } cases[] = {
        {0, sig4("Lino"), sig4("link"), sig4("CMYK"), sig4("CMYK"), sig4("none"), 0},
        {0x02, sig4("Lino"), sig4("prtr"), sig4("CMYK"), sig4("Lab "), sig4("none"), 0},
        {0x12, sig4("QZVC"), sig4("prtr"), sig4("CMYK"), sig4("Lab "), sig4("ORVK"), sig4("ORVK")},
        {0x01, sig4("Lino"), sig4("link"), sig4("CMYK"), sig4("CMYK"), sig4("none"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        IccGuard g {jIccCreate(c.flags)};
        ASSERT_NE(g.p, nullptr);
        const IccHeader& h = g.p->header;
        EXPECT_EQ(g.p->bSwapped, 1);
        EXPECT_EQ(g.p->nTagCount, 0);
        EXPECT_EQ(h.dwSize, 0u);
        EXPECT_EQ(h.dwCmm, c.cmm);
        EXPECT_EQ(h.dwVersion, 0x02100000u);
        EXPECT_EQ(h.dwClass, c.cls);
        EXPECT_EQ(h.dwColorSpace, c.space);
        EXPECT_EQ(h.dwPcs, c.pcs);
        EXPECT_EQ(h.dwMagic, sig4("acsp"));
        EXPECT_EQ(h.dwPlatform, sig4("MSFT"));
        EXPECT_EQ(h.dwManufacturer, c.maker);
        EXPECT_EQ(h.dwModel, c.maker);
        EXPECT_EQ(h.dwCreator, c.creator);
        EXPECT_EQ(h.illuminant[0], 0xF6D6);
        EXPECT_EQ(h.illuminant[1], 0x10000);
        EXPECT_EQ(h.illuminant[2], 0xD32D);
        EXPECT_GE(h.wDate[0], 2020);
        EXPECT_GE(h.wDate[1], 1);
    }
    EXPECT_EQ(jIccRelease(NULL), 0);
}

TEST(IccTags, BindReplaceUnbind)
{
    int before = jMemLiveCount();
    {
        IccGuard g {jIccCreate(0)};
        ASSERT_NE(g.p, nullptr);
        EXPECT_EQ(jIccBindTag(NULL, sig4("desc"), NULL), 0);
        EXPECT_EQ(jIccUnbindTag(NULL, sig4("desc")), 0);
        const char* names[] = {"desc", "cprt", "wtpt"};
        for (const char* n : names) EXPECT_EQ(jIccBindTag(g.p, sig4(n), jMemAlloc(8)), 1);
        ASSERT_EQ(g.p->nTagCount, 3);
        // Binding again replaces (and frees) the old data.
        void* fresh = jMemAlloc(8);
        int live = jMemLiveCount();
        EXPECT_EQ(jIccBindTag(g.p, sig4("cprt"), fresh), 1);
        EXPECT_EQ(jMemLiveCount(), live - 1);
        EXPECT_EQ(g.p->nTagCount, 3);
        EXPECT_EQ(g.p->pTags[1].pData, fresh);
        EXPECT_EQ(jIccUnbindTag(g.p, sig4("gamt")), 1);  // absent: nothing to do
        EXPECT_EQ(g.p->nTagCount, 3);
        EXPECT_EQ(jIccUnbindTag(g.p, sig4("desc")), 1);
        ASSERT_EQ(g.p->nTagCount, 2);
        EXPECT_EQ(g.p->pTags[0].sig, sig4("cprt"));
        EXPECT_EQ(g.p->pTags[1].sig, sig4("wtpt"));
        EXPECT_EQ(jIccUnbindTag(g.p, sig4("cprt")), 1);
        EXPECT_EQ(jIccUnbindTag(g.p, sig4("wtpt")), 1);
        EXPECT_EQ(g.p->nTagCount, 0);
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

TEST(IccMaths, ByteReversal)
{
    EXPECT_EQ(jPFCmykIccRevLong(0x11223344u), 0x44332211u);
    EXPECT_EQ(jPFCmykIccRevShort(0xABCD), 0xCDAB);
}

TEST(IccMaths, LabEncoding)
{
    double v[3] = {100, 0, 0};
    jIccLabEncode(v, 2);
    EXPECT_EQ(v[0], 65280);
    EXPECT_EQ(v[1], 32768);
    EXPECT_EQ(v[2], 32768);
    double w[3] = {100, 0, 0};
    jIccLabEncode(w, 1);
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(w[1], 128);
    EXPECT_EQ(w[2], 128);
    double e[3] = {100, 0, 0};
    jIccLabEncode(e, 8);
    EXPECT_EQ(e[0], 255);
    // Out of range and NaN become the bounds.
    double x[3] = {-5, 200, NAN};
    jIccLabEncode(x, 2);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 65535);
    EXPECT_EQ(x[2], 0);
    double d[3] = {65280, 32768, 0};
    jIccLabDecode(d, 2);
    EXPECT_DOUBLE_EQ(d[0], 100);
    EXPECT_DOUBLE_EQ(d[1], 0);
    EXPECT_DOUBLE_EQ(d[2], -128);
    double d8[3] = {255, 128, 128};
    jIccLabDecode(d8, 1);
    EXPECT_DOUBLE_EQ(d8[0], 100);
    EXPECT_DOUBLE_EQ(d8[1], 0);
}

TEST(IccMaths, XyzEncodingAndLabConversions)
{
    double v[3] = {1.0, 0.5, 2.5};
    jIccXYZEncode(v, 2);
    EXPECT_EQ(v[0], 32768);
    EXPECT_EQ(v[1], 16384);
    EXPECT_EQ(v[2], 65535);
    jIccXYZDecode(v, 2);
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    double w[3] = {1.0, 1.0, 1.0};
    jIccXYZEncode(w, 1);
    EXPECT_EQ(w[0], 128);

    const double white[3] = {96.42, 100.0, 82.49};
    double lab[3] = {96.42, 100.0, 82.49};
    jIccXYZtoLab(lab, white);
    EXPECT_NEAR(lab[0], 100, 1e-9);
    EXPECT_NEAR(lab[1], 0, 1e-9);
    EXPECT_NEAR(lab[2], 0, 1e-9);
    // There and back for a few colours, dark ones (linear branch) included.
    const double samples[][3] = {{50, 20, -30}, {5, 1, 1}, {1, 0, 0}, {90, -60, 70}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s[0]);
        double t[3] = {s[0], s[1], s[2]};
        jIccLabtoXYZ(t, white);
        jIccXYZtoLab(t, white);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], s[i], 0.01);
    }
}

TEST(IccMaths, ToneCurves)
{
    IccCurve zero = {0, {0}};
    int v = 200;
    jIccTrcColor(&zero, &v);
    EXPECT_EQ(v, 200);
    alignas(4) unsigned char block[offsetof(IccCurve, entries) + 2 * 2];
    IccCurve* two = reinterpret_cast<IccCurve*>(block);
    two->count = 2;
    two->entries[0] = 0;
    two->entries[1] = 65535;
    struct Case {
        int in, out;
    } cases[] = {{255, 255}, {128, 128}, {0, 0}, {1, 1}, {64, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        int x = c.in;
        jIccTrcColor(two, &x);
        EXPECT_EQ(x, c.out);
    }
    // Out-of-contract inputs stay inside the curve.
    int neg = -40, big = 999;
    jIccTrcColor(two, &neg);
    jIccTrcColor(two, &big);
    EXPECT_EQ(neg, 0);
    EXPECT_EQ(big, 255);
}

// A hand-made big-endian CMYK profile read back field by field.
TEST(IccRead, BigEndianProfile)
{
    auto grid = [](int p, int o) { return nodeOf(p, o, 4, 2) * 200 + 10; };
    std::vector<RawTag> tags = {
        {"desc", descTag("Test CMYK")},
        {"A2B0", lut8Tag(4, 3, 2, grid)},
        {"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
        {"lumi", xyzTag(1, 1, 1)},
        {"rTRC", curvTag({0, 65535})},
    };
    std::string path = writeProfile("be.icc", iccFile("CMYK", "Lab ", tags));
    IccGuard g {jIccLoadHeader(path.c_str())};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(g.p->bSwapped, 1);
    EXPECT_EQ(g.p->header.dwColorSpace, sig4("CMYK"));
    EXPECT_EQ(g.p->header.dwPcs, sig4("Lab "));
    EXPECT_EQ(g.p->header.dwVersion, 0x02100000u);
    EXPECT_EQ(g.p->header.illuminant[1], 0x10000);
    EXPECT_STREQ(g.p->szPath, path.c_str());
    ASSERT_EQ(g.p->nTagCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.p->pTags[i].pData, nullptr);

    // Signatures outside the accepted list are not read even when present.
    EXPECT_EQ(jIccLoadTag(g.p, sig4("lumi")), nullptr);
    EXPECT_EQ(jIccLoadTag(g.p, sig4("B2A0")), nullptr);  // absent

    const char* d1 = (const char*)jIccLoadTag(g.p, sig4("desc"));
    ASSERT_NE(d1, nullptr);
    EXPECT_STREQ(d1, "Test CMYK");
    int live = jMemLiveCount();
    const char* d2 = (const char*)jIccLoadTag(g.p, sig4("desc"));
    ASSERT_NE(d2, nullptr);
    EXPECT_STREQ(d2, "Test CMYK");
    EXPECT_EQ(jMemLiveCount(), live);  // the first copy was freed

    IccXYZ* wt = (IccXYZ*)jIccLoadTag(g.p, sig4("wtpt"));
    ASSERT_NE(wt, nullptr);
    EXPECT_NEAR(wt->X, 0.9642, 1e-4);
    EXPECT_NEAR(wt->Y, 1.0, 1e-4);
    IccCurve* trc = (IccCurve*)jIccLoadTag(g.p, sig4("rTRC"));
    ASSERT_NE(trc, nullptr);
    EXPECT_EQ(trc->count, 2);
    EXPECT_EQ(trc->entries[1], 65535);

    IccLut* lut = (IccLut*)jIccLoadTag(g.p, sig4("A2B0"));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->nIn, 4);
    EXPECT_EQ(lut->nOut, 3);
    EXPECT_EQ(lut->nGrid, 2);
    EXPECT_EQ(lut->nPrecision, 1);
    EXPECT_EQ(lut->nInEntries, 256);
    EXPECT_FLOAT_EQ(lut->matrix[0], 1.0f);
    ASSERT_EQ(jIccLutSetup(lut), 1);
    // Identity tables: (0,0,0,0) gives the first grid point x 256.
    int v[4] = {0, 0, 0, 0};
    EXPECT_EQ(jIccLutColor16(lut, v), 3);
    EXPECT_EQ(v[0], 10 * 256);
    EXPECT_EQ(v[1], 10 * 256);
    EXPECT_EQ(v[2], 10 * 256);
    // 65280 (8-bit 255) on the first axis lands just below the last node.
    int w[4] = {65280, 0, 0, 0};
    jIccLutColor16(lut, w);
    EXPECT_LT(w[0], 210 * 256);
    EXPECT_GT(w[0], 209 * 256);
    EXPECT_EQ(w[1], 10 * 256);
    // In the table's own precision 255 is the last node exactly.
    int x[4] = {255, 0, 0, 0};
    EXPECT_EQ(jIccLutColor(lut, x), 3);
    EXPECT_EQ(x[0], 210);
    EXPECT_EQ(x[1], 10);
    EXPECT_EQ(jIccLutClose(lut), 1);
    EXPECT_EQ(jIccLutClose(lut), 0);
}

// 16-bit tables with fewer entries than the expansion: filled in linearly.
TEST(IccRead, Lut16ExpansionAndEvaluation)
{
    auto grid = [](int p, int o) { return nodeOf(p, o, 3, 3) * 32767; };  // 0, 32767, 65534
    std::string path = writeProfile("lut16.icc", iccFile("RGB ", "XYZ ", {{"A2B0", lut16Tag(3, 3, 3, 5, grid)}}));
    IccGuard g {jIccLoadHeader(path.c_str())};
    ASSERT_NE(g.p, nullptr);
    IccLut* lut = (IccLut*)jIccLoadTag(g.p, sig4("A2B0"));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->nPrecision, 2);
    EXPECT_EQ(lut->nInEntries, 5);
    ASSERT_EQ(jIccLutSetup(lut), 1);
    // Positions of the five entries: 0, 4095, 8191, 12287, 16383; in between linear.
    EXPECT_EQ(lut->pExpanded[0].in[0], 0);
    EXPECT_EQ(lut->pExpanded[4095].in[0], 16383);
    EXPECT_EQ(lut->pExpanded[16383].in[0], 65535);
    EXPECT_EQ(lut->pExpanded[2048].in[1], 16383 * 2048 / 4095);
    const int probes[] = {0, 1000, 32767, 40000, 65535};
    for (int p : probes) {
        SCOPED_TRACE(p);
        int v[4] = {p, p, p, 0};
        EXPECT_EQ(jIccLutColor16(lut, v), 3);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], p, 40);
        int w[4] = {p, 0, 65535, 0};
        jIccLutColor(lut, w);
        EXPECT_NEAR(w[0], p, 40);
        EXPECT_NEAR(w[1], 0, 1);
        EXPECT_NEAR(w[2], 65534, 40);
    }
    jIccLutClose(lut);
}

// Damaged files fail cleanly: NULL, nothing leaked, nothing read past the file; the failure
// sink hears once which check refused each.
TEST(IccRead, DamagedProfiles)
{
    auto grid4 = [](int, int) { return 0; };
    std::vector<uint8_t> good = iccFile("CMYK", "Lab ", {{"A2B0", lut8Tag(4, 3, 2, grid4)}, {"desc", descTag("ok")}});

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool headerFails;  // jIccLoadHeader gives NULL
        const char* tag;   // else: this tag gives NULL
        int reason;        // the check that refused it
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, true, nullptr, HWF_ICC_SHORT},
        {"short header", [](std::vector<uint8_t>& b) { b.resize(100); }, true, nullptr, HWF_ICC_SHORT},
        {"no tag count", [](std::vector<uint8_t>& b) { b.resize(130); }, true, nullptr, HWF_ICC_SHORT},
        {"table cut", [](std::vector<uint8_t>& b) { b.resize(140); }, true, nullptr, HWF_ICC_TAG_COUNT},
        {"huge tag count", [](std::vector<uint8_t>& b) { b[128] = 0x7F, b[129] = 0xFF; },
            true, nullptr, HWF_ICC_TAG_COUNT},
        {"count beyond 32 bits of table", [](std::vector<uint8_t>& b) { b[128] = b[129] = b[130] = b[131] = 0xFF; },
            true, nullptr, HWF_ICC_TAG_COUNT},
        {"tag past the end", [](std::vector<uint8_t>& b) { b[132 + 4] = 0x00, b[132 + 5] = 0x10; },
            true, nullptr, HWF_ICC_TAG_BOUNDS},
        {"tag size wraps", [](std::vector<uint8_t>& b) { b[132 + 8] = b[132 + 9] = b[132 + 10] = 0xFF; }, true,
            nullptr, HWF_ICC_TAG_BOUNDS},
        {"truncated lut", [](std::vector<uint8_t>& b) { b.resize(b.size() - 200); }, true, nullptr, HWF_ICC_TAG_BOUNDS},
        {"lut with 9 inputs", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 8] = 9; },
            false, "A2B0", HWF_ICC_LUT_SHAPE},
        {"lut with 0 outputs", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 9] = 0; }, false,
            "A2B0", HWF_ICC_LUT_SHAPE},
        {"lut with 5 outputs", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 9] = 5; }, false,
            "A2B0", HWF_ICC_LUT_SHAPE},
        {"grid 1", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 10] = 1; },
            false, "A2B0", HWF_ICC_LUT_SHAPE},
        {"grid larger than the tag", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 10] = 200; },
            false, "A2B0", HWF_ICC_LUT_SHAPE},
        {"wrong lut type", [](std::vector<uint8_t>& b) { b[b[132 + 7] + 256 * b[132 + 6] + 0] = 'x'; },
            false, "A2B0", HWF_ICC_TAG_TYPE},
        {"tag size below 8", [](std::vector<uint8_t>& b) { b[132 + 11] = 4, b[132 + 10] = 0; },
            false, "A2B0", HWF_ICC_TAG_BODY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string path = writeProfile("damaged.icc", bytes);
        int before = jMemLiveCount();
        HwFailTrap trap;
        IccProfile* p = jIccLoadHeader(path.c_str());
        if (c.headerFails) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(jIccLoadTag(p, sig4(c.tag)), nullptr);
            jIccRelease(p);
        }
        EXPECT_EQ(trap.take(), std::vector<int> {c.reason});
        EXPECT_EQ(jMemLiveCount(), before);
    }
    HwFailTrap trap;
    EXPECT_EQ(jIccLoadHeader(hwTempPath("no-such.icc").c_str()), nullptr);
    EXPECT_EQ(trap.take(), std::vector<int> {HWF_FILE_OPEN});
    EXPECT_EQ(jIccLoadHeader(""), nullptr);
    EXPECT_EQ(trap.take(), std::vector<int> {});  // no file named: nothing refused
}

// The sink hears each refusal with its reason in words; without a sink nothing is reported.
TEST(IccRead, FailureSinkHearsTheReasonInWords)
{
    struct Heard {
        int calls = 0, reason = 0;
        std::string text;
    } heard;
    jHuewaySetFailureSink(
        [](int reason, const char* text, void* c) {
            Heard* h = static_cast<Heard*>(c);
            ++h->calls, h->reason = reason, h->text = text;
        },
        &heard);
    const std::string missing = hwTempPath("no-such-either.icc");
    EXPECT_EQ(jIccLoadHeader(missing.c_str()), nullptr);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.reason, HWF_FILE_OPEN);
    EXPECT_EQ(heard.text, "the file cannot be opened");
    jHuewaySetFailureSink(nullptr, nullptr);
    EXPECT_EQ(jIccLoadHeader(missing.c_str()), nullptr);
    EXPECT_EQ(heard.calls, 1);
}

// mft2 counts and curve counts that the tag cannot hold.
TEST(IccRead, DamagedTagBodies)
{
    auto g0 = [](int, int) { return 0; };
    std::vector<uint8_t> lut = lut16Tag(3, 3, 2, 2, g0);
    std::vector<uint8_t> oneEntry = lut;
    oneEntry[48] = 0, oneEntry[49] = 1;  // input entries 1
    std::vector<uint8_t> manyEntries = lut;
    manyEntries[48] = 0x7F, manyEntries[49] = 0xFF;
    std::vector<uint8_t> curv = curvTag({1, 2, 3});
    curv[8] = 0x10;  // count far beyond the tag
    IccBytes shortXyz;
    shortXyz.str("XYZ ");
    shortXyz.zeros(8);
    IccBytes noTerm;  // text without its NUL
    noTerm.str("text");
    noTerm.zeros(4);
    noTerm.str("abc");
    IccBytes longDesc;  // ASCII count larger than the tag
    longDesc.str("desc");
    longDesc.zeros(4);
    longDesc.be32(1000);
    longDesc.str("xyz");
    IccBytes zeroDesc;
    zeroDesc.str("desc");
    zeroDesc.zeros(4);
    zeroDesc.be32(0);
    std::string path = writeProfile("bodies.icc",
        iccFile("RGB ", "XYZ ",
            {{"A2B0", oneEntry}, {"A2B1", manyEntries}, {"rTRC", curv}, {"wtpt", shortXyz.b}, {"cprt", noTerm.b},
                {"desc", longDesc.b}, {"bkpt", xyzTag(0, 0, 0)}}));
    IccGuard g {jIccLoadHeader(path.c_str())};
    ASSERT_NE(g.p, nullptr);
    HwFailTrap trap;
    EXPECT_EQ(jIccLoadTag(g.p, sig4("A2B0")), nullptr);
    EXPECT_EQ(jIccLoadTag(g.p, sig4("A2B1")), nullptr);
    EXPECT_EQ(jIccLoadTag(g.p, sig4("rTRC")), nullptr);
    EXPECT_EQ(jIccLoadTag(g.p, sig4("wtpt")), nullptr);
    EXPECT_EQ(trap.take(),
        (std::vector<int> {HWF_ICC_LUT_SHAPE, HWF_ICC_LUT_SHAPE, HWF_ICC_TAG_BODY, HWF_ICC_TAG_BODY}));
    const char* text = (const char*)jIccLoadTag(g.p, sig4("cprt"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");  // a NUL is appended
    const char* desc = (const char*)jIccLoadTag(g.p, sig4("desc"));
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc, "xyz");  // bounded by the tag
    EXPECT_NE(jIccLoadTag(g.p, sig4("bkpt")), nullptr);
    EXPECT_EQ(trap.take(), std::vector<int> {});  // what was read was not refused

    std::string p2 = writeProfile("zerodesc.icc", iccFile("RGB ", "XYZ ", {{"desc", zeroDesc.b}}));
    IccGuard g2 {jIccLoadHeader(p2.c_str())};
    ASSERT_NE(g2.p, nullptr);
    EXPECT_EQ(jIccLoadTag(g2.p, sig4("desc")), nullptr);
    EXPECT_EQ(trap.take(), std::vector<int> {HWF_ICC_TAG_BODY});
}

// A header whose signature is not "acsp" in the file's order is read as it lies, whatever it
// holds there: "acsp" in the host's order, nothing, or another text.
TEST(IccRead, OtherSignaturesAreReadAsTheyLie)
{
    const struct {
        const char* name;
        uint32_t magic;  // as the host reads it
    } cases[] = {{"host order", sig4("acsp")}, {"none", 0}, {"another", sig4("ascp")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b(132 + 12, 0);
        uint32_t space = sig4("CMYK");
        memcpy(&b[16], &space, 4);
        memcpy(&b[36], &c.magic, 4);
        b[128] = 1;  // one tag, host order
        uint32_t s = sig4("desc"), off = 0, size = 0;
        memcpy(&b[132], &s, 4);
        memcpy(&b[136], &off, 4);
        memcpy(&b[140], &size, 4);
        std::string path = writeProfile("le.icc", b);
        IccGuard g {jIccLoadHeader(path.c_str())};
        ASSERT_NE(g.p, nullptr);
        EXPECT_EQ(g.p->bSwapped, 0);
        EXPECT_EQ(g.p->header.dwColorSpace, sig4("CMYK"));
        EXPECT_EQ(g.p->header.dwMagic, c.magic);
        ASSERT_EQ(g.p->nTagCount, 1);
        EXPECT_EQ(g.p->pTags[0].sig, sig4("desc"));
        EXPECT_EQ(jIccLoadTag(g.p, sig4("desc")), nullptr);  // size 0
    }
}

// The header and the tag table are checked as a whole before anything is loaded: a tag
// table that does not fit the file, a signature listed twice or tag data that overlap other
// data are refused; tags that share their data (same offset and size) are legal. A standard
// profile whose signature is damaged is read as it lies: its tag count, read in the host's
// order, is far more than the file holds.
TEST(IccRead, DamagedTagTables)
{
    auto g0 = [](int, int) { return 0; };
    // Tags: 0 A2B0 (lut), 1 desc, 2 wtpt, 3 bkpt.
    const std::vector<uint8_t> good = iccFile("CMYK", "Lab ",
        {{"A2B0", lut8Tag(3, 3, 2, g0)}, {"desc", descTag("tags")}, {"wtpt", xyzTag(0.9642, 1, 0.8249)},
            {"bkpt", xyzTag(0, 0, 0)}});
    auto entry = [](const std::vector<uint8_t>& b, int i, int field) {
        const size_t at = 132 + 12 * (size_t)i + 4 * (size_t)field;
        return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
    };
    auto set = [](std::vector<uint8_t>& b, int i, int field, uint32_t v) {
        const size_t at = 132 + 12 * (size_t)i + 4 * (size_t)field;
        b[at] = v >> 24, b[at + 1] = v >> 16, b[at + 2] = v >> 8, b[at + 3] = v;
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool loads;
        int reason = 0;  // the check that refused it
    };
    const Case cases[] = {
        {"sound", [](std::vector<uint8_t>&) {}, true},
        {"no signature", [](std::vector<uint8_t>& b) { memset(&b[36], 0, 4); }, false, HWF_ICC_TAG_COUNT},
        {"another signature", [](std::vector<uint8_t>& b) { memcpy(&b[36], "ascp", 4); }, false, HWF_ICC_TAG_COUNT},
        {"signature at another place", [](std::vector<uint8_t>& b) { memcpy(&b[40], &b[36], 4), memset(&b[36], 0, 4); },
            false, HWF_ICC_TAG_COUNT},
        {"signature twice", [&](std::vector<uint8_t>& b) { set(b, 3, 0, sig4("wtpt")); }, false, HWF_ICC_TAG_TWICE},
        {"signature twice, one of them empty", [&](std::vector<uint8_t>& b) { set(b, 3, 0, sig4("desc")), set(b, 3, 2, 0); },
            false, HWF_ICC_TAG_TWICE},
        {"data overlapping the next tag", [&](std::vector<uint8_t>& b) { set(b, 1, 2, entry(b, 1, 2) + 8); },
            false, HWF_ICC_TAG_OVERLAP},
        {"data inside another tag", [&](std::vector<uint8_t>& b) { set(b, 3, 1, entry(b, 0, 1) + 40), set(b, 3, 2, 20); },
            false, HWF_ICC_TAG_OVERLAP},
        {"same offset, other size", [&](std::vector<uint8_t>& b) { set(b, 3, 1, entry(b, 2, 1)), set(b, 3, 2, 12); },
            false, HWF_ICC_TAG_OVERLAP},
        {"data in the header", [&](std::vector<uint8_t>& b) { set(b, 3, 1, 100), set(b, 3, 2, 20); },
            false, HWF_ICC_TAG_OVERLAP},
        {"data in the tag table", [&](std::vector<uint8_t>& b) { set(b, 3, 1, 132 + 12), set(b, 3, 2, 20); },
            false, HWF_ICC_TAG_OVERLAP},
        {"shared data", [&](std::vector<uint8_t>& b) { set(b, 3, 1, entry(b, 2, 1)), set(b, 3, 2, entry(b, 2, 2)); },
            true},
        {"shared data, table out of order",
            [&](std::vector<uint8_t>& b) {
                set(b, 0, 1, entry(b, 3, 1)), set(b, 0, 2, entry(b, 3, 2));
                set(b, 0, 0, sig4("rXYZ"));
            },
            true},
        {"empty tag anywhere", [&](std::vector<uint8_t>& b) { set(b, 3, 1, 0), set(b, 3, 2, 0); }, true},
        {"tags back to back", [&](std::vector<uint8_t>& b) { set(b, 1, 2, entry(b, 2, 1) - entry(b, 1, 1)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        const std::string path = writeProfile("table.icc", bytes);
        const int before = jMemLiveCount();
        HwFailTrap trap;
        IccProfile* p = jIccLoadHeader(path.c_str());
        EXPECT_EQ(p != nullptr, c.loads);
        if (p) {
            EXPECT_NE(jIccLoadTag(p, sig4("wtpt")), nullptr);
            jIccRelease(p);
        }
        EXPECT_EQ(trap.take(), c.loads ? std::vector<int> {} : std::vector<int> {c.reason});
        EXPECT_EQ(jMemLiveCount(), before);
    }
}

// The shared tag is loaded for each signature that names it.
TEST(IccRead, SharedTagDataLoadsForBoth)
{
    auto grid = [](int p, int o) { return (p * 7 + o * 3) & 0xFF; };
    std::vector<uint8_t> b = iccFile("RGB ", "Lab ", {{"A2B0", lut8Tag(3, 3, 3, grid)}, {"A2B1", {}}});
    // A2B1 names A2B0's bytes.
    memcpy(&b[132 + 12 + 4], &b[132 + 4], 8);
    const std::string path = writeProfile("shared-data.icc", b);
    IccGuard g {jIccLoadHeader(path.c_str())};
    ASSERT_NE(g.p, nullptr);
    IccLut* a = (IccLut*)jIccLoadTag(g.p, sig4("A2B0"));
    IccLut* c = (IccLut*)jIccLoadTag(g.p, sig4("A2B1"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, c);  // each its own block, freed with its own tag
    EXPECT_EQ(memcmp(a->pClut, c->pClut, 27 * 3), 0);
}

namespace {

void findProfiles(const std::string& dir, std::vector<std::string>& out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = dir + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            findProfiles(path, out);
            continue;
        }
        std::string low = name;
        for (char& ch : low) ch = (char)tolower((unsigned char)ch);
        if (low.size() > 4 &&
            (low.compare(low.size() - 4, 4, ".icc") == 0 || low.compare(low.size() - 4, 4, ".icm") == 0))
            out.push_back(path);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

uint32_t rawBe32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size()
        ? ((uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3])
        : 0;
}

}  // namespace

// The profiles of icc-profiles-free and colord-data (and any other on the
// machine) read without error; every lut8/lut16 table evaluates on a grid.
TEST(IccRead, RealProfiles)
{
    std::vector<std::string> files;
    findProfiles(hwUnixPath("/usr/share/color/icc"), files);
    ASSERT_GE(files.size(), 30u) << "icc-profiles-free and colord-data installed?";
    int luts = 0, curves = 0, texts = 0;
    const int before = jMemLiveCount();
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::vector<uint8_t> raw = hwReadAll(f);
        IccGuard g {jIccLoadHeader(f.c_str())};
        ASSERT_NE(g.p, nullptr);
        EXPECT_EQ(g.p->bSwapped, 1);
        EXPECT_EQ(g.p->header.dwMagic, sig4("acsp"));
        ASSERT_EQ((uint32_t)g.p->nTagCount, rawBe32(raw, 128));
        for (int i = 0; i < g.p->nTagCount; ++i) {
            const IccTagEntry t = g.p->pTags[i];
            const uint32_t type = rawBe32(raw, t.offset);
            const bool lutSig =
                (t.sig >> 8) == (sig4("A2B0") >> 8) || (t.sig >> 8) == (sig4("B2A0") >> 8) || t.sig == sig4("gamt");
            if (lutSig && (type == sig4("mft1") || type == sig4("mft2"))) {
                IccLut* lut = (IccLut*)jIccLoadTag(g.p, t.sig);
                ASSERT_NE(lut, nullptr) << "tag " << i;
                ASSERT_EQ(jIccLutSetup(lut), 1);
                const int steps = lut->nIn == 4 ? 5 : 9;
                int total = 1;
                for (int k = 0; k < lut->nIn; ++k) total *= steps;
                for (int n = 0; n < total; ++n) {
                    int v[4] = {0, 0, 0, 0}, w[4];
                    int rest = n;
                    for (int k = 0; k < lut->nIn; ++k, rest /= steps) v[k] = (rest % steps) * 65535 / (steps - 1);
                    memcpy(w, v, sizeof v);
                    ASSERT_EQ(jIccLutColor16(lut, v), lut->nOut);
                    for (int o = 0; o < lut->nOut; ++o) ASSERT_TRUE(v[o] >= 0 && v[o] <= 65535);
                    const int max = lut->nPrecision == 1 ? 255 : 65535;
                    for (int k = 0; k < lut->nIn; ++k) w[k] = (int)((long long)w[k] * max / 65535);
                    ASSERT_EQ(jIccLutColor(lut, w), lut->nOut);
                    for (int o = 0; o < lut->nOut; ++o) ASSERT_TRUE(w[o] >= 0 && w[o] <= max);
                }
                jIccLutClose(lut);
                ++luts;
            } else if ((t.sig == sig4("rTRC") || t.sig == sig4("gTRC") || t.sig == sig4("bTRC")) &&
                type == sig4("curv")) {
                IccCurve* c = (IccCurve*)jIccLoadTag(g.p, t.sig);
                ASSERT_NE(c, nullptr);
                for (int x = 0; x < 256; ++x) {
                    int y = x;
                    jIccTrcColor(c, &y);
                    ASSERT_TRUE(y >= 0 && y <= 255);
                }
                ++curves;
            } else if (t.sig == sig4("desc") && type == sig4("desc")) {
                const char* d = (const char*)jIccLoadTag(g.p, t.sig);
                ASSERT_NE(d, nullptr);
                ++texts;
            } else if ((t.sig == sig4("wtpt") || t.sig == sig4("rXYZ")) && type == sig4("XYZ ")) {
                IccXYZ* x = (IccXYZ*)jIccLoadTag(g.p, t.sig);
                ASSERT_NE(x, nullptr);
                EXPECT_GT(x->Y, 0.0f);
            }
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
    EXPECT_GE(luts, 10);
    EXPECT_GE(curves, 10);
    EXPECT_GE(texts, 10);
}

// Three inputs in the table's own precision: tetrahedral with single-precision
// fractions; an identity grid gives the input back on the diagonal and on axes.
TEST(IccRead, OwnPrecisionThreeInputs)
{
    auto grid = [](int p, int o) { return nodeOf(p, o, 3, 3) * 127 + (nodeOf(p, o, 3, 3) == 2 ? 1 : 0); };
    std::string path = writeProfile("lut8x3.icc", iccFile("RGB ", "Lab ", {{"A2B0", lut8Tag(3, 3, 3, grid)}}));
    IccGuard g {jIccLoadHeader(path.c_str())};
    ASSERT_NE(g.p, nullptr);
    IccLut* lut = (IccLut*)jIccLoadTag(g.p, sig4("A2B0"));
    ASSERT_NE(lut, nullptr);
    ASSERT_EQ(jIccLutSetup(lut), 1);
    // Nodes of a 3-point 8-bit grid: 0, 127, 255 holding 0, 127, 255.
    struct Case {
        int in[3];
        int out[3];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}},
        {{127, 127, 127}, {127, 127, 127}},
        {{100, 10, 255}, {100, 10, 255}},
        {{200, 60, 130}, {200, 60, 130}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << "," << c.in[1] << "," << c.in[2]);
        int v[4] = {c.in[0], c.in[1], c.in[2], 0};
        EXPECT_EQ(jIccLutColor(lut, v), 3);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.out[i], 1);
    }
    jIccLutClose(lut);
}

// The expansion of 16-bit tables, position by position, against the rule as
// written: entry j at j x (E - 1) / (n - 1), every empty position linear
// between its nearest filled neighbours.
TEST(IccRead, Lut16ExpansionMatchesTheRule)
{
    for (int n : {2, 3, 5, 17, 256, 1000, 4096}) {
        SCOPED_TRACE(n);
        unsigned seed = (unsigned)n;
        std::vector<uint16_t> table(n);
        for (auto& t : table) t = (uint16_t)((seed = seed * 1103515245u + 12345u) >> 16);
        IccBytes tag;
        tag.str("mft2");
        tag.zeros(4);
        tag.b.push_back(3), tag.b.push_back(3), tag.b.push_back(2), tag.b.push_back(0);
        for (int i = 0; i < 9; ++i) tag.be32(i % 4 == 0 ? 0x10000 : 0);
        tag.be16((uint16_t)n), tag.be16(2);
        for (int c = 0; c < 3; ++c)
            for (uint16_t t : table) tag.be16(t);
        tag.zeros(8 * 3 * 2);
        for (int c = 0; c < 3; ++c) tag.be16(0), tag.be16(65535);
        std::string path = writeProfile("expand.icc", iccFile("RGB ", "XYZ ", {{"A2B0", tag.b}}));
        IccGuard g{jIccLoadHeader(path.c_str())};
        ASSERT_NE(g.p, nullptr);
        IccLut* lut = (IccLut*)jIccLoadTag(g.p, sig4("A2B0"));
        ASSERT_NE(lut, nullptr);
        ASSERT_EQ(jIccLutSetup(lut), 1);
        const int E = 16384;
        std::vector<int> value(E, 0);
        std::vector<char> filled(E, 0);
        for (int j = 0; j < n; ++j) {
            unsigned pos = (unsigned)j * (E - 1) / (unsigned)(n - 1);
            value[pos] = table[j], filled[pos] = 1;
        }
        for (int l = 0; l < E; ++l) {
            if (filled[l]) continue;
            int m = l - 1, d = l + 1;
            while (!filled[m]) --m;
            while (!filled[d]) ++d;
            value[l] = value[m] + (value[d] - value[m]) * (l - m) / (d - m);
        }
        for (int l = 0; l < E; ++l) ASSERT_EQ(lut->pExpanded[l].in[2], value[l]) << "position " << l;
        EXPECT_EQ(lut->pExpanded[E - 1].out[0], 65535);
        jIccLutClose(lut);
    }
}

// Another program reading the profile at the same time does not make the
// reader fail.
TEST(IccRead, ProfileOpenElsewhere)
{
    std::string path = writeProfile("shared.icc", iccFile("RGB ", "XYZ ", {{"desc", descTag("shared")}}));
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    IccGuard g{jIccLoadHeader(path.c_str())};
    EXPECT_NE(g.p, nullptr);
    if (g.p) {
        EXPECT_STREQ((const char*)jIccLoadTag(g.p, sig4("desc")), "shared");
    }
    CloseHandle(other);
}

namespace {

// The 16-bit evaluation as written, step by step: clamp, the matrix of a 3-input
// table, the input curves, the cell search, the corners in order (input 0 the
// highest bit) with weights formed input by input and summed in double, divided
// by the width product, truncated, the output curves.
void plainColor16(const IccLut* lut, const int* in, int* out)
{
    const int nIn = lut->nIn, nOut = lut->nOut, prec = lut->nPrecision, G = lut->nGrid;
    const IccLutEntry* ex = lut->pExpanded;
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 65535 ? 65535 : v); };
    auto curve = [&](int c, int ch, bool output) {
        auto at = [&](int p) { return output ? ex[p].out[ch] : ex[p].in[ch]; };
        if (prec == 1) {
            const int p = c / 256, f = c % 256;
            return p >= 255 ? at(255) * 256 : at(p) * 256 + f * (at(p + 1) - at(p));
        }
        const int p = c / 4, f = c % 4;
        return p >= 16383 ? at(16383) : (int)(at(p) + f * (at(p + 1) - at(p)) * 0.25);
    };
    int x[4] = {0, 0, 0, 0};
    for (int i = 0; i < nIn; ++i) x[i] = clamp(in[i]);
    if (nIn == 3) {
        int r[3];
        for (int k = 0; k < 3; ++k) {
            double t = (double)lut->matrix[3 * k] * x[0] + (double)lut->matrix[3 * k + 1] * x[1] +
                (double)lut->matrix[3 * k + 2] * x[2];
            if (!(t >= 0)) t = 0;
            if (t > 65535) t = 65535;
            r[k] = (int)t;
        }
        x[0] = r[0], x[1] = r[1], x[2] = r[2];
    }
    for (int i = 0; i < nIn; ++i) x[i] = clamp(curve(x[i], i, false));
    int cell[4], w[4], d[4];
    for (int i = 0; i < nIn; ++i) {
        unsigned g = (unsigned)(G - 1) * (unsigned)x[i] / 65535u;
        if ((int)g >= G - 1) g = (unsigned)(G - 2);
        const int p0 = (int)(g * 65535u / (unsigned)(G - 1)), p1 = (int)((g + 1) * 65535u / (unsigned)(G - 1));
        cell[i] = (int)g, w[i] = p1 - p0, d[i] = x[i] - p0;
    }
    double sum[4] = {0, 0, 0, 0};
    for (int c = 0; c < (1 << nIn); ++c) {
        double weight = 0;
        size_t index = 0;
        for (int i = 0; i < nIn; ++i) {
            const bool up = (c >> (nIn - 1 - i)) & 1;
            const double part = up ? d[i] : w[i] - d[i];
            weight = i == 0 ? part : weight * part;
            index = index * (size_t)G + (size_t)(cell[i] + up);
        }
        if (weight == 0) continue;
        for (int o = 0; o < nOut; ++o) {
            const double value = prec == 1 ? ((const uint8_t*)lut->pClut)[index * nOut + o] * 256.0
                                           : ((const uint16_t*)lut->pClut)[index * nOut + o];
            sum[o] += weight * value;
        }
    }
    double div = 1;
    for (int i = 0; i < nIn; ++i) div *= (double)w[i];
    for (int o = 0; o < nOut; ++o) out[o] = clamp(curve(clamp((int)(sum[o] / div)), o, true));
}

}  // namespace

// The evaluation's fast road (tables per grid size, integer curves, the outputs
// side by side) against the formula as written: a million random inputs over
// random tables of both precisions, three and four inputs and outputs, grids from
// two points (whose wide cells make sums that round in double) to 33, with an
// identity matrix and with another one.
TEST(IccRead, Color16MatchesTheWrittenFormula)
{
    unsigned seed = 2024;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    struct Shape {
        int prec, nIn, nOut, grid, entries;
        bool identity;
    } shapes[] = {
        {2, 3, 3, 33, 256, true}, {2, 3, 3, 17, 4096, false}, {2, 3, 4, 2, 2, true}, {2, 4, 3, 9, 256, true},
        {2, 4, 4, 5, 1024, true}, {2, 4, 3, 2, 2, true},       {1, 3, 3, 17, 256, false}, {1, 4, 4, 9, 256, true},
    };
    const int perShape = 1000000 / (int)(sizeof shapes / sizeof shapes[0]);
    const int before = jMemLiveCount();
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << "prec " << s.prec << " " << s.nIn << "->" << s.nOut << " grid " << s.grid);
        size_t points = 1;
        for (int i = 0; i < s.nIn; ++i) points *= (size_t)s.grid;
        std::vector<uint8_t> inT((size_t)s.nIn * s.entries * s.prec), clut(points * s.nOut * s.prec),
            outT((size_t)s.nOut * s.entries * s.prec);
        // Monotone random curves (real tables rise), random grid values.
        auto fillCurves = [&](std::vector<uint8_t>& t, int channels) {
            for (int c = 0; c < channels; ++c) {
                unsigned v = 0;
                for (int j = 0; j < s.entries; ++j) {
                    const unsigned top = s.prec == 1 ? 255u : 65535u;
                    v = j == s.entries - 1 ? top : std::min(top, v + rnd() % (2 * top / (unsigned)s.entries + 2));
                    if (s.prec == 1)
                        t[(size_t)c * s.entries + j] = (uint8_t)v;
                    else
                        ((uint16_t*)t.data())[(size_t)c * s.entries + j] = (uint16_t)v;
                }
            }
        };
        fillCurves(inT, s.nIn);
        fillCurves(outT, s.nOut);
        for (size_t i = 0; i < points * s.nOut; ++i) {
            if (s.prec == 1)
                clut[i] = (uint8_t)rnd();
            else
                ((uint16_t*)clut.data())[i] = (uint16_t)rnd();
        }
        IccLut lut;
        memset(&lut, 0, sizeof lut);
        lut.nIn = s.nIn, lut.nOut = s.nOut, lut.nGrid = s.grid, lut.nPrecision = (uint8_t)s.prec;
        lut.nInEntries = s.entries, lut.nOutEntries = s.entries;
        const float other[9] = {0.9f, 0.1f, 0.05f, -0.02f, 1.01f, 0.0f, 0.0f, 0.2f, 0.85f};
        for (int i = 0; i < 9; ++i) lut.matrix[i] = s.identity ? (i % 4 == 0 ? 1.0f : 0.0f) : other[i];
        lut.pInTables = inT.data(), lut.pClut = clut.data(), lut.pOutTables = outT.data();
        ASSERT_EQ(jIccLutSetup(&lut), 1);
        for (int n = 0; n < perShape; ++n) {
            int in[4], want[4], v[4];
            for (int i = 0; i < 4; ++i) in[i] = (int)(rnd() % 65536);
            if (n % 16 == 0) in[0] = -5, in[1] = 70000;  // outside the range
            if (n % 16 == 1) in[0] = in[1] = in[2] = in[3] = 65535;
            memcpy(v, in, sizeof v);
            plainColor16(&lut, in, want);
            ASSERT_EQ(jIccLutColor16(&lut, v), s.nOut);
            for (int o = 0; o < s.nOut; ++o)
                ASSERT_EQ(v[o], want[o]) << in[0] << "," << in[1] << "," << in[2] << "," << in[3] << " output " << o;
        }
        jIccLutClose(&lut);
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

namespace {

// A lut made in memory from curves, grid and matrix, set up for evaluation.
struct MemoryLut {
    std::vector<uint8_t> inT, clut, outT;
    IccLut lut;
    MemoryLut(int prec, int nIn, int nOut, int grid, int entries)
    {
        size_t points = 1;
        for (int i = 0; i < nIn; ++i) points *= (size_t)grid;
        inT.resize((size_t)nIn * entries * prec);
        clut.resize(points * nOut * prec);
        outT.resize((size_t)nOut * entries * prec);
        memset(&lut, 0, sizeof lut);
        lut.nIn = nIn, lut.nOut = nOut, lut.nGrid = grid, lut.nPrecision = (uint8_t)prec;
        lut.nInEntries = entries, lut.nOutEntries = entries;
        for (int i = 0; i < 9; ++i) lut.matrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
        lut.pInTables = inT.data(), lut.pClut = clut.data(), lut.pOutTables = outT.data();
    }
    ~MemoryLut() { jIccLutClose(&lut); }
    size_t points() const { return clut.size() / (size_t)(lut.nOut * lut.nPrecision); }
    // Grid value of point p, output o, in the table's own precision.
    void set(size_t p, int o, unsigned value)
    {
        const size_t at = p * (size_t)lut.nOut + (size_t)o;
        if (lut.nPrecision == 1)
            clut[at] = (uint8_t)value;
        else
            ((uint16_t*)clut.data())[at] = (uint16_t)value;
    }
    // Curves that rise from 0 to the top evenly.
    void evenCurves()
    {
        const int E = lut.nInEntries;
        const unsigned top = lut.nPrecision == 1 ? 255u : 65535u;
        auto fill = [&](std::vector<uint8_t>& t, int channels) {
            for (int c = 0; c < channels; ++c)
                for (int j = 0; j < E; ++j) {
                    const unsigned v = (unsigned)j * top / (unsigned)(E - 1);
                    if (lut.nPrecision == 1)
                        t[(size_t)c * E + j] = (uint8_t)v;
                    else
                        ((uint16_t*)t.data())[(size_t)c * E + j] = (uint16_t)v;
                }
        };
        fill(inT, lut.nIn);
        fill(outT, lut.nOut);
    }
};

// The 16-bit evaluation against the formula as written on grid values that put the
// quotient on or next to whole numbers, where the sums' rounding in double decides the
// result: every cell of one value (the quotient a whole number whatever the weights),
// values one apart (a fraction of one corner's weight over the width product, down to
// 2^-52 next to a node), grid values that rise with the first input by the cell width
// (quotients whole along whole rows, as in Lab-to-Lab tables), and random values; each with
// random inputs, inputs a few steps from the grid nodes and repeated pixels; every number of inputs
// and outputs, both precisions, and grids from 3 points to sizes whose copy the evaluation
// does not make.
TEST(IccRead, Color16MatchesTheFormulaNextToWholeNumbers)
{
    unsigned seed = 31;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    struct Shape {
        int prec, nIn, nOut, grid;
    } shapes[] = {
        {2, 3, 3, 3},  {2, 3, 3, 4},  {2, 3, 4, 9},  {2, 3, 3, 13}, {2, 3, 3, 14}, {2, 3, 3, 33}, {2, 3, 4, 102},
        {2, 4, 3, 3},  {2, 4, 3, 4},  {2, 4, 4, 7},  {2, 4, 3, 8},  {2, 4, 3, 9},  {2, 4, 4, 17}, {2, 4, 3, 31},
        {2, 4, 3, 33}, {1, 3, 3, 4},  {1, 3, 4, 17}, {1, 3, 3, 33}, {1, 4, 3, 5},  {1, 4, 4, 9},  {1, 4, 3, 17},
    };
    enum Values { kFlat, kOneApart, kRising, kRandom };
    const int before = jMemLiveCount();
    for (const Shape& s : shapes) {
        for (int kind = kFlat; kind <= kRandom; ++kind) {
            SCOPED_TRACE(testing::Message() << "prec " << s.prec << " " << s.nIn << "->" << s.nOut << " grid "
                                            << s.grid << " values " << kind);
            MemoryLut m(s.prec, s.nIn, s.nOut, s.grid, s.prec == 1 ? 256 : 2);
            m.evenCurves();
            const unsigned top = s.prec == 1 ? 255u : 65535u;
            const unsigned level = rnd() % (top - 1);
            for (size_t p = 0; p < m.points(); ++p) {
                size_t first = p;
                for (int i = 1; i < s.nIn; ++i) first /= (size_t)s.grid;
                for (int o = 0; o < s.nOut; ++o) {
                    unsigned value = level;
                    if (kind == kOneApart) value += rnd() & 1;
                    if (kind == kRising) value = (unsigned)(first * top / (size_t)(s.grid - 1));
                    if (kind == kRandom) value = rnd() % (top + 1);
                    m.set(p, o, value);
                }
            }
            ASSERT_EQ(jIccLutSetup(&m.lut), 1);
            int in[4] = {0, 0, 0, 0};
            for (int n = 0; n < 6000; ++n) {
                int want[4], v[4];
                if (n % 8 == 6) {
                    // The pixel before again, or with only one input changed (the last
                    // pixel's result is kept).
                    if (n % 16 == 14) in[rnd() % (unsigned)s.nIn] ^= 1 + (int)(rnd() % 255);
                } else {
                    for (int i = 0; i < 4; ++i) {
                        in[i] = (int)(rnd() % 65536);
                        if (n & 1) {
                            // A few steps above or below a node.
                            const int node = (int)((rnd() % (unsigned)s.grid) * 65535u / (unsigned)(s.grid - 1));
                            in[i] = std::min(65535, std::max(0, node + (int)(rnd() % 7) - 3));
                        }
                    }
                }
                memcpy(v, in, sizeof v);
                plainColor16(&m.lut, in, want);
                ASSERT_EQ(jIccLutColor16(&m.lut, v), s.nOut);
                for (int o = 0; o < s.nOut; ++o)
                    ASSERT_EQ(v[o], want[o]) << in[0] << "," << in[1] << "," << in[2] << "," << in[3] << " output "
                                             << o;
            }
            jIccLutClose(&m.lut);
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

// Tables whose every output follows one input (Lab to Lab and other per-channel tables),
// against the formula as written: each output's values rising, falling or constant along
// the input it follows (in any order of the inputs); the same tables with one point changed
// by one (no longer per channel: the point's cells must see it) and with the first output
// following the first two inputs (their mean). Both precisions, three and four outputs,
// grids around the sizes whose sums are exact (13, 14), past the copy's limit and of a few
// points (whose sums round), curves of 2 entries (as real Lab tables have) and random ones,
// an identity matrix and another one; random inputs, inputs next to the grid nodes and to
// the changed point, inputs outside the range.
TEST(IccRead, Color16MatchesTheFormulaOnPerChannelTables)
{
    unsigned seed = 4711;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    struct Shape {
        int prec, nOut, grid, entries;
        bool identity;
    } shapes[] = {
        {2, 3, 33, 2, true},  {2, 3, 14, 4096, true}, {2, 4, 33, 256, false}, {2, 3, 13, 2, true},
        {2, 3, 102, 2, true}, {1, 3, 17, 256, true},  {1, 4, 33, 256, false}, {2, 4, 20, 1024, true},
        {2, 3, 4, 2, true},   {1, 4, 5, 256, true},
    };
    const int before = jMemLiveCount();
    for (const Shape& s : shapes) {
        enum Kind { kPerChannel, kOnePointChanged, kTwoInputs };
        for (int kind = kPerChannel; kind <= kTwoInputs; ++kind) {
            const bool changed = kind == kOnePointChanged;
            SCOPED_TRACE(testing::Message() << "prec " << s.prec << " 3->" << s.nOut << " grid " << s.grid
                                            << " kind " << kind);
            MemoryLut m(s.prec, 3, s.nOut, s.grid, s.entries);
            if (s.entries == 2) {
                m.evenCurves();
            } else {
                const unsigned top = s.prec == 1 ? 255u : 65535u;
                auto curves = [&](std::vector<uint8_t>& t, int channels) {
                    for (int c = 0; c < channels; ++c) {
                        unsigned v = 0;
                        for (int j = 0; j < s.entries; ++j) {
                            v = j == s.entries - 1 ? top
                                                   : std::min(top, v + rnd() % (2 * top / (unsigned)s.entries + 2));
                            if (s.prec == 1)
                                t[(size_t)c * s.entries + j] = (uint8_t)v;
                            else
                                ((uint16_t*)t.data())[(size_t)c * s.entries + j] = (uint16_t)v;
                        }
                    }
                };
                curves(m.inT, 3);
                curves(m.outT, s.nOut);
            }
            if (!s.identity) {
                const float other[9] = {0.9f, 0.1f, 0.05f, -0.02f, 1.01f, 0.0f, 0.0f, 0.2f, 0.85f};
                memcpy(m.lut.matrix, other, sizeof other);
            }
            // Output o follows input (o + shift) % 3; the fourth output is one value throughout.
            const int shift = (int)(rnd() % 3);
            const unsigned top = s.prec == 1 ? 255u : 65535u;
            std::vector<unsigned> along[4];
            for (int o = 0; o < s.nOut; ++o) {
                const unsigned from = rnd() % (top / 4), to = top - rnd() % (top / 4);
                const bool falls = o == 1;
                for (int g = 0; g < s.grid; ++g) {
                    unsigned v = from + (unsigned)((uint64_t)(to - from) * (unsigned)g / (unsigned)(s.grid - 1));
                    if (o == 3) v = from;
                    along[o].push_back(falls ? top - v : v);
                }
            }
            const size_t G = (size_t)s.grid;
            for (size_t p = 0; p < m.points(); ++p) {
                const size_t node[3] = {p / (G * G), p / G % G, p % G};
                for (int o = 0; o < s.nOut; ++o) m.set(p, o, along[o][node[(o + shift) % 3]]);
                if (kind == kTwoInputs) m.set(p, 0, (along[0][node[0]] + along[0][node[1]]) / 2);
            }
            // The changed point: the grid's last corner, its first, then anywhere (often on
            // the first or last nodes of an input).
            const size_t shape = (size_t)(&s - shapes);
            size_t node[3];
            for (size_t& at : node) {
                const unsigned pick = shape < 2 ? (unsigned)shape : rnd() % 3;
                at = pick == 0 ? G - 1 : (pick == 1 ? 0 : rnd() % G);
            }
            if (changed) {
                const int o = (int)(rnd() % (unsigned)s.nOut);
                const size_t p = (node[0] * G + node[1]) * G + node[2];
                const unsigned v = along[o][node[(o + shift) % 3]];
                m.set(p, o, v == top ? v - 1 : v + 1);
            }
            ASSERT_EQ(jIccLutSetup(&m.lut), 1);
            int in[4] = {0, 0, 0, 0};
            for (int n = 0; n < 20000; ++n) {
                int want[4], v[4];
                for (int i = 0; i < 3; ++i) {
                    in[i] = (int)(rnd() % 65536);
                    if (n % 3 == 1 || (changed && n % 3 == 2)) {
                        // A few steps from a node, or inside the changed point's cells.
                        const size_t at = n % 3 == 1 ? rnd() % G : node[i];
                        const int nodeAt = (int)(at * 65535u / (G - 1));
                        in[i] = std::min(65535, std::max(0, nodeAt + (int)(rnd() % 4001) - 2000));
                    }
                }
                if (n % 64 == 0) in[0] = -7, in[2] = 65536 + (int)(rnd() % 100);  // outside the range
                memcpy(v, in, sizeof v);
                plainColor16(&m.lut, in, want);
                ASSERT_EQ(jIccLutColor16(&m.lut, v), s.nOut);
                for (int o = 0; o < s.nOut; ++o)
                    ASSERT_EQ(v[o], want[o]) << in[0] << "," << in[1] << "," << in[2] << " output " << o;
            }
            jIccLutClose(&m.lut);
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

// Every 8/16-bit table of the installed profiles against the formula as written: the
// per-channel Lab tables (ITULab.icc), CMYK and gray tables of four inputs, tables of 2 to 33
// points; inputs on a lattice through the nodes, random inputs and inputs next to nodes.
TEST(IccRead, Color16MatchesTheFormulaOnRealProfiles)
{
    std::vector<std::string> files;
    findProfiles(hwUnixPath("/usr/share/color/icc"), files);
    unsigned seed = 77;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    int luts = 0;
    const int before = jMemLiveCount();
    for (const std::string& f : files) {
        IccGuard g {jIccLoadHeader(f.c_str())};
        if (!g.p) continue;
        for (int i = 0; i < g.p->nTagCount; ++i) {
            const uint32_t sig = g.p->pTags[i].sig;
            if ((sig >> 8) != (sig4("A2B0") >> 8) && (sig >> 8) != (sig4("B2A0") >> 8) && sig != sig4("gamt")) continue;
            IccLut* lut = (IccLut*)jIccLoadTag(g.p, sig);
            if (!lut) continue;  // another type of table
            SCOPED_TRACE(testing::Message() << f << " tag " << i);
            ASSERT_EQ(jIccLutSetup(lut), 1);
            const int G = lut->nGrid;
            for (int n = 0; n < 20000; ++n) {
                int in[4] = {0, 0, 0, 0}, want[4], v[4];
                for (int k = 0; k < lut->nIn; ++k) {
                    if (n < 4096) {
                        in[k] = (int)((n >> (3 * k) & 7) * 65535 / 7);  // a lattice of 8 a side
                    } else if (n & 1) {
                        const int node = (int)((rnd() % (unsigned)G) * 65535u / (unsigned)(G - 1));
                        in[k] = std::min(65535, std::max(0, node + (int)(rnd() % 9) - 4));
                    } else {
                        in[k] = (int)(rnd() % 65536);
                    }
                }
                memcpy(v, in, sizeof v);
                plainColor16(lut, in, want);
                ASSERT_EQ(jIccLutColor16(lut, v), lut->nOut);
                for (int o = 0; o < lut->nOut; ++o)
                    ASSERT_EQ(v[o], want[o]) << in[0] << "," << in[1] << "," << in[2] << "," << in[3] << " output "
                                             << o;
            }
            jIccLutClose(lut);
            ++luts;
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
    EXPECT_GE(luts, 10) << "icc-profiles-free and colord-data installed?";
}

// A million random inputs over random tables of every grid size from 3 to 33 points, both
// precisions, 3 and 4 inputs and outputs: the grid sizes where the evaluation switches
// roads (4 points: the table road begins; 14: its sums of three inputs are exact; 27 and
// 32: four-input grids near the copy's limit) all among them.
TEST(IccRead, Color16MatchesTheFormulaOnEveryGridSize)
{
    unsigned seed = 3131;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    const int before = jMemLiveCount();
    int shapes = 0;
    for (int grid = 3; grid <= 33; ++grid)
        for (int prec = 1; prec <= 2; ++prec) ++shapes;
    const int perShape = 1000000 / shapes;
    for (int grid = 3; grid <= 33; ++grid) {
        for (int prec = 1; prec <= 2; ++prec) {
            const int nIn = 3 + (int)(rnd() & 1), nOut = 3 + (int)(rnd() & 1);
            static const int kEntries[] = {2, 256, 1024, 4096};
            const int entries = prec == 1 ? 256 : kEntries[rnd() % 4];
            SCOPED_TRACE(testing::Message() << "prec " << prec << " " << nIn << "->" << nOut << " grid " << grid);
            MemoryLut m(prec, nIn, nOut, grid, entries);
            const unsigned top = prec == 1 ? 255u : 65535u;
            auto curves = [&](std::vector<uint8_t>& t, int channels) {
                for (int c = 0; c < channels; ++c) {
                    unsigned v = 0;
                    for (int j = 0; j < entries; ++j) {
                        v = j == entries - 1 ? top : std::min(top, v + rnd() % (2 * top / (unsigned)entries + 2));
                        if (prec == 1)
                            t[(size_t)c * entries + j] = (uint8_t)v;
                        else
                            ((uint16_t*)t.data())[(size_t)c * entries + j] = (uint16_t)v;
                    }
                }
            };
            curves(m.inT, nIn);
            curves(m.outT, nOut);
            for (size_t p = 0; p < m.points(); ++p)
                for (int o = 0; o < nOut; ++o) m.set(p, o, rnd() % (top + 1));
            if (nIn == 3 && (grid & 1)) {
                const float other[9] = {0.9f, 0.1f, 0.05f, -0.02f, 1.01f, 0.0f, 0.0f, 0.2f, 0.85f};
                memcpy(m.lut.matrix, other, sizeof other);
            }
            ASSERT_EQ(jIccLutSetup(&m.lut), 1);
            for (int n = 0; n < perShape; ++n) {
                int in[4], want[4], v[4];
                for (int i = 0; i < 4; ++i) in[i] = (int)(rnd() % 65536);
                if (n % 64 == 0) in[1] = -1, in[2] = 65536;  // outside the range
                memcpy(v, in, sizeof v);
                plainColor16(&m.lut, in, want);
                ASSERT_EQ(jIccLutColor16(&m.lut, v), nOut);
                for (int o = 0; o < nOut; ++o)
                    ASSERT_EQ(v[o], want[o]) << in[0] << "," << in[1] << "," << in[2] << "," << in[3] << " output "
                                             << o;
            }
        }
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

}  // namespace
