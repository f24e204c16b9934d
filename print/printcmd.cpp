// File > Print: from the document to the print device, at once or through the hot folder.
#include "printcmd.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include "docfile.h"
#include "docwin.h"
#include "jbase.h"
#include "jdevice.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "machinelist.h"
#include "ribbon.h"
#include "trans.h"

namespace {

// Compares upper-cased copies, so the arguments stay untouched. Each copy holds at most 79 bytes:
// a match that lies beyond that in text is not found.
bool containsNoCase(const char* text, const char* part)
{
    char a[80], b[80];
    lstrcpynA(a, text, sizeof a);
    lstrcpynA(b, part, sizeof b);
    CharUpperA(a);
    CharUpperA(b);
    return strstr(a, b) != NULL;
}

void message(HWND owner, const char* japanese)
{
    MessageBoxA(owner, jTransText(japanese, NULL), jAppGetTitle(), MB_OK | MB_ICONHAND);
}

// Records why a job failed: the file and the system's code (fallback when the call that failed
// left none); 0, the failure's result.
int jobFailed(JobFailure* why, const char* file, DWORD error, DWORD fallback)
{
    lstrcpynA(why->szFile, file ? file : "", sizeof why->szFile);
    why->dwError = error ? error : fallback;
    return 0;
}

// The job could not be written: the sentence, and below it the file and the system's reason.
void jobMessage(HWND owner, const JobFailure* why)
{
    char reason[512] = "";
    jDocReasonText(why->dwError, reason, sizeof reason);
    // Room for a full path (MAX_PATH) and the 512-byte reason, with about 500 bytes left for the
    // translated sentence; snprintf cuts anything longer.
    char text[MAX_PATH + 1024];
    snprintf(text, sizeof text, "%s\n\n%s: %s", jTransText("ﾌﾟﾘﾝﾄｼﾞｮﾌﾞを書き込めませんでした。", NULL), why->szFile, reason);
    MessageBoxA(owner, text, jAppGetTitle(), MB_OK | MB_ICONHAND);
}

// Gives the folder without a trailing backslash, because callers append "\\name" themselves:
// "C:\\KV\\" becomes "C:\\KV". Without a frame window the folder is that of the running program's
// own module.
bool programFolder(HWND frame, char* out, size_t size)
{
    char dir[MAX_PATH] = "";
    HINSTANCE inst = frame ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE)) : NULL;
    if (!jmtGetModuleDirectory(inst ? inst : GetModuleHandleA(NULL), dir))
        return false;
    size_t n = strlen(dir);
    if (n && dir[n - 1] == '\\')
        dir[n - 1] = 0;
    // snprintf returns the length the whole text needs, so a folder that does not fit is reported
    // as false instead of being used cut short.
    return snprintf(out, size, "%s", dir) < static_cast<int>(size);
}

}  // namespace

int jPrintJobName(const char* caption, char out[32])
{
    // Set before the first return, so that out is a valid empty string even for a NULL caption.
    out[0] = 0;
    if (!caption)
        return 0;
    char title[MAX_PATH] = "";
    // GetFileTitleA returns nonzero when it cannot take a title from the text, as for a caption
    // that is no valid file name; the caption itself is then used.
    if (GetFileTitleA(caption, title, sizeof title) != 0)
        lstrcpynA(title, caption, sizeof title);
    jStrFileTitle(out, 32, title);
    return 1;
}

int jPrintInitDevArea(HPDEV dev, HGDB gdb, FrameInfo* fi)
{
    const ViewPaper* paper = gdb ? jdxGDB_GetPaper(gdb) : NULL;
    if (!dev || !paper || !fi)
        return 0;
    // The paper is held as origin and size, the device area as two corners: a paper at 10, 20 of
    // 100 x 50 gives 10, 20, 110, 70.
    const float r[4] = {paper->x, paper->y, paper->x + paper->w, paper->y + paper->h};
    jPdevSetArea(dev, r);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    return 1;
}

