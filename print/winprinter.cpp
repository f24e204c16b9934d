// The Windows printer record: default printer and set-up through the common print dialog,
// paper names and sizes through the spooler.
#include "winprinter.h"

#include <commdlg.h>
#include <winspool.h>

#include <string.h>

#include <vector>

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

int jWinPrnGetPaper(const DEVMODEA* dm, const char* pszPrinter, char* pszPaperName, POINT* pSize,
                    int* pOrientation)
{
    if (!dm || !pszPrinter)
        return 0;
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSA pdef = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterA(const_cast<char*>(pszPrinter), &hPrinter, &pdef))
        return 0;
    DWORD need = 0;
    GetPrinterA(hPrinter, 2, NULL, 0, &need);
    std::vector<BYTE> info2(need ? need : 1);
    if (!need || !GetPrinterA(hPrinter, 2, info2.data(), need, &need)) {
        ClosePrinter(hPrinter);
        return 0;
    }
    const PRINTER_INFO_2A* pi = reinterpret_cast<const PRINTER_INFO_2A*>(info2.data());
    const char* name = pi->pPrinterName ? pi->pPrinterName : pszPrinter;
    const char* port = pi->pPortName ? pi->pPortName : "";
    // DeviceCapabilities answers -1 on failure; a non-positive count means no papers at all.
    int n = DeviceCapabilitiesA(name, port, DC_PAPERNAMES, NULL, dm);
    int found = -1;
    std::vector<WORD> papers;
    std::vector<char> names;
    std::vector<POINT> sizes;
    if (n > 0) {
        papers.resize(n);
        names.resize(static_cast<size_t>(n) * 64);
        sizes.resize(n);
        int np = DeviceCapabilitiesA(name, port, DC_PAPERS, reinterpret_cast<char*>(papers.data()), dm);
        int nn = DeviceCapabilitiesA(name, port, DC_PAPERNAMES, names.data(), dm);
        int ns = DeviceCapabilitiesA(name, port, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), dm);
        int m = n;
        if (np < m) m = np;
        if (nn < m) m = nn;
        if (ns < m) m = ns;
        for (int i = 0; i < m; ++i) {
            if (papers[i] == dm->dmPaperSize) {
                found = i;
                break;
            }
        }
    }
    ClosePrinter(hPrinter);
    if (found < 0)
        return 0;
    if (pszPaperName) {
        // Driver paper names fill 64 bytes and need not end in NUL.
        const char* src = &names[static_cast<size_t>(found) * 64];
        size_t len = strnlen(src, 63);
        memcpy(pszPaperName, src, len);
        pszPaperName[len] = '\0';
    }
    if (pSize)
        *pSize = sizes[found];
    if (pOrientation)
        *pOrientation = dm->dmOrientation;
    return 1;
}

void jWinPrnTenthsToMm(POINT size, float* pW, float* pH)
{
    if (pW)
        *pW = static_cast<float>(size.x / 10);
    if (pH)
        *pH = static_cast<float>(size.y / 10);
}
