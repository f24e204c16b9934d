// The pen attributes dialog and the grid and guide set-up dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>

#include "editdlg.h"
#include "kvapp.h"
#include "kvdialog.h"

namespace {

// Opens the pen, grid and guide dialogs, works their controls through window messages, then
// compares the record the caller passed in with what OK or Cancel should leave there. kvRunModal
// gets two callbacks, one that opens the modal dialog and one that waits for a known control and
// drives it. What the pen and grid drives see goes into locals, which are checked after the dialog
// has closed. The resource tests at the end create bare templates instead: noop answers FALSE to
// each message, so the controls stay as the template lays them out.
INT_PTR CALLBACK noop(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The fields set below are valid values that differ from the fill, so a test can tell a field the
// dialog rewrote from one it passed through. Line type 2 enables just the first dash and gap.
PENINFO samplePen()
{
    PENINFO p;
    memset(&p, 0xA5, sizeof p);  // every byte the dialog must copy through as it was
    p.nLineType = 2;
    p.fWidth = 1.25f;
    for (int i = 0; i < 6; ++i)
        p.fDash[i] = 1.0f + i;
    p.nCap = 1;
    p.nJoin = 3;
    p.fMiterLimit = 2.0f;
    return p;
}

// Types text into an edit and leaves it, as a user does.
void typeAndLeave(HWND dlg, int id, const wchar_t* text)
{
    HWND e = GetDlgItem(dlg, id);
    SetFocus(e);
    SetWindowTextW(e, text);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)e);
}

// Runs the pen dialog on pen while drive works it (on the dialog's own thread, through messages).
int runPen(PENINFO* pen, const std::function<void(HWND)>& drive)
{
    return kvRunModal([&] { return jPenDlg(GetModuleHandleA(NULL), NULL, pen); },
                      [&] {
                          HWND d = kvWaitDialog(IDC_PEN_LINETYPE);
                          if (d)
                              drive(d);
                      });
}

class EditDlgTest : public ::testing::Test {
protected:
    void SetUp() override { jAppSetInstance(GetModuleHandleA(NULL)); }
};

TEST_F(EditDlgTest, PenFieldsAreHeldToTheirRangesAndShowTwoDecimals)
{
    // Width and dashes are held to 0..500, gaps to 200 at most and the miter limit to 5 at most,
    // so the same 600 becomes 500.00 in a dash and 200.00 in a gap. Text that is no number counts
    // as 0, and a number with letters after it keeps its leading part: 12mm gives 12.00.
    const struct {
        int id;
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        {IDC_PEN_WIDTH, L"600", L"500.00"},   {IDC_PEN_DASH1, L"600", L"500.00"},
        {IDC_PEN_GAP1, L"600", L"200.00"},    {IDC_PEN_WIDTH, L"-3", L"0.00"},
        {IDC_PEN_WIDTH, L"abc", L"0.00"},     {IDC_PEN_MITERLIMIT, L"7.5", L"5.00"},
        {IDC_PEN_WIDTH, L"1.234", L"1.23"},   {IDC_PEN_GAP3, L"12mm", L"12.00"},
    };
    for (const auto& c : cases) {
        PENINFO pen = samplePen();
        pen.nLineType = 4;  // every dash edit enabled
        std::wstring shown;
        int r = runPen(&pen, [&](HWND d) {
            typeAndLeave(d, c.id, c.typed);
            // Has to be read before OK, while the edit still exists.
            shown = kvItemText(d, c.id);
            kvClick(d, IDOK);
        });
        EXPECT_EQ(1, r);
        EXPECT_EQ(std::wstring(c.shown), shown) << c.id;
        // Parsed from the shown text on purpose: typing 1.234 must store 1.23, and a dialog that
        // kept the unrounded number would fail here.
        float expect = (float)_wtof(c.shown);
        // fDash alternates dash and gap, so index 0 is the first dash, 1 the first gap and 5 the
        // third gap.
        float got = c.id == IDC_PEN_WIDTH ? pen.fWidth : c.id == IDC_PEN_MITERLIMIT ? pen.fMiterLimit
                    : c.id == IDC_PEN_DASH1 ? pen.fDash[0] : c.id == IDC_PEN_GAP1 ? pen.fDash[1] : pen.fDash[5];
        EXPECT_EQ(expect, got) << "the stored value is what the field shows";
    }
}

TEST_F(EditDlgTest, PenCancelLeavesTheRecordByteForByte)
{
    PENINFO pen = samplePen();
    PENINFO before = pen;
    int r = runPen(&pen, [&](HWND d) {
        kvChoose(d, IDC_PEN_LINETYPE, 4);
        // The width edit is left properly, so the dialog has already taken in the new value when
        // Cancel comes; it must have kept it away from the caller's record.
        typeAndLeave(d, IDC_PEN_WIDTH, L"33");
        kvClick(d, IDC_PEN_FLAT);
        kvClick(d, IDCANCEL);
    });
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, memcmp(&pen, &before, sizeof pen));
}

