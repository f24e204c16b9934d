// The frame window: start-up in WM_CREATE, the close road, the destroy order and the handlers
// that live in the frame procedure itself. Private messages go to the routing of notify.cpp.
#include "frame.h"
#include "update.h"

#include <commctrl.h>
#include <math.h>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>

#include "toolhost.h"
#include "framesteps.h"
#include "jbase.h"
#include "jdraw.h"
#include "jdialkit.h"
#include "jknobset.h"
#include "jpenwork.h"
#include "kvids.h"
#include "jtessel.h"
#include "keys.h"
#include "layout.h"
#include "kvapp.h"
#include "startup.h"
#include "lists.h"
#include "menuicons.h"
#include "notify.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"
#include "wizards.h"

namespace {

constexpr char kUnknownFileType[] = "不明なﾌｧｲﾙﾀｲﾌﾟです";

HBITMAP g_bootBitmap;  // the boot screen's picture (one boot screen at a time)
DWORD g_bootDelay = 1000;
char g_startLog[512];
// Set while the start-up shows the frame: the layout that closes WM_CREATE follows right after
// the show, so the show's own WM_SIZE need not lay out all bars and panels once more.
bool g_layoutHeld;

// Set while WM_CREATE runs: the start-up's own dialogs (the internet question, a failed file's
// message) run message loops, and a WM_CLOSE they dispatch would destroy the frame and its record
// under the start-up's feet. Such a close waits until the start-up is over.
bool g_starting;
bool g_closeWaiting;

void startLog(const char* tag)
{
    size_t used = strlen(g_startLog);
    snprintf(g_startLog + used, sizeof g_startLog - used, "%s%s", used ? " " : "", tag);
}

// The MDI client of the frame's record; NULL before it is created and once the record is gone.
HWND mdiClientOf(HWND hwnd)
{
    FrameInfo* fi = jFrameGetInfo(hwnd);
    return fi ? fi->hMdiClient : NULL;
}

LRESULT defFrame(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(hwnd, mdiClientOf(hwnd), msg, wParam, lParam);
}

// ---- WM_CREATE ------------------------------------------------------------------------------

// The whole start-up of the program, in its order.
LRESULT frameOnCreate(HWND hwnd)
{
    g_startLog[0] = '\0';
    g_starting = true;
    g_closeWaiting = false;
    struct StartEnds {
        HWND frame;
        ~StartEnds()
        {
            g_starting = false;
            if (g_closeWaiting)
                PostMessageA(frame, WM_CLOSE, 0, 0);
            g_closeWaiting = false;
        }
    } startEnds{hwnd};
    HINSTANCE hInst = jAppGetInstance();
    // 1-2: the record first, so that everything after it can reach the frame's state.
    jAppSetFrame(hwnd);
    FrameInfo* fi = jFrameCreateInfo();
    if (fi && !jFrameSetInfo(hwnd, fi)) {
        jFrameFreeInfo(fi);
        fi = NULL;
    }
    if (!fi) {
        MessageBoxA(hwnd, "Main Attach Error", "Error", MB_OK);
        return -1;  // creation fails; the system destroys the window
    }
    startLog("info");
    // 3-9: lists and settings read before the boot screen.
    frameLoadWizards(hwnd, fi);
    startLog("wizards");
    frameLoadDefaultPalette(hwnd, fi);
    startLog("palette");
    frameReadUrlList(hwnd, fi);
    startLog("urls");
    frameReadPaperCatalogue(hwnd, fi);
    startLog("papers");
    if (fi->pEnv)
        frameDefaultPaper(fi->hPaperCatalogue, &fi->pEnv->paper);
    startLog("defpaper");
    frameClearRecentFiles(hwnd);
    startLog("recent");
    frameReadMainEnv(hwnd, fi);
    startLog("env");
    // 10: the roll-printer edition always runs the roll-printer menus; an interface starts in a
    // mode it has a tab for, and keeps the one the settings named for the next start.
    toolWinSetStartUiMode(fi, jAppGetEdition(), jTransGetLang());
    // 11: asks about the internet functions while that setting is still unset.
    SendMessageA(hwnd, WM_COMMAND, IDM_NETENV, 0);
    startLog("netenv");
    // 12-16: the boot screen stays up while the rest of the files are read.
    HWND boot = frameShowBoot(hwnd, hInst);
    startLog(boot ? "boot" : "noboot");
    frameReadUserPapers(hwnd, fi);
    startLog("userpapers");
    if (fi->pEnv) {
        PfSettings* pf = &fi->pEnv->pf;
        if (pf->nPfIntent == -1)
            jEnvSetDefaultProfiles(pf);
        if (!frameSetupProfiles(pf)) {
            pf->szPfRgb[0] = '\0';
            pf->szPfCmyk[0] = '\0';
            pf->nPfIntent = 0;
        }
    }
    startLog("profiles");
    frameReadStartLists(hwnd, fi);
    startLog("lists");
    if (boot)
        DestroyWindow(boot);
    startLog("bootgone");
    // 17-19: hidden and placed, then the drawing library and the hand-over of the frame.
    ShowWindow(hwnd, SW_HIDE);
    toolWinPlaceFrame(hwnd, fi);
    startLog("placed");
    frameOpenDrawLib(hwnd);
    startLog("drawlib");
    jDraw_SetWnd(hwnd);
    jdcSetWnd(hwnd);
    jCTL_SetWnd(hwnd);
    jDC_SetWnd(hwnd);
    jmtSetMainWnd(hwnd);
    startLog("handover");
    // 20-23: fonts, children, menus, text attributes.
    frameRegisterFonts(hwnd);
    startLog("fonts");
    toolWinCreateFrameChildren(hwnd, fi);
    jMdiClientCreate(hwnd, hInst, ID_MDICLIENT);
    fi->hMdiClient = jFrameGetMdiClient(hwnd);
    startLog(fi->hMdiClient ? "mdi" : "nomdi");
    frameLoadMenus(hwnd, fi);
    startLog("menus");
    toolWinDefaultTextInfo();
    startLog("textinfo");
    // 24: tool windows marked open in the built-in table.
    int ids[kToolWinSeedCount];
    int n = frameToolWinsToOpen(fi->hToolWins, fi->nUiMode, fi->pEnv ? fi->pEnv->szPrnNameRJ : "", ids,
                                kToolWinSeedCount);
    for (int i = 0; i < n; ++i)
        toolWinOpen(hwnd, hInst, ids[i], 6, fi->nUiMode, fi->nViewMode);
    toolWinFitFrameBesideColumn(hwnd, fi);
    startLog("toolwins");
    // 25: a new document unless the command line names one WinMain will open.
    if (!frameDocOpenPath(NULL, GetCommandLineA(), 1))
        PostMessageA(hwnd, WM_COMMAND, IDM_STARTDOC, 0);
    startLog("startdoc");
    // 26: shown, ready for dropped files; the printer check runs once the loop is going.
    g_layoutHeld = true;
    ShowWindow(hwnd, SW_SHOW);
    g_layoutHeld = false;
    toolWinShowBars(hwnd);
    DragAcceptFiles(hwnd, TRUE);
    frameCheckDrives();
    PostMessageA(hwnd, WM_COMMAND, IDM_CHECKPRINTER, 0);
    startLog("shown");
    LayoutFrame(hwnd);
    return 0;
}

// ---- close road and shut-down -----------------------------------------------------------------

void handToChild(FrameInfo* fi)
{
    if (!fi->hChildWnd || !IsWindow(fi->hChildWnd))
        return;
    SetActiveWindow(fi->hChildWnd);
    SetForegroundWindow(fi->hChildWnd);
    SetFocus(fi->hChildWnd);
}

// WM_CLOSE: close the documents through the close-all command (each may ask; one cancel stops
// the quit), offer to empty a huge clipboard, then let the default procedure end the frame.
LRESULT frameOnClose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (g_starting) {
        g_closeWaiting = msg == WM_CLOSE || g_closeWaiting;
        return 0;  // WM_CLOSE: comes again once started; WM_QUERYENDSESSION: refused meanwhile
    }
    FrameInfo* fi = jFrameGetInfo(hwnd);
    if (!fi)
        return defFrame(hwnd, msg, wParam, lParam);
    if (fi->bChildRun) {
        // The strip program still holds a copy of a document and the frame's wait loop runs:
        // closing now would destroy modified documents without asking. Refuse, and bring the
        // strip program forward so the user sees why.
        handToChild(fi);
        jUpdDownloadCancel();
        return 0;  // WM_CLOSE: stays; WM_QUERYENDSESSION: FALSE refuses the shutdown
    }
    SendMessageA(hwnd, WM_COMMAND, IDM_CLOSEALL, 0);
    if (fi->hMdiClient && GetWindow(fi->hMdiClient, GW_CHILD)) {
        jUpdDownloadCancel();  // the user kept a document open: no update over it
        return 0;
    }
    frameOfferClipboardEmpty(hwnd);
    // The floating tool windows go with the frame (before its WM_DESTROY): their places are
    // kept while they still exist.
    toolWinStorePlaces(hwnd);
    return defFrame(hwnd, msg, wParam, lParam);
}

