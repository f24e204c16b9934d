// Document windows on the real frame under the display: creation and defaults, layout,
// scrolling, the save question, Save As and opening back, the recent-file list.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "doccmds.h"
#include "docfile.h"
#include "command.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "frametest.h"
#include "jbase.h"
#include "kvtest.h"
#include "jdrawpaper.h"
#include "papersetup.h"
#include "jdrawfile.h"
#include "jknobset.h"
#include "jpenwork.h"
#include "lists.h"
#include "menus.h"
#include "kvapp.h"
#include "kvids.h"
#include "recent.h"
#include "selection.h"
#include "selops.h"
#include "serdlg.h"
#include "chartgen.h"
#include "choicedlg.h"
#include "ctxmenu.h"
#include "ruler.h"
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

// Answers the modal dialogs of this process from another thread, one after the other, as a
// user's hand would: a message box by its button, a file dialog by typing the name and pressing
// OK. A dialog beyond the planned ones is cancelled and counted, so that a test fails, not hangs.
class DialogHand {
public:
    struct Step {
        int button;
        std::string text;
    };
    void answer(int button, const std::string& text = std::string()) { plan({{button, text}}); }
    void plan(const std::vector<Step>& steps)
    {
        steps_ = steps;
        answered_ = 0;
        extra_ = 0;
        stop_ = false;
        worker_ = std::thread([this] { run(); });
    }
    // Stops the hand; true when every planned dialog was answered and no other came.
    bool done()
    {
        if (worker_.joinable()) {
            stop_ = true;
            worker_.join();
        }
        return answered_ == static_cast<int>(steps_.size()) && extra_ == 0;
    }
    std::vector<std::string> messages;  // static text of each answered dialog
    std::vector<std::string> paths;     // the file a question about a changed file names
    HWND countIn = NULL;                // a window whose children are counted at each dialog
    std::vector<int> childrenShown;
    std::string message;                // that of the first
    ~DialogHand() { done(); }

private:
    static BOOL CALLBACK find(HWND hwnd, LPARAM lp)
    {
        DialogHand* self = reinterpret_cast<DialogHand*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        char cls[32] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && !strcmp(cls, "#32770") &&
            std::find(self->seen_.begin(), self->seen_.end(), hwnd) == self->seen_.end()) {
            self->found_ = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    HWND next()
    {
        found_ = NULL;
        seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](HWND w) { return !IsWindow(w); }), seen_.end());
        EnumWindows(find, reinterpret_cast<LPARAM>(this));
        return found_;
    }
    void run()
    {
        DWORD quietSince = GetTickCount();
        for (;;) {
            HWND dlg = next();
            if (dlg) {
                Sleep(150);
                char buf[512] = "";
                HWND st = GetDlgItem(dlg, 0xFFFF);
                if (st)
                    GetWindowTextA(st, buf, sizeof buf);
                if (answered_ < static_cast<int>(steps_.size())) {
                    const Step& s = steps_[answered_];
                    messages.push_back(buf);
                    char shown[MAX_PATH] = "";
                    GetDlgItemTextA(dlg, IDC_DC_PATH, shown, sizeof shown);
                    paths.push_back(shown);
                    int children = 0;
                    for (HWND c = countIn ? GetWindow(countIn, GW_CHILD) : NULL; c; c = GetWindow(c, GW_HWNDNEXT))
                        ++children;
                    childrenShown.push_back(children);
                    if (answered_ == 0)
                        message = buf;
                    if (!s.text.empty()) {
                        SetDlgItemTextA(dlg, 1148, s.text.c_str());
                        SetDlgItemTextA(dlg, 1152, s.text.c_str());
                    }
                    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(s.button, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, s.button)));
                    ++answered_;
                } else {
                    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    ++extra_;
                }
                // Every dialog answered stays out of the search while it closes: under load a
                // file dialog is still shown after the box it opened has gone.
                seen_.push_back(dlg);
                quietSince = GetTickCount();
            }
            if (stop_ && (answered_ == static_cast<int>(steps_.size()) || GetTickCount() - quietSince > 3000))
                return;
            if (GetTickCount() - quietSince > 30000)
                return;
            Sleep(50);
        }
    }
    std::vector<Step> steps_;
    std::thread worker_;
    std::atomic<int> answered_{0};
    std::atomic<int> extra_{0};
    std::atomic<bool> stop_{false};
    HWND found_ = NULL;
    std::vector<HWND> seen_;
};

std::string fileBytes(const std::string& path)
{
    std::string b;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    char buf[65536];
    DWORD got = 0;
    while (f != INVALID_HANDLE_VALUE && ReadFile(f, buf, sizeof buf, &got, NULL) && got)
        b.append(buf, got);
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    return b;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD w = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &w, NULL) &&
              w == bytes.size();
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    return ok;
}

// The lines of a message.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            return out;
        at = nl + 1;
    }
}

// The system's own text of an error code in the interface's language, as a message shows it.
std::string systemReason(DWORD code)
{
    const WORD lang = jTransGetLang() == 1 ? MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
                                           : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    wchar_t w[512] = L"";
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, lang, w, 512, NULL);
    while (n && (w[n - 1] == L'\r' || w[n - 1] == L'\n' || w[n - 1] == L' '))
        w[--n] = 0;
    char a[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, NULL, NULL);
    return a;
}

// The interface language of the locale the test runs in (Japanese under code page 932), for the
// length of a test.
struct LocaleLanguage {
    int was = jTransGetLang();
    LocaleLanguage() { jTransSetLang(GetACP() == 932 ? 1 : 0); }
    ~LocaleLanguage() { jTransSetLang(was); }
};

std::string tempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string d = std::string(dir) + "kvdocs " + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(d.c_str(), NULL);
    return d;
}

}  // namespace
#include "envsetup.h"
#include "kvdialog.h"
#include "layers.h"
#include "toolhost.h"
namespace {

class DocWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        frame_ = kvTestFrameOpen(pump);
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
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        client_ = jFrameGetMdiClient(frame_);
        ASSERT_NE(client_, nullptr);
        jRecentFileInit(jFrameRecentFiles(frame_));
    }
    void TearDown() override
    {
        jWinDestroyDocuments(client_);
        pump();
    }
    HWND newDoc()
    {
        PaperInfo p = {};
        p.fWidth = 210.0f;
        p.fHeight = 297.0f;
        HWND d = jDocNewFromPaper(frame_, &p);
        pump();
        return d;
    }
    static LRESULT view(HWND doc, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
    {
        return SendMessageA(jDocGetView(doc), msg, wp, lp);
    }
    static HGDB gdb(HWND doc) { return jDocGetGdb(doc); }
    // The top-level objects of the document's drawing, in drawing order.
    static std::vector<int> topIds(HWND doc)
    {
        int n = 0;
        int* ids = jObjIDOpen(gdb(doc), &n);
        n = jObjSelectByScope(gdb(doc), n, ids, -1, 2);
        std::vector<int> out(ids, ids + (ids ? n : 0));
        if (ids)
            jObjIDClose(ids);
        return out;
    }
    static int objectCount(HWND doc)
    {
        int n = 0;
        int* ids = jObjIDOpen(gdb(doc), &n);
        n = jObjSelectByScope(gdb(doc), n, ids, -1, 2);
        jObjIDClose(ids);
        return n;
    }
    // A rectangle drawn with the rectangle tool through the view, as the mouse does it.
    static void drawRect(HWND doc, int x0, int y0, int x1, int y1)
    {
        HWND v = jDocGetView(doc);
        SendMessageA(v, JM_VIEW_TOOL_RECT, 0, 0);
        SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        for (int i = 1; i <= 4; ++i)
            SendMessageA(v, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
        SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
        pump();
    }
    // The text of the menu item with id, searched through every sub-menu; "" when there is none.
    static std::string menuText(HMENU menu, UINT id)
    {
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                std::string t = menuText(sub, id);
                if (!t.empty())
                    return t;
            } else if (GetMenuItemID(menu, i) == id) {
                char b[300] = "";
                GetMenuStringA(menu, i, b, sizeof b, MF_BYPOSITION);
                return b;
            }
        }
        return "";
    }
    // The window menu's item of a document window (the MDI client numbers them from kMdiFirstChildId).
    static std::string windowMenuItem(HWND doc)
    {
        HMENU bar = GetMenu(frame_);
        for (UINT id = kMdiFirstChildId; id < kMdiFirstChildId + 16; ++id) {
            std::string t = menuText(bar, id);
            // "&1 caption": the number with its mnemonic, a blank, the caption.
            size_t blank = t.find(' ');
            if (blank != std::string::npos && t.substr(blank + 1) == caption(doc))
                return t;
        }
        return "";
    }
    // The single document window of the image-inlay screen, shown.
    HWND singleWindow()
    {
        DocCreateInfo ci;
        jDocInitCreateInfo(&ci);
        ci.nParam0 = 1;
        HWND d = jDocCreateWindow(frame_, GetModuleHandleA(NULL), FALSE, &ci);
        pump();
        return d;
    }
    // A part of the frame's status bar; "<too long>" past 63 characters.
    static std::wstring statusPart(int part)
    {
        HWND bar = jFrameGetStatusBar(frame_);
        wchar_t t[64] = L"";
        if (LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0)) >= 64)
            return L"<too long>";
        SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(t));
        return t;
    }
    static std::string caption(HWND w)
    {
        char b[300] = "";
        GetWindowTextA(w, b, sizeof b);
        return b;
    }
    static HWND frame_;
    HWND client_ = NULL;
};

HWND DocWinTest::frame_;

