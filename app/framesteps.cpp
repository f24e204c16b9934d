// Steps whose readers, writers, windows and handlers live in other parts of the program.
// Each body says what it will call; until then it leaves the frame's defaults.
#include "framesteps.h"

#include <string.h>

#include "docfile.h"
#include "frame.h"
#include "jdraw.h"
#include "jmsg.h"
#include "kvapp.h"
#include "trans.h"
#include "lists.h"
#include "recent.h"
#include "winfind.h"
#include "bars.h"
#include "layout.h"
#include "toolhost.h"
#include "twbase.h"

namespace {

char g_lastOpen[1025];

void remember(const char* path)
{
    size_t n = path ? strnlen(path, sizeof g_lastOpen - 1) : 0;
    if (n)
        memcpy(g_lastOpen, path, n);
    g_lastOpen[n] = '\0';
}

}  // namespace

// Wizard plug-in list (settings store): the wizard list stays empty.
void frameReadWizardList(HWND, FrameInfo*) {}

// Recent-file list: nothing to empty yet.
void frameClearRecentFiles(HWND)
{
    jRecentFileInit(jRecentFileGlobal());
}

int frameSetupProfiles(const PfSettings* pf)
{
    return pf ? jCol2SetupProfile(pf->szPfRgb, pf->szPfCmyk, pf->nPfIntent) : 0;
}

// Font list file: no fonts registered.
void frameRegisterFonts(HWND) {}

// The edition's DGX filter, the clipboard's paste types, the DGX writer's creator text. The
// print devices' machine folder has no setter in the drawing library yet: its default stays.
void frameSetupDrawFormats(HWND, int edition)
{
    int index = jFileGetFinfoNum(static_cast<DWORD>(DFK_DGX), 0);
    FileFinfo finfo;
    if (index >= 0 && jFileGetFinfo(index, &finfo)) {
        jFrameSetFinfoFilter(reinterpret_cast<unsigned char*>(&finfo), edition);
        jFileSetFinfo(index, &finfo);
    }
    static const int kPasteTypes[3] = {DCLIP_OBJECTS, DCLIP_METAFILE, DCLIP_BITMAP};
    jObjClipSetPasteType(kPasteTypes, 3);
    DGXINFO info = {};
    info.dwSize = sizeof info;
    if (jFileGetDGXInfo(&info)) {
        jFrameSetDgxCreator(reinterpret_cast<unsigned char*>(&info), sizeof info);
        jFileSetDGXInfo(&info);
    }
}

