// Steps whose readers, writers, windows and handlers live in other parts of the program.
// Each body says what it will call; until then it leaves the frame's defaults.
#include "framesteps.h"

#include <string.h>

#include "docfile.h"
#include "frame.h"
#include "jdraw.h"
#include "kvids.h"
#include "kvapp.h"
#include "trans.h"
#include "lists.h"
#include "recent.h"
#include "winfind.h"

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

// Tool bars, tab bars, logo, status bar, side windows and drag bars: none yet.
void frameCreateBars(HWND, FrameInfo*) {}
// Default text attributes of the text tool window: nothing to hand over yet.
void frameSetDefaultTextInfo(void) {}
// Tool windows by id: none can be opened yet.
void frameOpenToolWin(HWND, int, int, int, int) {}
// Bars: none to show.
void frameShowBars(HWND, FrameInfo*) {}
// Drive snapshot of the developer tools: none taken.
void frameCheckDrives(void) {}

void frameLayout(HWND frame, HWND mdiClient)
{
    if (!frame || !mdiClient)
        return;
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

// Tool-bar tips: no tool bars.
void frameToolTipText(HWND, WPARAM, NMHDR*) {}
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
// Frame layout's drag areas: none known.
int frameMapToolRect(HWND, HWND, int, RECT*) { return 0; }
// Tool-window host: no rectangles collected, nothing placed, docked or repainted.
int frameCollectToolRects(HWND, RECT*, int, int) { return 0; }
void frameClampToolWin(HWND, HWND, int) {}
void frameToggleDock(HWND, HWND, int) {}
void frameSaveMoved(HWND, HWND, int) {}
void frameRepaintBars(HWND) {}
void frameSpotColorRefresh(HWND, HWND) {}
// Mode and screen bars: no mode commands yet.
void frameModeBarPostCommand(HWND, HWND) {}
void frameScreenBarPostCommand(HWND, HWND) {}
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
// Vector-edit tool bar: none.
HWND frameVectFixToolbar(void) { return NULL; }
