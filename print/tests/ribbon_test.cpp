// The ribbon table and the cassette state of the WX36 model.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "jbase.h"
#include "kvtest.h"
#include "ribbon.h"
#include "trans.h"

namespace {

// Fixture that notes the number of live allocations before a test and demands the same number
// afterwards, so a test that creates a ribbon state must free it, with its list, before it
// returns.
class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = jMemLiveCount(); }
    void TearDown() override { EXPECT_EQ(jMemLiveCount(), live_); }
    int live_ = 0;
};

// The translation table as the program carries it.
class TableGuard {
public:
    // The module is mapped as data, so its resources can be read without running its code. If it
    // cannot be loaded the table stays open but unfilled, which is why a test asserts loaded()
    // before it compares names.
    explicit TableGuard(int lang)
    {
        module_ = LoadLibraryExW(kvDistPath(L"KVFRONT.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        jTransOpen();
        if (module_)
            jTransLoad(module_, kTransResourceId);
        jTransSetLang(lang);
    }
    // Runs when the test body ends, so the table is closed before TearDown compares the allocation
    // counts. The module goes last, after the table that was loaded from it.
    ~TableGuard()
    {
        jTransClose();
        if (module_)
            FreeLibrary(module_);
    }
    bool loaded() const { return module_ != NULL; }

private:
    HMODULE module_;
};

}  // namespace

// Follows a state from creation to loading: creation sets only the cassette indexes 0 and 1 with
// white entries and no list, and jRibbonLoad then fills the list and builds entries and tints from
// those indexes.
TEST_F(RibbonTest, NewStateHoldsResinRedAndBlue)
{
    RibbonState* rs = jRibbonCreate();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->hList, nullptr);
    EXPECT_EQ(rs->nRibbonA, 0);
    EXPECT_EQ(rs->nRibbonB, 1);
    EXPECT_EQ(rs->entA.rgb, 0xFFFFFFu) << "fresh entry";
    ASSERT_EQ(jRibbonLoad(rs), 1);
    ASSERT_EQ(jRibbonListGetNum(rs->hList), kRibbonTableCount);
    // RGB puts red in the low byte, so 230, 3, 5 is the number 0x0503E6.
    EXPECT_EQ(rs->entA.rgb, static_cast<COLORREF>(RGB(230, 3, 5)));
    EXPECT_EQ(rs->entA.nKind, RIBBON_KIND_RESIN);
    EXPECT_EQ(rs->entB.rgb, static_cast<COLORREF>(RGB(21, 20, 237)));
    // Four tints: grey levels 0, 64, 128, 191 of one spot colour named by the long name.
    const int greys[4] = {0, 64, 128, 191};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs->colA[i].dwGray, static_cast<DWORD>(greys[i]));
        EXPECT_EQ(rs->colA[i].bSpot, 1);
        // The tints of a cassette share one colour and name; only dwGray tells them apart.
        EXPECT_EQ(jCref2GetRGB(&rs->colA[i]), static_cast<DWORD>(RGB(230, 3, 5)));
        EXPECT_STREQ(rs->colA[i].szName, rs->entA.szLongName);
        EXPECT_EQ(rs->colB[i].dwGray, static_cast<DWORD>(greys[i]));
    }
    EXPECT_EQ(jRibbonFree(rs), 1);
    EXPECT_EQ(jRibbonFree(NULL), 0);
    EXPECT_EQ(jRibbonInit(NULL), 0);
    EXPECT_EQ(jRibbonFillTable(NULL), 0);
}

