// Bringing files in: a new document from a paper, opening a file into a new document window
// (or activating the one that shows it), importing into the active document, the command line
// and the dialogs the frame's File commands open.
#include "docfile.h"

#include "choicedlg.h"
#include "fitalign.h"
#include "ltconv.h"

#include <string.h>

#include "jpenwork.h"
#include "kvapp.h"
#include "recent.h"
#include "selection.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// The last answer to the import-size question, offered again until the program ends.
int g_importSize;

// The failure of the last load: the file and why.
void loadFailed(HWND frame, const char* path)
{
    jDocFileFailed(frame, "ﾌｧｲﾙの読込に失敗しました", path, jDocLastReason());
}

// 1 when the readers can open the file (they share it for reading only); 0 with the system's
// reason (not there, in use by another program, no access) kept for the message.
int canRead(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        docSetLastReason(e ? e : ERROR_OPEN_FAILED);
        return 0;
    }
    CloseHandle(h);
    return 1;
}

HWND mdiClientOf(HWND frame)
{
    return jFrameGetMdiClient(frame);
}

// Size of an import with the "ask" setting: 0 fit, 1 as it is, -1 cancelled. The question
// offers the last answer of this run (fit at first).
int docImportSizeAsk(HWND frame)
{
    int value = g_importSize;
    if (!jImportSizeDlg(frame, &value))
        return -1;
    g_importSize = value ? 1 : 0;
    return g_importSize;
}

// The paper of a loaded document with the border and flag the window had before.
void keepPaperLook(HWND view, const ViewPaper* before)
{
    const ViewPaper* after = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
    if (!after)
        return;
    ViewPaper p = *after;
    p.dwBorder = before->dwBorder;
    p.wFlag = before->wFlag;
    SendMessageA(view, JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&p), 0);
}

}  // namespace

HWND jDocNewFromPaper(HWND frame, const PaperInfo* paper)
{
    HWND doc = jDocNew(mdiClientOf(frame));
    if (!doc)
        return NULL;
    HWND view = jDocGetView(doc);
    DocInfo* di = jDocGetInfo(doc);
    if (paper && view && di) {
        ViewPaper p;
        jViewPaperInitA4(&p);
        float w = paper->fWidth, h = paper->fHeight;
        if (paper->bLandPaper) {
            float t = w;
            w = h;
            h = t;
        }
        p.w = p.iw = w;
        p.h = p.ih = h;
        SendMessageA(view, JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&p), 0);
        di->paper = *paper;
    }
    if (view) {
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
    }
    return doc;
}

int jDocLoadFile(HWND frame, HWND doc, DWORD kindLo, DWORD kindHi, const char* path, int insert)
{
    DocInfo* di = jDocGetInfo(doc);
    HWND view = jDocGetView(doc);
    docSetLastReason(0);
    if (!doc || !di || !view || !path)
        return 0;
    if (!canRead(path))
        return 0;
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x10, 0);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (!gdb)
        return 0;
    int r;
    // The drawing library's readers say why they refused; the corrected import does not.
    bool told = true;
    if (kindLo == 0x10 && kindHi == 0) {
        if (!insert) {
            static const int kPlain[5] = {0, 0, 2, 0, 0};
            r = jFileLoadDGX(gdb, path, kPlain);
            if (r) {
                jFileLoadDGXSrun(path, &di->srun);
                jDocLoadTag(path, &di->paper);
            }
        } else {
            static const int kInsert[5] = {0, 0, 0, -1, 0};
            const ViewPaper* live = jdxGDB_GetPaper(gdb);
            ViewPaper keep = {};
            if (live)
                keep = *live;
            r = jFileLoadDGX(gdb, path, kInsert);
            if (r && live)
                jViewSetPaper(gdb, &keep);
        }
    } else if (kindLo == 0x40000 && kindHi == 0) {
        r = jFileLoad(gdb, kindLo, kindHi, path);
    } else {
        // Editions 2 and 3 ask whether the picture is read through the automatic correction.
        int edition = jAppGetEdition();
        int sharpness = kLtSharpnessDefault;
        int choice = (edition == EDITION_LT || edition == EDITION_STD) ? docLtChoose(frame, path, kindLo, kindHi, &sharpness) : 2;
        // A cancelled correction is the user's choice, not a failed load: the caller says nothing.
        if (choice == 0)
            return -1;
        told = choice != 1;
        r = choice == 1 ? docLtAutoLoad(gdb, path, &sharpness) : jFileLoad(gdb, kindLo, kindHi, path);
    }
    if (r)
        return 1;
    DWORD why = told ? jFileGetLastError() : 0;
    // The file opened a moment ago: what the reader refused is its contents.
    docSetLastReason(why ? why : DFE_DAMAGED);
    return 0;
}

