// The ribbon table and the ribbon state of the two cassettes.
#include "ribbon.h"

#include <string.h>

#include "jbase.h"
#include "trans.h"

namespace {

// Long names hold a full-width space between the two words.
constexpr RibbonSeed kTable[kRibbonTableCount] = {
    {"樹脂 - 赤", "樹脂ﾘﾎﾞﾝ　赤", 230, 3, 5, 4, 0},
    {"樹脂 - 青", "樹脂ﾘﾎﾞﾝ　青", 21, 20, 237, 4, 0},
    {"樹脂 - 緑", "樹脂ﾘﾎﾞﾝ　緑", 20, 227, 0, 4, 0},
    {"樹脂 - 黄", "樹脂ﾘﾎﾞﾝ　ｲｴﾛｰ", 245, 240, 45, 4, 0},
    {"樹脂 - 黒", "樹脂ﾘﾎﾞﾝ　黒", 0, 0, 0, 4, 0},
    {"ワックス - 赤", "ﾜｯｸｽﾘﾎﾞﾝ　赤", 230, 3, 5, 5, 0},
    {"ワックス - 青", "ﾜｯｸｽﾘﾎﾞﾝ　青", 21, 20, 237, 5, 0},
    {"ワックス - 緑", "ﾜｯｸｽﾘﾎﾞﾝ　緑", 20, 227, 0, 5, 0},
    {"ワックス - 黒", "ﾜｯｸｽﾘﾎﾞﾝ　黒", 0, 0, 0, 5, 0},
    {"直接感熱紙用 - 赤", "直接感熱紙用ﾘﾎﾞﾝ　赤", 230, 3, 5, 6, 0},
    {"直接感熱紙用 - 青", "直接感熱紙用ﾘﾎﾞﾝ　青", 21, 20, 237, 6, 0},
    {"直接感熱紙用 - 緑", "直接感熱紙用ﾘﾎﾞﾝ　緑", 20, 227, 0, 6, 0},
    {"直接感熱紙用 - 黒", "直接感熱紙用ﾘﾎﾞﾝ　黒", 0, 0, 0, 6, 0},
    {"メタリック - 金", "ﾒﾀﾘｯｸﾘﾎﾞﾝ　金", 172, 144, 25, 2, 0},
    {"メタリック - 銀", "ﾒﾀﾘｯｸﾘﾎﾞﾝ　銀", 192, 197, 202, 2, 0},
    {"蛍光 - ピンク", "蛍光ﾘﾎﾞﾝ　ﾋﾟﾝｸ", 252, 207, 217, 3, 0},
    {"蛍光 - グリーン", "蛍光ﾘﾎﾞﾝ　ｸﾞﾘｰﾝ", 20, 227, 0, 3, 0},
    {"蛍光 - イエロー", "蛍光ﾘﾎﾞﾝ　ｲｴﾛｰ", 245, 240, 45, 3, 0},
    {"フルカラー", "", 0, 0, 0, 1, 2},
    {"なし", "", 0, 0, 0, 0, 1},
};

// List positions, not kinds: each cassette starts on its own and returns to it when its stored
// index is out of range.
constexpr int kDefaultA = 0;
constexpr int kDefaultB = 1;

bool resinOrWax(int kind)
{
    return kind == RIBBON_KIND_RESIN || kind == RIBBON_KIND_WAX;
}

// Copies the cassette's entry out of the list and builds its four tints. An index that the
// settings file made out of range falls back to the cassette's default ribbon.
void buildCassette(HMTBUF list, int* index, int fallback, RibbonEntry* ent, Cref2 col[4])
{
    int count = jRibbonListGetNum(list);
    if (*index < 0 || *index >= count)
        *index = fallback;
    // The fallback index can miss too, for instance in an empty list; the entry is then reset to
    // its initial values.
    if (!jRibbonListGetItem(list, *index, ent))
        jRibbonEntryInit(ent);
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, ent->rgb);
    jCref2SetName(&c, ent->szLongName);
    jCref2SetSpFlg(&c, 1);
    for (int i = 0; i < 4; ++i) {
        // The four gray values come out as 0, 64, 128 and 191; the added 0.5 rounds to the nearest
        // whole number. Everything else in the four tints is the same.
        jCref2SetGray(&c, static_cast<int>(i * 255 / 4.0 + 0.5));
        col[i] = c;
    }
}

}  // namespace

const RibbonSeed* jRibbonTable(void)
{
    return kTable;
}

