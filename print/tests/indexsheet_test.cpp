// Index print settings, file sheet and page geometry: the defaults, the layout's page counts and
// the page range, the jobs in print order, time texts and sorting.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indexprint.h"
#include "jbase.h"
#include "kvtest.h"

namespace {

// One Fixture owns both p and list, so hand it round by reference: a copy would run the destructor
// twice on the same pointers. The constructor loads and sorts the sheet but does not lay it out,
// so a test has to call idxLayout before it reads columns, rows or page counts.
struct Fixture {
    IndexPrintDlgParam* p;
    HTLN list;
    explicit Fixture(int files)
    {
        // The block comes raw from jMemAlloc, so idxParamInit and idxParamSetDefaults run before
        // any field is set by hand. pSheet must exist before idxSheetLoad fills it from the list.
        p = static_cast<IndexPrintDlgParam*>(jMemAlloc(sizeof(IndexPrintDlgParam)));
        idxParamInit(p);
        idxParamSetDefaults(p, NULL);
        p->pSheet = idxSheetCreate();
        list = jmtTLN_Open();
        for (int i = 0; i < files; ++i) {
            char path[64];
            // Two digits with a leading zero keep path order equal to load order for up to 100
            // files, file00 to file99. The page arithmetic needs only the number of rows, not
            // files that exist.
            snprintf(path, sizeof path, "Z:\\nowhere\\file%02d.dgx", i);
            jmtTLN_SetText(list, i, path);
        }
        idxSheetLoad(p->pSheet, list);
        idxSheetSort(p->pSheet);
        p->bAllPages = 1;
    }
    ~Fixture()
    {
        // The parameters are closed while their block is still allocated; the list goes last.
        idxParamClose(p);
        jMemFree(p);
        jmtTLN_Close(list);
    }
};

}  // namespace

TEST(IndexSheet, DefaultsGiveTheDocumentedGrid)
{
    Fixture f(45);
    IndexPrintDlgParam* p = f.p;
    EXPECT_FLOAT_EQ(idxHeaderHeight(p), 16.5f);
    EXPECT_FLOAT_EQ(idxFooterHeight(p), 13.0f);
    EXPECT_STREQ(p->di.szJob, "ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄ");
    EXPECT_EQ(p->di.nJobs, 1);
    // The page is 200 by 287 mm with 5 mm margins. Across that leaves 200 - 10 = 190; along it
    // leaves 287 - 10 - 16.5 - 13 = 247.5, because header and footer come off the length.
    ASSERT_EQ(idxLayout(p), 1);
    const IndexSheet* s = p->pSheet;
    struct {
        const char* what;
        float got, want;
    } rows[] = {
        {"across", s->fAvailAcross, 190.0f}, {"along", s->fAvailAlong, 247.5f},
        {"cell width", s->fCellWidth, 40.0f}, {"cell height", s->fCellHeight, 44.5f},
    };
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ(r.got, r.want) << r.what;
    // n cells need only n - 1 gaps of 3 mm, so one gap is added before dividing: (190 + 3) / 43
    // gives 4 columns and (247.5 + 3) / 47.5 gives 5 rows. At 20 cells a page, 45 files take 3
    // pages.
    EXPECT_EQ(s->nCols, 4);
    EXPECT_EQ(s->nRows, 5);
    EXPECT_EQ(s->nPages, 3);
    EXPECT_EQ(p->nPageCount, 3);
    float w = 0, h = 0;
    idxPageSize(p, &w, &h);
    EXPECT_FLOAT_EQ(w, 200.0f);
    EXPECT_FLOAT_EQ(h, 287.0f);
    // The last page holds the five files 40 .. 44.
    int first = -1, end = -1;
    // Pages count from 0 and end is exclusive, so 40 and 45 mean five files. A page outside 0 .. 2
    // returns 0.
    ASSERT_EQ(idxPageRows(s, 2, &first, &end), 1);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(end, 45);
    EXPECT_EQ(idxPageRows(s, 3, &first, &end), 0);
    EXPECT_EQ(idxPageRows(s, -1, &first, &end), 0);
    // Cell 5 of page 0: column 1, row 1.
    float x = 0, y = 0;
    // The origin passed in is the left margin and the top margin plus the header. Cells fill row
    // by row, 5 = 1 * 4 + 1, and each step is the cell plus its gap: 43 mm across, 47.5 mm down.
    idxCellOrigin(s, 5, 5.0f, 5.0f + 16.5f, &x, &y);
    EXPECT_FLOAT_EQ(x, 5.0f + 43.0f);
    EXPECT_FLOAT_EQ(y, 21.5f + 47.5f);
}