HWND jDocOpenFile(HWND frame, DWORD kindLo, DWORD kindHi, const char* path)
{
    if (!path || !*path || !jFrameGetInfo(frame))
        return NULL;
    // The caption carries the path and Save reads it back: a longer path would be saved under
    // a cut name, so it is refused here.
    if (strnlen(path, MAX_PATH) >= MAX_PATH) {
        docSetLastReason(ERROR_FILENAME_EXCED_RANGE);
        loadFailed(frame, path);
        return NULL;
    }
    HWND client = mdiClientOf(frame);
    HWND open = jWinFindChildByText(client, path);
    if (open) {
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(open), 0);
        return NULL;
    }
    return jDocOpenFileNew(frame, kindLo, kindHi, path);
}

HWND jDocOpenFileNew(HWND frame, DWORD kindLo, DWORD kindHi, const char* path)
{
    if (!path || !*path || strnlen(path, MAX_PATH) >= MAX_PATH || !jFrameGetInfo(frame))
        return NULL;
    // A file that cannot be opened (gone, in use, no access) gets no window at all.
    if (!canRead(path)) {
        loadFailed(frame, path);
        return NULL;
    }
    const bool document = kindLo == 0x10 && kindHi == 0;
    // The file as it is before it is read: a save asks when another one has replaced it since.
    DocFileStamp read = {};
    if (document)
        jDocStampOf(path, &read);
    HWND client = mdiClientOf(frame);
    // The new-document number is taken once the file has loaded: a failed open uses up none.
    HWND doc = jDocNewWindow(client);
    if (!doc)
        return NULL;
    HWND view = jDocGetView(doc);
    ViewPaper before = {};
    const ViewPaper* bp = view ? reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0)) : NULL;
    if (bp)
        before = *bp;
    int loaded = jDocLoadFile(frame, doc, kindLo, kindHi, path, 0);
    if (loaded != 1) {
        // The window goes before the message: nothing half-made stands behind it.
        SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
        if (loaded == 0)
            loadFailed(frame, path);
        return NULL;
    }
    jDocTakeNumber(doc);
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x18, 0);
    if (bp)
        keepPaperLook(view, &before);
    if (document) {
        SetWindowTextA(doc, path);
        if (DocInfo* di = jDocGetInfo(doc))
            di->stamp = read;
        jRecentFileAdd(jFrameRecentFiles(frame), path);
        PostMessageA(frame, WM_COMMAND, IDM_RELOADMENU, 0);
    }
    // A document read from its DGX file counts as unchanged.
    if (kindLo == 0x10 && kindHi == 0)
        SendMessageA(view, JM_VIEW_CLEARMODIFIED, 0, 0);
    SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
    return doc;
}

int jDocOpenDlg(HWND frame)
{
    EnvSettings env;
    int haveEnv = jFrameGetEnv(frame, &env);
    if (haveEnv)
        jFileSetPath(env.szOpenPath);
    char path[MAX_PATH] = "";
    DFKIND kind = jFileOpen(frame, DFO_OPEN, 0x10, 0, path, 0, 0);
    if (kind == DFK_UNKNOWN)
        return 0;
    HWND doc = jDocOpenFile(frame, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path);
    if (haveEnv && !env.bOpenLock) {
        char dir[MAX_PATH];
        jPathGetDir(path, dir);
        jStrCopyN(env.szOpenPath, dir, sizeof env.szOpenPath);
        jFrameSetEnv(frame, &env);
    }
    return doc ? 1 : 0;
}

int jDocImportFile(HWND frame, HWND doc, const char* path, DWORD kindLo, DWORD kindHi)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND view = jDocGetView(doc);
    if (!fi || !view || !path)
        return 0;
    if (kindLo == 0 && kindHi == 0x80000000u) {
        DFKIND k = jDCL_FilePathToID(path);
        if (k == DFK_UNKNOWN) {
            if (canRead(path))
                docSetLastReason(DFE_DAMAGED);
            return 0;
        }
        kindLo = static_cast<DWORD>(k);
        kindHi = static_cast<DWORD>(k >> 32);
    }
    const ViewPaper* live = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
    if (!live)
        return 0;
    ViewPaper keep = *live;
    MinMax paperBox = {keep.x, keep.y, keep.x + keep.w, keep.y + keep.h};
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x10, 0);
    int mode = fi->pEnv ? fi->pEnv->nImportSize : 0;
    if (mode == 2) {
        mode = docImportSizeAsk(frame);
        if (mode < 0)
            return -1;
    }
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", NULL)));
    int loaded = jDocLoadFile(frame, doc, kindLo, kindHi, path, 1);
    if (loaded != 1)
        return loaded;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 8, 0);
    if (mode == 0) {
        // The new objects that can be selected, scaled as one into the paper and centred; their
        // line widths follow the scale.
        jSelPlaceNew(gdb, 1, view);
        jSelFitAlign(gdb, &paperBox, kFitUniform | 0x30 | 0x3, 0);
    } else {
        jSelPlaceNew(gdb, 3, view);
    }
    SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x10, 0);
    SendMessageA(view, JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&keep), 0);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}