INT_PTR CALLBACK noPage(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The settings dialog and its four pages show every text whole in both languages.
TEST(SettingsDialogResources, EveryTextFitsInBothLanguages)
{
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(nullptr, host);
    for (const wchar_t* page : {L"IDD_SETUPENV_BASE", L"IDD_SETUPENV_EDIT", L"IDD_SETUPENV_DIR", L"IDD_SETUPENV_OUT",
                                L"IDD_SETUPENV_COLOR"}) {
        for (const std::wstring name : {std::wstring(page), std::wstring(page) + L"_ENG"}) {
            HWND d = CreateDialogParamW(GetModuleHandleA(NULL), name.c_str(), host, noPage, 0);
            ASSERT_NE(nullptr, d) << name;
            EXPECT_EQ(L"", kvCutTexts(d)) << name;
            DestroyWindow(d);
        }
    }
    DestroyWindow(host);
}

TEST_F(DocWinTest, NewDocumentsAreNumberedAndCarryTheirDefaults)
{
    HWND a = jDocNew(client_);
    HWND b = jDocNew(client_);
    ASSERT_TRUE(a && b);
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    std::string text = jDocNewFileText();
    EXPECT_EQ("\x90\x56\x8B\x4B\x90\x7D\x96\xCA", text);  // 新規図面
    // The counter goes on whatever was closed.
    std::string first = caption(a);
    (void)first;
    HWND c = jDocNew(client_);
    ASSERT_TRUE(c);
    int n = atoi(caption(c).c_str() + text.size());
    EXPECT_GE(n, 3);
    EXPECT_EQ(0, caption(c).compare(0, text.size(), text));
    EXPECT_EQ(1, jDocIsUntitled(c));
    pump();
    EXPECT_NE("", windowMenuItem(c)) << "the window menu lists the caption, not the creation title";

    DocInfo* di = jDocGetInfo(c);
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(c, di->hWnd);
    EXPECT_EQ(jFrameGetInfo(frame_), di->pFrameInfo);
    EXPECT_EQ(100.0f, di->paper.fWidth);
    EXPECT_EQ(0, di->paper.bLandPaper);
    EXPECT_EQ(0, di->print.nMode);
    EXPECT_EQ(1, di->print.bBgColor);
    EXPECT_EQ(4, di->srun.nCopies);
    EXPECT_EQ(1, di->srun.nRows);
    EXPECT_EQ(0x10, di->srun.dwFlags);
    EXPECT_EQ(0.0f, di->mmDataFrame[2]);
    for (int id : {ID_DOC_HSCROLL, ID_DOC_VSCROLL, ID_DOC_SCROLLCORNER, ID_DOC_HSCALE, ID_DOC_VSCALE,
                   ID_DOC_SCALECORNER, ID_VIEW})
        EXPECT_NE(nullptr, jWinFindChild(c, id)) << id;

    HGDB g = gdb(c);
    ASSERT_NE(g, nullptr);
    const ViewPaper* p = jViewGetPaper(g);
    EXPECT_EQ(210.0f, p->w);
    EXPECT_EQ(297.0f, p->h);
    EXPECT_EQ(0xAE9990u, jViewGetView(g)->crBack);
    int layers = jViewGetLayerNum(g);
    ASSERT_GE(layers, 1);
    EXPECT_EQ(0, jViewGetWriteLayer(g));
    for (int i = 0; i < layers; ++i) {
        char name[32];
        snprintf(name, sizeof name, "\xDA\xB2\xD4\xB0%d", i);  // ﾚｲﾔｰ%d
        EXPECT_STREQ(name, jViewGetLayerName(g, i));
        EXPECT_EQ(0x19, jViewGetLayerFlg(g, i) & 0x19);
    }
    EXPECT_EQ(0, view(c, JM_VIEW_GETSHOWGRID));
    EXPECT_EQ(0, view(c, JM_VIEW_GETSNAPGRID));
    EXPECT_EQ(0, view(c, JM_VIEW_GETSHOWGUIDE));
    EXPECT_EQ(0, view(c, JM_VIEW_GETSNAPGUIDE));
    GridInfo grid = {};
    view(c, JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&grid));
    EXPECT_EQ(10.0f, grid.fSpaceX);
    EXPECT_EQ(0x858585u, grid.cr);
    GuideStyle gs = {8, 0};
    view(c, JM_VIEW_GETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs));
    EXPECT_EQ(0xFF6642u, gs.cr);
    const EnvSettings* env = jFrameGetInfo(frame_)->pEnv;
    EXPECT_EQ(env->bUndoUse ? env->nUndoMax : 0, view(c, JM_VIEW_GETUNDOMAX));
}

// Paste follows the object clipboard; the ribbon-preview check follows the document.
TEST_F(DocWinTest, MenuFollowsTheClipboardAndTheRibbonPreview)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    jFrameLoadMenu(frame_, 2, 0);  // the roll-printer set has the ribbon preview
    HMENU menu = GetMenu(frame_);
    auto grey = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    auto checked = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    jObjClipEmpty();
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(grey(IDM_EDIT_PASTE)) << "nothing to paste";
    drawRect(d, 40, 40, 120, 100);
    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_SELECTALL, 0);
    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_COPY, 0);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(grey(IDM_EDIT_PASTE)) << "the copied rectangle can be pasted";
    EXPECT_FALSE(checked(IDM_VIEW_RIBBONPREVIEW));
    jDocGetInfo(d)->nPreview = 1;
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(checked(IDM_VIEW_RIBBONPREVIEW));
    jObjClipEmpty();
    jFrameLoadMenu(frame_, 1, 0);
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(d), 0);
}

// A print, the print dialog's preview and a device's bands picture the drawing with a view record
// of their own, and the drawing hands every object to the document's ribbon-preview callback
// then: the objects show all the same; only with the ribbon preview on (every object flagged for
// it) is a fill outside the ribbons' colours blanked to the paper.
TEST_F(DocWinTest, TheDrawingPicturedOutsideItsViewShowsItsObjects)
{
    HWND d = newDoc();
    ASSERT_NE(d, nullptr);
    drawRect(d, 40, 40, 120, 100);
    ASSERT_EQ(1, objectCount(d));
    // Half a millimetre a pixel, the whole paper, as the print's region drawing sets it up.
    auto darkPixels = [&] {
        const ViewPaper* paper = jdxGDB_GetPaper(gdb(d));
        const int w = 105, h = 149;
        void* bits = NULL;
        HDC dc = CreateCompatibleDC(NULL);
        HBITMAP bmp = kvDib32(dc, w, h, &bits);
        HGDIOBJ old = SelectObject(dc, bmp);
        ViewRecord v = {};
        v.nWidth = w;
        v.nHeight = h;
        v.dwSize = sizeof v;
        v.dwFlags = DVIEW_NOPAPER | DVIEW_NOSELMARKS;
        v.fScaleX = v.fScaleY = 0.5f;
        v.fOriginX = paper ? paper->x : 0;
        v.fOriginY = paper ? paper->y : 0;
        v.fQuality = 1.0f;
        v.crBack = RGB(255, 255, 255);
        DrawCtx ctx;
        int n = -1;
        if (bits && jViewCtxInit(&ctx, dc, gdb(d), &v, w, h) && jViewDrawGDB(&ctx, NULL)) {
            GdiFlush();
            n = 0;
            for (int i = 0; i < w * h; ++i)
                n += (static_cast<const DWORD*>(bits)[i] & 0xFFFFFF) != 0xFFFFFF;
        }
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        return n;
    };
    EXPECT_GT(darkPixels(), 20) << "the rectangle is pictured";
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    ASSERT_EQ(1, jDocGetInfo(d)->nPreview);
    EXPECT_EQ(0, darkPixels()) << "in the ribbon preview a fill in no ribbon colour is blanked";
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    EXPECT_GT(darkPixels(), 20) << "and shows again when the preview is off";
}

// The view's text tool makes a text (type 2), not a text frame: Text > Settings and Edit are
// offered for it all the same (menu and pop-up menu), and the settings dialog gives the text back
// as typed, where it was typed, at the size chosen there.
TEST_F(DocWinTest, ATypedTextTakesTheTextSettings)
{
    HWND d = newDoc();
    ASSERT_NE(d, nullptr);
    HWND v = jDocGetView(d);
    SendMessageA(v, JM_VIEW_TOOL_NEWTEXT, 0, 0);
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    for (const char* c = "SALE 50%"; *c; ++c)
        SendMessageA(v, WM_CHAR, static_cast<BYTE>(*c), 1);
    SendMessageA(v, JM_VIEW_ENDINPUT, 0, 0);
    pump();
    ASSERT_EQ(1, objectCount(d));
    int n = 0;
    int* ids = jObjIDOpen(gdb(d), &n);
    ASSERT_EQ(1, n);
    const int typed = ids[0];
    jObjIDClose(ids);
    ASSERT_EQ(DOBJ_TEXT, jObjGetType(gdb(d), typed));
    SendMessageA(v, JM_VIEW_SELECTALL, 0, 0);
    HMENU menu = GetMenu(frame_);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    for (UINT id : {IDM_TEXT_SETTINGS, IDM_TEXT_EDIT})
        EXPECT_FALSE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    HMENU pop = docBuildContextMenu(v, gdb(d));
    ASSERT_NE(pop, nullptr);
    for (UINT id : {IDM_TEXT_SETTINGS, IDM_TEXT_EDIT})
        EXPECT_NE(GetMenuState(pop, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << "the pop-up menu offers " << id;
    DestroyMenu(pop);
    MinMax before;
    ASSERT_TRUE(jObjGetFrame(gdb(d), typed, &before));
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, IDM_TEXT_SETTINGS, 0)); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_TX_CHARH);
                   if (!dlg)
                       return;
                   SetDlgItemTextA(dlg, IDC_TX_CHARH, "20");
                   kvClick(dlg, IDOK);
               });
    pump();
    ASSERT_EQ(1, objectCount(d));
    ids = jObjIDOpen(gdb(d), &n);
    n = jObjSelectByScope(gdb(d), n, ids, -1, 2);  // the top level: a text frame holds its drawn text
    ASSERT_EQ(1, n);
    const int made = ids[0];
    jObjIDClose(ids);
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb(d), made));
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->ti.pszText, nullptr);
    EXPECT_STREQ("SALE 50%", rec->ti.pszText);
    EXPECT_FLOAT_EQ(20.0f, rec->ti.fCharH);
    MinMax after;
    ASSERT_TRUE(jObjGetFrame(gdb(d), made, &after));
    EXPECT_GT(after.y1 - after.y0, before.y1 - before.y0) << "taller letters";
    EXPECT_LT(after.y1 - after.y0, 2 * 20.0f + 1) << "still one line";
    EXPECT_NEAR(before.x0, after.x0, 1.0f) << "where it was typed";
    EXPECT_NEAR(before.y1, after.y1, 1.0f);
}

// The wizard plug-ins get their sub-menu at the end of the Tools menu on every menu load; with
// none the menu is as the resource has it.
TEST_F(DocWinTest, WizardItemsGoIntoTheToolsMenu)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    jFrameLoadMenu(frame_, 1, 0);
    EXPECT_EQ("", menuText(GetMenu(frame_), 4000));
    // A plug-in's name is Shift-JIS ("\x8a\xc5\x94\xc2" is a Japanese name): it reads as
    // such in either locale (DocWinEnTest runs this in code page 1252).
    const char* names[] = {"Banner wizard", "Label wizard", "\x8a\xc5\x94\xc2"};
    for (int i = 0; i < 3; ++i) {
        WizardInfo w = {};
        strcpy(w.szName, names[i]);
        w.nCmdId = 4000 + i;
        jWizardListSetItem(fi->hWizards, -1, &w);
    }
    ASSERT_EQ(3, jWizardListGetNum(fi->hWizards));
    jFrameLoadMenu(frame_, 1, 0);
    HMENU bar = GetMenu(frame_);
    int tools = jMdiActiveIsMaximised(client_) ? kMenuWizardPos + 1 : kMenuWizardPos;
    HMENU sub = GetSubMenu(bar, tools);
    ASSERT_NE(sub, nullptr);
    int n = GetMenuItemCount(sub);
    HMENU pop = GetSubMenu(sub, n - 1);
    ASSERT_NE(pop, nullptr) << "the last item of the Tools menu is the wizard sub-menu";
    EXPECT_EQ(MF_SEPARATOR, GetMenuState(sub, n - 2, MF_BYPOSITION) & MF_SEPARATOR);
    ASSERT_EQ(3, GetMenuItemCount(pop));
    EXPECT_EQ(4001u, GetMenuItemID(pop, 1));
    EXPECT_EQ("Label wizard", menuText(pop, 4001));
    wchar_t wide[16] = L"";
    GetMenuStringW(pop, 4002, wide, 16, MF_BYCOMMAND);
    EXPECT_STREQ(L"\u770b\u677f", wide);
    while (jWizardListGetNum(fi->hWizards) > 0)
        jWizardListDeleteItem(fi->hWizards, 0);
    jFrameLoadMenu(frame_, 1, 0);
}

