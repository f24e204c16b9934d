// The frame record and the settings block: allocation, defaults and release.
#include "frameinfo.h"
#include "listfiles.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "ribbon.h"
#include "winprinter.h"
#include "framesteps.h"
#include "jbase.h"
#include "jdrawpdev.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "trans.h"

namespace {

// The low four bits of the state give the placement and 0x10 opens the window at start. So 0x11 is
// floating and open, 0x01 floating but closed, 0x13 docked and open. The main row's 0x10 has
// placement 0, so toolWinPlaceFrame goes on to the saved rectangle or the work area. A new row
// needs kToolWinSeedCount raised with it.
constexpr ToolWinSeed kSeeds[kToolWinSeedCount] = {
    {ID_MAIN, 1, 0x10, "main"},          {ID_TBTOOL, 1, 0x11, "tbtool"},       {ID_PALETTE, 1, 0x11, "palette"},
    {ID_VECTDRAW, 1, 0x01, "vectdraw"},  {ID_TEXT, 1, 0x11, "text"},           {ID_VECTFIX, 1, 0x01, "vectfix"},
    {ID_LAYOUT, 1, 0x01, "layout"},      {ID_LAYBOX, 1, 0x11, "laybox"},       {ID_LAYER, 1, 0x01, "layer"},
    {ID_SPOTCOLOR, 1, 0x11, "spotcolor"}, {ID_PEN, 1, 0x11, "pen"},            {ID_SHAPE, 1, 0x01, "shape"},
    {ID_SRCFINDER, 2, 0x13, "srcfinder"}, {ID_SRCDIRECT, 2, 0x13, "srcdirect"}, {ID_BROWSER, 2, 0x13, "browse"},
    {ID_TANZAKU, 2, 0x13, "rjtanzaku"},  {ID_TBMAIN, 2, 0x13, "tbmain"},       {ID_TBWIZ, 2, 0x13, "tbwiz"},
};

// dir + "\" + name, cut to the buffer.
void joinPath(char* dst, size_t cap, const char* dir, const char* name)
{
    // snprintf ends the text even when it cuts it. An empty dir still gets the separator, so ""
    // and "FONT" give "\FONT".
    snprintf(dst, cap, "%s\\%s", dir, name);
}

// Takes no size: buf must have room for a module path, as the 260-byte buffers of the callers do.
// On failure it leaves an empty string, so callers can join paths without testing a result.
void moduleDir(char* buf)
{
    if (!jmtGetModuleDirectory(jAppGetInstance(), buf))
        buf[0] = '\0';
}

// count must not exceed the slots of side->items; slots past count keep what they held.
void setSide(SideColumn* side, const int (*items)[2], int count)
{
    side->nMode = 2;
    side->nWidth = 270;
    for (int i = 0; i < count; ++i) {
        side->items[i].nId = items[i][0];
        side->items[i].nHeight = items[i][1];
    }
}

// The caller owns the font; those of the record are deleted in jFrameFreeInfo.
HFONT makeBarFont(BOOL underline)
{
    LOGFONTA lf = {};
    // A positive height asks for a cell of 13 units, internal leading included; -13 would size the
    // characters themselves and give a larger face.
    lf.lfHeight = 13;
    lf.lfWeight = FW_NORMAL;
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfCharSet = DEFAULT_CHARSET;
    return CreateFontIndirectA(&lf);
}

// The drawing library's lists and palette. Paper lists and the folder list come with the
// library's paper and folder functions (framesteps.h); until then they stay 0, which every
// user of them tests.
void frameOpenDrawMembers(FrameInfo* fi)
{
    frameOpenPaperLists(fi);
    fi->hPalette = jPaletteOpen();
}

void frameCloseDrawMembers(FrameInfo* fi)
{
    frameClosePaperLists(fi);
    if (fi->hPalette)
        jPaletteClose(fi->hPalette);
    // Cleared so that a second call does not close the palette again.
    fi->hPalette = NULL;
}

}  // namespace

// ---- descriptor table -----------------------------------------------------------------------

const ToolWinSeed* jFrameToolWinSeeds(void)
{
    return kSeeds;
}

