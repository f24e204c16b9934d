// The generator commands on the real frame: the colour chart (40262) with its installed template
// in a new document, cancelled and refused charts leaving no window behind, and the palette
// window's request for a palette sheet (Ctrl: the labelled kind).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "chartdlg.h"
#include "dlgtext.h"
#include "docfile.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "frametest.h"
#include "jdrawpdev.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "palsheet.h"
#include "trans.h"
#include "winfind.h"

namespace {

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        DispatchMessageA(&m);
    }
}

int documents(HWND frame)
{
    int n = 0;
    for (HWND w = GetWindow(jFrameGetMdiClient(frame), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        n += jDocGetInfo(w) ? 1 : 0;
    return n;
}

int topObjects(HGDB gdb)
{
    int n = 0;
    if (int* ids = gdb ? jObjIDOpen(gdb, &n) : NULL) {
        n = jObjSelectByScope(gdb, n, ids, -1, 2);
        jObjIDClose(ids);
    }
    return n;
}

std::string testbinTemplate()
{
    char path[MAX_PATH * 2];
    colorChartTemplatePath(path, sizeof path);
    return path;
}

// Cancel in the progress window as soon as it shows, pressed from the program's own thread.
bool g_pressed = false;
void CALLBACK cancelProgress(HWND, UINT, UINT_PTR, DWORD)
{
    HWND bar = FindWindowW(L"KvProgressWnd", NULL);
    if (bar && IsWindowVisible(bar)) {
        SendMessageW(bar, WM_COMMAND, MAKEWPARAM(PROGRESS_IDCANCEL, BN_CLICKED), 0);
        g_pressed = true;
    }
}

class ChartCmdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        frame_ = kvTestFrameOpen(pump);
        if (FrameInfo* fi = jFrameGetInfo(frame_)) {
            if (!fi->hPalette) {
                fi->hPalette = jPaletteOpen();
                jColPaletteInit_RGB(fi->hPalette);
            }
        }
    }
    static void TearDownTestSuite()
    {
        kvTestFrameClose(frame_, pump);
        // Only a run that put the template there takes it away: the English run of this program
        // (the palette case alone) ends while the Japanese one may be building its chart from it.
        if (templateCopied_)
            DeleteFileA(testbinTemplate().c_str());
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(jFrameGetInfo(frame_), nullptr);
        PaperInfo p = {};
        p.fWidth = 210.0f;
        p.fHeight = 297.0f;
        doc_ = jDocNewFromPaper(frame_, &p);
        pump();
        ASSERT_NE(doc_, nullptr);
        view_ = jDocGetView(doc_);
        gdb_ = reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0));
    }
    void TearDown() override
    {
        jWinDestroyDocuments(jFrameGetMdiClient(frame_));
        pump();
    }
    // The colour chart command with the range dialog answered OK.
    void chartCommand()
    {
        kvRunModal(
            [&] {
                SendMessageA(frame_, WM_COMMAND, IDM_TOOL_COLORCHART, 0);
                return 0;
            },
            [&] {
                HWND dlg = kvWaitDialog(IDC_CS_HUEBAR);
                if (dlg)
                    kvClick(dlg, IDOK);
                // A missing template: the loader's message.
                if (HWND box = kvWaitDialog(0xFFFF, 1500))
                    kvClick(box, IDOK);
            });
        pump();
    }
    static HWND frame_;
    static bool templateCopied_;
    HWND doc_ = nullptr, view_ = nullptr;
    HGDB gdb_ = nullptr;
};
HWND ChartCmdTest::frame_;
bool ChartCmdTest::templateCopied_ = false;

}  // namespace

TEST_F(ChartCmdTest, ColourChartWithoutItsTemplateLeavesNoEmptyWindow)
{
    DeleteFileA(testbinTemplate().c_str());
    const int before = documents(frame_);
    chartCommand();
    EXPECT_EQ(before, documents(frame_));
}