// Builds the record in layers: handles and names from the frame, then the device's own block, then
// the document's stored print settings over it. A return of 0 may leave the record partly filled,
// so the caller clears it beforehand and closes it afterwards in either case.
int jPrintLoadSettings(PrintDlgParam* p, HWND frame, HWND doc, HPDEV dev)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    EnvSettings* env = frame ? jFrameGetEnvPtr(frame) : NULL;
    if (!p || !fi || !di || !env)
        return 0;
    HWND view = jDocGetView(doc);
    p->gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    p->bLandPaper = di->paper.bLandPaper;
    p->hPaperCatalogue = fi->hPaperCatalogue;
    p->hUserPapers = fi->hUserPapers;
    p->hMcnDir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!p->hMcnDir)
        return 0;
    // UI mode 2 has its own list of hidden names and its own remembered machine;
    // jPrintStoreSettings makes the same test, so the name goes back to the field it came from.
    const bool roll = fi->nUiMode == 2;
    p->hHideNames = roll ? fi->hPrnNames1 : fi->hPrnNames2;
    p->hHideNames0 = fi->hPrnNames0;
    lstrcpynA(p->szMcn, roll ? env->szPrnNameRJ : env->szPrnName, sizeof p->szMcn);
    // No machine is chosen yet. The dialog looks for szMcn in its list and sets the index from the
    // selected entry; its OK refuses a negative one.
    p->nMcnIndex = -1;
    // This fills the whole device block, so it has to come before the single fields below, which
    // would otherwise be overwritten.
    jPdevGetDevInfo(dev, &p->di);
    p->sr = di->srun;
    const PrintSettings& ps = di->print;
    p->nMode = ps.nMode;
    p->fRollWidth = ps.fRollWidth;
    p->bScale = ps.bScale;
    p->fOffX = ps.fOffX;
    p->fOffY = ps.fOffY;
    p->bBgColor = ps.bBgColor;
    p->di.bRotate = ps.di.bRotate;
    p->di.fScaleX = ps.di.fScaleX;
    p->di.fScaleY = ps.di.fScaleY;
    p->di.nCrop = ps.di.nCrop;
    memcpy(reinterpret_cast<char*>(&p->di) + kDivisionOffset, reinterpret_cast<const char*>(&ps.di) + kDivisionOffset,
           kDivisionSize);
    // The division block is stored by divided prints only: its switch follows the mode.
    p->di.bDivide = p->nMode == kPrintModeDivided ? 1 : 0;
    // A stored count of zero or less becomes one copy. nJobCount carries the same number, and it
    // is the one jPrintStoreSettings writes back.
    p->di.nJobs = ps.di.nJobs > 0 ? ps.di.nJobs : 1;
    p->nJobCount = p->di.nJobs;
    char caption[MAX_PATH] = "";
    GetWindowTextA(doc, caption, sizeof caption);
    jPrintJobName(caption, p->di.szJob);
    return 1;
}

