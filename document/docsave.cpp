// Save and Save As: the view's drawing with the strip-run settings and the "kv29" block, in
// one replacement of the file. A save counts only when the file was replaced; otherwise the
// user is told, the old file stays as it was and the document stays modified under its old
// caption.
#include "docfile.h"

#include <math.h>
#include <new>
#include <string.h>

#include "jpenwork.h"
#include "kvapp.h"
#include "recent.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

void saveFailed(HWND frame)
{
    MessageBoxA(frame, jTransText("ﾌｧｲﾙ保存に失敗しました", NULL), jAppGetTitle(), MB_OK | MB_ICONSTOP);
}

// Marks the document saved under path: caption, modified flag, recent list, menus.
void savedAs(HWND frame, HWND doc, const char* path)
{
    SetWindowTextA(doc, path);
    SendMessageA(jDocGetView(doc), JM_VIEW_CLEARMODIFIED, 0, 0);
    jRecentFileAdd(jFrameRecentFiles(frame), path);
    if (frame)
        PostMessageA(frame, WM_COMMAND, IDM_RELOADMENU, 0);
}

}  // namespace

int jDocSaveTag(const char* path, const PaperInfo* paper)
{
    if (!path || !paper)
        return 0;
    return jFileSaveDGXTag(path, kDocTagName, paper, kDocTagSize);
}

int jDocTagSanitise(unsigned char* block, int size)
{
    if (!block || size != kDocTagSize)
        return 0;
    PaperInfo* paper = reinterpret_cast<PaperInfo*>(block);
    PrintSettings* ps = reinterpret_cast<PrintSettings*>(block + sizeof(PaperInfo));
    paper->szMcn[sizeof paper->szMcn - 1] = 0;
    paper->szName[sizeof paper->szName - 1] = 0;
    ps->di.szJob[sizeof ps->di.szJob - 1] = 0;
    if (!isfinite(paper->fWidth) || !isfinite(paper->fHeight) || paper->fWidth < 0.0f || paper->fHeight < 0.0f)
        return 0;
    paper->bLandPaper = paper->bLandPaper ? 1 : 0;
    return jPrintSettingsValid(ps);
}

int jDocLoadTag(const char* path, PaperInfo* paper)
{
    if (!path || !paper)
        return 0;
    // The file is outside input: read into a temporary, check, and only then copy.
    unsigned char* block = new (std::nothrow) unsigned char[kDocTagSize];
    if (!block)
        return 0;
    int ok = jFileLoadDGXTag(path, kDocTagName, block, kDocTagSize) && jDocTagSanitise(block, kDocTagSize);
    if (ok)
        memcpy(paper, block, kDocTagSize);
    delete[] block;
    return ok;
}

int jDocWriteFile(HWND doc, DWORD kindLo, DWORD kindHi, const char* path)
{
    DocInfo* di = jDocGetInfo(doc);
    HWND view = jDocGetView(doc);
    if (!di || !view || !path || !*path)
        return 0;
    // Documents only (the save dialog offers no other kind; 0 is the view's default, DGX).
    if (kindHi != 0 || (kindLo != 0x10 && kindLo != 0))
        return 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (!gdb)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x10, 0);
    // One pass: three whole-file writes in a row lost the old file when a later one failed.
    return jFileSaveDGXWhole(gdb, path, &di->srun, kDocTagName, &di->paper, kDocTagSize);
}

int jDocSaveAsDlg(HWND frame, HWND doc)
{
    DocInfo* di = jDocGetInfo(doc);
    if (!jFrameGetInfo(frame) || !doc || !di)
        return 0;
    char path[MAX_PATH] = "";
    DFKIND kind = jFileOpen(frame, DFO_SAVE, 0x10, 0, path, 0, 0);
    if (kind == DFK_UNKNOWN)
        return 0;
    if (!jDocWriteFile(doc, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path)) {
        saveFailed(frame);
        return 0;
    }
    savedAs(frame, doc, path);
    return 1;
}

int jDocSave(HWND frame, HWND doc)
{
    if (!doc || !jDocGetInfo(doc))
        return 0;
    if (jDocIsUntitled(doc)) {
        jWinEnableOwned(frame, FALSE);
        int r = jDocSaveAsDlg(frame, doc);
        jWinEnableOwned(frame, TRUE);
        return r;
    }
    char path[MAX_PATH] = "";
    GetWindowTextA(doc, path, sizeof path);
    if (!jDocWriteFile(doc, 0x10, 0, path)) {
        saveFailed(frame);
        return 0;
    }
    SendMessageA(jDocGetView(doc), JM_VIEW_CLEARMODIFIED, 0, 0);
    return 1;
}
