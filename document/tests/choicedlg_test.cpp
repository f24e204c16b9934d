// The small choice dialogs, driven as a user would: each opens on the caller's value, OK stores
// the choice, Cancel or Escape keeps the value.
#include <gtest/gtest.h>

#include <windows.h>

#include "choicedlg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvtest.h"

namespace {

// Compares with BST_CHECKED exactly, so an indeterminate button reads as false just like an
// unchecked one.
bool isChecked(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

class ChoiceDlgTest : public ::testing::Test {
protected:
    // googletest runs this before each TEST_F on a fresh fixture object. GetModuleHandleA(NULL) is
    // the running executable, the same module from which the resource tests at the end load their
    // templates.
    void SetUp() override
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        kvKeepStartQuestion(true);
    }
};

TEST_F(ChoiceDlgTest, ImportSizeShowsKeepForAnyNonZeroAndStoresTheChoice)
{
    // 2 is neither of the values the dialog stores, so the first run checks two things at once: a
    // non-zero value opens on "keep", and OK without any click turns 2 into 1.
    int value = 2;
    bool keepShown = false;
    // The first callable opens the modal dialog and its return value arrives in r, 1 for OK and 0
    // for Cancel. The second drives the open dialog. Both capture by reference, so what the driver
    // sees can be checked once the dialog has closed.
    int r = kvRunModal([&] { return jImportSizeDlg(NULL, &value); },
                       [&] {
                           HWND d = kvWaitDialog(IDC_IS_KEEP);
                           // Leaving early when no dialog turns up keeps keepShown false, so the
                           // expectation after the run fails instead of passing unnoticed.
                           if (!d)
                               return;
                           keepShown = isChecked(d, IDC_IS_KEEP) && !isChecked(d, IDC_IS_FIT);
                           kvClick(d, IDOK);
                       });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(keepShown) << "2 checks \"as original\"";
    EXPECT_EQ(1, value);

    // This run opens on the 1 stored by the previous one, so the 0 expected below can only come
    // from the click on "fit".
    r = kvRunModal([&] { return jImportSizeDlg(NULL, &value); },
                   [&] {
                       HWND d = kvWaitDialog(IDC_IS_KEEP);
                       if (!d)
                           return;
                       kvClick(d, IDC_IS_FIT);
                       kvClick(d, IDOK);
                   });
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, value) << "fit to the paper";

    value = 0;
    r = kvRunModal([&] { return jImportSizeDlg(NULL, &value); },
                   [&] {
                       HWND d = kvWaitDialog(IDC_IS_KEEP);
                       if (!d)
                           return;
                       // The other radio is chosen before Cancel on purpose: a dialog that stored
                       // on click, or on any way of closing, would leave 1 here instead of 0.
                       kvClick(d, IDC_IS_KEEP);
                       kvClick(d, IDCANCEL);
                   });
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, value) << "Cancel keeps the value";
}

TEST_F(ChoiceDlgTest, NetEnvEscapeLeavesTheQuestionOpenForNextTime)
{
    // -1 stands for "not answered yet" and differs from the 0 that the off button stores, so an
    // Escape that wrote an answer would show.
    int value = -1;
    int r = kvRunModal([&] { return jNetEnvDlg(NULL, &value); },
                       [&] {
                           HWND d = kvWaitDialog(IDC_NE_ON);
                           if (!d)
                               return;
                           EXPECT_TRUE(isChecked(d, IDC_NE_ON));
                           EXPECT_EQ(nullptr, GetDlgItem(d, IDCANCEL)) << "OK is the only button";
                           // There is no Cancel button to click, so the command goes straight to
                           // the dialog, with lParam 0 because no control sent it.
                           SendMessageW(d, WM_COMMAND, IDCANCEL, 0);  // what Escape sends
                       });
    EXPECT_EQ(0, r);
    EXPECT_EQ(-1, value);

    r = kvRunModal([&] { return jNetEnvDlg(NULL, &value); },
                   [&] {
                       HWND d = kvWaitDialog(IDC_NE_ON);
                       if (!d)
                           return;
                       kvClick(d, IDC_NE_OFF);
                       kvClick(d, IDOK);
                   });
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, value);
}

