// Steps of the frame that call other parts of the program: recent files, colour profiles,
// the drawing library's formats, the frame's place, documents opened for the frame and the
// clipboard offer.
#include "framesteps.h"

#include <string.h>

#include "doccmds.h"
#include "docfile.h"
#include "jdraw.h"
#include "kvids.h"
#include "kvapp.h"
#include "trans.h"
#include "lists.h"
#include "recent.h"
#include "winfind.h"
#include "layout.h"
#include "toolhost.h"

namespace {

constexpr unsigned long long kClipboardAskAbove = 0x1E00000ull;  // 30 MiB

char g_lastOpen[1025];

void remember(const char* path)
{
    size_t n = path ? strnlen(path, sizeof g_lastOpen - 1) : 0;
    if (n)
        memcpy(g_lastOpen, path, n);
    g_lastOpen[n] = '\0';
}

}  // namespace


// The recent-file list starts empty; the settings file fills it afterwards.
void frameClearRecentFiles(HWND frame)
{
    jRecentFileInit(jFrameRecentFiles(frame));
}

int frameSetupProfiles(const PfSettings* pf)
{
    return pf ? jCol2SetupProfile(pf->szPfRgb, pf->szPfCmyk, pf->nPfIntent) : 0;
}


// The edition's DGX filter, the clipboard's paste types, the DGX writer's creator text. The
// print devices' machine folder is set with the frame's record (frameinfo.cpp).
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

int frameOpenDrawLib(HWND frame)
{
    int param = 600;
    int ok = jDrawOpen(frame, &param);
    // Format filter, paste types and DGX creator text.
    frameSetupDrawFormats(frame, jAppGetEdition());
    return ok;
}

int frameCloseDrawLib(void)
{
    return jDrawClose();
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

int toolWinFitFrameBesideColumn(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    int state = 0;
    RECT rc = {};
    if (jToolWinDescGet(fi->hToolWins, ID_MAIN, NULL, &state, &rc, NULL, NULL) &&
        ((state & kToolWinPlaceMask) == 4 || !IsRectEmpty(&rc)))
        return 0;  // maximised, or where the user had it
    RECT work, own;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(frame, &own))
        return 0;
    RECT open[32];
    const int n = jToolWinCollectRects(frame, open, 32, ID_MAIN);  // [0] is the work area
    LONG right = own.right;
    for (int i = 1; i < n; ++i)
        if (open[i].right >= work.right && open[i].left > own.left && open[i].left < right)
            right = open[i].left;
    if (right == own.right)
        return 0;
    MoveWindow(frame, own.left, own.top, right - own.left, own.bottom - own.top, FALSE);
    return 1;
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

int frameClipboardAsks(unsigned long long bytes)
{
    return bytes > kClipboardAskAbove ? 1 : 0;
}

void frameOfferClipboardEmpty(HWND frame)
{
    static const char kHuge[] = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞに大きなﾃﾞｰﾀが保存されています。削除しますか？";
    if (!frameClipboardAsks(jObjClipGetSize(DCLIP_OBJECTS | DCLIP_BITMAP | DCLIP_METAFILE)))
        return;
    if (MessageBoxA(frame, jTransText(kHuge, NULL), jAppGetTitle(), MB_YESNO) == IDYES)
        jObjClipEmpty();
}

// ---- files picked in the source browser ----------------------------------------------------
// Importing a picked file: remembered as the last request. In the image-inlay screen a picked
// DGX template replaces the single window's drawing.
void frameDocBrowseImport(HWND frame, const char* path, unsigned long long kind)
{
    remember(path);
    jDocBrowseImport(frame, path, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32));
}
void frameDocImportFile(HWND doc, const char* path, unsigned long long kind)
{
    remember(path);
    jDocImportFile(jAppGetFrame(), doc, path, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32));
}