// Rows the list refuses are skipped and not counted, so a result below kToolWinSeedCount tells
// that the table is incomplete.
int jFrameFillToolWins(HMTBUF list)
{
    int added = 0;
    for (const ToolWinSeed& s : kSeeds)
        added += jToolWinDescAdd(list, s.nId, s.nKind, s.nState, s.pszName) ? 1 : 0;
    return added;
}

// ---- settings defaults ----------------------------------------------------------------------

int jEnvInitDefaultsIn(EnvSettings* env, const char* dir)
{
    if (!env)
        return 0;
    if (!dir)
        dir = "";
    // Must come before the assignments: fields not named below rely on this zero, and a later
    // clear would wipe the -1 marks.
    memset(env, 0, sizeof *env);
    joinPath(env->szFontFolder, sizeof env->szFontFolder, dir, "FONT");
    jStrCopyBounded(env->szOpenPath, sizeof env->szOpenPath, dir);
    jStrCopyBounded(env->szImportPath, sizeof env->szImportPath, dir);
    env->bUndoUse = 1;
    env->nUndoMax = 3;
    env->nSelectArea = 1;
    // A4 upright, in millimetres.
    env->paper.fWidth = 210.0f;
    env->paper.fHeight = 297.0f;
    env->nNetEnv = -1;
    // Differs from the 0 (perceptual) that jEnvSetDefaultProfilesFor writes, so settings without
    // default profiles can be told apart.
    env->pf.nPfIntent = -1;
    return 1;
}

int jEnvInitDefaults(EnvSettings* env)
{
    char dir[260];
    moduleDir(dir);
    return jEnvInitDefaultsIn(env, dir);
}

// Returns NULL when the allocation fails; otherwise the caller owns the block and releases it with
// jMemFree, as jFrameFreeInfo does.
EnvSettings* jEnvCreate(void)
{
    EnvSettings* env = static_cast<EnvSettings*>(jMemAlloc(sizeof(EnvSettings)));
    if (env)
        jEnvInitDefaults(env);
    return env;
}

int jEnvSetDefaultProfilesFor(PfSettings* pf, const char* dir, int edition)
{
    if (!pf)
        return 0;
    // Set ahead of the edition test, so the roll-printer edition gets the intent too, although its
    // profile names stay empty.
    pf->nPfIntent = 0;  // perceptual
    if (edition == EDITION_RJ) {
        // The roll-printer edition leaves colour to the machines' own profiles.
        pf->szPfRgb[0] = '\0';
        pf->szPfCmyk[0] = '\0';
        return 1;
    }
    if (!dir)
        dir = "";
    // Only the names are built here; whether the files exist is not tested. With dir "C:\KV" the
    // result is "C:\KV\sRGB Color Space Profile.icm".
    joinPath(pf->szPfRgb, sizeof pf->szPfRgb, dir, "sRGB Color Space Profile.icm");
    joinPath(pf->szPfCmyk, sizeof pf->szPfCmyk, dir, "JapanColor2001Coated.icc");
    return 1;
}

int jEnvSetDefaultProfiles(PfSettings* pf)
{
    if (!pf)
        return 0;
    char dir[260];
    moduleDir(dir);
    return jEnvSetDefaultProfilesFor(pf, dir, jAppGetEdition());
}

int jFrameClearUrls(char (*urls)[kFrameUrlSize])
{
    if (!urls)
        return 0;
    // Emptying the first byte is enough for string use; the old bytes behind it remain.
    for (int i = 0; i < kFrameUrlCount; ++i)
        urls[i][0] = '\0';
    return 1;
}

// buffer must hold 260 bytes, the size handed to joinPath below.
int jFrameGetFontIniPath(HINSTANCE hInst, char* buffer)
{
    if (!buffer)
        return 0;
    char dir[260];
    if (!jmtGetModuleDirectory(hInst, dir))
        dir[0] = '\0';
    joinPath(buffer, 260, dir, jTransText(NULL, "IDS_FILE_FONTINI"));
    return 1;
}

// ---- edition-dependent values ---------------------------------------------------------------

