// File > Print on the real frame: the print dialog with its pages and preview, driven by the
// messages a user's clicks and typing send; a Windows printer machine prints at once, a roll
// printer gets a hot-folder job that never replaces a waiting one.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devdlgs.h"
#include "docfile.h"
#include "drawtest.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdrawpdev.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "printcmd.h"
#include "pview.h"
#include "ruler.h"
#include "printdlgids.h"
#include "rjdecode.h"
#include "trans.h"
#include "winfind.h"

namespace {

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    return WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL) ? buf : "";
}

struct FindDlg {
    int control;  // a control the dialog has
    HWND found;
};

BOOL CALLBACK findDlgProc(HWND h, LPARAM lp)
{
            auto* f = reinterpret_cast<FindDlg*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            char cls[32] = "";
            GetClassNameA(h, cls, sizeof cls);
            if (pid == GetCurrentProcessId() && IsWindowVisible(h) && !strcmp(cls, "#32770") && GetDlgItem(h, f->control)) {
                f->found = h;
                return FALSE;
            }
            return TRUE;
}

HWND findDialog(int control)
{
    FindDlg f = {control, NULL};
    EnumWindows(findDlgProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

HWND waitDialog(int control, int ms = 10000)
{
    for (int t = 0; t < ms; t += 50) {
        HWND h = findDialog(control);
        if (h)
            return h;
        Sleep(50);
    }
    return NULL;
}

struct FindPage {
    int id;
    HWND found;
};

BOOL CALLBACK findPageProc(HWND h, LPARAM lp)
{
    auto* f = reinterpret_cast<FindPage*>(lp);
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (!strcmp(cls, "#32770") && GetDlgItem(h, f->id)) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

// The page (a child dialog) that holds the control.
HWND pageWith(HWND dlg, int id)
{
    FindPage f = {id, NULL};
    EnumChildWindows(dlg, findPageProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::string text(HWND w, int id)
{
    char b[256] = "";
    GetDlgItemTextA(w, id, b, sizeof b);
    return b;
}

// Types into an edit and leaves it, as the keyboard and a click elsewhere do.
void typeInto(HWND page, int id, const char* value)
{
    SendDlgItemMessageA(page, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

void click(HWND w, int id)
{
    HWND b = GetDlgItem(w, id);
    LRESULT style = GetWindowLongA(b, GWL_STYLE) & 0xF;
    if (style == BS_AUTORADIOBUTTON)
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0), [&] {
            for (int other : {IDC_PRN_NORMAL, IDC_PRN_DIVIDE, IDC_PRN_TILING})
                if (other != id && GetDlgItem(w, other))
                    SendDlgItemMessageA(w, other, BM_SETCHECK, BST_UNCHECKED, 0);
        }();
    else if (style == BS_AUTOCHECKBOX)
        SendMessageA(b, BM_SETCHECK, SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

void selectMachine(HWND dlg, const char* part)
{
    HWND combo = GetDlgItem(dlg, IDC_PRN_MACHINE);
    int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char b[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(b));
        if (strstr(b, part)) {
            SendMessageA(combo, CB_SETCURSEL, i, 0);
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PRN_MACHINE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            return;
        }
    }
}

// The dialog's picture as the screen shows it, into KV_SHOT_DIR\print-<name>.bmp when set.
void shot(HWND w, const char* name)
{
    char dir[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("KV_SHOT_DIR", dir, sizeof dir) || !dir[0])
        return;
    RedrawWindow(w, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT r;
    GetWindowRect(w, &r);
    const int cw = r.right - r.left, ch = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cw;
    bi.bmiHeader.biHeight = ch;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cw, ch, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const int stride = (cw * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * ch;
    char path[MAX_PATH + 64];
    snprintf(path, sizeof path, "%s\\print-%s-%s.bmp", dir, name, jTransGetLang() == 1 ? "ja" : "en");
    FILE* f = fopen(path, "wb");
    if (f) {
        fwrite(&fh, sizeof fh, 1, f);
        fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        fwrite(bits, stride * ch, 1, f);
        fclose(f);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
}

// Pixels of the print preview, as the screen shows it, within a few steps of a colour.
int previewPixels(HWND dlg, COLORREF c)
{
    HWND pv = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
    if (!pv)
        return -1;
    RedrawWindow(pv, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    Sleep(200);
    RECT rc;
    GetClientRect(pv, &rc);
    const int w = rc.right, h = rc.bottom;
    void* bits = NULL;
    HDC src = GetDC(pv);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = kvDib32(src, w, h, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    GdiFlush();
    int n = 0;
    for (int i = 0; bits && i < w * h; ++i) {
        const DWORD p = static_cast<const DWORD*>(bits)[i];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        n += abs(r - GetRValue(c)) + abs(g - GetGValue(c)) + abs(b - GetBValue(c)) <= 24;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(pv, src);
    return n;
}

// Pixels of the print preview tinted red (the divided print's tiles), whatever lies under them.
int previewTinted(HWND dlg)
{
    HWND pv = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
    if (!pv)
        return -1;
    RedrawWindow(pv, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc;
    GetClientRect(pv, &rc);
    void* bits = NULL;
    HDC src = GetDC(pv);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = kvDib32(src, rc.right, rc.bottom, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, src, 0, 0, SRCCOPY);
    GdiFlush();
    int n = 0;
    for (int i = 0; bits && i < rc.right * rc.bottom; ++i) {
        const DWORD p = static_cast<const DWORD*>(bits)[i];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        n += r > g + 60 && r > b + 60;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(pv, src);
    return n;
}


// ---- a roll printer's stream read back --------------------------------------------------------

// One copy of the drawing as the stream shows it: an inked rectangle, in dots.
struct InkBox {
    int x0, x1, y0, y1;
};

struct RollPage {
    int lines;  // raster lines, blank or not
    std::vector<InkBox> boxes;
};

// The inked rectangles of every page of a stream: the inked bands along each page and, in each
// band, the runs of dots across its middle line. The test drawings are solid rectangles apart.
bool rollCopies(const std::string& bytes, std::vector<RollPage>* pages)
{
    std::vector<RjCmd> cmds;
    if (!rjDecode(bytes, cmds))
        return false;
    pages->clear();
    std::vector<std::vector<std::pair<int, int>>> lines;
    auto endPage = [&] {
        if (lines.empty())
            return;
        std::vector<InkBox> boxes;
        for (size_t y = 0; y < lines.size();) {
            if (lines[y].empty()) {
                ++y;
                continue;
            }
            size_t end = y;
            while (end < lines.size() && !lines[end].empty())
                ++end;
            for (const auto& run : lines[(y + end) / 2])
                boxes.push_back(InkBox{run.first, run.second, static_cast<int>(y), static_cast<int>(end)});
            y = end;
        }
        pages->push_back(RollPage{static_cast<int>(lines.size()), boxes});
        lines.clear();
    };
    for (const RjCmd& c : cmds) {
        if (c.name == "M0")
            endPage();
        if (c.name != "T")
            continue;
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        const int n = static_cast<int>(c.dots.size()) * 8;
        for (int x = 0; x <= n; ++x) {
            const bool on = x < n && ((c.dots[x >> 3] >> (7 - (x & 7))) & 1);
            if (on && start < 0)
                start = x;
            if (!on && start >= 0) {
                // A gap of a few dots is the halftone, not the space between copies.
                if (!runs.empty() && start - runs.back().second < 8)
                    runs.back().second = x;
                else
                    runs.push_back({start, x});
                start = -1;
            }
        }
        lines.push_back(runs);
    }
    endPage();
    return true;
}

// The jobs waiting in the hot folder beside the program, by name.
std::string hotFolder()
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    *strrchr(exe, '\\') = 0;
    return std::string(exe) + "\\HotFolder";
}

std::vector<std::string> hotFolderFiles(const char* pattern = "KV3*.psx")
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((hotFolder() + "\\" + pattern).c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            names.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return names;
}

// The system's words for an error code, without their line end.
std::string systemReason(DWORD code)
{
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0, text, sizeof text, NULL);
    std::string r = text;
    while (!r.empty() && (r.back() == '\r' || r.back() == '\n' || r.back() == ' '))
        r.pop_back();
    return r;
}

// Ctrl, Shift and Alt held while the key goes down, as the frame hears a developer's chord.
void chord(HWND frame, UINT vk)
{
    BYTE saved[256], keys[256];
    GetKeyboardState(saved);
    memcpy(keys, saved, sizeof keys);
    keys[VK_CONTROL] = keys[VK_SHIFT] = keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    frameOnKeyDown(frame, vk, 0);
    SetKeyboardState(saved);
}

class PrintDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        char lang[16] = "";
        GetEnvironmentVariableA("KV_PRINT_LANG", lang, sizeof lang);
        jTransSetLang(strcmp(lang, "en") == 0 ? 0 : 1);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000, 800,
                                 NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
        // A machine folder of the test's own: the layout's module, its first machine with a
        // file port; and the Windows printers.
        folder_ = narrow(kvTempDir()) + "\\printer";
        CreateDirectoryA(folder_.c_str(), NULL);
        kvCopyTree(kvDistPath(L"printer"), std::wstring(folder_.begin(), folder_.end()));
        FrameInfo* fi = jFrameGetInfo(frame_);
        lstrcpynA(fi->szMcnFolder, folder_.c_str(), sizeof fi->szMcnFolder);
        jPdevSetMcnFolder(folder_.c_str());
        HMCNDIR dir = jdxPdevMcnOpenDir(folder_.c_str(), PDEV_MCN_MODULES);
        if (dir && jdxPdevMcnGetNum(dir) > 0) {
            MachineRecord m = *jdxPdevMcnGetMcnInfo(dir, 0);
            rollName_ = m.szName;
            dpmX_ = m.nDpiX / 25.4;
            dpmY_ = m.nDpiY / 25.4;
            if (jPdeviceLoadMachine(&m) || jPdeviceOpenMachine(&m)) {
                typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
                auto setPort = kvProc<SetPortFn>(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort");
                std::string port = folder_ + "\\roll.prn";
                if (setPort && setPort(&m, "", port.c_str()))
                    jPdeviceSaveMachine(&m);
                jPdeviceCloseMachine(&m);
            }
        }
        if (dir)
            jdxPdevMcnClose(dir);
    }
    static void TearDownTestSuite()
    {
        HWND client = jFrameGetMdiClient(frame_);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        pump();
        MSG m;
        while (PeekMessageA(&m, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    HWND newDoc()
    {
        PaperInfo p = {};
        p.fWidth = 210.0f;
        p.fHeight = 297.0f;
        HWND d = jDocNewFromPaper(frame_, &p);
        pump();
        // Something to see: two shapes and a Japanese text.
        HGDB gdb = jDocGetGdb(d);
        if (gdb) {
            testRect(gdb, 20, 180, 120, 270, RGB(230, 0, 0));
            testRect(gdb, 90, 30, 190, 150, RGB(0, 90, 220));
            testText(gdb, "\x88\xf3\x8d\xfc\x83\x65\x83\x58\x83\x67", 30, 170, 16, 16, 0);
            jObjDownFlg(gdb, -1, DFLG_NEW);
        }
        return d;
    }
    // A document of one black rectangle, its paper as large as the rectangle and a margin.
    HWND rectDoc(float w, float h, float margin)
    {
        PaperInfo p = {};
        p.fWidth = w + 2 * margin;
        p.fHeight = h + 2 * margin;
        HWND d = jDocNewFromPaper(frame_, &p);
        pump();
        HGDB gdb = jDocGetGdb(d);
        if (gdb) {
            const ViewPaper* vp = jdxGDB_GetPaper(gdb);
            testRect(gdb, vp->x + margin, vp->y + margin, vp->x + margin + w, vp->y + margin + h, RGB(0, 0, 0));
            jObjDownFlg(gdb, -1, DFLG_NEW);
        }
        return d;
    }
    // A document of w x h mm holding rectangles of one colour, each {x0, y0, x1, y1} in mm from
    // the paper's bottom-left corner.
    HWND rectsDoc(float w, float h, COLORREF c, std::initializer_list<std::array<float, 4>> rects)
    {
        PaperInfo p = {};
        p.fWidth = w;
        p.fHeight = h;
        HWND d = jDocNewFromPaper(frame_, &p);
        pump();
        HGDB gdb = d ? jDocGetGdb(d) : NULL;
        if (gdb) {
            const ViewPaper* vp = jdxGDB_GetPaper(gdb);
            for (const auto& r : rects)
                testRect(gdb, vp->x + r[0], vp->y + r[1], vp->x + r[2], vp->y + r[3], c);
            jObjDownFlg(gdb, -1, DFLG_NEW);
        }
        return d;
    }
    // File > Print straight to the roll printer (the developer setting "direct printing only"),
    // its stream read back into the copies of each page, in mm.
    struct MmBox {
        float x0, x1, y0, y1;
        float w() const { return x1 - x0; }
        float h() const { return y1 - y0; }
    };
    struct MmPage {
        float length;
        std::vector<MmBox> copies;
    };
    std::vector<MmPage> printToRoll(HWND doc, std::function<void(HWND)> hand)
    {
        const std::string port = folder_ + "\\roll.prn";
        DeleteFileA(port.c_str());
        const unsigned flags = jAppGetDevFlags();
        jAppSetDevFlags(flags | kDevFlagDirectOnly);
        printWith(doc, [&](HWND dlg) {
            selectMachine(dlg, rollName_.c_str());
            hand(dlg);
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        jAppSetDevFlags(flags);
        std::vector<RollPage> dots;
        std::vector<MmPage> out;
        EXPECT_TRUE(rollCopies(kvReadFile(std::wstring(port.begin(), port.end())), &dots)) << "no stream in " << port;
        for (const RollPage& page : dots) {
            out.push_back(MmPage{static_cast<float>(page.lines / dpmY_), {}});
            for (const InkBox& b : page.boxes)
                out.back().copies.push_back(MmBox{static_cast<float>(b.x0 / dpmX_), static_cast<float>(b.x1 / dpmX_),
                                                  static_cast<float>(b.y0 / dpmY_), static_cast<float>(b.y1 / dpmY_)});
        }
        return out;
    }
    // Runs File > Print while `hand` plays the user in the dialog from another thread.
    void printWith(HWND doc, std::function<void(HWND)> hand, std::vector<std::string>* messages = NULL)
    {
        (void)doc;
        std::atomic<bool> ran(false);
        std::thread user([&] {
            HWND dlg = waitDialog(IDC_PRN_MACHINE);
            if (dlg) {
                Sleep(300);
                hand(dlg);
                ran = true;
            }
        });
        // Any other dialog (a message box) is read and closed, so that the test fails, not hangs.
        std::atomic<bool> stop(false);
        std::vector<std::string> others;
        std::thread watcher([&] {
            while (!stop) {
                HWND box = ran ? findDialog(0xFFFF) : NULL;
                if (box && !GetDlgItem(box, IDC_PRN_MACHINE)) {
                    others.push_back(text(box, 0xFFFF));
                    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    Sleep(300);
                }
                Sleep(50);
            }
        });
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_PRINT, 0), 0);
        user.join();
        stop = true;
        watcher.join();
        EXPECT_TRUE(ran) << "no print dialog";
        if (messages)
            *messages = others;
        else
            for (const std::string& o : others)
                ADD_FAILURE() << "unexpected message: " << o;
        pump();
    }
    static HWND frame_;
    static std::string folder_, rollName_;
    static double dpmX_, dpmY_;
};

HWND PrintDialogTest::frame_;
std::string PrintDialogTest::folder_;
std::string PrintDialogTest::rollName_;
double PrintDialogTest::dpmX_ = 1;
double PrintDialogTest::dpmY_ = 1;

}  // namespace

TEST_F(PrintDialogTest, PagesClampWhatIsTypedAndTheModesSwitchTheirPage)
{
    HWND doc = newDoc();
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_SCALEON);
        ASSERT_NE(simple, nullptr);
        shot(dlg, "normal");
        // The preview pictures the document: its red and its blue rectangle.
        EXPECT_GT(previewPixels(dlg, RGB(230, 0, 0)), 200);
        EXPECT_GT(previewPixels(dlg, RGB(0, 90, 220)), 200);
        click(simple, IDC_PRS_SCALEON);
        typeInto(simple, IDC_PRS_SCALE, "5");
        EXPECT_EQ(text(simple, IDC_PRS_SCALE), "10");
        typeInto(simple, IDC_PRS_SCALE, "999");
        EXPECT_EQ(text(simple, IDC_PRS_SCALE), "700");
        // Off shows 100 again.
        click(simple, IDC_PRS_SCALEON);
        EXPECT_EQ(text(simple, IDC_PRS_SCALE), "100");
        typeInto(simple, IDC_PRS_OFFX, "12.345");
        EXPECT_EQ(text(simple, IDC_PRS_OFFX), "12.35");
        // Tiling clears the offsets; its page shows.
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_SPACEX);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(IsWindowVisible(tile));
        EXPECT_FALSE(IsWindowVisible(simple));
        EXPECT_EQ(text(simple, IDC_PRS_OFFX), "0.00");
        typeInto(tile, IDC_PRT_SPACEX, "600");
        EXPECT_EQ(text(tile, IDC_PRT_SPACEX), "600");  // stored as 500, shown as typed
        shot(dlg, "tiling");
        // Divide: the A4 paper in A5-sized tiles.
        click(dlg, IDC_PRN_DIVIDE);
        HWND div = pageWith(dlg, IDC_PRD_DIVW);
        ASSERT_NE(div, nullptr);
        EXPECT_TRUE(IsWindowVisible(div));
        typeInto(div, IDC_PRD_DIVW, "110");
        typeInto(div, IDC_PRD_DIVH, "160");
        typeInto(div, IDC_PRD_OVERLAP, "10");
        EXPECT_EQ(text(div, IDC_PRD_GRID), jTransText("%d×%d枚", NULL) == std::string("%dx%d sheets") ? "2x2 sheets" : "2\x81\x7e" "2\x96\x87");
        shot(dlg, "divide");
        // A drag along the ruler from the guide at 110 mm (one guide a tile step: 0, 110, 210):
        // 8 mm past the guide before it changes nothing, 112 mm past it makes the tiles 112 mm wide.
        HWND ruler = GetDlgItem(dlg, kPviewScaleH);
        ASSERT_NE(ruler, nullptr);
        RECT rr;
        GetWindowRect(ruler, &rr);
        ScaleNotify n = {};
        n.hWnd = ruler;
        n.nMsg = WM_LBUTTONUP;
        n.bDrag = 1;
        n.xScreen = (rr.left + rr.right) / 2;
        n.yScreen = (rr.top + rr.bottom) / 2;
        n.nDir = 0;
        n.fPress = 110.0f;
        n.fRelease = 8.0f;
        SendMessageA(dlg, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        EXPECT_EQ(text(div, IDC_PRD_DIVW), "110.00");
        n.fRelease = 112.0f;
        SendMessageA(dlg, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        EXPECT_EQ(text(div, IDC_PRD_DIVW), "112.00");
        EXPECT_EQ(text(div, IDC_PRD_GRID), jTransText("%d×%d枚", NULL) == std::string("%dx%d sheets") ? "2x2 sheets" : "2\x81\x7e" "2\x96\x87");
        typeInto(div, IDC_PRD_DIVW, "110");
        EXPECT_EQ(text(div, IDC_PRD_DIVW), "110.00");
        // The options page.
        HWND tab = GetDlgItem(dlg, IDC_PRN_TAB);
        TabCtrl_SetCurSel(tab, 1);
        NMHDR nm = {tab, IDC_PRN_TAB, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(dlg, WM_NOTIFY, IDC_PRN_TAB, reinterpret_cast<LPARAM>(&nm));
        HWND opt = pageWith(dlg, IDC_PRO_JOBS);
        ASSERT_NE(opt, nullptr);
        EXPECT_TRUE(IsWindowVisible(opt));
        typeInto(opt, IDC_PRO_JOBS, "0");
        EXPECT_EQ(text(opt, IDC_PRO_JOBS), "1");
        shot(dlg, "options");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

// The hidden row count and page output method of the tiling page each carry their label in the
// interface's language, hidden with them, on their row and left of them, its text whole; the
// methods keep their Japanese names in both languages.
TEST_F(PrintDialogTest, TheTilingPagesHiddenControlsHaveTheirLabels)
{
    HWND doc = newDoc();
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        // Cancelled however the checks end.
        struct Closer {
            HWND dlg;
            ~Closer() { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
        } closer{dlg};
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        ASSERT_NE(tile, nullptr);
        const bool ja = jTransGetLang() == 1;
        const struct {
            int id;
            const char* label;
        } cases[] = {{IDC_PRT_ROWS, ja ? "1ﾍﾟｰｼﾞ当たりの列数：" : "Columns per page:"},
                     {IDC_PRT_METHOD, ja ? "ﾍﾟｰｼﾞ出力方法：" : "Page output:"}};
        const std::wstring cut = kvCutTexts(tile);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            wchar_t wide[64];
            MultiByteToWideChar(932, 0, c.label, -1, wide, 64);
            HWND control = GetDlgItem(tile, c.id);
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE);
            RECT cr;
            GetWindowRect(control, &cr);
            HWND label = NULL;
            for (HWND w = GetWindow(tile, GW_CHILD); w && !label; w = GetWindow(w, GW_HWNDNEXT)) {
                wchar_t t[64] = L"", cls[16] = L"";
                GetWindowTextW(w, t, 64);
                GetClassNameW(w, cls, 16);
                if (!lstrcmpiW(cls, L"Static") && !wcscmp(t, wide))
                    label = w;
            }
            ASSERT_NE(label, nullptr) << "no label";
            EXPECT_FALSE(GetWindowLongA(label, GWL_STYLE) & WS_VISIBLE);
            RECT lr;
            GetWindowRect(label, &lr);
            EXPECT_LE(lr.right, cr.left);
            EXPECT_LT(lr.top, cr.bottom);
            EXPECT_GT(lr.bottom, cr.top);
            EXPECT_EQ(cut.find(wide), std::wstring::npos) << "cut";
        }
        const char* methods[] = {"文書として出力", "文書として出力(Bandごと)", "ﾍﾟｰｼﾞとして出力"};
        HWND combo = GetDlgItem(tile, IDC_PRT_METHOD);
        ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
        for (int i = 0; i < 3; ++i) {
            wchar_t got[64] = L"", want[64];
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(got));
            MultiByteToWideChar(932, 0, methods[i], -1, want, 64);
            EXPECT_STREQ(got, want) << i;
        }
    });
}

// Types a number of copies as the keyboard does: each change counts.
void setCopies(HWND tile, const char* n)
{
    SendDlgItemMessageA(tile, IDC_PRT_COPIES, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(n));
    SendMessageA(tile, WM_COMMAND, MAKEWPARAM(IDC_PRT_COPIES, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(tile, IDC_PRT_COPIES)));
    SendMessageA(tile, WM_COMMAND, MAKEWPARAM(IDC_PRT_COPIES, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(tile, IDC_PRT_COPIES)));
}

TEST_F(PrintDialogTest, ATilingPrintAfterAScaledPrintPrintsItsCopiesAtFullSize)
{
    HWND doc = rectDoc(100, 40, 5);  // a 100 x 40 mm rectangle on a 110 x 50 mm paper
    ASSERT_NE(doc, nullptr);
    auto normal = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_SCALEON);
        typeInto(simple, IDC_PRS_ROLLW, "610");
        click(simple, IDC_PRS_SCALEON);
        typeInto(simple, IDC_PRS_SCALE, "20");
    });
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_EQ(normal[0].copies.size(), 1u);
    EXPECT_NEAR(normal[0].copies[0].w(), 20, 1);
    EXPECT_NEAR(normal[0].copies[0].h(), 8, 1);
    // Tiling turns Enlargement / Reduction off: the dialog and its preview show full-size copies.
    auto tiled = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_TILING);
        EXPECT_EQ(IsDlgButtonChecked(pageWith(dlg, IDC_PRS_SCALEON), IDC_PRS_SCALEON), (UINT)BST_UNCHECKED);
        setCopies(pageWith(dlg, IDC_PRT_COPIES), "4");
    });
    ASSERT_EQ(tiled.size(), 1u);
    ASSERT_EQ(tiled[0].copies.size(), 4u);  // five fit across 610 mm: one row
    for (const MmBox& b : tiled[0].copies) {
        EXPECT_NEAR(b.w(), 100, 1);
        EXPECT_NEAR(b.h(), 40, 1);
    }
    EXPECT_NEAR(tiled[0].copies[1].x0 - tiled[0].copies[0].x0, 115, 1);  // the paper and 5 mm
}

TEST_F(PrintDialogTest, EveryTilingPrintLaysTheCopiesItIsAskedFor)
{
    HWND doc = rectDoc(200, 60, 5);  // 210 x 70 mm: one across a 300 mm roll
    ASSERT_NE(doc, nullptr);
    auto two = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        typeInto(tile, IDC_PRS_ROLLW, "300");
        setCopies(tile, "2");
    });
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].copies.size(), 2u);
    // The next print of three copies: three down one strip, whatever the last print laid.
    auto three = printToRoll(doc, [&](HWND dlg) { setCopies(pageWith(dlg, IDC_PRT_COPIES), "3"); });
    ASSERT_EQ(three.size(), 1u);
    ASSERT_EQ(three[0].copies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(three[0].copies[i].w(), 200, 1);
        EXPECT_NEAR(three[0].copies[i].h(), 60, 1);
    }
    EXPECT_NEAR(fabs(three[0].copies[1].y0 - three[0].copies[0].y0), 75, 1);
    EXPECT_NEAR(fabs(three[0].copies[2].y0 - three[0].copies[1].y0), 75, 1);
}

TEST_F(PrintDialogTest, CentringCentresThePosterAcrossTheRollWithoutFeedingBlankMedia)
{
    HWND doc = rectDoc(100, 40, 5);
    ASSERT_NE(doc, nullptr);
    auto centred = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_CENTRE);
        typeInto(simple, IDC_PRS_ROLLW, "610");
        SendMessageA(simple, WM_COMMAND, MAKEWPARAM(IDC_PRS_CENTRE, BN_CLICKED), 0);
        EXPECT_EQ(text(simple, IDC_PRS_OFFX), "250.00");
        EXPECT_EQ(text(simple, IDC_PRS_OFFY), "0.00");
    });
    ASSERT_EQ(centred.size(), 1u);
    ASSERT_EQ(centred[0].copies.size(), 1u);
    EXPECT_NEAR(centred[0].copies[0].x0, 255, 1);
    EXPECT_LT(centred[0].length, 60);  // the poster's paper and the printer's lead, no more
}

