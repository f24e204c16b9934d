// Wizard plug-ins and the palette-file choice (wizards.h).
#include "wizards.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "bars.h"
#include "docwin.h"
#include "jbase.h"
#include "jmodule.h"
#include "jnet.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "layout.h"
#include "listfiles.h"
#include "lists.h"
#include "menus.h"
#include "palettefile.h"
#include "selection.h"
#include "toolhost.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

// The plug-in folder with its trailing backslash.
std::string pluginDir()
{
    char dir[MAX_PATH] = {0};
    frameGetPluginDir(dir);
    std::string s = dir;
    if (!s.empty() && s.back() != '\\')
        s += '\\';
    return s;
}

int deleteNewObjects(HGDB gdb)
{
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    if (!ids)
        return 0;
    n = jObjSelectByFlag(gdb, n, ids, 1, DFLG_NEW);
    for (int i = 0; i < n; ++i)
        jEditDelete(gdb, ids[i]);
    jObjIDClose(ids);
    return n;
}

// One plug-in of the list: loaded for its description, entered with the next command id.
int takeWizard(void* context, const char* path)
{
    FrameInfo* fi = static_cast<FrameInfo*>(context);
    if (jWizardListGetNum(fi->hWizards) >= kWizardMax)
        return 0;  // ids past 4255 would reach no wizard, and from 4600 on the palette files
    HMODULE lib = jModuleLoad(path);
    if (!lib)
        return 1;
    auto getInfo = jModuleProc<decltype(jPI_GetRegistInfo)>(lib, "jPI_GetRegistInfo");
    WizardRegistInfo info;
    memset(&info, 0, sizeof info);
    if (getInfo && getInfo(&info)) {
        WizardInfo w;
        memset(&w, 0, sizeof w);
        jStrCopyBounded(w.szPath, sizeof w.szPath, path);
        wizardNameOf(&info, w.szName, sizeof w.szName);
        w.nKind = info.nKind;
        w.hIcon = info.hIcon ? CopyIcon(info.hIcon) : NULL;
        w.nCmdId = IDM_WIZARD_FIRST + static_cast<unsigned>(jWizardListGetNum(fi->hWizards));
        if (jWizardListSetItem(fi->hWizards, -1, &w) < 0 && w.hIcon)
            DestroyIcon(w.hIcon);
    }
    FreeLibrary(lib);
    return 1;
}

}  // namespace

int frameLoadWizardsFrom(FrameInfo* fi, RegsHandle regs)
{
    if (!fi)
        return 0;
    if (!regs || !fi->hWizards)
        return 1;
    wizardListWalk(regs, pluginDir().c_str(), takeWizard, fi);
    return 1;
}

int frameLoadWizards(HWND, FrameInfo* fi)
{
    if (!fi)
        return 0;
    RegsHandle regs = jRegsOpen(NULL);
    if (!regs)
        return 1;
    frameLoadWizardsFrom(fi, regs);
    jRegsClose(regs);
    return 1;
}

HWND frameOpenFloatingWizardBar(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return NULL;
    HWND bar = jTbWizCreate(fi->hWizards, frame, jAppGetInstance(), ID_TBWIZ_FLOAT, kTwModeFloat);
    if (!bar)
        return NULL;
    if (fi->hFont[0])
        SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(fi->hFont[0]), FALSE);
    ShowWindow(bar, SW_SHOWNA);
    return bar;
}

