// File, print and application commands of the frame's command table: new, open, save, revert,
// import and TWAIN, close, print, the printer tools, the manual and the settings.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "cmd_int.h"
#include "cmd_step.h"
#include "dirprn.h"
#include "doccmds.h"
#include "doctwain.h"
#include "docfile.h"
#include "docwin.h"
#include "frameinfo.h"
#include "jdrawfile.h"
#include "jregs.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "papersetup.h"
#include "printcmd.h"
#include "winprinter.h"
#include "recent.h"
#include "selection.h"
#include "sysutil.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"
#include "wizards.h"

namespace {

void endInputChild(HWND frame)
{
    SendMessageA(jFrameGetActiveChildView(frame), JM_VIEW_ENDINPUT, 0, 0);
}

// The frame's owned (floating tool) windows stay disabled for the whole modal road, whichever
// way it ends.
struct OwnedOff {
    HWND frame;
    explicit OwnedOff(HWND f) : frame(f) { jWinEnableOwned(frame, FALSE); }
    ~OwnedOff() { jWinEnableOwned(frame, TRUE); }
    OwnedOff(const OwnedOff&) = delete;
    OwnedOff& operator=(const OwnedOff&) = delete;
};

// Folder of the program (the frame's module), without a trailing backslash.
int programDir(HWND frame, char* dir, size_t size)
{
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE));
    char path[MAX_PATH] = {0};
    const DWORD n = GetModuleFileNameA(inst, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return 0;
    char* slash = std::strrchr(path, '\\');
    if (slash)
        *slash = 0;
    return std::snprintf(dir, size, "%s", path) < static_cast<int>(size) ? 1 : 0;
}


// A translated format is used only when it holds exactly the one %d of the original (a table
// row with another conversion would read what was never passed).
const char* oneIntFormat(const char* translated, const char* original)
{
    int ints = 0;
    for (const char* p = translated; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        if (p[1] != 'd')
            return original;
        ++ints;
    }
    return ints == 1 ? translated : original;
}

}  // namespace

// New: the paper set-up dialog chooses the paper (and, on OK, the defaults); the machine list
// is opened before and closed after the dialog, and without one no dialog is shown.
int cmdFileNew(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return 0;
    endInputChild(frame);
    PaperInfo paper = fi->pEnv->paper;
    int ok = 0;
    {
        OwnedOff off(frame);
        ok = jPaperSetupRun(frame, &paper);
    }
    if (ok)
        jDocNewFromPaper(frame, &paper);
    return 1;
}

int cmdFileOpen(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    endInputChild(frame);
    OwnedOff off(frame);
    // Each view mode opens through its own dialog: documents, the single document window of
    // the image inlay, a Word or Excel file for the browse panel.
    if (fi->nViewMode == 0)
        jDocOpenDlg(frame);
    else if (fi->nViewMode == 1)
        jDocOpenInPlaceDlg(frame);
    else if (fi->nViewMode == 2)
        jOfficeFileDlg(frame);
    return 1;
}

int cmdFileSave(HWND frame, UINT, WPARAM, LPARAM)
{
    endInputChild(frame);
    HWND child = jFrameGetActiveChild(frame);
    if (child)
        jDocSave(frame, child);
    return 1;
}

int cmdFileSaveAs(HWND frame, UINT, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_ENDINPUT, 0, 0);
    HWND doc = jFrameGetActiveDoc(frame);
    OwnedOff off(frame);
    if (doc)
        jDocSaveAsDlg(frame, doc);
    return 1;
}

int cmdFileImport(HWND frame, UINT, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_ENDINPUT, 0, 0);
    HWND doc = jFrameGetActiveDoc(frame);
    OwnedOff off(frame);
    if (doc)
        jDocImportDlg(frame, doc);
    return 1;
}

int cmdFileClose(HWND frame, UINT, WPARAM, LPARAM)
{
    endInputChild(frame);
    HWND child = jFrameGetActiveChild(frame);
    if (child)
        jDocClose(child);
    return 1;
}

// The paper of the active document; answers 0, so the command goes on to the default
// procedure as well.
int cmdFilePageSetup(HWND frame, UINT, WPARAM, LPARAM)
{
    OwnedOff off(frame);
    jDocPaperSetup(frame);
    return 0;
}