void jFrameLogoIds(int edition, int* pLarge, int* pSmall)
{
    // The Pro pair is the start value, so an unknown edition still gets valid ids. Either output
    // pointer may be NULL.
    int large = IDB_LOGO_PRO, small = IDB_LOGOS_PRO;
    switch (edition) {
    case EDITION_LT: large = IDB_LOGO_LT; small = IDB_LOGOS_LT; break;
    case EDITION_STD: large = IDB_LOGO_STD; small = IDB_LOGOS_STD; break;
    case EDITION_RJ: large = IDB_LOGO_RJ; small = IDB_LOGOS_RJ; break;
    default: break;
    }
    if (pLarge)
        *pLarge = large;
    if (pSmall)
        *pSmall = small;
}

// The standard edition has no case of its own and shares the Pro picture with unknown editions.
int jFrameBootBitmapId(int edition)
{
    switch (edition) {
    case EDITION_LT: return IDB_BOOT_LT;
    case EDITION_RJ: return IDB_BOOT_RJ;
    default: return IDB_BOOT_PRO;
    }
}

// Each text is a description and a pattern, both closed by a bar. The strings are constants:
// callers must not change or free them.
const char* jFrameDgxFilter(int edition)
{
    switch (edition) {
    case EDITION_LT: return "Kavira Lumatune (*.DGX)|*.dgx|";
    case EDITION_STD: return "Kavira (*.DGX)|*.dgx|";
    case EDITION_RJ: return "Kavira III (*.DGX)|*.dgx|";
    default: return "Kavira Pro (*.DGX)|*.dgx|";
    }
}

int jFrameSetFinfoFilter(unsigned char* record, int edition)
{
    if (!record)
        return 0;
    // The record carries no size here, so the caller must pass at least 18 + 64 = 82 bytes.
    char* filter = reinterpret_cast<char*>(record + kFinfoFilterOffset);
    // Clears the whole field, so no tail of a longer earlier filter stays behind the new text.
    memset(filter, 0, kFinfoFilterSize);
    jStrCopyBounded(filter, kFinfoFilterSize, jFrameDgxFilter(edition));
    return 1;
}

int jFrameSetDgxCreator(unsigned char* record, size_t size)
{
    // The record needs at least 157 bytes for byte 156 to exist. That also covers the creator
    // text, whose 11 bytes with terminator fill 64 to 74.
    if (!record || size <= static_cast<size_t>(kDgxInfoClearOffset))
        return 0;
    static const char kCreator[] = "Kavira 3.x";
    memcpy(record + kDgxInfoCreatorOffset, kCreator, sizeof kCreator);
    record[kDgxInfoClearOffset] = '\0';
    return 1;
}

// ---- the record -------------------------------------------------------------------------------

int jFrameInitInfo(FrameInfo* fi)
{
    if (!fi)
        return 0;
    fi->nStartPageMode = -1;
    // Lies just below the arrow key codes 37 to 40, so it cannot be taken for an arrow. nudge
    // compares this field with kNudgeIdle to decide whether to begin an undo step.
    fi->nLastNudgeKey = 36;
    fi->nUiMode = 1;
    fi->nKeptUiMode = -1;
    fi->nViewMode = 0;
    static const int kSide1[][2] = {{ID_TANZAKU, 125}, {ID_BROWSER, 230}, {ID_SRCFINDER, 150}, {ID_SRCDIRECT, 150}};
    static const int kSide2[][2] = {{ID_SRCFINDER2, 150}, {ID_SRCDIRECT2, 150}, {ID_BROWSER2, 150}};
    // The counts here must match the rows of the two tables above.
    setSide(&fi->side1, kSide1, 4);
    setSide(&fi->side2, kSide2, 3);
    fi->nCtlValue = 2;
    SetRectEmpty(&fi->rcWork);
    fi->szRoot[0] = '\0';
    fi->nMdiStyle = -1;
    jFrameClearUrls(fi->szUrl);
    fi->szUpdCmd[0] = '\0';
    fi->hMdiClient = NULL;
    jRecentFileInit(&fi->recent);
    return 1;
}