int frameRebuild(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    jWizardListClear(fi->hWizards);
    frameLoadWizards(frame, fi);
    jFrameLoadMenu(frame, fi->nUiMode, fi->nViewMode);
    // The bars' buttons carry the old list's command ids: with an entry gone, button k would
    // run another plug-in. Both bars are made again from the new list.
    if (HWND bar = jWinFindById(frame, ID_TBWIZ)) {
        const bool shown = (GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) != 0;
        DestroyWindow(bar);
        HWND made = toolWinOpen(frame, jAppGetInstance(), ID_TBWIZ, kTwModeBar, fi->nUiMode, fi->nViewMode);
        if (made && fi->hFont[0])
            SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(fi->hFont[0]), FALSE);
        if (made && !shown)
            ShowWindow(made, SW_HIDE);  // a screen mode without the bar keeps it hidden
    }
    if (HWND floating = jWinFindToolWin(frame, ID_TBWIZ_FLOAT)) {
        RECT at;
        GetWindowRect(floating, &at);
        DestroyWindow(floating);
        if (HWND made = frameOpenFloatingWizardBar(frame))
            SetWindowPos(made, NULL, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LayoutFrame(frame);
    toolWinRepaintBars(frame);
    return 1;
}

int frameRegisterPlugins(HWND, void*)
{
    const std::string folder = pluginDir();
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*.dll").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    int registered = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string path = folder + fd.cFileName;
        if (path.size() > 259)
            continue;
        HMODULE lib = jModuleLoad(path.c_str());
        if (!lib)
            continue;
        auto reg = jModuleProc<decltype(jPI_Register)>(lib, "jPI_Register");
        if (reg && reg(0))
            ++registered;
        FreeLibrary(lib);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return registered;
}

int frameFlashStore(HWND frame, RegsHandle regs, const char* failText)
{
    if (jRegsFlash(regs))
        return 1;
    char dir[MAX_PATH] = "";
    jmtGetModuleDirectory(jAppGetInstance(), dir);
    char text[1024];
    snprintf(text, sizeof text, "%s\n%s\\Kavira.rgs", jTransText(failText, NULL), dir);
    MessageBoxA(frame, text, jAppGetTitle(), MB_OK | MB_ICONSTOP);
    return 0;
}

int frameEditWizardList(HWND frame)
{
    RegsHandle regs = jRegsOpen(NULL);
    if (!regs)
        return 0;
    jRegsOpenDirectory(regs, kWizardDir);
    // What the user changed counts only once it is in the file the next reading sees.
    const int changed = jRegsEditDlg(frame, regs, jTransText("ウィザード選択", NULL)) &&
                        frameFlashStore(frame, regs, "ｳｨｻﾞｰﾄﾞの設定を保存できませんでした");
    jRegsClose(regs);
    if (!changed)
        return 0;
    frameRebuild(frame);
    return 1;
}

HDIRLIST frameMakeFolderList(HDIRLIST source, const char* root)
{
    if (!source || !root)
        return NULL;
    HDIRLIST out = jDirListOpen(0);
    if (!out)
        return NULL;
    const int n = jDirListGetNum(source);
    const size_t rootLen = strlen(root);
    for (int i = 0; i < n; ++i) {
        DirListItem item;
        if (!jDirListGetItem(source, i, &item))
            continue;
        item.szPath[sizeof item.szPath - 1] = 0;
        const size_t len = strlen(item.szPath);
        if (rootLen + len >= sizeof item.szPath)
            continue;  // the joined path would not fit: left out, never cut
        char joined[sizeof item.szPath];
        memcpy(joined, root, rootLen);
        memcpy(joined + rootLen, item.szPath, len + 1);
        memcpy(item.szPath, joined, sizeof joined);
        jDirListAdd(out, &item);
    }
    return out;
}

int frameRunWizard(HWND frame, UINT id)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND doc = fi ? jFrameGetActiveChild(frame) : NULL;
    HWND view = doc ? jDocGetView(doc) : NULL;
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    if (!gdb || !di)
        return 0;
    const WizardInfo* wizard = NULL;
    for (int i = 0, n = jWizardListGetNum(fi->hWizards); i < n && !wizard; ++i) {
        const WizardInfo* w = jWizardListPointItem(fi->hWizards, i);
        if (w && w->nCmdId == id)
            wizard = w;
    }
    if (!wizard)
        return 0;
    // The entry may go while the plug-in runs (a menu reload): keep what is needed.
    char path[sizeof wizard->szPath];
    jStrCopyBounded(path, sizeof path, wizard->szPath);
    const int kind = wizard->nKind;

    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    HMODULE lib = jModuleLoad(path);
    if (!lib)
        return 1;
    auto open = jModuleProc<decltype(jPI_Open)>(lib, "jPI_Open");
    DapRecord* rec = open ? jDAP_Open() : NULL;
    if (!rec) {
        FreeLibrary(lib);
        return 1;
    }
    rec->hPaperList = fi->hPaperCatalogue;
    rec->gdb = gdb;
    jStrCopyBounded(rec->szMcnDir, sizeof rec->szMcnDir, fi->szMcnFolder);
    jStrCopyBounded(rec->szModel, sizeof rec->szModel, "PrismantKX24II／KX44II");
    jStrCopyBounded(rec->szPaper, sizeof rec->szPaper, "A4 210 x 297 mm");
    HDIRLIST folders = frameMakeFolderList(static_cast<HDIRLIST>(fi->hFolderList), fi->szRoot);
    rec->hFolderList = folders;

    jObjDownFlg(gdb, -1, DFLG_NEW);  // afterwards exactly the plug-in's objects carry the flag
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ｳｨｻﾞｰﾄﾞ実行", NULL)));
    const int changed = open(frame, rec);
    if (changed) {
        jObjDownFlg(gdb, -1, DFLG_SELECTED);
        jSelPlaceNew(gdb, kind == 1 ? 3 : 1, view);
        if (kind == 2) {
            SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
            di->paper.szName[0] = 0;
            SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
        } else {
            SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
            SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
            InvalidateRect(view, NULL, FALSE);
        }
    } else if (deleteNewObjects(gdb)) {
        // A plug-in that reports no change leaves nothing behind: what it added is taken away.
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
        InvalidateRect(view, NULL, FALSE);
    }
    jObjDownFlg(gdb, -1, DFLG_NEW);
    if (folders)
        jDirListClose(folders);
    jDAP_Close(rec);
    FreeLibrary(lib);
    return 1;
}