TEST_F(ChoiceDlgTest, PasteTypeListsOfferedFormatsInBitOrder)
{
    // offered is a mask of format bits, pick a list index, expected the single bit stored. 6 is 2
    // + 4, so index 0 gives 2 and index 1 gives 4; 5 is 1 + 4, so index 0 gives 1. With 4 alone
    // the same index 0 gives 4, which shows that the index must be mapped back through the offered
    // bits.
    struct Case {
        int offered, pick, expected;
        std::wstring first;
        int count;
    } cases[] = {
        {6, 0, 2, L"ﾋﾞｯﾄﾏｯﾌﾟ形式", 2},
        {6, 1, 4, L"ﾋﾞｯﾄﾏｯﾌﾟ形式", 2},
        {5, 0, 1, L"Kavira独自形式", 2},
        {4, 0, 4, L"ﾒﾀﾌｧｲﾙ形式", 1},
    };
    for (const Case& c : cases) {
        // The variable carries the mask in and the chosen bit out, so it has to be loaded again
        // for each case.
        int value = c.offered;
        std::wstring first;
        int count = -1;
        int r = kvRunModal([&] { return jSelectPasteTypeDlg(NULL, &value); },
                           [&] {
                               HWND d = kvWaitDialog(IDC_PT_LIST);
                               if (!d)
                                   return;
                               // Text and count are read before the pick, so they describe the
                               // list as it opened.
                               first = kvComboText(d, IDC_PT_LIST);
                               count = (int)SendMessageW(GetDlgItem(d, IDC_PT_LIST), CB_GETCOUNT, 0, 0);
                               kvChoose(d, IDC_PT_LIST, c.pick);
                               kvClick(d, IDOK);
                           });
        EXPECT_EQ(1, r) << c.offered;
        EXPECT_EQ(c.first, first) << c.offered;
        EXPECT_EQ(c.count, count) << c.offered;
        EXPECT_EQ(c.expected, value) << c.offered << " pick " << c.pick;
    }
}

TEST_F(ChoiceDlgTest, ColourModeShowsTheFlagsAndStoresWhatIsChecked)
{
    // 3 sets both flags: 1 is CMYK and 2 is the convert box. Clearing the box leaves 3 - 2 = 1.
    int value = 3;
    bool cmyk = false, convert = false;
    int r = kvRunModal([&] { return jChgClrModeDlg(NULL, &value); },
                       [&] {
                           HWND d = kvWaitDialog(IDC_CM_CONVERT);
                           if (!d)
                               return;
                           // The states must be read before the click on the convert box, which
                           // toggles it from checked to unchecked.
                           cmyk = isChecked(d, IDC_CM_CMYK) && !isChecked(d, IDC_CM_RGB);
                           convert = isChecked(d, IDC_CM_CONVERT);
                           kvClick(d, IDC_CM_CONVERT);
                           kvClick(d, IDOK);
                       });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(cmyk);
    EXPECT_TRUE(convert);
    EXPECT_EQ(1, value);

    value = 0;
    r = kvRunModal([&] { return jChgClrModeDlg(NULL, &value); },
                   [&] {
                       HWND d = kvWaitDialog(IDC_CM_CONVERT);
                       if (!d)
                           return;
                       // OK would have stored 1 after this click, so a 0 afterwards shows that
                       // Cancel dropped the choice.
                       kvClick(d, IDC_CM_CMYK);
                       kvClick(d, IDCANCEL);
                   });
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, value);
}