TEST(IndexSheet, PageCountsByFileCountAndLengthMode)
{
    struct {
        int files, autoLength, landscape, pages;
    } cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {20, 0, 0, 1}, {21, 0, 0, 2}, {45, 0, 0, 3},
        {0, 1, 0, 1}, {45, 1, 0, 1}, {45, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Fixture f(c.files);
        f.p->bAutoLength = c.autoLength;
        f.p->bLandscape = c.landscape;
        idxLayout(f.p);
        EXPECT_EQ(f.p->nPageCount, c.pages) << c.files << " files, auto " << c.autoLength;
        int a, b;
        // The single page of an empty automatic layout has no rows, so the result here depends on
        // the file count and not on nPageCount.
        EXPECT_EQ(idxPageRows(f.p->pSheet, 0, &a, &b), c.files > 0 ? 1 : 0);
    }
}

TEST(IndexSheet, AutomaticLengthGrowsThePage)
{
    Fixture f(45);
    f.p->bAutoLength = 1;
    idxLayout(f.p);
    // Portrait: 4 columns, 12 rows of 44.5 mm with 3 mm gaps.
    float w = 0, h = 0;
    idxPageSize(f.p, &w, &h);
    EXPECT_FLOAT_EQ(w, 200.0f);
    // 45 files in 4 columns need 12 rows, the last one holding a single file. The length is then
    // 534 + 33 + 10 + 29.5 = 606.5 mm.
    EXPECT_NEAR(h, 12 * 44.5f + 11 * 3.0f + 10.0f + 16.5f + 13.0f, 1e-3);
    // Landscape: rows fit the width (200 - 10 - 29.5 = 160.5 mm -> 3 rows), columns grow.
    f.p->bLandscape = 1;
    idxLayout(f.p);
    EXPECT_EQ(f.p->pSheet->nRows, 3);
    // 45 files in 3 rows make 15 columns. Header and footer still come off the height, so the
    // width adds only the two 5 mm margins.
    EXPECT_EQ(f.p->pSheet->nCols, 15);
    idxPageSize(f.p, &w, &h);
    EXPECT_NEAR(w, 15 * 40.0f + 14 * 3.0f + 10.0f, 1e-3);
    EXPECT_FLOAT_EQ(h, 200.0f);
}

TEST(IndexSheet, MarginsPastThePaperAreNoUnlimitedLength)
{
    // 150 mm width margins leave less than nothing across: one column, never "everything on one page".
    Fixture f(45);
    // Margins 0 and 2 lie across the page, 1 and 3 along it. 200 - 300 is negative and is held at
    // 0; with one column and the usual 5 rows, 45 files take 9 pages.
    f.p->mmMargin[0] = f.p->mmMargin[2] = 150.0f;
    idxLayout(f.p);
    EXPECT_FLOAT_EQ(f.p->pSheet->fAvailAcross, 0.0f);
    EXPECT_EQ(f.p->pSheet->nCols, 1);
    EXPECT_EQ(f.p->nPageCount, 9);
    // Length margins eating the whole length: one row a page.
    f.p->mmMargin[0] = f.p->mmMargin[2] = 5.0f;
    f.p->mmMargin[1] = f.p->mmMargin[3] = 200.0f;
    idxLayout(f.p);
    EXPECT_FLOAT_EQ(f.p->pSheet->fAvailAlong, 0.0f);
    EXPECT_EQ(f.p->pSheet->nRows, 1);
    // The 4 columns are back, so one row holds 4 files and 45 files need 12 pages.
    EXPECT_EQ(f.p->nPageCount, 12);
}

