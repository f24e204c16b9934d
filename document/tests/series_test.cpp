// Series texts, serial numbers, the text layout dialog and QR codes on a real view: CSV files as
// outside input, the records and their rendering for sheets, the dialogs driven as a user's
// hand would, undo steps with their labels, Save and reopen.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dlgtext.h"
#include "jpenwork.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "qrcode.h"
#include "selection.h"
#include "selops.h"
#include "serdlg.h"
#include "sercsv.h"
#include "sernum.h"
#include "sertext.h"
#include "textlay.h"
#include "trans.h"

namespace {

// Handles the messages already queued for this thread and returns as soon as the queue is empty,
// without waiting for more. SetUp and TearDown call it so that what creating, showing or
// destroying the view left in the queue is handled before the next step.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Gives the narrow form of a path in the test's temp directory. It creates nothing, so it serves
// both as the target of a save and as the name of a file that must not exist.
std::string pathOf(const wchar_t* name)
{
    return kvNarrow(kvTempDir() + L"\\" + name);
}

// Puts the given bytes in the temp directory and returns the narrow path for the code under test.
// A failed write is reported here, but the path is still returned, so the test goes on and its
// later checks may fail as well.
std::string writeTemp(const wchar_t* name, const std::string& bytes)
{
    std::wstring p = kvTempDir() + L"\\" + name;
    EXPECT_TRUE(kvWriteFile(p, bytes));
    return kvNarrow(p);
}

// The text the drawing shows for a type-13 object (its rendered child).
std::string shownText(HGDB gdb, int id)
{
    HBOX box = jObjGetBox(gdb, id);
    HBOX child = box ? jObjGetChild(box, 0) : NULL;
    auto* rec = child ? static_cast<const TextRec*>(jObjBOXGetPos(child)) : NULL;
    return rec && rec->ti.pszText ? rec->ti.pszText : "<none>";
}

// Rebuilds the whole drawing for each sheet in turn, counted from 0, and reads the object's text
// after each rebuild. The rebuild has to come first, since the rendered child holds the text of
// one sheet at a time. The drawing is left at the last sheet asked for.
std::vector<std::string> shownForSheets(HGDB gdb, int id, int sheets)
{
    std::vector<std::string> out;
    for (int i = 0; i < sheets; ++i) {
        jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, i, 0);
        out.push_back(shownText(gdb, id));
    }
    return out;
}

// The cast is unchecked, so the id must belong to a series text or serial number. The result can
// be null, and the callers that test it do so before reading fields.
const Dtxt* recordOf(HGDB gdb, int id)
{
    return static_cast<const Dtxt*>(jObjGetPos(gdb, id));
}

std::string entry(const Dtxt* d, int i)
{
    std::vector<char> buf(8192);
    return d && jTLineGetText(d->pLines, i, buf.data(), static_cast<int>(buf.size())) ? buf.data() : "<none>";
}

// One shown host window with a view child (id 118) for every test.
class SeriesView : public ::testing::Test {
protected:
    // Shared by all tests of the fixture and created by the first that needs it. The view and its
    // database are made anew for each test, so no objects or undo steps carry over.
    static HWND host;
    HWND view = NULL;
    HGDB gdb = NULL;

    void SetUp() override
    {
        // The class registration, the common controls and the language are settings of the whole
        // process, so they are made once. Registering the same class name again would fail.
        static bool once = false;
        if (!once) {
            // The dialogs driven below contain a list view (the line editor) and a tab control
            // (the QR dialog). Both classes must be registered before such a dialog can be
            // created.
            INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
            InitCommonControlsEx(&icc);
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "KV_SERIES_HOST";
            RegisterClassA(&wc);
            // Undo labels, message texts and list entries are compared with fixed Japanese texts
            // below, so the language has to be set before any dialog opens.
            jTransSetLang(1);
            once = true;
        }
        if (!host)
            host = CreateWindowA("KV_SERIES_HOST", "series", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820, 640, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(host, nullptr);
        PenworkCreate pc = {GetModuleHandleA(NULL), host, 1.0f, 0};
        view = jCreatePenwork(&pc);
        // A fatal failure in SetUp skips the test body, but TearDown still runs. That is why
        // TearDown tests the view handle before destroying it.
        ASSERT_NE(view, nullptr);
        SetWindowLongA(view, GWL_ID, ID_VIEW);
        MoveWindow(view, 0, 0, 800, 600, FALSE);
        ShowWindow(view, SW_SHOW);
        // The database is fetched from the view, and the fixture does not close it. The one that
        // saveAndReopen returns is different: there the test itself has to close it.
        gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
        ASSERT_NE(gdb, nullptr);
        pump();
    }
    void TearDown() override
    {
        if (view)
            DestroyWindow(view);
        pump();
    }
    int objectCount()
    {
        // The first call gives the id list and its length, and the select then narrows that list.
        // Only the count returned by the select is the result. The list has to be closed after
        // use, as in the tests that read ids[0] themselves.
        int n = 0;
        int* ids = jObjIDOpen(gdb, &n);
        n = jObjSelectByScope(gdb, n, ids, -1, 2);
        jObjIDClose(ids);
        return n;
    }
    std::string undoLabel()
    {
        auto* s = reinterpret_cast<const char*>(SendMessageA(view, JM_VIEW_GETUNDOLABEL, 0, 0));
        return s ? s : "<none>";
    }
    // The single selected top-level object's id, -1 when not exactly one.
    int selectedId()
    {
        HBOX b = jSelGetFirstBox(gdb);
        return b ? jObjBOXGetId(b) : -1;
    }
    // Saves the drawing and opens it again into a database of its own (closed by the caller).
    HGDB saveAndReopen(const wchar_t* name)
    {
        // The checks here are EXPECT, not ASSERT, because a function that returns a value cannot
        // use the fatal form. After a failed save or load the new database is therefore still
        // returned, and the caller still closes it.
        std::string p = pathOf(name);
        EXPECT_NE(0, jFileSave(gdb, 0x10, 0, p.c_str(), -1));
        DrawGDBOpenInfo info = {};
        info.nMaxObjects = 10000;
        info.nUndoMax = 8;
        info.nLayers = 1;
        info.fScaleX = info.fScaleY = 1.0f;
        HGDB g = jDrawGDBOpen(&info);
        EXPECT_NE(0, jFileLoadDGX(g, p.c_str(), NULL));
        return g;
    }
};
HWND SeriesView::host = NULL;

// 1 when the 7 x 7 finder pattern stands at module (mx, my) of a picture with the given pixels
// per module, rows from the top: a mirrored symbol has no finder at its top right.
bool finderAt(HDBMP bmp, int mx, int my, double ppm)
{
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i) {
            // Dark modules are the outer frame and the 3 x 3 core, with a light ring between them.
            // Along the middle row j = 3 this gives dark, light, dark, dark, dark, light, dark for
            // i = 0 to 6.
            const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
            const bool core = i >= 2 && i <= 4 && j >= 2 && j <= 4;
            int r = 0, g = 0, b = 0;
            // Samples the middle of each module, so soft edges from scaling do not matter. With 10
            // pixels per module, the module at 4 is read at pixel (4 + 0.5) * 10 = 45.
            jDBmpGetColor(bmp, NULL, static_cast<int>((mx + i + 0.5) * ppm), static_cast<int>((my + j + 0.5) * ppm), &r,
                          &g, &b, 0);
            // One channel is enough for a black and white symbol. Below 128 counts as dark, and
            // the first module that differs from the pattern ends the search.
            if ((r < 128) != (ring || core))
                return false;
        }
    return true;
}

// ---- CSV reading ---------------------------------------------------------------------------

