// Files beside the program (the settings store, Base.ini) from a program whose path is so long
// that their names do not fit: no store and the defaults, never a write past the path buffer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "jbase.h"
#include "jregs.h"
#include "kvtest.h"

namespace {

constexpr char kChildFlag[] = "KV_BESIDE_CHILD";

bool isChild()
{
    return GetEnvironmentVariableA(kChildFlag, NULL, 0) != 0;
}

// Runs `exe` with the child's filter; its exit code, or -1 when it did not run.
long runChild(const std::wstring& exe, const std::wstring& folder)
{
    std::wstring cmd = L"\"" + exe + L"\" --gtest_filter=ProgramFolder.ChildSide";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    SetEnvironmentVariableA(kChildFlag, "1");
    BOOL started = CreateProcessW(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &pi);
    SetEnvironmentVariableA(kChildFlag, NULL);
    if (!started)
        return -1;
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 2);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<long>(code);
}

}  // namespace

// The half that runs inside the copy made below.
TEST(ProgramFolder, ChildSide)
{
    if (!isChild())
        GTEST_SKIP() << "runs in the copy that LongProgramPathNamesNoFileBesideIt makes";
    char path[MAX_PATH + 16];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    ASSERT_GT(n, 250u);
    EXPECT_EQ(jRegsOpen(NULL), nullptr);  // "...\Kavira.rgs" does not fit
    EXPECT_STREQ(jOemText(0), "KaviraPro");  // nor "...\Base.ini": the defaults
    EXPECT_STREQ(jOemText(1), "");
}

TEST(ProgramFolder, LongProgramPathNamesNoFileBesideIt)
{
    if (isChild())
        GTEST_SKIP();
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(NULL, self, MAX_PATH), 0u);
    // A folder deep enough that the program's path is 258 characters: a backslash and a
    // five-character name leave room for neither "Kavira.rgs" nor "Base.ini".
    const std::wstring name = L"p.exe";
    std::wstring folder = kvTempDir();
    ASSERT_LT(folder.size() + 1 + name.size(), 200u);
    const size_t want = 258 - 1 - name.size();
    while (folder.size() < want) {
        size_t left = want - folder.size();  // each part costs its backslash too
        size_t part = left <= 61 ? left - 1 : (left - 61 == 1 ? 59 : 60);
        folder += L"\\" + std::wstring(part, L'd');
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), NULL)) << GetLastError();
    }
    const std::wstring exe = folder + L"\\" + name;
    ASSERT_EQ(exe.size(), 258u);
    ASSERT_TRUE(CopyFileW(self, exe.c_str(), FALSE)) << GetLastError();
    ASSERT_TRUE(CopyFileW(kvDistPath(L"Base.dll").c_str(), (folder + L"\\Base.dll").c_str(), FALSE)) << GetLastError();
    EXPECT_EQ(runChild(exe, folder), 0);
}
