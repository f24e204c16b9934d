// The calibration curve editor under the test display, driven as a user drives it: values
// typed and Add/Change, Save, dragging and right-clicking points in the graph, a save that
// fails, New, Cancel after edits.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "dlgdriver.h"
#include "hueway.h"
#include "hwres.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// The holder is declared before the dialog runs and outlives it, because the editor works on the
// record itself and the checks read that record after the window has closed. Being in an unnamed
// namespace, the type does not clash with one of the same name in another test file.
struct Curve {
    CalibCurve* p;
    explicit Curve(CalibCurve* c) : p(c) {}
    ~Curve() { jPFCalibReleaseCurve(p); }
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    CalibCurve* operator->() const { return p; }
};

// Also called while the dialog is open, to see what a click on Save has written before OK is
// pressed.
std::string readText(const std::string& path)
{
    std::vector<unsigned char> d = hwReadAll(path);
    return std::string(d.begin(), d.end());
}

// Opens the editor without a parent window. The constant result says nothing about how the dialog
// ended; the tests judge by the record, the file and what they read from the controls.
int edit(CalibCurve* cc)
{
    jPFCalibEditCurveDlg(NULL, cc);
    return 0;
}

// Dialog position (client coordinates) of a value pair in the graph.
POINT graphPos(HWND dlg, const CalibCurve* cc, float x, float y)
{
    HWND g = GetDlgItem(dlg, IDC_CAL_GRAPH);
    RECT r;
    GetClientRect(g, &r);
    // The plot starts 10 pixels inside the control and is 23 pixels smaller than it each way.
    // Outputs grow upwards, so y is taken from H. In a control of 278 by 278 with range and limit
    // 255, W and H are 255 and the pair (128, 200) lands at (138, 65).
    int W = r.right - 23, H = r.bottom - 23;
    POINT p = {(int)(x * W / cc->nRange) + 10, H - (int)(y * H / cc->nLimit) + 10};
    // The mouse messages go to the dialog, not to the graph control, so the point is converted to
    // the dialog's coordinates.
    MapWindowPoints(g, dlg, &p, 1);
    return p;
}

// SendMessage returns after the dialog has handled the message, so the next step already sees the
// result. On release the left button no longer counts as held, hence the 0.
void mouse(HWND dlg, UINT msg, POINT p)
{
    SendMessageA(dlg, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

// The message box the dialog opened: its text, answered with `answer`.
std::wstring answerBox(HWND dlg, int answer)
{
    HWND box = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
    // The marker matches no expected text, so a box that never opens makes the caller's check fail
    // instead of hanging the test.
    if (!box)
        return L"<no box>";
    std::wstring text;
    // Collects the static controls only, which leaves the captions of the buttons out of the text.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (strcmp(cls, "Static") == 0)
            text += windowTextW(c);
    }
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    // Waits up to 200 times 10 ms, about two seconds, for the box to go, so the caller does not
    // turn to the dialog while it is still blocked.
    for (int i = 0; i < 200 && IsWindow(box); ++i)
        Sleep(10);
    return text;
}

TEST(HuewayCalibDlg, TypedPointIsSavedAndReadsBack)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    std::string path = hwTempPath("edited.clb");
    jPFCalibSetTitle(cc.p, "", "Calibration");
    // A path in the record lets Save write at once; without a file name it would open a dialog
    // asking for one.
    strcpy(cc->szPath, path.c_str());
    // Filled while the window exists and checked after it has closed. An ASSERT inside the lambda
    // would leave only the lambda.
    std::string file, caption, date, unit;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  typeInto(dlg, IDC_CAL_INPUT, "128");
                  typeInto(dlg, IDC_CAL_OUTPUT, "140");
                  clickButton(dlg, IDC_CAL_SET);
                  clickButton(dlg, IDC_CAL_SAVE);
                  // Read before OK is clicked, so the content can only come from the Save button.
                  file = readText(path);
                  char buf[256];
                  GetWindowTextA(dlg, buf, sizeof buf);
                  caption = buf;
                  date = itemText(dlg, IDC_CAL_DATE);
                  unit = itemText(dlg, IDC_CAL_INUNIT);
                  clickButton(dlg, IDOK);
              });
    // The leading line break pins the match to the start of a line.
    EXPECT_NE(std::string::npos, file.find("\r\nTONE 00  = 128,140\r\n")) << file;
    EXPECT_NE(std::string::npos, caption.find("[edited.clb]")) << caption;
    EXPECT_EQ(10u, date.size()) << date;  // the saved file's date
    EXPECT_EQ("", unit);                  // levels, not percentages
    Curve back(jPFCalibLoadCurve(path.c_str()));
    ASSERT_TRUE(back.p);
    ASSERT_EQ(3, back->ch[0].nPoints);
    EXPECT_EQ(128.0f, back->ch[0].pt[1][0]);
    EXPECT_EQ(140.0f, back->ch[0].pt[1][1]);
}