TEST(IndexSheet, JobsRepeatTheRangeWithItsOwnPageNumbers)
{
    Fixture f(45);
    f.p->di.nJobs = 2;
    f.p->bAllPages = 0;
    // The range counts from 0 and includes both ends: 0 .. 2 is three pages, and two jobs make six
    // entries. The whole range repeats before the next copy starts, so copies come out collated.
    f.p->nFromPage = 0;
    f.p->nToPage = 2;
    idxLayout(f.p);
    IdxJob jobs[16];
    ASSERT_EQ(idxPlanJobs(f.p, jobs, 16), 6);
    const int order[6] = {0, 1, 2, 0, 1, 2};
    const char* footers[6] = {"1/3ページ", "2/3ページ", "3/3ページ", "1/3ページ", "2/3ページ", "3/3ページ"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(jobs[i].nPage, order[i]) << i;
        char text[32];
        idxPageNumberText(jobs[i].nNumber, jobs[i].nOf, text, sizeof text);
        EXPECT_STREQ(text, footers[i]) << i;
    }
}

TEST(IndexSheet, PageRangesAreCheckedAndFollowTheLayout)
{
    Fixture f(100);  // 5 pages
    f.p->bAllPages = 0;
    idxLayout(f.p);
    ASSERT_EQ(f.p->nPageCount, 5);
    IdxJob jobs[8];
    f.p->nFromPage = 1;
    f.p->nToPage = 2;
    ASSERT_EQ(idxPlanJobs(f.p, jobs, 8), 2);
    char text[32];
    // The footer counts within the range: the second entry is page index 2 of the layout but
    // prints as 2 of 2.
    idxPageNumberText(jobs[1].nNumber, jobs[1].nOf, text, sizeof text);
    EXPECT_STREQ(text, "2/2ページ");
    EXPECT_EQ(jobs[0].nPage, 1);
    // Backwards: nothing prints, and nothing is reported printed.
    f.p->nFromPage = 3;
    f.p->nToPage = 1;
    EXPECT_EQ(idxPlanJobs(f.p, jobs, 8), 0);
    // The plan is empty, and the call must still return 1 with its first two arguments NULL.
    EXPECT_EQ(indexPrintExecute(NULL, NULL, f.p), 1);
    // Bigger thumbnails: 60 mm gives 3 x 3 a page, 12 pages; 150 mm one a page.
    f.p->nFromPage = 3;
    f.p->nToPage = 4;
    f.p->pSheet->fThumbSize = 60.0f;
    idxLayout(f.p);
    EXPECT_EQ(f.p->nPageCount, 12);
    // Index 4 still exists among 12 pages, so the new layout leaves the range alone.
    EXPECT_EQ(f.p->nToPage, 4);
    // A layout that shrinks to one page takes the range along: 0 .. 0.
    f.p->bAutoLength = 1;
    idxLayout(f.p);
    EXPECT_EQ(f.p->nPageCount, 1);
    EXPECT_EQ(f.p->nFromPage, 0);
    EXPECT_EQ(f.p->nToPage, 0);
    // No files: nothing to print with all pages either.
    Fixture none(0);
    idxLayout(none.p);
    EXPECT_EQ(idxPlanJobs(none.p, jobs, 8), 0);
}

TEST(IndexSheet, CentringPutsTheGridInTheMiddle)
{
    Fixture f(45);
    idxLayout(f.p);
    ASSERT_EQ(idxCentre(f.p), 1);
    // The grid is 4 * 40 + 3 * 3 = 169 mm wide, which leaves 15.5 mm on each side. Only the width
    // margins change.
    EXPECT_FLOAT_EQ(f.p->mmMargin[0], (200.0f - 169.0f) / 2);
    EXPECT_FLOAT_EQ(f.p->mmMargin[2], (200.0f - 169.0f) / 2);
    EXPECT_FLOAT_EQ(f.p->mmMargin[1], 5.0f);
}