int toolWinPlaceFrame(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    int state = 0;
    RECT rc = {};
    if (jToolWinDescGet(fi->hToolWins, ID_MAIN, NULL, &state, &rc, NULL, NULL) &&
        (state & kToolWinPlaceMask) == 4)
        return 1;  // maximised: WinMain shows it so
    if (!IsRectEmpty(&rc)) {
        MoveWindow(frame, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        return 1;
    }
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return 1;
    MoveWindow(frame, work.left, work.top, (work.right - work.left) - 179, work.bottom - work.top, FALSE);
    return 1;
}

// Tab bars, tool bars, logo, status bar, news bars, dock frame, drag bars and side windows.
void frameCreateBars(HWND frame, FrameInfo* fi) { toolWinCreateFrameChildren(frame, fi); }
// Default text attributes of the text tool window: nothing to hand over yet.
void frameSetDefaultTextInfo(void) {}
void frameOpenToolWin(HWND frame, int id, int mode, int uiMode, int viewMode)
{
    toolWinOpen(frame, jAppGetInstance(), id, mode, uiMode, viewMode);
}
void frameShowBars(HWND frame, FrameInfo*) { toolWinShowBars(frame); }
// Drive snapshot of the developer tools: none taken.
void frameCheckDrives(void) {}

void frameLayout(HWND frame, HWND mdiClient)
{
    if (!frame)
        return;
    if (LayoutFrame(frame))
        return;
    if (!mdiClient)
        return;
    // No frame record (the frame is going away): the client keeps the whole area.
    RECT rc;
    GetClientRect(frame, &rc);
    MoveWindow(mdiClient, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Opening documents through the document windows; the last request is also remembered
// for the frame's own tests.
int frameDocOpenPath(HWND frame, const char* text, int checkOnly)
{
    if (!checkOnly)
        remember(text);
    return jDocOpenPath(frame, text, checkOnly);
}

int frameDocOpenFile(HWND frame, unsigned long long kind, const char* path)
{
    remember(path);
    if (!kind)
        return 0;  // no kind the drawing library reads
    return jDocOpenFile(frame, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path) != NULL;
}

unsigned long long frameFileKind(const char* path)
{
    if (!path)
        return kFileKindUnknown;
    DFKIND kind = jDCL_FilePathToID(path);
    return kind == DFK_UNKNOWN ? kFileKindUnknown : static_cast<unsigned long long>(kind);
}

const char* frameLastOpenRequest(void)
{
    return g_lastOpen;
}

void frameToolTipText(HWND frame, WPARAM wParam, NMHDR* hdr) { jToolTipGetText(frame, wParam, hdr); }
void frameOfferClipboardEmpty(HWND frame)
{
    static const char kHuge[] = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに大きなﾃﾞｰﾀが保存されています。削除しますか？";
    if (!frameClipboardAsks(jObjClipGetSize(DCLIP_OBJECTS | DCLIP_BITMAP | DCLIP_METAFILE)))
        return;
    if (MessageBoxA(frame, jTransText(kHuge, NULL), jAppGetTitle(), MB_YESNO) == IDYES)
        jObjClipEmpty();
}

// ---- notification handlers of other parts ---------------------------------------------------
// Image inlay: no single document window takes drops yet.
LRESULT frameImgInlayDrop(HWND, WPARAM, LPARAM) { return 0; }
int frameMapToolRect(HWND frame, HWND tool, int id, RECT* out) { return frameMapToolRectIn(frame, tool, id, out); }
int frameCollectToolRects(HWND frame, RECT* buffer, int nMax, int excludeId)
{
    return jToolWinCollectRects(frame, buffer, nMax, excludeId);
}
void frameClampToolWin(HWND frame, HWND tool, int id) { toolWinClampPlace(frame, tool, id, 0); }
void frameToggleDock(HWND frame, HWND, int id) { toolWinPostToggleDock(frame, id); }
void frameSaveMoved(HWND frame, HWND tool, int id) { toolWinToggleRoll(frame, tool, id); }
void frameRepaintBars(HWND frame) { toolWinRepaintBars(frame); }
void frameSpotColorRefresh(HWND frame, HWND spotWin)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (fi && spotWin)
        SendMessageA(spotWin, JM_TW_SETRIBBON, reinterpret_cast<WPARAM>(fi->pRibbon), 0);
}
void frameModeBarPostCommand(HWND frame, HWND bar) { toolWinModeTabClicked(frame, bar); }
void frameScreenBarPostCommand(HWND frame, HWND bar) { toolWinSideTabClicked(frame, bar); }
// Palette-file list from the palette folder: stays as it is.
void frameRefreshPaletteFiles(HWND, FrameInfo*) {}
// Palette charts: none made.
void framePaletteChart(HWND, int) {}
// Index print dialog: not run.
void frameIndexPrint(HWND, HTLN) {}
// Task-log window: no lines kept.
void frameTaskLogAddLine(HWND, const char*) {}
// Layer list window: no rows.
int frameLayerWinRowCount(void) { return 0; }
int frameLayerWinGetRow(int, void*) { return 0; }
// Importing a picked file: remembered as the last request.
void frameDocBrowseImport(HWND, const char* path, unsigned long long) { remember(path); }
void frameDocImportFile(HWND doc, const char* path, unsigned long long kind)
{
    remember(path);
    jDocImportFile(jAppGetFrame(), doc, path, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32));
}
HWND frameVectFixToolbar(void) { return jVectFixGetToolbar(); }
