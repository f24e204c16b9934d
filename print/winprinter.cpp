// The Windows printer record: default printer and set-up through the common print dialog,
// paper names and sizes through the spooler.
#include "winprinter.h"

#include <commdlg.h>
#include <winspool.h>

#include <string.h>

#include "jbase.h"

namespace {

// The record takes over the dialog's handles; the ones it held before are released.
void takeHandles(WinPrinter* prn, HGLOBAL hDevMode, HGLOBAL hDevNames)
{
    if (prn->hDevMode && prn->hDevMode != hDevMode)
        GlobalFree(prn->hDevMode);
    if (prn->hDevNames && prn->hDevNames != hDevNames)
        GlobalFree(prn->hDevNames);
    prn->hDevMode = hDevMode;
    prn->hDevNames = hDevNames;
}

// After PrintDlgA succeeded: caps from its DC, names from DEVNAMES, paper from DEVMODE.
void winPrnRefresh(WinPrinter* prn, HDC hdc)
{
    static const int kCaps[8] = {LOGPIXELSX,     LOGPIXELSY,     PHYSICALOFFSETX, PHYSICALOFFSETY,
                                 PHYSICALWIDTH, PHYSICALHEIGHT, HORZRES,         VERTRES};
    if (hdc) {
        for (int i = 0; i < 8; ++i)
            prn->caps[i] = GetDeviceCaps(hdc, kCaps[i]);
    }
    if (prn->hDevNames) {
        const DEVNAMES* dn = static_cast<const DEVNAMES*>(GlobalLock(prn->hDevNames));
        if (dn) {
            const char* base = reinterpret_cast<const char*>(dn);
            jStrCopyBounded(prn->szDriver, sizeof prn->szDriver, base + dn->wDriverOffset);
            jStrCopyBounded(prn->szDevice, sizeof prn->szDevice, base + dn->wDeviceOffset);
            GlobalUnlock(prn->hDevNames);
        }
    }
    if (prn->hDevMode) {
        const DEVMODEA* dm = static_cast<const DEVMODEA*>(GlobalLock(prn->hDevMode));
        if (dm) {
            char name[64];
            POINT size = {0, 0};
            // A paper the driver does not list keeps the fields as they were.
            if (jWinPrnGetPaper(dm, prn->szDevice, name, &size, NULL)) {
                jStrCopyBounded(prn->szPaper, sizeof prn->szPaper, name);
                jWinPrnTenthsToMm(size, &prn->fPaperW, &prn->fPaperH);
                prn->bLandscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
            }
            GlobalUnlock(prn->hDevMode);
        }
    }
    if (hdc)
        DeleteDC(hdc);
}

}  // namespace

WinPrinter* jWinPrnCreate(HINSTANCE hInst)
{
    WinPrinter* prn = static_cast<WinPrinter*>(jMemAlloc(sizeof(WinPrinter)));
    if (!prn)
        return NULL;
    prn->hInst = hInst;
    return prn;
}

int jWinPrnFree(WinPrinter* prn)
{
    if (!prn)
        return 0;
    // The handles came from the print dialog for this record alone.
    takeHandles(prn, NULL, NULL);
    jMemFree(prn);
    return 1;
}

int jWinPrnSetupDlg(WinPrinter* prn, HWND hOwner)
{
    if (!prn)
        return 0;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hOwner;
    pd.hDevMode = prn->hDevMode;
    pd.hDevNames = prn->hDevNames;
    pd.hInstance = prn->hInst;
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    BOOL ok = PrintDlgA(&pd);
    if (!ok)
        return 0;  // cancelled: the record keeps what it had (the dialog did not free its handles)
    takeHandles(prn, pd.hDevMode, pd.hDevNames);
    winPrnRefresh(prn, pd.hDC);
    return ok;
}

int jWinPrnDefault(WinPrinter* prn)
{
    if (!prn)
        return 0;
    if (prn->hDevMode)
        return 1;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hInstance = prn->hInst;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC | PD_NONETWORKBUTTON;
    BOOL ok = PrintDlgA(&pd);
    if (!ok)
        return 0;
    takeHandles(prn, pd.hDevMode, pd.hDevNames);
    winPrnRefresh(prn, pd.hDC);
    return ok;
}

int jWinPrnGetInfo(WinPrinter* prn, WinPrinterInfo* info)
{
    if (!prn || !info)
        return 0;
    jWinPrnDefault(prn);
    memcpy(info->szDriver, prn->szDriver, sizeof info->szDriver);
    memcpy(info->szDevice, prn->szDevice, sizeof info->szDevice);
    memcpy(info->szPaper, prn->szPaper, sizeof info->szPaper);
    info->fPaperW = prn->fPaperW;
    info->fPaperH = prn->fPaperH;
    info->bLandscape = prn->bLandscape;
    memcpy(info->caps, prn->caps, sizeof info->caps);
    // Without a printer the copy is a zero paper; say so instead of handing it on as a success.
    return prn->hDevMode != NULL && prn->szDevice[0] != '\0';
}

int jWinPrnSetDevMode(WinPrinter* prn, HGLOBAL hDevMode)
{
    if (!prn)
        return 0;
    prn->hDevMode = hDevMode;
    return 1;
}

HGLOBAL jWinPrnGetDevMode(const WinPrinter* prn)
{
    return prn ? prn->hDevMode : NULL;
}

int jWinPrnSetDevNames(WinPrinter* prn, HGLOBAL hDevNames)
{
    if (!prn)
        return 0;
    prn->hDevNames = hDevNames;
    return 1;
}

HGLOBAL jWinPrnGetDevNames(const WinPrinter* prn)
{
    return prn ? prn->hDevNames : NULL;
}

void jWinPrnTenthsToMm(POINT size, float* pW, float* pH)
{
    if (pW)
        *pW = static_cast<float>(size.x / 10);
    if (pH)
        *pH = static_cast<float>(size.y / 10);
}
