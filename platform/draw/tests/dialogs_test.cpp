// The library's modal dialogs under the test display, driven by the messages a user's choice sends.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jbase.h"
#include "jdraw.h"

namespace {

int g_pick;       // list position to choose, -1 = press Cancel
bool g_seen;

BOOL CALLBACK findDialog(HWND w, LPARAM lp)
{
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

// The dialog this thread shows, once it is up; its timer then stops.
HWND dialogUp(UINT_PTR timer)
{
    HWND dlg = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dlg));
    if (dlg)
        KillTimer(NULL, timer);
    return dlg;
}

void CALLBACK drive(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = dialogUp(id);
    if (!dlg)
        return;
    g_seen = true;
    if (g_pick < 0) {
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (HWND number = GetDlgItem(dlg, 201)) {
        char text[16];
        wsprintfA(text, "%d", g_pick);
        SetWindowTextA(number, text);
    } else {
        SendMessageA(GetDlgItem(dlg, 100), LB_SETCURSEL, g_pick, 0);
    }
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

void arm(int pick)
{
    g_pick = pick;
    g_seen = false;
    SetTimer(NULL, 0, 50, drive);
}

}  // namespace

TEST(Dialogs, FontChoiceAnswersTheChosenNumberOrMinusOne)
{
    jFontClear();
    FontRegistInfo head = {};
    head.nKind = 1;
    strcpy(head.szName, "Heading");
    jFontRegist(-2, head);
    FontRegistInfo f = {};
    f.nKind = 11;
    strcpy(f.szName, "Beta");
    jFontRegist(-2, f);
    strcpy(f.szName, "Alpha");
    int alpha = jFontRegist(-2, f);
    arm(0);  // the list is sorted: Alpha comes first, the heading is not offered
    EXPECT_EQ(jFontSelectDlg(NULL, 1), alpha);
    EXPECT_TRUE(g_seen);
    arm(-1);
    EXPECT_EQ(jFontSelectDlg(NULL, 1), -1);
    jFontClear();
}

namespace {

std::wstring g_fontItems;  // the font list as the dialog showed it, "|" between items

void CALLBACK driveFontByName(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = dialogUp(id);
    if (!dlg)
        return;
    HWND list = GetDlgItem(dlg, 100);
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t item[64] = L"";
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 64)
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        g_fontItems += std::wstring(i ? L"|" : L"") + item;
        if (wcscmp(item, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF") == 0)
            SendMessageW(list, LB_SETCURSEL, i, 0);
    }
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

}  // namespace

// Face names are Shift-JIS in either interface language: the list shows them as such (in the
// English interface the system's code page would read their bytes as other letters), and the
// face chosen by its name is the one answered.
TEST(Dialogs, FontChoiceShowsShiftJisNamesInEitherLanguage)
{
    jFontClear();
    FontRegistInfo f = {};
    f.nKind = 11;
    strcpy(f.szName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
    const int gothic = jFontRegist(-2, f);
    strcpy(f.szName, "Arial");
    jFontRegist(-2, f);
    g_fontItems.clear();
    SetTimer(NULL, 0, 50, driveFontByName);
    EXPECT_EQ(jFontSelectDlg(NULL, -1), gothic);
    EXPECT_EQ(g_fontItems, L"Arial|\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");
    jFontClear();
}

TEST(Dialogs, PaletteChoice)
{
    HDPALETTE p = jPaletteOpen();
    jColPaletteInit_RGB(p);
    arm(3);
    EXPECT_EQ(jColPaletteDlg(NULL, p, 0), 3);
    arm(-1);
    EXPECT_EQ(jColPaletteDlg(NULL, p, 0), -1);
    jPaletteInit(p);
    EXPECT_EQ(jColPaletteDlg(NULL, p, 0), -1) << "an empty palette offers nothing";
    jPaletteClose(p);
}

namespace {

std::wstring g_paletteCaption, g_paletteFirst;

void CALLBACK drivePaletteRead(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = dialogUp(id);
    if (!dlg)
        return;
    wchar_t text[128] = L"";
    GetWindowTextW(dlg, text, 128);
    g_paletteCaption = text;
    HWND list = GetDlgItem(dlg, 100);
    text[0] = 0;
    if (SendMessageW(list, LB_GETTEXTLEN, 0, 0) < 128)
        SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    g_paletteFirst = text;
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

// A colour's name is Shift-JIS in either interface language and reads as such in the list;
// the caption is in the interface's language.
TEST(Dialogs, PaletteChoiceShowsShiftJisNamesAndItsLanguagesCaption)
{
    HDPALETTE p = jPaletteOpen();
    Cref2 red = {};
    red.dwRgb = 0x0000FF;
    strcpy(red.szName, "\x90\xd4");  // 赤
    jPaletteSetItem(p, 0, &red);
    ASSERT_EQ(jPaletteGetNum(p), 1);
    g_paletteCaption.clear();
    g_paletteFirst.clear();
    SetTimer(NULL, 0, 50, drivePaletteRead);
    EXPECT_EQ(jColPaletteDlg(NULL, p, 0), -1);
    EXPECT_EQ(g_paletteFirst.substr(0, 1), L"\x8D64") << "the name as written";
    EXPECT_NE(g_paletteFirst.find(L"(255, 0, 0)"), std::wstring::npos) << "and its RGB";
    EXPECT_EQ(g_paletteCaption, jLangDecideJapanese() ? L"\xFF76\xFF97\xFF70\x9078\x629E" : L"Colour");
    jPaletteClose(p);
}

TEST(Dialogs, ProfilesAndColourChip)
{
    EXPECT_EQ(jCol2SetupProfile("Z:\\no\\such.icc", "", 0), 0);
    EXPECT_EQ(jCol2SetupProfile("", "", 4), 0);
    EXPECT_EQ(jCol2SetupProfile("", "", 2), 1);
    PfSettings pf;
    jCol2GetProfile(&pf);
    EXPECT_EQ(pf.nPfIntent, 2);
    HWND chip = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, NULL, NULL, NULL, NULL);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(jColDrawButton(chip, RGB(255, 0, 0)), 1);
    EXPECT_EQ(jColDrawButton(NULL, 0), 0);
    DestroyWindow(chip);
}

namespace {

// What the profile dialog showed, read by a timer while it runs; then paths typed and OK.
struct ProfileSeen {
    std::wstring caption, rgbLabel, intentLabel, cancel, intents;
} g_profile;

std::wstring textOf(HWND w)
{
    wchar_t buf[128] = L"";
    GetWindowTextW(w, buf, 128);
    return buf;
}

void CALLBACK driveProfile(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = dialogUp(id);
    if (!dlg)
        return;
    g_profile.caption = textOf(dlg);
    g_profile.cancel = textOf(GetDlgItem(dlg, IDCANCEL));
    // The labels are the statics before the edits and the list.
    HWND first = GetWindow(dlg, GW_CHILD);
    g_profile.rgbLabel = textOf(first);
    HWND intentList = GetDlgItem(dlg, 103);
    g_profile.intentLabel = textOf(GetWindow(intentList, GW_HWNDPREV));
    for (int i = 0; i < (int)SendMessageW(intentList, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t item[64] = L"";
        SendMessageW(intentList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        g_profile.intents += std::wstring(i ? L"|" : L"") + item;
    }
    SetWindowTextA(GetDlgItem(dlg, 101), "Z:\\rgb.icc");
    SetWindowTextA(GetDlgItem(dlg, 102), "Z:\\cmyk.icc");
    SendMessageW(intentList, CB_SETCURSEL, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

}  // namespace

// The profile choice speaks the interface language (the Japanese texts of the colour engine's
// own profile dialog) and hands back what was typed and chosen.
TEST(Dialogs, ProfileChoiceInTheInterfaceLanguage)
{
    PfSettings pf = {};
    pf.nPfIntent = 0;
    g_profile = ProfileSeen();
    SetTimer(NULL, 0, 50, driveProfile);
    EXPECT_EQ(jCol2ProfileSelectDlg(NULL, &pf), 1);
    EXPECT_STREQ(pf.szPfRgb, "Z:\\rgb.icc");
    EXPECT_STREQ(pf.szPfCmyk, "Z:\\cmyk.icc");
    EXPECT_EQ(pf.nPfIntent, 1);
    if (jLangDecideJapanese()) {
        EXPECT_EQ(g_profile.caption, L"ﾌﾟﾛﾌｧｲﾙ設定");
        EXPECT_EQ(g_profile.rgbLabel, L"RGB：");
        EXPECT_EQ(g_profile.intentLabel, L"ｲﾝﾃﾝﾄ：");
        EXPECT_EQ(g_profile.cancel, L"ｷｬﾝｾﾙ");
        EXPECT_EQ(g_profile.intents, L"視覚的|相対的色彩|彩度|絶対的色彩");
    } else {
        EXPECT_EQ(g_profile.caption, L"Colour profiles");
        EXPECT_EQ(g_profile.rgbLabel, L"RGB");
        EXPECT_EQ(g_profile.intentLabel, L"Intent");
        EXPECT_EQ(g_profile.cancel, L"Cancel");
        EXPECT_EQ(g_profile.intents, L"Perceptual|Relative colorimetric|Saturation|Absolute colorimetric");
    }
}

TEST(Dialogs, TraceAndRasterAskTheirNumber)
{
    DrawGDBOpenInfo info = {};
    info.nLayers = 1;
    HGDB gdb = jDrawGDBOpen(&info);
    HDBMP bmp = jDbmpCreate(4, 4, 24, 0);  // black
    int img = jObjBmpCreate(gdb, -1, 7, bmp);
    DWORD rec[5] = {20, 1, 0, 0, 0};
    arm(-1);
    EXPECT_EQ(jVctrVectorizeDlg2(NULL, gdb, img, rec), 0) << "cancelled";
    EXPECT_EQ(jObjGetNum(gdb), 1);
    arm(128);
    EXPECT_EQ(jVctrVectorizeDlg2(NULL, gdb, img, rec), 1);
    EXPECT_EQ(jObjGetNum(gdb), 2);
    arm(72);
    int id = jRastDlg(NULL, gdb, 1, &img);
    ASSERT_NE(id, -1);
    EXPECT_EQ(jObjGetType(gdb, id), DOBJ_IMAGE);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    DbmpDetail d;
    jDbmpGetDetail(place->hBmp, &d);
    MinMax f;
    jObjGetFrame(gdb, img, &f);
    EXPECT_NEAR(d.nWidth, (f.x1 - f.x0) * 72 / 25.4, 1.01);
    jDrawGDBClose(gdb);
}
