// Index print pages: thumbnails rendered from each file by the drawing library, the objects of a
// page, whole index prints on a roll machine whose stream goes into a file, and the index print
// dialog as a user works it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "indexdlg.h"
#include "indexprint.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdrawfile.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "printdlgids.h"
#include "rjdecode.h"
#include "trans.h"

namespace {

std::string temp(const std::string& name) { return kvNarrow(kvTempDir()) + "\\" + name; }

HGDB openGdb()
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 10000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

int addRect(HGDB gdb, float x0, float y0, float x1, float y1, DWORD rgb)
{
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, x0, y0, DPT_START);
    jVectAddPoint(v, x1, y0, DPT_LINE);
    jVectAddPoint(v, x1, y1, DPT_LINE);
    jVectAddPoint(v, x0, y1, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    if (id != -1) {
        jEditSetColorRGB(gdb, id, rgb);
        jEditSetPaint(gdb, id, 0, 1);
    }
    return id;
}

// A document of a 100 x 100 mm paper holding one filled square over most of it.
std::string makeDoc(const std::string& name, DWORD rgb)
{
    HGDB gdb = openGdb();
    ViewPaper paper = *jViewGetPaper(gdb);
    paper.w = paper.h = 100.0f;
    paper.crPaper = RGB(255, 255, 255);
    jViewSetPaper(gdb, &paper);
    addRect(gdb, paper.x + 10, paper.y + 10, paper.x + 90, paper.y + 90, rgb);
    std::string path = temp(name);
    jFileSave(gdb, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(gdb);
    return path;
}

// A 24-bit BMP file of one colour.
std::string makeBmp(const std::string& name, int w, int h, DWORD rgb)
{
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string bytes(reinterpret_cast<char*>(&fh), sizeof fh);
    bytes.append(reinterpret_cast<char*>(&ih), sizeof ih);
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
        row[x * 3] = static_cast<char>(GetBValue(rgb));
        row[x * 3 + 1] = static_cast<char>(GetGValue(rgb));
        row[x * 3 + 2] = static_cast<char>(GetRValue(rgb));
    }
    for (int y = 0; y < h; ++y)
        bytes += row;
    std::string path = temp(name);
    kvWriteFile(std::wstring(path.begin(), path.end()), bytes);
    return path;
}

int countObjects(HGDB gdb) { return jdxBoxGetChildNum(jObjGetMainRootBox(gdb)); }

// Colour at the middle of the n-th object, when it is a picture.
DWORD pictureMiddle(HGDB gdb, int n)
{
    HBOX box = jObjGetChild(jObjGetMainRootBox(gdb), n);
    const BmpPlace* place = box ? static_cast<const BmpPlace*>(jObjBOXGetPos(box)) : NULL;
    if (!place || !place->hBmp)
        return 0xFFFFFFFF;
    DbmpDetail d = {};
    jDbmpGetDetail(place->hBmp, &d);
    int r = 0, g = 0, b = 0;
    jDBmpGetColor(place->hBmp, &d, d.nWidth / 2, d.nHeight / 2, &r, &g, &b, 0);
    return RGB(r, g, b);
}

}  // namespace

TEST(IndexPage, ThumbnailsAreEachFilesOwnPicture)
{
    const std::string red = makeDoc("red.dgx", RGB(255, 0, 0));
    const std::string blue = makeBmp("blue.bmp", 40, 30, RGB(0, 0, 255));
    const std::string broken = temp("broken.dgx");
    kvWriteFile(std::wstring(broken.begin(), broken.end()), "not a drawing");
    IndexSheet* s = idxSheetCreate();
    HGDB gdb = openGdb();
    MinMax r;
    jSetMinMax(&r, 10, -50, 50, -10);
    int made = -1;
    ASSERT_EQ(idxAddThumb(s, gdb, &r, red.c_str(), &made), 1);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(idxAddThumb(s, gdb, &r, blue.c_str(), &made), 1);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(countObjects(gdb), 2);
    EXPECT_EQ(pictureMiddle(gdb, 0), RGB(255, 0, 0));
    EXPECT_EQ(pictureMiddle(gdb, 1), RGB(0, 0, 255));
    // 40 mm at 360 dpi, placed exactly on the target rectangle.
    HBOX box = jObjGetChild(jObjGetMainRootBox(gdb), 0);
    const BmpPlace* place = static_cast<const BmpPlace*>(jObjBOXGetPos(box));
    DbmpDetail d = {};
    jDbmpGetDetail(place->hBmp, &d);
    EXPECT_EQ(d.nWidth, 566);
    EXPECT_FLOAT_EQ(place->pt[0].x, 10.0f);
    EXPECT_FLOAT_EQ(place->pt[0].y, -50.0f);
    EXPECT_FLOAT_EQ(place->pt[2].x, 50.0f);
    EXPECT_FLOAT_EQ(place->pt[2].y, -10.0f);
    // Files that cannot be read leave their cells empty: no object, no made-up picture.
    EXPECT_EQ(idxAddThumb(s, gdb, &r, broken.c_str(), &made), 1);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(idxAddThumb(s, gdb, &r, temp("absent.dgx").c_str(), &made), 1);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(countObjects(gdb), 2);
    jDrawGDBClose(gdb);
    idxSheetFree(s);
}

