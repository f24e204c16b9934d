// The two system DLLs load by full path from their folders and export their names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kvtest.h"

namespace {

HMODULE loadFull(const std::wstring& path)
{
    // The DLL's own folder is searched for its imports, which needs a full path here. The default
    // directories include the layout root that main adds with AddDllDirectory, so a DLL in the
    // printer folder can also import from the root.
    return LoadLibraryExW(path.c_str(), NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace

TEST(Modules, HuewayLoadsAndExports)
{
    HMODULE h = loadFull(kvDistPath(L"Hueway.dll"));
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(h, "Value255to100"), nullptr);
    EXPECT_NE(GetProcAddress(h, "Value100to255"), nullptr);
    FreeLibrary(h);
}

TEST(Modules, Rjr50LoadsFromMachineFolder)
{
    HMODULE h = loadFull(kvDistPath(L"printer\\RJR50.dll"));
    ASSERT_NE(h, nullptr) << GetLastError();
    using Sep = int (*)(int*);
    auto sep = kvProc<Sep>(h, "RgbToCmykFunc16");
    ASSERT_NE(sep, nullptr);
    // The fourth value starts at 0 and must still be 0 after the call: three equal inputs of 4080
    // add nothing to it.
    int v[4] = {4080, 4080, 4080, 0};
    EXPECT_EQ(sep(v), 1);
    EXPECT_EQ(v[3], 0);
    FreeLibrary(h);
}

TEST(Modules, ProgramsAreInTheLayout)
{
    for (const wchar_t* name : {L"KVFRONT.exe", L"StripRunner.exe", L"Jobdock.exe", L"Patchling.exe", L"Base.dll",
                                L"Draw.dll", L"Cubeload.dll", L"ini\\KVFRONTmode.ini"}) {
        // Each wchar_t is cut to one char, which keeps the name intact only while the list is
        // plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        EXPECT_NE(GetFileAttributesW(kvDistPath(name).c_str()), INVALID_FILE_ATTRIBUTES);
    }
}