// Spot checks of the constant table, which needs no ribbon state. Rows 8, 12, 18 and 19 are all 0,
// 0, 0, so the kind and flag have to distinguish them, not the colour.
TEST_F(RibbonTest, TableRows)
{
    const RibbonSeed* t = jRibbonTable();
    struct Row {
        int index, r, g, b, kind, flag;
    } rows[] = {
        {0, 230, 3, 5, 4, 0},   {3, 245, 240, 45, 4, 0},  {8, 0, 0, 0, 5, 0},
        {12, 0, 0, 0, 6, 0},    {13, 172, 144, 25, 2, 0}, {14, 192, 197, 202, 2, 0},
        {15, 252, 207, 217, 3, 0}, {18, 0, 0, 0, 1, 2},  {19, 0, 0, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(t[r.index].r, r.r);
        EXPECT_EQ(t[r.index].g, r.g);
        EXPECT_EQ(t[r.index].b, r.b);
        EXPECT_EQ(t[r.index].nKind, r.kind);
        EXPECT_EQ(t[r.index].nFlag, r.flag);
    }
    // Shift-JIS bytes: "樹脂" then " - 赤"; the long name holds a full-width space (81 40).
    const unsigned char resin[] = {0x8E, 0xF7, 0x8E, 0x89, ' ', '-', ' ', 0x90, 0xD4, 0};
    EXPECT_STREQ(t[0].pszName, reinterpret_cast<const char*>(resin));
    EXPECT_NE(std::string(t[0].pszLongName).find("\x81\x40"), std::string::npos);
    EXPECT_STREQ(t[18].pszLongName, "");
}

// The guard is set up before jRibbonLoad, because the entries are expected to hold English names
// as soon as loading is done. The tints follow the long name, without the dash of the short one.
TEST_F(RibbonTest, EnglishNames)
{
    TableGuard table(0);
    ASSERT_TRUE(table.loaded());
    RibbonState* rs = jRibbonCreate();
    ASSERT_EQ(jRibbonLoad(rs), 1);
    EXPECT_STREQ(rs->entA.szName, "Resin - RED");
    EXPECT_STREQ(rs->entA.szLongName, "Resin RED");
    EXPECT_STREQ(rs->colA[0].szName, "Resin RED");
    RibbonEntry e;
    ASSERT_TRUE(jRibbonListGetItem(rs->hList, 18, &e));
    EXPECT_STREQ(e.szName, "FULL COLOR");
    EXPECT_STREQ(e.szLongName, "");
    ASSERT_TRUE(jRibbonListGetItem(rs->hList, 19, &e));
    EXPECT_STREQ(e.szName, "None");
    EXPECT_EQ(e.nFlag, 1);
    jRibbonFree(rs);
}

// Each cassette falls back on its own, A to row 0 and B to row 1. Index 19 is the last valid one:
// 20 in A becomes 0, while 19 stays in either cassette.
TEST_F(RibbonTest, CassetteIndexesOutOfRangeFallBack)
{
    RibbonState* rs = jRibbonCreate();
    ASSERT_EQ(jRibbonLoad(rs), 1);
    struct Case {
        int a, b, wantA, wantB;
    } cases[] = {{-1, 99, 0, 1}, {20, -5, 0, 1}, {13, 19, 13, 19}, {19, 0, 19, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        rs->nRibbonA = c.a;
        rs->nRibbonB = c.b;
        // Corrects the indexes inside the record as well as building the colours, so one state can
        // serve all cases in turn.
        ASSERT_EQ(jRibbonBuildColors(rs), 1);
        EXPECT_EQ(rs->nRibbonA, c.wantA);
        EXPECT_EQ(rs->nRibbonB, c.wantB);
        RibbonEntry e;
        jRibbonListGetItem(rs->hList, c.wantA, &e);
        EXPECT_EQ(rs->entA.rgb, e.rgb);
    }
    jRibbonFree(rs);
}

// Cassette A supplies the colour when it holds wax or fluorescent. With metallic in A, resin in B
// takes over, full colour in B leaves it to A, and an empty B gives black. With A empty, wax or
// metallic in B is used, but fluorescent or full colour is not.
TEST_F(RibbonTest, CropMarkColour)
{
    struct Case {
        const char* what;
        int a, b;     // table indexes of the two cassettes
        int source;   // 0 black, 'A', 'B'
    } cases[] = {
        {"wax black in A", 8, 1, 'A'},
        {"fluorescent pink in A", 15, 19, 'A'},
        {"metallic gold in A, full colour in B", 13, 18, 'A'},
        {"metallic gold in A, resin blue in B", 13, 1, 'B'},
        {"metallic silver in A, none in B", 14, 19, 0},
        {"none in A, wax green in B", 19, 7, 'B'},
        {"none in A, metallic silver in B", 19, 14, 'B'},
        {"none in A, fluorescent pink in B", 19, 15, 0},
        {"none in A, full colour in B", 19, 18, 0},
        {"direct thermal in A", 9, 0, 0},
        {"full colour in A", 18, 0, 0},
    };
    RibbonState* rs = jRibbonCreate();
    ASSERT_EQ(jRibbonLoad(rs), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rs->nRibbonA = c.a;
        rs->nRibbonB = c.b;
        // Entries and tints are derived from the indexes, so they must be rebuilt before the
        // source is asked for; otherwise the previous case's ribbons would be judged.
        jRibbonBuildColors(rs);
        EXPECT_EQ(jRibbonTomboSource(rs->entA.nKind, rs->entB.nKind, rs->entB.nFlag), c.source);
        Cref2 out;
        ASSERT_EQ(jPrintSpotToTombo(rs, &out), 1);
        const Cref2* want = c.source == 'A' ? &rs->colA[0] : c.source == 'B' ? &rs->colB[0] : NULL;
        if (want) {
            // A ribbon colour is handed over byte for byte as the first tint, the one with grey
            // level 0. The fallback black is an ordinary colour, not a spot colour.
            EXPECT_EQ(memcmp(&out, want, sizeof out), 0);
        } else {
            EXPECT_EQ(jCref2GetRGB(&out), 0u);
            EXPECT_EQ(out.bSpot, 0);
        }
    }
    EXPECT_EQ(jPrintSpotToTombo(NULL, NULL), 0);
    jRibbonFree(rs);
}
