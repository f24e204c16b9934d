// A newcomer's first print: KVFRONT from a fresh copy of the installed layout (no machine set
// up yet) prints a document on the default roll printer through File > Print. The job goes to
// the printer station, and its stream lands where the README says: one file in the folder
// Output beside the program. firstprint-check.sh then turns that file into a picture with the
// project's stream tool and compares it with the drawing.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "jbase.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "kvids.h"
#include "kvtest.h"
#include "printdlgids.h"

namespace {

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A document on a 100 x 60 mm paper holding one black rectangle of 40 x 30 mm, 20 mm from the
// paper's left edge and 10 mm above its bottom edge.
bool makeDoc(const std::string& path)
{
    jDrawOpen(NULL, NULL);
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 1000;
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    ViewPaper paper = *jViewGetPaper(gdb);
    paper.w = 100.0f;
    paper.h = 60.0f;
    paper.crPaper = RGB(255, 255, 255);
    jViewSetPaper(gdb, &paper);
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, paper.x + 20, paper.y + 10, DPT_START);
    jVectAddPoint(v, paper.x + 60, paper.y + 10, DPT_LINE);
    jVectAddPoint(v, paper.x + 60, paper.y + 40, DPT_LINE);
    jVectAddPoint(v, paper.x + 20, paper.y + 40, DPT_LINE);
    jVectSetLoop(v);
    const int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    jEditSetColorRGB(gdb, id, RGB(0, 0, 0));
    jEditSetPaint(gdb, id, 0, 1);
    const bool ok = jFileSave(gdb, 0x10, 0, path.c_str(), -1) != 0;
    jDrawGDBClose(gdb);
    jDrawClose();
    return ok;
}

struct FindDlg {
    DWORD pid;
    int control;  // 0: any dialog of the process
    HWND found;
};

BOOL CALLBACK findDlgProc(HWND h, LPARAM lp)
{
    auto* f = reinterpret_cast<FindDlg*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (pid == f->pid && IsWindowVisible(h) && strcmp(cls, "#32770") == 0 && (!f->control || GetDlgItem(h, f->control))) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND findDialog(DWORD pid, int control)
{
    FindDlg f = {pid, control, NULL};
    EnumWindows(findDlgProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::string dialogText(HWND box)
{
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}


// The Unix form of a path on the drive Wine gives the Unix root ("Z:\work\x" -> "/work/x").
std::string unixPath(std::string p)
{
    if (p.size() > 2 && (p[0] == 'Z' || p[0] == 'z') && p[1] == ':')
        p.erase(0, 2);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Deletes a folder's files that match a pattern (by their wide names: a print may be named
// after a Japanese document).
void deleteFiles(const std::wstring& folder, const wchar_t* pattern)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\" + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + fd.cFileName).c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

}  // namespace

TEST(FirstPrint, ARollPrintOnAFreshSetUpLandsInTheOutputFolder)
{
    char handover[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("KV_FIRSTPRINT_OUT", handover, sizeof handover))
        GTEST_SKIP() << "no handover file for the picture check";
    DeleteFileA(handover);  // no earlier run's file may stand for this one

    const std::wstring dirW = kvProgramCopy(L"first print");
    const std::string dir = kvNarrow(dirW);
    // Fresh: no machine set up, nothing printed yet (a build whose programs were run by hand
    // holds their prints and jobs; the copy starts without them).
    const struct {
        const wchar_t* folder;
        const wchar_t* files;
    } used[] = {{L"\\printer", L"_*.rgs"}, {L"\\Output", L"*"}, {L"\\HotFolder", L"*"}, {L"\\HotFolder\\Done", L"*"}};
    for (const auto& u : used)
        deleteFiles(dirW + u.folder, u.files);
    ASSERT_TRUE(kvFileNames(dir + "\\Output", "*").empty());
    ASSERT_TRUE(kvFileNames(dir + "\\HotFolder\\Done", "*").empty());
    kvWriteFile(dirW + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    const std::string doc = dir + "\\first print.dgx";
    ASSERT_TRUE(makeDoc(doc));

    KvProcess kv;
    ASSERT_TRUE(kvStart(kv, dirW + L"\\KVFRONT.exe", L"\"" + wide(doc) + L"\"", dirW));
    HWND frame = kvWaitTop(kv, "KAVIRA30J", 30000, true);
    ASSERT_NE(frame, nullptr);
    Sleep(1500);  // the start's own posted commands first

    // File > Print, as the menu sends it; OK on the machine the dialog offers first.
    std::string machine;
    std::vector<std::string> boxes;
    std::atomic<bool> stop(false);
    std::thread user([&] {
        HWND dlg = NULL;
        for (int i = 0; i < 400 && !dlg; ++i, Sleep(50))
            dlg = findDialog(kv.pi.dwProcessId, IDC_PRN_MACHINE);
        if (!dlg)
            return;
        Sleep(500);
        HWND combo = GetDlgItem(dlg, IDC_PRN_MACHINE);
        wchar_t name[128] = L"";
        const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (sel >= 0 && SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0) < 128)
            SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(name));
        machine = kvNarrow(name);
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Any message box that follows is read and answered, so that the test fails, not hangs.
        while (!stop) {
            HWND box = findDialog(kv.pi.dwProcessId, 0xFFFF);
            if (box && !GetDlgItem(box, IDC_PRN_MACHINE)) {
                boxes.push_back(dialogText(box));
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                Sleep(300);
            }
            Sleep(50);
        }
    });
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_FILE_PRINT, 0), 0);

    // The station prints the job into the Output folder: one file, named after the document.
    std::vector<std::string> out;
    for (int i = 0; i < 1200 && out.empty(); ++i, Sleep(100))
        out = kvFileNames(dir + "\\Output", "*.prn");
    for (int i = 0; i < 300 && kvFileNames(dir + "\\HotFolder\\Done", "*.psx").empty(); ++i)
        Sleep(100);
    stop = true;
    user.join();
    EXPECT_NE(machine.find("Rolljet R50WIDE"), std::string::npos) << machine;
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(out.size(), 1u) << "the job's stream is not in " << dir << "\\Output";
    EXPECT_EQ(out[0].compare(0, 12, "first print "), 0) << out[0];
    EXPECT_TRUE(kvFileNames(dir + "\\Output", "*.part").empty());
    EXPECT_EQ(kvFileNames(dir + "\\HotFolder\\Done", "*.psx").size(), 1u);
    const std::string log = kvReadFile(dirW + L"\\HotFolder\\Jobdock.log");
    EXPECT_NE(log.find("\tprinted"), std::string::npos) << log;

    // The check's input, beside the handover file (this test's folders go when it ends): the
    // stream, and where the drawing's rectangle lies on the paper (mm, from its bottom left).
    std::string copy = handover;
    copy = copy.substr(0, copy.find_last_of('\\') + 1) + "first print.prn";
    ASSERT_TRUE(CopyFileA((dir + "\\Output\\" + out[0]).c_str(), copy.c_str(), FALSE));
    kvWriteFile(wide(handover), "stream " + unixPath(copy) + "\npaper 100 60\nrect 20 10 60 40\n");
    PostMessageA(frame, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(kv.pi.hProcess, 15000) != WAIT_OBJECT_0) {
        // A question about the document: not saved.
        if (HWND box = findDialog(kv.pi.dwProcessId, 0xFFFF))
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        WaitForSingleObject(kv.pi.hProcess, 15000);
    }
}