// Run it once per record: it overwrites handles without releasing them. It returns 1 even when a
// single resource could not be made, so users must test the handles.
int jFrameFillInfo(FrameInfo* fi)
{
    if (!fi)
        return 0;
    fi->hToolWins = jToolWinDescOpen(0);
    if (fi->hToolWins)
        jFrameFillToolWins(fi->hToolWins);
    fi->pEnv = jEnvCreate();
    // Has to precede the printer folder below, which is joined from szDir.
    moduleDir(fi->szDir);
    fi->hFont[0] = makeBarFont(FALSE);
    fi->hFont[1] = makeBarFont(TRUE);
    fi->hWizards = jWizardListOpen(0);
    fi->hSources = jFolderListOpen(0);
    fi->hSourcesInlay = jFolderListOpen(0);
    jTmplAddIllustSources(fi->hSources, NULL);
    jTmplAddImageSources(fi->hSourcesInlay, NULL);
    fi->pRibbon = jRibbonCreate();
    if (fi->pRibbon)
        jRibbonLoad(fi->pRibbon);
    joinPath(fi->szMcnFolder, sizeof fi->szMcnFolder, fi->szDir, "printer");
    // The print devices find their machines there.
    jPdevSetMcnFolder(fi->szMcnFolder);
    fi->pWinPrinter = jWinPrnCreate(jAppGetInstance());
    int large = 0, small = 0;
    jFrameLogoIds(jAppGetEdition(), &large, &small);
    fi->hLogo = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(large));
    fi->hLogoSmall = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(small));
    fi->hPrnNames1 = jmtTLN_Open();
    fi->hPrnNames2 = jmtTLN_Open();
    fi->hPrnNames0 = jmtTLN_Open();
    fi->hPaletteFiles = jmtTLN_Open();
    fi->hMcnHelp = jmtTSH_Open();
    fi->hMcnEditMax = jmtTSH_Open();
    frameOpenDrawMembers(fi);
    return 1;
}

// The caller owns the record and gives it back through jFrameFreeInfo, not jMemFree, which would
// leave the lists, fonts and bitmaps open.
FrameInfo* jFrameCreateInfo(void)
{
    FrameInfo* fi = static_cast<FrameInfo*>(jMemAlloc(sizeof(FrameInfo)));
    if (!fi)
        return NULL;
    jFrameInitInfo(fi);
    jFrameFillInfo(fi);
    return fi;
}

void jFrameFreeInfo(FrameInfo* fi)
{
    if (!fi)
        return;
    if (fi->hToolWins)
        jToolWinDescClose(fi->hToolWins);
    if (fi->pEnv)
        jMemFree(fi->pEnv);
    // Needs the record still allocated, as the paper lists and the palette are reached through it.
    frameCloseDrawMembers(fi);
    for (HFONT& f : fi->hFont) {
        if (f)
            DeleteObject(f);
    }
    // jFrameFillInfo does not make this brush; code that stores one here hands it over to the
    // record.
    if (fi->hBarBrush)
        DeleteObject(fi->hBarBrush);
    if (fi->hWizards)
        jWizardListClose(fi->hWizards);
    if (fi->hSources)
        jFolderListClose(fi->hSources);
    if (fi->hSourcesInlay)
        jFolderListClose(fi->hSourcesInlay);
    if (fi->pRibbon)
        jRibbonFree(fi->pRibbon);
    if (fi->pWinPrinter)
        jWinPrnFree(fi->pWinPrinter);
    if (fi->hLogo)
        DeleteObject(fi->hLogo);
    if (fi->hLogoSmall)
        DeleteObject(fi->hLogoSmall);
    for (HTLN l : {fi->hPrnNames1, fi->hPrnNames2, fi->hPrnNames0, fi->hPaletteFiles}) {
        if (l)
            jmtTLN_Close(l);
    }
    if (fi->hMcnHelp)
        jmtTSH_Close(fi->hMcnHelp);
    if (fi->hMcnEditMax)
        jmtTSH_Close(fi->hMcnEditMax);
    // Comes last because the steps above read their handles from the record. The caller's pointer
    // is dangling afterwards.
    jMemFree(fi);
}