// Meant for a fresh record: hList is overwritten without being closed, so calling this on a loaded
// state would lose its list.
int jRibbonInit(RibbonState* rs)
{
    if (!rs)
        return 0;
    rs->hList = NULL;
    rs->nRibbonA = kDefaultA;
    rs->nRibbonB = kDefaultB;
    jRibbonEntryInit(&rs->entA);
    jRibbonEntryInit(&rs->entB);
    for (int i = 0; i < 4; ++i) {
        jCref2Init(&rs->colA[i]);
        jCref2Init(&rs->colB[i]);
    }
    return 1;
}

RibbonState* jRibbonCreate(void)
{
    RibbonState* rs = static_cast<RibbonState*>(jMemAlloc(sizeof(RibbonState)));
    if (rs)
        jRibbonInit(rs);
    return rs;
}

int jRibbonFree(RibbonState* rs)
{
    if (!rs)
        return 0;
    // The list handle lives in the record, so it is closed before the record is freed. A state
    // that was never loaded has none.
    if (rs->hList)
        jRibbonListClose(rs->hList);
    jMemFree(rs);
    return 1;
}

// Rows are added in table order. Names are translated as they are added, so the list keeps the
// language in use at that moment.
int jRibbonFillTable(HMTBUF list)
{
    if (!list)
        return 0;
    for (const RibbonSeed& s : kTable) {
        // The two entries without a spot colour have no long name to translate.
        const char* longName = s.pszLongName[0] ? jTransText(s.pszLongName, NULL) : "";
        jRibbonListAdd(list, jTransText(s.pszName, NULL), longName, RGB(s.r, s.g, s.b), s.nKind, s.nFlag);
    }
    return 1;
}

int jRibbonLoad(RibbonState* rs)
{
    if (!rs)
        return 0;
    // The list is opened and filled on the first call only; later calls just rebuild the colours
    // and add no rows twice. If opening fails, hList stays NULL and the next call tries again.
    if (!rs->hList) {
        rs->hList = jRibbonListOpen(0);
        if (!rs->hList)
            return 0;
        jRibbonFillTable(rs->hList);
    }
    return jRibbonBuildColors(rs);
}

// Needs an open list. Run it again after nRibbonA or nRibbonB changes, since the entries and tints
// are copies; an index out of range is corrected in the record itself.
int jRibbonBuildColors(RibbonState* rs)
{
    if (!rs || !rs->hList)
        return 0;
    buildCassette(rs->hList, &rs->nRibbonA, kDefaultA, &rs->entA, rs->colA);
    buildCassette(rs->hList, &rs->nRibbonB, kDefaultB, &rs->entB, rs->colB);
    return 1;
}

// Picks the cassette by kind, the first matching rule winning; 0 means neither suits. Cassette A
// is preferred when it is fluorescent, resin or wax, whatever B holds.
int jRibbonTomboSource(int a, int b, int fB)
{
    if (a == RIBBON_KIND_FLUORESCENT || resinOrWax(a))
        return 'A';
    // Metallic in A gives way to resin or wax in B, but stays the source when B is full colour.
    // Metallic in both matches no rule and gives 0.
    if (a == RIBBON_KIND_METALLIC && fB != RIBBON_FLAG_FULLCOLOR && resinOrWax(b))
        return 'B';
    if (a == RIBBON_KIND_NONE && fB != RIBBON_FLAG_FULLCOLOR && resinOrWax(b))
        return 'B';
    if (a == RIBBON_KIND_METALLIC && fB == RIBBON_FLAG_FULLCOLOR)
        return 'A';
    // Metallic in B is accepted only when A has no ribbon.
    if (a == RIBBON_KIND_NONE && fB != RIBBON_FLAG_FULLCOLOR && b == RIBBON_KIND_METALLIC)
        return 'B';
    return 0;
}

// Reads the copies made by jRibbonBuildColors, so that must have run first. The first tint, gray
// value 0, is taken; without a suitable cassette the result is a fresh colour set to black, and
// the return is still 1.
int jPrintSpotToTombo(const RibbonState* rs, Cref2* out)
{
    if (!rs || !out)
        return 0;
    switch (jRibbonTomboSource(rs->entA.nKind, rs->entB.nKind, rs->entB.nFlag)) {
    case 'A': *out = rs->colA[0]; break;
    case 'B': *out = rs->colB[0]; break;
    default:
        jCref2Init(out);
        jCref2SetRGB(out, 0);
        break;
    }
    return 1;
}