// WM_QUERYENDSESSION: every document is asked its save question, none is closed yet: another
// program may still refuse the shutdown, and then the user's documents must still be open.
LRESULT frameOnQueryEndSession(HWND hwnd)
{
    FrameInfo* fi = jFrameGetInfo(hwnd);
    if (!fi)
        return TRUE;
    if (fi->bChildRun) {
        handToChild(fi);
        return FALSE;
    }
    for (HWND doc = fi->hMdiClient ? GetWindow(fi->hMdiClient, GW_CHILD) : NULL; doc; doc = GetWindow(doc, GW_HWNDNEXT)) {
        if (!SendMessageA(doc, JM_DOC_QUERYSAVE, 0, 0))
            return FALSE;
    }
    return TRUE;
}

void frameWriteSettings(HWND hwnd)
{
    frameWriteMainEnv(hwnd);
    frameWriteUserPapers(hwnd);
}

// Children and the record go before the drawing library: tool windows may still release
// drawing objects or read the record while they are destroyed.
void frameOnDestroy(HWND hwnd)
{
    FrameInfo* fi = jFrameGetInfo(hwnd);
    toolWinEndWatch(hwnd);
    jWinDestroyDocuments(mdiClientOf(hwnd));
    if (fi)
        frameWriteSettings(hwnd);
    jWinDestroyChildren(hwnd);
    if (fi)
        fi->hMdiClient = NULL;
    jFrameRemoveInfo(hwnd);
    jFrameFreeInfo(fi);
    // An update the user agreed to starts once every document went through its question.
    jUpdRunDownload();
    if (fi)
        frameCloseDrawLib();
    frameMenuIconsRelease(hwnd);
    jMemCheck();
    PostQuitMessage(0);
}