TEST(SeriesCsv, EncodingDecision)
{
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    // Plain ASCII and empty input count as Shift-JIS. The katakana and kanji samples begin with
    // bytes that can only continue a UTF-8 character (B1, 93), so they cannot be UTF-8. The
    // literal after the byte order mark is split because the hex escape would otherwise swallow
    // the following "a".
    const Case cases[] = {
        {"ascii", "a,b\r\n", kSerCsvSjis},
        {"utf-8 with mark", "\xEF\xBB\xBF" "a,b", kSerCsvUtf8Bom},
        {"utf-8 without mark", "a,\xE6\x9D\xB1\xE4\xBA\xAC", kSerCsvUtf8},
        {"shift-jis", "a,\x93\x8C\x8B\x9E", kSerCsvSjis},
        {"shift-jis half-width katakana", "\xB1\xB2\xB3", kSerCsvSjis},
        {"empty", "", kSerCsvSjis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, serCsvDetect(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
    }
}

TEST(SeriesCsv, Utf8CutAtCharacterBoundaries)
{
    // Three-byte characters become two Shift-JIS bytes; a limit of 5 keeps two of them.
    char out[16];
    EXPECT_EQ(4, serCsvUtf8ToSjis("\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD", out, 5));
    // The plain literals are compared byte for byte with Shift-JIS output, so this source must be
    // compiled with Shift-JIS as its execution character set. With another one this check fails
    // although the conversion is right.
    EXPECT_STREQ("東京", out);
    // A sequence cut by the line limit is dropped, not turned into a wrong character.
    EXPECT_EQ(1, serCsvUtf8ToSjis("a\xE6\x9D", out, 10));
    EXPECT_STREQ("a", out);
}

// A character Shift-JIS lacks becomes one "?", also one beyond the 16-bit range (two UTF-16
// halves), read from a file as from a line.
TEST(SeriesCsv, ACharacterShiftJisLacksBecomesOneQuestionMark)
{
    struct Case {
        const char* name;
        const char* utf8;
        const char* sjis;
    } const cases[] = {
        {"hangul (16-bit)", "a\xED\x95\x9C" "b", "a?b"},
        {"cjk beyond 16 bits", "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6", "?\x96\xEC\x89\xC6"},
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"two emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "??"},
        {"mixed", "\xE6\x9D\xB1\xF0\x9F\x98\x80\xE4\xBA\xAC\xED\x95\x9C" "1", "\x93\x8C?\x8B\x9E?1"},
    };
    // Starting with the byte order mark settles the encoding of the whole file as UTF-8. Each case
    // then adds one line, so line i of the file belongs to case i.
    std::string file = "\xEF\xBB\xBF";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[64];
        EXPECT_EQ(static_cast<int>(strlen(c.sjis)), serCsvUtf8ToSjis(c.utf8, out, 60));
        EXPECT_STREQ(c.sjis, out);
        file += std::string(c.utf8) + "\r\n";
    }
    SerCsvLines* l = serCsvRead(writeTemp(L"lacking.csv", file).c_str(), 10, kSerCsvMaxBytes, NULL);
    ASSERT_NE(nullptr, l);
    // This has to be a fatal check: the loop below uses the line number as an index into the
    // cases, and a surplus line would read past the table.
    ASSERT_EQ(static_cast<int>(std::size(cases)), l->nCount);
    for (int i = 0; i < l->nCount; ++i)
        EXPECT_STREQ(cases[i].sjis, l->ppText[i]) << cases[i].name;
    serCsvFree(l);
}

TEST(SeriesCsv, ReadLimitsAndLineCount)
{
    std::string big;
    // One line more than the limit. The numbering starts at r0, so the last line kept is r9999,
    // while the total still counts all 10,001 lines in the file.
    for (int i = 0; i < 10001; ++i)
        big += "r" + std::to_string(i) + "\r\n";
    std::string p = writeTemp(L"big.csv", big);
    int total = 0;
    SerCsvLines* l = serCsvRead(p.c_str(), kSerCsvMaxLines, kSerCsvMaxBytes, &total);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(10000, l->nCount);
    EXPECT_EQ(10001, total);
    EXPECT_STREQ("r9999", l->ppText[9999]);
    serCsvFree(l);

    // A Shift-JIS line of 3,000 bytes of double-byte text keeps 2,048 bytes, whole characters.
    std::string longLine;
    for (int i = 0; i < 1500; ++i)
        longLine += "\x82\xA0";
    // The leading "x" moves every double-byte character to an odd offset, so a plain cut at 2,048
    // bytes would split one. Without it the limit would fall exactly between two characters (1,024
    // * 2) and prove nothing. The second line shows that the rest of the long line is dropped
    // instead of becoming a line of its own.
    p = writeTemp(L"long.csv", "x" + longLine + "\r\nnext\r\n");
    l = serCsvRead(p.c_str(), 10, kSerCsvMaxBytes, NULL);
    ASSERT_NE(nullptr, l);
    ASSERT_EQ(2, l->nCount);
    EXPECT_EQ(2047u, strlen(l->ppText[0]));  // "x" and 1,023 characters: the 1,024th would pass 2,048
    EXPECT_STREQ("next", l->ppText[1]);
    serCsvFree(l);

    // A missing file and an empty one both give no list at all, so there is nothing to free after
    // these two calls.
    EXPECT_EQ(nullptr, serCsvRead(pathOf(L"missing.csv").c_str(), 10, 100, &total));
    EXPECT_EQ(nullptr, serCsvRead(writeTemp(L"empty.csv", "").c_str(), 10, 100, &total));
}

TEST_F(SeriesView, CsvColumnGivesOneEntryPerLine)
{
    struct Case {
        const char* name;
        const wchar_t* file;
        std::string bytes;
        int column;
        std::vector<std::string> entries;
    };
    // Covers the quoting rules: a comma inside quotes belongs to the field, and a doubled quote
    // inside quotes stands for one. Column 0 of the first line is Smith, John and column 2 is say
    // "hi".
    const std::string quoted = "\"Smith, John\",\"東京都, 千代田区\",\"say \"\"hi\"\"\"\r\nplain,\"二行目\",x\r\n";
    // Converts by way of UTF-16. With a length of -1 both conversions count the closing zero, so
    // "x" gives m = 2, and the final resize to m - 1 takes that zero off again. Left in, it would
    // end up in the middle of the test file.
    auto utf8 = [](const std::string& sjis) {
        int n = MultiByteToWideChar(932, 0, sjis.c_str(), -1, NULL, 0);
        std::wstring w(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(932, 0, sjis.c_str(), -1, &w[0], n);
        int m = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, NULL, 0, NULL, NULL);
        std::string s(static_cast<size_t>(m), '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], m, NULL, NULL);
        s.resize(static_cast<size_t>(m - 1));
        return s;
    };
    // Columns count from 0. A line too short for the column gives an empty entry, not a skipped
    // one, so that entry i still belongs to line i. The line end after the last "c" in the second
    // case adds no fourth entry.
    const Case cases[] = {
        {"column B, short last line", L"abc.csv", "a,x\r\nb,y\r\nc", 1, {"x", "y", ""}},
        {"column A", L"abc2.csv", "a,x\nb,y\nc\n", 0, {"a", "b", "c"}},
        {"spreadsheet Shift-JIS", L"sjis.csv", quoted, 1, {"東京都, 千代田区", "二行目"}},
        {"spreadsheet UTF-8 with mark", L"bom.csv", "\xEF\xBB\xBF" + utf8(quoted), 1, {"東京都, 千代田区", "二行目"}},
        {"spreadsheet UTF-8 without mark", L"utf8.csv", utf8(quoted), 2, {"say \"hi\"", "x"}},
        {"first column after the mark", L"bom2.csv", "\xEF\xBB\xBF" + utf8(quoted), 0, {"Smith, John", "plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextInfo ti = {};
        jTextInfoInitDefault(&ti);
        // The entries come from the file, so the text info passed in carries only the look of the
        // text and no text of its own.
        ti.pszText = NULL;
        ti.nTextMax = 0;
        int id = jSerTextFromCsv(gdb, writeTemp(c.file, c.bytes).c_str(), c.column, &ti);
        ASSERT_GE(id, 0);
        const Dtxt* d = recordOf(gdb, id);
        ASSERT_NE(nullptr, d);
        // Kind 1 is a list of texts. The saved serial number further down reads back as kind 0.
        EXPECT_EQ(1, d->nKind);
        // Fatal, because the rendering check below asks for as many sheets as there are expected
        // entries.
        ASSERT_EQ(static_cast<int>(c.entries.size()), d->pLines->nCount);
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(c.entries[i], entry(d, static_cast<int>(i)));
        // Makes the rendered text under the record's box, where shownForSheets then looks for the
        // entry of each sheet. The const_cast is needed because recordOf hands out a read-only
        // pointer.
        ASSERT_NE(0, jDtxtObjTextCreate(gdb, jObjGetBox(gdb, id), DPLACE_LAST, const_cast<Dtxt*>(d), 0));
        EXPECT_EQ(c.entries, shownForSheets(gdb, id, static_cast<int>(c.entries.size())));
        // Removes the object so that the next case starts on an empty drawing.
        jEditDelete(gdb, id);
    }
}

TEST_F(SeriesView, CsvLimitsAndFailuresMakeNothing)
{
    std::string big;
    for (int i = 0; i < 10001; ++i)
        big += "k" + std::to_string(i) + ",v" + std::to_string(i) + "\n";
    // The text info may be left out, as the NULL here shows. Lines run from v0 to v10000, so the
    // 10,000 that are kept end with v9999.
    int id = jSerTextFromCsv(gdb, writeTemp(L"big2.csv", big).c_str(), 1, NULL);
    ASSERT_GE(id, 0);
    EXPECT_EQ(10000, recordOf(gdb, id)->pLines->nCount);
    EXPECT_EQ("v9999", entry(recordOf(gdb, id), 9999));
    jEditDelete(gdb, id);

    // The failures below are a missing file, an empty file, a negative column and no database.
    // Comparing the count before and after shows that none of them leaves a half-made object
    // behind.
    const int before = objectCount();
    EXPECT_EQ(-1, jSerTextFromCsv(gdb, pathOf(L"nothere.csv").c_str(), 0, NULL));
    EXPECT_EQ(-1, jSerTextFromCsv(gdb, writeTemp(L"none.csv", "").c_str(), 0, NULL));
    EXPECT_EQ(-1, jSerTextFromCsv(gdb, writeTemp(L"neg.csv", "a").c_str(), -1, NULL));
    EXPECT_EQ(-1, jSerTextFromCsv(NULL, writeTemp(L"neg.csv", "a").c_str(), 0, NULL));
    EXPECT_EQ(before, objectCount());
}

// The CSV command on the view: the preview offers the columns, "開く" takes column B; one undo
// step under its label; the object survives Save and reopen.
TEST_F(SeriesView, CsvCommandPreviewUndoAndSave)
{
    // The last line has one field and the others two. The preview must still offer two columns, so
    // the count cannot come from the last line.
    std::string p = writeTemp(L"cmd.csv", "a,x\r\nb,y\r\nc\r\n");
    std::wstring total, shown;
    int columns = 0;
    // The first function runs the command and stays inside its modal dialog, while the second
    // plays the user. Values read from the dialog are kept in variables and checked after it has
    // closed. If the dialog does not appear, the second function returns and those checks fail.
    int r = kvRunModal([&] { return serTextCreateFromCsvIn(host, view, p.c_str()); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_CP_COLUMN);
                           if (!dlg)
                               return;
                           total = kvItemText(dlg, IDC_CP_TOTAL);
                           shown = kvItemText(dlg, IDC_CP_PREVIEW);
                           columns = static_cast<int>(SendDlgItemMessageW(dlg, IDC_CP_COLUMN, CB_GETCOUNT, 0, 0));
                           // The list index counts from 0, so 1 is column B. That makes "x" the
                           // text of the first sheet.
                           kvChoose(dlg, IDC_CP_COLUMN, 1);
                           kvClick(dlg, IDOK);
                       });
    EXPECT_EQ(0, r);
    EXPECT_EQ(L"総行数 : 3行", total);
    EXPECT_EQ(L"ﾌﾟﾚﾋﾞｭｰ : 先頭3行を表示しています", shown);
    EXPECT_EQ(2, columns);
    int id = selectedId();
    ASSERT_GE(id, 0);
    EXPECT_EQ(DOBJ_DTXT, jObjGetType(gdb, id));
    EXPECT_EQ(3, recordOf(gdb, id)->pLines->nCount);
    EXPECT_EQ("x", shownText(gdb, id));
    EXPECT_EQ("連文字作成", undoLabel());
    // The save comes before the undo below, since the undo takes the only object away.
    HGDB g = saveAndReopen(L"csv.dgx");
    int n = 0;
    int* ids = jObjIDOpen(g, &n);
    n = jObjSelectByScope(g, n, ids, -1, 2);
    ASSERT_EQ(1, n);
    const Dtxt* d = recordOf(g, ids[0]);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, d->nKind);
    EXPECT_EQ("y", entry(d, 1));
    // The id list belongs to the reopened database, so it is closed before the database itself.
    jObjIDClose(ids);
    jDrawGDBClose(g);
    ASSERT_EQ(1, SendMessageA(view, JM_VIEW_UNDO, 0, 0));
    EXPECT_EQ(0, objectCount());
}

TEST_F(SeriesView, CsvCommandUnreadableFileSaysSo)
{
    std::wstring said;
    int r = kvRunModal([&] { return serTextCreateFromCsvIn(host, view, writeTemp(L"blank.csv", "").c_str()); },
                       [&] {
                           // 0xFFFF is the control id of the text in a standard message box, so
                           // waiting for it finds the box whatever its title is. The other tests
                           // wait for message boxes in the same way.
                           HWND box = kvWaitDialog(0xFFFF);
                           if (box)
                               said = kvAnswerBox(box, IDOK).text;
                       });
    // An unreadable file is reported with 1 after the message. A finished command and a cancelled
    // editor both give 0, so the value alone does not tell whether an object was made.
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"CSV読み込みに失敗しました", said);
    EXPECT_EQ(0, objectCount());
    EXPECT_EQ("<none>", undoLabel());
}

// ---- the line editor ---------------------------------------------------------------------------

TEST_F(SeriesView, NewSeriesTextThroughTheEditor)
{
    // Cancel: nothing made, no step.
    int r = kvRunModal([&] { return serTextCreateIn(host, view); },
                       [&] {
                           if (HWND dlg = kvWaitDialog(IDC_TL_LIST))
                               kvClick(dlg, IDCANCEL);
                       });
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, objectCount());

    // Filled in a fixed order: entries 0 to 2 are the starting texts, 3 is the inserted row, 4 is
    // the number of the row after it, and 5 is the text edited in place.
    std::vector<std::wstring> rows;
    std::wstring refusal;
    kvRunModal([&] { return serTextCreateIn(host, view); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_TL_LIST);
                   if (!dlg)
                       return;
                   HWND lv = GetDlgItem(dlg, IDC_TL_LIST);
                   // Column 0 holds the row number and column 1 the text. The wide message is sent
                   // directly, so the result is wide whichever character set the build uses.
                   auto text = [&](int row, int col) {
                       wchar_t buf[512] = L"";
                       LVITEMW it = {};
                       it.iSubItem = col;
                       it.pszText = buf;
                       it.cchTextMax = 512;
                       SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
                       return std::wstring(buf);
                   };
                   for (int i = 0; i < 3; ++i)
                       rows.push_back(text(i, 1));
                   // Rows 1 and 2 (0-based 0, 2) selected: Add inserts before the last selected one.
                   LVITEMW st = {};
                   st.stateMask = LVIS_SELECTED;
                   st.state = LVIS_SELECTED;
                   SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
                   SendMessageW(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
                   // The rows with index 0 and 2 are selected, so the new row goes in at index 2
                   // and the old third row moves to index 3. Its number column must then read 4,
                   // which shows that the rows were numbered again.
                   kvClick(dlg, IDC_TL_ADD);
                   rows.push_back(text(2, 1));
                   rows.push_back(text(3, 0));
                   // Edit row 0 in place and end with Enter.
                   st.state = 0;
                   // Index -1 addresses all rows. Clearing the whole selection first leaves row 0
                   // as the only selected one, so Edit has just one row to work on.
                   SendMessageW(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&st));
                   st.state = LVIS_SELECTED;
                   SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
                   kvClick(dlg, IDC_TL_EDIT);
                   // The in-place editor is a child of the list, not of the dialog, so it has to
                   // be looked up there.
                   HWND ed = GetDlgItem(lv, IDC_TL_EDITOR);
                   if (ed) {
                       SetWindowTextW(ed, L"新しい文字");
                       // Sent straight to the edit control, so Enter ends the editing. Through the
                       // dialog's message loop, Enter could instead press the default button and
                       // close the dialog.
                       SendMessageW(ed, WM_KEYDOWN, VK_RETURN, 0);
                   }
                   rows.push_back(text(0, 1));
                   kvClick(dlg, IDC_TL_OK);
               });
    // The driving function returns early when no dialog appears, so the size is checked before the
    // rows are read by index.
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ(L"（テキスト1）", rows[0]);
    EXPECT_EQ(L"（テキスト3）", rows[2]);
    EXPECT_EQ(L"（テキスト）", rows[3]);
    EXPECT_EQ(L"4", rows[4]);
    EXPECT_EQ(L"新しい文字", rows[5]);
    int id = selectedId();
    ASSERT_GE(id, 0);
    const Dtxt* d = recordOf(gdb, id);
    ASSERT_EQ(4, d->pLines->nCount);
    EXPECT_EQ("新しい文字", entry(d, 0));
    EXPECT_EQ("（テキスト）", entry(d, 2));
    EXPECT_EQ("（テキスト3）", entry(d, 3));
    EXPECT_EQ("新しい文字", shownText(gdb, id));
    EXPECT_EQ("連文字作成", undoLabel());
}