TEST_F(DocWinTest, LayoutGivesTheBandsAndTheViewTheRest)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    SendMessageA(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(d), 0);
    RECT wr, cr;
    GetWindowRect(d, &wr);
    GetClientRect(d, &cr);
    SetWindowPos(d, NULL, 0, 0, 400 + (wr.right - wr.left) - cr.right, 300 + (wr.bottom - wr.top) - cr.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump();
    GetClientRect(d, &cr);
    ASSERT_EQ(400, cr.right);
    ASSERT_EQ(300, cr.bottom);
    struct Case {
        int id;
        RECT r;
    } cases[] = {
        {112, {0, 0, 384, 16}},   {113, {384, 16, 400, 300}}, {114, {384, 0, 400, 16}},
        {115, {16, 284, 384, 300}}, {116, {0, 16, 16, 284}},   {117, {0, 284, 16, 300}},
        {118, {16, 16, 384, 284}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RECT r;
        GetWindowRect(jWinFindChild(d, c.id), &r);
        MapWindowPoints(HWND_DESKTOP, d, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(c.r.left, r.left);
        EXPECT_EQ(c.r.top, r.top);
        EXPECT_EQ(c.r.right, r.right);
        EXPECT_EQ(c.r.bottom, r.bottom);
    }
}

TEST_F(DocWinTest, ScrollStepsAndLimits)
{
    struct Case {
        int code, pos, track, step;
    } cases[] = {
        {SB_LINEDOWN, 100, 0, 20},   {SB_LINEUP, 100, 0, -20},  {SB_PAGEDOWN, 100, 0, 100},
        {SB_PAGEUP, 100, 0, -100},   {SB_PAGEDOWN, 950, 0, 50}, {SB_PAGEUP, 50, 0, -50},
        {SB_THUMBTRACK, 100, 70000, 900}, {SB_THUMBTRACK, 100, -5, -100}, {SB_LINEDOWN, 600, 0, 20},
        {SB_ENDSCROLL, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.pos));
        // range 0 to 1400, page 400: the thumb stops at 1000; lines may pass it.
        EXPECT_EQ(c.step, jDocScrollStep(c.code, 0, 1400, 400, c.pos, c.track));
    }
}

TEST_F(DocWinTest, WheelScrollsAndZooms)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    HGDB g = gdb(d);
    ViewRecord before = *jViewGetView(g);
    SendMessageA(d, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), 0);
    ViewRecord after = *jViewGetView(g);
    EXPECT_GT(after.fOriginX, before.fOriginX);  // Shift + forward: to the right
    EXPECT_EQ(before.fOriginY, after.fOriginY);
    SendMessageA(d, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    ViewRecord up = *jViewGetView(g);
    EXPECT_GT(up.fOriginY, after.fOriginY);  // forward: up the drawing
    SendMessageA(d, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_GT(jViewGetView(g)->fScaleX, up.fScaleX);  // Control: zoom in
    // The rulers follow the view.
    ScaleInfo si;
    SendMessageA(jWinFindChild(d, 115), JM_SCALE_GETINFO, 0, reinterpret_cast<LPARAM>(&si));
    EXPECT_FLOAT_EQ(jViewGetView(g)->fScaleX, si.fScale);
}

TEST_F(DocWinTest, ActivationIsReportedAndKeysGoToTheFrame)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    HWND e = newDoc();
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(d), 0);
    pump();
    EXPECT_EQ(d, jFrameGetActiveDoc(frame_));
    PostMessageA(e, WM_KEYDOWN, 'Q', 0);
    MSG m;
    bool toFrame = false;
    DWORD until = GetTickCount() + 1000;
    while (GetTickCount() < until && !toFrame) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && m.hwnd == frame_ && m.wParam == 'Q')
                toFrame = true;
            DispatchMessageA(&m);
        }
    }
    EXPECT_TRUE(toFrame);
}

TEST_F(DocWinTest, CloseAsksOnlyWhenModifiedAndCancelKeepsTheDocument)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    SendMessageA(d, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(d)) << "an unchanged document closes without a question";

    d = newDoc();
    drawRect(d, 40, 40, 120, 100);
    ASSERT_NE(0, view(d, JM_VIEW_ISMODIFIED));
    DialogHand hand;
    hand.answer(IDCANCEL);
    LRESULT r = SendMessageA(d, WM_CLOSE, 0, 0);
    ASSERT_TRUE(hand.done());
    EXPECT_EQ(0, r);
    EXPECT_TRUE(IsWindow(d));
    EXPECT_NE(std::string::npos, hand.message.find(caption(d))) << hand.message;

    // Yes on a never-saved document whose Save As is cancelled keeps it, still modified.
    DialogHand yes;
    yes.plan({{IDYES, ""}, {IDCANCEL, ""}});
    r = SendMessageA(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(yes.done());
    EXPECT_EQ(0, r);
    EXPECT_TRUE(IsWindow(d));
    EXPECT_NE(0, view(d, JM_VIEW_ISMODIFIED));

    DialogHand no;
    no.answer(IDNO);
    SendMessageA(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(no.done());
    pump();
    EXPECT_FALSE(IsWindow(d));
}

// A new background colour is a change of the document: the closing asks to save it, and Undo
// takes it back. A colour dialog left with Cancel changes nothing. The command is not taken (0),
// as its row says, so the document window sees it too.
TEST_F(DocWinTest, ABackgroundColourChangeIsAskedAboutOnClosing)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    ASSERT_EQ(0, view(d, JM_VIEW_ISMODIFIED));
    auto paperColour = [&] {
        const ViewPaper* p = reinterpret_cast<const ViewPaper*>(view(d, JM_VIEW_GETPAPER));
        return p ? p->crPaper & 0xFFFFFF : 0xFFFFFFFFu;
    };
    const DWORD before = paperColour();
    // rgb: the colour typed into the colour dialog's red, green and blue fields, or none (Cancel).
    auto runCommand = [&](const wchar_t* const* rgb) {
        int refresh = 0;
        return kvRunModal([&] { return frameOnCommand(frame_, WM_COMMAND, IDM_VIEW_BACKCOLOR, 0, &refresh); },
                          [&] {
                              HWND chip = kvWaitDialog(IDC_RP_CHIP);
                              ASSERT_NE(chip, nullptr);
                              if (!rgb) {
                                  kvClick(chip, IDCANCEL);
                                  return;
                              }
                              PostMessageW(chip, WM_COMMAND, MAKEWPARAM(IDC_RP_CHIP, STN_CLICKED),
                                           reinterpret_cast<LPARAM>(GetDlgItem(chip, IDC_RP_CHIP)));
                              HWND colours = NULL;
                              ASSERT_TRUE(kvWaitUntil([&] { return (colours = kvFindDialog(708)) != NULL; }));
                              // The colour dialog fills its fields as it starts: typed values hold
                              // once they are still there a moment later.
                              ASSERT_TRUE(kvWaitUntil([&] {
                                  for (int i = 0; i < 3; ++i)
                                      SetDlgItemTextW(colours, 706 + i, rgb[i]);
                                  Sleep(100);
                                  for (int i = 0; i < 3; ++i)
                                      if (kvItemText(colours, 706 + i) != rgb[i])
                                          return false;
                                  return true;
                              }));
                              kvClick(colours, IDOK);
                              // The chip takes the colour once the colour dialog has gone: its
                              // owner is enabled again a moment before, while the dialog's loop
                              // still runs, and an OK heard there would keep the old colour.
                              ASSERT_TRUE(kvWaitUntil([&] { return !IsWindow(colours) && IsWindowEnabled(chip) != 0; }));
                              kvClick(chip, IDOK);
                          });
    };
    EXPECT_EQ(0, runCommand(nullptr));
    EXPECT_EQ(before, paperColour());
    EXPECT_EQ(0, view(d, JM_VIEW_ISMODIFIED)) << "Cancel changes nothing";

    const wchar_t* const rust[3] = {L"200", L"100", L"50"};
    EXPECT_EQ(0, runCommand(rust));
    EXPECT_EQ(static_cast<DWORD>(RGB(200, 100, 50)), paperColour());
    EXPECT_NE(0, view(d, JM_VIEW_ISMODIFIED));

    DialogHand hand;
    hand.answer(IDCANCEL);
    EXPECT_EQ(0, SendMessageA(d, WM_CLOSE, 0, 0));
    EXPECT_TRUE(hand.done()) << "the save question is asked";
    EXPECT_TRUE(IsWindow(d));

    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_UNDO, 0);
    pump();
    EXPECT_EQ(before, paperColour()) << "one Undo brings the old colour back";
}

// Registering a data frame tells the open layout box the new frame at once.
std::vector<std::vector<float>> g_boxFrames;
WNDPROC g_boxProc;
LRESULT CALLBACK boxSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND && LOWORD(wp) == kLayBoxData && lp) {
        const float* f = reinterpret_cast<const float*>(lp);
        g_boxFrames.push_back(std::vector<float>(f, f + 4));
    }
    return CallWindowProcA(g_boxProc, hwnd, msg, wp, lp);
}

TEST_F(DocWinTest, ARegisteredDataFrameReachesTheLayoutBox)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    if (!jLayBoxGetWnd()) {
        SendMessageA(frame_, WM_COMMAND, IDM_WIN_LAYBOX, 0);
        pump();
    }
    HWND box = jLayBoxGetWnd();
    ASSERT_NE(box, nullptr);
    drawRect(d, 40, 40, 120, 100);
    view(d, JM_VIEW_SELECTALL);
    float sel[4] = {};
    ASSERT_EQ(1, view(d, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(sel)));
    pump();
    g_boxFrames.clear();
    g_boxProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxSpy)));
    SendMessageA(frame_, WM_COMMAND, IDM_LAY_DATAFRAME, 0);
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_boxProc));
    ASSERT_EQ(1u, g_boxFrames.size()) << "the box hears the new data frame";
    EXPECT_EQ(std::vector<float>(sel, sel + 4), g_boxFrames[0]);
    float kept[4] = {};
    ASSERT_TRUE(jDocGetDataFrame(d, kept));
    EXPECT_EQ(std::vector<float>(sel, sel + 4), std::vector<float>(kept, kept + 4));
    pump();
}