// ---- other messages ---------------------------------------------------------------------------

LRESULT frameOnActivate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    FrameInfo* fi = jFrameGetInfo(hwnd);
    if (!fi || !fi->bChildRun)
        return defFrame(hwnd, msg, wParam, lParam);
    char line[96];
    if (msg == WM_ACTIVATE) {
        WORD how = LOWORD(wParam);
        if (how != WA_ACTIVE && how != WA_CLICKACTIVE)
            return defFrame(hwnd, msg, wParam, lParam);
        handToChild(fi);
        snprintf(line, sizeof line, "WM_ACTIVATE lw(wp)%d hw(wp)%d lp%d", static_cast<short>(LOWORD(wParam)),
                 static_cast<short>(HIWORD(wParam)), static_cast<int>(lParam));
        jAppTaskLog(line);
        return 0;
    }
    handToChild(fi);
    snprintf(line, sizeof line, "WM_NCACTIVATE wp%d", static_cast<int>(wParam));
    jAppTaskLog(line);
    return defFrame(hwnd, msg, wParam, lParam);
}

void frameOnDropFiles(HWND hwnd, HDROP drop)
{
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[260];
        UINT len = DragQueryFileA(drop, i, NULL, 0);
        unsigned long long kind = kFileKindUnknown;
        // A path that does not fit would be cut and then typed or opened as another file.
        if (len > 0 && len < sizeof path && DragQueryFileA(drop, i, path, sizeof path) == len)
            kind = frameFileKind(path);
        if (kind == kFileKindUnknown) {
            MessageBoxA(hwnd, jTransText(kUnknownFileType, NULL), jAppGetTitle(), MB_OK | MB_ICONSTOP);
            continue;
        }
        frameDocOpenFile(hwnd, kind, path);
    }
    DragFinish(drop);
}