TEST_F(PrintDialogTest, CentringAFractionalPaperKeepsItAtFullSize)
{
    HWND doc = rectDoc(205.9f, 269.4f, 5);  // Letter: 215.9 x 279.4 mm
    ASSERT_NE(doc, nullptr);
    auto centred = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_CENTRE);
        typeInto(simple, IDC_PRS_ROLLW, "914");
        SendMessageA(simple, WM_COMMAND, MAKEWPARAM(IDC_PRS_CENTRE, BN_CLICKED), 0);
        EXPECT_EQ(text(simple, IDC_PRS_OFFX), "349.05");
        EXPECT_EQ(text(simple, IDC_PRS_SCALE), "100");
        EXPECT_EQ(IsDlgButtonChecked(simple, IDC_PRS_SCALEON), (UINT)BST_UNCHECKED) << "the scale stays off";
    });
    ASSERT_EQ(centred.size(), 1u);
    ASSERT_EQ(centred[0].copies.size(), 1u);
    EXPECT_NEAR(centred[0].copies[0].w(), 205.9, 1);
    EXPECT_NEAR(centred[0].copies[0].x0, 349.05 + 5, 1);
}

// Presses the left button on a ruler at a pixel, moves and releases it at another, as the mouse does.
void dragRuler(HWND ruler, int from, int to)
{
    RECT rc;
    GetClientRect(ruler, &rc);
    const bool across = rc.right > rc.bottom;
    auto at = [&](int p) { return across ? MAKELPARAM(p, rc.bottom / 2) : MAKELPARAM(rc.right / 2, p); };
    SendMessageA(ruler, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    SendMessageA(ruler, WM_MOUSEMOVE, MK_LBUTTON, at((from + to) / 2));
    SendMessageA(ruler, WM_MOUSEMOVE, MK_LBUTTON, at(to));
    SendMessageA(ruler, WM_LBUTTONUP, 0, at(to));
}

// The pixel of a value along a preview ruler.
int rulerPixel(HWND ruler, float v)
{
    const ScaleInfo* si = static_cast<const ScaleInfo*>(GetPropA(ruler, kScale2Class));
    if (!si)
        return -1;
    RECT rc;
    GetClientRect(ruler, &rc);
    const float d = (v - si->fOrigin) * si->fScale;
    if (si->nDir == 0)
        return static_cast<int>(si->nMode ? rc.right - d : d);
    return static_cast<int>(si->nMode ? d : rc.bottom - d - 1);
}

TEST_F(PrintDialogTest, ATileEdgeIsDraggedAlongTheRulerByHand)
{
    HWND doc = newDoc();
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_DIVIDE);
        HWND div = pageWith(dlg, IDC_PRD_DIVW);
        ASSERT_NE(div, nullptr);
        HWND ruler = GetDlgItem(dlg, kPviewScaleH);
        ASSERT_NE(ruler, nullptr);
        // Every pixel of the mark's triangle but its outermost takes the guide.
        for (int off = -3; off <= 3; ++off) {
            SCOPED_TRACE(off);
            typeInto(div, IDC_PRD_DIVW, "110");
            typeInto(div, IDC_PRD_DIVH, "160");
            typeInto(div, IDC_PRD_OVERLAP, "10");
            const int mark = rulerPixel(ruler, 110.0f);
            ASSERT_GT(mark, 0);
            dragRuler(ruler, mark + off, rulerPixel(ruler, 150.0f));
            float w = static_cast<float>(atof(text(div, IDC_PRD_DIVW).c_str()));
            EXPECT_NEAR(w, 150.0f, 2.0f);
        }
        // The paper's far edge is no tile edge to move.
        typeInto(div, IDC_PRD_DIVW, "110");
        dragRuler(ruler, rulerPixel(ruler, 210.0f), rulerPixel(ruler, 180.0f));
        EXPECT_EQ(text(div, IDC_PRD_DIVW), "110.00");
        // A drag lands on a pixel's fraction of a millimetre: the size is what the edit shows,
        // so 104.999 mm cuts the 210 mm paper into two columns, not three.
        typeInto(div, IDC_PRD_OVERLAP, "0");
        RECT rr;
        GetWindowRect(ruler, &rr);
        ScaleNotify n = {};
        n.hWnd = ruler;
        n.nMsg = WM_LBUTTONUP;
        n.bDrag = 1;
        n.xScreen = (rr.left + rr.right) / 2;
        n.yScreen = (rr.top + rr.bottom) / 2;
        n.fPress = 110.0f;
        n.fRelease = 104.999f;
        SendMessageA(dlg, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        EXPECT_EQ(text(div, IDC_PRD_DIVW), "105.00");
        EXPECT_EQ(text(div, IDC_PRD_GRID).substr(0, 1), "2");
        shot(dlg, "dragged");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

// The preview's view and where a millimetre of its paper lies in it.
struct PreviewView {
    HWND view;
    ViewRecord rec;
    int height;
    POINT at(float x, float y) const
    {
        POINT p = {static_cast<LONG>(lroundf((x - rec.fOriginX) * rec.fScaleX)),
                   static_cast<LONG>(lroundf(height - (y - rec.fOriginY) * rec.fScaleY))};
        return p;
    }
};

PreviewView previewView(HWND dlg)
{
    PreviewView pv = {};
    pv.view = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
    HGDB gdb = pv.view ? reinterpret_cast<HGDB>(SendMessageA(pv.view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (const ViewRecord* v = gdb ? jViewGetView(gdb) : NULL)
        pv.rec = *v;
    RECT rc = {};
    GetClientRect(pv.view, &rc);
    pv.height = rc.bottom;
    return pv;
}

// A drag with the left button in a window, as the mouse makes it.
void dragIn(HWND w, POINT from, POINT to)
{
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= 4; ++i)
        SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

// The box (mm on the preview's paper: left, right, bottom, top, y up) of what the preview shows
// in a colour.
bool previewBox(HWND dlg, COLORREF c, float box[4])
{
    PreviewView pv = previewView(dlg);
    RedrawWindow(pv.view, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    Sleep(200);
    RECT rc;
    GetClientRect(pv.view, &rc);
    void* bits = NULL;
    HDC src = GetDC(pv.view);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = kvDib32(src, rc.right, rc.bottom, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, src, 0, 0, SRCCOPY);
    GdiFlush();
    int l = -1, r = -1, t = -1, b = -1;
    for (int y = 0; bits && y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x) {
            const DWORD p = static_cast<const DWORD*>(bits)[y * rc.right + x];
            const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
            if (abs(pr - GetRValue(c)) + abs(pg - GetGValue(c)) + abs(pb - GetBValue(c)) > 24)
                continue;
            if (l < 0 || x < l)
                l = x;
            if (x > r)
                r = x;
            if (t < 0)
                t = y;
            b = y;
        }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(pv.view, src);
    if (l < 0 || !(pv.rec.fScaleX > 0) || !(pv.rec.fScaleY > 0))
        return false;
    box[0] = l / pv.rec.fScaleX + pv.rec.fOriginX;
    box[1] = (r + 1) / pv.rec.fScaleX + pv.rec.fOriginX;
    box[2] = (pv.height - (b + 1)) / pv.rec.fScaleY + pv.rec.fOriginY;
    box[3] = (pv.height - t) / pv.rec.fScaleY + pv.rec.fOriginY;
    return true;
}

// The left and right edges (mm on the preview's paper) of what the preview shows in a colour.
bool previewSpan(HWND dlg, COLORREF c, float* left, float* right)
{
    float box[4];
    if (!previewBox(dlg, c, box))
        return false;
    *left = box[0];
    *right = box[1];
    return true;
}

// A colour under the divided preview's red tint.
COLORREF tinted(COLORREF c)
{
    return RGB((255 * 127 + GetRValue(c) * 128) / 255, GetGValue(c) * 128 / 255, GetBValue(c) * 128 / 255);
}

TEST_F(PrintDialogTest, TheImageMovedOnThePreviewPrintsWhereItWasLeft)
{
    HWND doc = rectDoc(100, 40, 5);
    ASSERT_NE(doc, nullptr);
    float offX = 0, offY = 0;
    auto moved = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_OFFX);
        typeInto(simple, IDC_PRS_ROLLW, "300");
        PreviewView pv = previewView(dlg);
        ASSERT_GT(pv.rec.fScaleX, 0.0f);
        // The roll starts at y = 0 and runs down; the image's middle is (55, -25) mm.
        dragIn(pv.view, pv.at(55, -25), pv.at(55 + 60, -25 - 20));
        offX = static_cast<float>(atof(text(simple, IDC_PRS_OFFX).c_str()));
        offY = static_cast<float>(atof(text(simple, IDC_PRS_OFFY).c_str()));
        const float px = 1.0f / pv.rec.fScaleX;  // a pixel of the preview, mm
        EXPECT_NEAR(offX, 60, 2 * px);
        EXPECT_NEAR(offY, 20, 2 * px);
        shot(dlg, "moved");
    });
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(moved[0].copies.size(), 1u);
    EXPECT_NEAR(moved[0].copies[0].x0, offX + 5, 1);
    EXPECT_NEAR(moved[0].copies[0].w(), 100, 1);
    // Along the roll: the offset and the paper's margin more than without it.
    auto still = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_OFFX);
        typeInto(simple, IDC_PRS_OFFX, "0");
        typeInto(simple, IDC_PRS_OFFY, "0");
    });
    ASSERT_EQ(still.size(), 1u);
    EXPECT_NEAR(moved[0].length - still[0].length, offY, 1);
}

