// Spool: the printer stream of a job, to a Windows printer (RAW), a port file, a folder that
// takes each job as a file of its own, or through a spool file.
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jspool.h"

namespace {

enum { DEST_PRINTER = 0, DEST_FILE = 1 };

extern "C" IMAGE_DOS_HEADER __ImageBase;

struct SplRecord {
    char tag[4];
    SpoolOpenInfo info;
    int status;      // 1 while the job may go on
    int failAfter;   // test aid, -1 = never
    long long failBytes;  // test aid: appending past this many bytes fails, -1 = never
    long long taken;      // bytes appended so far
    long long failSend;   // test aid: the destination refuses what goes past this many bytes, -1 = never
    long long sent;       // bytes the destination took
    bool hookAsked;       // the send hook came (once a job)
    bool held;            // ... and refused: nothing of the job goes out
    int aborted;
    int ended;
    int dest;
    HANDLE hPrinter;  // DEST_PRINTER
    // The stages of a printer job begun, each undone at the end only when it was begun.
    bool docStarted, pageStarted;
    HANDLE hFile;     // DEST_FILE: the port file
    // A folder port: the job is written as partPath and becomes outPath once it ended well.
    char partPath[MAX_PATH], outPath[MAX_PATH];
    HANDLE hSpool;    // the spool file, when the job goes through one
    size_t spooled;   // bytes written into it, all of which must come back at the end
    unsigned char* buf;
    size_t len, cap, limit;
    size_t abortPoint;
};

LONG g_failAfter = -1;
long long g_failBytes = -1;
long long g_failSend = -1;

// Told right before a job's first bytes go out (jSplSetSendHook).
SplSendHook g_sendHook;
void* g_sendContext;

// What the last job of this process came to: why it failed (or ""), where it went.
char g_lastError[768];
char g_lastOutput[MAX_PATH + 64];
char g_lastMade[MAX_PATH];  // the file a folder port made for it
int g_lastSent;  // bytes of it reached its destination and stayed

bool japanese()
{
    static int ja = -1;
    if (ja < 0)
        ja = jLangDecideJapanese() ? 1 : 0;
    return ja == 1;
}

enum SplText {
    ST_NO_DEST,
    ST_OPEN_PRINTER,
    ST_START_DOC,
    ST_START_PAGE,
    ST_WRITE_PRINTER,
    ST_END_PRINTER,
    ST_OPEN_FILE,
    ST_WRITE_FILE,
    ST_SPOOL_FILE,
    ST_MEMORY,
    ST_STATUS,
    ST_PART,
    ST_HELD,
    ST_CUT_KEPT,
};

const char* text(SplText t)
{
    static const char* const ja[] = {
        "出力先のﾌﾟﾘﾝﾀもﾎﾟｰﾄも設定されていません。",
        "ﾌﾟﾘﾝﾀ「%s」を開けません (ｴﾗｰ %lu%s)。",
        "ﾌﾟﾘﾝﾀ「%s」がｼﾞｮﾌﾞを始められません (ｴﾗｰ %lu%s)。",
        "ﾌﾟﾘﾝﾀ「%s」がﾍﾟｰｼﾞを始められません (ｴﾗｰ %lu%s)。",
        "ﾌﾟﾘﾝﾀ「%s」がﾃﾞｰﾀを受け取りません (ｴﾗｰ %lu%s)。",
        "ﾌﾟﾘﾝﾀ「%s」がｼﾞｮﾌﾞを終えられません (ｴﾗｰ %lu%s)。",
        "出力ﾌｧｲﾙ「%s」を開けません (ｴﾗｰ %lu%s)。",
        "出力ﾌｧｲﾙ「%s」に書き込めません (ｴﾗｰ %lu%s)。",
        "一時ﾌｧｲﾙ「%s」を使えません (ｴﾗｰ %lu%s)。",
        "ﾒﾓﾘが足りません。",
        "出力先「%s」が出力を止めました。",
        "書き込めた分は「%s」に残っています。",
        "出力は始まる前に止められました。",
        "中止したｼﾞｮﾌﾞの途中までのﾌｧｲﾙ「%s」を削除できませんでした。印刷には使えません。",
    };
    static const char* const en[] = {
        "No output printer or port is set.",
        "The printer \"%s\" cannot be opened (error %lu%s).",
        "The printer \"%s\" did not start the job (error %lu%s).",
        "The printer \"%s\" did not start the page (error %lu%s).",
        "The printer \"%s\" did not take the data (error %lu%s).",
        "The printer \"%s\" did not finish the job (error %lu%s).",
        "The output file \"%s\" cannot be opened (error %lu%s).",
        "Writing the output file \"%s\" failed (error %lu%s).",
        "The spool file \"%s\" cannot be used (error %lu%s).",
        "Not enough memory.",
        "The output \"%s\" stopped the job.",
        "What was written is in \"%s\".",
        "The output was stopped before it began.",
        "The cancelled job's unfinished file \"%s\" could not be removed; it is no whole print.",
    };
    static_assert(sizeof ja / sizeof *ja == ST_CUT_KEPT + 1 && sizeof en / sizeof *en == ST_CUT_KEPT + 1, "one text each");
    return japanese() ? ja[t] : en[t];
}

// The first failure of a job is its reason; later ones follow from it. The system's own words
// for the error code go with the number.
void fail(SplText t, const char* name = "", DWORD code = 0)
{
    if (g_lastError[0])
        return;
    char sys[256] = "";
    if (code && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0, sys + 2,
                               sizeof sys - 2, NULL)) {
        sys[0] = ':';
        sys[1] = ' ';
        // Without its line end and full stop ("." or the Japanese one), as the sentence goes on.
        size_t n = strlen(sys);
        for (;;) {
            if (n > 2 && (sys[n - 1] == '\r' || sys[n - 1] == '\n' || sys[n - 1] == ' ' || sys[n - 1] == '.'))
                sys[--n] = 0;
            else if (n > 3 && strcmp(sys + n - 2, "。") == 0)
                sys[n -= 2] = 0;
            else
                break;
        }
    }
    snprintf(g_lastError, sizeof g_lastError, text(t), name, static_cast<unsigned long>(code), sys);
}