LRESULT frameOnCopyData(HWND hwnd, const COPYDATASTRUCT* data)
{
    // Another process's data: at most cbData bytes, terminated, before it is read as a text.
    char line[kCopyDataMax + 1];
    if (!jAppCopyDataText(data, line, sizeof line))
        return 1;
    // The starting program waits in SendMessage: let it end now, before opening can show
    // a message box or a question.
    if (InSendMessage())
        ReplyMessage(1);
    frameDocOpenPath(hwnd, line, 0);
    return 1;
}

LRESULT frameOnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam, bool* handled)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    *handled = false;
    if (!hdr)
        return 0;
    jToolTipGetText(hwnd, wParam, hdr);
    if (hdr->code != static_cast<UINT>(NM_CUSTOMDRAW))
        return 0;
    FrameInfo* fi = jFrameGetInfo(hwnd);
    *handled = true;
    if (!fi)
        return 0;
    LRESULT r = -1;
    NMCUSTOMDRAW* cd = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
    if (hdr->idFrom == ID_TBMAIN)
        r = frameTbMainCustomDraw(cd, fi->hFont);
    else if (hdr->idFrom == ID_TBWIZ)
        r = frameTbWizCustomDraw(cd, fi->hFont);
    if (r != -1)
        return r;
    *handled = false;
    return 0;
}

LRESULT frameOnCommandMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int refresh = 1;
    if (frameOnCommand(hwnd, msg, wParam, lParam, &refresh) != 1)
        return defFrame(hwnd, msg, wParam, lParam);
    if (refresh) {
        HWND doc = jFrameGetActiveDoc(hwnd);
        if (doc)
            SendMessageA(doc, JM_DOC_UPDATESTATUS, 0, 0);
    }
    return 0;
}

}  // namespace

// ---- boot screen ------------------------------------------------------------------------------

void frameSetBootDelay(DWORD ms)
{
    g_bootDelay = ms;
}

HWND frameShowBoot(HWND frame, HINSTANCE hInst)
{
    char dir[260];
    if (!jmtGetModuleDirectory(hInst, dir))
        dir[0] = '\0';
    char path[520];
    snprintf(path, sizeof path, "%s\\%s", dir, jTransText(NULL, "IDS_FILE_BOOTBMP"));
    // The boot screen holds no text, so its resource name is not translated.
    HWND dlg = CreateDialogParamA(hInst, "IDD_BLANK_BOOT", frame, BootDlgProc, reinterpret_cast<LPARAM>(path));
    if (!dlg)
        return NULL;
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    Sleep(g_bootDelay);
    return dlg;
}

INT_PTR CALLBACK BootDlgProc(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        int id = jFrameBootBitmapId(jAppGetEdition());
        g_bootBitmap = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(id));
        if (!g_bootBitmap)
            return 0;
        BITMAP bm = {};
        GetObjectA(g_bootBitmap, sizeof bm, &bm);
        RECT rc = {0, 0, bm.bmWidth, bm.bmHeight};
        AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(hDlg, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(hDlg, GWL_EXSTYLE)));
        int w = rc.right - rc.left, h = rc.bottom - rc.top;
        int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        SetWindowPos(hDlg, NULL, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        HWND pic = GetDlgItem(hDlg, IDC_BOOT_PICTURE);
        if (pic) {
            MoveWindow(pic, 0, 0, bm.bmWidth, bm.bmHeight, FALSE);
            SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(g_bootBitmap));
        }
        HDC dc = GetDC(hDlg);
        if (dc) {
            HDC mem = CreateCompatibleDC(dc);
            if (mem) {
                HGDIOBJ old = SelectObject(mem, g_bootBitmap);
                BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            }
            ReleaseDC(hDlg, dc);
        }
        return 1;
    }
    case WM_DESTROY:
        if (g_bootBitmap) {
            DeleteObject(g_bootBitmap);
            g_bootBitmap = NULL;
        }
        return 0;
    }
    return 0;
}