TEST(IndexPage, FittingACorrectedPictureKeepsItsProportions)
{
    // A 20 x 10 source into 10 x 10: halved, top half white.
    HDBMP src = jDbmpCreate(20, 10, 24, 0);
    DbmpDetail sd = {};
    jDbmpGetDetail(src, &sd);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            jDIBitsSetColor(&sd, x, y, 0, 128, 0, 255);
    HDBMP dst = jDbmpCreate(10, 10, 24, 0);
    DbmpDetail dd = {};
    jDbmpGetDetail(dst, &dd);
    ASSERT_EQ(idxFitImage(dd.pBits, src, dd.pbi), 1);
    int r, g, b;
    jDIBitsGetColor(&dd, 2, 2, &r, &g, &b, NULL);
    EXPECT_EQ(RGB(r, g, b), RGB(0, 128, 0));
    jDIBitsGetColor(&dd, 2, 7, &r, &g, &b, NULL);
    EXPECT_EQ(RGB(r, g, b), RGB(255, 255, 255));
    jDBmpDelete(src);
    jDBmpDelete(dst);
}

TEST(IndexPage, PageObjectsAreThumbnailsAndNames)
{
    const std::string a = makeDoc("pa.dgx", RGB(0, 160, 0));
    HTLN list = jmtTLN_Open();
    jmtTLN_SetText(list, 0, a.c_str());
    jmtTLN_SetText(list, 1, temp("pb_absent.dgx").c_str());
    IndexSheet* s = idxSheetCreate();
    idxSheetLoad(s, list);
    idxSheetSetArea(s, 190, 247.5f);
    idxSheetLayout(s);
    HGDB gdb = openGdb();
    HPDEV dev = jPdevOpen();
    Pdev2Open po = {sizeof po, NULL, dev, {0, 0, 0}};
    HPDEV2 pp = jPdev2Open(&po);
    MinMax page;
    jSetMinMax(&page, 0, -287, 200, 0);
    const float origin[2] = {5, -21.5f};
    EXPECT_EQ(idxPutPageObjects(s, pp, &page, origin, 0, dev, gdb), 0);
    // One picture (the absent file has none) and two names.
    EXPECT_EQ(countObjects(gdb), 3);
    EXPECT_EQ(idxPutPageObjects(s, pp, &page, NULL, 0, dev, gdb), 1);
    jEditDelete(gdb, -1);
    s->bShowName = 0;
    EXPECT_EQ(idxPutPageObjects(s, pp, &page, origin, 0, dev, gdb), 0);
    EXPECT_EQ(countObjects(gdb), 1);
    jPdev2Close(pp);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    idxSheetFree(s);
    jmtTLN_Close(list);
}

// ---- whole index prints on a roll machine --------------------------------------------------