TEST_F(SeriesView, EditKeepsLongEntriesAndRefusesAnEmptyList)
{
    std::string longEntry;
    for (int i = 0; i < 400; ++i)
        longEntry += "\x82\xA0";  // 800 bytes
    std::string p = writeTemp(L"longentry.csv", longEntry + "\r\nshort\r\n");
    int id = jSerTextFromCsv(gdb, p.c_str(), 0, NULL);
    ASSERT_GE(id, 0);
    // The edit command works on the selection. The flag is first taken from all objects and then
    // set on this one, so that exactly the object under test is edited.
    jObjDownFlg(gdb, -1, DFLG_SELECTED);
    jObjUpFlg(gdb, id, DFLG_SELECTED);
    std::wstring refusal;
    int rowsLeft = -1;
    kvRunModal([&] { return serTextEditIn(host, view); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_TL_LIST);
                   if (!dlg)
                       return;
                   HWND lv = GetDlgItem(dlg, IDC_TL_LIST);
                   // Delete everything but row 0 is deleted, then the refusal.
                   LVITEMW st = {};
                   st.stateMask = LVIS_SELECTED;
                   st.state = LVIS_SELECTED;
                   SendMessageW(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
                   kvClickOpen(dlg, IDC_TL_DELETE);
                   kvClick(dlg, IDC_TL_DELETE);
                   rowsLeft = static_cast<int>(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
                   st.state = LVIS_SELECTED;
                   SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
                   // Posted, not sent: this delete opens a message box, and a sent message would
                   // not return until the box is answered, which is the job of the next line.
                   PostMessageW(dlg, WM_COMMAND, IDC_TL_DELETE, 0);
                   if (HWND box = kvWaitDialog(0xFFFF))
                       refusal = kvAnswerBox(box, IDOK).text;
                   kvClick(dlg, IDC_TL_OK);
               });
    EXPECT_EQ(1, rowsLeft);
    EXPECT_EQ(L"全ての文字を削除することはできません", refusal);
    const Dtxt* d = recordOf(gdb, id);
    ASSERT_EQ(1, d->pLines->nCount);
    EXPECT_EQ(longEntry, entry(d, 0));  // untouched: whole, not cut to 255 bytes
    EXPECT_EQ("連文字編集", undoLabel());
}

// ---- serial numbers ----------------------------------------------------------------------------

TEST_F(SeriesView, SerialNumbersForSheets)
{
    SerialTextParam p = {};
    // Start 1, step 1, filled with zeros, four digits. With 0 as the third value the number is
    // written plain, as in the layout edit test below, where 5 with six digits shows as "5".
    p.ser = {1, 1, 1, 4};
    jTextInfoInitDefault(&p.ti);
    p.ti.pszText = NULL;
    p.ti.nTextMax = 0;
    int id = jSerNumUpdate(gdb, jObjGetMainRootBox(gdb), DPLACE_LAST, &p);
    ASSERT_GE(id, 0);
    std::vector<std::string> want;
    for (int i = 1; i <= 10; ++i) {
        char t[8];
        snprintf(t, sizeof t, "%04d", i);
        want.push_back(t);
    }
    // The sheet index counts from 0, so sheet i shows start + i * step: 0001 for the first and
    // 0010 for the tenth.
    EXPECT_EQ(want, shownForSheets(gdb, id, 10));
    EXPECT_EQ(-1, jSerNumBuild(NULL, jObjGetMainRootBox(gdb), 7, &p));
    EXPECT_EQ(-1, jSerNumBuild(gdb, NULL, 7, &p));
    EXPECT_EQ(-1, jSerNumBuild(gdb, jObjGetMainRootBox(gdb), 7, NULL));
}

TEST_F(SeriesView, SerialDialogPreviewCreateAndEdit)
{
    SerialTextParam* kept = serNumKept();
    // These values are what the dialog opens with, and the checks below build on them: the start
    // is not typed in the first dialog, yet the result is No.0001.
    EXPECT_EQ(1, kept->ser.nStart);
    EXPECT_EQ(6, kept->ser.nDigits);
    std::wstring preview, afterStep, digits;
    // Begins as TRUE so that the check fails when the dialog did not appear at all.
    BOOL digitsOnPlain = TRUE;
    int r = kvRunModal([&] { return serNumCreateIn(host, view); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_SN_PREVIEW);
                           if (!dlg)
                               return;
                           // The digits field is off while plain numbers are chosen. Zero filling
                           // has to be clicked before a digit count is entered.
                           digitsOnPlain = IsWindowEnabled(GetDlgItem(dlg, IDC_SN_DIGITS));
                           kvClick(dlg, IDC_SN_ZERO);
                           SetDlgItemTextW(dlg, IDC_SN_DIGITS, L"4");
                           // Setting the text from code moves no focus, so the notification of
                           // leaving the field is sent by hand. It is what makes the dialog take
                           // over the value and limit it. The preview is read only after that.
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_DIGITS, EN_KILLFOCUS), 0);
                           preview = kvItemText(dlg, IDC_SN_PREVIEW);
                           SetDlgItemTextW(dlg, IDC_SN_STEP, L"5");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_STEP, EN_KILLFOCUS), 0);
                           // The preview shows the first sheet, where the step has not been added
                           // yet: 1 + 0 * 5 is still 0001.
                           afterStep = kvItemText(dlg, IDC_SN_PREVIEW);
                           // 99 is above the largest digit count and comes back as 20.
                           SetDlgItemTextW(dlg, IDC_SN_DIGITS, L"99");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_DIGITS, EN_KILLFOCUS), 0);
                           digits = kvItemText(dlg, IDC_SN_DIGITS);
                           // Puts digits and step back before OK. Otherwise the number made here
                           // would have 20 digits and count in fives.
                           SetDlgItemTextW(dlg, IDC_SN_DIGITS, L"4");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_DIGITS, EN_KILLFOCUS), 0);
                           SetDlgItemTextW(dlg, IDC_SN_STEP, L"1");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_STEP, EN_KILLFOCUS), 0);
                           SetDlgItemTextW(dlg, IDC_SN_FRONT, L"No.");
                           kvClick(dlg, IDOK);
                       });
    EXPECT_EQ(0, r);
    EXPECT_FALSE(digitsOnPlain);
    EXPECT_EQ(L"0001", preview);
    EXPECT_EQ(L"0001", afterStep);
    EXPECT_EQ(L"20", digits);
    int id = selectedId();
    ASSERT_GE(id, 0);
    EXPECT_EQ("No.0001", shownText(gdb, id));
    EXPECT_EQ("連番作成", undoLabel());

    // Edit: a new object replaces the old, selected; its own undo step.
    r = kvRunModal([&] { return serNumEditIn(host, view); },
                   [&] {
                       HWND dlg = kvWaitDialog(IDC_SN_PREVIEW);
                       if (!dlg)
                           return;
                       // Only the start is changed. The front text and the four digits have to
                       // come from the edited object, which gives No.0007.
                       SetDlgItemTextW(dlg, IDC_SN_START, L"7");
                       SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_START, EN_KILLFOCUS), 0);
                       kvClick(dlg, IDOK);
                   });
    EXPECT_EQ(0, r);
    int edited = selectedId();
    ASSERT_GE(edited, 0);
    EXPECT_NE(id, edited);
    // The old id must no longer lead to a box. Code that remembers an id across an edit has to
    // read the new one from the selection.
    EXPECT_EQ(nullptr, jObjGetBox(gdb, id));
    EXPECT_EQ("No.0007", shownText(gdb, edited));
    EXPECT_EQ("連番編集", undoLabel());
    EXPECT_EQ(1, objectCount());

    HGDB g = saveAndReopen(L"serial.dgx");
    int n = 0;
    int* ids = jObjIDOpen(g, &n);
    n = jObjSelectByScope(g, n, ids, -1, 2);
    ASSERT_EQ(1, n);
    const Dtxt* d = recordOf(g, ids[0]);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0, d->nKind);
    EXPECT_EQ(7, d->ser.nStart);
    EXPECT_EQ(4, d->ser.nDigits);
    EXPECT_STREQ("No.", d->szFront);
    jObjIDClose(ids);
    jDrawGDBClose(g);
}