// ---- pure rules --------------------------------------------------------------------------------

int frameToolWinsToOpen(HMTBUF list, int uiMode, const char* prnNameRJ, int* ids, int max)
{
    if (!list || !ids)
        return 0;
    int n = 0;
    int count = jToolWinDescGetNum(list);
    for (int i = 0; i < count && n < max; ++i) {
        ToolWinDesc d;
        if (!jToolWinDescGetItem(list, i, &d))
            continue;
        // Open at start: marked so in the built-in table (open and floating).
        if (d.nId == ID_MAIN || d.nId == ID_BROWSER || d.nState != 0x11)
            continue;
        if (d.nId == ID_SPOTCOLOR && !(uiMode == 2 && prnNameRJ && strstr(prnNameRJ, "WX36")))
            continue;
        ids[n++] = d.nId;
    }
    return n;
}

const char* frameStartLog(void)
{
    return g_startLog;
}

HWND frameMdiClient(void)
{
    HWND client = mdiClientOf(jAppGetFrame());
    return client && IsWindow(client) ? client : NULL;
}

// ---- tool-bar custom draw -------------------------------------------------------------------

LRESULT frameTbMainCustomDraw(NMCUSTOMDRAW*, const HFONT*)
{
    return -1;
}

LRESULT frameTbWizCustomDraw(NMCUSTOMDRAW* cd, const HFONT* fonts)
{
    if (!cd)
        return -1;
    switch (cd->dwDrawStage) {
    case CDDS_PREPAINT: {
        HWND bar = cd->hdr.hwndFrom;
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(bar), JM_GETBARBRUSH, 0, 0));
        bool own = false;
        if (!brush) {
            brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            own = true;
        }
        RECT rc;
        GetClientRect(bar, &rc);
        HGDIOBJ old = SelectObject(cd->hdc, brush);
        PatBlt(cd->hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
        SelectObject(cd->hdc, old);
        if (own)
            DeleteObject(brush);
        return CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT: {
        // The font goes into the item's DC only: WM_SETFONT to the bar inside its own paint
        // would make it lay itself out and repaint again for every item.
        NMTBCUSTOMDRAW* tb = reinterpret_cast<NMTBCUSTOMDRAW*>(cd);
        if (cd->uItemState & CDIS_HOT) {
            tb->clrText = RGB(0, 0, 0xFF);
            if (fonts && fonts[1])
                SelectObject(cd->hdc, fonts[1]);
        } else if (fonts && fonts[0]) {
            SelectObject(cd->hdc, fonts[0]);
        }
        return TBCDRF_NOEDGES | CDRF_NEWFONT;
    }
    }
    return -1;
}

// ---- class and procedure ----------------------------------------------------------------------

int frameRegisterClass(HINSTANCE instance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = FrameWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, appGetIconName());
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, "SMALL", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorA(NULL, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // No background: the frame's children cover its client area.
    wc.hbrBackground = NULL;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = kFrameClass;
    return RegisterClassExA(&wc) ? 1 : 0;
}