namespace {

struct RollFolder {
    std::string folder, port;
    HMCNDIR dir = NULL;
    int index = -1;
    bool setUp(const char* name)
    {
        folder = temp(name);
        CreateDirectoryA(folder.c_str(), NULL);
        kvCopyTree(kvDistPath(L"printer"), std::wstring(folder.begin(), folder.end()));
        port = folder + "\\out.prn";
        DeleteFileA(port.c_str());
        jPdevSetMcnFolder(folder.c_str());
        dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
        if (!dir)
            return false;
        for (int i = 0; i < jdxPdevMcnGetNum(dir) && index < 0; ++i)
            if (!jPdeviceIsWinPrinter(jdxPdevMcnGetMcnInfo(dir, i)))
                index = i;
        if (index < 0)
            return false;
        MachineRecord m = *jdxPdevMcnGetMcnInfo(dir, index);
        if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
            return false;
        typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
        auto setPort = kvProc<SetPortFn>(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort");
        bool ok = setPort && setPort(&m, "", port.c_str()) && jPdeviceSaveMachine(&m);
        jPdeviceCloseMachine(&m);
        return ok;
    }
    ~RollFolder()
    {
        if (dir)
            jdxPdevMcnClose(dir);
    }
};

// Inked dots of each job of a stream (a job ends with its trailer W ... R).
std::vector<long> inkPerJob(const std::string& stream)
{
    std::vector<RjCmd> cmds;
    std::vector<long> jobs;
    if (!rjDecode(stream, cmds))
        return jobs;
    long ink = 0;
    bool open = false;
    for (const RjCmd& c : cmds) {
        if (c.name == "T") {
            open = true;
            for (unsigned char b : c.dots)
                for (int k = 0; k < 8; ++k)
                    ink += (b >> k) & 1;
        } else if (c.name == "W" && open) {
            jobs.push_back(ink);
            ink = 0;
            open = false;
        }
    }
    return jobs;
}

struct IndexRun {
    IndexPrintDlgParam* p = NULL;
    HTLN list = NULL;
    HPDEV dev = NULL;
    IndexRun(RollFolder& rf, int files) : IndexRun(rf.dir, rf.index, files) {}
    IndexRun(HMCNDIR dir, int index, int files)
    {
        list = jmtTLN_Open();
        const std::string doc = makeDoc("square.dgx", RGB(0, 0, 0));
        for (int i = 0; i < files; ++i)
            jmtTLN_SetText(list, i, doc.c_str());
        p = static_cast<IndexPrintDlgParam*>(jMemAlloc(sizeof(IndexPrintDlgParam)));
        dev = jPdevOpen();
        idxParamInit(p);
        idxParamSetDefaults(p, dev);
        p->hMcnDir = NULL;
        p->pSheet = idxSheetCreate();
        idxSheetLoad(p->pSheet, list);
        p->nMcnIndex = index;
        p->bAllPages = 1;
        p->bDate = 0;
        idxLayout(p);
        jPdevSelectMcn(dev, dir, index);
    }
    ~IndexRun()
    {
        idxParamClose(p);
        jMemFree(p);
        jPdevClose(dev);
        jmtTLN_Close(list);
    }
};

}  // namespace

TEST(IndexPrintRoll, TwoJobsOfThreePagesPrintSixJobsInOrder)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("idxroll"));
    IndexRun run(rf, 45);
    ASSERT_EQ(run.p->nPageCount, 3);
    run.p->di.nJobs = 2;
    run.p->bAllPages = 0;
    run.p->nFromPage = 0;
    run.p->nToPage = 2;
    jPdevSetDevInfo(run.dev, &run.p->di);
    const DWORD t0 = GetTickCount();
    ASSERT_EQ(indexPrintExecute(NULL, run.dev, run.p), 0) << jPdevGetLastError(run.dev);
    printf("2 x 3 index pages of 45 documents on the roll machine: %.1f s\n", (GetTickCount() - t0) / 1000.0);
    const std::string stream = kvReadFile(std::wstring(rf.port.begin(), rf.port.end()));
    const std::vector<long> ink = inkPerJob(stream);
    std::vector<RjCmd> cmds;
    rjDecode(stream, cmds);
    ASSERT_EQ(ink.size(), 6u) << rjOutline(cmds);
    // Pages 1 and 2 hold 20 squares, page 3 five: the order 1, 2, 3, 1, 2, 3.
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 2) {
            EXPECT_LT(ink[i], ink[i - 1] / 2) << i;
        } else {
            EXPECT_GT(ink[i], 0) << i;
        }
    }
    EXPECT_NEAR(ink[0], ink[3], ink[0] / 50 + 1);
    EXPECT_NEAR(ink[2], ink[5], ink[2] / 50 + 1);
}

namespace {

// The user's Cancel, pressed from within the print's own thread (so it cannot come after a fast
// print ended): in the run's progress window once its first page is done, or in the progress
// window of a page's print, which stands over it, as soon as that shows.
enum CancelIn { CANCEL_RUN, CANCEL_PAGE };
CancelIn g_cancelIn;
HWND g_runProgress;
bool g_cancelled;
HHOOK g_cancelHook;
LRESULT CALLBACK cancelOnProgress(int code, WPARAM wp, LPARAM lp)
{
    const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && !g_cancelled && m->message == PBM_SETPOS) {
        HWND w = GetParent(m->hwnd);
        if (!g_runProgress)
            g_runProgress = w;  // the run's window shows before any page's
        const bool run = w == g_runProgress;
        if ((g_cancelIn == CANCEL_RUN && run && m->wParam > 0) || (g_cancelIn == CANCEL_PAGE && !run)) {
            PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            g_cancelled = true;
        }
    }
    return CallNextHookEx(g_cancelHook, code, wp, lp);
}

}  // namespace

// Cancel in either progress window stops the run and is no failure (Cancel in a page's window
// was reported as a failed index print); nothing after it prints.
TEST(IndexPrintRoll, CancelStopsTheRunAndReportsNoFailure)
{
    const struct {
        CancelIn where;
        size_t pages;  // whole pages in the stream
    } cases[] = {{CANCEL_RUN, 1}, {CANCEL_PAGE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where == CANCEL_RUN ? "the run's window" : "a page's window");
        RollFolder rf;
        ASSERT_TRUE(rf.setUp(c.where == CANCEL_RUN ? "idxcancel" : "idxcancelpage"));
        IndexRun run(rf, 45);
        run.p->di.nJobs = 5;
        jPdevSetDevInfo(run.dev, &run.p->di);
        g_cancelIn = c.where;
        g_runProgress = NULL;
        g_cancelled = false;
        g_cancelHook = SetWindowsHookExW(WH_CALLWNDPROC, cancelOnProgress, NULL, GetCurrentThreadId());
        ASSERT_NE(g_cancelHook, nullptr);
        const int r = indexPrintExecute(NULL, run.dev, run.p);
        UnhookWindowsHookEx(g_cancelHook);
        EXPECT_TRUE(g_cancelled);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(idxPrintWasCancelled(), 1) << "a cancelled print needs no failure message";
        const std::vector<long> ink = inkPerJob(kvReadFile(std::wstring(rf.port.begin(), rf.port.end())));
        EXPECT_EQ(ink.size(), c.pages);
    }
}