TEST_F(ChartCmdTest, ColourChartFillsTheTemplateInANewDocumentAroundTheSelectionColour)
{
    const char* dist = getenv("KV_DIST");
    ASSERT_NE(nullptr, dist);
    ASSERT_TRUE(CopyFileA((std::string(dist) + "\\chart_tmpl.dat").c_str(), testbinTemplate().c_str(), FALSE));
    templateCopied_ = true;
    // A single selected object filled grey: the chart's chips stay grey.
    const int id = jPolyCreate(gdb_, 10, 10, 20, 20);
    jEditSetPaint(gdb_, id, 0, 1);
    jEditSetColorRGB(gdb_, id, RGB(128, 128, 128));
    jObjDownFlg(gdb_, -1, 0x18);
    jObjUpFlg(gdb_, id, DFLG_SELECTED);
    SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
    const int before = documents(frame_);
    chartCommand();
    ASSERT_EQ(before + 1, documents(frame_));
    HWND chart = jFrameGetActiveDoc(frame_);
    ASSERT_NE(doc_, chart);
    HGDB g = jDocGetGdb(chart);
    EXPECT_EQ(13 + 6 + 729, topObjects(g)) << "template captions, six values, the chips";
    const ViewPaper* paper = jdxGDB_GetPaper(g);
    ASSERT_NE(nullptr, paper);
    EXPECT_FLOAT_EQ(297, paper->h) << "the template's A4 sheet";
    // Cancelled while it builds: the new window goes again.
    const UINT_PTR timer = SetTimer(NULL, 0, 10, cancelProgress);
    chartCommand();
    KillTimer(NULL, timer);
    EXPECT_TRUE(g_pressed);
    EXPECT_EQ(before + 1, documents(frame_));
}

// A chart is generated content: its window is a modified document, so closing it asks first
// (Cancel keeps it, No lets it go), as File > Close and Exit both do.
TEST_F(ChartCmdTest, ColourChartWindowAsksBeforeItCloses)
{
    const char* dist = getenv("KV_DIST");
    ASSERT_NE(nullptr, dist);
    ASSERT_TRUE(CopyFileA((std::string(dist) + "\\chart_tmpl.dat").c_str(), testbinTemplate().c_str(), FALSE));
    templateCopied_ = true;
    const int before = documents(frame_);
    chartCommand();
    ASSERT_EQ(before + 1, documents(frame_));
    HWND chart = jFrameGetActiveDoc(frame_);
    ASSERT_NE(doc_, chart);
    EXPECT_NE(0, SendMessageA(jDocGetView(chart), JM_VIEW_ISMODIFIED, 0, 0));
    char caption[260] = "";
    GetWindowTextA(chart, caption, sizeof caption);
    char question[512];
    snprintf(question, sizeof question, jTransText("%s への変更を保存しますか ?", NULL), caption);
    for (int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer);
        std::wstring said;
        kvRunModal(
            [&] {
                SendMessageA(chart, WM_CLOSE, 0, 0);
                return 0;
            },
            [&] {
                if (HWND box = kvWaitDialog(0xFFFF))
                    said = kvAnswerBox(box, answer).text;
            });
        pump();
        EXPECT_EQ(dlgWide(question), said);
        EXPECT_EQ(answer == IDCANCEL, IsWindow(chart) != FALSE);
    }
    EXPECT_EQ(before, documents(frame_));
}