TEST_F(DocWinTest, SaveAsWritesWhatOpeningGivesBack)
{
    std::string dir = tempDir();
    std::string path = dir + "sign one.dgx";
    DeleteFileA(path.c_str());
    HWND d = newDoc();
    ASSERT_TRUE(d);
    drawRect(d, 40, 40, 120, 100);
    drawRect(d, 150, 60, 200, 160);
    int objects = objectCount(d);
    ASSERT_EQ(2, objects);
    DocInfo* di = jDocGetInfo(d);
    strcpy(di->paper.szMcn, "RJ-W36");
    strcpy(di->paper.szName, "\x95\x5C\x8E\xA6 A3");  // 表示 A3
    di->paper.fWidth = 297.0f;
    di->paper.fHeight = 420.0f;
    di->paper.bLandPaper = 1;
    di->print.nMode = 2;
    di->print.fRollWidth = 610.0f;
    di->print.di.nTiles = 3;
    di->print.di.nTile[2] = 7;
    di->print.di.nCrop = 3;
    di->srun.nCopies = 9;
    std::vector<unsigned char> block(reinterpret_cast<unsigned char*>(&di->paper),
                                     reinterpret_cast<unsigned char*>(&di->paper) + kDocTagSize);

    DialogHand hand;
    hand.answer(IDOK, path);
    EXPECT_EQ(1, jDocSaveAsDlg(frame_, d));
    ASSERT_TRUE(hand.done());
    EXPECT_EQ(path, caption(d));
    EXPECT_EQ(0, view(d, JM_VIEW_ISMODIFIED));
    char recent[260];
    ASSERT_EQ(1, jRecentFileGet(jFrameRecentFiles(frame_), 0, recent));
    EXPECT_EQ(path, recent);
    // The File menu shows it at once, not only after a restart; the window menu lists the
    // document by its new caption.
    pump();
    EXPECT_EQ(path, menuText(GetMenu(frame_), IDM_RECENT_FIRST));
    EXPECT_EQ("&1 " + path, windowMenuItem(d));

    // Opening the same path again activates the window that shows it.
    HWND other = newDoc();
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(nullptr, jDocOpenFile(frame_, 0x10, 0, path.c_str()));
    pump();
    EXPECT_EQ(d, jFrameGetActiveDoc(frame_));

    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(d), 0);
    jRecentFileInit(jFrameRecentFiles(frame_));
    std::string line = "KVFRONT.exe \"" + path + "\"";
    ASSERT_EQ(1, jDocOpenPath(frame_, line.c_str(), 0));
    HWND back = jWinFindChildByText(client_, path.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(objects, objectCount(back));
    DocInfo* bi = jDocGetInfo(back);
    EXPECT_EQ(0, memcmp(block.data(), &bi->paper, kDocTagSize)) << "paper and print settings byte for byte";
    EXPECT_EQ(9, bi->srun.nCopies);
    EXPECT_EQ(0, view(back, JM_VIEW_ISMODIFIED));
    ASSERT_EQ(1, jRecentFileGet(jFrameRecentFiles(frame_), 0, recent));
    EXPECT_EQ(path, recent);

    // Plain Save after a change writes the same path and clears the modified flag.
    drawRect(back, 20, 20, 60, 60);
    ASSERT_NE(0, view(back, JM_VIEW_ISMODIFIED));
    EXPECT_EQ(1, jDocSave(frame_, back));
    EXPECT_EQ(0, view(back, JM_VIEW_ISMODIFIED));
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(DocWinTest, ASaveThatWritesNothingSaysSoAndKeepsTheChanges)
{
    std::string dir = tempDir();
    std::string path = dir + "missing folder\\x.dgx";  // the folder does not exist
    HWND d = newDoc();
    drawRect(d, 40, 40, 120, 100);
    SetWindowTextA(d, path.c_str());
    DialogHand hand;
    hand.answer(IDOK);
    EXPECT_EQ(0, jDocSave(frame_, d));
    ASSERT_TRUE(hand.done());
    EXPECT_NE(std::string::npos, hand.message.find("\xCC\xA7\xB2\xD9\x95\xDB\x91\xB6")) << hand.message;  // ﾌｧｲﾙ保存
    EXPECT_NE(0, view(d, JM_VIEW_ISMODIFIED));
    EXPECT_EQ(path, caption(d));

    // Closing with Yes: the failed save keeps the window.
    DialogHand yes;
    yes.plan({{IDYES, ""}, {IDOK, ""}});
    EXPECT_EQ(0, SendMessageA(d, WM_CLOSE, 0, 0));
    EXPECT_TRUE(yes.done());
    EXPECT_TRUE(IsWindow(d));
    RemoveDirectoryA(dir.c_str());
}

// One save is one replacement of the file: whichever write of the disk fails, the file is the
// old document whole or the new one whole, never a new drawing without its print settings.
TEST_F(DocWinTest, ASaveWhoseBlockWriteFailsLeavesTheOldFileWhole)
{
    std::string dir = tempDir();
    std::string path = dir + "poster.dgx";
    HWND d = newDoc();
    drawRect(d, 40, 40, 120, 100);
    DocInfo* di = jDocGetInfo(d);
    di->srun.nCopies = 5;
    strcpy(di->paper.szName, "old paper");
    ASSERT_EQ(1, jDocWriteFile(d, 0x10, 0, path.c_str()));
    auto bytes = [&] { return fileBytes(path); };
    const std::string old = bytes();
    ASSERT_FALSE(old.empty());
    drawRect(d, 150, 60, 200, 160);
    di->srun.nCopies = 7;
    strcpy(di->paper.szName, "new paper");
    // The disk fails after 0, 1 and 2 writes of the save.
    for (int spared = 0; spared <= 2; ++spared) {
        SCOPED_TRACE(spared);
        jFilesAtomicTestFailAfter(spared);
        const int saved = jDocWriteFile(d, 0x10, 0, path.c_str());
        jFilesAtomicTestFailAfter(-1);
        if (!saved) {
            EXPECT_TRUE(old == bytes()) << "a failed save leaves the old file as it was";
            continue;
        }
        HWND back = jDocOpenFileNew(frame_, 0x10, 0, path.c_str());
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(2, objectCount(back));
        EXPECT_EQ(7, jDocGetInfo(back)->srun.nCopies);
        EXPECT_STREQ("new paper", jDocGetInfo(back)->paper.szName);
        SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(back), 0);
    }
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(DocWinTest, TheClosingDocumentIsSavedNotTheActiveOne)
{
    std::string dir = tempDir();
    std::string a = dir + "a.dgx", b = dir + "b.dgx";
    HWND da = newDoc();
    HWND db = newDoc();
    SetWindowTextA(da, a.c_str());
    SetWindowTextA(db, b.c_str());
    drawRect(da, 40, 40, 120, 100);
    drawRect(db, 40, 40, 120, 100);
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(db), 0);
    DialogHand yes;
    yes.answer(IDYES);
    EXPECT_EQ(1, SendMessageA(da, WM_CLOSE, 0, 0));
    EXPECT_TRUE(yes.done());
    pump();
    EXPECT_FALSE(IsWindow(da));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(b.c_str()));
    EXPECT_NE(0, view(db, JM_VIEW_ISMODIFIED));
    DeleteFileA(a.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(DocWinTest, AFileThatDoesNotLoadIsReportedAndItsWindowGoes)
{
    std::string dir = tempDir();
    std::string path = dir + "broken.dgx";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD w;
    WriteFile(f, "not a drawing", 13, &w, NULL);
    CloseHandle(f);
    int before = 0;
    for (HWND c = GetWindow(client_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++before;
    DialogHand hand;
    hand.answer(IDOK);
    EXPECT_EQ(nullptr, jDocOpenFile(frame_, 0x10, 0, path.c_str()));
    ASSERT_TRUE(hand.done());
    // The sentence, and on the line below the file (its reason follows: see the next tests).
    EXPECT_EQ(std::string("\xCC\xA7\xB2\xD9\x82\xCC\x93\xC7\x8D\x9E\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD") +
                  "\n" + path,
              hand.message.substr(0, hand.message.find('\n', hand.message.find('\n') + 1)));  // ﾌｧｲﾙの読込に失敗しました
    pump();
    int after = 0;
    for (HWND c = GetWindow(client_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++after;
    EXPECT_EQ(before, after);
    EXPECT_EQ(0, jFrameRecentFiles(frame_)->nCount);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

// Two users on a shared folder: this document read the file, then another session saved it.
// A save asks before it replaces what the other one saved, and each answer does what it says.
TEST_F(DocWinTest, ASaveAsksBeforeReplacingAFileAnotherSessionSaved)
{
    LocaleLanguage language;
    std::string dir = tempDir();
    const std::string path = dir + "shared.dgx", elsewhere = dir + "mine.dgx";
    struct Case {
        bool saveAs;      // File > Save As onto the document's own file, not Save
        int answer;       // to the question
        int result;       // of the save
        bool replaced;    // the shared file holds this document's drawing afterwards
        bool underOther;  // the drawing went under another name instead
    } cases[] = {
        {false, IDCANCEL, 0, false, false},
        {false, IDYES, 1, true, false},
        {false, IDNO, 1, false, true},
        {true, IDCANCEL, 0, false, false},
        {true, IDYES, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saveAs ? "Save As, " : "Save, ") + std::to_string(c.answer));
        DeleteFileA(elsewhere.c_str());
        // The file both sessions read: three objects.
        HWND written = newDoc();
        for (int i = 0; i < 3; ++i)
            drawRect(written, 30 + 40 * i, 40, 60 + 40 * i, 90);
        ASSERT_EQ(1, jDocWriteFile(written, 0x10, 0, path.c_str()));
        HWND mine = jDocOpenFile(frame_, 0x10, 0, path.c_str());
        ASSERT_NE(nullptr, mine);
        // The other session deletes everything and saves; this one adds an object and saves.
        HWND theirs = newDoc();
        ASSERT_EQ(1, jDocWriteFile(theirs, 0x10, 0, path.c_str()));
        const std::string saved = fileBytes(path);
        drawRect(mine, 200, 40, 240, 90);
        ASSERT_EQ(4, objectCount(mine));

        DialogHand hand;
        std::vector<DialogHand::Step> plan;
        if (c.saveAs)
            plan = {{IDOK, path}, {IDYES, ""}};  // the name, and the dialog's own "replace?"
        plan.push_back({c.answer, ""});
        if (c.answer == IDNO)
            plan.push_back({IDOK, elsewhere});  // the save dialog the answer opens
        hand.plan(plan);
        EXPECT_EQ(c.result, c.saveAs ? jDocSaveAsDlg(frame_, mine) : jDocSave(frame_, mine));
        ASSERT_TRUE(hand.done()) << "every planned dialog came, and no other";
        EXPECT_NE(hand.paths.end(), std::find(hand.paths.begin(), hand.paths.end(), path)) << "the question names the file";
        pump();

        EXPECT_EQ(c.result ? 0 : 1, view(mine, JM_VIEW_ISMODIFIED) ? 1 : 0);
        EXPECT_EQ(c.underOther ? elsewhere : path, caption(mine));
        if (c.replaced) {
            HWND back = jDocOpenFileNew(frame_, 0x10, 0, path.c_str());
            ASSERT_NE(nullptr, back);
            EXPECT_EQ(4, objectCount(back));
        } else {
            EXPECT_TRUE(saved == fileBytes(path)) << "the other session's save is still there";
        }
        if (c.underOther) {
            HWND back = jDocOpenFileNew(frame_, 0x10, 0, elsewhere.c_str());
            ASSERT_NE(nullptr, back);
            EXPECT_EQ(4, objectCount(back));
        }
        if (c.result) {
            // The file there is now this document's own: the next save asks nothing.
            drawRect(mine, 250, 40, 280, 90);
            DialogHand quiet;
            quiet.plan({});
            EXPECT_EQ(1, jDocSave(frame_, mine));
            EXPECT_TRUE(quiet.done());
        }
        jWinDestroyDocuments(client_);
        pump();
    }
    DeleteFileA(path.c_str());
    DeleteFileA(elsewhere.c_str());
    RemoveDirectoryA(dir.c_str());
}

// A load or a save that fails names the file and says why, in the interface's language: the
// system's reason for a file it could not open or write, the reader's for one it refused.
TEST_F(DocWinTest, FailureMessagesNameTheFileAndWhy)
{
    LocaleLanguage language;
    std::string dir = tempDir();
    HWND source = newDoc();
    drawRect(source, 40, 40, 120, 100);
    const std::string readOnly = dir + "read only.dgx", held = dir + "held.dgx", gone = dir + "gone.dgx",
                      damaged = dir + "damaged.dgx", eps = dir + "words.eps", plain = dir + "plain.dgx";
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);  // left by a run that stopped half-way
    ASSERT_EQ(1, jDocWriteFile(source, 0x10, 0, readOnly.c_str()));
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(1, jDocWriteFile(source, 0x10, 0, held.c_str()));
    ASSERT_TRUE(writeBytes(damaged, "KVDGX\x1A\r\n but cut short"));
    // An EPS that draws text has only its preview to come in by, and carries none.
    ASSERT_TRUE(writeBytes(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n"
                                "/Helvetica findfont 24 scalefont setfont 20 40 moveto (SALE) show\nshowpage\n%%EOF\n"));
    DeleteFileA(gone.c_str());
    // A folder nobody may write into (the test's fixture), when the file system gives one.
    std::string roFolder;
    char roUnix[MAX_PATH] = "";
    DWORD roLen = GetEnvironmentVariableA("KV_RO_FOLDER", roUnix, MAX_PATH);
    if (roLen && roLen < MAX_PATH) {
        std::string ro = std::string("Z:") + roUnix;
        std::replace(ro.begin(), ro.end(), '/', '\\');
        std::string probe = ro + "\\probe.tmp";
        HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (h == INVALID_HANDLE_VALUE)
            roFolder = ro + "\\doc.dgx";
        else
            CloseHandle(h);
    }
    const std::string saveText = jTransText("ﾌｧｲﾙ保存に失敗しました", NULL);
    const std::string loadText = jTransText("ﾌｧｲﾙの読込に失敗しました", NULL);
    struct Case {
        const char* what;
        bool save;
        std::string path;
        DWORD kind;          // of an open
        std::string reason;  // the message's last line
        bool hold;           // another program holds the file open, sharing nothing
        int diskFull;        // the disk fills up while the save writes
    } cases[] = {
        {"save: read-only file", true, readOnly, 0, systemReason(ERROR_ACCESS_DENIED), false, 0},
        {"save: folder gone", true, dir + "no such folder\\poster.dgx", 0, systemReason(ERROR_PATH_NOT_FOUND), false, 0},
        {"save: file in use", true, held, 0, systemReason(ERROR_SHARING_VIOLATION), true, 0},
        {"save: disk full", true, plain, 0, systemReason(ERROR_DISK_FULL), false, 2},
        {"save: read-only folder", true, roFolder, 0, systemReason(ERROR_ACCESS_DENIED), false, 0},
        {"open: file gone", false, gone, 0x10, systemReason(ERROR_FILE_NOT_FOUND), false, 0},
        {"open: file in use", false, held, 0x10, systemReason(ERROR_SHARING_VIOLATION), true, 0},
        {"open: damaged file", false, damaged, 0x10, jTransText("ﾌｧｲﾙが壊れているか、読み込めない形式です", NULL), false, 0},
        {"open: EPS without preview", false, eps, 0x40000,
         jTransText("ﾌﾟﾚﾋﾞｭｰ画像がありません。文字や画像を含むEPSﾌｧｲﾙはﾌﾟﾚﾋﾞｭｰ画像で読み込みます", NULL), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.empty())
            continue;  // no read-only folder on this file system
        ASSERT_FALSE(c.reason.empty());
        if (jTransGetLang() == 1)
            EXPECT_NE(c.reason.end(), std::find_if(c.reason.begin(), c.reason.end(), [](char ch) { return ch & 0x80; }))
                << "the reason reads in Japanese: " << c.reason;
        const std::string before = fileBytes(c.path);
        HANDLE hold = c.hold ? CreateFileA(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL)
                             : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.hold, hold != INVALID_HANDLE_VALUE);
        int windows = 0;
        for (HWND w = GetWindow(client_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            ++windows;
        HWND d = NULL;
        if (c.save) {
            d = newDoc();
            drawRect(d, 40, 40, 120, 100);
            SetWindowTextA(d, c.path.c_str());
            ++windows;
        }
        DialogHand hand;
        hand.countIn = client_;
        hand.answer(IDOK);
        jFilesAtomicTestFail(c.diskFull);
        if (c.save)
            EXPECT_EQ(0, jDocSave(frame_, d));
        else
            EXPECT_EQ(nullptr, jDocOpenFile(frame_, c.kind, 0, c.path.c_str()));
        jFilesAtomicTestFail(0);
        ASSERT_TRUE(hand.done());
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        pump();
        std::vector<std::string> got = lines(hand.message);
        EXPECT_EQ(3u, got.size()) << hand.message;
        got.resize(3);
        EXPECT_EQ(c.save ? saveText : loadText, got[0]);
        EXPECT_EQ(c.path, got[1]) << "the file";
        EXPECT_EQ(c.reason, got[2]) << "why";
        EXPECT_TRUE(before == fileBytes(c.path)) << "the file as it was";
        int after = 0;
        for (HWND w = GetWindow(client_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            ++after;
        EXPECT_EQ(windows, after) << "an open that failed leaves no window";
        ASSERT_EQ(1u, hand.childrenShown.size());
        EXPECT_EQ(windows, hand.childrenShown[0]) << "nor one behind its message";
        if (d) {
            EXPECT_NE(0, view(d, JM_VIEW_ISMODIFIED));
            SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(d), 0);
        }
    }
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const std::string& f : {readOnly, held, damaged, eps, plain})
        DeleteFileA(f.c_str());
    RemoveDirectoryA(dir.c_str());
}

int g_docWindowsMade;
LRESULT CALLBACK countDocWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char cls[32] = "";
        GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
        if (!strcmp(cls, kDocMdiClass))
            ++g_docWindowsMade;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// A recent file that cannot be read: the message says why, no window comes and goes for it,
// and the next new document takes the number it would have taken. The entry stays listed.
TEST_F(DocWinTest, ARecentFileThatCannotBeReadTakesNoWindowAndNoNumber)
{
    LocaleLanguage language;
    std::string dir = tempDir();
    const std::string gone = dir + "gone.dgx", damaged = dir + "damaged.dgx";
    DeleteFileA(gone.c_str());
    ASSERT_TRUE(writeBytes(damaged, "not a drawing"));
    const std::string newText = jDocNewFileText();
    auto number = [&](HWND d) { return atoi(caption(d).c_str() + newText.size()); };
    struct Case {
        std::string path;
        std::string reason;
        bool noWindow;  // it cannot even be opened: no window is made at all
    } cases[] = {
        {gone, systemReason(ERROR_FILE_NOT_FOUND), true},
        {damaged, jTransText("ﾌｧｲﾙが壊れているか、読み込めない形式です", NULL), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecentFileList* recent = jFrameRecentFiles(frame_);
        jRecentFileInit(recent);
        jRecentFileAdd(recent, c.path.c_str());
        HWND probe = jDocNew(client_);
        ASSERT_NE(nullptr, probe);
        const int last = number(probe);
        SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(probe), 0);

        g_docWindowsMade = 0;
        HHOOK hook = SetWindowsHookExA(WH_CBT, countDocWindows, NULL, GetCurrentThreadId());
        DialogHand hand;
        hand.answer(IDOK);
        SendMessageA(frame_, WM_COMMAND, IDM_RECENT_FIRST, 0);
        ASSERT_TRUE(hand.done());
        pump();
        UnhookWindowsHookEx(hook);
        const std::vector<std::string> got = lines(hand.message);
        ASSERT_EQ(3u, got.size()) << hand.message;
        EXPECT_EQ(c.path, got[1]);
        EXPECT_EQ(c.reason, got[2]);
        if (c.noWindow)
            EXPECT_EQ(0, g_docWindowsMade);
        EXPECT_EQ(nullptr, GetWindow(client_, GW_CHILD)) << "no document window stays";

        HWND next = jDocNew(client_);
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(last + 1, number(next)) << "the failed open used up no number";
        char kept[260] = "";
        ASSERT_EQ(1, jRecentFileGet(recent, 0, kept));
        EXPECT_EQ(c.path, kept) << "the entry stays in the list";
        jWinDestroyDocuments(client_);
        pump();
    }
    DeleteFileA(damaged.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(DocWinTest, ImportKeepsThePaperAndSelectsTheNewObjects)
{
    std::string dir = tempDir();
    std::string path = dir + "part.dgx";
    HWND src = newDoc();
    drawRect(src, 40, 40, 120, 100);
    ASSERT_EQ(1, jDocWriteFile(src, 0x10, 0, path.c_str()));
    HWND d = newDoc();
    ViewPaper p = *jViewGetPaper(gdb(d));
    p.w = 500.0f;
    jViewSetPaper(gdb(d), &p);
    EXPECT_EQ(1, jDocImportFile(frame_, d, path.c_str(), 0x10, 0));
    EXPECT_EQ(1, objectCount(d));
    EXPECT_NE(0, view(d, JM_VIEW_ISMODIFIED)) << "an import is a change to ask about on close";
    EXPECT_NE(0, view(d, JM_VIEW_CANUNDO)) << "and one undo step";
    EXPECT_EQ(500.0f, jViewGetPaper(gdb(d))->w);
    int n = 0;
    int* ids = jObjIDOpen(gdb(d), &n);
    n = jObjSelectByFlag(gdb(d), n, ids, 1, 0x08);
    jObjIDClose(ids);
    EXPECT_EQ(1, n);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

// An import fitted to the paper scales the new objects as one and their line widths with them;
// a new object that cannot be selected (locked) is neither fitted nor moved.
TEST_F(DocWinTest, FittedImportScalesTheLinesAndLeavesLockedObjects)
{
    std::string dir = tempDir();
    std::string path = dir + "lines.dgx";
    HWND src = newDoc();
    HGDB s = gdb(src);
    const int line = jPolyCreate(s, 10, 10, 60, 30);
    const int locked = jPolyCreate(s, 100, 100, 110, 110);
    ASSERT_GE(line, 0);
    ASSERT_GE(locked, 0);
    PENINFO pen;
    jPENINFOInit(&pen);
    pen.fWidth = 1.0f;
    PenChange pc = {DPEN_WIDTH, pen};
    jEditSetPenInfoEx(s, line, &pc);
    jObjUpFlg(s, locked, DFLG_LOCKED);
    jObjDownFlg(s, -1, DFLG_NEW | DFLG_SELECTED);
    MinMax lineBefore, lockedBefore;
    ASSERT_TRUE(jObjGetFrame(s, line, &lineBefore));
    ASSERT_TRUE(jObjGetFrame(s, locked, &lockedBefore));
    ASSERT_EQ(1, jDocWriteFile(src, 0x10, 0, path.c_str()));

    HWND d = newDoc();
    jFrameGetEnvPtr(frame_)->nImportSize = 0;  // fit to the paper
    ASSERT_EQ(1, jDocImportFile(frame_, d, path.c_str(), 0x10, 0));
    HGDB g = gdb(d);
    std::vector<int> got = topIds(d);
    ASSERT_EQ(2u, got.size());
    const int fitted = (jObjGetFlg(g, got[0]) & DFLG_LOCKED) ? got[1] : got[0];
    const int kept = fitted == got[0] ? got[1] : got[0];
    MinMax f, k;
    ASSERT_TRUE(jObjGetFrame(g, fitted, &f));
    ASSERT_TRUE(jObjGetFrame(g, kept, &k));
    const float scale = 210.0f / (lineBefore.x1 - lineBefore.x0);
    EXPECT_NEAR(210.0f, f.x1 - f.x0, 0.05f) << "the line fills the paper's width";
    EXPECT_NEAR(297.0f / 2, (f.y0 + f.y1) / 2, 0.05f) << "centred on the paper";
    PENINFO now;
    ASSERT_TRUE(jObjGetPenInfo(g, fitted, &now));
    EXPECT_NEAR(1.0f * scale, now.fWidth, 0.01f) << "the 1 mm line follows the fit";
    EXPECT_FLOAT_EQ(lockedBefore.x0, k.x0) << "the locked object stays as it was";
    EXPECT_FLOAT_EQ(lockedBefore.x1, k.x1);
    EXPECT_FLOAT_EQ(lockedBefore.y1, k.y1);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

// The installation's machine folder and its first machine.
static bool installedMachine(char (&folder)[MAX_PATH], McnInfo* info)
{
    WideCharToMultiByte(CP_ACP, 0, kvDistPath(L"printer").c_str(), -1, folder, MAX_PATH, NULL, NULL);
    HMCNDIR dir = jdxPdevMcnOpenDir(folder, 7);
    if (!dir)
        return false;
    *info = McnInfo{};
    info->nSize = static_cast<int>(sizeof *info);
    const int got = jdxPdevMcnGetNum(dir) > 0 ? jdxPdevMcnGetInfo(dir, 0, info) : 0;
    jdxPdevMcnClose(dir);
    return got == 1;
}

// The installed layout's first machine as the frame's printer for one test; the frame's own
// machine folder and printer come back when it ends, however it ends.
struct MachineInUse {
    FrameInfo* fi;
    const std::string keepFolder, keepMachine;
    char folder[MAX_PATH] = "";
    McnInfo info = {};
    bool ok = false;
    explicit MachineInUse(FrameInfo* f) : fi(f), keepFolder(f->szMcnFolder), keepMachine(f->pEnv->szPrnName)
    {
        ok = installedMachine(folder, &info);
        if (ok) {
            strcpy(fi->szMcnFolder, folder);
            strcpy(fi->pEnv->szPrnName, info.szName);
        }
    }
    ~MachineInUse()
    {
        strcpy(fi->szMcnFolder, keepFolder.c_str());
        strcpy(fi->pEnv->szPrnName, keepMachine.c_str());
    }
    MachineInUse(const MachineInUse&) = delete;
    MachineInUse& operator=(const MachineInUse&) = delete;
};

// Page Setup with the turned paper: the dialog shows and hands back the paper's own width and
// height, the document comes out landscape (its view swaps them).
TEST_F(DocWinTest, PageSetupWithTheTurnedPaperGivesALandscapeDocument)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pEnv);
    MachineInUse machine(fi);
    ASSERT_TRUE(machine.ok) << "no machine in " << machine.folder;
    const int keepUi = fi->nUiMode;
    const PaperInfo keepPaper = fi->pEnv->paper;
    fi->nUiMode = 0;
    HPAPERLIST cat = static_cast<HPAPERLIST>(fi->hPaperCatalogue);
    jPaperList_SetGroupName(cat, 0, machine.info.szName);
    PaperListItem a3 = {0, "A3 test", 297.0f, 420.0f};
    jPaperList_SetItem(cat, -1, &a3);

    HWND d = newDoc();
    ASSERT_TRUE(d);
    std::wstring w, h;
    const int r = kvRunModal([&] { return jDocPaperSetup(frame_); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_PS_PAPER);
                                 if (!dlg)
                                     return;
                                 HWND combo = GetDlgItem(dlg, IDC_PS_PAPER);
                                 const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                 reinterpret_cast<LPARAM>(L"A3 test"));
                                 kvChoose(dlg, IDC_PS_PAPER, static_cast<int>(at));
                                 Sleep(200);
                                 kvClick(dlg, IDC_PS_LANDSCAPE);
                                 Sleep(200);
                                 w = kvItemText(dlg, IDC_PS_WIDTH);
                                 h = kvItemText(dlg, IDC_PS_HEIGHT);
                                 kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"297.00", w) << "the dialog shows the paper's own width";
    EXPECT_EQ(L"420.00", h);
    DocInfo* di = jDocGetInfo(d);
    ASSERT_TRUE(di);
    EXPECT_STREQ("A3 test", di->paper.szName);
    EXPECT_EQ(1, di->paper.bLandPaper);
    EXPECT_FLOAT_EQ(297.0f, di->paper.fWidth);
    EXPECT_FLOAT_EQ(420.0f, di->paper.fHeight);
    const ViewPaper* vp = jViewGetPaper(gdb(d));
    ASSERT_TRUE(vp);
    EXPECT_FLOAT_EQ(420.0f, vp->w) << "the document comes out landscape";
    EXPECT_FLOAT_EQ(297.0f, vp->h);
    EXPECT_EQ(1, fi->pEnv->paper.bLandPaper) << "and so does the next new document";
    fi->nUiMode = keepUi;
    fi->pEnv->paper = keepPaper;
}

// A mask is made of, and released from, the selected top-level objects that are alive and
// shown: a selected object that is hidden takes no part.
TEST_F(DocWinTest, MasksTakeTheShownSelectedObjectsOnly)
{
    HWND d = newDoc();
    HWND v = jDocGetView(d);
    HGDB g = gdb(d);
    const int a = jPolyCreate(g, 10, 10, 60, 40), b = jPolyCreate(g, 20, 20, 50, 80), hidden = jPolyCreate(g, 0, 0, 5, 5);
    ASSERT_TRUE(a >= 0 && b >= 0 && hidden >= 0);
    jObjDownFlg(g, -1, DFLG_NEW | DFLG_SELECTED);
    auto top = [&] { return topIds(d); };
    auto select = [&](std::initializer_list<int> ids) {
        jObjDownFlg(g, -1, DFLG_SELECTED);
        for (int id : ids)
            jObjUpFlg(g, id, DFLG_SELECTED);
    };
    // One selected object that is no group: nothing.
    select({a});
    jSelSetMask(v, g, 1);
    EXPECT_EQ(3u, top().size());

    select({a, b, hidden});
    jObjDownFlg(g, hidden, DFLG_VISIBLE);
    jSelSetMask(v, g, 1);
    std::vector<int> now = top();
    ASSERT_EQ(2u, now.size()) << "the two shown objects became one mask";
    const int mask = now[0] == hidden ? now[1] : now[0];
    EXPECT_NE(0, jObjIsMaskPict(g, mask));
    EXPECT_EQ(2, jdxBoxGetChildNum(jObjGetBox(g, mask)));
    EXPECT_NE(nullptr, jObjGetBox(g, hidden)) << "the hidden one stays at the top level";
    EXPECT_EQ(jObjGetBox(g, mask), jSelGetFirstBox(g)) << "the new mask is selected";

    // A hidden mask is not released; a shown one is, back into its members.
    jObjDownFlg(g, mask, DFLG_VISIBLE);
    jSelSetMask(v, g, 0);
    EXPECT_EQ(2u, top().size());
    jObjUpFlg(g, mask, DFLG_VISIBLE);
    jSelSetMask(v, g, 0);
    EXPECT_EQ(3u, top().size());
}

TEST_F(DocWinTest, SelectionQueriesAndPlacementOfNewObjects)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    drawRect(d, 40, 40, 120, 100);
    drawRect(d, 150, 60, 200, 160);
    HGDB g = gdb(d);
    int n = 0;
    int* ids = jObjIDOpen(g, &n);
    n = jObjSelectByScope(g, n, ids, -1, 2);
    ASSERT_EQ(2, n);
    std::vector<int> obj(ids, ids + n);
    jObjIDClose(ids);

    // Two selected: no single box; one selected: its box.
    jObjUpFlg(g, obj[0], 0x08);
    jObjUpFlg(g, obj[1], 0x08);
    EXPECT_EQ(nullptr, jSelGetFirstBox(g));
    int count = 0;
    int* sel = jSelCount(g, &count);
    ASSERT_NE(nullptr, sel);
    EXPECT_EQ(2, count);
    MinMax u;
    EXPECT_EQ(1, jSelGetUnionFrame(g, count, sel, &u));
    jObjIDClose(sel);
    jObjDownFlg(g, obj[1], 0x08);
    EXPECT_EQ(jObjGetBox(g, obj[0]), jSelGetFirstBox(g));
    // Both rectangles are drawn black and filled: same colour selects the other as well.
    EXPECT_EQ(2, jSelSameColor(g));
    EXPECT_EQ(0, jSelGetLayer(g));

    // New objects centred in the visible area and selected; one on a locked layer is moved only.
    view(d, JM_VIEW_CLEARFLAGS, 0x08);
    ASSERT_GE(jViewGetLayerNum(g), 2);
    jViewSetLayerFlg(g, 1, 0x19 | 0x04);
    jObjSetLayer(g, obj[1], 1);
    jObjUpFlg(g, obj[0], 0x10);
    jObjUpFlg(g, obj[1], 0x10);
    MinMax before0, before1;
    jObjGetFrame(g, obj[0], &before0);
    jObjGetFrame(g, obj[1], &before1);
    ASSERT_EQ(1, jSelPlaceNew(g, 3, jDocGetView(d)));
    MinMax a0, a1;
    jObjGetFrame(g, obj[0], &a0);
    jObjGetFrame(g, obj[1], &a1);
    float cx = (std::min(a0.x0, a1.x0) + std::max(a0.x1, a1.x1)) / 2.0f;
    float cy = (std::min(a0.y0, a1.y0) + std::max(a0.y1, a1.y1)) / 2.0f;
    const ViewRecord* v = jViewGetView(g);
    RECT r;
    GetWindowRect(jDocGetView(d), &r);
    EXPECT_NEAR((r.right - r.left) / v->fScaleX / 2.0f + v->fOriginX, cx, 0.01f);
    EXPECT_NEAR((r.bottom - r.top) / v->fScaleY / 2.0f + v->fOriginY, cy, 0.01f);
    EXPECT_NEAR(before0.x1 - before0.x0, a0.x1 - a0.x0, 0.01f);
    EXPECT_TRUE(jObjGetFlg(g, obj[0]) & 0x08);
    EXPECT_FALSE(jObjGetFlg(g, obj[1]) & 0x08);
    EXPECT_EQ(0, jSelPlace(g, 4, NULL, NULL));
    EXPECT_EQ(0, jSelPlace(NULL, 1, NULL, NULL));
    EXPECT_EQ(0, jSelGetUnionFrame(g, 0, NULL, &u));
}

TEST_F(DocWinTest, PlacementOfTheNextDocumentFollowsTheActiveOne)
{
    HWND a = newDoc();
    ASSERT_TRUE(a);
    SendMessageA(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
    SetWindowPos(a, NULL, 0, 0, 333, 222, SWP_NOMOVE | SWP_NOZORDER);
    MdiPlacement pl;
    ASSERT_EQ(1, jDocGetMdiPlacement(frame_, &pl));
    EXPECT_EQ(0u, pl.dwStyle);
    EXPECT_EQ(333, pl.nWidth);
    EXPECT_EQ(222, pl.nHeight);
    SendMessageA(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    ASSERT_EQ(1, jDocGetMdiPlacement(frame_, &pl));
    EXPECT_EQ(static_cast<DWORD>(WS_MAXIMIZE), pl.dwStyle);
    HWND b = newDoc();
    EXPECT_TRUE(IsZoomed(b));
    jWinDestroyDocuments(client_);
    pump();
    RECT r;
    GetWindowRect(client_, &r);
    FrameInfo* fi = jFrameGetInfo(frame_);
    int style = fi->nMdiStyle;
    fi->nMdiStyle = 0;
    ASSERT_EQ(1, jDocGetMdiPlacement(frame_, &pl));
    EXPECT_EQ(0u, pl.dwStyle);
    EXPECT_EQ((r.right - r.left) * 5 / 7, pl.nWidth);
    EXPECT_EQ((r.bottom - r.top) * 5 / 7, pl.nHeight);
    fi->nMdiStyle = static_cast<int>(WS_MAXIMIZE);
    jDocGetMdiPlacement(frame_, &pl);
    EXPECT_EQ(static_cast<DWORD>(WS_MAXIMIZE), pl.dwStyle);
    fi->nMdiStyle = style;
    EXPECT_EQ(0, jDocGetMdiPlacement(frame_, NULL));
}

TEST_F(DocWinTest, TheSingleWindowHasRulersAndNoScrollBarsAndNoQuestion)
{
    DocCreateInfo ci;
    jDocInitCreateInfo(&ci);
    ci.nParam0 = 1;
    HWND d = jDocCreateWindow(frame_, GetModuleHandleA(NULL), FALSE, &ci);
    ASSERT_TRUE(d);
    SetWindowPos(d, NULL, 0, 0, 300, 200, SWP_NOZORDER);
    pump();
    EXPECT_EQ(nullptr, jWinFindChild(d, 112));
    EXPECT_NE(nullptr, jWinFindChild(d, 115));
    EXPECT_EQ(1u, jDocGetInfo(d)->create.nParam0);
    RECT r;
    GetWindowRect(jDocGetView(d), &r);
    MapWindowPoints(HWND_DESKTOP, d, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(16, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(184, r.bottom);
    drawRect(d, 40, 40, 120, 100);
    SendMessageA(d, WM_CLOSE, 0, 0);  // default processing: gone, no question
    EXPECT_FALSE(IsWindow(d));
}

// A question of two lines reads in the interface's language: registering a title that the
// user's papers already hold asks, in English, whether to overwrite it.
std::vector<std::string> g_paperAsked;
int recordPaperQuestion(HWND, const char* text, UINT)
{
    g_paperAsked.push_back(text);
    return IDCANCEL;
}

TEST_F(DocWinTest, PaperSetupsOverwriteQuestionReadsInEnglish)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pEnv);
    MachineInUse machine(fi);
    ASSERT_TRUE(machine.ok) << "no machine in " << machine.folder;
    HWND d = newDoc();
    ASSERT_TRUE(d);
    jTransSetLang(0);
    g_paperAsked.clear();
    jPaperSetupSetMsgHook(recordPaperQuestion);
    kvRunModal([&] { return jDocPaperSetup(frame_); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_PS_TITLE);
                   if (!dlg)
                       return;
                   HWND combo = GetDlgItem(dlg, IDC_PS_PAPER);
                   const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
                   for (int i = 0; i < n; ++i)
                       if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == kPsUserDefined)
                           kvChoose(dlg, IDC_PS_PAPER, i);
                   ASSERT_TRUE(kvWaitUntil([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_PS_REGISTER)) != 0; }));
                   // Typed, so that the choice's posted refresh (which writes the title) is
                   // done before the name goes in.
                   ASSERT_TRUE(kvTypeInto(dlg, IDC_PS_TITLE, L"KvTwice"));
                   kvClick(dlg, IDC_PS_REGISTER);  // registered
                   kvClick(dlg, IDC_PS_REGISTER);  // the same title again: asked
                   kvClick(dlg, IDCANCEL);
               });
    jPaperSetupSetMsgHook(NULL);
    jTransSetLang(1);
    // The first click asks too when an earlier run left the title in the user's papers.
    ASSERT_FALSE(g_paperAsked.empty());
    for (const std::string& asked : g_paperAsked)
        EXPECT_EQ("A title of the same name exists.\nOverwrite it?", asked);
    SendMessageA(d, WM_CLOSE, 0, 0);
    pump();
}

// The single window's status texts are the Japanese originals: they read as Japanese in
// every locale (DocWinEnTest runs this in code page 1252), never as its garbage.
TEST_F(DocWinTest, TheSingleWindowsStatusReadsInJapaneseInEveryLocale)
{
    HWND d = singleWindow();
    ASSERT_TRUE(d);
    ASSERT_TRUE(jFrameGetStatusBar(frame_));
    SendMessageA(d, JM_DOC_UPDATESTATUS, 0, 0);
    EXPECT_EQ(L"\u9078\u629e\u7121\u3057", statusPart(1));  // "no selection"
    SendMessageA(d, WM_CLOSE, 0, 0);
    pump();
}

// New texts take the default face of the interface's language: a Japanese gothic face in the
// Japanese interface, "Century" in the English one (never a Japanese face name there).
TEST_F(DocWinTest, NewTextsTakeTheDefaultFaceOfTheLanguage)
{
    struct Case {
        int lang;
        const char* face;
    } cases[] = {{1, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E"}, {0, "Century"}};  // ＭＳ ゴシック
    for (const Case& c : cases) {
        jTransSetLang(c.lang);
        TextInfo ti;
        memset(&ti, 0, sizeof ti);
        jTextInfoInit(&ti);
        EXPECT_STREQ(c.face, ti.szFont) << "language " << c.lang;
        EXPECT_FLOAT_EQ(10.0f, ti.fCharH);
    }
    jTransSetLang(1);
}

// One selected object hands its pen and fill to the objects drawn next; a selection of several
// leaves the colours for new objects as they were.
TEST_F(DocWinTest, NewShapesTakeTheColoursOfTheSelectedObject)
{
    HWND d = newDoc();
    ASSERT_TRUE(d);
    HWND v = jDocGetView(d);
    HGDB g = gdb(d);
    auto ids = [&] { return topIds(d); };
    auto click = [&](int x, int y) {
        SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pump();
    };
    auto fillOf = [&](int id) {
        FILLINFO f = {};
        jObjGetFillInfo(g, id, &f);
        return jCref2GetRGB(&f.crFill);
    };
    auto penOf = [&](int id) {
        PENINFO p = {};
        jObjGetPenInfo(g, id, &p);
        return jCref2GetRGB(&p.crPen);
    };
    drawRect(d, 40, 40, 120, 100);
    ASSERT_EQ(1u, ids().size());
    const int red = ids()[0];
    jEditSetColorRGB(g, red, RGB(255, 0, 0));
    SendMessageA(v, WM_KEYDOWN, VK_ESCAPE, 0);  // the selection tool
    click(400, 400);                           // nothing there: nothing selected
    click(80, 70);                             // the red rectangle
    ASSERT_EQ(jObjGetBox(g, red), jSelGetFirstBox(g));
    drawRect(d, 150, 60, 200, 160);
    std::vector<int> now = ids();
    ASSERT_EQ(2u, now.size());
    const int second = now[0] == red ? now[1] : now[0];
    EXPECT_EQ(static_cast<DWORD>(RGB(255, 0, 0)), fillOf(second)) << "filled red as the selected one";
    EXPECT_EQ(static_cast<DWORD>(RGB(255, 0, 0)), penOf(second)) << "outlined red as the selected one";

    // Two selected: the view's colours for new objects stay what they were.
    jEditSetColorRGB(g, second, RGB(0, 0, 255));
    Cref2 green;
    jCref2Init(&green);
    jCref2SetRGB(&green, RGB(0, 255, 0));
    SendMessageA(v, JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&green));
    SendMessageA(v, JM_VIEW_SELECTALL, 0, 0);
    pump();
    Cref2 fill;
    jCref2Init(&fill);
    SendMessageA(v, JM_VIEW_GETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&fill));
    EXPECT_EQ(static_cast<DWORD>(RGB(0, 255, 0)), jCref2GetRGB(&fill));
}

// The single document window shows the selection's layer in part 4 and redraws its view with
// every status refresh.
TEST_F(DocWinTest, TheSingleWindowShowsTheSelectionsLayer)
{
    HWND d = singleWindow();
    ASSERT_TRUE(d);
    ASSERT_TRUE(jFrameGetStatusBar(frame_));
    HGDB g = gdb(d);
    HWND v = jDocGetView(d);
    ShowWindow(d, SW_SHOW);
    MoveWindow(d, 0, 0, 500, 400, TRUE);
    jViewSetLayerName(g, 0, "\x89\xBA\x92\x6E");  // 下地
    const int id = jPolyCreate(g, 10, 10, 60, 40);
    ASSERT_GE(id, 0);
    jObjDownFlg(g, -1, DFLG_NEW | DFLG_SELECTED);
    jObjUpFlg(g, id, DFLG_SELECTED);
    UpdateWindow(v);
    ValidateRect(v, NULL);
    SendMessageA(d, JM_DOC_UPDATESTATUS, 0, 0);
    EXPECT_EQ(L"\u4E0B\u5730", statusPart(4));
    RECT dirty;
    EXPECT_TRUE(GetUpdateRect(v, &dirty, FALSE)) << "the view is invalidated";
    jObjDownFlg(g, -1, DFLG_SELECTED);
    SendMessageA(d, JM_DOC_UPDATESTATUS, 0, 0);
    EXPECT_EQ(L"", statusPart(4)) << "nothing selected: an empty part";
    SendMessageA(d, WM_CLOSE, 0, 0);
    pump();
}

// The mode bar's and the screen-mode bar's current buttons replayed as the frame's commands.
TEST_F(DocWinTest, ModeBarsPostTheCommandsOfTheirButtons)
{
    pump();
    HWND modes = jWinFindChild(frame_, ID_MODETAB), screens = jWinFindChild(frame_, ID_SCREENTAB);
    ASSERT_TRUE(modes && screens);
    // What the call posted to the frame, taken off the queue before the frame acts on it.
    auto posted = [&](int (*call)(HWND)) {
        EXPECT_EQ(0, call(frame_));
        std::vector<UINT> out;
        MSG m;
        while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            out.push_back(LOWORD(m.wParam));
        return out;
    };
    const LRESULT mode = SendMessageA(modes, JKS_TABGETSEL, 0, 0), screen = SendMessageA(screens, JKS_TABGETSEL, 0, 0);
    struct Case {
        HWND bar;
        int (*call)(HWND);
        int button;
        int edition;
        std::vector<UINT> want;
    } cases[] = {
        {modes, jModeBarPostCommand, 0, EDITION_PRO, {IDM_UI_MODE0}},
        {modes, jModeBarPostCommand, 1, EDITION_PRO, {IDM_UI_MODE1}},
        {modes, jModeBarPostCommand, 2, EDITION_PRO, {IDM_UI_MODE2}},
        {modes, jModeBarPostCommand, 0, 4, {IDM_UI_MODE2}},  // edition 4: the roll-printer menus always
        {screens, jScreenBarPostCommand, 0, EDITION_PRO, {IDM_SCREEN_DOCS}},
        {screens, jScreenBarPostCommand, 1, EDITION_PRO, {IDM_SCREEN_INLAY}},
        {screens, jScreenBarPostCommand, 2, EDITION_PRO, {IDM_SCREEN_BROWSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SendMessageA(c.bar, JKS_TABSELECT, static_cast<WPARAM>(c.button), 0);
        pump();
        jAppSetEdition(c.edition);
        EXPECT_EQ(c.want, posted(c.call));
        jAppSetEdition(EDITION_PRO);
    }
    EXPECT_EQ(0, jModeBarPostCommand(NULL));
    EXPECT_EQ(0, jScreenBarPostCommand(NULL));
    SendMessageA(modes, JKS_TABSELECT, static_cast<WPARAM>(mode), 0);
    SendMessageA(screens, JKS_TABSELECT, static_cast<WPARAM>(screen), 0);
    pump();
}

TEST_F(DocWinTest, FrameCommandsReachTheDocuments)
{
    std::string dir = tempDir();
    std::string path = dir + "recent one.dgx";
    HWND src = newDoc();
    drawRect(src, 40, 40, 120, 100);
    ASSERT_EQ(1, jDocWriteFile(src, 0x10, 0, path.c_str()));
    jWinDestroyDocuments(client_);
    jRecentFileAdd(jFrameRecentFiles(frame_), path.c_str());
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_RECENT_FIRST, 0, NULL));
    HWND d = jWinFindChildByText(client_, path.c_str());
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, objectCount(d));
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_STARTDOC, 0, NULL));
    HWND n = jFrameGetActiveDoc(frame_);
    EXPECT_NE(d, n);
    EXPECT_EQ(1, jDocIsUntitled(n));
    DialogHand hand;
    hand.answer(IDCANCEL);
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_FILE_SAVE, 0, NULL));  // a never-saved document: Save As is offered
    EXPECT_TRUE(hand.done());
    EXPECT_EQ(1, jDocIsUntitled(n));
    EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, 12345, 0, NULL));
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