TEST_F(EditDlgTest, PenOkCopiesTheWholeRecordWithThePendingEdit)
{
    PENINFO pen = samplePen();
    PENINFO before = pen;
    int r = runPen(&pen, [&](HWND d) {
        kvClick(d, IDC_PEN_MITER);
        kvClick(d, IDC_PEN_CROUND);
        HWND e = GetDlgItem(d, IDC_PEN_WIDTH);
        // Unlike typeAndLeave, no EN_KILLFOCUS is sent here, so OK itself has to take in the
        // pending text and hold it to the range: 999 is stored as 500.
        SetFocus(e);
        SetWindowTextW(e, L"999");  // still in the edit when OK is pressed
        kvClick(d, IDOK);
    });
    EXPECT_EQ(1, r);
    EXPECT_EQ(500.0f, pen.fWidth);
    EXPECT_EQ(1, pen.nJoin);
    EXPECT_EQ(2, pen.nCap);
    EXPECT_EQ(0, memcmp(&pen.crPen, &before.crPen, sizeof pen.crPen)) << "the colour passes through";
}

TEST_F(EditDlgTest, PenUnknownTypeJoinAndCap)
{
    PENINFO pen = samplePen();
    // None of the three values has a control of its own. The line type survives OK as 9, while
    // join 0 and cap 7 show as round and are both stored as 2.
    pen.nLineType = 9;
    pen.nJoin = 0;
    pen.nCap = 7;
    // dashesOff starts true because the loop ANDs each edit into it; the others start false and
    // must be seen to become true.
    bool noSelection = false, dashesOff = true, roundJoin = false, roundCap = false;
    int r = runPen(&pen, [&](HWND d) {
        noSelection = SendMessageW(GetDlgItem(d, IDC_PEN_LINETYPE), CB_GETCURSEL, 0, 0) == CB_ERR;
        for (int id : {IDC_PEN_DASH1, IDC_PEN_GAP1, IDC_PEN_DASH2, IDC_PEN_GAP2, IDC_PEN_DASH3, IDC_PEN_GAP3})
            dashesOff = dashesOff && !IsWindowEnabled(GetDlgItem(d, id));
        roundJoin = IsDlgButtonChecked(d, IDC_PEN_JROUND) == BST_CHECKED;
        roundCap = IsDlgButtonChecked(d, IDC_PEN_CROUND) == BST_CHECKED;
        kvClick(d, IDOK);
    });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(noSelection);
    EXPECT_TRUE(dashesOff);
    EXPECT_TRUE(roundJoin);
    EXPECT_TRUE(roundCap);
    EXPECT_EQ(9, pen.nLineType) << "a type the list does not know is kept, not turned into -1";
    EXPECT_EQ(2, pen.nJoin);
    EXPECT_EQ(2, pen.nCap);
}

TEST_F(EditDlgTest, PenDashEditsFollowTheLineType)
{
    const int ids[6] = {IDC_PEN_DASH1, IDC_PEN_GAP1, IDC_PEN_DASH2, IDC_PEN_GAP2, IDC_PEN_DASH3, IDC_PEN_GAP3};
    // Indexed by line type: types 0 and 1 have no dashes, and types 2, 3 and 4 enable one, two and
    // three dash and gap pairs.
    const int enabled[5] = {0, 0, 2, 4, 6};
    PENINFO pen = samplePen();
    // Starting at -1 keeps a dialog that never opened from passing as the 0 expected for types 0
    // and 1.
    int counts[5] = {-1, -1, -1, -1, -1};
    bool widthOn = true;
    runPen(&pen, [&](HWND d) {
        for (int t = 0; t < 5; ++t) {
            kvChoose(d, IDC_PEN_LINETYPE, t);
            int n = 0;
            for (int i = 0; i < 6; ++i)
                n += IsWindowEnabled(GetDlgItem(d, ids[i])) ? 1 : 0;
            counts[t] = n;
            widthOn = widthOn && IsWindowEnabled(GetDlgItem(d, IDC_PEN_WIDTH));
        }
        kvClick(d, IDOK);
    });
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(enabled[t], counts[t]) << "type " << t;
    EXPECT_TRUE(widthOn);
    EXPECT_EQ(4, pen.nLineType);
}

int runGrid(GridDlgParam* p, const std::function<void(HWND)>& drive)
{
    return kvRunModal([&] { return jGridSetupDlg(NULL, p); },
                      [&] {
                          HWND d = kvWaitDialog(IDC_GRID_SIZE);
                          if (d)
                              drive(d);
                      });
}

