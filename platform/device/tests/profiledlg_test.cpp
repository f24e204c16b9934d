// The device library's paper / colour profile dialog under the display, driven as a user.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include "devres.h"
#include "jbase.h"
#include "jdevice.h"
#include "kvdialog.h"

// The profile starts with a name and a first file, so the test covers both directions: the dialog
// must show them, and after OK the record must hold what the controls held.
TEST(ProfileDlg, TheEditedFieldsComeBack)
{
    ColorProfile p;
    jColorProfileInit(&p);
    strcpy(p.szName, "Gloss");
    strcpy(p.szFile1, "C:\\printer\\gloss.lut");
    int result = kvRunModal([&] { return jColorProfileDlg(NULL, &p); }, [] {
        HWND dlg = kvWaitDialog(IDC_PF_NAME);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(kvItemText(dlg, IDC_PF_NAME), L"Gloss");
        EXPECT_EQ(kvItemText(dlg, IDC_PF_FILE1), L"C:\\printer\\gloss.lut");
        // The separation in words, not as the export name the profile keeps.
        EXPECT_EQ(kvComboText(dlg, IDC_PF_SEPFUNC), jLangDecideJapanese() ? L"グレー→墨 100%" : L"Grey to black 100 %");
        SetDlgItemTextW(dlg, IDC_PF_NAME, L"  Gloss 2 (297x299) ");
        SetDlgItemTextW(dlg, IDC_PF_FILE2, L"gloss.clb");
        kvClick(dlg, IDC_PF_CMYK);
        // Entry 1 is the second separation, so the export name ending in _80 is expected back
        // although the user only sees words.
        kvChoose(dlg, IDC_PF_SEPFUNC, 1);
        SetDlgItemTextW(dlg, IDC_PF_DRAWVALUE, L"7");
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(p.szName, "Gloss 2 (297x299)");  // typed blanks trimmed
    EXPECT_STREQ(p.szFile1, "C:\\printer\\gloss.lut");
    EXPECT_STREQ(p.szFile2, "gloss.clb");
    EXPECT_EQ(p.nColorMode, 254);
    EXPECT_STREQ(p.szSepFunc, "RgbToCmykFunc16_80");
    EXPECT_EQ(p.nDrawValue, 7);
}

// Two ways out that leave the caller's profile alone: OK with a bad name keeps the dialog open,
// and Cancel returns 0.
TEST(ProfileDlg, AnEmptyNameIsRefusedAndCancelChangesNothing)
{
    ColorProfile p;
    jColorProfileInit(&p);
    strcpy(p.szName, "Matt");
    // ColorProfile has no padding between its fields, so the memcmp at the end compares field
    // bytes only.
    ColorProfile before = p;
    KvBoxSeen refused;
    int result = kvRunModal([&] { return jColorProfileDlg(NULL, &p); }, [&] {
        HWND dlg = kvWaitDialog(IDC_PF_NAME);
        ASSERT_NE(dlg, nullptr);
        SetDlgItemTextW(dlg, IDC_PF_NAME, L"   ");
        // Gives Cancel a changed control to discard; the radio button must not reach the profile.
        kvClick(dlg, IDC_PF_CMYK);
        // The message box is modal inside the OK handler, so that handler does not finish until
        // the box is answered.
        kvClickOpen(dlg, IDOK);
        HWND box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        refused = kvAnswerBox(box, IDOK);
        kvWaitGone(box);
        ASSERT_NE(kvWaitDialog(IDC_PF_NAME), nullptr);  // still open
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(refused.text, jLangDecideJapanese() ? L"名前を入力してください。" : L"Enter a name for the profile.");
    EXPECT_EQ(memcmp(&p, &before, sizeof p), 0);
    EXPECT_EQ(jColorProfileDlg(NULL, NULL), 0);
}