int jDocImportDlg(HWND frame, HWND doc)
{
    if (!doc)
        return 0;
    EnvSettings env;
    int haveEnv = jFrameGetEnv(frame, &env);
    if (haveEnv)
        jFileSetPath(env.szImportPath);
    DWORD lo = 0x40710, hi = 0x80000000u;
    if (jAppGetDevFlags() & 1) {
        lo |= 0x1800;
        hi |= 0x10;
    }
    char path[MAX_PATH] = "";
    DFKIND kind = jFileOpen(frame, DFO_OPEN, lo, hi, path, 0, 0x80000000u);
    if (kind == DFK_UNKNOWN)
        return 0;
    docSetLastReason(0);
    int imported = jDocImportFile(frame, doc, path, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32));
    if (imported != 1) {
        if (imported == 0)
            loadFailed(frame, path);
        return 0;
    }
    if (haveEnv && !env.bImportLock) {
        char dir[MAX_PATH];
        jPathGetDir(path, dir);
        jStrCopyN(env.szImportPath, dir, sizeof env.szImportPath);
        jFrameSetEnv(frame, &env);
    }
    return 1;
}

int jDocOpenPath(HWND frame, const char* cmdLine, int checkOnly)
{
    char path[kCmdArgMax];
    // A missing argument answers the count: only an argument that exists is read.
    if (!cmdLine || jCmdLineGetArg(cmdLine, -1, NULL) < 1)
        return 0;
    jCmdLineGetArg(cmdLine, 0, path);
    if (!path[0])
        return 0;
    DFKIND kind = jDCL_FilePathToID(path);
    if (kind == DFK_UNKNOWN)
        return 0;
    if (checkOnly)
        return 1;
    return jDocOpenFile(frame, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path) ? 1 : 0;
}

DFKIND jDocKindFromExt(const char* path)
{
    if (!path)
        return 0;
    const char* dot = NULL;
    for (const char* p = path; *p; p += (IsDBCSLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1)
        if (*p == '.')
            dot = p;
    return dot ? jFileGetFtype(dot) : 0;
}

int jDocOpenRecent(HWND frame, int slot)
{
    char path[kRecentPath];
    if (!jRecentFileGet(jFrameRecentFiles(frame), slot, path))
        return 0;
    DFKIND kind = jDCL_FilePathToID(path);
    if (kind == DFK_UNKNOWN) {
        if (canRead(path))
            docSetLastReason(DFE_DAMAGED);
        loadFailed(frame, path);
        return 0;
    }
    return jDocOpenFile(frame, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path) ? 1 : 0;
}

int jDocOpenInPlaceDlg(HWND frame)
{
    HWND doc = jFrameGetSingleDoc(frame);
    HWND view = jDocGetView(doc);
    if (!view)
        return 0;
    EnvSettings env;
    int haveEnv = jFrameGetEnv(frame, &env);
    if (haveEnv)
        jFileSetPath(env.szOpenPath);
    char path[MAX_PATH] = "";
    DFKIND kind = jFileOpen(frame, DFO_OPEN, 0x10, 0, path, 0, 0);
    if (kind == DFK_UNKNOWN)
        return 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    int ok = 0;
    if (gdb) {
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾌｧｲﾙを開く", NULL)));
        ViewPaper before = {};
        const ViewPaper* bp = jViewGetPaper(gdb);
        if (bp)
            before = *bp;
        jEditDelete(gdb, -1);
        ok = jDocLoadFile(frame, doc, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path, 0);
        if (ok == 1) {
            jObjDownFlg(gdb, -1, 0x18);
            const ViewPaper* after = jViewGetPaper(gdb);
            if (after && bp) {
                ViewPaper p = *after;
                p.dwBorder = before.dwBorder;
                p.wFlag = before.wFlag;
                jViewSetPaper(gdb, &p);
            }
            SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
        } else {
            // The emptied drawing comes back by undoing the step, and the user is told.
            SendMessageA(view, JM_VIEW_UNDO, 0, 0);
            if (ok == 0)
                loadFailed(frame, path);
            ok = 0;
        }
    }
    if (haveEnv && !env.bOpenLock) {
        char dir[MAX_PATH];
        jPathGetDir(path, dir);
        jStrCopyN(env.szOpenPath, dir, sizeof env.szOpenPath);
        jFrameSetEnv(frame, &env);
    }
    return ok;
}

int jOfficeFileDlg(HWND frame)
{
    char path[MAX_PATH] = "";
    if (jFileDlg(frame, 0, path,
                 "Wordﾌｧｲﾙ(*.doc;*.docx)|*.doc;*.docx|Excelﾌｧｲﾙ(*.xls;*.xlsx)|*.xls;*.xlsx|", NULL) < 0)
        return 0;
    HWND panel = jWinFindChild(frame, ID_STARTPAGE);
    if (!panel)
        return 0;
    SendMessageA(panel, JM_STARTPAGE_OPEN, reinterpret_cast<WPARAM>(path), 0);
    return 1;
}