TEST(SerialRange, SheetsWithANumberOfTheRange)
{
    struct Case {
        int start, step, numbered;
    } const cases[] = {
        {1, 1, kSerNumRunSheets},
        {2147483646, 1, 2},
        {2147483647 - 9999, 1, kSerNumRunSheets},  // the last sheet takes the largest number
        {2147483647 - 9998, 1, kSerNumRunSheets - 1},
        {1, 300000, 7159},
        {-2147483647, -1, 2},
        {-2147483647 - 1, -1, 1},
        {-5, 2147483647, 2},
        {42, 0, kSerNumRunSheets},
    };
    for (const Case& c : cases) {
        SERINFO ser = {c.start, c.step, 0, 6};
        EXPECT_EQ(c.numbered, serNumSheetsNumbered(&ser, kSerNumRunSheets)) << c.start << " step " << c.step;
    }
    EXPECT_EQ(0, serNumSheetsNumbered(NULL, 10));
}

// A run that leaves the number range before its last sheet is said in the dialog, naming the
// first sheet without a number: No goes back to the start value, Yes keeps it; the sheets past
// the range then show a mark, never the last number again.
TEST_F(SeriesView, SerialRunPastTheRangeIsSaidBeforeTheDialogCloses)
{
    // The text is built from the same format as the message, with 3 as the sheet: from 2147483646
    // in steps of 1, sheets 1 and 2 still get a number and sheet 3 is the first without.
    char question[512];
    snprintf(question, sizeof question,
             jTransShown("%d枚目から先は連番が扱える範囲（-2147483648から2147483647まで）を超えるため、番号の代わりに「#」が並びます。このままでよろしいですか？"),
             3);
    std::vector<std::wstring> said;
    bool open = false, startSelected = false;
    int r = kvRunModal([&] { return serNumCreateIn(host, view); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_SN_PREVIEW);
                           if (!dlg)
                               return;
                           // Brings the dialog to known settings whatever it opened with. Zero
                           // filling is clicked first because the digits field is off for plain
                           // numbers. Once six digits are set, plain is chosen again.
                           kvClick(dlg, IDC_SN_ZERO);
                           SetDlgItemTextW(dlg, IDC_SN_DIGITS, L"6");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_DIGITS, EN_KILLFOCUS), 0);
                           kvClick(dlg, IDC_SN_PLAIN);
                           SetDlgItemTextW(dlg, IDC_SN_FRONT, L"");
                           SetDlgItemTextW(dlg, IDC_SN_BACK, L"");
                           SetDlgItemTextW(dlg, IDC_SN_START, L"2147483646");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_START, EN_KILLFOCUS), 0);
                           SetDlgItemTextW(dlg, IDC_SN_STEP, L"1");
                           SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SN_STEP, EN_KILLFOCUS), 0);
                           // The first round answers No and the second Yes. OK is pressed again
                           // without changing the start, so the same question must come back word
                           // for word.
                           for (int answer : {IDNO, IDYES}) {
                               kvClickOpen(dlg, IDOK);
                               HWND box = kvWaitDialog(0xFFFF);
                               if (!box)
                                   return;
                               said.push_back(kvAnswerBox(box, answer).text);
                               if (answer == IDNO) {
                                   // Polls, because focus and selection may be set after the box
                                   // has closed. The focus is asked of the dialog's own thread,
                                   // since GetFocus tells only about the calling one. A selection
                                   // from 0 to 10 covers all ten characters of 2147483646.
                                   startSelected = kvWaitUntil([&] {
                                       GUITHREADINFO gi = {sizeof gi};
                                       DWORD from = 0, to = 0;
                                       SendDlgItemMessageW(dlg, IDC_SN_START, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                                           reinterpret_cast<LPARAM>(&to));
                                       return GetGUIThreadInfo(GetWindowThreadProcessId(dlg, NULL), &gi) &&
                                              gi.hwndFocus == GetDlgItem(dlg, IDC_SN_START) && from == 0 && to == 10;
                                   });
                                   open = kvFindDialog(IDC_SN_PREVIEW) == dlg;
                               }
                           }
                       });
    EXPECT_EQ(0, r) << "Yes makes the serial number";
    ASSERT_EQ(2u, said.size());
    EXPECT_EQ(dlgWide(question), said[0]);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_TRUE(open) << "No keeps the dialog open";
    EXPECT_TRUE(startSelected) << "with the start value selected";
    const int id = selectedId();
    ASSERT_GE(id, 0);
    const std::vector<std::string> shown = shownForSheets(gdb, id, 4);
    // Past the range the mark is repeated once per digit set in the dialog, here six, and not once
    // per character of the ten-digit numbers before it.
    EXPECT_EQ((std::vector<std::string>{"2147483646", "2147483647", "######", "######"}), shown);
    // Index 1999 is sheet 2,000. The mark must also hold far beyond the range, where a sum that
    // wraps around could give a number again.
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, 1999, 0);
    EXPECT_EQ("######", shownText(gdb, id)) << "sheet 2,000";
}