TEST_F(ChartCmdTest, PaletteWindowRequestOpensTheSheetDialogCtrlTheLabelledOne)
{
    struct Case {
        bool ctrl;
        int id;  // a control only the expected dialog has
    } const cases[] = {{false, IDC_CL_CHIPH}, {true, IDC_CL_PERROW}};
    for (const Case& c : cases) {
        bool opened = false;
        kvRunModal(
            [&] {
                BYTE saved[256], keys[256];
                GetKeyboardState(saved);
                memcpy(keys, saved, sizeof keys);
                keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
                SetKeyboardState(keys);
                NMHDR h = {NULL, 295, TN_PALETTECHART};
                SendMessageA(frame_, JM_TOOLNOTIFY, 295, reinterpret_cast<LPARAM>(&h));
                SetKeyboardState(saved);
                return 0;
            },
            [&] {
                HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                if (!dlg)
                    return;
                opened = c.ctrl ? GetDlgItem(dlg, IDC_CL_PERROW) != NULL : GetDlgItem(dlg, IDC_CL_PERROW) == NULL;
                kvClick(dlg, IDCANCEL);
            });
        EXPECT_TRUE(opened) << c.ctrl;
        EXPECT_EQ(0, topObjects(gdb_)) << "Cancel makes nothing";
    }
}

TEST_F(ChartCmdTest, PaletteSheetNamesAreWrittenInAFaceThatHasTheirCharacters)
{
    // The interface of the system's language with its fonts, as the program starts in it: the
    // palette's names are Japanese in both, and an English face shows them as boxes.
    jTransSetLang(GetACP() == 932 ? 1 : 0);
    frameRegisterFonts(frame_);
    FrameInfo* fi = jFrameGetInfo(frame_);
    HDPALETTE saved = fi->hPalette, pal = jPaletteOpen();
    const wchar_t* const names[] = {L"\u9ed2", L"\u30b7\u30a2\u30f3", L"Gold"};  // black, cyan
    for (const wchar_t* n : names) {
        Cref2 c = {};
        jCref2SetRGB(&c, RGB(10, 20, 30));
        char sjis[32] = "";
        WideCharToMultiByte(932, 0, n, -1, sjis, sizeof sjis, NULL, NULL);
        jCref2SetName(&c, sjis);
        jPaletteSetItem(pal, -1, &c);
    }
    fi->hPalette = pal;
    kvRunModal(
        [&] {
            NMHDR h = {NULL, 295, TN_PALETTECHART};
            SendMessageA(frame_, JM_TOOLNOTIFY, 295, reinterpret_cast<LPARAM>(&h));
            return 0;
        },
        [&] {
            if (HWND dlg = kvWaitDialog(IDC_CL_CHIPH))
                kvClick(dlg, IDOK);
        });
    pump();
    HWND view = jFrameGetActiveView(frame_);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    ASSERT_NE(gdb, nullptr);
    int n = 0, labels = 0;
    int* ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    HDC dc = GetDC(NULL);
    for (int i = 0; i < n; ++i) {
        if (jObjGetType(gdb, ids[i]) != DOBJ_TEXT)
            continue;
        const TextRec* t = static_cast<const TextRec*>(jObjGetPos(gdb, ids[i]));
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->ti.pszText, nullptr);
        // The name is the label's first line; the font is made as the drawing makes it.
        std::string first(t->ti.pszText, strcspn(t->ti.pszText, "\r\n"));
        wchar_t wide[32] = L"";
        MultiByteToWideChar(932, 0, first.c_str(), -1, wide, 32);
        SCOPED_TRACE(t->ti.szFont);
        LOGFONTA lf = {};
        lf.lfHeight = -20;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        lstrcpynA(lf.lfFaceName, t->ti.szFont, LF_FACESIZE);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        WORD glyphs[32] = {};
        const int len = lstrlenW(wide);
        ASSERT_NE(GDI_ERROR, GetGlyphIndicesW(dc, wide, len, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
        for (int k = 0; k < len; ++k)
            EXPECT_NE(0xFFFF, glyphs[k]) << "character " << k << " of label " << labels;
        SelectObject(dc, old);
        DeleteObject(font);
        ++labels;
    }
    ReleaseDC(NULL, dc);
    jObjIDClose(ids);
    EXPECT_EQ(3, labels) << "one label a colour";
    fi->hPalette = saved;
    jPaletteClose(pal);
    jTransSetLang(1);
    frameRegisterFonts(frame_);
}