// Turns the dialog's record into device settings and completes its strip run. It also changes the
// record (scale, rows, orientation), so jPrintDocDlg calls it before storing or printing.
int jPrintApplyDevice(HPDEV dev, PrintDlgParam* p, FrameInfo* fi)
{
    HMCNDIR dir = static_cast<HMCNDIR>(p->hMcnDir);
    jPdevSelectMcn(dev, dir, p->nMcnIndex);
    // Starts zeroed with its size set, since the name is searched below to pick the machine
    // family.
    McnInfo info = {};
    info.nSize = sizeof info;
    jdxPdevMcnGetInfo(dir, p->nMcnIndex, &info);
    const bool wx36 = containsNoCase(info.szName, "WX36");
    const bool spotFamily = strstr(info.szName, "QD KT-") != NULL;
    const int rotate = p->di.bRotate;
    // The device is given the turn relative to landscape paper, so the flag is flipped for the
    // call only: with bLandPaper set and bRotate 0 the device gets 1. The user's own choice is put
    // back right after, because the orientation test below and jPrintStoreSettings both need it.
    // The flip expects bRotate to be 0 or 1.
    if (p->bLandPaper)
        p->di.bRotate = 1 - rotate;
    p->di.bDivide = p->nMode == kPrintModeDivided ? 1 : 0;
    // A divided print runs at 100 %. The record itself is changed, so 1.0 is also the scale stored
    // with the document.
    if (p->nMode == kPrintModeDivided)
        p->di.fScaleX = p->di.fScaleY = 1.0f;
    jPdevSetDevInfo(dev, &p->di);
    p->di.bRotate = rotate;
    HPDEVSPC spc = jPdevGetSpc(dev);
    const RibbonState* rs = fi ? fi->pRibbon : NULL;
    if (wx36 && rs) {
        // A flag of 0 is what adds the entry. The numbers stay fixed at 1 and 2, so entB keeps
        // number 2 even when entA is left out.
        if (rs->entA.nFlag == 0) {
            PdevSpcItem a = {};
            lstrcpynA(a.szName, rs->entA.szLongName, sizeof a.szName);
            a.nNo = 1;
            jPdevSpcSetItem(spc, -1, &a);
        }
        if (rs->entB.nFlag == 0) {
            PdevSpcItem b = {};
            lstrcpynA(b.szName, rs->entB.szLongName, sizeof b.szName);
            b.nNo = 2;
            jPdevSpcSetItem(spc, -1, &b);
        }
    }
    // Eight items named CLR_SPC01 to CLR_SPC08, numbered to match; the ribbon plays no part here.
    if (spotFamily) {
        for (int i = 1; i <= 8; ++i) {
            PdevSpcItem it = {};
            snprintf(it.szName, sizeof it.szName, "CLR_SPC%02d", i);
            it.nNo = i;
            jPdevSpcSetItem(spc, -1, &it);
        }
    }
    Cref2 tombo;
    jCref2Init(&tombo);
    // Crop marks take their colour from the ribbon's spot entries on a WX36 machine and are plain
    // black (RGB 0) otherwise.
    if (wx36 && rs)
        jPrintSpotToTombo(rs, &tombo);
    else
        jCref2SetRGB(&tombo, 0);
    jPdevSetTomboColor(dev, &tombo);
    const ViewPaper* paper = p->gdb ? jdxGDB_GetPaper(p->gdb) : NULL;
    if (p->bBgColor && paper) {
        Cref2 bg;
        jCref2Init(&bg);
        jCref2SetRGB(&bg, paper->crPaper);
        jPdevSetBgColor(dev, &bg);
    } else {
        // NULL is passed explicitly when the background is off or there is no paper to take a
        // colour from.
        jPdevSetBgColor(dev, NULL);
    }
    const bool turned = jPrintOrientXor(p->bLandPaper, p->di.bRotate) == 1;
    p->sr.nOrient = turned ? 3 : 0;
    // The copies a row as the print lays them: with crop marks their room at the roll's edges
    // and between the copies leaves fewer across, and the rows must hold every copy.
    const float across = turned ? p->di.fAreaH : p->di.fAreaW, along = turned ? p->di.fAreaW : p->di.fAreaH;
    const int n = srunLayoutAcross(&p->sr, across, along, NULL, NULL);
    // Only a row count of -1 is worked out here; another value is kept. The division rounds up so
    // that a part-filled last row counts: 10 copies at 4 across give (10 + 3) / 4 = 3 rows. When
    // nothing fits across, n is 0 and the test also prevents a division by zero.
    if (n != 0 && p->sr.nRows == -1)
        p->sr.nRows = (p->sr.nCopies + n - 1) / n;
    for (int i = 0; i < 4; ++i)
        p->sr.f6[i] = p->sr.f10[i] = 0.0f;
    p->sr.f23 = 0.0f;
    return 1;
}

// Expects the record as jPrintApplyDevice left it. The machine name goes to the environment
// settings even without a document; everything else needs di.
int jPrintStoreSettings(FrameInfo* fi, DocInfo* di, PrintDlgParam* p)
{
    EnvSettings* env = fi ? jFrameGetEnvPtr(jAppGetFrame()) : NULL;
    if (env) {
        char* name = fi->nUiMode == 2 ? env->szPrnNameRJ : env->szPrnName;
        lstrcpynA(name, p->szMcn, 64);
    }
    if (!di)
        return 1;
    // The strip run is copied for tiled prints only, so another mode leaves the document's last
    // tiling as it was.
    if (p->nMode == kPrintModeTiled)
        di->srun = p->sr;
    PrintSettings& ps = di->print;
    ps.nMode = p->nMode;
    ps.fRollWidth = p->fRollWidth;
    ps.bScale = p->bScale;
    ps.di.fScaleX = p->di.fScaleX;
    ps.di.fScaleY = p->di.fScaleY;
    ps.di.nCrop = p->di.nCrop;
    ps.di.nJobs = p->nJobCount;
    ps.fOffX = p->fOffX;
    ps.fOffY = p->fOffY;
    ps.di.bRotate = p->di.bRotate;
    // The division block is overwritten by divided prints only. Other modes just switch it off,
    // and the earlier tile sizes are there again when the dialog next loads them.
    if (p->nMode == kPrintModeDivided)
        memcpy(reinterpret_cast<char*>(&ps.di) + kDivisionOffset, reinterpret_cast<const char*>(&p->di) + kDivisionOffset,
               kDivisionSize);
    else
        ps.di.bDivide = 0;
    ps.bBgColor = p->bBgColor;
    return 1;
}