// The settings page holding the undo depth, inside the open settings dialog.
static HWND waitEditPage()
{
    HWND tab = kvWaitDialog(IDC_SE_TAB);
    if (!tab)
        return NULL;
    struct F {
        static BOOL CALLBACK proc(HWND w, LPARAM lp)
        {
            if (GetDlgItem(w, IDC_SE_UNDOMAX) && GetDlgItem(w, IDC_SE_NETENV)) {
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND page = NULL;
    for (int i = 0; i < 250 && !page; ++i) {
        EnumChildWindows(tab, F::proc, reinterpret_cast<LPARAM>(&page));
        if (!page)
            Sleep(20);
    }
    return page;
}

TEST_F(DocWinTest, PreferencesHoldTheUndoDepthAndEveryViewHearsIt)
{
    HWND d = newDoc();
    HWND e = newDoc();
    ASSERT_TRUE(d && e);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pEnv);
    std::string mcn = tempDir() + "printer";
    CreateDirectoryA(mcn.c_str(), NULL);
    strcpy(fi->szMcnFolder, mcn.c_str());
    fi->pEnv->bUndoUse = 1;
    fi->pEnv->nUndoMax = 10;
    fi->pEnv->nNetEnv = -1;
    bool netTicked = true;
    int r = kvRunModal([&] { return jEnvSetupDlg(frame_); },
                       [&] {
                           HWND page = waitEditPage();
                           if (!page)
                               return;
                           netTicked = IsDlgButtonChecked(page, IDC_SE_NETENV) == BST_CHECKED;
                           HWND edit = GetDlgItem(page, IDC_SE_UNDOMAX);
                           SetWindowTextW(edit, L"250");
                           SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_SE_UNDOMAX, EN_KILLFOCUS), (LPARAM)edit);
                           HWND tab = GetParent(page);
                           SendMessageW(tab, WM_COMMAND, IDOK, 0);
                       });
    EXPECT_EQ(1, r);
    EXPECT_FALSE(netTicked) << "never asked is not a yes";
    EXPECT_EQ(100, fi->pEnv->nUndoMax);
    EXPECT_EQ(-1, fi->pEnv->nNetEnv) << "the untouched box keeps the question open";
    EXPECT_EQ(100, view(d, JM_VIEW_GETUNDOMAX));
    EXPECT_EQ(100, view(e, JM_VIEW_GETUNDOMAX));

    // Cancel after changes leaves the settings and the views as they were.
    r = kvRunModal([&] { return jEnvSetupDlg(frame_); },
                   [&] {
                       HWND page = waitEditPage();
                       if (!page)
                           return;
                       kvClick(page, IDC_SE_UNDOUSE);
                       HWND edit = GetDlgItem(page, IDC_SE_UNDOMAX);
                       SetWindowTextW(edit, L"7");
                       SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_SE_UNDOMAX, EN_KILLFOCUS), (LPARAM)edit);
                       SendMessageW(GetParent(page), WM_COMMAND, IDCANCEL, 0);
                   });
    EXPECT_EQ(0, r);
    EXPECT_EQ(100, fi->pEnv->nUndoMax);
    EXPECT_EQ(1, fi->pEnv->bUndoUse);
    EXPECT_EQ(100, view(d, JM_VIEW_GETUNDOMAX));
}