TEST(HuewayCalibDlg, TypedValuesAreClampedWhenLeft)
{
    Curve cc(jPFCalibCreateCurve(1, 100, 100));
    ASSERT_TRUE(cc.p);
    std::string in, out, unit;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  typeInto(dlg, IDC_CAL_INPUT, "250");
                  // Moving on to this field leaves the input field, and that is when 250 is cut to
                  // the range of 100. Text that is no number counts as 0.
                  typeInto(dlg, IDC_CAL_OUTPUT, "abc");
                  in = itemText(dlg, IDC_CAL_INPUT);
                  out = itemText(dlg, IDC_CAL_OUTPUT);
                  unit = itemText(dlg, IDC_CAL_INUNIT);
                  clickButton(dlg, IDCANCEL);
              });
    EXPECT_EQ("100", in);
    EXPECT_EQ("0", out);
    // A range of 100 is shown as percentages; with 255, in the test above, the unit is empty.
    EXPECT_EQ("%", unit);
}

TEST(HuewayCalibDlg, DraggingMovesOnePointOrScalesTheChannel)
{
    Curve cc(jPFCalibCreateCurve(2, 255, 255));
    ASSERT_TRUE(cc.p);
    // Both channels start with the same middle point, so an edit that reached the second channel
    // would show.
    for (int c = 0; c < 2; ++c)
        jPFCalibSetToneValue(cc.p, c, 128.0f, 128.0f);
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  // Only the first channel: choose it in the list.
                  SendDlgItemMessageA(dlg, IDC_CAL_CHANNEL, CB_SETCURSEL, 1, 0);
                  // CB_SETCURSEL sends no notification when a program uses it, so the dialog would
                  // not learn of the choice without this message. Entry 1 of the list is the
                  // channel with index 0.
                  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_CAL_CHANNEL, CBN_SELCHANGE),
                               (LPARAM)GetDlgItem(dlg, IDC_CAL_CHANNEL));
                  // The press has to land on the point to take hold of it. The moves then carry
                  // its output from 128 up to 200 in steps of 10, and the release ends the drag.
                  mouse(dlg, WM_LBUTTONDOWN, graphPos(dlg, cc.p, 128, 128));
                  for (int y = 130; y <= 200; y += 10)
                      mouse(dlg, WM_MOUSEMOVE, graphPos(dlg, cc.p, 128, (float)y));
                  mouse(dlg, WM_LBUTTONUP, graphPos(dlg, cc.p, 128, 200));
                  // Relative edit: the end point scales the whole channel.
                  SendDlgItemMessageA(dlg, IDC_CAL_RELATIVE, BM_SETCHECK, BST_CHECKED, 0);
                  mouse(dlg, WM_LBUTTONDOWN, graphPos(dlg, cc.p, 255, 255));
                  // Pulling the end point from 255 to 127.5 halves the channel, so the middle
                  // point goes from 200 to about 100.
                  mouse(dlg, WM_MOUSEMOVE, graphPos(dlg, cc.p, 255, 127.5f));
                  mouse(dlg, WM_LBUTTONUP, graphPos(dlg, cc.p, 255, 127.5f));
                  clickButton(dlg, IDOK);
              });
    const CalibChannel& a = cc->ch[0];
    ASSERT_EQ(3, a.nPoints);
    // The tolerance is for the graph's resolution: a value is cut to a whole pixel on the way in,
    // so it does not come back exactly.
    EXPECT_NEAR(100.0f, a.pt[1][1], 2.0f);  // 200 dragged, then halved with the end point
    EXPECT_NEAR(127.0f, a.pt[2][1], 2.0f);
    EXPECT_EQ(0.0f, a.pt[0][1]);
    // The other channel was not in scope.
    EXPECT_EQ(128.0f, cc->ch[1].pt[1][1]);
    EXPECT_EQ(255.0f, cc->ch[1].pt[2][1]);
}