int hotFolderWriteJob(const char* folder, HGDB gdb, HPDEV dev, const STRIPRUN* sr, char* out, size_t size,
                      JobFailure* why)
{
    // Stands in when the caller wants no reason, so the code below can fill why without testing
    // it.
    JobFailure none;
    if (!why)
        why = &none;
    why->szFile[0] = 0;
    why->dwError = 0;
    const DWORD attr = folder ? GetFileAttributesA(folder) : INVALID_FILE_ATTRIBUTES;
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        return jobFailed(why, folder, attr == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY, ERROR_PATH_NOT_FOUND);
    // The job is written under a temporary name the station does not take (only .psx files),
    // guarded while it is written; what a killed write left goes with this claim.
    JobWrite jw;
    if (!jFilesJobBegin(&jw, folder, "KV3"))
        return jobFailed(why, folder, GetLastError(), ERROR_CANNOT_MAKE);
    // The drawing, the device, its settings and profiles (and the strip run) in one write.
    bool ok = jFileSaveDGXJob(gdb, jw.szTemp, dev, sr) != 0;
    if (!ok)
        jobFailed(why, jw.szTemp, GetLastError(), ERROR_WRITE_FAULT);
    // Then it takes its job name; a waiting job of that name is never replaced: the temporary
    // moves to a new claimed name and tries again.
    for (int attempt = 0; ok && attempt < 100; ++attempt) {
        char job[MAX_PATH];
        lstrcpynA(job, jw.szTemp, sizeof job);
        char* dot = strrchr(job, '.');
        // Five bytes are needed from the dot on: ".psx" and the terminating zero.
        if (!dot || (dot - job) + 5 >= MAX_PATH)
            break;
        strcpy(dot, ".psx");
        // MoveFileA fails when the target exists, and that is what protects a waiting job: there
        // is no separate check that another program could slip in behind.
        if (MoveFileA(jw.szTemp, job)) {
            if (out)
                lstrcpynA(out, job, static_cast<int>(size));
            jFilesJobEnd(&jw);
            return 1;
        }
        // Read at once, before another call can change it. Only a name already taken leads to
        // another attempt; any other error ends the loop with its reason recorded.
        DWORD e = GetLastError();
        if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) {
            jobFailed(why, job, e, ERROR_WRITE_FAULT);
            break;
        }
        JobWrite next;
        if (!jFilesJobBegin(&next, folder, "KV3")) {
            jobFailed(why, folder, GetLastError(), ERROR_CANNOT_MAKE);
            break;
        }
        // The new name is claimed before the old one is given up. The replace flag lets the move
        // succeed when a file already stands under the claimed name.
        if (!MoveFileExA(jw.szTemp, next.szTemp, MOVEFILE_REPLACE_EXISTING)) {
            jobFailed(why, next.szTemp, GetLastError(), ERROR_WRITE_FAULT);
            DeleteFileA(next.szTemp);
            jFilesJobEnd(&next);
            break;
        }
        jFilesJobEnd(&jw);
        // jw now owns the new claim, the old one having just been ended, so the next attempt and
        // the cleanup at the end work on the file's current name.
        jw = next;
    }
    // An empty szFile means that no step above recorded a reason.
    if (ok && !why->szFile[0])
        jobFailed(why, jw.szTemp, ERROR_FILE_EXISTS, ERROR_FILE_EXISTS);  // no free name
    // Reached on every failure after the first claim: the temporary file is removed while its
    // claim still holds, then the claim is ended.
    DeleteFileA(jw.szTemp);
    jFilesJobEnd(&jw);
    return 0;
}