TEST_F(PrintDialogTest, WidthFitScalesThePosterToTheRollAndTurnsTheScaleOn)
{
    HWND doc = rectDoc(100, 40, 5);  // 110 mm paper on a 330 mm roll: 300 %
    ASSERT_NE(doc, nullptr);
    auto fitted = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_FITW);
        typeInto(simple, IDC_PRS_ROLLW, "330");
        SendMessageA(simple, WM_COMMAND, MAKEWPARAM(IDC_PRS_FITW, BN_CLICKED), 0);
        EXPECT_EQ(IsDlgButtonChecked(simple, IDC_PRS_SCALEON), (UINT)BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(simple, IDC_PRS_SCALE)));
        const int pct = atoi(text(simple, IDC_PRS_SCALE).c_str());
        EXPECT_GE(pct, 299);
        EXPECT_LE(pct, 300);
        EXPECT_EQ(text(simple, IDC_PRS_OFFY), "0.00");
    });
    ASSERT_EQ(fitted.size(), 1u);
    ASSERT_EQ(fitted[0].copies.size(), 1u);
    EXPECT_NEAR(fitted[0].copies[0].w(), 300, 4);
    EXPECT_NEAR(fitted[0].copies[0].h(), 120, 2);
}

TEST_F(PrintDialogTest, ARollWidthOfNothingIsThePapersWidth)
{
    HWND doc = rectDoc(200, 60, 5);
    ASSERT_NE(doc, nullptr);
    auto tiled = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        // No width, or less than a millimetre: refused, the paper's width stands on both pages.
        for (const char* typed : {"0", "-50", "0.5", "0.999"}) {
            SCOPED_TRACE(typed);
            typeInto(tile, IDC_PRS_ROLLW, "300");
            typeInto(tile, IDC_PRS_ROLLW, typed);
            EXPECT_EQ(text(tile, IDC_PRS_ROLLW), "210.00");
            EXPECT_EQ(text(pageWith(dlg, IDC_PRS_SCALEON), IDC_PRS_ROLLW), "210.00");
        }
        typeInto(tile, IDC_PRS_ROLLW, "1");
        EXPECT_EQ(text(tile, IDC_PRS_ROLLW), "1.00");
        typeInto(tile, IDC_PRS_ROLLW, "0");
        setCopies(tile, "2");
    });
    ASSERT_EQ(tiled.size(), 1u);
    EXPECT_EQ(tiled[0].copies.size(), 2u);  // one across the paper's width, two down
    // A document that carries such a width opens on the paper's width.
    jDocGetInfo(doc)->print.fRollWidth = 0.5f;
    printWith(doc, [&](HWND dlg) {
        EXPECT_EQ(text(pageWith(dlg, IDC_PRT_COPIES), IDC_PRS_ROLLW), "210.00");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(PrintDialogTest, TheTilingPreviewShowsTheCopiesThePrintLays)
{
    HWND doc = newDoc();
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_ROLLW);
        typeInto(simple, IDC_PRS_ROLLW, "1118");
        const int one = previewPixels(dlg, RGB(230, 0, 0));
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        setCopies(tile, "4");
        shot(dlg, "tiled");
        const int four = previewPixels(dlg, RGB(230, 0, 0));
        EXPECT_GT(one, 100);
        EXPECT_NEAR(four, 4 * one, one / 2) << one;  // five A4 copies fit across 1118 mm: one row
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

// The rows of the preview that show a colour, counted as runs down the view: one a copy lying
// below the other.
int previewRuns(HWND dlg, COLORREF c)
{
    HWND pv = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
    if (!pv)
        return -1;
    RedrawWindow(pv, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc;
    GetClientRect(pv, &rc);
    void* bits = NULL;
    HDC src = GetDC(pv);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = kvDib32(src, rc.right, rc.bottom, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, src, 0, 0, SRCCOPY);
    GdiFlush();
    int runs = 0;
    bool before = false;
    for (int y = 0; bits && y < rc.bottom; ++y) {
        bool on = false;
        for (int x = 0; x < rc.right && !on; ++x) {
            const DWORD p = static_cast<const DWORD*>(bits)[y * rc.right + x];
            on = abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(c)) + abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(c)) +
                     abs(static_cast<int>(p & 0xFF) - GetBValue(c)) <= 24;
        }
        runs += on && !before;
        before = on;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(pv, src);
    return runs;
}

TEST_F(PrintDialogTest, TheTilingPreviewShowsEveryCopyDownTheRoll)
{
    // A 60 x 150 mm paper on its own width of roll: one copy across, three copies 460 mm down,
    // longer than the four widths of roll a preview paper has otherwise.
    const COLORREF red = RGB(230, 0, 0);
    HWND doc = rectsDoc(60, 150, red, {{5, 5, 55, 145}});
    ASSERT_NE(doc, nullptr);
    auto tiled = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        setCopies(tile, "3");
        shot(dlg, "tiled-three");
        EXPECT_EQ(previewRuns(dlg, red), 3);
        HWND view = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
        const ViewPaper* roll = jdxGDB_GetPaper(reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)));
        ASSERT_NE(roll, nullptr);
        EXPECT_GE(roll->h, 3 * 150 + 2 * 5);
        // One copy less: two.
        setCopies(tile, "2");
        EXPECT_EQ(previewRuns(dlg, red), 2);
        setCopies(tile, "3");
    });
    ASSERT_EQ(tiled.size(), 1u);
    EXPECT_EQ(tiled[0].copies.size(), 3u);
}

