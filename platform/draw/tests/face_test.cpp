// Stored faces drawn the same whichever interface language runs (the program runs this test
// in both): a document's texts keep their width, whether their face is the Japanese or the
// western default, another face or one the system lacks; the registry names Japanese faces
// by their Shift-JIS names in both.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "drawtest.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

std::string inCodePage(const wchar_t* w, UINT cp)
{
    char b[128];
    return WideCharToMultiByte(cp, 0, w, -1, b, sizeof b, NULL, NULL) ? std::string(b) : std::string();
}

std::string sjis(const wchar_t* w)
{
    return inCodePage(w, 932);
}

}  // namespace

// A document whose texts use the Japanese default face, the western one, another of each and
// two faces the system lacks (drawn in the Japanese gothic face): saved, opened again, each
// text is as wide as its face's own advances make it, in either language.
TEST(StoredFaces, ADocumentsTextsKeepTheirWidthInBothLanguages)
{
    static const struct {
        const wchar_t* stored;
        const wchar_t* drawnIn;
    } kFaces[] = {
        {L"ＭＳ ゴシック", L"ＭＳ ゴシック"}, {L"Arial", L"Arial"},           {L"ＭＳ 明朝", L"ＭＳ 明朝"},
        {L"Century", L"Century"},             {L"NoSuchFace", L"ＭＳ ゴシック"}, {L"存在しない書体", L"ＭＳ ゴシック"},
    };
    const std::string doc = kvNarrow(kvTempDir()) + "\\faces.dgx";
    {
        HGDB gdb = testOpenGdb(1);
        float y = 280;
        for (const auto& f : kFaces) {
            ASSERT_GE(testText(gdb, "SALE50", 10, y, 20, 20, 0, sjis(f.stored).c_str()), 0);
            y -= 30;
        }
        ASSERT_EQ(1, jFileSave(gdb, 0x10, 0, doc.c_str(), -1));
        jDrawGDBClose(gdb);
    }
    HGDB gdb = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(gdb, doc.c_str(), nullptr));
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    ASSERT_EQ(n, 6);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(inCodePage(kFaces[i].stored, CP_UTF8));
        MinMax mm;
        ASSERT_EQ(1, jObjGetFrame(gdb, ids[i], &mm));
        const double want = testTextWidth(kFaces[i].drawnIn, L"SALE50", 20);
        EXPECT_NEAR(want, mm.x1 - mm.x0, 0.05) << "code page " << GetACP();
    }
    jObjIDClose(ids);
    jDrawGDBClose(gdb);
}

// The Japanese TrueType faces register under their Shift-JIS names in both languages, and a
// TrueType face opens for its outlines by the same name.
TEST(StoredFaces, JapaneseFacesRegisterAndOpenByTheirNames)
{
    jFontClear();
    FontRegistInfo ttf = {21, "", "", 4, 1};
    ASSERT_GT(jFontRegistTTF(ttf), 0);
    const std::string gothic = sjis(L"ＭＳ ゴシック");
    const int number = jFontGetFontNum(gothic.c_str());
    ASSERT_GE(number, 0) << "code page " << GetACP();
    EXPECT_EQ(gothic, jFontGetFontName(number));
    for (int i = 0; i < jFontGetRegistNum(); ++i)
        EXPECT_EQ(nullptr, strchr(jFontGetFontName(i), '?')) << jFontGetFontName(i);
    void* face = jFontOpen(NULL, gothic.c_str(), 0);
    EXPECT_NE(nullptr, face);
    jFontClose(face);
    EXPECT_EQ(nullptr, jFontOpen(NULL, "NoSuchFace", 0)) << "outlines only from the face asked for";
    jFontClear();
}