int hotFolderSubmit(HWND frame, HGDB gdb, HPDEV dev, STRIPRUN* sr, JobFailure* why)
{
    char dir[MAX_PATH], folder[MAX_PATH];
    if (!programFolder(frame, dir, sizeof dir) || snprintf(folder, sizeof folder, "%s\\HotFolder", dir) >= static_cast<int>(sizeof folder)) {
        if (why)
            jobFailed(why, "HotFolder", ERROR_FILENAME_EXCED_RANGE, ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    // ERROR_ALREADY_EXISTS counts as success, as the folder may have been made between the test
    // and the call.
    if (!jmtFileExists(folder) && !CreateDirectoryA(folder, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
        if (why)
            jobFailed(why, folder, GetLastError(), ERROR_CANNOT_MAKE);
        return 0;
    }
    // The station is started only after the job has its final name. If the start then fails, -1 is
    // returned and the job remains in the folder.
    if (!hotFolderWriteJob(folder, gdb, dev, sr, NULL, 0, why))
        return 0;
    char exe[MAX_PATH + 16];
    snprintf(exe, sizeof exe, "%s\\Jobdock.exe", dir);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi = {};
    char cmd[2] = "";
    if (!CreateProcessA(exe, cmd, NULL, NULL, FALSE, 0, NULL, dir, &si, &pi))
        return -1;
    // The station tells of a job it cannot print in a message of its own: it may come to the
    // front over this program, which the user is working in.
    AllowSetForegroundWindow(pi.dwProcessId);
    // Closing the handles does not end the station; it runs on by itself, and its exit is not
    // waited for.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}

int jPrintExecute(HWND frame, HGDB gdb, HPDEV dev, STRIPRUN* sr, int viaHotFolder)
{
    if (viaHotFolder == 1 && !(jAppGetDevFlags() & kDevFlagDirectOnly)) {
        JobFailure why = {};
        int r = hotFolderSubmit(frame, gdb, dev, sr, &why);
        if (r == 1)
            return 1;
        if (r == 0)
            jobMessage(frame, &why);
        else
            message(frame, r == -1 ? "ﾌﾟﾘﾝﾀｽﾃｰｼｮﾝの起動に失敗しました" : "不明なｴﾗｰにより失敗しました");
        return 0;
    }
    // A strip run selects the tiled print, NULL the ordinary one; the device's result is returned
    // as it is.
    return sr ? jPdevPrintTile(frame, gdb, dev, sr, 0, 0) : jPdevPrint(frame, gdb, dev, 0, 0);
}

int jPrintDocDlg(HWND frame, HWND doc)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    if (!doc || !fi || !di)
        return 0;
    HWND view = jDocGetView(doc);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    HPDEV dev = jPdevOpen();
    if (!dev)
        return 0;
    int result = 0;
    PrintDlgParam* p = static_cast<PrintDlgParam*>(jMemAlloc(sizeof(PrintDlgParam)));
    if (p) {
        jPrintInitDevArea(dev, gdb, fi);
        // Cleared before loading, because jPrintDlgParamClose below runs on the record even when
        // there is no database or loading stopped halfway.
        jPrintDlgParamClear(p);
        if (!gdb || !jPrintLoadSettings(p, frame, doc, dev)) {
            // Never a dialog on a half-filled record.
            MessageBoxA(frame, jTransText("ﾌﾟﾘﾝﾀﾌｫﾙﾀﾞが開けません。", NULL), jAppGetTitle(), MB_OK | MB_ICONHAND);
        } else if (jPrintRunDialog(frame, p)) {
            // Applying comes first: it completes the strip run's rows and orientation and sets the
            // divided scale, and storing then copies those values into the document.
            jPrintApplyDevice(dev, p, fi);
            jPrintStoreSettings(fi, di, p);
            // Points into the record, so printing must finish before the record is closed and
            // freed below.
            STRIPRUN* sr = p->nMode == kPrintModeTiled ? &p->sr : NULL;
            const MachineRecord* m = jdxPdevMcnGetMcnInfo(static_cast<HMCNDIR>(p->hMcnDir), p->nMcnIndex);
            // Machines whose name marks them as a driver are printed to directly; the others, and
            // a machine without a record, go through the hot folder.
            const int viaHot = m && jColorModeIsDriver(m->szName) ? 0 : 1;
            SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("出力", "IDS_UNDO_PRINT")));
            result = jPrintExecute(frame, gdb, dev, sr, viaHot);
        }
        jPrintDlgParamClose(p);
        jMemFree(p);
    }
    jPdevClose(dev);
    return result;
}

int DirectPrintOstara(HWND frame, HWND doc)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    HWND view = doc ? jDocGetView(doc) : NULL;
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!fi || !gdb)
        return 0;
    HPDEV dev = jPdevOpen();
    if (!dev)
        return 1;
    // Corners in millimetres, an A4 sheet at the origin; the size of the document's own paper is
    // not used.
    const float a4[4] = {0, 0, 210, 297};
    jPdevSetArea(dev, a4);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    jPdevSetMcn(dev, fi->szMcnFolder, "Ostara color");
    // Printing depends on the machine setup succeeding, but the function returns 1 either way, so
    // the result does not tell whether anything was printed.
    if (jPdevMcnSetup(fi->szMcnFolder, "Ostara color", frame))
        jPdevPrint(frame, gdb, dev, 0, 0);
    jPdevClose(dev);
    return 1;
}