// After OK: nothing to print is said (and not reported as done); a print that went through is quiet.
TEST(IndexPrintRoll, NothingToPrintIsSaidAndAFinishedPrintIsQuiet)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUp("idxreport"));
    struct Case {
        int files;
        int result;
        const wchar_t* message;
    } cases[] = {{0, 0, L"印刷するﾍﾟｰｼﾞがありません。"}, {3, 1, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        IndexRun run(rf, c.files);
        jPdevSetDevInfo(run.dev, &run.p->di);
        std::wstring seen;
        const int r = kvRunModal([&] { return idxPrintAndReport(NULL, run.dev, run.p); },
                                 [&] {
                                     HWND box = kvWaitDialog(0xFFFF, c.message[0] ? 10000 : 1500);
                                     if (box)
                                         seen = kvAnswerBox(box, IDOK).text;
                                 });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(seen, c.message);
    }
}

// ---- the index print dialog ------------------------------------------------------------------

namespace {

// A length or number typed into an edit of a page, then the focus leaves it.
void typeInto(HWND page, int id, const char* text)
{
    SetDlgItemTextA(page, id, text);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

std::wstring textOf(HWND w, int id) { return kvItemText(w, id); }

bool enabled(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)) != 0; }

// The last write time of a file, hours before now.
void setAge(const std::string& path, int hours)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(hours) * 36000000000ULL;
    FILETIME ft = {t.LowPart, t.HighPart};
    SetFileTime(h, NULL, NULL, &ft);
    CloseHandle(h);
}

// The dialog over a record of `files` documents (three colours, sorted by name) with the roll
// machine's folder; drive() works it from a second thread. The dialog's result.
struct DialogRun {
    RollFolder rf;
    IndexRun* run = NULL;
    bool ok = false;
    DialogRun(const char* folder, int files)
    {
        if (!rf.setUp(folder))
            return;
        run = new IndexRun(rf, 0);
        const DWORD colours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
        for (int i = 0; i < files; ++i) {
            char name[32];
            snprintf(name, sizeof name, "d%02d.dgx", i);
            const std::string path = i < 3 ? makeDoc(name, colours[i]) : temp(name);
            if (i >= 3)
                CopyFileA(temp("d0" + std::to_string(i % 3) + ".dgx").c_str(), path.c_str(), FALSE);
            else
                setAge(path, 3 - i);  // d02 the newest
            jmtTLN_SetText(run->list, -1, path.c_str());
        }
        idxSheetLoad(run->p->pSheet, run->list);
        idxSheetSort(run->p->pSheet);
        run->p->hMcnDir = rf.dir;
        run->p->nMcnIndex = -1;
        ok = true;
    }
    int modal(const std::function<void(HWND dlg, IndexPreview* r)>& drive)
    {
        return kvRunModal([&] { return jIndexPrintRunDialog(NULL, run->p); },
                          [&] {
                              HWND dlg = kvWaitDialog(IDC_PIX_TAB);
                              ASSERT_NE(dlg, nullptr);
                              IndexPreview* r = idxPreviewGet(dlg);
                              ASSERT_NE(r, nullptr);
                              drive(dlg, r);
                          });
    }
    ~DialogRun()
    {
        if (run) {
            run->p->hMcnDir = NULL;  // the folder's own
            delete run;
        }
    }
};

}  // namespace

