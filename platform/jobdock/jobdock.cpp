// Jobdock: the printer station. It prints the jobs waiting in the hot folder beside it, one
// after the other, through the drawing library's print device to the machine each job names:
//   - printed: the job moves into HotFolder\Done;
//   - not printed (no machine, a failed output, cancelled by the user): the job stays where it
//     is, marked by "<job>.failed" holding the reason, and is not tried again until the mark is
//     deleted.
// Every outcome is a line in HotFolder\Jobdock.log: the time, the job, the outcome, the reason,
// the job's document, its machine and where its stream went (or was to go). The window says the
// same of the last job; a job that could not be printed, or whose print is unconfirmed, is also
// shown to the user in a message once the waiting jobs are done. Jobs are complete when they
// appear: the program writing them gives them the .psx name only once they are whole.
//
// A job is never printed twice: right before the first bytes of its stream go out (the spooler
// tells the station; a Windows printer's job right before its print) it is renamed
// "<job>.psx.printing", and only a finished print moves it on (into Done) or back (failed or
// cancelled, its mark written first). A station that stops in between (killed, crashed, logged
// off, power lost) leaves that name behind; the next start moves such a job into Done as
// printed but unconfirmed and says so, since its stream may have reached the printer whole, in
// part or not at all, and a second print would waste media. A job whose stream never began
// keeps its name and waits.
//
// A job is tried once a run. When the hot folder cannot be written (its disk full), a failed
// job gets no mark: one whose output never reached its printer waits unmarked for the next
// start; one whose output did stays "....printing", so that the next start does not print it
// again. The station then tells the user what it could not write, and ends.
//
// Started with no arguments by KVFRONT after each job. A second start while one runs waits for
// it and then looks at the folder again, so no job is left waiting.
// Started while no other station runs and with nothing to print (File > Printer Window), the
// station stays open: it says that no job waits, shows the last outcome of the log, prints the
// jobs that arrive meanwhile, and ends when the user closes it.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jbase.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "jobdock.h"
#include "jspool.h"
#include "pdev_job.h"

namespace {

std::string g_dir;  // the program folder
HWND g_main;
HWND g_status;
HWND g_last;          // the log's last outcome
bool g_idle = false;  // waiting for jobs: the user may close the station

// What a job is, as the user knows it: its document, the machine and where it prints.
struct JobInfo {
    std::string doc, machine, dest;
};

// A job the user must hear of: not printed ("failed"), printed but unconfirmed, or one whose
// outcome could not be written down in full (its mark, its log line).
struct Notice {
    std::string name;
    JobInfo info;
    std::string outcome;  // "failed", "unconfirmed", "printed" (its line is lost)
    std::string reason;
    bool markLost = false;  // a failed job without its mark: it waits unmarked ...
    bool keptBegun = false;  // ... or, its output having begun, lies as "....printing"
    bool logLost = false;
};
std::vector<Notice> g_notices;
// Something the station had to write in the hot folder could not be written: it ends.
bool g_writeFailed = false;
// The failed jobs of this run whose mark could not be written: not taken again in this run.
std::vector<std::string> g_tried;

std::string moduleFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return ".";
    char folder[MAX_PATH];
    jFilesSplitPath(path, folder, NULL);
    size_t len = strlen(folder);
    if (len && folder[len - 1] == '\\')
        folder[len - 1] = 0;
    return folder;
}

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