std::vector<uint32_t> graphPixels(HWND dlg)
{
    return controlPixels(GetDlgItem(dlg, IDC_CAL_GRAPH));
}

// The picture after a long drag of inner points (drawn from values computed again only
// around the moved point) is the picture a fresh editor draws of the same set.
TEST(HuewayCalibDlg, PictureAfterDraggingEqualsAFreshOne)
{
    Curve cc(jPFCalibCreateCurve(16, 255, 255));
    ASSERT_TRUE(cc.p);
    for (int c = 0; c < 16; ++c) {
        // Each channel gets a colour of its own, so a line drawn in the wrong place or order
        // changes pixels. The mask keeps the product within 24 bits; for the last channel
        // 0x100F070 becomes 0x00F070.
        jPFCalibSetToneName(cc.p, c, "c", (uint32_t)(0x100F07 * (c + 1)) & 0xFFFFFF);
        // Inner inputs are 1, 4, 7 and so on to 253. That is 85 points, so with the two ends each
        // channel has 87.
        for (int k = 1; k < 255; k += 3)
            jPFCalibSetToneValue(cc.p, c, (float)k, (float)((k * (c + 3)) % 256));
    }
    std::vector<uint32_t> dragged, fresh;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  for (float x : {100.0f, 160.0f, 31.0f}) {
                      // The input k has the index (k - 1) / 3 + 1. For 100 the whole-number
                      // division gives 33 + 1 = 34, and point 34 is indeed 1 + 33 * 3 = 100. Its
                      // output is read from the live record, so the press hits the point where it
                      // stands now.
                      float y = cc->ch[0].pt[(int)x / 3 + 1][1];
                      x = cc->ch[0].pt[(int)x / 3 + 1][0];
                      mouse(dlg, WM_LBUTTONDOWN, graphPos(dlg, cc.p, x, y));
                      // Nine moves, from 40 to 152 in steps of 14, so the curve is redrawn many
                      // times and leftovers from an earlier position would stay in the picture.
                      for (int dy = 0; dy < 60; dy += 7)
                          mouse(dlg, WM_MOUSEMOVE, graphPos(dlg, cc.p, x, (float)(40 + dy * 2)));
                      mouse(dlg, WM_LBUTTONUP, graphPos(dlg, cc.p, x, 100));
                  }
                  dragged = graphPixels(dlg);
                  clickButton(dlg, IDOK);
              });
    // The second editor opens on the same record, which holds the dragged points, and has to
    // compute all its values from nothing.
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  fresh = graphPixels(dlg);
                  clickButton(dlg, IDOK);
              });
    ASSERT_FALSE(fresh.empty());
    // Asserted before the loop, which indexes both pictures with one counter.
    ASSERT_EQ(fresh.size(), dragged.size());
    size_t differ = 0, first = 0;
    // The counter is raised only for a pixel that differs, and it is still 0 just for the first of
    // them, so first keeps that position for the message.
    for (size_t i = 0; i < fresh.size(); ++i)
        if (fresh[i] != dragged[i] && !differ++)
            first = i;
    EXPECT_EQ(0u, differ) << "first at " << first;
}

// Grid columns of the graph: how many pixels of the plot's height are light or dark grey.
struct Column {
    // The height is the number of pixels looked at, so the two counts can be judged as shares of
    // it.
    int light, dark, height;
};

Column gridColumn(const std::vector<uint32_t>& px, int gw, int gh, int k, int div)
{
    // The same margins as in graphPos; the two have to change together if the graph's layout does.
    int W = gw - 23, H = gh - 23;
    int x = W * k / div + 10;
    Column c = {0, 0, H - 2};
    // Rows 11 to H + 8 make H - 2 pixels. The rows at the edge of the plot are left out, as they
    // would not show the pattern of the grid line.
    for (int y = 11; y < H + 9; ++y) {
        uint32_t v = px[(size_t)y * gw + x];
        // The comparison adds 1 or 0. All three colour bytes are equal in both greys, so the order
        // of red and blue in the pixel does not matter.
        c.light += v == 0xC8C8C8;
        c.dark += v == 0x646464;
    }
    return c;
}

