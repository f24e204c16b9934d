// File > Strip print as a user gives it: KVFRONT writes a copy of the active drawing with the
// colour profiles it converts with, starts StripRunner on it and stays disabled while it runs;
// when StripRunner closes, KVFRONT is enabled again and the copy is gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "jdevice.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jdrawpdev.h"
#include "kvtest.h"
#include "stripdesign.h"

namespace {

// The hand-over copies waiting in the temporary folder "kv3".
std::vector<std::string> handOvers()
{
    char tmp[MAX_PATH] = "";
    GetTempPathA(sizeof tmp, tmp);
    std::string pattern = std::string(tmp) + "kv3\\PRN*.dgx";
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    do
        out.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return out;
}

struct Acc {
    int id;
    HWND found;
};

BOOL CALLBACK findId(HWND w, LPARAM lp)
{
    auto* a = reinterpret_cast<Acc*>(lp);
    if (!a->found && GetDlgCtrlID(w) == a->id)
        a->found = w;
    return TRUE;
}

std::wstring textW(HWND w)
{
    wchar_t b[200] = L"";
    if (w)
        SendMessageW(w, WM_GETTEXT, 200, reinterpret_cast<LPARAM>(b));
    return b;
}

bool waitFor(const std::function<bool()>& cond, DWORD ms)
{
    for (DWORD t = 0; t < ms; t += 100) {
        if (cond())
            return true;
        Sleep(100);
    }
    return cond();
}

// The colour block of the hand-over copy: its tag and the profile pair.
struct HandedColour {
    char tag[4];
    PfSettings pf;
};
static_assert(sizeof(HandedColour) == 528, "colour block");

// KVFRONT of the layout dir started on doc, once its document window is open; NULL when not.
HWND openInKvfront(KvProcess& kv, const std::wstring& dir, const std::string& doc)
{
    if (!kvStart(kv, dir + L"\\KVFRONT.exe", L"\"" + std::wstring(doc.begin(), doc.end()) + L"\"", dir))
        return NULL;
    HWND frame = kvWaitTop(kv, "KAVIRA30J", 30000, true);
    HWND client = frame ? GetDlgItem(frame, 121) : NULL;
    return client && waitFor([&] { return GetWindow(client, GW_CHILD) != NULL; }, 15000) ? frame : NULL;
}

// Whether StripRunner's window comes to show a design of that width (its text 1028); *shown
// the last text seen.
bool showsWidth(HWND strip, const wchar_t* width, std::wstring* shown)
{
    return waitFor(
        [&] {
            Acc a{1028, NULL};
            EnumChildWindows(strip, findId, reinterpret_cast<LPARAM>(&a));
            *shown = textW(a.found);
            return *shown == width;
        },
        15000);
}

TEST(StripHandOver, KvfrontWaitsDisabledAndCleansUp)
{
    std::wstring dir = kvProgramCopy(L"handover");
    kvWriteFile(dir + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    // The profiles chosen in Preferences, as the settings file keeps them.
    const std::string rgb = "Z:\\usr\\share\\color\\icc\\sRGB.icc", cmyk = kvNarrow(dir) + "\\printer.icc";
    ASSERT_TRUE(CopyFileA("Z:\\usr\\share\\color\\icc\\ghostscript\\default_cmyk.icc", cmyk.c_str(), FALSE))
        << "Ghostscript's default_cmyk.icc (ghostscript)";
    kvWriteFile(dir + L"\\KVFRONT.env", "NETENV      = 0\r\nPF_RGB      = " + rgb + "\r\nPF_CMYK     = " + cmyk +
                                              "\r\nPF_INTENT   = 1\r\n");
    std::string doc = kvNarrow(dir) + "\\sign.dgx";
    ASSERT_TRUE(stripDesignWrite(doc, 100, 50));
    for (const std::string& f : handOvers()) {
        char tmp[MAX_PATH] = "";
        GetTempPathA(sizeof tmp, tmp);
        DeleteFileA((std::string(tmp) + "kv3\\" + f).c_str());
    }
    KvProcess kv;
    HWND frame = openInKvfront(kv, dir, doc);
    ASSERT_NE(frame, nullptr) << "the document opens";

    PostMessageA(frame, WM_COMMAND, 40450, 0);
    HWND strip = NULL;
    ASSERT_TRUE(waitFor([&] { return (strip = kvFindTop(0, "VT_STRIPRUNNER", true)) != NULL; }, 30000))
        << "StripRunner starts";
    EXPECT_FALSE(IsWindowEnabled(frame)) << "KVFRONT is disabled while it runs";
    const std::vector<std::string> copies = handOvers();
    ASSERT_EQ(copies.size(), 1u) << "the hand-over copy waits in kv3";
    {
        // StripRunner prints in its own process: the profiles go with the copy.
        char tmp[MAX_PATH] = "";
        GetTempPathA(sizeof tmp, tmp);
        HandedColour c = {};
        EXPECT_EQ(jFileLoadDGXTag((std::string(tmp) + "kv3\\" + copies[0]).c_str(), "kvpdevcol", &c, sizeof c), 1);
        EXPECT_EQ(std::string(c.tag, 4), "PCL1");
        EXPECT_STREQ(c.pf.szPfRgb, rgb.c_str());
        EXPECT_STREQ(c.pf.szPfCmyk, cmyk.c_str());
        EXPECT_EQ(c.pf.nPfIntent, 1);
    }
    std::wstring shown;
    ASSERT_TRUE(showsWidth(strip, L"100.00mm", &shown)) << "StripRunner shows the drawing: " << kvNarrow(shown);
    // KVFRONT still answers while it waits.
    DWORD_PTR r = 0;
    EXPECT_NE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r), 0);
    // Closing KVFRONT now is refused: the strip program comes forward instead.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    Sleep(500);
    EXPECT_TRUE(IsWindow(frame));