// A text in Unicode: the station's own texts and the paths are in the interface's code page,
// the machines' names Shift-JIS in every locale (the English interface shows them whole too).
std::wstring wide(const std::string& text, UINT codePage = CP_ACP)
{
    if (text.empty())
        return L"";
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), NULL, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// A field of the log: its tabs and line ends would split the line.
std::string field(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// False when the line could not be written whole (a full disk).
bool logLine(const std::string& hot, const char* job, const char* outcome, const std::string& reason, const JobInfo& info)
{
    HANDLE f = CreateFileA((hot + "\\Jobdock.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char when[32];
    snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    const std::string line = std::string(when) + "\t" + job + "\t" + outcome + "\t" + field(reason) + "\t" + field(info.doc) +
                             "\t" + field(info.machine) + "\t" + field(info.dest) + "\r\n";
    DWORD put = 0;
    const bool ok = WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &put, NULL) && put == line.size();
    return CloseHandle(f) && ok;
}

bool markFailed(const std::string& path, const std::string& reason)
{
    std::string mark = path + ".failed";
    return jFilesWriteAtomic(mark.c_str(), reason.data(), reason.size()) == 1;
}

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves a printed job (the file `from`, job name `name`) into Done without replacing an older
// job of the same name.
bool moveDone(const std::string& hot, const std::string& from, const std::string& name)
{
    std::string done = hot + "\\Done";
    CreateDirectoryA(done.c_str(), NULL);
    std::string stem = name.substr(0, name.size() - 4);
    for (int k = 0; k < 1000; ++k) {
        std::string to = done + "\\" + (k ? stem + "-" + std::to_string(k) + ".psx" : name);
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void status(const char* text)
{
    if (g_status)
        SetWindowTextA(g_status, text);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Where a machine sends its stream, as the user reads it.
std::string destination(const char* device, const char* port)
{
    const bool ja = japanese();
    const std::string d = device ? device : "", p = port ? port : "";
    const bool path = p.find('\\') != std::string::npos || p.find('/') != std::string::npos;
    if (path)
        return p;
    if (!d.empty())
        return (ja ? "プリンタ「" : "printer \"") + d + (ja ? "」" : "\"") + (p.empty() ? "" : " (" + p + ")");
    return ja ? "出力先なし" : "no printer or port";
}

// The document, machine and destination of a loaded job's print device.
JobInfo describe(HPDEV dev, const std::string& name)
{
    JobInfo info;
    PdevDevInfo* di = static_cast<PdevDevInfo*>(jMemAlloc(sizeof(PdevDevInfo)));
    if (di && jPdevGetDevInfo(dev, di) && di->szJob[0]) {
        di->szJob[sizeof di->szJob - 1] = 0;
        info.doc = di->szJob;
    } else {
        info.doc = name.substr(0, name.size() - 4);
    }
    jMemFree(di);
    const MachineRecord* mcn = jPdevGetMcn(dev);
    if (!mcn)
        return info;
    MachineRecord m = *mcn;
    m.szName[sizeof m.szName - 1] = m.szOutFile[sizeof m.szOutFile - 1] = 0;
    info.machine = m.szName;
    if (jPdeviceIsWinPrinter(&m)) {
        info.dest = destination(m.szOutFile, "");
        return info;
    }
    m.pPrivate = NULL;
    char device[260] = "", port[260] = "";
    if (jPdeviceLoadMachine(&m) || jPdeviceOpenMachine(&m)) {
        jPdeviceGetPort(&m, device, port);
        device[259] = port[259] = 0;
        jPdeviceCloseMachine(&m);
    }
    info.dest = destination(device, port);
    return info;
}

// The description of a job file, from its device block alone.
JobInfo describeFile(const std::string& path, const std::string& name)
{
    HPDEV dev = jPdevOpen();
    JobInfo info;
    if (dev && jFileLoadDGXDev(path.c_str(), dev))
        info = describe(dev, name);
    else
        info.doc = name.substr(0, name.size() - 4);
    if (dev)
        jPdevClose(dev);
    return info;
}

// Whether a text ends in a full stop (".", "。") or another closing mark.
bool endsSentence(const std::string& t)
{
    if (t.empty())
        return false;
    const char c = t.back();
    return c == '.' || c == '!' || c == '?' || (t.size() >= 2 && t.compare(t.size() - 2, 2, "。") == 0);
}

// The name a job has while its stream may be under way.
std::string printingPath(const std::string& path)
{
    return path + ".printing";
}

// The spooler's word on a failed output, added to the print device's: the device's reason may
// hold the first of it already (the spooler goes on to note what became of the output).
void addSpoolReason(std::string* reason, const std::string& spool, bool ja)
{
    std::string more = spool;
    for (size_t at = spool.size(); at > 0; --at) {
        const bool end = at == spool.size() || (spool[at - 1] == '.' && spool[at] == ' ') ||
                         (at >= 2 && spool.compare(at - 2, 2, "。") == 0);
        if (end && reason->find(spool.substr(0, at)) != std::string::npos) {
            more = spool.substr(at);
            break;
        }
    }
    while (!more.empty() && more[0] == ' ')
        more.erase(0, 1);
    if (more.empty())
        return;
    if (!reason->empty() && !endsSentence(*reason))
        *reason += ja ? "。" : ".";
    *reason += (reason->empty() || ja ? "" : " ") + more;
}

// Renames a job for its print once its stream is about to go out (the spooler's send hook).
struct PrintingMark {
    std::string from, to;
    bool renamed = false, refused = false;
};
int markPrinting(void* context)
{
    auto* m = static_cast<PrintingMark*>(context);
    if (m->renamed)
        return 1;
    // Without its mark a job is not sent: a stop during the print would print it again.
    m->renamed = MoveFileExA(m->from.c_str(), m->to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    m->refused = !m->renamed;
    return m->renamed ? 1 : 0;
}

// 1 printed, 0 failed, 2 cancelled; reason filled when not printed, info as far as the job
// could be read (the destination, once printed, where the stream went). The job is read whole
// first; *begun turns true once it was renamed for its print (it then lies at printingPath),
// *sent when output of it reached its printer or port (a Windows printer's job counts as sent
// once begun).
int printJob(const std::string& path, const std::string& name, std::string* reason, JobInfo* info, bool* begun, bool* sent)
{
    const bool ja = japanese();
    *begun = *sent = false;
    info->doc = name.substr(0, name.size() - 4);
    DrawGDBOpenInfo open = {};
    open.hOwner = g_main;
    open.nMaxObjects = 10000;
    open.nUndoMax = 0;
    open.nLayers = 64;
    open.fScaleX = open.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&open);
    HPDEV dev = gdb ? jPdevOpen() : NULL;
    int result = 0;
    STRIPRUN sr;
    int run = 0;
    if (!dev) {
        *reason = ja ? "メモリが足りません" : "Not enough memory.";
    } else if (!jFileLoadDGX(gdb, path.c_str(), NULL)) {
        *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
    } else if (!jFileLoadDGXDev(path.c_str(), dev)) {
        // The job's own device block names the machine it asked for: the user learns which.
        PdevJobDev block = {};
        const bool named = jFileLoadDGXTag(path.c_str(), "kvpdev", &block, sizeof block) == 1 && block.szMcn[0];
        block.szMcn[sizeof block.szMcn - 1] = 0;
        if (named && !jPdevSetMcn(dev, (g_dir + "\\Printer").c_str(), block.szMcn)) {
            info->machine = block.szMcn;
            *reason = ja ? "ジョブの機械がありません" : "The machine the job names is not in the machine folder.";
        } else {
            *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
        }
    } else if (!jFileLoadDGXDevSetting(path.c_str(), dev)) {
        *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
    } else if ((*info = describe(dev, name), run = jFileLoadDGXJobSrun(path.c_str(), &sr)) < 0) {
        *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
    } else {
        // A roll printer's stream goes out through the spooler, which says when its first bytes
        // go; a Windows printer's print is marked before it begins.
        PrintingMark mark{path, printingPath(path)};
        const MachineRecord* chosen = jPdevGetMcn(dev);
        MachineRecord m = chosen ? *chosen : MachineRecord{};
        const bool spooled = !chosen || !jPdeviceIsWinPrinter(&m);
        if (!spooled)
            markPrinting(&mark);
        if (!mark.refused) {
            jPdevSetQuiet(dev, 1);
            jSplClearLast();
            if (spooled)
                jSplSetSendHook(markPrinting, &mark);
            int ok = run == 1 ? jPdevPrintTile(g_main, gdb, dev, &sr, 0, 0) : jPdevPrint(g_main, gdb, dev, 0, 0);
            jSplSetSendHook(NULL, NULL);
            result = ok ? 1 : jPdevGetLastStatus(dev) == PDEV_CANCELLED ? 2 : 0;
            *sent = mark.renamed && (!spooled || jSplGetLastSent());
        }
        *begun = mark.renamed;
        char spool[1024] = "";
        if (result == 1 && jSplGetLastOutput(spool, sizeof spool))
            info->dest = spool;
        if (mark.refused) {
            *reason = ja ? "ジョブに印刷中の印を付けられません" : "The job could not be marked as being printed.";
        } else if (result != 1) {
            // The print device's word, and the spooler's when the output itself failed.
            *reason = jPdevGetLastError(dev);
            if (jSplGetLastError(spool, sizeof spool))
                addSpoolReason(reason, spool, ja);
        }
    }
    if (dev)
        jPdevClose(dev);
    if (gdb)
        jDrawGDBClose(gdb);
    return result;
}

// The files of the hot folder whose names end in suffix (".psx", ".psx.failed"), with their
// times: the short-name match of a pattern finds longer extensions too, so each is checked.
struct HotFile {
    FILETIME t;
    std::string name;
};
std::vector<HotFile> hotFiles(const std::string& hot, const char* suffix)
{
    std::vector<HotFile> files;
    const size_t n = strlen(suffix);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((hot + "\\*" + suffix).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = fd.cFileName;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > n && _stricmp(name.c_str() + name.size() - n, suffix) == 0)
            files.push_back({fd.ftLastWriteTime, name});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return files;
}

// How many jobs of the hot folder are marked as failed.
int markedFailed(const std::string& hot)
{
    int n = 0;
    for (const HotFile& f : hotFiles(hot, ".psx.failed"))
        n += exists(hot + "\\" + f.name.substr(0, f.name.size() - 7));
    return n;
}

// The waiting jobs, oldest first; jobs marked failed are left alone.
std::vector<std::string> waitingJobs(const std::string& hot)
{
    std::vector<HotFile> jobs = hotFiles(hot, ".psx");
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const HotFile& j) { return exists(hot + "\\" + j.name + ".failed"); }),
               jobs.end());
    std::sort(jobs.begin(), jobs.end(), [](const HotFile& a, const HotFile& b) {
        return CompareFileTime(&a.t, &b.t) < 0 || (CompareFileTime(&a.t, &b.t) == 0 && a.name < b.name);
    });
    std::vector<std::string> out;
    for (const HotFile& j : jobs)
        out.push_back(j.name);
    return out;
}

LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CLOSE) {
        // While printing the station ends when its jobs are done; waiting, when the user says.
        if (g_idle)
            DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY && hwnd == g_main) {
        g_main = g_status = g_last = NULL;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void setIdle(bool idle)
{
    g_idle = idle;
    if (g_main)
        EnableMenuItem(GetSystemMenu(g_main, FALSE), SC_CLOSE, MF_BYCOMMAND | (idle ? MF_ENABLED : MF_GRAYED));
}

// "poster" (KV3A001.psx) on Rolljet R50WIDE: a job as the user knows it.
std::wstring jobTitle(const std::string& name, const JobInfo& info)
{
    const bool ja = japanese();
    std::wstring t = wide((ja ? "「" : "\"") + info.doc + (ja ? "」(" : "\" (") + name + ")");
    if (!info.machine.empty())
        t += wide(ja ? " - " : " on ") + wide(info.machine, 932);
    return t;
}

// One sentence of what came of a job (what the window and the message say).
std::wstring outcomeText(const std::string& name, const JobInfo& info, const std::string& outcome, const std::string& reason)
{
    const bool ja = japanese();
    const std::wstring title = jobTitle(name, info);
    // A job that could not be read names no destination: its sentence leaves the phrase out.
    const bool known = !info.dest.empty();
    const std::string to = known ? (ja ? "出力先: " : "to ") + info.dest : "";
    const std::string enTo = known ? " " + to : "";
    if (outcome == "printed")
        return title + wide(ja ? " を印刷しました。" + to : " printed" + enTo + ".");
    if (outcome == "cancelled")
        return title + wide(ja ? " の印刷は中止されました。" : ": printing was cancelled.");
    if (outcome == "unconfirmed")
        return title + wide(ja ? " は印刷が確かめられていません。" + (known ? to + "。" : "") + reason
                               : enTo + " is not confirmed as printed. " + reason);
    return title + wide(ja ? " を印刷できませんでした" + (known ? " (" + to + ")" : "") + ": " + reason
                           : enTo + " could not be printed: " + reason);
}

// The last outcome's area, its width and least height; the window grows with it so a long
// reason shows whole.
const int kLastTop = 40, kLastWidth = 576, kLastLeast = 100;

void showLast(const std::wstring& text)
{
    if (!g_last)
        return;
    SetWindowTextW(g_last, text.c_str());
    // As many lines as the control itself wraps the text into at its width, in its font.
    const int lines = std::max<int>(1, static_cast<int>(SendMessageW(g_last, EM_GETLINECOUNT, 0, 0)));
    TEXTMETRICW tm = {};
    HDC dc = GetDC(g_last);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(g_last, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(g_last, dc);
    // No taller than the screen: a reason longer than that is one no message could show (the
    // rest scrolls into view with the keys).
    const int most = std::max<int>(4 * kLastLeast, GetSystemMetrics(SM_CYSCREEN) - kLastTop - 80);
    const int h = std::min<int>(most, std::max<int>(kLastLeast, lines * static_cast<int>(tm.tmHeight) + 4));
    SetWindowPos(g_last, NULL, 0, 0, kLastWidth, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r = {0, 0, kLastWidth + 24, kLastTop + h + 10};
    AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongW(g_main, GWL_STYLE)), FALSE);
    SetWindowPos(g_main, NULL, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(g_last, text.empty() ? SW_HIDE : SW_SHOWNA);
}

// The last line of the log; empty when there is none.
std::string lastLogLine(const std::string& hot)
{
    HANDLE f = CreateFileA((hot + "\\Jobdock.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "";
    // Only the tail is read: a long log is never loaded whole.
    char buf[4096];
    LARGE_INTEGER size = {};
    GetFileSizeEx(f, &size);
    LARGE_INTEGER at = {};
    at.QuadPart = size.QuadPart > static_cast<LONGLONG>(sizeof buf - 1) ? size.QuadPart - (sizeof buf - 1) : 0;
    SetFilePointerEx(f, at, NULL, FILE_BEGIN);
    DWORD got = 0;
    if (!ReadFile(f, buf, sizeof buf - 1, &got, NULL))
        got = 0;
    CloseHandle(f);
    std::string tail(buf, got);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    size_t nl = tail.find_last_of("\r\n");
    return nl == std::string::npos ? (at.QuadPart ? "" : tail) : tail.substr(nl + 1);
}

// The log's last line as the window shows it: its time and what came of the job.
std::wstring lastOutcome(const std::string& hot)
{
    const std::string line = lastLogLine(hot);
    std::vector<std::string> f;
    for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            break;
        at = tab + 1;
    }
    if (f.size() < 3)
        return L"";
    f.resize(7);
    JobInfo info{f[4], f[5], f[6]};
    if (info.doc.empty() && f[1].size() > 4)
        info.doc = f[1].substr(0, f[1].size() - 4);
    return wide((japanese() ? "最後 (" : "Last (") + f[0] + "): ") + outcomeText(f[1], info, f[2], f[3]);
}

void createWindow(HINSTANCE inst)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KvJobdock";
    RegisterClassA(&wc);
    const bool ja = japanese();
    // Wide and tall enough for a job's document, machine, destination path and reason whole.
    RECT r = {0, 0, kLastWidth + 24, kLastTop + kLastLeast + 10};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&r, style, FALSE);
    const int w = r.right - r.left, h = r.bottom - r.top;
    g_main = CreateWindowExA(0, "KvJobdock", ja ? "プリンタステーション" : "Printer Station", style,
                             (GetSystemMetrics(SM_CXSCREEN) - w) / 2, GetSystemMetrics(SM_CYSCREEN) / 3, w, h, NULL, NULL,
                             inst, NULL);
    g_status = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 12, 12, 576, 20,
                               g_main, NULL, inst, NULL);
    SendMessageA(g_status, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    // Several lines, wrapped: a long path or reason shows whole, and the user can copy it.
    g_last = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 12, kLastTop, kLastWidth,
                             kLastLeast, g_main, NULL, inst, NULL);
    SendMessageW(g_last, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    setIdle(false);
    ShowWindow(g_main, SW_SHOWNOACTIVATE);
    UpdateWindow(g_main);
}

// The waiting jobs, without those that failed in this run unmarked.
std::vector<std::string> untried(const std::string& hot)
{
    std::vector<std::string> jobs = waitingJobs(hot);
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [](const std::string& j) { return std::find(g_tried.begin(), g_tried.end(), j) != g_tried.end(); }),
               jobs.end());
    return jobs;
}