// Range 100: 20 divisions, every 2nd line dark, the middle one solid; range 255: 16
// divisions, every 4th dark, all dotted, and no "%" after the values.
TEST(HuewayCalibDlg, GridOfEachRange)
{
    for (int range : {100, 255}) {
        Curve cc(jPFCalibCreateCurve(1, range, range));
        ASSERT_TRUE(cc.p);
        std::vector<uint32_t> px;
        int gw = 0, gh = 0;
        runDialog([&] { return edit(cc.p); },
                  [&](HWND dlg) {
                      px = controlPixels(GetDlgItem(dlg, IDC_CAL_GRAPH), &gw, &gh);
                      clickButton(dlg, IDOK);
                  });
        // Stops here if the picture was not taken, before gridColumn indexes into it.
        ASSERT_GT(gw, 100);
        int div = range == 100 ? 20 : 16;
        // A dotted line has gaps, and the curve and the crossing lines cover some of its pixels,
        // so only a broad share is asked for: with a height of 200, between 41 and 159 pixels.
        auto dotted = [](int n, int h) { return n > h / 5 && n < h * 4 / 5; };
        for (int k = 1; k < div; ++k) {
            Column c = gridColumn(px, gw, gh, k, div);
            bool dark = k % (range == 255 ? 4 : 2) == 0;
            int n = dark ? c.dark : c.light;
            if (range == 100 && k == 10)
                EXPECT_GT(n, c.height * 9 / 10) << "solid middle line";
            else
                EXPECT_TRUE(dotted(n, c.height)) << "range " << range << " line " << k << ": " << n << " of "
                                                 << c.height;
        }
    }
}

TEST(HuewayCalibDlg, RightClickDeletesInnerPointsOnly)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    jPFCalibSetToneValue(cc.p, 0, 64.0f, 100.0f);
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  // The ends are tried while the inner point still exists. The count alone would
                  // not tell which point went, so the inputs 0 and 255 are checked afterwards.
                  mouse(dlg, WM_RBUTTONDOWN, graphPos(dlg, cc.p, 0, 0));
                  mouse(dlg, WM_RBUTTONDOWN, graphPos(dlg, cc.p, 255, 255));
                  mouse(dlg, WM_RBUTTONDOWN, graphPos(dlg, cc.p, 64, 100));
                  clickButton(dlg, IDOK);
              });
    ASSERT_EQ(2, cc->ch[0].nPoints);
    EXPECT_EQ(0.0f, cc->ch[0].pt[0][0]);
    EXPECT_EQ(255.0f, cc->ch[0].pt[1][0]);
}

// A save that fails says so and the dialog stays open with the work.
TEST(HuewayCalibDlg, FailedSaveIsShownAndTheDialogStays)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    // The folder is never created, so the file cannot be written.
    std::string bad = hwTempPath("missing-folder\\lost.clb");
    strcpy(cc->szPath, bad.c_str());
    std::wstring text;
    bool stillOpen = false;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  typeInto(dlg, IDC_CAL_INPUT, "100");
                  typeInto(dlg, IDC_CAL_OUTPUT, "90");
                  clickButton(dlg, IDC_CAL_SET);
                  // Save opens a message box and does not return until it is answered. A click
                  // that waited for the handler would never get as far as answerBox.
                  clickButtonAsync(dlg, IDC_CAL_SAVE);
                  text = answerBox(dlg, IDOK);
                  // Taken before Cancel, which closes the window in any case.
                  stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
                  clickButton(dlg, IDCANCEL);
              });
    EXPECT_NE(std::wstring::npos, text.find(L"lost.clb"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(3, cc->ch[0].nPoints);  // Cancel keeps the edits in the record
    EXPECT_STREQ(bad.c_str(), cc->szPath);
}

// Without a file Save asks for a name; ".clb" is added to a name without it, the caption
// keeps the name the editor opened with, and Enter (the default button Save) takes the title
// still being typed.
TEST(HuewayCalibDlg, SaveWithoutFileAsksForAName)
{
    Curve cc(jPFCalibCreateCurve(1, 100, 100));
    ASSERT_TRUE(cc.p);
    std::string folder = hwTempPath("saveas");
    CreateDirectoryA(folder.c_str(), NULL);
    strcpy(cc->szPath, (folder + "\\").c_str());  // a folder: no file yet
    jPFCalibSetTitle(cc.p, "", "Calib");
    bool asked = false;
    std::string caption;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  // The text is set without leaving the field, so Save itself has to fetch the
                  // title from the control.
                  SetDlgItemTextA(dlg, IDC_CAL_TITLE, "Matte");
                  clickButtonAsync(dlg, IDC_CAL_SAVE);
                  // Save is blocked in the file dialog meanwhile, which is why it was clicked
                  // without waiting.
                  HWND fd = waitDialog(GetWindowThreadProcessId(dlg, NULL), dlg);
                  asked = fd != NULL;
                  // If no dialog came, the steps are passed over and the editor is still closed;
                  // the ASSERT after the run then reports it.
                  if (fd) {
                      // The file name box of the common dialog (combo box 0x47C or edit 0x480).
                      HWND name = GetDlgItem(fd, 0x47C);
                      if (!name)
                          name = GetDlgItem(fd, 0x480);
                      SendMessageA(name, WM_SETTEXT, 0, (LPARAM)"proof");
                      SendMessageA(fd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      for (int i = 0; i < 300 && IsWindow(fd); ++i)
                          Sleep(10);
                  }
                  // WM_NULL does nothing, but the call returns only when the dialog's thread takes
                  // messages again. The pause and the second one let the work that follows the
                  // file dialog finish before the caption is read.
                  SendMessageA(dlg, WM_NULL, 0, 0);
                  Sleep(50);
                  SendMessageA(dlg, WM_NULL, 0, 0);
                  char buf[256];
                  GetWindowTextA(dlg, buf, sizeof buf);
                  caption = buf;
                  clickButton(dlg, IDOK);
              });
    ASSERT_TRUE(asked);
    std::string file = readText(folder + "\\proof.clb");
    EXPECT_NE(std::string::npos, file.find("TITLE    = Matte\r\n")) << file;
    EXPECT_STREQ((folder + "\\proof.clb").c_str(), cc->szPath);
    // The record named only a folder when the editor opened, so the brackets stay empty although
    // the file now has a name.
    EXPECT_NE(std::string::npos, caption.find("[]")) << caption;
}

