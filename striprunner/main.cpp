// StripRunner: lays copies of one saved document along a roll and prints them. Start-up, the
// single-instance rule, the command line and the main window.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <commctrl.h>

#include <vector>

#include "fontlist.h"
#include "jbase.h"
#include "jdevice.h"
#include "jpenwork.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "srapp.h"
#include "srres.h"



namespace {

const wchar_t kClass[] = L"VT_STRIPRUNNER";
constexpr int kSideWidth = 300;
constexpr size_t kFontListMax = 4u << 20;  // far more than any list of fonts

static_assert(offsetof(StripAppInfo, srunv) % 4 == 0, "SRUNV inside the record");
static_assert(sizeof(SRUNV) == 130, "SRUNV block");

// The program's font list, as KVFRONT's Japanese interface registers it (StripRunner's texts
// are Japanese only): the system's Japanese and western TrueType faces, then the outline fonts
// of ini\KVFRONT.ini in the FONT folder; the Japanese gothic face current. A missing or
// unreadable list leaves the TrueType faces.
void loadFonts(const StripAppInfo* a)
{
    jFontClear();
    char name[64];
    FontRegistInfo g;
    WideCharToMultiByte(932, 0, L"日本語TrueType一覧表", -1, name, sizeof name, NULL, NULL);
    jFontListHeading(name, &g);
    jFontRegist(-2, g);
    FontRegistInfo t = {21, "", "", 4, 1};
    jFontRegistTTF(t);
    WideCharToMultiByte(932, 0, L"欧文TrueType一覧表", -1, name, sizeof name, NULL, NULL);
    jFontListHeading(name, &g);
    jFontRegist(-2, g);
    t.nClass = 3;
    jFontRegistTTF(t);
    char list[MAX_PATH], folder[MAX_PATH];
    snprintf(list, sizeof list, "%s\\ini\\KVFRONT.ini", a->szModuleDir);
    snprintf(folder, sizeof folder, "%s\\FONT", a->szModuleDir);
    size_t size = 0;
    if (char* bytes = jFilesReadWhole(list, kFontListMax, &size)) {
        std::vector<FontRegistInfo> fonts;
        jFontListParse(reinterpret_cast<const unsigned char*>(bytes), size, folder, &fonts);
        jMemFree(bytes);
        // The library refuses a font file it cannot read; the others stay.
        for (const FontRegistInfo& r : fonts)
            jFontRegist(-2, r);
    }
    char gothic[32];
    WideCharToMultiByte(932, 0, L"ＭＳ ゴシック", -1, gothic, sizeof gothic, NULL, NULL);
    int n = jFontGetFontNum(gothic);
    jFontSetCurrent(n > 0 ? n : 1);
}

void releaseAll(StripAppInfo* a)
{
    if (a) {
        if (a->gdb)
            jDrawGDBClose(a->gdb);
        if (a->hMcnDir)
            jdxPdevMcnClose(a->hMcnDir);
        jMemFree(a);
    }
    g_sr = NULL;
    jDrawClose();
    jMemCheck();
}

void selectMachineByName(StripAppInfo* a)
{
    int n = jdxPdevMcnGetNum(a->hMcnDir), pick = 0;
    for (int i = 0; i < n; ++i) {
        const MachineRecord* m = jdxPdevMcnGetMcnInfo(a->hMcnDir, i);
        if (m && strcmp(m->szName, a->szMcnName) == 0) {
            pick = i;
            break;
        }
    }
    a->nMcn = pick;
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(a->hMcnDir, pick);
    jStrCopyBounded(a->szMcnName, sizeof a->szMcnName, m ? m->szName : "");
}

// Reads the document path, the landscape flag and the document's name (name, 32 bytes: "" when
// none was given) of a command line; 0 when the path does not fit (refused with a message: a
// cut path would name another file), -1 without a path.
int readCommandLine(StripAppInfo* a, const char* cmd, char* path, int size, char* name)
{
    name[0] = 0;
    int got = srCmdToken(cmd, 0, path, size);
    if (got == 0)
        return -1;
    if (got < 0) {
        srMessage(a->hMain, L"ファイルのパスが長すぎるため、開けません。", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    a->bLandscape = srCmdLandscape(cmd, 0);
    srCmdDocName(cmd, name, 32);
    return 1;
}

// Posted by WM_CREATE when the document of the command line did not load: the message shows
// over the main window once it is up.
constexpr UINT kMsgLoadFailed = WM_APP + 1;

void loadFailed(StripAppInfo* a, const char* path)
{
    wchar_t wpath[260], text[400];
    srWide(path, wpath, 260);
    _snwprintf(text, 400, L"ファイルを開けませんでした。\n%ls", wpath);
    text[399] = 0;
    srMessage(a->hMain, text, MB_ICONEXCLAMATION | MB_OK);
}

// Posted when a loaded document's colour profiles could not be set up: the strip would print
// in other colours than KVFRONT does, so the user hears it before printing.
constexpr UINT kMsgColourLost = WM_APP + 2;

void colourLost(const StripAppInfo* a)
{
    wchar_t rgb[260], cmyk[260], text[700];
    srWide(a->pfHanded.szPfRgb, rgb, 260);
    srWide(a->pfHanded.szPfCmyk, cmyk, 260);
    _snwprintf(text, 700, L"カラープロファイルを設定できませんでした。内蔵の色変換で印刷します。\n%ls\n%ls", rgb, cmyk);
    text[699] = 0;
    srMessage(a->hMain, text, MB_ICONEXCLAMATION | MB_OK);
}

// Print and its tool button only with a document the user loaded.
void enablePrint(const StripAppInfo* a)
{
    if (a->hToolbar)
        SendMessageW(a->hToolbar, TB_ENABLEBUTTON, SR_CMD_PRINT, MAKELPARAM(a->szDocPath[0] != 0, 0));
}

// A document handed over by a second start replaces the strip's design. The sender waits for
// the answer (a second start, and KVFRONT waiting for it), so the data is copied and the
// message answered before anything may show a message.
void openHandedOver(StripAppInfo* a, const COPYDATASTRUCT* cd)
{
    if (!cd || !cd->lpData || cd->cbData == 0)
        return;
    char cmd[1025];
    size_t n = cd->cbData < 1024 ? cd->cbData : 1024;
    memcpy(cmd, cd->lpData, n);
    cmd[n] = 0;
    ReplyMessage(1);
    char path[260], name[32];
    int landscape = a->bLandscape;
    if (readCommandLine(a, cmd, path, sizeof path, name) != 1)
        return;
    if (!srLoadDocument(a, path)) {
        a->bLandscape = landscape;
        loadFailed(a, path);
        return;
    }
    jStrCopyBounded(a->szDocName, sizeof a->szDocName, name);
    if (a->nColourSetup == 0)
        colourLost(a);
    enablePrint(a);
    a->srunv.nRotate = a->bLandscape != a->bRotate90 ? 1 : 0;
    if (srSidePrintPage())
        srSideDocumentChanged();
    else
        srRelayout(a);
    PostMessageW(a->hMain, WM_COMMAND, SR_CMD_VIEWALL, 0);
}

int mainCreate(HWND hwnd)
{
    StripAppInfo* a = g_sr;
    a->hMain = hwnd;
    srReadSettings(a);
    selectMachineByName(a);
    char path[260], name[32];
    if (readCommandLine(a, GetCommandLineA(), path, sizeof path, name) != 1)
        path[0] = 0;
    a->srunv.nRotate = a->bLandscape != a->bRotate90 ? 1 : 0;
    if (path[0] && !srLoadDocument(a, path)) {
        static char failed[260];
        jStrCopyBounded(failed, sizeof failed, path);
        PostMessageW(hwnd, kMsgLoadFailed, 0, reinterpret_cast<LPARAM>(failed));
    } else if (path[0]) {
        jStrCopyBounded(a->szDocName, sizeof a->szDocName, name);
        if (a->nColourSetup == 0)
            PostMessageW(hwnd, kMsgColourLost, 0, 0);
    }
    a->hSide = srCreateSide(hwnd);
    if (a->hSide)
        ShowWindow(a->hSide, SW_SHOW);
    a->hToolbar = srCreateToolbar(hwnd);
    if (a->hToolbar) {
        enablePrint(a);
        ShowWindow(a->hToolbar, SW_SHOW);
    }
    a->hStatus = srCreateStatus(hwnd);
    if (a->hStatus)
        ShowWindow(a->hStatus, SW_SHOW);
    if (!srRegisterViewHost(a->hInstance))
        return 0;
    a->hViewHost = srCreateViewHost(hwnd);
    HWND view = srView();
    if (view) {
        SendMessageA(view, JM_VIEW_SETPREVIEWSCALE, 1, 0);
        SendMessageA(view, JM_VIEW_SETPOSTPAINTPROC, 0, reinterpret_cast<LPARAM>(srOverlayPaint));
        SendMessageA(view, JM_VIEW_TOOL_HANDSCROLL, 0, 0);
        HGDB g = srViewGdb();
        ViewPaper* p = g ? jdxGDB_GetPaper(g) : NULL;
        if (p)
            p->crPaper = 0xFFFFFF;
    }
    srRelayout(a);
    HWND page = srSidePrintPage();
    if (page)
        PostMessageW(page, WM_COMMAND, SR_CMD_TOTALS, 0);
    PostMessageW(hwnd, WM_COMMAND, SR_CMD_VIEWALL, 0);
    return 1;
}

void mainLayout(HWND hwnd)
{
    StripAppInfo* a = g_sr;
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (a->hStatus) {
        SendMessageW(a->hStatus, WM_SIZE, 0, 0);
        RECT s;
        GetWindowRect(a->hStatus, &s);
        rc.bottom -= s.bottom - s.top;
    }
    if (a->hSide) {
        MoveWindow(a->hSide, rc.right - kSideWidth, rc.top, kSideWidth, rc.bottom - rc.top, TRUE);
        rc.right -= kSideWidth;
    }
    srPlaceToolbar(a->hToolbar, &rc);
    if (a->hViewHost)
        MoveWindow(a->hViewHost, rc.left, rc.top, rc.right > rc.left ? rc.right - rc.left : 0,
                   rc.bottom > rc.top ? rc.bottom - rc.top : 0, TRUE);
}

void mainCommand(HWND hwnd, int id)
{
    HWND view = srView();
    switch (id) {
    case SR_CMD_PRINT:
        // An empty strip (no document, or one that did not load) is never printed.
        if (g_sr->szDocPath[0])
            srPrint(g_sr);
        else
            srMessage(hwnd, L"プリントする文書がありません。", MB_ICONEXCLAMATION | MB_OK);
        break;
    case SR_CMD_VIEWALL:
        if (view)
            SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
        srUpdateScrollBars(g_sr->hViewHost);
        break;
    case SR_CMD_ZOOMIN:
        if (view)
            SendMessageA(view, JM_VIEW_ZOOMIN, 0, 0);
        srUpdateScrollBars(g_sr->hViewHost);
        break;
    case SR_CMD_ZOOMOUT:
        if (view)
            SendMessageA(view, JM_VIEW_ZOOMOUT, 0, 0);
        srUpdateScrollBars(g_sr->hViewHost);
        break;
    case SR_CMD_CLOSE:
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SR_CMD_SETUP:
        if (srSetupDialog(hwnd)) {
            HWND page = srSidePrintPage();
            if (page)
                SendMessageW(page, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
        }
        break;
    }
}

bool mainKey(HWND hwnd, WPARAM vk)
{
    if (!(GetKeyState(VK_CONTROL) & 0x8000))
        return vk == '0' || vk == VK_NUMPAD0 || vk == VK_ADD || vk == VK_SUBTRACT;
    int cmd = 0;
    if (vk == '0' || vk == VK_NUMPAD0)
        cmd = SR_CMD_VIEWALL;
    else if (vk == VK_ADD)
        cmd = SR_CMD_ZOOMIN;
    else if (vk == VK_SUBTRACT)
        cmd = SR_CMD_ZOOMOUT;
    if (!cmd)
        return false;
    PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(cmd), 0);
    return true;
}

}  // namespace

LRESULT CALLBACK srMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return mainCreate(hwnd) ? 0 : -1;
    case WM_SIZE:
        mainLayout(hwnd);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) >= SR_CMD_PRINT && LOWORD(wParam) <= SR_CMD_SETUP) {
            mainCommand(hwnd, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (mainKey(hwnd, wParam))
            return 0;
        break;
    case WM_COPYDATA:
        openHandedOver(g_sr, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 1;
    case kMsgLoadFailed:
        loadFailed(g_sr, reinterpret_cast<const char*>(lParam));
        return 0;
    case kMsgColourLost:
        colourLost(g_sr);
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {550, 500};
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        srWriteSettings(g_sr);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    StripAppInfo* a = static_cast<StripAppInfo*>(jMemAlloc(sizeof(StripAppInfo)));
    if (!a) {
        MessageBoxW(NULL, L"Application Initialization Failed", L"StripRunner", MB_ICONERROR | MB_OK);
        return 0;
    }
    g_sr = a;
    WideCharToMultiByte(932, 0, L"短冊プリント", -1, a->szTitle, sizeof a->szTitle, NULL, NULL);
    a->hInstance = instance;
    jmtGetModuleDirectory(NULL, a->szModuleDir);
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(NULL, exe, sizeof exe);
    const char* base = strrchr(exe, '\\');
    base = base ? base + 1 : exe;
    jStrCopyBounded(a->szExeBase, sizeof a->szExeBase, base);
    if (char* dot = strrchr(a->szExeBase, '.'))
        *dot = 0;
    a->srunv.nSize = sizeof(SRUNV);
    jsSRUNV_Init(&a->srunv);
    a->srunv.nCopies = 3;
    a->srunv.fRollWidth = 865.0f;
    a->bShowCost = 0;

    // A second start hands its command line to the running window and ends.
    if (HWND other = FindWindowW(kClass, NULL)) {
        if (IsIconic(other))
            ShowWindow(other, SW_RESTORE);
        SetForegroundWindow(GetLastActivePopup(other));
        const char* cmd = GetCommandLineA();
        COPYDATASTRUCT cd = {0, static_cast<DWORD>(strlen(cmd) + 1), const_cast<char*>(cmd)};
        SendMessageW(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd));
        releaseAll(a);
        return 0;
    }

    // The library first, then what is opened through it.
    int drawParam[4] = {1000, 0, 0, 0};
    jDrawOpen(NULL, drawParam);
    DrawGDBOpenInfo gi = {GetDesktopWindow(), 0, 10000, 256, 8, 0, 1.0f, 1.0f};
    a->gdb = jDrawGDBOpen(&gi);
    snprintf(a->szMcnDir, sizeof a->szMcnDir, "%s\\Printer", a->szModuleDir);
    jPdevSetMcnFolder(a->szMcnDir);
    a->hMcnDir = jdxPdevMcnOpenDir(a->szMcnDir, 7);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = srMainProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"IDI_APP");
    wc.lpszClassName = kClass;
    if (!RegisterClassW(&wc)) {
        releaseAll(a);
        return 0;
    }
    loadFonts(a);
    for (int i = jdxPdevMcnGetNum(a->hMcnDir) - 1; i >= 0; --i) {
        McnInfo info = {};
        info.nSize = sizeof info;
        if (!jdxPdevMcnGetInfo(a->hMcnDir, i, &info) || !srIsStripMachine(info.szName))
            jdxPdevMcnDelete(a->hMcnDir, i);  // from this list only; the folder keeps it
    }
    wchar_t title[256];
    srWide(a->szTitle, title, 256);
    HWND main = CreateWindowExW(WS_EX_APPWINDOW, kClass, title, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
    if (!main) {
        releaseAll(a);
        return 0;
    }
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    MSG m = {};
    while (GetMessageW(&m, NULL, 0, 0) > 0) {
        if (g_sr && g_sr->hSide && IsDialogMessageW(g_sr->hSide, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    releaseAll(g_sr);
    return static_cast<int>(m.wParam);
}