TEST(IndexPrintDialog, OpensOnTheFirstOfThreePagesAndBrowses)
{
    DialogRun d("idxdlg1", 45);
    ASSERT_TRUE(d.ok);
    std::vector<std::wstring> shown;
    const int r = d.modal([&](HWND dlg, IndexPreview* rec) {
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(dlg, IDC_PIX_TAB)), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(rec->hPage[i], nullptr);
        EXPECT_EQ(rec->hPage[3], nullptr);
        shown.push_back(textOf(dlg, IDC_PIX_PAGE) + L"/" + textOf(dlg, IDC_PIX_PAGES));
        EXPECT_FALSE(enabled(dlg, IDC_PIX_PREV));
        EXPECT_TRUE(enabled(dlg, IDC_PIX_NEXT));
        kvClick(dlg, IDC_PIX_NEXT);
        kvClick(dlg, IDC_PIX_NEXT);
        shown.push_back(textOf(dlg, IDC_PIX_PAGE) + L"/" + textOf(dlg, IDC_PIX_PAGES));
        EXPECT_FALSE(enabled(dlg, IDC_PIX_NEXT));
        EXPECT_TRUE(enabled(dlg, IDC_PIX_PREV));
        // The tabs show one page at a time.
        HWND tab = GetDlgItem(dlg, IDC_PIX_TAB);
        TabCtrl_SetCurSel(tab, 2);
        SendMessageA(dlg, WM_COMMAND, IDM_PRN_SHOWPAGE, 0);
        EXPECT_TRUE(IsWindowVisible(rec->hPage[2]));
        EXPECT_FALSE(IsWindowVisible(rec->hPage[0]));
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(r, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], L"1/3");
    EXPECT_EQ(shown[1], L"3/3");
}