// ---- the text layout dialog ------------------------------------------------------------------

TEST(TextLay, SpacingAndFileLoad)
{
    // The pitch is a percentage of the character size. Kind 0 takes the width, so 20 percent of 10
    // mm is 2 mm, and kind 2 takes the height, which gives 4 mm. In vertical text kind 0 takes the
    // height too. The other direction turns 3 mm of 10 mm into 30 percent.
    TextInfo ti = {};
    ti.fCharW = 10;
    ti.fCharH = 20;
    EXPECT_FLOAT_EQ(2.0f, textLaySpacingMm(&ti, 0, 20));
    EXPECT_FLOAT_EQ(4.0f, textLaySpacingMm(&ti, 2, 20));
    EXPECT_FLOAT_EQ(30.0f, textLaySpacingPercent(&ti, 0, 3));
    ti.bVertical = 1;
    EXPECT_FLOAT_EQ(4.0f, textLaySpacingMm(&ti, 0, 20));

    // Sixteen bytes hold 15 characters and the closing zero. Two lines with a break between them
    // take 10, and a third would need 16, so it is left out whole together with the break before
    // it. An empty file loads as an empty text, while a missing one gives 0.
    char buf[16];
    ASSERT_EQ(1, textLayLoadFile(writeTemp(L"three.txt", "abcd\r\nefgh\r\nijkl\r\n").c_str(), buf, sizeof buf));
    EXPECT_STREQ("abcd\r\nefgh", buf);
    ASSERT_EQ(1, textLayLoadFile(writeTemp(L"empty.txt", "").c_str(), buf, sizeof buf));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(0, textLayLoadFile(pathOf(L"gone.txt").c_str(), buf, sizeof buf));
}