TEST_F(PrintDialogTest, TheNormalPreviewShowsABannerLongerThanFourRollWidthsWhole)
{
    // A 100 x 1000 mm banner on its own width of roll, a black block at its start and one at its
    // far end, 940 mm down the roll: past the four widths of roll a preview paper has otherwise.
    const COLORREF black = RGB(0, 0, 0);
    HWND doc = rectsDoc(100, 1000, black, {{10, 940, 90, 990}, {10, 10, 90, 60}});
    ASSERT_NE(doc, nullptr);
    auto rollLength = [](HWND dlg) {
        HWND view = GetDlgItem(dlg, IDC_PRN_PREVIEW + 1000);
        const ViewPaper* roll = jdxGDB_GetPaper(reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)));
        return roll ? roll->h : 0.0f;
    };
    auto printed = printToRoll(doc, [&](HWND dlg) {
        shot(dlg, "banner");
        EXPECT_EQ(previewRuns(dlg, black), 2) << "its start and its far end";
        EXPECT_GE(rollLength(dlg), 1000.0f);
        // Moved 300 mm down the roll: the roll runs on with it, and its far end still shows.
        typeInto(pageWith(dlg, IDC_PRS_OFFY), IDC_PRS_OFFY, "300");
        EXPECT_GE(rollLength(dlg), 1300.0f);
        EXPECT_EQ(previewRuns(dlg, black), 2) << "moved";
        shot(dlg, "banner-moved");
    });
    // The print is as long as the preview's roll, the banner 300 mm down it (the stream's lines
    // run from the page's end).
    ASSERT_EQ(printed.size(), 1u);
    const float length = printed[0].length;
    EXPECT_NEAR(length, 1300, 2);
    ASSERT_EQ(printed[0].copies.size(), 2u);
    EXPECT_NEAR(length - printed[0].copies[1].y1, 300 + 10, 1) << "its start";
    EXPECT_NEAR(length - printed[0].copies[0].y0, 300 + 990, 1) << "its far end";
}