int frameSelectPalette(HWND frame, UINT id)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    const int n = static_cast<int>(id) - IDM_PALETTEFILE_FIRST;
    char name[260] = {0};
    char path[260] = {0};
    jTLN_GetText(fi->hPaletteFiles, 2 * n, name, sizeof name);
    jTLN_GetText(fi->hPaletteFiles, 2 * n + 1, path, sizeof path);
    if (!path[0])
        return 0;
    HDPALETTE read = jPalFileLoad(path);
    if (!read)
        return 0;
    jPalSetFromList(fi->hPalette, read);
    EnvSettings env;
    if (jFrameGetEnv(frame, &env)) {
        env.nPaletteParam = strncmp(name, "KV", 2) == 0 ? 12 : 0;
        jFrameSetEnv(frame, &env);
    }
    toolWinPaletteLoadCurrent(frame);
    jPaletteClose(read);
    return 1;
}

// Tools > Wizard tools > Scan: the plug-ins of the folder register themselves, then the list,
// menus and bars are built again.
int cmdToolWizScan(HWND frame, UINT, WPARAM, LPARAM)
{
    frameRegisterPlugins(frame, NULL);
    frameRebuild(frame);
    return 0;
}

namespace {

// The download dialog for one address of the URL list into folder.
void downloadInto(HWND frame, const char* title, const char* key, const char* folder)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    const int url = jUrlKeyIndex(key);
    if (fi && url >= 0)
        jDownloadDlg(frame, jTransText(title, NULL), fi->szUrl[url], folder);
}

}  // namespace

// Tools > Wizard tools > Download: into the plug-in folder; the list, menus and bars are built
// again for what the folder now holds.
int cmdToolWizDownload(HWND frame, UINT, WPARAM, LPARAM)
{
    char dir[MAX_PATH];
    frameGetPluginDir(dir);
    downloadInto(frame, "ｳｨｻﾞｰﾄﾞﾀﾞｳﾝﾛｰﾄﾞ", "dl_wizard", dir);
    frameRebuild(frame);
    return 0;
}

// Tools > Palette tools > Download: into the program's Palette folder.
int cmdToolPalDownload(HWND frame, UINT, WPARAM, LPARAM)
{
    char dir[MAX_PATH] = "";
    char folder[MAX_PATH + 16] = "";
    if (jmtGetModuleDirectory(jAppGetInstance(), dir))
        snprintf(folder, sizeof folder, "%s\\Palette", dir);
    downloadInto(frame, "ﾊﾟﾚｯﾄﾀﾞｳﾝﾛｰﾄﾞ", "dl_palette", folder);
    return 0;
}

// Tools > Wizard tools > Edit: which registered plug-ins are active; a change rebuilt the
// list, menus and bars already.
int cmdToolWizEdit(HWND frame, UINT, WPARAM, LPARAM)
{
    if (frameEditWizardList(frame))
        LayoutFrame(frame);
    return 0;
}

// 40390: the same rebuild on request.
int cmdToolWizRebuild(HWND frame, UINT, WPARAM, LPARAM)
{
    frameRebuild(frame);
    return 0;
}