TEST_F(ChoiceDlgTest, RotationUnknownShowsNoneAndEachRadioStoresItsValue)
{
    // 7 lies outside the rotations 0 to 3. The dialog falls back to "none", and OK then writes 0
    // over the unknown value.
    int value = 7;
    bool none = false;
    kvRunModal([&] { return jIilRotateDlg(NULL, &value); },
               [&] {
                   HWND d = kvWaitDialog(IDC_RO_HALF);
                   if (!d)
                       return;
                   none = isChecked(d, IDC_RO_NONE);
                   kvClick(d, IDOK);
               });
    EXPECT_TRUE(none);
    EXPECT_EQ(0, value);
    // value is not reset between the cases, so each run opens on the previous result: 0, 1, 2, 3.
    // "None" comes last so that its 0 has to replace a 3 and cannot be a leftover.
    const struct {
        int radio, expected;
    } radios[] = {{IDC_RO_LEFT, 1}, {IDC_RO_HALF, 2}, {IDC_RO_RIGHT, 3}, {IDC_RO_NONE, 0}};
    for (const auto& c : radios) {
        int r = kvRunModal([&] { return jIilRotateDlg(NULL, &value); },
                           [&] {
                               HWND d = kvWaitDialog(IDC_RO_HALF);
                               if (!d)
                                   return;
                               kvClick(d, c.radio);
                               kvClick(d, IDOK);
                           });
        EXPECT_EQ(1, r);
        EXPECT_EQ(c.expected, value) << c.radio;
    }
    value = 2;
    kvRunModal([&] { return jIilRotateDlg(NULL, &value); },
               [&] {
                   HWND d = kvWaitDialog(IDC_RO_HALF);
                   if (!d)
                       return;
                   // With OK this radio would store 1, so the 2 that remains is the offered value
                   // and not a new choice.
                   kvClick(d, IDC_RO_LEFT);
                   SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
               });
    EXPECT_EQ(2, value) << "Escape keeps the offered rotation";
}

TEST_F(ChoiceDlgTest, BackgroundColourCancelledColourDialogKeepsTheChip)
{
    // The three bytes differ, so a result with swapped channels would not compare equal.
    DWORD colour = 0x336699;
    bool sawColourDialog = false;
    int r = kvRunModal([&] { return jRgbPicDlg(NULL, &colour); },
                       [&] {
                           HWND d = kvWaitDialog(IDC_RP_CHIP);
                           if (!d)
                               return;
                           // Posted, not sent: SendMessageW would return only after the nested
                           // colour dialog had closed, and the driver would never reach the lines
                           // that close it. The message has the form of a static control's click
                           // notification, with the code in the high word and the control's handle
                           // in lParam.
                           PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_RP_CHIP, STN_CLICKED),
                                        (LPARAM)GetDlgItem(d, IDC_RP_CHIP));
                           // The colour dialog is the enabled one now; the chip's dialog waits under it.
                           for (int i = 0; i < 250 && IsWindowEnabled(d); ++i)
                               Sleep(20);
                           // IDOK exists in the chip's dialog as well, so the window found may be
                           // d itself. The comparison with d tells the two apart and keeps the
                           // cancel below from closing the wrong dialog.
                           HWND cc = kvWaitDialog(IDOK);
                           sawColourDialog = cc && cc != d;
                           if (cc && cc != d)
                               PostMessageW(cc, WM_COMMAND, IDCANCEL, 0);
                           // A modal dialog disables its owner while it is open, so d becoming
                           // enabled again marks the end of the colour dialog. The wait is bounded
                           // at 250 x 20 ms, about 5 seconds.
                           for (int i = 0; i < 250 && !IsWindowEnabled(d); ++i)
                               Sleep(20);
                           kvClick(d, IDOK);
                       });
    EXPECT_TRUE(sawColourDialog);
    EXPECT_EQ(1, r);
    EXPECT_EQ(0x336699u, colour);
}