// The close road of the frame: every document window is asked to close; the visit stops at the
// first that stays (its user cancelled the save question).
int cmdFileCloseAll(HWND frame, UINT, WPARAM, LPARAM)
{
    jWinCloseDocuments(jFrameGetMdiClient(frame));
    return 1;
}

int cmdFileQuit(HWND frame, UINT, WPARAM, LPARAM)
{
    endInputChild(frame);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    return 1;
}

// A recent file opens only when the drawing library knows its kind; the text's extension
// alone decides nothing.
int cmdFileRecent(HWND frame, UINT id, WPARAM, LPARAM)
{
    endInputChild(frame);
    char path[kRecentPath] = {0};
    if (!jRecentFileGet(jFrameRecentFiles(frame), static_cast<int>(id) - IDM_RECENT_FIRST, path) || !path[0])
        return 1;
    const DFKIND kind = jDCL_FilePathToID(path);
    if (kind == DFK_UNKNOWN)
        return 0;
    jDocOpenFile(frame, static_cast<DWORD>(kind & 0xFFFFFFFFu), static_cast<DWORD>(kind >> 32), path);
    return 1;
}

// The printer station: started, not waited for. The path is quoted and given as the
// application name as well, so a program folder with blanks cannot start another program.
int cmdFilePrinterWindow(HWND frame, UINT, WPARAM, LPARAM)
{
    endInputChild(frame);
    char dir[MAX_PATH], exe[MAX_PATH], cmd[MAX_PATH + 3];
    bool ok = false;
    if (programDir(frame, dir, sizeof dir) && std::snprintf(exe, sizeof exe, "%s\\Jobdock.exe", dir) < static_cast<int>(sizeof exe)) {
        std::snprintf(cmd, sizeof cmd, "\"%s\"", exe);
        STARTUPINFOA si;
        std::memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION pi;
        std::memset(&pi, 0, sizeof pi);
        if (CreateProcessA(exe, cmd, NULL, NULL, FALSE, 0, NULL, dir, &si, &pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            ok = true;
        }
    }
    if (!ok)
        MessageBoxA(frame, jTransShown("ﾌﾟﾘﾝﾀｽﾃｰｼｮﾝの起動に失敗しました"), jAppGetTitle(), MB_OK | MB_ICONSTOP);
    return 1;
}

// End of start-up: the default printer is opened for use and its details read. When that
// fails (or there is no default printer at all) the user most likely runs without the rights
// some functions need, and is told so.
int cmdFileCheckPrinter(HWND frame, UINT, WPARAM, LPARAM)
{
    char name[260] = {0};
    if (jSysGetDefaultPrinter(name, NULL) && jPrnGetNames(name, NULL, NULL, NULL))
        return 0;
    char text[512];
    jStrUnescapeLines(text, sizeof text,
                  jTransShown("権限に制限があるﾕｰｻﾞｰでﾛｸﾞｲﾝされています。ｽｷｬﾝtoﾌﾟﾘﾝﾄなどで一部動作が制限されることがあります。\\n\\nAdministrator権限でﾛｸﾞｲﾝされることをお勧めいたします。"));
    MessageBoxA(frame, text, jAppGetTitle(), MB_OK | MB_ICONSTOP);
    return 0;
}

// Developer check: the default Windows printer, asked of the common print dialog without
// showing it.
int cmdFilePrinterDebugCheck(HWND frame, UINT, WPARAM, LPARAM)
{
    PRINTDLGA pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = frame;
    pd.Flags = PD_RETURNDEFAULT;
    if (PrintDlgA(&pd)) {
        char text[64 + 16] = "szName()";
        if (pd.hDevMode) {
            const DEVMODEA* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
            if (dm) {
                char name[CCHDEVICENAME + 1] = {0};
                std::memcpy(name, dm->dmDeviceName, CCHDEVICENAME);
                std::snprintf(text, sizeof text, "szName(%s)", name);
                GlobalUnlock(pd.hDevMode);
            }
        }
        MessageBoxA(NULL, text, "Debug Check", MB_OK);
    } else {
        MessageBoxA(NULL, jTransShown("ﾌﾟﾘﾝﾄがｷｬﾝｾﾙされました"), "Debug Check", MB_OK);
    }
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    return 1;
}

int cmdFileManual(HWND frame, UINT, WPARAM, LPARAM)
{
    char dir[MAX_PATH], path[MAX_PATH];
    int r = 2;
    if (programDir(frame, dir, sizeof dir) && std::snprintf(path, sizeof path, "%s\\manual\\manual2.pdf", dir) < static_cast<int>(sizeof path))
        r = static_cast<int>(reinterpret_cast<INT_PTR>(ShellExecuteA(frame, "open", path, NULL, NULL, SW_SHOWNORMAL)));
    if (r > 32)
        return 1;
    char text[256];
    if (r == 2 || r == 3)
        jStrUnescapeLines(text, sizeof text, jTransShown("説明書ﾌｧｲﾙが見つかりません。\\n説明書ﾌｧｲﾙは別途入手する必要があります。"));
    else if (r == 31)
        std::snprintf(text, sizeof text, "%s", jTransShown("説明書ﾌｧｲﾙを開くにはAdobe Readerをｲﾝｽﾄｰﾙする必要があります。"));
    else
        std::snprintf(text, sizeof text, oneIntFormat(jTransShown("説明書ﾌｧｲﾙが開けませんでした(ｴﾗｰ %d)。"), "説明書ﾌｧｲﾙが開けませんでした(ｴﾗｰ %d)。"), r);
    MessageBoxA(frame, text, jAppGetTitle(), MB_OK | MB_ICONSTOP);
    return 1;
}

// End of start-up without a document on the command line: a new document on the default paper.
int cmdFileStartDoc(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !fi->pEnv)
        return 0;
    endInputChild(frame);
    jDocNewFromPaper(frame, &fi->pEnv->paper);
    return 1;
}