TEST_F(EditDlgTest, GridSpacingBelowOneBecomesOneAndBothSpacingsAgree)
{
    // Only a lower limit shows here: anything under 1, or no number at all, becomes 1, while 1000
    // stays. Unlike the pen fields, the stored spacing is not rounded to the text: 2.345 shows as
    // 2.35 but is stored as 2.345.
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
        float stored;
    } cases[] = {
        {L"0.5", L"1.00", 1.0f}, {L"0", L"1.00", 1.0f},          {L"-5", L"1.00", 1.0f},
        {L"x", L"1.00", 1.0f},   {L"1000", L"1000.00", 1000.0f}, {L"2.345", L"2.35", 2.345f},
    };
    for (const auto& c : cases) {
        GridDlgParam p = {};
        p.fSize = 5.0f;
        // Differs from fSize, so the two can only agree afterwards if the dialog wrote the second
        // one.
        p.fSize2 = 7.0f;
        std::wstring shown;
        int r = runGrid(&p, [&](HWND d) {
            typeAndLeave(d, IDC_GRID_SIZE, c.typed);
            shown = kvItemText(d, IDC_GRID_SIZE);
            kvClick(d, IDOK);
        });
        EXPECT_EQ(1, r);
        EXPECT_EQ(std::wstring(c.shown), shown) << c.typed;
        EXPECT_EQ(c.stored, p.fSize) << c.typed;
        EXPECT_EQ(p.fSize, p.fSize2) << c.typed;
    }
}

TEST_F(EditDlgTest, GridSpacingFromTheViewBelowOneIsRaisedAtOk)
{
    GridDlgParam p = {};
    p.fSize = 0.5f;
    // The edit is never touched, so the limit cannot come from leaving the field; OK must apply it
    // to the 0.5 the caller passed in.
    int r = runGrid(&p, [&](HWND d) { kvClick(d, IDOK); });
    EXPECT_EQ(1, r);
    EXPECT_EQ(1.0f, p.fSize);
    EXPECT_EQ(1.0f, p.fSize2);
}

TEST_F(EditDlgTest, GridStyleAndChecksAndCancel)
{
    GridDlgParam p = {};
    p.fSize = 5.0f;
    p.fSize2 = 9.0f;
    // Style 2 shows as the lattice and comes back as 1, although no style button is clicked: OK
    // stores what the buttons show, not the number it was given.
    p.nStyle = 2;
    p.bShow = 1;
    bool lattice = false, show = false, snap = true;
    int r = runGrid(&p, [&](HWND d) {
        lattice = IsDlgButtonChecked(d, IDC_GRID_LATTICE) == BST_CHECKED;
        show = IsDlgButtonChecked(d, IDC_GRID_SHOW) == BST_CHECKED;
        snap = IsDlgButtonChecked(d, IDC_GRID_SNAP) == BST_CHECKED;
        kvClick(d, IDC_GRID_SNAP);
        kvClick(d, IDOK);
    });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(lattice);
    EXPECT_TRUE(show);
    EXPECT_FALSE(snap);
    EXPECT_EQ(1, p.nStyle);
    EXPECT_EQ(1, p.bSnap);
    EXPECT_EQ(5.0f, p.fSize2);

    // p carries over from the first run with fSize at 5. Pulling the second spacing away to 3
    // shows that the dialog makes them equal on the Cancel path too.
    p.fSize2 = 3.0f;
    r = runGrid(&p, [&](HWND d) {
        kvClick(d, IDC_GRID_DOTS);
        kvClick(d, IDCANCEL);
    });
    EXPECT_EQ(0, r);
    EXPECT_EQ(p.fSize, p.fSize2) << "even after Cancel";
}

TEST_F(EditDlgTest, GuideChecksAndCaptions)
{
    // Show starts off and snap on. Only show is clicked, so snap and the colour must come back
    // unchanged.
    GuideDlgParam p = {0x00FF00, 0, 1, NULL};
    int r = kvRunModal([&] { return jGuideSetupDlg(NULL, &p); },
                       [&] {
                           HWND d = kvWaitDialog(IDC_GUIDE_SHOW);
                           if (!d)
                               return;
                           EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_GUIDE_SNAP));
                           kvClick(d, IDC_GUIDE_SHOW);
                           kvClick(d, IDOK);
                       });
    EXPECT_EQ(1, r);
    EXPECT_EQ(1, p.bShow);
    EXPECT_EQ(1, p.bSnap);
    EXPECT_EQ(0x00FF00u, p.crColor);
}