// Prints the waiting jobs one after the other, looking again when they are done, and counts
// what came of them. A job that fails is not taken again, whether its mark could be written or
// not.
void printWaiting(const std::string& hot, int* printed, int* failed)
{
    const bool ja = japanese();
    for (;;) {
        std::vector<std::string> jobs = untried(hot);
        if (jobs.empty())
            break;
        for (const std::string& name : jobs) {
            const std::string path = hot + "\\" + name;
            char line[400];
            snprintf(line, sizeof line, ja ? "印刷中: %s" : "Printing %s", name.c_str());
            status(line);
            std::string reason;
            JobInfo info;
            bool begun = false, sent = false;
            int r = printJob(path, name, &reason, &info, &begun, &sent);
            // The outcome is logged before the job moves: a stop in between leaves it to the next
            // start, which adds that it was not confirmed.
            const bool logged = r != 1 || logLine(hot, name.c_str(), "printed", "", info);
            if (r == 1 && moveDone(hot, printingPath(path), name)) {
                showLast(outcomeText(name, info, "printed", ""));
                ++*printed;
                if (!logged) {
                    Notice n{name, info, "printed", ""};
                    n.logLost = g_writeFailed = true;
                    g_notices.push_back(n);
                }
                continue;
            }
            if (r == 1)
                reason = ja ? "印刷済みのジョブを移せません" : "Printed, but the job could not be moved to Done.";
            // Marked first, then back under its own name: it waits for the user and is never
            // printed again by itself. Without its mark a job whose output began stays as begun
            // (the next start puts it into Done unprinted); one whose output never began goes
            // back and waits for the next start.
            const bool marked = markFailed(path, reason);
            const bool keep = begun && !marked && sent;
            if (!marked)
                g_tried.push_back(name);  // its mark would keep it from being taken again
            // A job that cannot go back lies as begun: the next start settles it (and its mark).
            if (begun && !keep)
                MoveFileExA(printingPath(path).c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
            const char* outcome = r == 2 ? "cancelled" : "failed";
            Notice n{name, info, outcome, reason};
            n.markLost = !marked;
            n.keptBegun = keep;
            n.logLost = !logLine(hot, name.c_str(), outcome, reason, info);
            g_writeFailed = g_writeFailed || n.markLost || n.logLost;
            showLast(outcomeText(name, info, outcome, reason));
            if (r != 2 || n.markLost || n.logLost)
                g_notices.push_back(n);
            ++*failed;
        }
    }
}

// Jobs a stopped station left in the middle of their print go into Done as printed but
// unconfirmed; the station never prints them again. Their count.
int settleUnconfirmed(const std::string& hot)
{
    const bool ja = japanese();
    const std::string reason = ja ? "印刷中にプリンタステーションが止まりました。再印刷していません。出力を確かめてください。"
                                  : "The printer station stopped while printing this job; it was not printed again. Check the output.";
    int n = 0;
    for (const HotFile& f : hotFiles(hot, ".psx.printing")) {
        const std::string name = f.name.substr(0, f.name.size() - strlen(".printing"));
        const JobInfo info = describeFile(hot + "\\" + f.name, name);
        Notice notice{name, info, "unconfirmed", reason};
        notice.logLost = !logLine(hot, name.c_str(), "unconfirmed", reason, info);
        g_writeFailed = g_writeFailed || notice.logLost;
        if (moveDone(hot, hot + "\\" + f.name, name)) {
            ++n;
            // The mark of a failed print that was stopped before the job went back beside it.
            DeleteFileA((hot + "\\" + name + ".failed").c_str());
        }
        showLast(outcomeText(name, info, "unconfirmed", reason));
        g_notices.push_back(notice);
    }
    return n;
}

// A sentence about n jobs, in the interface's language: Japanese, or English for one or many.
std::string counted(int n, const char* ja, const char* one, const char* many)
{
    char line[512];
    snprintf(line, sizeof line, japanese() ? ja : n == 1 ? one : many, n);
    return line;
}

// What became of a job's mark and log line, as the message adds it to its sentence.
std::wstring lostText(const Notice& n)
{
    const bool ja = japanese();
    std::string t;
    if (n.markLost && n.keptBegun)
        t += ja ? " .failed ファイルを書き込めませんでした。出力の一部がプリンタに届いているため、次回の起動時に再印刷せずに Done に移します。"
                : " Its .failed mark could not be written; part of its output reached the printer, so the station's next start "
                  "moves it to Done without printing it again.";
    else if (n.markLost)
        t += ja ? " .failed ファイルを書き込めませんでした。ジョブは待機したまま、次回の起動時にもう一度印刷されます。"
                : " Its .failed mark could not be written: the job waits and is tried again at the station's next start.";
    if (n.logLost)
        t += ja ? " Jobdock.log に記録できませんでした。" : " Its line could not be written to Jobdock.log.";
    return wide(t);
}

// Tells the user of the jobs that failed or are unconfirmed since the last telling, and of
// what could not be written down: one message, each job with its document, machine,
// destination and the reason whole.
void tellNotices()
{
    if (g_notices.empty())
        return;
    const bool ja = japanese();
    std::wstring text;
    int failed = 0, marked = 0, unsure = 0, shown = 0;
    for (const Notice& n : g_notices) {
        failed += n.outcome == "failed";
        marked += n.outcome == "failed" && !n.markLost;
        unsure += n.outcome == "unconfirmed";
    }
    if (g_writeFailed) {
        const char* full = ja ? "ホットフォルダに書き込めないため (ディスクがいっぱいかもしれません)、プリンタステーションを終了しました。空きができたら、待機中のジョブは次回の起動時に印刷されます。"
                              : "The printer station could not write in the hot folder (its disk may be full) and has stopped. Once "
                                "there is room again, the jobs still waiting are printed at its next start.";
        text += wide(std::string(full) + "\n");
        status(ja ? "ホットフォルダに書き込めません。" : "The hot folder cannot be written.");
    }
    if (marked) {
        text += wide(counted(failed, "%d 件のジョブを印刷できませんでした。原因を取り除いたあと、ホットフォルダのジョブの .failed ファイルを削除すると再び印刷されます。\n",
                        "%d job could not be printed. Once the cause is mended, delete the job's .failed file in the hot folder to print it again.\n",
                        "%d jobs could not be printed. Once the cause is mended, delete a job's .failed file in the hot folder to print it again.\n"));
    } else if (failed) {
        // None has a mark to delete: each says what becomes of it.
        text += wide(counted(failed, "%d 件のジョブを印刷できませんでした。\n", "%d job could not be printed.\n", "%d jobs could not be printed.\n"));
    }
    if (failed && !g_writeFailed)
        status(counted(failed, "%d 件のジョブを印刷できませんでした。", "%d job could not be printed.", "%d jobs could not be printed.").c_str());
    if (unsure) {
        text += wide(counted(unsure, "%d 件のジョブは印刷中にプリンタステーションが止まったため、再印刷していません。出力を確かめ、必要なら HotFolder\\Done から HotFolder に戻してください。\n",
                        "%d job the station stopped printing was not printed again: check the output, and move it from HotFolder\\Done back into HotFolder to print it again.\n",
                        "%d jobs the station stopped printing were not printed again: check the output, and move a job from HotFolder\\Done back into HotFolder to print it again.\n"));
        if (!failed && !g_writeFailed)
            status(counted(unsure, "%d 件のジョブは印刷が確かめられていません。", "%d job is not confirmed as printed.", "%d jobs are not confirmed as printed.")
                       .c_str());
    }
    for (const Notice& n : g_notices) {
        if (++shown > 8) {
            char more[128];
            snprintf(more, sizeof more, ja ? "\nほか %d 件 (Jobdock.log を参照)" : "\n... and %d more (see Jobdock.log)",
                     static_cast<int>(g_notices.size()) - 8);
            text += wide(more);
            break;
        }
        std::wstring line = outcomeText(n.name, n.info, n.outcome, n.reason);
        const std::wstring lost = lostText(n);
        // A sentence that ends in a path gets its full stop before the next one.
        if (!lost.empty() && !line.empty() && line.back() != L'.' && line.back() != L'\u3002')
            line += ja ? L"\u3002" : L".";
        text += L"\n" + line + lost + L"\n";
    }
    g_notices.clear();
    MessageBoxW(g_main, text.c_str(), wide(ja ? "プリンタステーション" : "Printer Station").c_str(),
                MB_OK | (failed || g_writeFailed ? MB_ICONERROR : MB_ICONWARNING) | MB_SETFOREGROUND);
}

// The station lock's name for a hot folder: the folder's full path, case folded, hashed
// (a mutex name cannot hold the path's backslashes).
std::string stationMutexName(const std::string& hot)
{
    char full[MAX_PATH * 2] = "";
    DWORD n = GetFullPathNameA(hot.c_str(), sizeof full, full, NULL);
    const std::string path = n > 0 && n < sizeof full ? std::string(full, n) : hot;
    uint32_t h = 2166136261u;
    for (unsigned char c : path) {
        h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        h *= 16777619u;
    }
    char name[64];
    snprintf(name, sizeof name, "KaviraJobdockStation-%08X", static_cast<unsigned>(h));
    return name;
}

}  // namespace

