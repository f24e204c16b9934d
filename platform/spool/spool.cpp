// Spool: the printer stream of a job, to a Windows printer (RAW), a port file or a spool file.
#include <windows.h>
#include <winspool.h>

#include <string.h>

#include "jbase.h"
#include "jspool.h"

namespace {

enum { DEST_PRINTER = 0, DEST_FILE = 1 };

struct SplRecord {
    char tag[4];
    SpoolOpenInfo info;
    int status;      // 1 while the job may go on
    int failAfter;   // test aid, -1 = never
    long long failBytes;  // test aid: appending past this many bytes fails, -1 = never
    long long taken;      // bytes appended so far
    int aborted;
    int ended;
    int dest;
    HANDLE hPrinter;  // DEST_PRINTER
    HANDLE hFile;     // DEST_FILE: the port file
    HANDLE hSpool;    // the spool file, when the job goes through one
    size_t spooled;   // bytes written into it, all of which must come back at the end
    unsigned char* buf;
    size_t len, cap, limit;
    size_t abortPoint;
};

LONG g_failAfter = -1;
long long g_failBytes = -1;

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

bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// "C:\out\job.prn", "\\server\share\f" or "out/job.prn" are files; "LPT1:", "FILE:", "USB001" are ports.
bool isFilePath(const char* port)
{
    for (const char* p = port; *p; ++p) {
        if (isLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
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

bool sendToDest(SplRecord* j, const unsigned char* data, size_t n)
{
    if (j->dest == DEST_FILE)
        return writeAll(j->hFile, data, n);
    while (n) {
        DWORD put = 0;
        DWORD part = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
        if (!WritePrinter(j->hPrinter, const_cast<unsigned char*>(data), part, &put) || put == 0)
            return false;
        data += put;
        n -= put;
    }
    return true;
}

// To the spool file when there is one, else to the destination.
bool sendOn(SplRecord* j, const unsigned char* data, size_t n)
{
    if (j->hSpool == INVALID_HANDLE_VALUE)
        return sendToDest(j, data, n);
    if (!writeAll(j->hSpool, data, n))
        return false;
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
// close, or a printer job that would not end.
bool closeOutputs(SplRecord* j)
{
    bool ok = true;
    if (j->hSpool != INVALID_HANDLE_VALUE) {
        CloseHandle(j->hSpool);
        j->hSpool = INVALID_HANDLE_VALUE;
    }
    if (j->hFile != INVALID_HANDLE_VALUE) {
        ok = CloseHandle(j->hFile) != 0;
        j->hFile = INVALID_HANDLE_VALUE;
    }
    if (j->hPrinter) {
        ok = EndPagePrinter(j->hPrinter) != 0;
        ok = EndDocPrinter(j->hPrinter) != 0 && ok;
        ok = ClosePrinter(j->hPrinter) != 0 && ok;
        j->hPrinter = NULL;
    }
    return ok;
}

}  // namespace

KVAPI int jSplGetPort(char device[260], char port[260])
{
    if (!device || !port)
        return 0;
    device[0] = port[0] = 0;
    char name[260];
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size))
        return 0;
    jStrCopyBounded(device, 260, name);
    HANDLE h = NULL;
    if (OpenPrinterA(name, &h, NULL)) {
        DWORD need = 0;
        GetPrinterA(h, 2, NULL, 0, &need);
        if (need) {
            auto* info = static_cast<PRINTER_INFO_2A*>(jMemAlloc(need));
            if (info && GetPrinterA(h, 2, reinterpret_cast<BYTE*>(info), need, &need) && info->pPortName)
                jStrCopyBounded(port, 260, info->pPortName);
            jMemFree(info);
        }
        ClosePrinter(h);
    }
    return 1;
}

KVAPI SplJob jSplOpen(const SpoolOpenInfo* info)
{
    if (!info)
        return NULL;
    auto* j = static_cast<SplRecord*>(jMemAlloc(sizeof(SplRecord)));
    if (!j)
        return NULL;
    memcpy(&j->info, info, sizeof *info);
    // The texts come from settings files: make sure each ends inside its field.
    j->info.szDocName[63] = j->info.szDevice[259] = j->info.szPort[259] = j->info.szSpoolFile[259] = 0;
    j->hFile = j->hSpool = INVALID_HANDLE_VALUE;
    j->failAfter = g_failAfter;
    j->failBytes = g_failBytes;
    int mb = j->info.nBufMB;
    j->limit = (mb > 0 && mb <= 1000) ? static_cast<size_t>(mb) << 20 : 1u << 20;
    j->cap = j->limit;
    j->buf = static_cast<unsigned char*>(jMemAlloc(j->cap));
    bool ok = j->buf != NULL;
    if (ok && isFilePath(j->info.szPort)) {
        j->dest = DEST_FILE;
        j->hFile = CreateFileA(j->info.szPort, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        ok = j->hFile != INVALID_HANDLE_VALUE && SetFilePointer(j->hFile, 0, NULL, FILE_END) != INVALID_SET_FILE_POINTER;
    } else if (ok && j->info.szDevice[0]) {
        j->dest = DEST_PRINTER;
        ok = OpenPrinterA(j->info.szDevice, &j->hPrinter, NULL) != 0;
        if (ok) {
            DOC_INFO_1A doc = {};
            doc.pDocName = j->info.szDocName[0] ? j->info.szDocName : const_cast<char*>("Kavira");
            doc.pDatatype = const_cast<char*>("RAW");
            ok = StartDocPrinterA(j->hPrinter, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
            if (!ok) {
                ClosePrinter(j->hPrinter);
                j->hPrinter = NULL;
            } else {
                StartPagePrinter(j->hPrinter);
            }
        }
    } else {
        ok = false;
    }
    if (ok && (j->info.nMode == 1 || j->info.nMode == 2) && j->info.szSpoolFile[0]) {
        j->hSpool = CreateFileA(j->info.szSpoolFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
        ok = j->hSpool != INVALID_HANDLE_VALUE;
    }
    if (!ok) {
        closeOutputs(j);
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
    if (j->failAfter > 0 && --j->failAfter == 0)
        j->status = 0;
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
        if (back != j->spooled)
            ok = false;
        CloseHandle(j->hSpool);
        j->hSpool = INVALID_HANDLE_VALUE;
        DeleteFileA(j->info.szSpoolFile);
    }
    ok = closeOutputs(j) && ok;
    j->ended = 1;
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

HINSTANCE g_spoolInstance = NULL;  // the library's own dialogs (portdlg.cpp)

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_spoolInstance = instance;
    return TRUE;
}