// A file name ending in a double-byte character whose second byte is 0x5C ("表") names a
// file, not a folder: Save overwrites it.
TEST(HuewayCalibDlg, NameEndingInTrailByte5CIsAFile)
{
    // Only in code page 932 do these two bytes form one character. Elsewhere 0x5C is a backslash
    // of its own and the path really would end in a folder.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese code page";
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    std::string path = hwTempPath("\x95\x5C");
    strcpy(cc->szPath, path.c_str());
    std::string caption;
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  // This click waits for the handler. If the name were taken for a folder, Save
                  // would open the file dialog and the test would stop here.
                  clickButton(dlg, IDC_CAL_SAVE);
                  char buf[256];
                  GetWindowTextA(dlg, buf, sizeof buf);
                  caption = buf;
                  clickButton(dlg, IDOK);
              });
    EXPECT_NE(std::string::npos, caption.find("[\x95\x5C]")) << caption;
    EXPECT_NE(std::string::npos, readText(path).find("TONE 00  = 255,255\r\n"));
}

TEST(HuewayCalibDlg, NewAsksFirst)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    jPFCalibSetTitle(cc.p, "Old title", "Calibration");
    jPFCalibSetToneValue(cc.p, 0, 50.0f, 60.0f);
    std::wstring question;
    int pointsAfterNo = 0;
    // Starts as a mark that cannot pass for an empty title, so the last check shows that the
    // control was really read.
    std::string titleAfterYes = "?";
    runDialog([&] { return edit(cc.p); },
              [&](HWND dlg) {
                  clickButtonAsync(dlg, IDC_CAL_NEW);
                  question = answerBox(dlg, IDNO);
                  // Read between the two questions: No must leave the three points as they are,
                  // and the later Yes would hide it if it did not.
                  pointsAfterNo = cc->ch[0].nPoints;
                  clickButtonAsync(dlg, IDC_CAL_NEW);
                  answerBox(dlg, IDYES);
                  // The reset runs in the dialog's thread after the box has closed, so the title
                  // is read only once that thread has answered again.
                  SendMessageA(dlg, WM_NULL, 0, 0);
                  Sleep(50);
                  SendMessageA(dlg, WM_NULL, 0, 0);
                  titleAfterYes = itemText(dlg, IDC_CAL_TITLE);
                  clickButton(dlg, IDOK);
              });
    // Compared as a whole, so the box may hold no other static text than the question.
    EXPECT_EQ(jLangDecideJapanese() ? L"初期化します。いいですか？" : L"Initialize. Sure?", question);
    EXPECT_EQ(3, pointsAfterNo);
    EXPECT_EQ(2, cc->ch[0].nPoints);
    EXPECT_STREQ("", cc->szTitle);
    EXPECT_EQ("", titleAfterYes);
}

}  // namespace