// One more sentence after the reason.
void failNote(SplText t, const char* name)
{
    size_t n = strlen(g_lastError);
    if (n + 2 < sizeof g_lastError) {
        g_lastError[n++] = ' ';
        snprintf(g_lastError + n, sizeof g_lastError - n, text(t), name);
    }
}

// Recording mode: one letter a call (writes and status queries left out), for call-order tests.
bool g_record;
char g_log[4096];
size_t g_logLen;
void record(char c)
{
    if (g_record && g_logLen + 1 < sizeof g_log) {
        g_log[g_logLen++] = c;
        g_log[g_logLen] = 0;
    }
}

SplRecord* jobOf(SplJob job)
{
    auto* j = static_cast<SplRecord*>(job);
    return (j && memcmp(j->tag, "SPL", 4) == 0) ? j : NULL;
}

// A port that names a folder ("C:\out\", or a folder that exists) takes each job as a file.
bool isFolderPort(const char* port)
{
    size_t n = strlen(port);
    if (n && (port[n - 1] == '/' || (port[n - 1] == '\\' && !(n >= 2 && jStrIsLead(static_cast<unsigned char>(port[n - 2]))))))
        return true;
    DWORD a = GetFileAttributesA(port);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A job's file in a folder port: "<document> <date> <time>.prn", its document name with the
// characters a file name cannot hold replaced; a second job of the same second gets " (2)".
// It is written under outPath + ".part", which no other job takes.
bool openFolderJob(SplRecord* j)
{
    char folder[MAX_PATH];
    jStrCopyBounded(folder, sizeof folder, j->info.szPort);
    size_t n = strlen(folder);
    while (n && (folder[n - 1] == '\\' || folder[n - 1] == '/'))
        folder[--n] = 0;
    CreateDirectoryA(folder, NULL);
    char doc[64];
    jStrCopyBounded(doc, sizeof doc, j->info.szDocName[0] ? j->info.szDocName : "Kavira");
    for (char* c = doc; *c; ++c) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*c)) && c[1]) {
            ++c;
            continue;
        }
        if (static_cast<unsigned char>(*c) < 0x20 || strchr("\\/:*?\"<>|", *c))
            *c = '_';
    }
    SYSTEMTIME t;
    GetLocalTime(&t);
    for (int k = 1; k < 100; ++k) {
        char suffix[8] = "";
        if (k > 1)
            snprintf(suffix, sizeof suffix, " (%d)", k);
        if (snprintf(j->outPath, sizeof j->outPath, "%s\\%s %04d-%02d-%02d %02d%02d%02d%s.prn", folder, doc, t.wYear, t.wMonth,
                     t.wDay, t.wHour, t.wMinute, t.wSecond, suffix) >= static_cast<int>(sizeof j->outPath) - 5)
            break;
        snprintf(j->partPath, sizeof j->partPath, "%s.part", j->outPath);
        if (GetFileAttributesA(j->outPath) != INVALID_FILE_ATTRIBUTES)
            continue;
        j->hFile = CreateFileA(j->partPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (j->hFile != INVALID_HANDLE_VALUE)
            return true;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    fail(ST_OPEN_FILE, j->outPath[0] ? j->outPath : folder, GetLastError());
    j->outPath[0] = j->partPath[0] = 0;
    return false;
}

// "C:\out\job.prn", "\\server\share\f" or "out/job.prn" are files; "LPT1:", "FILE:", "USB001" are ports.
bool isFilePath(const char* port)
{
    for (const char* p = port; *p; ++p) {
        if (jStrIsLead(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/')
            return true;
    }
    return false;
}

bool writeAll(HANDLE f, const unsigned char* data, size_t n)
{
    while (n) {
        DWORD put = 0;
        DWORD part = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
        if (!WriteFile(f, data, part, &put, NULL) || put == 0)
            return false;
        data += put;
        n -= put;
    }
    return true;
}

// Every byte to the destination passes here, so the bytes it took are counted here.
bool sendToDest(SplRecord* j, const unsigned char* data, size_t n)
{
    if (!n)
        return true;
    if (!j->hookAsked) {
        j->hookAsked = true;
        j->held = g_sendHook && !g_sendHook(g_sendContext);
        if (j->held)
            fail(ST_HELD);
    }
    if (j->held)
        return false;
    // Test aid: a destination that fills up takes what fits and refuses the rest.
    bool full = false;
    if (j->failSend >= 0 && j->sent + static_cast<long long>(n) > j->failSend) {
        n = static_cast<size_t>(j->failSend > j->sent ? j->failSend - j->sent : 0);
        full = true;
    }
    if (j->dest == DEST_FILE) {
        bool ok = writeAll(j->hFile, data, n);
        if (ok)
            j->sent += static_cast<long long>(n);
        if (ok && full)
            SetLastError(ERROR_DISK_FULL);
        if (ok && !full)
            return true;
        fail(ST_WRITE_FILE, j->partPath[0] ? j->partPath : j->info.szPort, GetLastError());
        return false;
    }
    while (n) {
        DWORD put = 0;
        DWORD part = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
        if (!WritePrinter(j->hPrinter, const_cast<unsigned char*>(data), part, &put) || put == 0) {
            fail(ST_WRITE_PRINTER, j->info.szDevice, GetLastError());
            return false;
        }
        j->sent += put;
        data += put;
        n -= put;
    }
    if (full) {
        fail(ST_WRITE_PRINTER, j->info.szDevice, ERROR_DISK_FULL);
        return false;
    }
    return true;
}

// To the spool file when there is one, else to the destination.
bool sendOn(SplRecord* j, const unsigned char* data, size_t n)
{
    if (j->hSpool == INVALID_HANDLE_VALUE)
        return sendToDest(j, data, n);
    if (!writeAll(j->hSpool, data, n)) {
        fail(ST_SPOOL_FILE, j->info.szSpoolFile, GetLastError());
        return false;
    }
    j->spooled += n;
    return true;
}

// What was appended goes out.
bool flush(SplRecord* j)
{
    if (!j->len)
        return true;
    bool ok = sendOn(j, j->buf, j->len);
    j->len = 0;
    j->abortPoint = 0;
    if (!ok)
        j->status = 0;
    return ok;
}

// False when the bytes could not be taken: the job ended, or what was gathered before them
// could not go out (the job's status is then 0 and the bytes are not kept).
bool append(SplRecord* j, const unsigned char* data, size_t n)
{
    if (j->ended)
        return false;
    if (j->failBytes >= 0 && j->taken + static_cast<long long>(n) > j->failBytes) {
        j->status = 0;
        return false;
    }
    j->taken += static_cast<long long>(n);
    if (j->len + n > j->cap) {
        if (!flush(j))
            return false;
        if (n > j->cap) {
            bool ok = sendOn(j, data, n);
            if (!ok)
                j->status = 0;
            return ok;
        }
    }
    memcpy(j->buf + j->len, data, n);
    j->len += n;
    return true;
}

// False when the destination did not take the job as a whole: a port file that would not
// close, or a printer job that would not end. Only the stages that were begun are undone.
// A folder port's job takes its own name when it ended well (`whole`); else its part goes (a
// cut stream is no print, and a full disk left it empty): the reason says where only when it
// could not be removed. A cancelled job's part goes too: it ends in an abort trailer and looks
// printable, but is not the whole job the user asked for and then called off.
bool closeOutputs(SplRecord* j, bool whole)
{
    bool ok = true;
    if (j->hSpool != INVALID_HANDLE_VALUE) {
        CloseHandle(j->hSpool);
        j->hSpool = INVALID_HANDLE_VALUE;
    }
    if (j->hFile != INVALID_HANDLE_VALUE) {
        ok = CloseHandle(j->hFile) != 0;
        if (!ok)
            fail(ST_WRITE_FILE, j->partPath[0] ? j->partPath : j->info.szPort, GetLastError());
        j->hFile = INVALID_HANDLE_VALUE;
    }
    if (j->partPath[0]) {
        if (ok && whole && !MoveFileExA(j->partPath, j->outPath, MOVEFILE_WRITE_THROUGH)) {
            fail(ST_WRITE_FILE, j->outPath, GetLastError());
            ok = false;
        }
        if (!(ok && whole) && !DeleteFileA(j->partPath)) {
            if (j->aborted && !g_lastError[0])
                fail(ST_CUT_KEPT, j->partPath);
            else
                failNote(ST_PART, j->partPath);
        }
    }
    if (j->hPrinter) {
        DWORD code = 0;
        if (j->pageStarted && !EndPagePrinter(j->hPrinter)) {
            code = GetLastError();
            ok = false;
        }
        if (j->docStarted && !EndDocPrinter(j->hPrinter)) {
            code = GetLastError();
            ok = false;
        }
        j->pageStarted = j->docStarted = false;
        if (!ClosePrinter(j->hPrinter))
            ok = false;
        if (!ok && whole)
            fail(ST_END_PRINTER, j->info.szDevice, code);
        j->hPrinter = NULL;
    }
    return ok;
}

}  // namespace

// A roll printer's stream is the printer's own language: sent to the system's default printer
// (an office printer, a PDF printer) it prints nothing a user can use, while the job reports
// success. A machine set up for the first time therefore writes its jobs into the folder
// "Output" beside the program, one file each, until the user chooses its printer or port.
KVAPI int jSplGetPort(char device[260], char port[260])
{
    if (!device || !port)
        return 0;
    device[0] = port[0] = 0;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return 0;
    char* slash = strrchr(path, '\\');
    if (!slash || (slash - path) + sizeof "\\Output\\" > 260)
        return 0;
    strcpy(slash, "\\Output\\");
    jStrCopyBounded(port, 260, path);
    return 1;
}

KVAPI int jSplClearLast(void)
{
    g_lastError[0] = g_lastOutput[0] = g_lastMade[0] = 0;
    g_lastSent = 0;
    return 1;
}

KVAPI int jSplGetLastMade(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    jStrCopyBounded(out, static_cast<size_t>(size), g_lastMade);
    return static_cast<int>(strlen(out));
}

KVAPI int jSplGetLastSent(void)
{
    return g_lastSent;
}

KVAPI int jSplSetSendHook(SplSendHook hook, void* context)
{
    g_sendHook = hook;
    g_sendContext = hook ? context : NULL;
    return 1;
}

KVAPI int jSplGetLastError(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    jStrCopyBounded(out, static_cast<size_t>(size), g_lastError);
    return static_cast<int>(strlen(out));
}

KVAPI int jSplGetLastOutput(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    jStrCopyBounded(out, static_cast<size_t>(size), g_lastOutput);
    return static_cast<int>(strlen(out));
}

KVAPI SplJob jSplOpen(const SpoolOpenInfo* info)
{
    if (!info)
        return NULL;
    g_lastError[0] = g_lastOutput[0] = g_lastMade[0] = 0;
    g_lastSent = 0;
    auto* j = static_cast<SplRecord*>(jMemAlloc(sizeof(SplRecord)));
    if (!j) {
        fail(ST_MEMORY);
        return NULL;
    }
    memcpy(&j->info, info, sizeof *info);
    // The texts come from settings files: make sure each ends inside its field.
    j->info.szDocName[63] = j->info.szDevice[259] = j->info.szPort[259] = j->info.szSpoolFile[259] = 0;
    j->hFile = j->hSpool = INVALID_HANDLE_VALUE;
    j->failAfter = g_failAfter;
    j->failBytes = g_failBytes;
    j->failSend = g_failSend;
    int mb = j->info.nBufMB;
    j->limit = (mb > 0 && mb <= 1000) ? static_cast<size_t>(mb) << 20 : 1u << 20;
    j->cap = j->limit;
    j->buf = static_cast<unsigned char*>(jMemAlloc(j->cap));
    bool ok = j->buf != NULL;
    if (!ok) {
        fail(ST_MEMORY);
    } else if (isFilePath(j->info.szPort) && isFolderPort(j->info.szPort)) {
        j->dest = DEST_FILE;
        ok = openFolderJob(j);
    } else if (isFilePath(j->info.szPort)) {
        j->dest = DEST_FILE;
        j->hFile = CreateFileA(j->info.szPort, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        ok = j->hFile != INVALID_HANDLE_VALUE && SetFilePointer(j->hFile, 0, NULL, FILE_END) != INVALID_SET_FILE_POINTER;
        if (!ok)
            fail(ST_OPEN_FILE, j->info.szPort, GetLastError());
    } else if (j->info.szDevice[0]) {
        // Open, job, page: each stage begun is noted, and a stage that fails ends the job with
        // what was begun undone and nothing more sent.
        j->dest = DEST_PRINTER;
        ok = OpenPrinterA(j->info.szDevice, &j->hPrinter, NULL) != 0;
        if (!ok) {
            j->hPrinter = NULL;
            fail(ST_OPEN_PRINTER, j->info.szDevice, GetLastError());
        }
        if (ok) {
            DOC_INFO_1A doc = {};
            doc.pDocName = j->info.szDocName[0] ? j->info.szDocName : const_cast<char*>("Kavira");
            doc.pDatatype = const_cast<char*>("RAW");
            j->docStarted = ok = StartDocPrinterA(j->hPrinter, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
            if (!ok)
                fail(ST_START_DOC, j->info.szDevice, GetLastError());
        }
        if (ok) {
            j->pageStarted = ok = StartPagePrinter(j->hPrinter) != 0;
            if (!ok)
                fail(ST_START_PAGE, j->info.szDevice, GetLastError());
        }
    } else {
        ok = false;
        fail(ST_NO_DEST);
    }
    if (ok && (j->info.nMode == 1 || j->info.nMode == 2) && j->info.szSpoolFile[0]) {
        j->hSpool = CreateFileA(j->info.szSpoolFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
        ok = j->hSpool != INVALID_HANDLE_VALUE;
        if (!ok)
            fail(ST_SPOOL_FILE, j->info.szSpoolFile, GetLastError());
    }
    if (!ok) {
        closeOutputs(j, false);
        if (j->partPath[0])
            DeleteFileA(j->partPath);
        jMemFree(j->buf);
        jMemFree(j);
        return NULL;
    }
    memcpy(j->tag, "SPL", 4);
    j->status = 1;
    record('O');
    return j;
}

KVAPI int jSplWrite_s(SplJob job, const char* bytes)
{
    SplRecord* j = jobOf(job);
    if (!j || !bytes)
        return 0;
    return append(j, reinterpret_cast<const unsigned char*>(bytes), strlen(bytes));
}

KVAPI int jSplWrite_c(SplJob job, int byte)
{
    SplRecord* j = jobOf(job);
    if (!j)
        return 0;
    unsigned char b = static_cast<unsigned char>(byte);
    return append(j, &b, 1);
}

KVAPI int jSplWrite_b(SplJob job, const void* bytes, int count)
{
    SplRecord* j = jobOf(job);
    if (!j || count < 0 || (count && !bytes))
        return 0;
    return append(j, static_cast<const unsigned char*>(bytes), static_cast<size_t>(count));
}

KVAPI int jSplWritePrinter(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j || j->ended)
        return 0;
    record('P');
    return flush(j);
}

KVAPI int jSplGetStatus(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j)
        return 0;
    if (j->failAfter > 0 && --j->failAfter == 0) {
        j->status = 0;
        fail(ST_STATUS, j->dest == DEST_PRINTER ? j->info.szDevice : j->info.szPort);
    }
    return j->status == 1 && !j->aborted ? 1 : 0;
}

KVAPI int jSplSetAbortPoint(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j)
        return 0;
    record('A');
    j->abortPoint = j->len;
    return 1;
}

KVAPI int jSplAbort(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j)
        return 0;
    record('X');
    // The job is cut at the last abort point; what the caller appends afterwards (its closing
    // feed and cut) still goes out.
    if (j->len > j->abortPoint)
        j->len = j->abortPoint;
    j->aborted = 1;
    return 1;
}

KVAPI int jSplEnd(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j || j->ended)
        return 0;
    record('E');
    bool ok = flush(j) && j->status == 1;
    if (j->hSpool != INVALID_HANDLE_VALUE) {
        // The gathered job goes to its destination as a whole, then the spool file is removed.
        // A spool file that cannot be read back is a lost job, not a finished one.
        if (ok && SetFilePointer(j->hSpool, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            ok = false;
        size_t back = 0;
        while (ok) {
            DWORD got = 0;
            if (!ReadFile(j->hSpool, j->buf, static_cast<DWORD>(j->cap), &got, NULL)) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            back += got;
            ok = sendToDest(j, j->buf, got);
        }
        if (back != j->spooled) {
            fail(ST_SPOOL_FILE, j->info.szSpoolFile, GetLastError());
            ok = false;
        }
        CloseHandle(j->hSpool);
        j->hSpool = INVALID_HANDLE_VALUE;
        DeleteFileA(j->info.szSpoolFile);
    }
    // A printer took what went out before the cancel (its feed and cut included); a folder port's
    // file of a cancelled job is no print, so it is not made.
    const bool cut = j->aborted && j->partPath[0];
    ok = closeOutputs(j, ok && !cut) && ok && !cut;
    j->ended = 1;
    // A folder port's file stays only when it became whole, or when a failed one could not go.
    g_lastSent = j->sent > 0 && (!j->partPath[0] || ok || GetFileAttributesA(j->partPath) != INVALID_FILE_ATTRIBUTES) ? 1 : 0;
    if (ok)
        jStrCopyBounded(g_lastOutput, sizeof g_lastOutput,
                        j->outPath[0] ? j->outPath : j->dest == DEST_PRINTER ? j->info.szDevice : j->info.szPort);
    if (ok)
        jStrCopyBounded(g_lastMade, sizeof g_lastMade, j->outPath);
    return ok ? 1 : 0;
}

KVAPI int jSplClose(SplJob job)
{
    SplRecord* j = jobOf(job);
    if (!j)
        return 0;
    if (!j->ended)
        jSplEnd(job);
    record('C');
    jMemFree(j->buf);
    memset(j->tag, 0, sizeof j->tag);
    jMemFree(j);
    return 1;
}

KVAPI int jSplTestRecord(int on)
{
    g_record = on != 0;
    g_logLen = 0;
    g_log[0] = 0;
    return 1;
}

KVAPI int jSplTestLog(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    lstrcpynA(out, g_log, size);
    return static_cast<int>(g_logLen);
}

KVAPI int jSplTestFailStatusAfter(int calls)
{
    g_failAfter = calls > 0 ? calls : -1;
    return 1;
}

KVAPI int jSplTestFailWriteAfter(int bytes)
{
    g_failBytes = bytes >= 0 ? bytes : -1;
    return 1;
}

KVAPI int jSplTestFailSendAfter(int bytes)
{
    g_failSend = bytes >= 0 ? bytes : -1;
    return 1;
}

HINSTANCE g_spoolInstance = NULL;  // the library's own dialogs (portdlg.cpp)

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_spoolInstance = instance;
    return TRUE;
}