TEST_F(ChoiceDlgTest, SecondOpeningIsPlacedWhereTheFirstWasClosed)
{
    int value = 1;
    RECT moved = {};
    kvRunModal([&] { return jImportSizeDlg(NULL, &value); },
               [&] {
                   HWND d = kvWaitDialog(IDC_IS_KEEP);
                   if (!d)
                       return;
                   // SWP_NOSIZE makes the two zero sizes ignored, so only the position changes.
                   // The rectangle is read back afterwards, and the second opening is compared
                   // with where the window really ended up.
                   SetWindowPos(d, NULL, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                   GetWindowRect(d, &moved);
                   kvClick(d, IDOK);
               });
    RECT again = {};
    kvRunModal([&] { return jImportSizeDlg(NULL, &value); },
               [&] {
                   HWND d = kvWaitDialog(IDC_IS_KEEP);
                   if (!d)
                       return;
                   GetWindowRect(d, &again);
                   kvClick(d, IDCANCEL);
               });
    EXPECT_EQ(moved.left, again.left);
    EXPECT_EQ(moved.top, again.top);
}

// The question about a file another user saved meanwhile: it names the file, Save As is the
// default, and each button gives its answer; Cancel gives none.
TEST_F(ChoiceDlgTest, ChangedFileQuestionNamesTheFileAndEachButtonAnswers)
{
    const char* path = "C:\\signs\\shop front.dgx";
    // result is the dialog's return value and value the stored answer. Cancel returns 0 and must
    // leave the initial -1 alone.
    struct Case {
        int button;
        int result;
        int value;
    } cases[] = {
        {IDYES, 1, kDocChangedOverwrite},
        {IDNO, 1, kDocChangedSaveAs},
        {IDCANCEL, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        int value = -1;
        std::wstring shown;
        LRESULT defId = 0;
        int r = kvRunModal([&] { return jDocChangedDlg(NULL, path, &value); },
                           [&] {
                               HWND d = kvWaitDialog(IDC_DC_PATH);
                               if (!d)
                                   return;
                               shown = kvItemText(d, IDC_DC_PATH);
                               // DM_GETDEFID returns the button id in the low word and a flag in
                               // the high word, hence the LOWORD below. It has to be asked before
                               // the click, while the dialog still exists.
                               defId = SendMessageW(d, DM_GETDEFID, 0, 0);
                               kvClick(d, c.button);
                           });
        EXPECT_EQ(c.result, r);
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(L"C:\\signs\\shop front.dgx", shown);
        EXPECT_EQ(IDNO, LOWORD(defId)) << "Save As is the default answer";
    }
}

// FALSE for every message leaves all handling to the dialog manager, so the controls keep the
// texts given in the template.
INT_PTR CALLBACK noopProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

TEST(ChoiceDlgResources, EnglishTwinsCarryTheSameControls)
{
    const struct {
        const wchar_t* name;
        int ids[2];
        const wchar_t* caption;
    } twins[] = {
        {L"IDD_IMPORT_SIZE_ENG", {IDC_IS_KEEP, IDC_IS_FIT}, L"Import option"},
        {L"IDD_NETENV_ENG", {IDC_NE_ON, IDC_NE_OFF}, L"INTERNET Preference"},
        {L"IDD_RGBPIC_ENG", {IDC_RP_CHIP, IDOK}, L"Background Color Properties"},
        {L"IDD_DOC_CHANGED_ENG", {IDC_DC_PATH, IDNO}, L"Confirm Overwrite"},
    };
    for (const auto& t : twins) {
        int dummy = 0;
        // One dialog procedure serves all four templates, since only the controls and the caption
        // are looked at and no button is pressed. The dialog is modeless, so the call returns at
        // once and DestroyWindow ends it; dummy outlives it within the same pass.
        HWND d = CreateDialogParamW(GetModuleHandleA(NULL), t.name, NULL, ImportSizeDlgProc, (LPARAM)&dummy);
        // ASSERT rather than EXPECT, because the checks below need a valid window. A missing
        // template ends the whole test here.
        ASSERT_NE(nullptr, d) << t.name;
        for (int id : t.ids)
            EXPECT_NE(nullptr, GetDlgItem(d, id)) << id;
        EXPECT_EQ(std::wstring(t.caption), kvText(d));
        DestroyWindow(d);
    }
}

// Cut-off labels in either language (the English words are wider than the Japanese ones).
TEST(ChoiceDlgResources, EveryTextFitsItsControl)
{
    // A dialog with an English twin is listed under both names, because each template has its own
    // texts and control sizes.
    const wchar_t* const kTemplates[] = {L"IDD_IMPORT_SIZE", L"IDD_IMPORT_SIZE_ENG", L"IDD_NETENV", L"IDD_NETENV_ENG",
                                         L"IDD_RGBPIC", L"IDD_RGBPIC_ENG", L"IDD_SELECT_PASTETYPE",
                                         L"IDD_W_CHGCLRMODE", L"IDD_IIL_ROTATE", L"IDD_DOC_CHANGED",
                                         L"IDD_DOC_CHANGED_ENG"};
    for (const wchar_t* name : kTemplates) {
        // noopProc reads no start value, so 0 is enough as the parameter for every template.
        HWND d = CreateDialogParamW(GetModuleHandleA(NULL), name, NULL, noopProc, 0);
        ASSERT_NE(nullptr, d) << std::wstring(name);
        EXPECT_EQ(L"", kvCutTexts(d)) << std::wstring(name);
        DestroyWindow(d);
    }
}

}  // namespace
