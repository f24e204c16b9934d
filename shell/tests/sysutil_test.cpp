// The system and folder helpers of sysutil.h: temporary names, tree deletion, printer and owner
// queries.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "sysutil.h"

namespace {

// Runs the helpers against the real temp folder and the machine's own settings. Folder names carry
// the process id, so parallel runs do not collide, and each tree is removed by the test that made
// it. What depends on the machine, such as a default printer, is queried but checked only where
// the result is certain.
TEST(SysHelpers, TempNamesInASubFolder)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    char sub[MAX_PATH];
    std::snprintf(sub, sizeof sub, "%skvcmd%lu", tmp, GetCurrentProcessId());
    // Clears leftovers of an earlier run with the same process id; the result is ignored because
    // usually there is no such folder, which gives 0.
    jDirDeleteTree(sub);
    char rel[64];
    std::snprintf(rel, sizeof rel, "kvcmd%lu", GetCurrentProcessId());
    char a[MAX_PATH] = {0}, b[MAX_PATH] = {0};
    ASSERT_EQ(1, jFileMakeTempName(rel, a, "PRN"));
    ASSERT_EQ(1, jFileMakeTempName(rel, b, "PRN"));
    EXPECT_STRNE(a, b);
    EXPECT_EQ(0, _strnicmp(a, sub, std::strlen(sub)));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a));
    EXPECT_EQ(0, jFileMakeTempName(rel, nullptr, "PRN"));
    EXPECT_EQ(0, jFileMakeTempName(rel, a, nullptr));
    char plain[MAX_PATH];
    EXPECT_EQ(1, jFileMakeTempName(nullptr, plain, "PRN"));
    DeleteFileA(plain);
    // Both temporary files are still inside, so this also checks that a folder with contents goes.
    EXPECT_EQ(1, jDirDeleteTree(sub));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sub));
}

TEST(SysHelpers, DeleteTreeStopsAtAReadOnlyFile)
{
    char tmp[MAX_PATH], root[MAX_PATH], deep[MAX_PATH], file[MAX_PATH], ro[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::snprintf(root, sizeof root, "%skvtree%lu", tmp, GetCurrentProcessId());
    std::snprintf(deep, sizeof deep, "%s\\a", root);
    std::snprintf(file, sizeof file, "%s\\a\\f.txt", root);
    std::snprintf(ro, sizeof ro, "%s\\ro.txt", root);
    CreateDirectoryA(root, NULL);
    CreateDirectoryA(deep, NULL);
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CloseHandle(h);
    // Windows will not delete a file with the read-only attribute, so the root cannot be emptied
    // until it is cleared below.
    h = CreateFileA(ro, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, NULL);
    CloseHandle(h);
    EXPECT_EQ(0, jDirDeleteTree(root));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(root));
    SetFileAttributesA(ro, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(1, jDirDeleteTree(root));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(root));
    EXPECT_EQ(0, jDirDeleteTree(root));
}

TEST(SysHelpers, PrinterAndOwnerQueriesDoNotFailOnNulls)
{
    char name[260] = {0}, port[260] = {0};
    if (jSysGetDefaultPrinter(name, port)) {
        EXPECT_NE(0, name[0]);
        char n2[260] = {0};
        jPrnGetNames(name, n2, nullptr, nullptr);
    }
    EXPECT_EQ(0, jPrnGetNames("", nullptr, nullptr, nullptr));
    char owner[260] = {0}, org[260] = {0};
    // The owner's name differs between machines, so these calls only have to return.
    jSysGetRegisteredOwner(owner, nullptr, org);
    jSysGetRegisteredOwner(nullptr, nullptr, nullptr);
}

}  // namespace
