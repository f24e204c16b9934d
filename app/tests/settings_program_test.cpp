// The real program under the test display: it starts with the menu of its interface mode and
// the installed list files, writes its settings at exit, and a setting changed between two
// runs is there in the next one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kvtest.h"

namespace {

std::string readFile(const std::string& path)
{
    return kvReadFile(std::wstring(path.begin(), path.end()));
}

void writeFile(const std::string& path, const std::string& text)
{
    std::wstring w(path.begin(), path.end());
    ASSERT_TRUE(kvWriteFile(w, text));
}

struct ProgramRun : KvProcess {
    HWND frame = NULL;
};

// Started from the test's own copy of the layout, where it writes its settings.
bool start(ProgramRun& r, const std::wstring& dir)
{
    if (!kvStart(r, dir + L"\\KVFRONT.exe", L"", dir))
        return false;
    r.frame = kvWaitTop(r, "KAVIRA30J", 15000, true);
    return r.frame != NULL;
}

DWORD stop(ProgramRun& r)
{
    if (r.frame)
        PostMessageA(r.frame, WM_CLOSE, 0, 0);
    return kvWaitExit(r, 20000);
}

std::string valueOf(const std::string& file, const std::string& lead)
{
    size_t at = file.find("\r\n" + lead);
    if (at == std::string::npos)
        return "<missing>";
    at += 2 + lead.size();
    return file.substr(at, file.find("\r\n", at) - at);
}

TEST(SettingsProgram, SettingsOfOneRunAreThereInTheNext)
{
    std::wstring dir = kvProgramCopy(L"settings");
    std::string env = kvNarrow(dir) + "\\KVFRONT.env";
    std::string papers = kvNarrow(dir) + "\\KVFRONTPaper.env";
    DeleteFileA(env.c_str());
    DeleteFileA(papers.c_str());
    // Internet functions already answered, so no question stops the start.
    writeFile(env, "NETENV      = 0\r\n");

    ProgramRun first;
    ASSERT_TRUE(start(first, dir));
    // The frame has its menu (the menu's items cannot be read from another process under
    // Wine; the sets themselves are checked in the frame tests).
    EXPECT_TRUE(GetMenu(first.frame) != NULL);
    EXPECT_EQ(0u, stop(first));
    std::string written = readFile(env);
    ASSERT_NE("<none>", written);
    // The first paper of the installed catalogue became the default paper.
    EXPECT_EQ("Rolljet R50WIDE", valueOf(written, "PAPERMCN    = "));
    EXPECT_EQ("500.00", valueOf(written, "PAPERW      = "));
    EXPECT_EQ("1", valueOf(written, "APPMODE     = "));
    EXPECT_EQ("0", valueOf(written, "NETENV      = "));

    // Changed between the runs: the next run reads it and writes it back.
    std::string changed = written;
    changed.replace(changed.find("APPMODE     = 1"), 15, "APPMODE     = 0");
    changed.replace(changed.find("UNDOMAX     = "), 15, "UNDOMAX     = 9");
    writeFile(env, changed);
    writeFile(papers, "\"Mine, wide\",300.00,120.50\r\n");

    ProgramRun second;
    ASSERT_TRUE(start(second, dir));
    EXPECT_TRUE(GetMenu(second.frame) != NULL);
    EXPECT_EQ(0u, stop(second));
    written = readFile(env);
    EXPECT_EQ("0", valueOf(written, "APPMODE     = "));
    EXPECT_EQ("9", valueOf(written, "UNDOMAX     = "));
    EXPECT_EQ("\"Mine, wide\",300.00,120.50\r\n", readFile(papers));
    DeleteFileA(env.c_str());
    DeleteFileA(papers.c_str());
}

}  // namespace
