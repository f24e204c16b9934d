// Helpers of the colour engine's tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "kvtest.h"

// ANSI path of a file in the test program's temporary folder.
inline std::string hwTempPath(const char* name)
{
    std::wstring dir = kvTempDir();
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, dir.c_str(), -1, buf, MAX_PATH, NULL, NULL);
    return std::string(buf) + "\\" + name;
}

inline std::vector<unsigned char> hwReadAll(const std::string& path)
{
    std::vector<unsigned char> data;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return data;
    DWORD size = GetFileSize(h, NULL);
    data.resize(size);
    DWORD got = 0;
    if (size) ReadFile(h, data.data(), size, &got, NULL);
    data.resize(got);
    CloseHandle(h);
    return data;
}

inline bool hwWriteAll(const std::string& path, const void* data, size_t size)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, data, (DWORD)size, &done, NULL);
    CloseHandle(h);
    return ok && done == size;
}

inline bool hwWriteText(const std::string& path, const std::string& text)
{
    return hwWriteAll(path, text.data(), text.size());
}

// Windows path of a file of this machine's Unix tree (Wine maps it to Z:).
inline std::string hwUnixPath(const char* unixPath)
{
    std::string s = "Z:";
    for (const char* p = unixPath; *p; ++p) s += (*p == '/') ? '\\' : *p;
    return s;
}

// The name a new record of the engine takes in the interface language the test runs in.
inline std::string hwUntitledName()
{
    return jLangDecideJapanese() ? "\x96\xb3\x91\xe8" : "Untitled";  // 無題 in Shift-JIS
}