TEST_F(SeriesView, TextLayoutDialogFields)
{
    TextInfo ti = {};
    jTextInfoInitDefault(&ti);
    // Without a text buffer the dialog sets the layout only, and its text box must then be
    // disabled.
    ti.pszText = NULL;
    ti.nTextMax = 0;
    ti.fCharW = 10;
    ti.fCharH = 10;
    ti.fLetterPitch = 20;
    ti.wLayout = 0x0130;
    bool middle = false, textOff = false;
    std::wstring mmShown;
    int r = kvRunModal([&] { return jTextLayDlg(host, &ti); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_TX_MM);
                           if (!dlg)
                               return;
                           middle = IsDlgButtonChecked(dlg, IDC_TX_JMIDDLE) == BST_CHECKED;
                           textOff = !IsWindowEnabled(GetDlgItem(dlg, IDC_TX_TEXT));
                           kvClick(dlg, IDCANCEL);
                       });
    EXPECT_EQ(0, r);
    EXPECT_TRUE(middle);
    EXPECT_TRUE(textOff);
    // Opening the dialog reduces the code from 0x0130 to the plain justification 0x0030, and this
    // stays in the record even after Cancel. The Cancel test below starts from 0x30, so its
    // comparison of the whole record is not affected.
    EXPECT_EQ(0x0030, ti.wLayout);

    r = kvRunModal([&] { return jTextLayDlg(host, &ti); },
                   [&] {
                       HWND dlg = kvWaitDialog(IDC_TX_MM);
                       if (!dlg)
                           return;
                       kvClick(dlg, IDC_TX_MM);
                       // The unit label shows that the switch to millimetres is done. Read
                       // earlier, the field could still hold the percentage 20 instead of 2.0 mm.
                       kvWaitUntil([&] { return kvItemText(dlg, IDC_TX_UNIT1) == L"mm"; });
                       mmShown = kvItemText(dlg, IDC_TX_LETTER);
                       // 3 mm at a character width of 10 mm must be stored as 30 percent: the
                       // record keeps percentages whichever unit the dialog shows.
                       SetDlgItemTextW(dlg, IDC_TX_LETTER, L"3");
                       SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_TX_LETTER, EN_KILLFOCUS), 0);
                       // Both values are out of range and are limited when OK is pressed, with no
                       // notification of leaving the field: the slant of 90 becomes 85 and the
                       // frame width of 0 becomes 1.
                       SetDlgItemTextW(dlg, IDC_TX_ITALIC, L"90");
                       SetDlgItemTextW(dlg, IDC_TX_W, L"0");
                       CheckDlgButton(dlg, IDC_TX_JMIDDLE, BST_UNCHECKED);
                       kvClick(dlg, IDC_TX_JEVEN);
                       kvClick(dlg, IDOK);
                   });
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"2.0", mmShown);
    EXPECT_FLOAT_EQ(30.0f, ti.fLetterPitch);
    EXPECT_FLOAT_EQ(85.0f, ti.fItalic);
    EXPECT_FLOAT_EQ(1.0f, ti.fFrameX1 - ti.fFrameX0);
    EXPECT_EQ(0x0050, ti.wLayout);

    // No justification code (a chart label) still opens, front-justified.
    ti.wLayout = 0;
    bool front = false;
    kvRunModal([&] { return jTextLayDlg(host, &ti); },
               [&] {
                   if (HWND dlg = kvWaitDialog(IDC_TX_MM)) {
                       front = IsDlgButtonChecked(dlg, IDC_TX_JFRONT) == BST_CHECKED;
                       kvClick(dlg, IDCANCEL);
                   }
               });
    EXPECT_TRUE(front);
    EXPECT_EQ(0, jTextLayDlg(host, NULL));
}

// What the user changes in the dialog reaches the record only with OK.
TEST_F(SeriesView, TextLayoutCancelLeavesTheRecord)
{
    TextInfo ti = {};
    jTextInfoInitDefault(&ti);
    char text[64] = "before";
    ti.pszText = text;
    ti.nTextMax = sizeof text;
    ti.bFit = 1;
    ti.bVertical = 0;
    ti.fLetterPitch = 20;
    ti.wLayout = 0x30;
    // The copy holds the pointer to the text, not its characters, so the text buffer needs a check
    // of its own after Cancel.
    const TextInfo before = ti;
    // Makes the same user actions end with a different button. The inner function copies the
    // button because it runs after the outer call, and with it the parameter, is gone.
    auto change = [&](int button) {
        return [button] {
            HWND dlg = kvWaitDialog(IDC_TX_MM);
            if (!dlg)
                return;
            kvClick(dlg, IDC_TX_FIT);
            kvClick(dlg, IDC_TX_VERTICAL);
            SetDlgItemTextW(dlg, IDC_TX_LETTER, L"55");
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_TX_LETTER, EN_KILLFOCUS), 0);
            SetDlgItemTextW(dlg, IDC_TX_TEXT, L"after");
            kvClick(dlg, button);
        };
    };
    EXPECT_EQ(0, kvRunModal([&] { return jTextLayDlg(host, &ti); }, change(IDCANCEL)));
    EXPECT_EQ(0, memcmp(&before, &ti, sizeof ti)) << "Cancel: the record as it was";
    EXPECT_STREQ("before", text);
    EXPECT_EQ(1, kvRunModal([&] { return jTextLayDlg(host, &ti); }, change(IDOK)));
    // The first run was cancelled, so the second starts from the same state: fit goes from 1 to 0
    // and vertical from 0 to 1.
    EXPECT_EQ(0, ti.bFit);
    EXPECT_EQ(1, ti.bVertical);
    EXPECT_FLOAT_EQ(55.0f, ti.fLetterPitch);
    EXPECT_STREQ("after", text);
}

TEST_F(SeriesView, TextLayoutEditOfASerialNumber)
{
    SerialTextParam p = {};
    p.ser = {5, 1, 0, 6};
    jTextInfoInitDefault(&p.ti);
    p.ti.pszText = NULL;
    p.ti.nTextMax = 0;
    p.ti.fCharW = p.ti.fCharH = 10;
    int id = jSerNumUpdate(gdb, jObjGetMainRootBox(gdb), DPLACE_LAST, &p);
    ASSERT_GE(id, 0);
    jObjDownFlg(gdb, -1, DFLG_SELECTED);
    jObjUpFlg(gdb, id, DFLG_SELECTED);
    // Cancel opens no undo step.
    kvRunModal([&] { return textLayEditIn(host, view); },
               [&] {
                   if (HWND dlg = kvWaitDialog(IDC_TX_MM))
                       kvClick(dlg, IDCANCEL);
               });
    EXPECT_EQ("<none>", undoLabel());
    kvRunModal([&] { return textLayEditIn(host, view); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_TX_MM);
                   if (!dlg)
                       return;
                   SetDlgItemTextW(dlg, IDC_TX_CHARW, L"20");
                   kvClick(dlg, IDOK);
               });
    EXPECT_EQ("文字変更", undoLabel());
    const Dtxt* d = recordOf(gdb, id);
    ASSERT_NE(nullptr, d);
    EXPECT_FLOAT_EQ(20.0f, d->ti.fCharW);
    EXPECT_EQ("5", shownText(gdb, id));
    // The rendered text must be replaced by the edit. A second child would mean that the old
    // rendering was left under the record.
    EXPECT_EQ(1, jObjGetChildNum(gdb, id));
}