// A page of the settings dialog: the child dialog of the tab dialog that holds control id.
static HWND settingsPage(HWND tab, int id)
{
    struct F {
        int id;
        HWND found;
        static BOOL CALLBACK proc(HWND w, LPARAM lp)
        {
            F* f = reinterpret_cast<F*>(lp);
            if (GetDlgItem(w, f->id)) {
                f->found = w;
                return FALSE;
            }
            return TRUE;
        }
    } f = {id, NULL};
    EnumChildWindows(tab, F::proc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// OK keeps a printer name the machine folder does not hold (the combo shows another machine
// only because it must show one); a machine the user picks replaces it. Switching the internet
// functions off closes the net link bar.
TEST_F(DocWinTest, PreferencesKeepAnUnknownPrinterAndCloseTheNetLinkBar)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pEnv);
    char folder[MAX_PATH];
    McnInfo first = {};
    ASSERT_TRUE(installedMachine(folder, &first)) << "no machine in " << folder;
    const EnvSettings keep = *fi->pEnv;
    const std::string keepFolder = fi->szMcnFolder;
    strcpy(fi->szMcnFolder, folder);
    strcpy(fi->pEnv->szPrnName, "Machine of another installation");
    fi->pEnv->nNetEnv = 1;
    SendMessageA(frame_, WM_COMMAND, IDM_WIN_NETLINKBAR, 0);
    pump();
    ASSERT_NE(nullptr, toolWinFindOpen(frame_, ID_BOTTOMBAR)) << "the net link bar is shown";

    std::wstring shown;
    int r = kvRunModal([&] { return jEnvSetupDlg(frame_); },
                       [&] {
                           HWND page = waitEditPage();
                           ASSERT_NE(page, nullptr);
                           kvClick(page, IDC_SE_NETENV);
                           HWND out = settingsPage(GetParent(page), IDC_SE_IJMCN);
                           ASSERT_NE(out, nullptr);
                           shown = kvComboText(out, IDC_SE_IJMCN);
                           SendMessageW(GetParent(page), WM_COMMAND, IDOK, 0);
                       });
    EXPECT_EQ(1, r);
    EXPECT_FALSE(shown.empty()) << "the combo shows a machine of the folder";
    EXPECT_STREQ("Machine of another installation", fi->pEnv->szPrnName) << "the saved name stays";
    EXPECT_EQ(0, fi->pEnv->nNetEnv);
    pump();
    EXPECT_EQ(nullptr, jWinFindChild(frame_, ID_BOTTOMBAR)) << "internet off closes the net link bar";

    r = kvRunModal([&] { return jEnvSetupDlg(frame_); },
                   [&] {
                       HWND page = waitEditPage();
                       ASSERT_NE(page, nullptr);
                       HWND out = settingsPage(GetParent(page), IDC_SE_IJMCN);
                       ASSERT_NE(out, nullptr);
                       kvChoose(out, IDC_SE_IJMCN, 0);
                       Sleep(200);
                       SendMessageW(GetParent(page), WM_COMMAND, IDOK, 0);
                   });
    EXPECT_EQ(1, r);
    EXPECT_STREQ(first.szName, fi->pEnv->szPrnName) << "a machine the user picks replaces it";
    strcpy(fi->szMcnFolder, keepFolder.c_str());
    *fi->pEnv = keep;
}

TEST(EnvSetupTexts, UndoDepthIsHeldToItsRange)
{
    const struct {
        const char* text;
        int depth;
    } cases[] = {{"250", 100}, {"-5", 0}, {"", 0}, {"abc", 0}, {"42", 42}, {"123456", 100}, {"7x", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.depth, jEnvUndoDepthText(c.text)) << c.text;
}

TEST_F(DocWinTest, PreferencesWithoutTheMachineFolderSayWhichFolder)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi);
    std::string seen;
    static std::string* s_seen;
    s_seen = &seen;
    jEnvSetupSetMsgHook([](HWND, const char* text, UINT) {
        *s_seen = text;
        return IDOK;
    });
    char keep[260];
    strcpy(keep, fi->szMcnFolder);
    strcpy(fi->szMcnFolder, "Z:\\no such folder\\printer");
    EXPECT_EQ(0, jEnvSetupDlg(frame_));
    jEnvSetupSetMsgHook(NULL);
    strcpy(fi->szMcnFolder, keep);
    EXPECT_NE(std::string::npos, seen.find("no such folder")) << seen;
}