int jJobdockRun(HINSTANCE inst)
{
    g_dir = moduleFolder();
    const std::string hot = g_dir + "\\HotFolder";
    CreateDirectoryA(hot.c_str(), NULL);
    // One station at a time for a hot folder; a later start waits, then sees what arrived
    // meanwhile. Stations of other installations (other folders) do not wait for this one: a
    // station left open with nothing to print would otherwise hold up every other folder's jobs.
    HANDLE once = CreateMutexA(NULL, FALSE, stationMutexName(hot).c_str());
    bool alone = true;  // no other station was at work when this one started
    if (once && WaitForSingleObject(once, 0) == WAIT_TIMEOUT) {
        alone = false;
        WaitForSingleObject(once, INFINITE);
    }
    // Job files a killed writer left (their guard is gone) are no jobs: removed at the start.
    jFilesJobSweep(hot.c_str(), "KV3");
    jDrawOpen(NULL, NULL);
    jPdevSetMcnFolder((g_dir + "\\Printer").c_str());
    createWindow(inst);
    settleUnconfirmed(hot);
    int printed = 0, failed = 0;
    printWaiting(hot, &printed, &failed);
    tellNotices();
    if (alone && printed == 0 && failed == 0 && !g_writeFailed && g_main) {
        // Opened by the user with nothing to print: wait for jobs until closed.
        const bool ja = japanese();
        const std::string none = ja ? "待機中のジョブはありません。" : "No jobs waiting.";
        // The log's last outcome first, then the first line: a reader seeing the line sees both.
        auto showIdle = [&] {
            showLast(lastOutcome(hot));
            // Closable before the line shows: a close that comes as soon as it reads is taken.
            setIdle(true);
            const int marked = markedFailed(hot);
            const std::string more = marked ? counted(marked, " 印刷できなかったジョブ %d 件に印が付いています。", " %d job is marked as failed.",
                                                      " %d jobs are marked as failed.")
                                            : "";
            status((none + more).c_str());
        };
        showIdle();
        SetTimer(g_main, 1, 1000, NULL);
        MSG msg;
        while (g_main && GetMessageA(&msg, NULL, 0, 0) > 0) {
            if (msg.message == WM_TIMER && msg.hwnd == g_main) {
                if (!untried(hot).empty()) {
                    setIdle(false);
                    printWaiting(hot, &printed, &failed);
                    // A station that cannot write its marks says so and ends.
                    if (g_writeFailed) {
                        tellNotices();
                        break;
                    }
                    showIdle();
                    tellNotices();
                }
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    jDrawClose();
    if (g_main)
        DestroyWindow(g_main);
    if (once) {
        ReleaseMutex(once);
        CloseHandle(once);
    }
    // The exit code tells a caller that waits how it went: jobs printed, or -1 when one failed.
    return failed ? -1 : printed;
}