// A text frame longer than 10,000 bytes keeps its whole text through the dialog, and the new
// object replaces the old one in one step.
TEST_F(SeriesView, TextLayoutEditOfALongTextFrame)
{
    const std::string text(15000, 'a');
    // The size includes the closing zero, so 15,001 bytes are asked for.
    TextRec* rec = jTextOpen(static_cast<int>(text.size()) + 1);
    ASSERT_NE(nullptr, rec);
    jTextGetNewTextInfo(gdb, &rec->ti);
    ASSERT_EQ(1, jTextSetText(rec, text.c_str()));
    int old = jTextBoxTreeCreate(gdb, -1, DPLACE_LAST, rec);
    jTextClose(rec);
    ASSERT_GE(old, 0);
    ASSERT_EQ(DOBJ_TEXTFRAME, jObjGetType(gdb, old));
    // The new object may already be selected, so both flags are taken from all objects before the
    // old frame alone is selected.
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    jObjUpFlg(gdb, old, DFLG_SELECTED);
    kvRunModal([&] { return textLayEditIn(host, view); },
               [&] {
                   // OK without any change is enough to replace the object, so a shortened text
                   // could only come from the dialog itself.
                   if (HWND dlg = kvWaitDialog(IDC_TX_MM))
                       kvClick(dlg, IDOK);
               });
    int now = selectedId();
    ASSERT_GE(now, 0);
    EXPECT_NE(old, now);
    EXPECT_EQ(nullptr, jObjGetBox(gdb, old));
    auto* r = static_cast<const TextRec*>(jObjGetPos(gdb, now));
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(text, r->ti.pszText);
    EXPECT_EQ("文字変更", undoLabel());
    EXPECT_EQ(1, objectCount());
}

// Window points to millimetres: the stored window height may differ from the window's own, the
// client bottom is the drawing's origin line either way.
TEST_F(SeriesView, ClientPointsToDrawing)
{
    RECT rc;
    GetClientRect(view, &rc);
    DrawCtx ctx = {};
    ctx.view.fScaleX = ctx.view.fScaleY = 2.0f;
    ctx.view.fOriginX = 10.0f;
    ctx.view.fOriginY = 20.0f;
    // The stored height is 400 points too large on purpose. The second point lies 600 points above
    // the client bottom, so y is 600 / 2 + 20 = 320. Counted from the stored height it would be
    // off by 400 / 2 = 200. For x it is 100 / 2 + 10 = 60.
    ctx.nHeight = rc.bottom + 400;
    const POINT pts[2] = {{0, rc.bottom}, {100, rc.bottom - 600}};
    DPOINT out[2] = {};
    ASSERT_EQ(1, jViewClientToReal(&ctx, view, pts, 2, out));
    EXPECT_FLOAT_EQ(10.0f, out[0].x);
    EXPECT_FLOAT_EQ(20.0f, out[0].y);
    EXPECT_FLOAT_EQ(60.0f, out[1].x);
    EXPECT_FLOAT_EQ(320.0f, out[1].y);
    EXPECT_EQ(0, jViewClientToReal(NULL, view, pts, 2, out));
    EXPECT_EQ(0, jViewClientToReal(&ctx, view, NULL, 2, out));
    EXPECT_EQ(0, jImgMakeTransparent(host, gdb));  // no image and no outline: nothing to do
}

// ---- QR codes ----------------------------------------------------------------------------------

TEST(QrCode, Payloads)
{
    QrCodeInfo info;
    qrCodeInfoReset(&info);
    EXPECT_STREQ("http://", info.szUrl);
    char out[kQrPayloadMax];
    info.nKind = 1;
    strcpy(info.szTitle, "Shop; A:B");
    strcpy(info.szUrl, "http://example.com/a,b");
    info.bBookmark = 1;
    ASSERT_GT(qrBuildPayload(&info, out, sizeof out), 0);
    // The readable part keeps title and URL as typed. Only in the bookmark part are the separators
    // ; : and , given a backslash, because there they would end a field.
    EXPECT_STREQ("Shop; A:B\r\nhttp://example.com/a,b\r\n\r\n-----docomo-----MEBKM:TITLE:Shop\\; A\\:B;"
                 "URL:http\\://example.com/a\\,b;;",
                 out);
    // A double-byte character whose trail byte is '\' is not escaped.
    char esc[16];
    qrEscapeBookmark("\x95\x5C\\", esc, sizeof esc);
    EXPECT_STREQ("\x95\x5C\\\\", esc);
    // The longest title and URL with the bookmark fit the buffer whole.
    memset(info.szTitle, 'T', 255);
    info.szTitle[255] = 0;
    memset(info.szUrl, 'U', 255);
    info.szUrl[255] = 0;
    // Title and URL appear twice, which makes 4 * 255 = 1,020 bytes, and the line breaks, the
    // marker line and the field names add 41. None of the characters needs a backslash here.
    EXPECT_EQ(1061, qrBuildPayload(&info, out, sizeof out));
    info.nKind = 2;
    EXPECT_EQ(-1, qrBuildPayload(&info, out, sizeof out));
}

// Searches all levels below the dialog, while GetDlgItem looks at direct children only and would
// miss a box on a tab page. Returning FALSE stops at the first match. Without a match the caller's
// handle stays NULL.
BOOL CALLBACK findQrTextBox(HWND w, LPARAM lp)
{
    if (GetDlgCtrlID(w) != IDC_QR_TEXT)
        return TRUE;
    *reinterpret_cast<HWND*>(lp) = w;
    return FALSE;
}

TEST_F(SeriesView, QrSymbolSizePlacementAndDialog)
{
    int modules = 0;
    HDBMP bmp = qrMakeBitmap("A", &modules);
    ASSERT_NE(nullptr, bmp);
    EXPECT_EQ(21, modules);
    DbmpDetail det = {};
    ASSERT_EQ(1, jDbmpGetDetail(bmp, &det));
    // 21 modules and a quiet zone of 4 on each side make 29, at 10 pixels each.
    EXPECT_EQ(290, det.nWidth);
    EXPECT_EQ(290, det.nHeight);
    // The finder pattern's corner is dark at the top left, below the quiet zone.
    int r = 0, g = 0, b = 0;
    // Pixel 45 is the middle of module 4, the first one after the quiet zone. Pixel 5 lies in
    // module 0, which has to be light.
    jDBmpGetColor(bmp, &det, 45, 45, &r, &g, &b, 0);
    EXPECT_EQ(0, r);
    jDBmpGetColor(bmp, &det, 5, 5, &r, &g, &b, 0);
    EXPECT_EQ(255, r);
    EXPECT_TRUE(finderAt(bmp, 4, 4, 10));
    EXPECT_TRUE(finderAt(bmp, 4 + modules - 7, 4, 10));
    EXPECT_TRUE(finderAt(bmp, 4, 4 + modules - 7, 10));
    jDBmpDelete(bmp);

    int id = qrInsert(view, gdb, "A", "QRｺｰﾄﾞ作成");
    ASSERT_GE(id, 0);
    EXPECT_EQ(id, selectedId());
    MinMax mm = {};
    jObjGetMinMax(gdb, id, &mm);
    // The 29 modules, quiet zone included, take 0.6 mm each in the drawing: 29 * 0.6 = 17.4.
    EXPECT_NEAR(17.4f, mm.x1 - mm.x0, 1e-3);
    EXPECT_NEAR(17.4f, mm.y1 - mm.y0, 1e-3);
    EXPECT_EQ("QRｺｰﾄﾞ作成", undoLabel());

    // The dialog: OK on an empty text page asks for a text; the URL page is not checked then.
    std::wstring asked, startUrl;
    kvRunModal([&] { return qrCodeCreateIn(host, view); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_QR_TAB);
                   if (!dlg)
                       return;
                   // OK opens a message box here, so the click must not wait for the dialog to
                   // finish with it. The box is answered next, and only then can the dialog be
                   // cancelled.
                   kvClickOpen(dlg, IDOK);
                   if (HWND box = kvWaitDialog(0xFFFF))
                       asked = kvAnswerBox(box, IDOK).text;
                   kvClick(dlg, IDCANCEL);
               });
    EXPECT_EQ(L"テキストを入力してください。", asked);

    // A text longer than the symbol holds (2,000 characters) is refused with its length, whole in
    // its box; one of 1,023 characters is encoded.
    auto textBox = [](HWND dlg) {
        HWND found = NULL;
        EnumChildWindows(dlg, findQrTextBox, reinterpret_cast<LPARAM>(&found));
        return found;
    };
    std::wstring refused;
    int kept = 0;
    const int before = objectCount();
    kvRunModal([&] { return qrCodeCreateIn(host, view); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_QR_TAB);
                   HWND box = dlg ? textBox(dlg) : NULL;
                   if (!box)
                       return;
                   SetWindowTextW(box, std::wstring(2000, L'A').c_str());
                   kvClickOpen(dlg, IDOK);
                   if (HWND msg = kvWaitDialog(0xFFFF))
                       refused = kvAnswerBox(msg, IDOK).text;
                   // Read after the refusal and before the shorter text is set, so it shows what
                   // the refusal left in the box.
                   kept = GetWindowTextLengthW(box);
                   SetWindowTextW(box, std::wstring(1023, L'A').c_str());
                   kvClick(dlg, IDOK);
               });
    EXPECT_NE(refused.find(L"1023"), std::wstring::npos) << "says how much fits";
    EXPECT_NE(refused.find(L"2000"), std::wstring::npos) << "and how long the text is";
    EXPECT_EQ(2000, kept) << "the text stays whole in the box";
    // One object for both attempts: the refused text made none, and the accepted one made exactly
    // one.
    EXPECT_EQ(before + 1, objectCount()) << "1,023 characters make a symbol";
}

