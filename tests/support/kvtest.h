// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

// Windows path of the installed layout (build/dist), without a trailing backslash.
std::wstring kvDistDir();
// A fresh empty folder for this test program, removed at exit.
std::wstring kvTempDir();
// Copies a folder with everything below it (e.g. the layout, so that a program under test
// writes its settings into the copy, never into build/dist); a folder of the layout is copied
// as kvCopyLayout copies it.
void kvCopyTree(const std::wstring& from, const std::wstring& to);
// Copies the installed layout as the build made it: without what running its programs by hand
// added there (settings, prints, hot-folder jobs and log, machines set up).
void kvCopyLayout(const std::wstring& to);
// Full path of a file inside the installed layout, e.g. kvDistPath(L"printer\\RJR50.dll").
std::wstring kvDistPath(const wchar_t* relative);

#include <windows.h>

// A 32-bit DIB section of w x h pixels, rows top-down, for dc; *bits gets its pixels (0x00RRGGBB).
HBITMAP kvDib32(HDC dc, int w, int h, void** bits);

// The narrow (ANSI code page) form of a path, as the program's own char APIs take it.
std::string kvNarrow(const std::wstring& w);
// Writes bytes into a file, creating or replacing it; false when it cannot.
bool kvWriteFile(const std::wstring& path, const std::string& bytes);
// The bytes of a file; "<none>" when it cannot be read.
std::string kvReadFile(const std::wstring& path);
// The names of the files (not folders) of a folder that match a pattern such as "*.prn".
std::vector<std::string> kvFileNames(const std::string& folder, const char* pattern = "*");
// A copy of the installed layout in this test's temporary folder, named name: a program
// started from there writes its settings into the copy.
std::wstring kvProgramCopy(const wchar_t* name);
// Every test program presses Escape on the internet question a program without settings asks
// at start-up (in its own windows and in programs it started); true lets the question stay.
void kvKeepStartQuestion(bool keep);

// A program a test starts; still running when the record goes, it is ended.
struct KvProcess {
    PROCESS_INFORMATION pi = {};
    KvProcess() = default;
    KvProcess(const KvProcess&) = delete;
    KvProcess& operator=(const KvProcess&) = delete;
    ~KvProcess();
};
// Starts exe (quoted as the first word of its command line) with args in folder dir.
bool kvStart(KvProcess& p, const std::wstring& exe, const std::wstring& args, const std::wstring& dir);
// A top-level window of class cls of process pid (0: any process); visibleOnly skips hidden ones.
HWND kvFindTop(DWORD pid, const char* cls, bool visibleOnly = false);
// Waits for such a window of the process; NULL when the process ended or time ran out.
HWND kvWaitTop(const KvProcess& p, const char* cls, DWORD ms = 20000, bool visibleOnly = false);
// The exit code once the process ended, 0xDEAD when it still runs after ms.
DWORD kvWaitExit(const KvProcess& p, DWORD ms = 20000);

// GetProcAddress into a typed pointer (through void* so no cast warning hides a wrong type).
template <class F>
F kvProc(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
