// The frame's start-up and shut-down steps that read and write the settings and list files,
// load the menus and evaluate them on WM_INITMENU.
#include "framesteps.h"

#include <string.h>

#include "envfile.h"
#include "fontlist.h"
#include "jdrawpaper.h"
#include "kvapp.h"
#include "listfiles.h"
#include "menus.h"
#include "palettefile.h"
#include "paperfile.h"
#include "recent.h"
#include "jbase.h"

namespace {

// Wraps the loading, saving and closing of the frame's settings and lists as separate steps that
// pass the frame or its FrameInfo on. frameOpenPaperLists has to run before the paper files are
// read, since the readers fill the lists it stores, and the user papers have to be written before
// frameClosePaperLists clears the handles. Both write steps raise this shared counter, which
// frameSettingsWriteCount returns.
int g_settingsWrites;

}  // namespace

void frameLoadDefaultPalette(HWND frame, FrameInfo* fi)
{
    if (fi)
        jFrameLoadDefaultPalette(fi->hPalette, frame);
}

void frameReadUrlList(HWND frame, FrameInfo* fi)
{
    frameLoadUrlList(frame, fi);
}

void frameReadPaperCatalogue(HWND frame, FrameInfo*)
{
    jPaperIniLoad(jAppGetInstance(), frame);
}

// The first paper of the catalogue, with its machine (the group's name).
int frameDefaultPaper(void* catalogue, PaperInfo* dst)
{
    HPAPERLIST list = static_cast<HPAPERLIST>(catalogue);
    PaperListItem item = {};
    // nGroup goes in as the structure's size and comes back as the group index, which the name
    // lookup below uses.
    item.nGroup = (int)sizeof item;
    // On failure dst stays untouched, so the caller keeps what it held.
    if (!dst || !jPaperList_GetItem(list, 0, &item))
        return 0;
    jStrCopyBounded(dst->szMcn, sizeof dst->szMcn, jPaperList_GetGroupName(list, item.nGroup));
    jStrCopyBounded(dst->szName, sizeof dst->szName, item.szName);
    dst->fWidth = item.fWidth;
    dst->fHeight = item.fHeight;
    return 1;
}

void frameReadMainEnv(HWND frame, FrameInfo*)
{
    jEnvLoad(jAppGetInstance(), frame);
}

void frameReadUserPapers(HWND frame, FrameInfo*)
{
    jPaperEnvLoad(jAppGetInstance(), frame);
}

void frameReadStartLists(HWND frame, FrameInfo* fi)
{
    frameLoadFolderList(frame, fi);
    frameLoadPrinterLists(frame, fi);
    frameLoadMcnHelp(frame, fi);
    frameLoadEditMax(frame, fi);
}

void frameRegisterFonts(HWND frame)
{
    char list[260];
    EnvSettings env;
    // env is uninitialised until jFrameGetEnv succeeds, so its font folder is read only after both
    // calls have.
    if (jFrameGetFontIniPath(jAppGetInstance(), list) && jFrameGetEnv(frame, &env))
        jFontListLoad(list, env.szFontFolder);
}

void frameOpenPaperLists(FrameInfo* fi)
{
    if (!fi)
        return;
    fi->hPaperCatalogue = jPaperList_Open(1);
    fi->hUserPapers = jPaperList_Open(0);
    fi->hFolderList = jDirListOpen(0);
}

void frameClosePaperLists(FrameInfo* fi)
{
    if (!fi)
        return;
    jPaperList_Close(static_cast<HPAPERLIST>(fi->hPaperCatalogue));
    jPaperList_Close(static_cast<HPAPERLIST>(fi->hUserPapers));
    jDirListClose(static_cast<HDIRLIST>(fi->hFolderList));
    // With null handles, a paper read or write that comes later returns 0 instead of using a
    // closed list.
    fi->hPaperCatalogue = NULL;
    fi->hUserPapers = NULL;
    fi->hFolderList = NULL;
}

void frameWriteMainEnv(HWND frame)
{
    // Counts attempts: it is raised before the save, whose result is not looked at.
    ++g_settingsWrites;
    jEnvSave(jAppGetInstance(), frame);
}

void frameWriteUserPapers(HWND frame)
{
    ++g_settingsWrites;
    jPaperEnvSave(jAppGetInstance(), frame);
}

int frameSettingsWriteCount(void)
{
    return g_settingsWrites;
}

void frameLoadMenus(HWND frame, FrameInfo* fi)
{
    if (fi)
        jFrameLoadMenu(frame, fi->nUiMode, fi->nViewMode);
}

void frameOnInitMenu(HWND frame, HMENU)
{
    // Resolves to the overload with one parameter, so this is no recursion; the menu handle is
    // dropped.
    frameOnInitMenu(frame);
}