    PostMessageW(strip, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(frame) != FALSE; }, 20000)) << "enabled again";
    EXPECT_TRUE(handOvers().empty()) << "the copy is gone";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    kvWaitExit(kv, 20000);
}

// The message box a process shows (its static text 0xFFFF) whose text holds part, or NULL.
HWND boxSaying(DWORD pid, const wchar_t* part)
{
    HWND box = kvFindTop(pid, "#32770", true);
    HWND label = box ? GetDlgItem(box, 0xFFFF) : NULL;
    return label && textW(label).find(part) != std::wstring::npos ? box : NULL;
}

// The strip's print from KVFRONT's hand-over carries the document's name, not its copy's
// temporary one ("PRN7B15.tmp ....prn" in the Output folder), and StripRunner says which file
// it made.
TEST(StripHandOver, TheStripsPrintIsNamedAfterTheDocument)
{
    std::wstring dir = kvProgramCopy(L"handovername");
    kvWriteFile(dir + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    const std::string folder = kvNarrow(dir) + "\\strip out";
    {
        // The Rolljet R50WIDE StripRunner starts on prints into a folder.
        HMCNDIR mcn = jdxPdevMcnOpenDir((kvNarrow(dir) + "\\printer").c_str(), 1);
        ASSERT_NE(mcn, nullptr);
        bool set = false;
        for (int i = 0; i < jdxPdevMcnGetNum(mcn); ++i) {
            MachineRecord m = *jdxPdevMcnGetMcnInfo(mcn, i);
            if (strcmp(m.szName, "Rolljet R50WIDE") != 0 || (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m)))
                continue;
            auto setPort = kvProc<int (*)(MachineRecord*, const char*, const char*)>(GetModuleHandleW(L"RJR50.dll"),
                                                                                    "jPrintSetPort");
            set = setPort && setPort(&m, "", (folder + "\\").c_str()) && jPdeviceSaveMachine(&m);
            jPdeviceCloseMachine(&m);
        }
        jdxPdevMcnClose(mcn);
        ASSERT_TRUE(set);
    }
    std::string doc = kvNarrow(dir) + "\\sign.dgx";
    ASSERT_TRUE(stripDesignWrite(doc, 100, 50));
    KvProcess kv;
    HWND frame = openInKvfront(kv, dir, doc);
    ASSERT_NE(frame, nullptr) << "the document opens";
    PostMessageA(frame, WM_COMMAND, 40450, 0);
    HWND strip = NULL;
    ASSERT_TRUE(waitFor([&] { return (strip = kvFindTop(0, "VT_STRIPRUNNER", true)) != NULL; }, 30000)) << "StripRunner starts";
    DWORD pid = 0;
    GetWindowThreadProcessId(strip, &pid);
    // However the test ends, StripRunner does not stay behind (KVFRONT is ended at the end).
    struct StripEnds {
        DWORD pid;
        ~StripEnds()
        {
            HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
            if (h && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
                TerminateProcess(h, 99);
            if (h)
                CloseHandle(h);
        }
    } stripEnds{pid};
    std::wstring shown;
    ASSERT_TRUE(showsWidth(strip, L"100.00mm", &shown)) << "StripRunner shows the drawing: " << kvNarrow(shown);

    PostMessageW(strip, WM_COMMAND, 102, 0);  // Print
    HWND box = NULL;
    ASSERT_TRUE(waitFor([&] { return (box = boxSaying(pid, L"プリントを実行します")) != NULL; }, 15000));
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    std::vector<std::string> made;
    ASSERT_TRUE(waitFor([&] { return (made = kvFileNames(folder, "*.prn")).size() == 1; }, 60000)) << "no print";
    EXPECT_EQ(made[0].compare(0, 5, "sign "), 0) << made[0];
    const std::string path = folder + "\\" + made[0];
    ASSERT_TRUE(waitFor([&] { return (box = boxSaying(pid, L"出力しました")) != NULL; }, 60000)) << "no word of the print's file";
    const std::wstring said = textW(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(said.find(L"「sign」"), std::wstring::npos) << kvNarrow(said);
    EXPECT_NE(said.find(std::wstring(path.begin(), path.end())), std::wstring::npos) << kvNarrow(said);

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    PostMessageW(strip, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(frame) != FALSE; }, 20000)) << "enabled again";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    kvWaitExit(kv, 20000);
}

}  // namespace