// The preview draws each file's own picture in its cell; sorting by date descending re-sorts at
// once and the preview follows.
TEST(IndexPrintDialog, ThePreviewShowsEachFilesPictureInItsCell)
{
    DialogRun d("idxdlg2", 3);
    ASSERT_TRUE(d.ok);
    std::vector<DWORD> middles;
    std::string firstAfterSort;
    d.modal([&](HWND dlg, IndexPreview* rec) {
        const IndexSheet* s = rec->dlp->pSheet;
        HDC dc = reinterpret_cast<HDC>(SendMessageA(rec->hPreview, JM_PV_GETDC, 0, 0));
        ASSERT_NE(dc, nullptr);
        auto cellMiddles = [&] {
            std::vector<DWORD> out;
            const float hb = idxHeaderHeight(rec->dlp);
            for (int i = 0; i < 3; ++i) {
                float x = 0, y = 0;
                idxCellOrigin(s, i, rec->dlp->mmMargin[0], hb + rec->dlp->mmMargin[1], &x, &y);
                double px = 0, py = 0;
                jMat3MapPoint(&rec->mat, x + s->fThumbSize / 2, y + s->fThumbSize / 2, &px, &py);
                out.push_back(GetPixel(dc, static_cast<int>(px), static_cast<int>(py)) & 0xFFFFFF);
            }
            return out;
        };
        middles = cellMiddles();
        // d02.dgx is the newest: first when sorted by date, newest first.
        HWND thumbs = rec->hPage[1];
        kvClick(thumbs, IDC_PIX_DESCENDING);
        kvClick(thumbs, IDC_PIX_BYDATE);
        firstAfterSort = jmtTSH_GetText(s->hRows, 0, 0);
        std::vector<DWORD> after = cellMiddles();
        EXPECT_EQ(after[0], middles[2]) << "the preview follows the new order";
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(middles.size(), 3u);
    EXPECT_EQ(middles[0], static_cast<DWORD>(RGB(255, 0, 0)));
    EXPECT_EQ(middles[1], static_cast<DWORD>(RGB(0, 0, 255)));
    EXPECT_EQ(middles[2], static_cast<DWORD>(RGB(0, 160, 0)));
    EXPECT_NE(firstAfterSort.find("d02.dgx"), std::string::npos);
}

// What the edits keep: a negative margin, a range clamped into the pages, automatic length with
// its one page, and a range that follows a layout that shrank (it would print pages past the last).
TEST(IndexPrintDialog, EditsClampAndTheRangeFollowsTheLayout)
{
    DialogRun d("idxdlg3", 45);
    ASSERT_TRUE(d.ok);
    d.modal([&](HWND dlg, IndexPreview* rec) {
        IndexPrintDlgParam* p = rec->dlp;
        HWND gen = rec->hPage[0], thumbs = rec->hPage[1];
        typeInto(gen, IDC_PIX_MARGINW, "-3");
        EXPECT_EQ(textOf(gen, IDC_PIX_MARGINW), L"-3.00");
        EXPECT_EQ(p->mmMargin[0], -3.0f);
        EXPECT_EQ(p->mmMargin[2], -3.0f);
        typeInto(gen, IDC_PIX_MARGINW, "5");
        typeInto(gen, IDC_PIX_PAPERW, "50");
        EXPECT_EQ(textOf(gen, IDC_PIX_PAPERW), L"100.00") << "the least paper width";
        typeInto(gen, IDC_PIX_PAPERW, "200");
        ASSERT_EQ(p->nPageCount, 3);
        EXPECT_FALSE(enabled(gen, IDC_PIX_FROM));
        kvClick(gen, IDC_PIX_RANGE);
        EXPECT_EQ(p->bAllPages, 0);
        EXPECT_TRUE(enabled(gen, IDC_PIX_FROM));
        typeInto(gen, IDC_PIX_FROM, "0");
        typeInto(gen, IDC_PIX_TO, "9");
        EXPECT_EQ(textOf(gen, IDC_PIX_FROM), L"1");
        EXPECT_EQ(textOf(gen, IDC_PIX_TO), L"3");
        EXPECT_EQ(p->nFromPage, 0);
        EXPECT_EQ(p->nToPage, 2);
        typeInto(gen, IDC_PIX_FROM, "3");
        EXPECT_EQ(p->nFromPage, 2);
        // Smaller thumbnails: all 45 on one page; the range comes along.
        typeInto(thumbs, IDC_PIX_THUMB, "15");
        EXPECT_EQ(p->nPageCount, 1);
        EXPECT_EQ(p->nFromPage, 0);
        EXPECT_EQ(p->nToPage, 0);
        EXPECT_EQ(textOf(gen, IDC_PIX_FROM), L"1");
        EXPECT_EQ(textOf(dlg, IDC_PIX_PAGES), L"1");
        typeInto(thumbs, IDC_PIX_THUMB, "0");
        EXPECT_EQ(textOf(thumbs, IDC_PIX_THUMB), L"10.00") << "a thumbnail is at least 10 mm";
        typeInto(thumbs, IDC_PIX_THUMB, "40");
        // Automatic length: the length edit off and one page, the page as long as its content.
        kvClick(gen, IDC_PIX_AUTOLEN);
        EXPECT_EQ(p->bAutoLength, 1);
        EXPECT_FALSE(enabled(gen, IDC_PIX_PAPERL));
        EXPECT_EQ(textOf(dlg, IDC_PIX_PAGES), L"1");
        float w = 0, h = 0;
        idxPageSize(p, &w, &h);
        EXPECT_GT(h, 287.0f) << "45 files in 4 columns need more than the fixed length";
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST(IndexPrintDialog, HeaderAndFooterSwitchTheirControls)
{
    DialogRun d("idxdlg4", 3);
    ASSERT_TRUE(d.ok);
    d.modal([&](HWND dlg, IndexPreview* rec) {
        IndexPrintDlgParam* p = rec->dlp;
        HWND hdr = rec->hPage[2];
        struct Case {
            int box;
            std::vector<int> controls;
        } cases[] = {{IDC_PIX_HEADER, {IDC_PIX_TITLE, IDC_PIX_TITLELABEL, IDC_PIX_LOGO}},
                     {IDC_PIX_FOOTER, {IDC_PIX_DATE, IDC_PIX_PAGENUMBER}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            if (IsDlgButtonChecked(hdr, c.box) != BST_CHECKED)
                kvClick(hdr, c.box);
            for (int id : c.controls)
                EXPECT_TRUE(enabled(hdr, id));
            kvClick(hdr, c.box);
            for (int id : c.controls)
                EXPECT_FALSE(enabled(hdr, id));
        }
        EXPECT_EQ(p->bHeader, 0);
        EXPECT_EQ(p->bFooter, 0);
        EXPECT_EQ(idxHeaderHeight(p), 0.0f);
        // The edition without the correction hides it.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(rec->hPage[1], IDC_PIX_CORRECT)));
        EXPECT_EQ(p->pSheet->bCorrect, 0);
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST(IndexPrintDialog, NoFilesWithAFixedLengthShowNoPage)
{
    DialogRun d("idxdlg5", 0);
    ASSERT_TRUE(d.ok);
    d.modal([&](HWND dlg, IndexPreview* rec) {
        EXPECT_EQ(rec->dlp->nPageCount, 0);
        EXPECT_EQ(textOf(dlg, IDC_PIX_PAGE) + L"/" + textOf(dlg, IDC_PIX_PAGES), L"0/0");
        EXPECT_FALSE(enabled(dlg, IDC_PIX_PREV));
        EXPECT_FALSE(enabled(dlg, IDC_PIX_NEXT));
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
}

// OK refuses without a machine (the dialog stays), then ends with the roll machine chosen.
TEST(IndexPrintDialog, OkNeedsAMachineThatCanPrint)
{
    DialogRun d("idxdlg6", 3);
    ASSERT_TRUE(d.ok);
    std::wstring message;
    const int r = d.modal([&](HWND dlg, IndexPreview* rec) {
        HWND gen = rec->hPage[0];
        HWND combo = GetDlgItem(gen, IDC_PIX_MACHINE);
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        kvClickOpen(dlg, IDOK);
        HWND box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        message = kvAnswerBox(box, IDOK).text;
        kvWaitGone(box);
        EXPECT_TRUE(IsWindowVisible(dlg)) << "the dialog stays open";
        for (int i = 0; i < static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i)
            if (static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, i, 0)) == d.rf.index)
                kvChoose(gen, IDC_PIX_MACHINE, i);
        EXPECT_EQ(kvItemText(gen, IDC_PIX_PORT), std::wstring(d.rf.port.begin(), d.rf.port.end()));
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(message, L"出力機器が選択されていません。");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(d.run->p->nMcnIndex, d.rf.index);
}

// The dialog never opens on a record the fill left without machine folder or sheet.
TEST(IndexPrintDialog, AHalfFilledRecordOpensNoDialog)
{
    IndexPrintDlgParam* p = static_cast<IndexPrintDlgParam*>(jMemAlloc(sizeof(IndexPrintDlgParam)));
    idxParamInit(p);
    idxParamSetDefaults(p, NULL);
    EXPECT_EQ(jIndexPrintRunDialog(NULL, p), 0);
    p->pSheet = idxSheetCreate();
    EXPECT_EQ(jIndexPrintRunDialog(NULL, p), 0) << "no machine folder";
    EXPECT_EQ(jIndexPrintDlg(NULL, NULL), 0) << "no frame";
    idxParamClose(p);
    jMemFree(p);
}

// ---- the texts of an index page ------------------------------------------------------------

namespace {

// The interface language of the program: the installed KVFRONT's translation table (its
// resource 314), Japanese (1) or English (0).
struct Language {
    HMODULE kvfront = NULL;
    explicit Language(int lang)
    {
        kvfront = LoadLibraryExW(kvDistPath(L"KVFRONT.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        jTransOpen();
        if (kvfront)
            jTransLoad(kvfront, 314);
        jTransSetLang(lang);
    }
    ~Language()
    {
        jTransClose();
        if (kvfront)
            FreeLibrary(kvfront);
    }
};

// Dots of ink of a decoded page in a box given in mm from the page's top-left corner.
long inkIn(const RjPrintedPage& p, double dpiX, double dpiY, double x0, double y0, double x1, double y1)
{
    long n = 0;
    for (int y = static_cast<int>(y0 * dpiY / 25.4); y < static_cast<int>(y1 * dpiY / 25.4); ++y)
        for (int x = static_cast<int>(x0 * dpiX / 25.4); x < static_cast<int>(x1 * dpiX / 25.4); ++x)
            n += p.dot(x, y);
    return n;
}

}  // namespace

// An index page on the roll printer holds, besides its thumbnails and logo, every text the
// settings ask for: the file names under the thumbnails (names on, 3 mm), the title in the header,
// the date at the footer's left and the page number at its right (they were all missing). The
// print job is named in the interface's language (Shift-JIS showed as "(²ÝÃÞ¯¸½ÌßØÝÄ)" in the
// English queue list).
TEST(IndexPrintTexts, ARollPageHoldsItsNamesTitleDateAndPageNumber)
{
    const struct {
        int lang;
        const char* job;
    } cases[] = {{1, "ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄ"}, {0, "Index Print"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang ? "Japanese" : "English");
        Language lang(c.lang);
        ASSERT_TRUE(lang.kvfront);
        RollFolder rf;
        ASSERT_TRUE(rf.setUp(c.lang ? "idxtexts-ja" : "idxtexts-en"));
        IndexRun run(rf, 3);
        EXPECT_STREQ(run.p->di.szJob, c.job);
        jStrCopyBounded(run.p->szTitle, sizeof run.p->szTitle, "Shop signs");
        run.p->bDate = 1;
        run.p->bLogo = 0;  // the header's right end stays free of ink
        idxLayout(run.p);
        jPdevSetDevInfo(run.dev, &run.p->di);
        ASSERT_EQ(indexPrintExecute(NULL, run.dev, run.p), 0) << jPdevGetLastError(run.dev);
        std::vector<RjCmd> cmds;
        ASSERT_TRUE(rjDecode(kvReadFile(std::wstring(rf.port.begin(), rf.port.end())), cmds));
        const std::vector<RjPrintedPage> pages = rjPrintedPages(cmds);
        ASSERT_EQ(pages.size(), 1u);
        const RjPrintedPage& pg = pages[0];
        const MachineRecord* m = jdxPdevMcnGetMcnInfo(rf.dir, rf.index);
        const double dx = m->nDpiX, dy = m->nDpiY;
        EXPECT_NEAR(pg.width * 25.4 / dx, 200.0, 0.5);
        EXPECT_NEAR(pg.height * 25.4 / dy, 287.0, 0.5);
        // Header: the title at the left of its top 6.5 mm; nothing right of it.
        EXPECT_GT(inkIn(pg, dx, dy, 5, 5, 60, 11.5), 300) << "no title";
        EXPECT_EQ(inkIn(pg, dx, dy, 120, 5, 195, 15), 0);
        // Names: 3 mm high, 1.5 mm under each thumbnail (40 mm at 21.5 mm from the top), centred.
        for (int k = 0; k < 3; ++k) {
            const double x0 = 5 + k * 43;
            EXPECT_GT(inkIn(pg, dx, dy, x0 + 5, 63, x0 + 35, 66), 100) << "no name under thumbnail " << k;
            EXPECT_EQ(inkIn(pg, dx, dy, x0, 61.6, x0 + 40, 62.9), 0) << "the name is not below its thumbnail " << k;
        }
        // Footer: the date at the left of its bottom 3 mm, the page number at the right.
        EXPECT_GT(inkIn(pg, dx, dy, 5, 279, 45, 282), 100) << "no date";
        EXPECT_GT(inkIn(pg, dx, dy, 160, 279, 195, 282), 100) << "no page number";
        EXPECT_EQ(inkIn(pg, dx, dy, 70, 279, 130, 282), 0) << "the footer's middle holds ink";
    }
}

// The same page on a Windows printer (the PDF printer KV_PDF): pdf-boxes-check.sh reads the
// PDF back and finds ink where each text belongs, and none where none does.
TEST(IndexPrintTexts, APdfPageHoldsItsTexts)
{
    char job[64] = "", expected[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("KV_IDXPDF_JOB", job, sizeof job) ||
        !GetEnvironmentVariableA("KV_IDXPDF_EXPECTED", expected, sizeof expected))
        GTEST_SKIP() << "no job name for the PDF check";
    DeleteFileA(expected);  // no earlier run's file may stand for this one
    Language lang(1);
    const std::string folder = temp("idxpdf");
    CreateDirectoryA(folder.c_str(), NULL);
    kvCopyTree(kvDistPath(L"printer"), std::wstring(folder.begin(), folder.end()));
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
    ASSERT_NE(dir, nullptr);
    int index = -1;
    for (int i = 0; i < jdxPdevMcnGetNum(dir) && index < 0; ++i)
        if (jPdeviceIsWinPrinter(jdxPdevMcnGetMcnInfo(dir, i)) && strcmp(jdxPdevMcnGetMcnInfo(dir, i)->szOutFile, "KV_PDF") == 0)
            index = i;
    if (index < 0) {
        jdxPdevMcnClose(dir);
        GTEST_SKIP() << "no printer KV_PDF";
    }
    {
        IndexRun run(dir, index, 3);
        jStrCopyBounded(run.p->di.szJob, sizeof run.p->di.szJob, job);  // the PDF's name
        jStrCopyBounded(run.p->szTitle, sizeof run.p->szTitle, "Shop signs");
        run.p->bDate = 1;
        run.p->bLogo = 0;
        idxLayout(run.p);
        jPdevSetDevInfo(run.dev, &run.p->di);
        kvWriteFile(std::wstring(expected, expected + strlen(expected)) + L".start", "");
        ASSERT_EQ(indexPrintExecute(NULL, run.dev, run.p), 0) << jPdevGetLastError(run.dev);
    }
    jdxPdevMcnClose(dir);
    // Boxes in mm from the index page's top-left corner: "ink" ones must hold ink, "paper" ones none.
    std::string lines = "page 200 287\n"
                        "ink title 5 5 60 11.5\n"
                        "paper header 120 5 195 15\n"
                        "ink date 5 279 45 282\n"
                        "ink page-number 160 279 195 282\n"
                        "paper footer 70 279 130 282\n";
    for (int k = 0; k < 3; ++k) {
        char line[96];
        snprintf(line, sizeof line, "ink name%d %d 63 %d 66\npaper gap%d %d 61.8 %d 62.8\n", k, 10 + k * 43, 40 + k * 43, k,
                 5 + k * 43, 45 + k * 43);
        lines += line;
    }
    kvWriteFile(std::wstring(expected, expected + strlen(expected)), lines);
}

// The machine's port is a path: in the English interface its field shows the backslashes (the
// page's Japanese face drew them as yen signs); the Japanese interface keeps the page's face.
TEST(IndexPrintDialog, ThePortPathShowsItsBackslashesInEnglish)
{
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "Japanese" : "English");
        Language language(lang);
        DialogRun d(lang ? "idxdlgport-ja" : "idxdlgport-en", 3);
        ASSERT_TRUE(d.ok);
        std::string face, pageFace;
        std::wstring port;
        d.modal([&](HWND dlg, IndexPreview* rec) {
            HWND gen = rec->hPage[0];
            HWND combo = GetDlgItem(gen, IDC_PIX_MACHINE);
            for (int i = 0; i < static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i)
                if (static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, i, 0)) == d.rf.index)
                    kvChoose(gen, IDC_PIX_MACHINE, i);
            port = kvItemText(gen, IDC_PIX_PORT);
            LOGFONTA lf = {};
            GetObjectA(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(gen, IDC_PIX_PORT, WM_GETFONT, 0, 0)), sizeof lf, &lf);
            face = lf.lfFaceName;
            GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(gen, WM_GETFONT, 0, 0)), sizeof lf, &lf);
            pageFace = lf.lfFaceName;
            PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(port, std::wstring(d.rf.port.begin(), d.rf.port.end()));
        if (lang)
            EXPECT_EQ(face, pageFace);
        else
            EXPECT_EQ(face, "Tahoma") << "the page's face is " << pageFace;
    }
}