// The join and cap pictures show on screen: the white frames they sit in must not paint over them.
TEST_F(EditDlgTest, PenPicturesShowInTheirFrames)
{
    PENINFO p = samplePen();
    int shown[2] = {-1, -1};
    runPen(&p, [&](HWND d) {
        Sleep(500);  // the dialog has painted itself and its children
        const int ids[2] = {IDC_PEN_JOINPIC, IDC_PEN_CAPPIC};
        for (int k = 0; k < 2; ++k) {
            HWND f = GetDlgItem(d, ids[k]);
            RECT r;
            GetClientRect(f, &r);
            HDC dc = GetDC(f);
            int dark = 0;
            // Every second pixel in both directions is enough, since the test only asks whether
            // anything dark is there.
            for (int y = 0; y < r.bottom; y += 2)
                for (int x = 0; x < r.right; x += 2) {
                    COLORREF c = GetPixel(dc, x, y);
                    // Dark means the three channels average below 160, so the white frame alone
                    // counts nothing. GetPixel gives CLR_INVALID for a point outside the clipping
                    // region.
                    if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160)
                        ++dark;
                }
            ReleaseDC(f, dc);
            shown[k] = dark;
        }
        kvClick(d, IDCANCEL);
    });
    EXPECT_GT(shown[0], 0) << "the join picture is not on screen";
    EXPECT_GT(shown[1], 0) << "the cap picture is not on screen";
}

TEST(EditDlgResources, EnglishTwinsCarryTheSameControls)
{
    const struct {
        const wchar_t* ja;
        const wchar_t* en;
        DLGPROC proc;
        const wchar_t* enCaption;
    } twins[] = {
        {L"IDD_PEN", L"IDD_PEN_ENG", NULL, L"Pen Properties"},
        {L"IDD_GRIDSETUP", L"IDD_GRIDSETUP_ENG", NULL, L"Grid properties"},
        {L"IDD_GUIDESETUP", L"IDD_GUIDESETUP_ENG", NULL, L"Grid properties"},
    };
    // One list serves all three pairs: the check compares presence in both languages, so a pen
    // control missing from both grid templates counts as a match.
    const int ids[] = {IDC_PEN_LINETYPE, IDC_PEN_WIDTH, IDC_PEN_DASH1, IDC_PEN_GAP3, IDC_PEN_MITER, IDC_PEN_FLAT,
                       IDC_PEN_MITERLIMIT, IDC_PEN_JOINPIC, IDC_PEN_CAPPIC, IDC_GRID_SIZE, IDC_GRID_DOTS,
                       IDC_GRID_LATTICE, IDC_GRID_COLOUR, IDC_GRID_SHOW, IDC_GRID_SNAP, IDC_GUIDE_SHOW,
                       IDC_GUIDE_SNAP, IDOK, IDCANCEL};
    for (const auto& t : twins) {
        // Created modeless with noop, so the template itself is compared, without anything the
        // dialog's own procedure would set up. Such windows stay until DestroyWindow.
        HWND ja = CreateDialogParamW(GetModuleHandleA(NULL), t.ja, NULL, noop, 0);
        HWND en = CreateDialogParamW(GetModuleHandleA(NULL), t.en, NULL, noop, 0);
        ASSERT_NE(nullptr, ja);
        ASSERT_NE(nullptr, en);
        for (int id : ids)
            EXPECT_EQ(GetDlgItem(ja, id) != NULL, GetDlgItem(en, id) != NULL) << id;
        EXPECT_EQ(std::wstring(t.enCaption), kvText(en));
        DestroyWindow(ja);
        DestroyWindow(en);
    }
    EXPECT_NE(nullptr, LoadImageW(GetModuleHandleA(NULL), MAKEINTRESOURCEW(IDB_PEN_JOIN), IMAGE_BITMAP, 0, 0, 0));
    EXPECT_NE(nullptr, LoadImageW(GetModuleHandleA(NULL), MAKEINTRESOURCEW(IDB_PEN_CAP), IMAGE_BITMAP, 0, 0, 0));
}

// Cut-off labels: every radio button, check box and label shows its whole text, and every control
// lies inside the dialog (both languages: the English words are wider than the Japanese ones).
TEST(EditDlgResources, EveryTextFitsItsControl)
{
    const wchar_t* const kTemplates[] = {L"IDD_PEN", L"IDD_PEN_ENG", L"IDD_GRIDSETUP", L"IDD_GRIDSETUP_ENG",
                                         L"IDD_GUIDESETUP", L"IDD_GUIDESETUP_ENG"};
    for (const wchar_t* name : kTemplates) {
        // With noop as the procedure, only texts written in the template are measured, not those a
        // dialog fills in while running.
        HWND dlg = CreateDialogParamW(GetModuleHandleA(NULL), name, NULL, noop, 0);
        ASSERT_NE(nullptr, dlg) << std::wstring(name);
        EXPECT_EQ(L"", kvCutTexts(dlg)) << std::wstring(name);
        DestroyWindow(dlg);
    }
}

}  // namespace