namespace {

// JM_DIAG_QUERY: what a support tool or the soak test reads of a running program.
LRESULT frameDiagQuery(HWND frame, WPARAM what, LPARAM index)
{
    switch (what) {
    case KV_DIAG_LIVEBLOCKS:
        return jMemLiveCount();
    case KV_DIAG_LIVEBYTES:
        return static_cast<LRESULT>(jMemLiveBytes());
    case KV_DIAG_DOCUMENTS: {
        FrameInfo* fi = jFrameGetInfo(frame);
        int n = 0;
        for (HWND c = fi && fi->hMdiClient ? GetWindow(fi->hMdiClient, GW_CHILD) : NULL; c; c = GetWindow(c, GW_HWNDNEXT))
            if (!GetWindow(c, GW_OWNER))
                ++n;
        return n;
    }
    default:
        break;
    }
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!gdb)
        return -1;
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (!ids)
        return -1;
    LRESULT r = -1;
    if (what == KV_DIAG_OBJECTS) {
        r = count;
    } else if (index >= 0 && index < count) {
        MinMax m = {};
        if (what == KV_DIAG_TYPE)
            r = jObjGetType(gdb, ids[index]);
        else if (what >= KV_DIAG_FRAME_X0 && what <= KV_DIAG_FRAME_Y1 && jObjGetFrame(gdb, ids[index], &m)) {
            const float v[4] = {m.x0, m.y0, m.x1, m.y1};
            r = static_cast<LRESULT>(lround(v[what - KV_DIAG_FRAME_X0] * 1000.0));
        }
    }
    jObjIDClose(ids);
    return r;
}

}  // namespace

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT routed = 0;
    if (frameRouteMessage(hwnd, msg, wParam, lParam, &routed))
        return routed;
    switch (msg) {
    case WM_CREATE:
        return frameOnCreate(hwnd);
    case WM_CLOSE:
        return frameOnClose(hwnd, msg, wParam, lParam);
    case WM_QUERYENDSESSION:
        return frameOnQueryEndSession(hwnd);
    case WM_ENDSESSION:
        // A shutdown that goes ahead never sends WM_DESTROY: the settings are written here, and
        // the documents, whose questions WM_QUERYENDSESSION asked, go without asking again.
        if (wParam && jFrameGetInfo(hwnd)) {
            toolWinStorePlaces(hwnd);
            frameWriteSettings(hwnd);
            jWinDestroyDocuments(jFrameGetInfo(hwnd)->hMdiClient);
        }
        return 0;
    case WM_DESTROY:
        frameOnDestroy(hwnd);
        return 0;
    case WM_SIZE:
        if (!g_layoutHeld)
            LayoutFrame(hwnd);
        return 0;
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
        if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            frameNudgeEnd(hwnd);  // the arrow key-up goes to the window that took the focus
        if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
            toolWinPostKeepAbove(hwnd);
        return frameOnActivate(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click in the frame can raise it over its floating windows on some displays.
        toolWinPostKeepAbove(hwnd);
        break;
    case WM_ACTIVATEAPP:
        toolWinSetAppActive(hwnd, wParam ? 1 : 0);
        break;
    case WM_ENABLE:
        toolWinPostKeepAbove(hwnd);
        break;
    case WM_WINDOWPOSCHANGED:
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
            toolWinPostKeepAbove(hwnd);
        break;
    case WM_SYSCOLORCHANGE: {
        HWND tabs = jWinFindChild(hwnd, ID_MODETAB);
        if (tabs)
            PostMessageA(tabs, JM_TAB_SYSCOLOR, 0, 0);
        InvalidateRect(hwnd, NULL, FALSE);
        break;
    }
    case WM_INITMENU:
        frameOnInitMenu(hwnd, reinterpret_cast<HMENU>(wParam));
        return 1;
    case WM_MEASUREITEM:
        if (wParam == 0 && frameMenuIconsMeasure(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    case WM_DRAWITEM:
        if (wParam == 0 && frameMenuIconsDraw(hwnd, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    case WM_MENUCHAR: {
        // Owner-drawn items get no mnemonic matching of the system's: the "&" letter is found here.
        LRESULT r = frameMenuIconsMenuChar(hwnd, LOWORD(wParam), reinterpret_cast<HMENU>(lParam));
        if (r)
            return r;
        break;
    }
    case WM_DROPFILES:
        frameOnDropFiles(hwnd, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        return frameOnCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case JM_DIAG_QUERY:
        return frameDiagQuery(hwnd, wParam, lParam);
    case WM_NOTIFY: {
        bool handled = false;
        LRESULT r = frameOnNotify(hwnd, wParam, lParam, &handled);
        if (handled)
            return r;
        break;
    }
    case WM_COMMAND:
        return frameOnCommandMsg(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
        if (frameOnKeyDown(hwnd, wParam, lParam) == 1)
            return 0;
        break;
    case WM_KEYUP:
        if (frameOnKeyUp(hwnd, wParam, lParam) == 1)
            return 0;
        break;
    }
    return defFrame(hwnd, msg, wParam, lParam);
}
