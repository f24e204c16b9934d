// The library's modal dialogs under the test display, driven by the messages a user's choice sends.
#include <gtest/gtest.h>

#include <string.h>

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

void CALLBACK drive(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dlg));
    if (!dlg)
        return;
    KillTimer(NULL, id);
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
