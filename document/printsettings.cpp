// Defaults of the print records and the check of settings read back from a document.
#include "printsettings.h"

#include <math.h>
#include <string.h>

// Gives the print records their starting values and decides whether settings read back from a
// document may be used. The two init functions let the library's own init run first and then set
// single fields over it, so that order must stay. For the dialog record, jPrintDlgParamClear just
// forgets the folder handle, while jPrintDlgParamClose closes the folder first; clearing a record
// that holds an open folder would lose it.
int jPrintInitSettings(PrintSettings* ps)
{
    if (!ps)
        return 0;
    ps->nMode = kPrintModeWhole;
    ps->fRollWidth = 0.0f;
    ps->bScale = 0;
    ps->fOffX = ps->fOffY = 0.0f;
    jPdevDevInfoInit(&ps->di);
    ps->di.fDivW = ps->di.fDivH = 0.0f;
    ps->di.fOverX = ps->di.fOverY = 0.0f;
    ps->bBgColor = 1;
    return 1;
}

int jPrintInitStripRun(STRIPRUN* sr)
{
    if (!sr)
        return 0;
    jSTRIPRUNInit(sr);
    sr->nCopies = 4;
    sr->fRollWidth = 610.0f;
    sr->nRows = 1;
    sr->nOrient = 0;
    sr->n5 = 0;
    for (int i = 0; i < 4; ++i) {
        sr->f6[i] = 0.2f;
        sr->f10[i] = 0.0f;
        sr->f17[i] = 0.0f;
    }
    sr->fSpaceX = sr->fSpaceY = 5.0f;
    sr->nCrop = 0;
    sr->f21 = 10.0f;
    sr->f22 = 0.4f;
    sr->f23 = 30.0f;
    sr->dwFlags = 0x10;
    sr->w25 = 0;
    sr->f26 = sr->f27 = 0.0f;
    sr->n28 = 1;
    sr->n29 = 0;
    sr->bPreRaster = 0;
    return 1;
}

int jPrintDlgParamClear(PrintDlgParam* p)
{
    if (!p)
        return 0;
    p->hMcnDir = NULL;
    return 1;
}

int jPrintDlgParamClose(PrintDlgParam* p)
{
    if (!p)
        return 0;
    if (p->hMcnDir)
        jdxPdevMcnClose(static_cast<HMCNDIR>(p->hMcnDir));
    // With the handle gone, a second call finds nothing to close.
    p->hMcnDir = NULL;
    return 1;
}

int jPrintOrientXor(int landscape, int rotate)
{
    return (landscape != 0) != (rotate != 0) ? 1 : 0;
}

namespace {
bool finite(float f)
{
    return isfinite(f) != 0;
}
}  // namespace

int jPrintSettingsValid(const PrintSettings* ps)
{
    if (!ps)
        return 0;
    if (ps->nMode < kPrintModeWhole || ps->nMode > kPrintModeDivided)
        return 0;
    const PdevDevInfo& di = ps->di;
    // Has to pass before the loop below, which takes the count as its bound for nTile.
    if (di.nTiles < 0 || di.nTiles > kPrintTilesMax)
        return 0;
    for (int i = 0; i < di.nTiles; ++i)
        if (di.nTile[i] < 0 || di.nTile[i] > kPrintTilesMax)
            return 0;
    // These need only be finite: a roll width of 0 or less passes, since it has a meaning of its
    // own.
    const float floats[] = {ps->fRollWidth, ps->fOffX, ps->fOffY, di.fAreaX, di.fAreaY, di.fAreaW, di.fAreaH,
                            di.fScaleX, di.fScaleY, di.fDivW, di.fDivH, di.fOverX, di.fOverY};
    for (float f : floats)
        if (!finite(f))
            return 0;
    return 1;
}
