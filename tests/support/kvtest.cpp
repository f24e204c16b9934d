// Test-program entry: GoogleTest plus the shared folders of a test run.
#include <windows.h>

#include <gtest/gtest.h>

#include "kvtest.h"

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

void kvCopyTree(const std::wstring& from, const std::wstring& to)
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
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            kvCopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

std::wstring kvDistPath(const wchar_t* relative)
{
    return kvDistDir() + L"\\" + relative;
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

int main(int argc, char** argv)
{
    // A failing test must report, not hang on an error box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Test programs sit outside the layout; modules loaded by full path must still find
    // their imports where the programs of the layout find them.
    AddDllDirectory(kvDistDir().c_str());
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!g_temp.empty())
        removeTree(g_temp);
    return rc;
}