TEST_F(PrintDialogTest, TheTilingPreviewLaysItsCopiesOverTheRollLessItsMargins)
{
    // A 200 mm wide poster on a 420 mm roll: two fit across, but with 20 mm margins on either side
    // one does, and the print lays them so.
    HWND doc = rectDoc(190, 60, 5);
    ASSERT_NE(doc, nullptr);
    DocInfo* di = jDocGetInfo(doc);
    ASSERT_NE(di, nullptr);
    di->srun.f17[0] = di->srun.f17[1] = 20.0f;
    float left = 0, right = 0;
    auto tiled = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_TILING);
        HWND tile = pageWith(dlg, IDC_PRT_COPIES);
        typeInto(tile, IDC_PRS_ROLLW, "420");
        setCopies(tile, "2");
        EXPECT_TRUE(previewSpan(dlg, RGB(0, 0, 0), &left, &right));
        shot(dlg, "margins");
    });
    EXPECT_LT(right - left, 200);  // one column
    ASSERT_EQ(tiled.size(), 1u);
    ASSERT_EQ(tiled[0].copies.size(), 2u);
    EXPECT_NEAR(tiled[0].copies[0].x0, tiled[0].copies[1].x0, 1);  // one above the other
}

// The copies the preview shows in a colour, as boxes in mm on the preview's paper (left, right,
// bottom, top; y up, the roll starting at 0 and running down): the bands of rows showing the
// colour, and in each band's middle row the runs across it.
std::vector<std::array<float, 4>> previewCopies(HWND dlg, COLORREF c)
{
    std::vector<std::array<float, 4>> boxes;
    PreviewView pv = previewView(dlg);
    RedrawWindow(pv.view, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc;
    GetClientRect(pv.view, &rc);
    void* bits = NULL;
    HDC src = GetDC(pv.view);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = kvDib32(src, rc.right, rc.bottom, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, src, 0, 0, SRCCOPY);
    GdiFlush();
    auto on = [&](int x, int y) {
        const DWORD p = static_cast<const DWORD*>(bits)[y * rc.right + x];
        return abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(c)) + abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(c)) +
                   abs(static_cast<int>(p & 0xFF) - GetBValue(c)) <= 24;
    };
    auto rowOn = [&](int y) {
        for (int x = 0; x < rc.right; ++x)
            if (on(x, y))
                return true;
        return false;
    };
    const float sx = pv.rec.fScaleX, sy = pv.rec.fScaleY;
    for (int y = 0; bits && sx > 0 && sy > 0 && y < rc.bottom;) {
        if (!rowOn(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end < rc.bottom && rowOn(end))
            ++end;
        const int mid = (y + end) / 2;
        for (int x = 0; x < rc.right;) {
            if (!on(x, mid)) {
                ++x;
                continue;
            }
            int right = x;
            while (right < rc.right && on(right, mid))
                ++right;
            boxes.push_back({x / sx + pv.rec.fOriginX, right / sx + pv.rec.fOriginX, (pv.height - end) / sy + pv.rec.fOriginY,
                             (pv.height - y) / sy + pv.rec.fOriginY});
            x = right;
        }
        y = end;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(pv.view, src);
    return boxes;
}

TEST_F(PrintDialogTest, TheTilingPreviewShowsEachCopyWhereThePrintLaysIt)
{
    // Four copies of a 100 x 40 mm rectangle (on a 110 x 50 mm paper) tiled on a roll: the print
    // lays them after the roll's left margin, and with crop marks after their room too, across
    // and down. The preview shows each where the print puts it, and the print lays every one.
    struct Case {
        const char* name;
        bool crop;
        float leftMargin;  // of the roll, mm
        const char* roll;
    } cases[] = {
        {"plain", false, 0, "300"},
        {"crop marks", true, 0, "300"},
        {"roll margins", false, 12, "300"},
        {"roll margins and crop marks", true, 12, "300"},
        // Two would fit across 250 mm, but one with the crop marks' room: four rows of one.
        {"crop marks leave one column", true, 0, "250"},
    };
    const COLORREF black = RGB(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND doc = rectDoc(100, 40, 5);
        ASSERT_NE(doc, nullptr);
        DocInfo* di = jDocGetInfo(doc);
        ASSERT_NE(di, nullptr);
        di->srun.f17[0] = di->srun.f17[1] = c.leftMargin;
        std::vector<std::array<float, 4>> shown;
        float px = 1;
        auto printed = printToRoll(doc, [&](HWND dlg) {
            click(dlg, IDC_PRN_TILING);
            if (c.crop)
                click(pageWith(dlg, IDC_PRO_CROP), IDC_PRO_CROP);
            HWND tile = pageWith(dlg, IDC_PRT_COPIES);
            typeInto(tile, IDC_PRS_ROLLW, c.roll);
            setCopies(tile, "4");
            shown = previewCopies(dlg, black);
            px = 1.0f / previewView(dlg).rec.fScaleX;
            if (c.crop && c.leftMargin > 0)
                shot(dlg, "tiled-where-printed");
        });
        ASSERT_EQ(printed.size(), 1u);
        const MmPage& page = printed[0];
        // The copies, not their crop marks.
        std::vector<MmBox> copies;
        for (const MmBox& b : page.copies)
            if (fabsf(b.w() - 100) < 2 && fabsf(b.h() - 40) < 2)
                copies.push_back(b);
        ASSERT_EQ(copies.size(), 4u);
        ASSERT_EQ(shown.size(), 4u);
        // The stream's lines run from the page's end: a copy's distance from the roll's start
        // is the page's length less its far edge. Both lists go row by row, left to right.
        std::sort(copies.begin(), copies.end(), [&](const MmBox& a, const MmBox& b) {
            return fabsf(a.y1 - b.y1) > 1 ? a.y1 > b.y1 : a.x0 < b.x0;
        });
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(shown[i][0], copies[i].x0, 1 + 2 * px) << "across the roll";
            EXPECT_NEAR(-shown[i][3], page.length - copies[i].y1, 1 + 2 * px) << "down the roll";
        }
        EXPECT_NEAR(copies[0].x0, c.leftMargin + (c.crop ? 10 : 0) + 5, 1);
    }
}

TEST_F(PrintDialogTest, AClickOnTheDividedPreviewSelectsTheTilesThatPrint)
{
    HWND doc = rectDoc(190, 100, 5);  // 200 x 110 mm, in four 110 x 60 mm tiles with 10 mm overlap
    ASSERT_NE(doc, nullptr);
    auto tiles = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_DIVIDE);
        HWND div = pageWith(dlg, IDC_PRD_DIVW);
        typeInto(div, IDC_PRD_DIVW, "110");
        typeInto(div, IDC_PRD_DIVH, "60");
        typeInto(div, IDC_PRD_OVERLAP, "10");
        PreviewView pv = previewView(dlg);
        // The divided paper runs from y = 0 up; the tiles from its top-left corner. A click in
        // the overlap of the first two columns takes the first; another adds the last tile.
        SendMessageA(pv.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pv.at(105, 100).x, pv.at(105, 100).y));
        SendMessageA(pv.view, WM_LBUTTONUP, 0, MAKELPARAM(pv.at(105, 100).x, pv.at(105, 100).y));
        EXPECT_EQ(text(div, IDC_PRD_SELECTED), jTransText("%d枚", NULL) == std::string("%d sheets") ? "1 sheets" : "1\x96\x87");
        SendMessageA(pv.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pv.at(180, 20).x, pv.at(180, 20).y));
        SendMessageA(pv.view, WM_LBUTTONUP, 0, MAKELPARAM(pv.at(180, 20).x, pv.at(180, 20).y));
        EXPECT_EQ(text(div, IDC_PRD_SELECTED), jTransText("%d枚", NULL) == std::string("%d sheets") ? "2 sheets" : "2\x96\x87");
        shot(dlg, "selected");
        // A grid of more than 99 columns cannot be printed.
        typeInto(div, IDC_PRD_DIVW, "11.5");
        typeInto(div, IDC_PRD_OVERLAP, "10");
        EXPECT_EQ(text(div, IDC_PRD_GRID), jTransText("分割できません", NULL));
        typeInto(div, IDC_PRD_DIVW, "110");
    });
    // Tiles 0 (top-left) and 3 (bottom-right) print, each a page of its own.
    ASSERT_EQ(tiles.size(), 2u);
    for (const MmPage& page : tiles) {
        ASSERT_EQ(page.copies.size(), 1u);
        EXPECT_NEAR(page.copies[0].h(), 55, 1.5);  // the rectangle within the tile
    }
}

