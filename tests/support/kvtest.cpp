// Test-program entry: GoogleTest plus the shared folders of a test run.
#include <windows.h>

#include <gtest/gtest.h>

#include "kvtest.h"

#include <string.h>

#include <atomic>

namespace {

std::wstring g_temp;

void removeTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// On a virtual desktop of its own the program's exit code does not reach the test runner:
// scripts/wine-run.sh names a file to carry it.
void reportExitCode(int rc)
{
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KV_EXITFILE", path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return;
    char text[16];
    int len = wsprintfA(text, "%d", rc);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put = 0;
    WriteFile(h, text, static_cast<DWORD>(len), &put, NULL);
    CloseHandle(h);
}

}  // namespace

std::wstring kvDistDir()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KV_DIST", buf, MAX_PATH);
    if (n && n < MAX_PATH)
        return std::wstring(buf, n);
    // Started by hand: the layout sits beside the tests folder.
    n = GetModuleFileNameW(NULL, buf, MAX_PATH);
    std::wstring s(buf, n);
    s = s.substr(0, s.find_last_of(L'\\'));
    s = s.substr(0, s.find_last_of(L'\\'));
    return s + L"\\dist";
}

namespace {

bool endsWithNoCase(const std::wstring& s, const wchar_t* tail)
{
    const size_t n = wcslen(tail);
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// What the programs add to a layout when they are run from it by hand (scripts/run.sh runs them
// in build/dist): settings, prints, jobs and their log, machines set up. relative is the path
// below the layout, folders included; such a folder is copied empty.
bool madeByARun(const std::wstring& relative, bool folder)
{
    const size_t cut = relative.find_last_of(L'\\');
    const std::wstring parent = cut == std::wstring::npos ? L"" : relative.substr(0, cut);
    const std::wstring name = cut == std::wstring::npos ? relative : relative.substr(cut + 1);
    if (folder)
        return false;
    if (parent.empty())
        return endsWithNoCase(name, L".env") || _wcsicmp(name.c_str(), L"Kavira.rgs") == 0;
    if (_wcsicmp(parent.c_str(), L"printer") == 0)
        return name.size() > 1 && name[0] == L'_' && endsWithNoCase(name, L".rgs");
    auto under = [&](const wchar_t* top) {
        const size_t n = wcslen(top);
        return _wcsnicmp(parent.c_str(), top, n) == 0 && (parent.size() == n || parent[n] == L'\\');
    };
    return under(L"Output") || under(L"HotFolder");
}

void copyTree(const std::wstring& from, const std::wstring& to, const std::wstring* relative)
{
    CreateDirectoryW(to.c_str(), NULL);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::wstring below;
        if (relative) {
            below = relative->empty() ? name : *relative + L"\\" + name;
            if (madeByARun(below, folder))
                continue;
        }
        if (folder)
            copyTree(from + L"\\" + name, to + L"\\" + name, relative ? &below : NULL);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

}  // namespace

void kvCopyTree(const std::wstring& from, const std::wstring& to)
{
    // A part of the layout (its printer folder, say) is copied as the build made it too.
    const std::wstring dist = kvDistDir();
    if (from.size() >= dist.size() && _wcsnicmp(from.c_str(), dist.c_str(), dist.size()) == 0 &&
        (from.size() == dist.size() || from[dist.size()] == L'\\')) {
        const std::wstring relative = from.size() == dist.size() ? L"" : from.substr(dist.size() + 1);
        copyTree(from, to, &relative);
        return;
    }
    copyTree(from, to, NULL);
}

void kvCopyLayout(const std::wstring& to)
{
    const std::wstring root;
    copyTree(kvDistDir(), to, &root);
}

std::wstring kvDistPath(const wchar_t* relative)
{
    return kvDistDir() + L"\\" + relative;
}

std::string kvNarrow(const std::wstring& w)
{
    char buf[MAX_PATH * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

bool kvWriteFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, NULL);
    return CloseHandle(h) && ok && put == bytes.size();
}

std::string kvReadFile(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

std::vector<std::string> kvFileNames(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\" + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

std::wstring kvProgramCopy(const wchar_t* name)
{
    std::wstring dir = kvTempDir() + L"\\" + name;
    kvCopyLayout(dir);
    return dir;
}

KvProcess::~KvProcess()
{
    if (pi.hProcess) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}

bool kvStart(KvProcess& p, const std::wstring& exe, const std::wstring& args, const std::wstring& dir)
{
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    return CreateProcessW(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, dir.empty() ? NULL : dir.c_str(), &si,
                          &p.pi) != FALSE;
}

namespace {

struct TopSearch {
    DWORD pid;
    const char* cls;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK topSearchProc(HWND w, LPARAM l)
{
    auto* s = reinterpret_cast<TopSearch*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if ((s->pid == 0 || pid == s->pid) && strcmp(cls, s->cls) == 0 && (!s->visibleOnly || IsWindowVisible(w))) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND kvFindTop(DWORD pid, const char* cls, bool visibleOnly)
{
    TopSearch s = {pid, cls, visibleOnly, NULL};
    EnumWindows(topSearchProc, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND kvWaitTop(const KvProcess& p, const char* cls, DWORD ms, bool visibleOnly)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (HWND w = kvFindTop(p.pi.dwProcessId, cls, visibleOnly))
            return w;
        if (WaitForSingleObject(p.pi.hProcess, 50) == WAIT_OBJECT_0)
            return kvFindTop(p.pi.dwProcessId, cls, visibleOnly);
    }
    return NULL;
}

DWORD kvWaitExit(const KvProcess& p, DWORD ms)
{
    if (WaitForSingleObject(p.pi.hProcess, ms) != WAIT_OBJECT_0)
        return 0xDEAD;
    DWORD code = 0xDEAD;
    GetExitCodeProcess(p.pi.hProcess, &code);
    return code;
}

std::wstring kvTempDir()
{
    if (g_temp.empty()) {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        wchar_t name[MAX_PATH];
        wsprintfW(name, L"%skvtest-%lu-%lu", base, GetCurrentProcessId(), GetTickCount());
        CreateDirectoryW(name, NULL);
        g_temp = name;
    }
    return g_temp;
}

namespace {

std::atomic<bool> g_keepStartQuestion(false);

BOOL CALLBACK escapeStartQuestion(HWND w, LPARAM)
{
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && IsWindowEnabled(w) && GetDlgItem(w, 1251) &&
        GetDlgItem(w, 1252))
        PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// A program started without settings asks about the internet functions first. Tests that are
// not about that question press Escape on it, which leaves the setting unanswered as before.
DWORD WINAPI startQuestionWatch(LPVOID)
{
    for (;;) {
        Sleep(150);
        if (!g_keepStartQuestion)
            EnumWindows(escapeStartQuestion, 0);
    }
}

}  // namespace

void kvKeepStartQuestion(bool keep)
{
    g_keepStartQuestion = keep;
}

int main(int argc, char** argv)
{
    // Only window tests have a desktop; a window call from a test without one would fail.
    if (GetEnvironmentVariableA("KV_DESKTOP", NULL, 0)) {
        if (HANDLE t = CreateThread(NULL, 0, startQuestionWatch, NULL, 0, NULL))
            CloseHandle(t);
        // The pointer of a new display stands in its middle, where the tests' windows open:
        // their first showing would bring a real mouse move into whatever the test drives
        // first. A test that wants the pointer somewhere puts it there.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    // A failing test must report, not hang on an error box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Test programs sit outside the layout; modules loaded by full path must still find
    // their imports where the programs of the layout find them.
    AddDllDirectory(kvDistDir().c_str());
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!g_temp.empty())
        removeTree(g_temp);
    reportExitCode(rc);
    return rc;
}

HBITMAP kvDib32(HDC dc, int w, int h, void** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    *bits = NULL;
    return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, NULL, 0);
}
