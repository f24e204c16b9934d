// The real program under the test display: it starts with the menu of its interface mode and
// the installed list files, writes its settings at exit, and a setting changed between two
// runs is there in the next one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kvtest.h"

namespace {

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

std::string readFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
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

void writeFile(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
    CloseHandle(h);
}

struct ProgramRun {
    PROCESS_INFORMATION pi = {};
    HWND frame = NULL;
};

HWND findFrame(DWORD pid)
{
    HWND w = NULL;
    while ((w = FindWindowExA(NULL, w, "KAVIRA30J", NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid && IsWindowVisible(w))
            return w;
    }
    return NULL;
}

bool start(ProgramRun& r)
{
    std::wstring exe = kvDistPath(L"KVFRONT.exe");
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (!CreateProcessW(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, kvDistDir().c_str(), &si, &r.pi))
        return false;
    for (int i = 0; i < 300 && !r.frame; ++i) {
        Sleep(50);
        r.frame = findFrame(r.pi.dwProcessId);
    }
    return r.frame != NULL;
}

DWORD stop(ProgramRun& r)
{
    if (r.frame)
        PostMessageA(r.frame, WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(r.pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(r.pi.hProcess, 99);
    GetExitCodeProcess(r.pi.hProcess, &code);
    CloseHandle(r.pi.hThread);
    CloseHandle(r.pi.hProcess);
    return code;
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
    std::string env = narrow(kvDistDir()) + "\\KVFRONT.env";
    std::string papers = narrow(kvDistDir()) + "\\KVFRONTPaper.env";
    DeleteFileA(env.c_str());
    DeleteFileA(papers.c_str());
    // Internet functions already answered, so no question stops the start.
    writeFile(env, "NETENV      = 0\r\n");

    ProgramRun first;
    ASSERT_TRUE(start(first));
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
    ASSERT_TRUE(start(second));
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