TEST_F(PrintDialogTest, AfterADividedPrintTheNormalPreviewShowsNoTiles)
{
    HWND doc = rectDoc(190, 100, 5);
    ASSERT_NE(doc, nullptr);
    // Divided, then back to normal in the dialog: no tile is tinted any more.
    auto divided = printToRoll(doc, [&](HWND dlg) {
        click(dlg, IDC_PRN_DIVIDE);
        HWND div = pageWith(dlg, IDC_PRD_DIVW);
        typeInto(div, IDC_PRD_DIVW, "110");
        typeInto(div, IDC_PRD_DIVH, "60");
        EXPECT_GT(previewTinted(dlg), 1000);
        click(dlg, IDC_PRN_NORMAL);
        EXPECT_EQ(previewTinted(dlg), 0);
        click(dlg, IDC_PRN_DIVIDE);
    });
    EXPECT_EQ(divided.size(), 4u);
    // The next prints: normal, then the dialog once more; it opens on the normal preview.
    auto normal = printToRoll(doc, [&](HWND dlg) {
        EXPECT_GT(previewTinted(dlg), 1000);
        click(dlg, IDC_PRN_NORMAL);
        EXPECT_EQ(previewTinted(dlg), 0);
    });
    EXPECT_EQ(normal.size(), 1u);
    printWith(doc, [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRN_NORMAL), (UINT)BST_CHECKED);
        EXPECT_EQ(previewTinted(dlg), 0);
        shot(dlg, "normal-after-divided");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(PrintDialogTest, ATurnedPosterPrintsAsThePreviewShowsIt)
{
    // A black corner at the top left of a 100 x 60 mm paper: turned clockwise it lies at the
    // top right, 35 mm from the turned paper's left edge.
    PaperInfo paper = {};
    paper.fWidth = 100;
    paper.fHeight = 60;
    HWND doc = jDocNewFromPaper(frame_, &paper);
    pump();
    ASSERT_NE(doc, nullptr);
    HGDB gdb = jDocGetGdb(doc);
    const ViewPaper* vp = jdxGDB_GetPaper(gdb);
    testRect(gdb, vp->x + 10, vp->y + 35, vp->x + 40, vp->y + 55, RGB(0, 0, 0));
    jObjDownFlg(gdb, -1, DFLG_NEW);
    float shown = 0;
    auto turned = printToRoll(doc, [&](HWND dlg) {
        HWND simple = pageWith(dlg, IDC_PRS_OFFX);
        typeInto(simple, IDC_PRS_ROLLW, "300");
        click(dlg, IDC_PRN_ROTATE);
        EXPECT_EQ(text(dlg, IDC_PRN_PAPERW), "60.00");
        typeInto(simple, IDC_PRS_OFFX, "20");
        typeInto(simple, IDC_PRS_OFFY, "30");
        float right = 0;
        EXPECT_TRUE(previewSpan(dlg, RGB(0, 0, 0), &shown, &right));
        shot(dlg, "turned");
    });
    EXPECT_NEAR(shown, 20 + 35, 3);  // two pixels of the preview; turned the other way it would be 25
    ASSERT_EQ(turned.size(), 1u);
    ASSERT_EQ(turned[0].copies.size(), 1u);
    EXPECT_NEAR(turned[0].copies[0].x0, 20 + 35, 1);
    EXPECT_NEAR(turned[0].copies[0].w(), 20, 1);
    EXPECT_NEAR(turned[0].copies[0].h(), 30, 1);
    // The next print keeps the rotation: without the offset along the roll its page is that much
    // shorter, the blank lying before the poster.
    auto plain = printToRoll(doc, [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRN_ROTATE), (UINT)BST_CHECKED);
        HWND simple = pageWith(dlg, IDC_PRS_OFFX);
        typeInto(simple, IDC_PRS_OFFX, "20");
        typeInto(simple, IDC_PRS_OFFY, "0");
    });
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain[0].copies.size(), 1u);
    EXPECT_NEAR(turned[0].length - plain[0].length, 30, 1);
    EXPECT_NEAR(plain[0].copies[0].x0, 20 + 35, 1);
}