// A PNG of 24-bit rows (top first), stored without compression.
std::string pngOf(const DbmpDetail& d, HDBMP bmp)
{
    // PNG stores its numbers with the highest byte first, so the bytes are taken from the top
    // down.
    auto be32 = [](std::string& s, unsigned v) {
        for (int i = 3; i >= 0; --i)
            s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
    };
    // Filled on the first call and kept. Entry 0 of a CRC table is 0 even when filled, so entry 1
    // is the one that tells whether the work has been done.
    static unsigned crcTable[256];
    if (!crcTable[1])
        for (unsigned n = 0; n < 256; ++n) {
            unsigned c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crcTable[n] = c;
        }
    // The length counts the data only, while the checksum covers the type and the data. That is
    // why the two are joined before the sum is taken.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<unsigned>(data.size()));
        std::string td = std::string(type, 4) + data;
        out += td;
        unsigned c = 0xFFFFFFFFu;
        for (unsigned char ch : td)
            c = crcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
        be32(out, c ^ 0xFFFFFFFFu);
    };
    std::string raw;
    for (int y = 0; y < d.nHeight; ++y) {
        // Each row starts with its filter type, 0 for unfiltered. A row therefore takes 1 + 3 *
        // width bytes, 871 for a width of 290.
        raw.push_back(0);
        for (int x = 0; x < d.nWidth; ++x) {
            int r = 0, g = 0, b = 0;
            jDBmpGetColor(bmp, NULL, x, y, &r, &g, &b, 0);
            raw.push_back(static_cast<char>(r));
            raw.push_back(static_cast<char>(g));
            raw.push_back(static_cast<char>(b));
        }
    }
    std::string z = "\x78\x01";
    // The Adler-32 sum that closes a zlib stream. It runs over the unpacked rows, not over the
    // block headers added below, and its first half starts at 1.
    unsigned a = 1, bsum = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        bsum = (bsum + a) % 65521;
    }
    // A stored block holds at most 65,535 bytes, so 100,000 bytes would become blocks of 65,535
    // and 34,465. The flag byte is 1 on the last one. The length follows low byte first, then its
    // complement. Empty input still gets one block, and the break then ends the loop, as pos would
    // not advance.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
        if (n == 0)
            break;
    }
    be32(z, (bsum << 16) | a);
    std::string out = "\x89PNG\r\n\x1A\n";
    std::string ihdr;
    be32(ihdr, static_cast<unsigned>(d.nWidth));
    be32(ihdr, static_cast<unsigned>(d.nHeight));
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. The values are 8 bits per channel, colour type 2 (RGB), and 0 for compression, filter
    // and interlace.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// The symbols of a URL and of a Japanese text rendered by the drawing library at 300 dpi; the
// set-up's zbarimg reads them back (QrZbarRead, after this test).
TEST_F(SeriesView, QrRenderedForTheReader)
{
    // Without a folder to write to the test is skipped, not failed, so a plain run needs no
    // set-up.
    const char* dir = getenv("KV_QR_OUT");
    if (!dir || !dir[0])
        GTEST_SKIP() << "KV_QR_OUT not set";
    struct Case {
        const char* file;
        const char* payload;
    };
    const Case cases[] = {{"url.png", "https://kavira.example/shop?id=42"}, {"japanese.png", "看板の見本 東京都千代田区"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int id = qrInsert(view, gdb, c.payload, NULL);
        ASSERT_GE(id, 0);
        MinMax mm = {};
        jObjGetMinMax(gdb, id, &mm);
        RastRequest req = {1, &id, 1, mm};
        RastInfo info = {};
        jRastInfoInit(&info);
        info.fResX = info.fResY = 300.0f;
        info.bOpaque = 1;
        info.bPaper = 0;
        HDBMP bmp = jDBmpCreateRastEx(gdb, &req, &info, 0);
        ASSERT_NE(nullptr, bmp);
        DbmpDetail det = {};
        ASSERT_EQ(1, jDbmpGetDetail(bmp, &det));
        // Millimetres become pixels by way of 25.4 mm per inch: a symbol 17.4 mm wide gives about
        // 205.5 pixels at 300 dpi. Two pixels are allowed for rounding at the edges.
        EXPECT_NEAR((mm.x1 - mm.x0) / 25.4 * 300, det.nWidth, 2);
        // Upright as printed: the finders at top left, top right and bottom left.
        const int modules = static_cast<int>((mm.x1 - mm.x0) / kQrModuleMm + 0.5f) - 8;
        // The module count was worked out from the printed size, with 0.5 added so that a quotient
        // just under a whole number is not cut down. At this resolution a module is about 7.09
        // pixels wide, so the value stays fractional. Rounded to 7, the samples would drift across
        // the symbol.
        const double ppm = static_cast<double>(det.nWidth) / (modules + 8);
        EXPECT_TRUE(finderAt(bmp, 4, 4, ppm));
        EXPECT_TRUE(finderAt(bmp, 4 + modules - 7, 4, ppm));
        EXPECT_TRUE(finderAt(bmp, 4, 4 + modules - 7, ppm));
        // The folder is given with forward slashes and no drive, so the drive is put in front and
        // the slashes are turned. It has to be an absolute path for this to work.
        std::string path = std::string("Z:") + dir + "/" + c.file;
        for (char& ch : path)
            if (ch == '/')
                ch = '\\';
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        // Checked before writing, since a folder that does not exist makes the call fail and
        // leaves no valid handle to write to or close.
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        std::string png = pngOf(det, bmp);
        DWORD wrote = 0;
        WriteFile(f, png.data(), static_cast<DWORD>(png.size()), &wrote, NULL);
        CloseHandle(f);
        jDBmpDelete(bmp);
        // Takes the symbol away before the next one is placed, so that each picture is made from a
        // drawing with one symbol.
        jEditDelete(gdb, id);
    }
}

}  // namespace
