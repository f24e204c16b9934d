// Save and Save As: the view's drawing with the strip-run settings and the "kv29" block, in
// one replacement of the file. A save counts only when the file was replaced; otherwise the
// user is told which file and why, the old file stays as it was and the document stays
// modified under its old caption. Before the document's own file is replaced, a save looks
// whether it is still the file this document read or last wrote: two users on a shared folder
// would otherwise replace each other's saved work without a word.
#include "docfile.h"

#include "choicedlg.h"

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

void saveFailed(HWND frame, const char* path)
{
    jDocFileFailed(frame, "ﾌｧｲﾙ保存に失敗しました", path, jDocLastReason());
}

// What a save does with its target when another session saved it in between.
enum Replace { kReplaceCancel, kReplaceWrite, kReplaceSaveAs };

Replace confirmReplace(HWND frame, HWND doc, const char* path)
{
    if (!jDocFileChanged(doc, path))
        return kReplaceWrite;
    int choice = 0;
    if (!jDocChangedDlg(frame, path, &choice))
        return kReplaceCancel;
    return choice == kDocChangedOverwrite ? kReplaceWrite : kReplaceSaveAs;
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

int jDocStampOf(const char* path, DocFileStamp* out)
{
    if (!out)
        return 0;
    memset(out, 0, sizeof *out);
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &fa) ||
        (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    out->bValid = 1;
    jStrCopyN(out->szPath, path, sizeof out->szPath);
    out->ftWrite = fa.ftLastWriteTime;
    out->nSizeLo = fa.nFileSizeLow;
    out->nSizeHi = fa.nFileSizeHigh;
    return 1;
}

int jDocStampKeep(HWND doc, const char* path)
{
    DocInfo* di = jDocGetInfo(doc);
    if (!di)
        return 0;
    return jDocStampOf(path, &di->stamp);
}

int jDocFileChanged(HWND doc, const char* path)
{
    DocInfo* di = jDocGetInfo(doc);
    // A document that never read or wrote this file has nothing to compare.
    if (!di || !di->stamp.bValid || !path || lstrcmpiA(di->stamp.szPath, path) != 0)
        return 0;
    DocFileStamp now;
    if (!jDocStampOf(path, &now))
        return 0;  // gone: writing it again loses nobody's work
    return CompareFileTime(&now.ftWrite, &di->stamp.ftWrite) != 0 || now.nSizeLo != di->stamp.nSizeLo ||
           now.nSizeHi != di->stamp.nSizeHi;
}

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
    docSetLastReason(0);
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
    if (jFileSaveDGXWhole(gdb, path, &di->srun, kDocTagName, &di->paper, kDocTagSize))
        return 1;
    docSetLastReason(jFileGetLastError());
    return 0;
}

int jDocSaveAsDlg(HWND frame, HWND doc)
{
    DocInfo* di = jDocGetInfo(doc);
    if (!jFrameGetInfo(frame) || !doc || !di)
        return 0;
    char path[MAX_PATH];
    DFKIND kind;
    // A document's own file that another session saved meanwhile is asked about; its Save As
    // answer comes back here for another name.
    for (;;) {
        path[0] = 0;
        kind = jFileOpen(frame, DFO_SAVE, 0x10, 0, path, 0, 0);
        if (kind == DFK_UNKNOWN)
            return 0;
        Replace r = confirmReplace(frame, doc, path);
        if (r == kReplaceCancel)
            return 0;
        if (r == kReplaceWrite)
            break;
    }
    if (!jDocWriteFile(doc, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path)) {
        saveFailed(frame, path);
        return 0;
    }
    jDocStampKeep(doc, path);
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
    Replace r = confirmReplace(frame, doc, path);
    if (r == kReplaceCancel)
        return 0;
    if (r == kReplaceSaveAs) {
        jWinEnableOwned(frame, FALSE);
        int saved = jDocSaveAsDlg(frame, doc);
        jWinEnableOwned(frame, TRUE);
        return saved;
    }
    if (!jDocWriteFile(doc, 0x10, 0, path)) {
        saveFailed(frame, path);
        return 0;
    }
    jDocStampKeep(doc, path);
    SendMessageA(jDocGetView(doc), JM_VIEW_CLEARMODIFIED, 0, 0);
    return 1;
}