TEST_F(PrintDialogTest, TheTurnedPreviewTurnsThePictureClockwise)
{
    // A 100 x 60 mm paper: a green block 40 x 20 mm at the top left, a blue one 20 x 15 mm below
    // it. Turned clockwise the paper is 60 x 100 mm: the green block stands upright at the top
    // right (20 x 40 mm), the blue one at the top left (15 x 20 mm). (Not red: the divided
    // paper's guides are red.)
    PaperInfo paper = {};
    paper.fWidth = 100;
    paper.fHeight = 60;
    HWND doc = jDocNewFromPaper(frame_, &paper);
    pump();
    ASSERT_NE(doc, nullptr);
    HGDB gdb = jDocGetGdb(doc);
    const ViewPaper* vp = jdxGDB_GetPaper(gdb);
    const COLORREF green = RGB(0, 160, 0), blue = RGB(0, 90, 220);
    testRect(gdb, vp->x + 10, vp->y + 35, vp->x + 50, vp->y + 55, green);
    testRect(gdb, vp->x + 10, vp->y + 5, vp->x + 30, vp->y + 20, blue);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    // Each mode's turned paper: normal on the roll from its top-left corner (0, 0) down, divided
    // from the paper's top-right corner (0, 100).
    struct Case {
        const char* name;
        int button;
        float left, top;  // the turned paper's top-left corner in the preview
        bool tint;
    } cases[] = {{"normal", IDC_PRN_NORMAL, 0, 0, false}, {"divided", IDC_PRN_DIVIDE, -60, 100, true}};
    printWith(doc, [&](HWND dlg) {
        typeInto(pageWith(dlg, IDC_PRS_OFFX), IDC_PRS_ROLLW, "300");
        click(dlg, IDC_PRN_ROTATE);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            click(dlg, c.button);
            shot(dlg, (std::string("turned-") + c.name).c_str());
            float g[4], b[4];
            ASSERT_TRUE(previewBox(dlg, c.tint ? tinted(green) : green, g));
            ASSERT_TRUE(previewBox(dlg, c.tint ? tinted(blue) : blue, b));
            // From the turned paper's top-left corner, mm right and down.
            auto expectBox = [&](const float* got, float x0, float x1, float y0, float y1) {
                EXPECT_NEAR(got[0] - c.left, x0, 3);
                EXPECT_NEAR(got[1] - c.left, x1, 3);
                EXPECT_NEAR(c.top - got[3], y0, 3);
                EXPECT_NEAR(c.top - got[2], y1, 3);
            };
            expectBox(g, 35, 55, 10, 50);
            expectBox(b, 5, 20, 10, 30);
        }
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(PrintDialogTest, ThePrintsUndoStepIsNamedInTheInterfacesLanguage)
{
    HWND doc = rectDoc(50, 20, 5);
    ASSERT_NE(doc, nullptr);
    jPenworkTestRecord(1);
    printToRoll(doc, [&](HWND) {});
    char log[4096] = "";
    jPenworkTestLog(log, sizeof log);
    jPenworkTestRecord(0);
    const std::string want = std::string("JM_VIEW_BEGINUNDO \"") + (jTransGetLang() == 1 ? "\x8f\x6f\x97\xcd" : "PRINT") + "\"";
    EXPECT_NE(std::string(log).find(want), std::string::npos) << log;
}

TEST_F(PrintDialogTest, ARollPrinterWithoutPortIsRefusedAndTheRollWidthPickerShows)
{
    HWND doc = newDoc();
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        selectMachine(dlg, rollName_.c_str());
        EXPECT_NE(text(dlg, IDC_PRN_PORT), "");  // the stored file port
        HWND simple = pageWith(dlg, IDC_PRS_ROLLPICK);
        std::thread picker([&] {
            HWND pw = waitDialog(IDC_PW_LIST, 5000);
            if (pw) {
                shot(pw, "rollwidth");
                HWND list = GetDlgItem(pw, IDC_PW_LIST);
                SendMessageA(list, CB_SETCURSEL, 4, 0);  // 914 mm
                SendMessageA(pw, WM_COMMAND, MAKEWPARAM(IDC_PW_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                PostMessageA(pw, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
        });
        SendMessageA(simple, WM_COMMAND, MAKEWPARAM(IDC_PRS_ROLLPICK, BN_CLICKED), 0);
        picker.join();
        EXPECT_EQ(text(simple, IDC_PRS_ROLLW), "914.00");
        shot(dlg, "roll");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(PrintDialogTest, AWindowsPrinterMachinePrintsAtOnceWithoutAJob)
{
    HMCNDIR dir = jdxPdevMcnOpenDir(folder_.c_str(), 7);
    bool pdf = false;
    for (int i = 0; dir && i < jdxPdevMcnGetNum(dir); ++i)
        pdf = pdf || strcmp(jdxPdevMcnGetMcnInfo(dir, i)->szOutFile, "KV_PDF") == 0;
    if (dir)
        jdxPdevMcnClose(dir);
    if (!pdf)
        GTEST_SKIP() << "no printer KV_PDF";
    HWND doc = newDoc();
    char hot[MAX_PATH];
    GetModuleFileNameA(NULL, hot, MAX_PATH);
    *strrchr(hot, '\\') = 0;
    std::string hotFolder = std::string(hot) + "\\HotFolder";
    auto jobs = [&] {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((hotFolder + "\\KV3*.psx").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ++n;
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        return n;
    };
    int before = jobs();
    printWith(doc, [&](HWND dlg) {
        selectMachine(dlg, "KV_PDF");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(jobs(), before);
}

TEST_F(PrintDialogTest, ADrawingLargerThanTheWindowsPrintersPaperIsToldBeforePrinting)
{
    HMCNDIR dir = jdxPdevMcnOpenDir(folder_.c_str(), 7);
    bool pdf = false;
    for (int i = 0; dir && i < jdxPdevMcnGetNum(dir); ++i)
        pdf = pdf || strcmp(jdxPdevMcnGetMcnInfo(dir, i)->szOutFile, "KV_PDF") == 0;
    if (dir)
        jdxPdevMcnClose(dir);
    if (!pdf)
        GTEST_SKIP() << "no printer KV_PDF";
    // A 500 x 1000 mm poster on the A4 paper of the PDF printer.
    HWND doc = rectDoc(490, 990, 5);
    ASSERT_NE(doc, nullptr);
    printWith(doc, [&](HWND dlg) {
        selectMachine(dlg, "KV_PDF");
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        HWND box = NULL;
        for (int t = 0; t < 100 && !box; ++t) {
            Sleep(100);
            HWND b = findDialog(0xFFFF);
            box = b && !GetDlgItem(b, IDC_PRN_MACHINE) ? b : NULL;
        }
        ASSERT_NE(box, nullptr) << "no word before printing";
        const std::string said = text(box, 0xFFFF);
        EXPECT_NE(said.find("500"), std::string::npos) << said;
        EXPECT_NE(said.find("1000"), std::string::npos) << said;
        EXPECT_NE(said.find("210"), std::string::npos) << said;
        // In the interface's language, its two paragraphs apart.
        const char* warning = jTransGetLang() == 1 ? "左上の一部だけが印刷されます。\n\nこのまま印刷しますか？"
                                                   : "only its top-left part will print.\n\nPrint anyway?";
        EXPECT_NE(said.find(warning), std::string::npos) << said;
        // Cancel goes back to the dialog, which stays as it was.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        for (int t = 0; t < 50 && IsWindow(box); ++t)
            Sleep(100);
        EXPECT_TRUE(IsWindowVisible(dlg));
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

// OK pressed in the print dialog and the question it asks: its text, answered with a button.
std::string okAndAnswer(HWND dlg, int button, const char* shotName = NULL)
{
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND box = NULL;
    for (int t = 0; t < 100 && !box; ++t) {
        Sleep(100);
        HWND b = findDialog(0xFFFF);
        box = b && !GetDlgItem(b, IDC_PRN_MACHINE) ? b : NULL;
    }
    if (!box)
        return "";
    const std::string said = text(box, 0xFFFF);
    if (shotName)
        shot(box, shotName);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    for (int t = 0; t < 50 && IsWindow(box); ++t)
        Sleep(100);
    return said;
}

// The PDF printer KV_PDF among the test's machines.
bool pdfPrinter(const std::string& folder)
{
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
    bool pdf = false;
    for (int i = 0; dir && i < jdxPdevMcnGetNum(dir); ++i)
        pdf = pdf || strcmp(jdxPdevMcnGetMcnInfo(dir, i)->szOutFile, "KV_PDF") == 0;
    if (dir)
        jdxPdevMcnClose(dir);
    return pdf;
}

TEST_F(PrintDialogTest, ATilingPrintOnAWindowsPrinterIsAskedAboutOnlyWhenItsCopiesPassThePaper)
{
    if (!pdfPrinter(folder_))
        GTEST_SKIP() << "no printer KV_PDF";
    // Copies of a 110 x 50 mm paper (a 100 x 40 mm rectangle on it) tiled on the PDF printer's
    // A4 (210 x 297 mm): what the print lays on the paper is the copies as they lie across and
    // down, crop marks' room and all, not the roll's width. KV_PRNPDF_JOB names the first case's
    // print, whose PDF print/tests/pdf-boxes-check.sh reads back (ink and paper boxes, mm from the top-left).
    struct Case {
        const char* name;
        bool crop;
        const char* roll;
        const char* copies;
        const char* asked[2];  // the copies' extent the question names; none: no question
    } cases[] = {
        {"crop marks within the paper", true, "200", "2", {NULL, NULL}},  // 130 x 140 mm
        {"a roll wider than the paper", false, "400", "1", {NULL, NULL}},  // 110 x 50 mm
        {"copies past the paper's edge", true, "400", "2", {"260", "70"}},
        {"copies past the paper's end", false, "200", "6", {"110", "325"}},
    };
    char job[64] = "", expected[MAX_PATH] = "";
    const bool check = GetEnvironmentVariableA("KV_PRNPDF_JOB", job, sizeof job) &&
                       GetEnvironmentVariableA("KV_PRNPDF_EXPECTED", expected, sizeof expected);
    if (check)
        DeleteFileA(expected);  // no earlier run's file may stand for this one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND doc = rectDoc(100, 40, 5);
        ASSERT_NE(doc, nullptr);
        const bool checked = check && &c == &cases[0];
        if (checked) {
            SetWindowTextA(doc, job);  // the print's name, the PDF's
            kvWriteFile(std::wstring(expected, expected + strlen(expected)) + L".start", "");
        }
        printWith(doc, [&](HWND dlg) {
            selectMachine(dlg, "KV_PDF");
            click(dlg, IDC_PRN_TILING);
            if (c.crop)
                click(pageWith(dlg, IDC_PRO_CROP), IDC_PRO_CROP);
            HWND tile = pageWith(dlg, IDC_PRT_COPIES);
            typeInto(tile, IDC_PRS_ROLLW, c.roll);
            setCopies(tile, c.copies);
            if (!c.asked[0]) {
                // Any question is caught as an unexpected message; the print goes to the PDF.
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            const std::string said = okAndAnswer(dlg, IDCANCEL, c.crop ? "tile-past-paper" : NULL);
            ASSERT_FALSE(said.empty()) << "no word before printing";
            for (const char* n : {c.asked[0], c.asked[1], "210", "297"})
                EXPECT_NE(said.find(n), std::string::npos) << n << " in " << said;
            EXPECT_TRUE(IsWindowVisible(dlg));
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        if (checked) {
            // Two copies one below the other, 10 mm of crop-mark room before each and 20 mm
            // between them; boxes 2 mm inside the rectangles' edges and the gaps'.
            kvWriteFile(std::wstring(expected, expected + strlen(expected)),
                        "ink copy1 17 17 113 53\n"
                        "ink copy2 17 87 113 123\n"
                        "paper between 17 62 113 78\n"
                        "paper right 130 17 205 123\n"
                        "paper below 17 140 113 290\n");
        }
    }
}

TEST_F(PrintDialogTest, APageWiderThanTheRollIsToldBeforePrinting)
{
    // A poster turned across a roll as wide as its short side, and one moved past the roll's
    // edge on the preview.
    struct Case {
        const char* name;
        float w, h;
        const char* roll;
        bool rotate;
        const char* offX;
        const char* pageWidth;
        const char* rollWidth;
    } cases[] = {
        {"turned", 490, 990, "500", true, "0", "1000.0", "500.0"},
        {"moved", 100, 40, "300", false, "250", "360.0", "300.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND doc = rectDoc(c.w, c.h, 5);
        ASSERT_NE(doc, nullptr);
        auto printed = printToRoll(doc, [&](HWND dlg) {
            HWND simple = pageWith(dlg, IDC_PRS_OFFX);
            typeInto(simple, IDC_PRS_ROLLW, c.roll);
            if (c.rotate)
                click(dlg, IDC_PRN_ROTATE);
            typeInto(simple, IDC_PRS_OFFX, c.offX);
            const std::string said = okAndAnswer(dlg, IDCANCEL, c.rotate ? "rollwider" : NULL);
            ASSERT_FALSE(said.empty()) << "no word before printing";
            EXPECT_NE(said.find(c.pageWidth), std::string::npos) << said;
            EXPECT_NE(said.find(c.rollWidth), std::string::npos) << said;
            const char* warning = jTransGetLang() == 1 ? "\n\nこのまま印刷しますか？" : "\n\nPrint anyway?";
            EXPECT_NE(said.find(warning), std::string::npos) << said;
            // Cancel goes back to the dialog as it was; OK the second time prints.
            EXPECT_TRUE(IsWindowVisible(dlg));
            EXPECT_EQ(text(simple, IDC_PRS_ROLLW), std::string(c.roll) + ".00");
            EXPECT_FALSE(okAndAnswer(dlg, IDOK).empty());
        });
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].copies.size(), 1u);
    }
}

TEST_F(PrintDialogTest, ATilingCopyWiderThanTheRollShowsCrossedOutAndIsRefused)
{
    // A 300 mm wide poster (a 290 mm black rectangle) tiled on a roll it does not fit across:
    // too narrow, or wide enough but not with the crop marks' 10 mm either side. The print lays
    // no copy of it; the preview shows it past the roll's edge, crossed out, and OK says why.
    struct Case {
        const char* name;
        const char* roll;
        bool crop;
        const char* room;  // the roll's printable width the message names
    } cases[] = {
        {"narrower roll", "200", false, "200.0"},
        {"no room for the crop marks", "310", true, "290.0"},
    };
    const COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND doc = rectDoc(290, 60, 5);
        ASSERT_NE(doc, nullptr);
        auto printed = printToRoll(doc, [&](HWND dlg) {
            click(dlg, IDC_PRN_TILING);
            if (c.crop)
                click(pageWith(dlg, IDC_PRO_CROP), IDC_PRO_CROP);
            HWND tile = pageWith(dlg, IDC_PRT_COPIES);
            typeInto(tile, IDC_PRS_ROLLW, c.roll);
            setCopies(tile, "2");
            float box[4] = {};
            ASSERT_TRUE(previewBox(dlg, black, box)) << "no copy shown";
            const float px = 1.0f / previewView(dlg).rec.fScaleX;
            EXPECT_NEAR(box[1] - box[0], 290, 3 * px) << "the whole copy, once";
            EXPECT_GT(box[1], static_cast<float>(atof(c.room))) << "past the roll's printable width";
            EXPECT_GT(previewPixels(dlg, red), 0) << "crossed out";
            shot(dlg, c.crop ? "tile-too-wide-crop" : "tile-too-wide");
            const std::string said = okAndAnswer(dlg, IDOK, c.crop ? NULL : "tile-too-wide-said");
            EXPECT_NE(said.find("300.0"), std::string::npos) << said;
            EXPECT_NE(said.find(c.room), std::string::npos) << said;
            EXPECT_TRUE(IsWindowVisible(dlg)) << "the dialog stays";
            // On a roll it fits across, crop marks and all: laid as the print lays it, and
            // printed without a word.
            typeInto(tile, IDC_PRS_ROLLW, "400");
            EXPECT_EQ(previewPixels(dlg, red), 0);
            EXPECT_EQ(previewRuns(dlg, black), 2);
        });
        ASSERT_EQ(printed.size(), 1u);
        int copies = 0;
        for (const MmBox& b : printed[0].copies)
            copies += fabsf(b.w() - 290) < 2;
        EXPECT_EQ(copies, 2);
    }
}

TEST_F(PrintDialogTest, ARollPrinterGetsAHotFolderJobAndTheStationIsStarted)
{
    HWND doc = newDoc();
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    *strrchr(exe, '\\') = 0;
    const std::string hot = std::string(exe) + "\\HotFolder";
    auto jobs = [&] {
        std::vector<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((hot + "\\KV3*.psx").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                names.push_back(fd.cFileName);
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        return names;
    };
    const std::vector<std::string> before = jobs();
    std::vector<std::string> messages;
    printWith(
        doc,
        [&](HWND dlg) {
            selectMachine(dlg, rollName_.c_str());
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        &messages);
    std::vector<std::string> after = jobs();
    ASSERT_EQ(after.size(), before.size() + 1) << "no job in " << hot;
    // The new job's name (names are not given in order).
    std::string added;
    for (const std::string& n : after)
        if (std::find(before.begin(), before.end(), n) == before.end())
            added = n;
    ASSERT_FALSE(added.empty());
    // The test program's folder has no printer station: the user is told so.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], jTransText("ﾌﾟﾘﾝﾀｽﾃｰｼｮﾝの起動に失敗しました", NULL));
    // The job names the machine and prints through the device.
    HPDEV dev = jPdevOpen();
    std::string job = hot + "\\" + added;
    EXPECT_NE(jFileLoadDGXDev(job.c_str(), dev), 0);
    EXPECT_STREQ(jPdevGetMcn(dev)->szName, rollName_.c_str());
    jPdevClose(dev);
    for (const std::string& n : after)
        DeleteFileA((hot + "\\" + n).c_str());
}

TEST_F(PrintDialogTest, DirectPrintingOnlyTickedInTheDebugSettingsPrintsWithoutAJob)
{
    HWND doc = rectDoc(100, 40, 5);
    ASSERT_NE(doc, nullptr);
    const unsigned flags = jAppGetDevFlags();
    jAppSetDevFlags(0);
    // The developer's road: the debug settings on their key chord, the box ticked, OK.
    kvRunModal([&] { chord(frame_, VK_F12); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WD_DIRECT);
                   ASSERT_NE(dlg, nullptr);
                   kvClick(dlg, IDC_WD_DIRECT);
                   kvClick(dlg, IDOK);
                   kvWaitGone(dlg);
               });
    const std::string port = folder_ + "\\roll.prn";
    DeleteFileA(port.c_str());
    const std::vector<std::string> before = hotFolderFiles();
    printWith(doc, [&](HWND dlg) {
        selectMachine(dlg, rollName_.c_str());
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    jAppSetDevFlags(flags);
    EXPECT_EQ(hotFolderFiles(), before) << "a job was written into " << hotFolder();
    // The print went through the device into the machine's port: one page, the rectangle whole.
    std::vector<RollPage> pages;
    ASSERT_TRUE(rollCopies(kvReadFile(std::wstring(port.begin(), port.end())), &pages)) << "no stream in " << port;
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].boxes.size(), 1u);
    EXPECT_NEAR((pages[0].boxes[0].x1 - pages[0].boxes[0].x0) / dpmX_, 100, 1);
    EXPECT_NEAR((pages[0].boxes[0].y1 - pages[0].boxes[0].y0) / dpmY_, 40, 1);
}

TEST_F(PrintDialogTest, AJobThatCannotBeWrittenSaysSoAndWhy)
{
    HWND doc = rectDoc(100, 40, 5);
    ASSERT_NE(doc, nullptr);
    const std::vector<std::string> before = hotFolderFiles("KV3*.*");
    std::vector<std::string> messages;
    // The disk fills up half way through the job.
    jFilesAtomicTestFail(2);
    printWith(
        doc,
        [&](HWND dlg) {
            selectMachine(dlg, rollName_.c_str());
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        &messages);
    jFilesAtomicTestFail(0);
    ASSERT_EQ(messages.size(), 1u);
    // The sentence, then on a line below it the job's file in the hot folder and the system's
    // reason.
    const std::string said = messages[0];
    const std::string sentence = jTransText("ﾌﾟﾘﾝﾄｼﾞｮﾌﾞを書き込めませんでした。", NULL);
    EXPECT_EQ(said.substr(0, sentence.size() + 2), sentence + "\n\n") << said;
    const std::string file = hotFolder() + "\\KV3";
    EXPECT_EQ(said.find(file), sentence.size() + 2) << said;
    EXPECT_NE(said.find(".tmp: " + systemReason(ERROR_DISK_FULL)), std::string::npos) << said;
    // Nothing half-written is left for the station.
    EXPECT_EQ(hotFolderFiles("KV3*.*"), before);
}

TEST(HotFolderJob, AJobThatCannotBeWrittenNamesItsFileAndTheSystemsReason)
{
    std::string mcn = narrow(kvTempDir()) + "\\failmcn";
    CreateDirectoryA(mcn.c_str(), NULL);
    kvCopyTree(kvDistPath(L"printer"), std::wstring(mcn.begin(), mcn.end()));
    HMCNDIR dir = jdxPdevMcnOpenDir(mcn.c_str(), PDEV_MCN_MODULES);
    ASSERT_NE(dir, nullptr);
    DrawGDBOpenInfo info = {};
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 100, 100};
    jPdevSetArea(dev, area);
    ASSERT_EQ(jPdevSelectMcn(dev, dir, 0), 1);
    // A hot folder that is a file; a disk that fills up while the job is written.
    const std::string file = narrow(kvTempDir()) + "\\hotfile";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    const std::string full = narrow(kvTempDir()) + "\\hotfull";
    CreateDirectoryA(full.c_str(), NULL);
    const struct {
        const char* name;
        std::string folder;
        int failStep;
        std::string namedFile;  // the start of the file named
        DWORD error;            // 0: any
    } cases[] = {{"folder is a file", file, 0, file, 0}, {"disk full", full, 2, full + "\\KV3", ERROR_DISK_FULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jFilesAtomicTestFail(c.failStep);
        JobFailure why = {};
        char out[MAX_PATH] = "";
        EXPECT_EQ(hotFolderWriteJob(c.folder.c_str(), gdb, dev, NULL, out, sizeof out, &why), 0);
        jFilesAtomicTestFail(0);
        EXPECT_EQ(std::string(why.szFile).substr(0, c.namedFile.size()), c.namedFile);
        EXPECT_NE(why.dwError, 0u);
        if (c.error) {
            EXPECT_EQ(why.dwError, c.error);
        }
        EXPECT_FALSE(systemReason(why.dwError).empty());
    }
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((full + "\\*.*").c_str(), &fd);
    int left = 0;
    if (f != INVALID_HANDLE_VALUE) {
        do
            left += fd.cFileName[0] != '.';
        while (FindNextFileA(f, &fd));
        FindClose(f);
    }
    EXPECT_EQ(left, 0) << "a half-written job was left";
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    jdxPdevMcnClose(dir);
}

TEST(HotFolderJob, AJobNeverReplacesAWaitingOne)
{
    std::string folder = narrow(kvTempDir()) + "\\hot";
    CreateDirectoryA(folder.c_str(), NULL);
    std::string mcn = narrow(kvTempDir()) + "\\hotmcn";
    CreateDirectoryA(mcn.c_str(), NULL);
    kvCopyTree(kvDistPath(L"printer"), std::wstring(mcn.begin(), mcn.end()));
    HMCNDIR dir = jdxPdevMcnOpenDir(mcn.c_str(), PDEV_MCN_MODULES);
    ASSERT_NE(dir, nullptr);
    DrawGDBOpenInfo info = {};
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, 100, 100};
    jPdevSetArea(dev, area);
    ASSERT_EQ(jPdevSelectMcn(dev, dir, 0), 1);
    char first[MAX_PATH] = "", second[MAX_PATH] = "";
    // A job already waits under the name the next claims try first: the new jobs take others.
    jFilesJobTestStart(0x5A5A);
    const std::string stem = folder + "\\KV35A5A";
    HANDLE h = CreateFileA((stem + ".psx").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WriteFile(h, "waiting", 7, NULL, NULL) || true;
    CloseHandle(h);
    ASSERT_EQ(hotFolderWriteJob(folder.c_str(), gdb, dev, NULL, first, sizeof first), 1);
    ASSERT_EQ(hotFolderWriteJob(folder.c_str(), gdb, dev, NULL, second, sizeof second), 1);
    jFilesJobTestStart(-1);
    EXPECT_STRNE(first, second);
    std::string waiting;
    {
        HANDLE r = CreateFileA((stem + ".psx").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        char b[16] = "";
        DWORD got = 0;
        ReadFile(r, b, sizeof b - 1, &got, NULL);
        CloseHandle(r);
        waiting.assign(b, got);
    }
    EXPECT_EQ(waiting, "waiting");
    // No temporary is left behind, and both jobs load as jobs.
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "\\*.tmp").c_str(), &fd);
    EXPECT_EQ(f, INVALID_HANDLE_VALUE);
    if (f != INVALID_HANDLE_VALUE)
        FindClose(f);
    HPDEV back = jPdevOpen();
    jPdevSetMcnFolder(mcn.c_str());
    EXPECT_NE(jFileLoadDGXDev(first, back), 0);
    EXPECT_NE(jFileLoadDGXDev(second, back), 0);
    jPdevClose(back);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    jdxPdevMcnClose(dir);
}

TEST(PrintJobName, TheCaptionsFileTitleCutAtItsLastDot)
{
    char out[32];
    jPrintJobName("sign.final.dgx", out);
    EXPECT_STREQ(out, "sign.final");
    jPrintJobName("C:\\work\\a very long name of a sign that goes on and on.dgx", out);
    EXPECT_EQ(strlen(out), 31u);
    jPrintJobName("noext", out);
    EXPECT_STREQ(out, "noext");
}