TEST(IndexSheet, TitleIsTheLastFolderName)
{
    struct {
        const char* folder;
        const char* title;
    } cases[] = {
        {"C:\\work\\signs", "signs"},
        {"C:\\work\\signs\\", ""},
        {"signs", ""},
        {"", ""},
        {"C:\\work\\\x95\x5C", "\x95\x5C"},  // a trail byte 0x5C is no backslash
    };
    for (const auto& c : cases) {
        // The buffer starts as "x", so an expected empty title proves that the function wrote the
        // terminator itself.
        char t[260] = "x";
        idxTitleFromFolder(c.folder, t, sizeof t);
        EXPECT_STREQ(t, c.title) << c.folder;
    }
    char name[64];
    idxDisplayName("C:\\a\\sign.final.dgx", 1, name, sizeof name);
    EXPECT_STREQ(name, "sign.final.dgx");
    // With 0 only the last extension is cut, and the earlier dot stays in the name.
    idxDisplayName("C:\\a\\sign.final.dgx", 0, name, sizeof name);
    EXPECT_STREQ(name, "sign.final");
}

TEST(IndexSheet, TimeTextsSortByTime)
{
    const std::string dir = kvNarrow(kvTempDir());
    const char* names[3] = {"b_old.dgx", "a_new.dgx", "c_mid.dgx"};
    // Load order b, a, c differs from both name order and time order b, c, a, so a sort that does
    // nothing cannot pass.
    const WORD hours[3] = {7, 21, 12};
    HTLN list = jmtTLN_Open();
    for (int i = 0; i < 3; ++i) {
        std::string path = dir + "\\" + names[i];
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The third field is the day of the week, which SystemTimeToFileTime ignores; the 5 after
        // it is the day.
        SYSTEMTIME st = {2024, 3, 0, 5, hours[i], 8, 9, 0};
        FILETIME local, utc;
        SystemTimeToFileTime(&st, &local);
        // SetFileTime takes UTC while the expected text is local time, so the value is converted
        // first.
        LocalFileTimeToFileTime(&local, &utc);
        SetFileTime(h, NULL, NULL, &utc);
        CloseHandle(h);
        jmtTLN_SetText(list, i, path.c_str());
    }
    const std::string missing = dir + "\\d_missing.dgx";
    // Clears a file left by an earlier run, so that opening this path fails.
    DeleteFileA(missing.c_str());
    jmtTLN_SetText(list, 3, missing.c_str());
    char t[32];
    ASSERT_EQ(idxFileTimeText((dir + "\\b_old.dgx").c_str(), IDX_TIME_FORMAT, t, sizeof t), 1);
    EXPECT_STREQ(t, "2024-03-05 07:08:09");
    EXPECT_EQ(idxFileTimeText(missing.c_str(), IDX_TIME_FORMAT, t, sizeof t), 0);
    // Four characters and the terminator fit: the text is cut to "2024" and the call still returns
    // 1.
    char small[5];
    ASSERT_EQ(idxFileTimeText((dir + "\\b_old.dgx").c_str(), IDX_TIME_FORMAT, small, sizeof small), 1);
    EXPECT_STREQ(small, "2024");

    IndexSheet* s = idxSheetCreate();
    ASSERT_EQ(idxSheetLoad(s, list), 1);
    const char* none = jmtTSH_GetText(s->hRows, 3, 1);
    EXPECT_TRUE(!none || !*none) << "a file that cannot be opened has no time";
    // Spells the row order as the first letter of each file name. Column 0 holds full paths, so
    // there is a backslash to find.
    auto order = [&]() {
        std::string o;
        for (int i = 0; i < jmtTSH_GetRowNum(s->hRows); ++i) {
            const char* p = jmtTSH_GetText(s->hRows, i, 0);
            o += strrchr(p, '\\')[1];
        }
        return o;
    };
    s->nSortKey = 1;
    s->bDescending = 1;
    idxSheetSort(s);
    // The missing file's empty time ranks below the others: last when descending, first when
    // ascending.
    EXPECT_EQ(order(), "acbd");
    s->bDescending = 0;
    idxSheetSort(s);
    EXPECT_EQ(order(), "dbca");
    s->nSortKey = 0;
    idxSheetSort(s);
    EXPECT_EQ(order(), "abcd");
    idxSheetFree(s);
    jmtTLN_Close(list);
}