// File > Print: the print dialog of the active document, then printing or the hot-folder job.
// The active document window: in the image-inlay screen the single window's drawing.
int cmdFilePrint(HWND frame, UINT, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_ENDINPUT, 0, 0);
    HWND doc = jFrameGetActiveDoc(frame);
    if (doc) {
        OwnedOff off(frame);
        jPrintDocDlg(frame, doc);
    }
    return 1;
}

// Tools > Printer tools > Scan: the drawing library looks for the machines of the folder.
int cmdToolPrinterScan(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (fi)
        jdxPdevScanMachine(fi->szMcnFolder);
    return 0;
}

// Tools > Printer tools > Edit: which printers of the settings store are active.
int cmdToolPrinterEdit(HWND frame, UINT, WPARAM, LPARAM)
{
    RegsHandle regs = jRegsOpen(NULL);
    if (!regs)
        return 0;
    jRegsOpenDirectory(regs, "\\DEVICE\\PRINTERS");
    if (jRegsEditDlg(frame, regs, jTransText("ﾌﾟﾘﾝﾀ編集", NULL)))
        frameFlashStore(frame, regs, "ﾌﾟﾘﾝﾀの設定を保存できませんでした");
    jRegsClose(regs);
    return 0;
}

// The Windows printer record's printer set-up.
int cmdDirPrnTest(HWND frame, UINT, WPARAM, LPARAM)
{
    jDirPrnDlg(frame);
    return 1;
}

int cmdWinPrinterSetup(HWND frame, UINT, WPARAM, LPARAM)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    jWinPrnSetupDlg(fi->pWinPrinter, frame);
    return 1;
}

// Back to the saved file of the active MDI child; not taken without one.
int cmdFileRevert(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND doc = jFrameGetActiveChild(frame);
    HWND view = jDocGetView(doc);
    if (!view)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    jDocRestore(frame, doc);
    return 1;
}

// The scan comes in centred on the visible part of the view, selected.
int cmdFileTwain(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND doc = jFrameGetActiveDoc(frame);
    HWND view = jDocGetView(doc);
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (doc && jTwainImport(frame, doc)) {
        jSelPlaceNew(jDocGetGdb(doc), 3, view);
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
        InvalidateRect(view, NULL, FALSE);
    }
    return 1;
}

int cmdFileTwainSelect(HWND frame, UINT, WPARAM, LPARAM)
{
    docTwainSelect(frame);
    return 1;
}
