// Helpers shared by the test programs.
#pragma once

#include <string>

// Windows path of the installed layout (build/dist), without a trailing backslash.
std::wstring kvDistDir();
// A fresh empty folder for this test program, removed at exit.
std::wstring kvTempDir();
// Copies a folder with everything below it (e.g. the layout, so that a program under test
// writes its settings into the copy, never into build/dist).
void kvCopyTree(const std::wstring& from, const std::wstring& to);
// Full path of a file inside the installed layout, e.g. kvDistPath(L"printer\\RJR50.dll").
std::wstring kvDistPath(const wchar_t* relative);

#include <windows.h>

// GetProcAddress into a typed pointer (through void* so no cast warning hides a wrong type).
template <class F>
F kvProc(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
