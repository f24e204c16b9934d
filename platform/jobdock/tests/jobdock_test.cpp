// The printer station on a copy of the installed layout: a hot-folder job is printed to the
// machine it names and only then moved to Done; a job that cannot print stays, marked failed,
// with the reason in the log; a cancelled job stays and the log says so.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "kvtest.h"
#include "pdev_job.h"
#include "rjdecode.h"

namespace {

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    return WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL) ? buf : "";
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& p)
{
    return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HGDB openGdb()
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 10000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

int rect(HGDB gdb, float x0, float y0, float x1, float y1)
{
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, x0, y0, DPT_START);
    jVectAddPoint(v, x1, y0, DPT_LINE);
    jVectAddPoint(v, x1, y1, DPT_LINE);
    jVectAddPoint(v, x0, y1, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    jEditSetPaint(gdb, id, 0, 1);
    jEditSetColorRGB(gdb, id, RGB(0, 0, 0));
    return id;
}

struct BoxFind {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK findBox(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<BoxFind*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (owner == f->pid && strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, 0xFFFF)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// The texts of the message boxes a process shows, each answered with OK as it comes, while the
// record lives.
struct BoxWatch {
    DWORD pid;
    std::vector<std::string> texts;
    std::vector<std::wstring> wtexts;  // the same in Unicode, as the user reads them
    std::atomic<bool> stop{false};
    std::thread t;
    explicit BoxWatch(DWORD p) : pid(p)
    {
        t = std::thread([this] {
            while (!stop) {
                BoxFind f = {pid, NULL};
                EnumWindows(findBox, reinterpret_cast<LPARAM>(&f));
                if (f.found) {
                    char text[4096] = "";
                    GetDlgItemTextA(f.found, 0xFFFF, text, sizeof text);
                    texts.push_back(text);
                    wchar_t wtext[4096] = L"";
                    GetDlgItemTextW(f.found, 0xFFFF, wtext, 4096);
                    wtexts.push_back(wtext);
                    PostMessageA(f.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    Sleep(300);
                }
                Sleep(30);
            }
        });
    }
    // Stops watching; the texts seen.
    std::vector<std::string> end(std::vector<std::wstring>* wide = NULL)
    {
        stop = true;
        if (t.joinable())
            t.join();
        if (wide)
            *wide = wtexts;
        return texts;
    }
    ~BoxWatch() { end(); }
};

// A layout of its own: the programs, the machine folder with RJR50, whose first machine sends
// its stream to the given device (a printer queue) or port (a file).
struct Station {
    std::string root, hot, mcnFolder, machineName;
    // The program run() starts, from the layout, and its arguments.
    std::string program = "Jobdock.exe", args;
    std::vector<std::string> boxes;  // the messages of the last run()
    std::vector<std::wstring> wboxes;  // the same in Unicode
    MachineRecord machine = {};
    HMCNDIR dir = NULL;
    int index = -1;
    bool setUp(const char* name, const char* device, const char* port)
    {
        root = narrow(kvTempDir()) + "\\" + name;
        CreateDirectoryA(root.c_str(), NULL);
        kvCopyLayout(std::wstring(root.begin(), root.end()));
        hot = root + "\\HotFolder";
        CreateDirectoryA(hot.c_str(), NULL);
        mcnFolder = root + "\\Printer";
        jPdevSetMcnFolder(mcnFolder.c_str());
        dir = jdxPdevMcnOpenDir(mcnFolder.c_str(), 1);
        if (!dir || jdxPdevMcnGetNum(dir) < 1)
            return false;
        index = 0;
        machine = *jdxPdevMcnGetMcnInfo(dir, 0);
        machineName = machine.szName;
        MachineRecord m = machine;
        if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
            return false;
        typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
        auto setPort = kvProc<SetPortFn>(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort");
        bool ok = setPort && setPort(&m, device, port) && jPdeviceSaveMachine(&m);
        jPdeviceCloseMachine(&m);
        return ok;
    }
    // A job as KVFRONT leaves it: the drawing, the device, its settings.
    bool submit(const char* name, float w, float h, float rx0, float ry0, float rx1, float ry1, const char* machineOverride = NULL,
                const char* document = NULL)
    {
        HGDB gdb = openGdb();
        rect(gdb, rx0, ry0, rx1, ry1);
        HPDEV dev = jPdevOpen();
        const float area[4] = {0, 0, w, h};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        jPdevSetObj(dev, -1, 0);
        bool ok = jPdevSelectMcn(dev, dir, index) != 0;
        if (document) {
            std::unique_ptr<PdevDevInfo> di(new PdevDevInfo);
            ok = ok && jPdevGetDevInfo(dev, di.get());
            strcpy(di->szJob, document);
            ok = ok && jPdevSetDevInfo(dev, di.get());
        }
        std::string tmp = hot + "\\" + name + ".tmp", path = hot + "\\" + name + ".psx";
        ok = ok && jFileSave(gdb, 0x10, 0, tmp.c_str(), -1) && jFileSaveDGXDev(tmp.c_str(), dev) &&
             jFileSaveDGXDevSetting(tmp.c_str(), dev);
        if (ok && machineOverride) {
            // The same job naming a machine this folder does not have.
            HPDEV other = jPdevOpen();
            MachineRecord fake = machine;
            strcpy(fake.szName, machineOverride);
            HMCNDIR d2 = jdxPdevMcnOpenDir(mcnFolder.c_str(), 1);
            int i = jdxPdevMcnAdd(d2, &fake);
            jPdevSetArea(other, area);
            ok = jPdevSelectMcn(other, d2, i) && jFileSaveDGXDev(tmp.c_str(), other);
            jdxPdevMcnClose(d2);
            jPdevClose(other);
        }
        ok = ok && MoveFileA(tmp.c_str(), path.c_str());
        jPdevClose(dev);
        jDrawGDBClose(gdb);
        return ok;
    }
    // Starts the station as KVFRONT does.
    bool start(PROCESS_INFORMATION* pi)
    {
        std::string exe = root + "\\" + program;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        *pi = {};
        std::string cmd = args.empty() ? "" : "\"" + exe + "\" " + args;
        return CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, root.c_str(), &si, pi) != 0;
    }
    // The station of a full disk (JobdockFullDisk beside this test program) in the layout, run()
    // with args ("--hot-full", "--port-full").
    bool onFullDisk(const char* fullArgs)
    {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(NULL, self, sizeof self);
        std::string from = self;
        from = from.substr(0, from.rfind('\\')) + "\\JobdockFullDisk.exe";
        program = "JobdockFullDisk.exe";
        args = fullArgs;
        return CopyFileA(from.c_str(), (root + "\\" + program).c_str(), FALSE) != 0;
    }
    // The station's window once it says that no job waits (its first line), or NULL.
    static HWND waitIdle(DWORD pid, int ms)
    {
        for (int i = 0; i < ms / 50; ++i) {
            HWND w = NULL;
            while ((w = FindWindowExA(NULL, w, "KvJobdock", NULL)) != NULL) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                char text[128] = "";
                GetWindowTextA(FindWindowExA(w, NULL, "STATIC", NULL), text, sizeof text);
                if (owner == pid && strncmp(text, "No jobs waiting.", 16) == 0)
                    return w;
            }
            Sleep(50);
        }
        return NULL;
    }
    // Starts the station as KVFRONT does and waits for it; its exit code. With nothing to print
    // the station waits for the user: closeIdle closes it then, as the user would.
    int run(std::atomic<bool>* cancel = NULL, bool closeIdle = false)
    {
        PROCESS_INFORMATION pi;
        if (!start(&pi))
            return -100;
        std::unique_ptr<BoxWatch> watch(new BoxWatch(pi.dwProcessId));
        if (closeIdle) {
            HWND w = waitIdle(pi.dwProcessId, 60000);
            EXPECT_TRUE(w) << "the station did not say that no job waits";
            if (w)
                PostMessageA(w, WM_CLOSE, 0, 0);
        }
        std::thread user;
        if (cancel)
            user = std::thread([&] {
                for (int i = 0; i < 1200 && !*cancel; ++i) {
                    HWND w = FindWindowW(L"KvProgressWnd", NULL);
                    if (w) {
                        // Pressed as soon as the window shows: a roll job now prints metres a
                        // second. KV_SHOT_PAUSE_MS leaves the windows up for a screenshot
                        // taken by hand.
                        char pause[16] = "";
                        GetEnvironmentVariableA("KV_SHOT_PAUSE_MS", pause, sizeof pause);
                        if (pause[0])
                            Sleep(static_cast<DWORD>(atoi(pause)));
                        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                        *cancel = true;
                    }
                    Sleep(50);
                }
            });
        // A station that never ends (it took failed jobs again and again) is stopped.
        const bool ended = WaitForSingleObject(pi.hProcess, 180000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "the station did not end; its log:\n" << readAll(hot + "\\Jobdock.log");
        if (!ended) {
            TerminateProcess(pi.hProcess, 0xDEAD);
            WaitForSingleObject(pi.hProcess, 30000);
        }
        boxes = watch->end(&wboxes);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        if (cancel) {
            *cancel = true;
            user.join();
        }
        return static_cast<int>(code);
    }
    ~Station()
    {
        if (dir)
            jdxPdevMcnClose(dir);
    }
};

struct Box {
    int rows = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

bool decode(const std::string& bytes, int height, Box* b, std::vector<RjCmd>* cmds)
{
    if (!rjDecode(bytes, *cmds))
        return false;
    for (const RjCmd& c : *cmds) {
        if (c.name != "T")
            continue;
        int y = height - 1 - b->rows++;
        for (size_t x = 0; x < c.dots.size() * 8; ++x)
            if ((c.dots[x >> 3] >> (7 - (x & 7))) & 1) {
                b->minX = std::min<int>(b->minX, static_cast<int>(x));
                b->maxX = std::max<int>(b->maxX, static_cast<int>(x));
                b->minY = std::min(b->minY, y);
                b->maxY = std::max(b->maxY, y);
            }
    }
    return true;
}

}  // namespace

TEST(Jobdock, AJobPrintsToTheRawQueueAndThenMovesToDone)
{
    char queueName[64] = "", queueFile[MAX_PATH] = "";
    GetEnvironmentVariableA("KV_QUEUE_NAME", queueName, sizeof queueName);
    GetEnvironmentVariableA("KV_QUEUE_FILE", queueFile, sizeof queueFile);
    HANDLE printer = NULL;
    if (!queueName[0] || !OpenPrinterA(queueName, &printer, NULL))
        GTEST_SKIP() << "no printer " << queueName << " (CUPS raw queue) in this Wine prefix";
    ClosePrinter(printer);
    Station st;
    ASSERT_TRUE(st.setUp("queue", queueName, ""));
    size_t before = readAll(queueFile).size();
    // A black rectangle of 30 x 20 mm at (10, 10) on a 60 x 40 mm page.
    ASSERT_TRUE(st.submit("KV3A001", 60, 40, 10, 10, 40, 30));
    EXPECT_EQ(st.run(), 1) << readAll(st.hot + "\\Jobdock.log");
    EXPECT_FALSE(exists(st.hot + "\\KV3A001.psx"));
    EXPECT_TRUE(exists(st.hot + "\\Done\\KV3A001.psx"));
    EXPECT_NE(readAll(st.hot + "\\Jobdock.log").find("KV3A001.psx\tprinted"), std::string::npos);
    std::string got;
    for (int i = 0; i < 300; ++i) {  // the queue delivers in its own time
        got = readAll(queueFile);
        if (got.size() > before && got.size() >= before + 16 && got.compare(got.size() - 2, 2, "\x1bR") == 0)
            break;
        Sleep(100);
    }
    ASSERT_GT(got.size(), before) << "nothing reached the queue";
    const double dpmX = st.machine.nDpiX / 25.4, dpmY = st.machine.nDpiY / 25.4;
    const int height = static_cast<int>(40 * static_cast<float>(dpmY));
    Box b;
    std::vector<RjCmd> cmds;
    ASSERT_TRUE(decode(got.substr(before), height, &b, &cmds));
    EXPECT_NEAR(b.minX, 10 * dpmX, 3);
    EXPECT_NEAR(b.maxX, 40 * dpmX, 3);
    EXPECT_NEAR(b.minY, 10 * dpmY, 3);  // 30 mm up is 10 mm down from the top
    EXPECT_NEAR(b.maxY, 30 * dpmY, 3);
}

// The message and the log name the machine the job asked for (the job's own record holds it),
// a Shift-JIS name readable in the English interface too.
TEST(Jobdock, AJobForAMissingMachineStaysMarkedFailed)
{
    const struct {
        const char* folder;
        const char* machine;
    } cases[] = {{"missing", "No such machine"}, {"missingja", "ロール機 R99 (撤去済み)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Station st;
        ASSERT_TRUE(st.setUp(c.folder, "", (narrow(kvTempDir()) + "\\" + c.folder + ".prn").c_str()));
        ASSERT_TRUE(st.submit("KV3B001", 60, 40, 10, 10, 40, 30, c.machine));
        EXPECT_EQ(st.run(), -1);
        ASSERT_EQ(st.wboxes.size(), 1u) << "the failure was not shown";
        wchar_t machine[128] = L"";
        ASSERT_GT(MultiByteToWideChar(932, 0, c.machine, -1, machine, 128), 0);
        // No destination is known, so the sentence names none (no empty gap).
        const std::wstring said = std::wstring(L"(KV3B001.psx) on ") + machine + L" could not be printed: ";
        EXPECT_NE(st.wboxes[0].find(said), std::wstring::npos);
        EXPECT_TRUE(exists(st.hot + "\\KV3B001.psx"));
        EXPECT_FALSE(exists(st.hot + "\\Done\\KV3B001.psx"));
        std::string mark = readAll(st.hot + "\\KV3B001.psx.failed");
        EXPECT_FALSE(mark.empty());
        std::string log = readAll(st.hot + "\\Jobdock.log");
        EXPECT_NE(log.find("KV3B001.psx\tfailed\t" + mark + "\tKV3B001\t" + c.machine + "\t"), std::string::npos) << log;
        // A marked job is not tried again.
        EXPECT_EQ(st.run(NULL, true), 0);
    }
}

// File > Printer Window starts the station with nothing to print: it stays open saying so, with
// the log's last outcome, prints a job that arrives meanwhile, and ends when the user closes it
// (it used to end at once, and the command seemed to do nothing). Closing is refused while a job
// prints.
TEST(Jobdock, OpenedWithNothingToPrintItWaitsPrintsWhatArrivesAndEndsWhenClosed)
{
    Station st;
    const std::string folder = narrow(kvTempDir()) + "\\idle out";
    ASSERT_TRUE(st.setUp("idle", "", (folder + "\\").c_str()));
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(st.start(&pi));
    HWND w = Station::waitIdle(pi.dwProcessId, 60000);
    ASSERT_TRUE(w) << "no window saying that no job waits";
    EXPECT_TRUE(IsWindowVisible(w));
    ASSERT_TRUE(st.submit("KV3F001", 60, 40, 10, 10, 40, 30, NULL, "shop front"));
    bool done = false;
    for (int i = 0; i < 1200 && !done; ++i) {
        done = exists(st.hot + "\\Done\\KV3F001.psx");
        Sleep(50);
    }
    EXPECT_TRUE(done) << readAll(st.hot + "\\Jobdock.log");
    EXPECT_EQ(Station::waitIdle(pi.dwProcessId, 30000), w) << "waiting again after the job";
    // The second line shows the log's last outcome: the document, the job, the machine and the
    // file the folder port made for it.
    const std::vector<std::string> made = kvFileNames(folder, "*.prn");
    ASSERT_EQ(made.size(), 1u);
    char last[1024] = "";
    SendMessageA(FindWindowExA(w, NULL, "EDIT", NULL), WM_GETTEXT, sizeof last, reinterpret_cast<LPARAM>(last));
    EXPECT_NE(strstr(last, ("\"shop front\" (KV3F001.psx) on " + st.machineName + " printed to " + folder + "\\" + made[0]).c_str()),
              nullptr)
        << last;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 1500), static_cast<DWORD>(WAIT_TIMEOUT)) << "it ended by itself";
    PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 1u) << "one job printed";
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    Box b;
    std::vector<RjCmd> cmds;
    EXPECT_TRUE(decode(readAll(folder + "\\" + made[0]), 0, &b, &cmds));
    EXPECT_FALSE(cmds.empty());
}

// A station left open with nothing to print holds up only its own folder: another installation's
// station prints its job meanwhile (one lock for every folder made it wait until the first was
// closed).
TEST(Jobdock, AnIdleStationDoesNotHoldUpAnotherFoldersJobs)
{
    Station idle, busy;
    ASSERT_TRUE(idle.setUp("idleA", "", (narrow(kvTempDir()) + "\\idleA.prn").c_str()));
    ASSERT_TRUE(busy.setUp("busyB", "", (narrow(kvTempDir()) + "\\busyB.prn").c_str()));
    PROCESS_INFORMATION a;
    ASSERT_TRUE(idle.start(&a));
    HWND w = Station::waitIdle(a.dwProcessId, 60000);
    EXPECT_TRUE(w) << "the first station did not say that no job waits";
    ASSERT_TRUE(busy.submit("KV3G001", 60, 40, 10, 10, 40, 30));
    PROCESS_INFORMATION b;
    ASSERT_TRUE(busy.start(&b));
    EXPECT_EQ(WaitForSingleObject(b.hProcess, 60000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the second station waited";
    DWORD code = 0;
    GetExitCodeProcess(b.hProcess, &code);
    EXPECT_EQ(code, 1u) << readAll(busy.hot + "\\Jobdock.log");
    EXPECT_TRUE(exists(busy.hot + "\\Done\\KV3G001.psx"));
    if (WaitForSingleObject(b.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(b.hProcess, 0);
    CloseHandle(b.hProcess);
    CloseHandle(b.hThread);
    if (w)
        PostMessageA(w, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(a.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(a.hProcess, 0);
    CloseHandle(a.hProcess);
    CloseHandle(a.hThread);
}

// At its start the station removes the temporary a killed job write left, and nothing else:
// not the temporary of a writer still at work (its guard is held), not a file of another form.
TEST(Jobdock, StartRemovesWhatAKilledJobWriteLeft)
{
    Station st;
    ASSERT_TRUE(st.setUp("leftover", "", (narrow(kvTempDir()) + "\\leftover.prn").c_str()));
    const std::wstring hot(st.hot.begin(), st.hot.end());
    ASSERT_TRUE(kvWriteFile(hot + L"\\KV3D001.tmp", "killed"));
    ASSERT_TRUE(kvWriteFile(hot + L"\\KV3D002.tmp", "writing"));
    ASSERT_TRUE(kvWriteFile(hot + L"\\KV3D003.tmp.txt", "other"));
    HANDLE guard = CreateFileA((st.hot + "\\KV3D002.lck").c_str(), DELETE, 0, NULL, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    ASSERT_NE(guard, INVALID_HANDLE_VALUE);
    EXPECT_EQ(st.run(NULL, true), 0);
    EXPECT_FALSE(exists(st.hot + "\\KV3D001.tmp"));
    EXPECT_EQ(readAll(st.hot + "\\KV3D002.tmp"), "writing");
    EXPECT_EQ(readAll(st.hot + "\\KV3D003.tmp.txt"), "other");
    CloseHandle(guard);
    EXPECT_FALSE(exists(st.hot + "\\KV3D002.lck"));
}

// Cancel stops a long roll job. A port file keeps what went out, closed by a valid stream end;
// a folder port keeps nothing (the file would end validly and look like the whole print, and the
// user asked for none), and nothing the station says names a file. The job stays, cancelled.
TEST(Jobdock, CancelStopsALongRollJobWithAValidStreamEnd)
{
    const struct {
        const char* name;
        bool folder;
    } cases[] = {{"cancel", false}, {"cancel folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Station st;
        const std::string out = narrow(kvTempDir()) + "\\" + c.name + (c.folder ? " out" : ".prn");
        ASSERT_TRUE(st.setUp(c.name, "", (c.folder ? out + "\\" : out).c_str()));
        // Long enough that a print that missed the Cancel would show (12 m).
        const int length = 12000;
        ASSERT_TRUE(st.submit("KV3C001", 300, length, 0, 0, 300, length));
        std::atomic<bool> cancel(false);
        EXPECT_EQ(st.run(&cancel), -1);
        EXPECT_TRUE(exists(st.hot + "\\KV3C001.psx"));
        const std::string log = readAll(st.hot + "\\Jobdock.log");
        EXPECT_NE(log.find("KV3C001.psx\tcancelled"), std::string::npos);
        EXPECT_EQ(st.boxes, std::vector<std::string>{}) << "a cancel the user chose needs no message";
        if (c.folder) {
            EXPECT_EQ(kvFileNames(out), std::vector<std::string>{}) << "the cancelled job left its file";
            EXPECT_EQ(log.find(".prn"), std::string::npos) << "a file named that is not there: " << log;
            continue;
        }
        Box b;
        std::vector<RjCmd> cmds;
        ASSERT_TRUE(decode(readAll(out), 0, &b, &cmds));
        ASSERT_FALSE(cmds.empty());
        EXPECT_EQ(cmds.back().name, "R");
        EXPECT_LT(b.rows, static_cast<int>(length * st.machine.nDpiY / 25.4));
    }
}

// Damaged jobs (a file cut short, a chunk length past the end, device blocks with counts and
// values out of range or of the wrong size, a strip run that cannot be read): each stays in the
// hot folder marked failed with its reason, nothing prints (a strip run of copies is never
// printed as one copy instead), and the station ends normally.
TEST(Jobdock, DamagedJobsStayMarkedFailed)
{
    Station st;
    ASSERT_TRUE(st.setUp("damaged", "", (narrow(kvTempDir()) + "\\damaged.prn").c_str()));
    ASSERT_TRUE(st.submit("KV3E000", 60, 40, 10, 10, 40, 30));
    const std::string sound = readAll(st.hot + "\\KV3E000.psx");
    ASSERT_GT(sound.size(), 64u);
    ASSERT_TRUE(DeleteFileA((st.hot + "\\KV3E000.psx").c_str()));
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(st.hot + "\\" + name, std::ios::binary) << bytes;
        return st.hot + "\\" + name;
    };
    write("KV3E001.psx", sound.substr(0, sound.size() / 2));
    std::string past = sound;
    past[20 + 4] = '\xFF';  // the first chunk's length
    past[20 + 7] = '\x7F';
    write("KV3E002.psx", past);
    struct Block {
        const char* name;
        std::function<void(PdevJobSetting*, PdevJobDev*)> damage;
        int shorter;  // bytes cut from the settings block
    } blocks[] = {
        {"KV3E003.psx", [](PdevJobSetting* s, PdevJobDev*) { s->nSpc = 1000000000; }, 0},
        {"KV3E004.psx", [](PdevJobSetting* s, PdevJobDev*) { s->nSpc = -1; }, 0},
        {"KV3E005.psx", [](PdevJobSetting* s, PdevJobDev*) { s->di.nTiles = 0x7FFFFFFF; }, 0},
        {"KV3E006.psx", [](PdevJobSetting* s, PdevJobDev*) { s->di.fDivW = INFINITY; }, 0},
        {"KV3E007.psx", [](PdevJobSetting*, PdevJobDev*) {}, 100},
        {"KV3E008.psx", [](PdevJobSetting*, PdevJobDev* d) { d->area[2] = NAN; }, 0},
        {"KV3E009.psx", [](PdevJobSetting*, PdevJobDev* d) { memcpy(d->tag, "XXXX", 4); }, 0},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        std::string path = write(b.name, sound);
        std::unique_ptr<PdevJobSetting> s(new PdevJobSetting);
        PdevJobDev d;
        ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kvpdevset", s.get(), sizeof *s));
        ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kvpdev", &d, sizeof d));
        b.damage(s.get(), &d);
        ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kvpdevset", s.get(), sizeof *s - b.shorter));
        ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kvpdev", &d, sizeof d));
    }
    {
        std::string path = write("KV3E010.psx", sound);
        STRIPRUN sr = {};
        sr.nCopies = 1000;  // more than a strip run holds
        sr.nRows = -1;
        sr.fRollWidth = 610.0f;
        ASSERT_EQ(1, jFileSaveDGXSrun(path.c_str(), &sr));
        STRIPRUN back;
        EXPECT_EQ(-1, jFileLoadDGXJobSrun(path.c_str(), &back));
        EXPECT_EQ(0, jFileLoadDGXJobSrun(write("KV3E011.tmp", sound).c_str(), &back)) << "no strip run";
        DeleteFileA((st.hot + "\\KV3E011.tmp").c_str());
    }
    EXPECT_EQ(st.run(), -1);
    const std::string log = readAll(st.hot + "\\Jobdock.log");
    for (int i = 1; i <= 10; ++i) {
        char name[16];
        snprintf(name, sizeof name, "KV3E%03d.psx", i);
        SCOPED_TRACE(name);
        EXPECT_TRUE(exists(st.hot + "\\" + name));
        EXPECT_FALSE(exists(st.hot + "\\Done\\" + name));
        const std::string mark = readAll(st.hot + "\\" + name + ".failed");
        EXPECT_FALSE(mark.empty());
        EXPECT_NE(log.find(std::string(name) + "\tfailed\t" + mark), std::string::npos) << log;
    }
    EXPECT_TRUE(readAll(narrow(kvTempDir()) + "\\damaged.prn").empty()) << "nothing printed";
}

// ---- a station stopped while it prints -------------------------------------------------------

namespace {

// The bytes of a port file another program may still be writing ("" while there is none).
std::string readShared(const std::string& path)
{
    const std::string bytes = kvReadFile(std::wstring(path.begin(), path.end()));
    return bytes == "<none>" ? "" : bytes;
}

// The page streams a port file holds, in order: the page width in dots of each and whether it
// is whole (header to trailer) or a fragment a stopped print left.
struct PortStream {
    int width = -1;
    bool whole = false;
};
std::vector<PortStream> portStreams(const std::string& bytes)
{
    static const char kHeader[] = "\x1bR\x1bP010\x1bM0";
    const size_t hl = sizeof kHeader - 1;
    std::vector<size_t> at;
    for (size_t i = bytes.find(kHeader, 0, hl); i != std::string::npos; i = bytes.find(kHeader, i + 1, hl))
        at.push_back(i);
    std::vector<PortStream> out;
    for (size_t k = 0; k < at.size(); ++k) {
        const std::string part = bytes.substr(at[k], (k + 1 < at.size() ? at[k + 1] : bytes.size()) - at[k]);
        PortStream s;
        if (part.size() >= hl + 2)
            s.width = static_cast<unsigned char>(part[hl]) << 8 | static_cast<unsigned char>(part[hl + 1]);
        std::vector<RjCmd> cmds;
        s.whole = rjDecode(part, cmds) && cmds.size() > 2 && cmds.back().name == "R" &&
                  std::find_if(cmds.begin(), cmds.end(), [](const RjCmd& c) { return c.name == "W"; }) != cmds.end();
        out.push_back(s);
    }
    return out;
}

// Ends a station run that may wait for the user: closed once it says that no job waits.
// Its messages, answered, go into *boxes.
DWORD finishStation(PROCESS_INFORMATION& pi, std::vector<std::string>* boxes = NULL)
{
    BoxWatch watch(pi.dwProcessId);
    for (int i = 0; i < 1200 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; ++i) {
        if (HWND w = Station::waitIdle(pi.dwProcessId, 50))
            PostMessageA(w, WM_CLOSE, 0, 0);
    }
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (boxes)
        *boxes = watch.end();
    return code;
}

void killStation(PROCESS_INFORMATION& pi)
{
    TerminateProcess(pi.hProcess, 9);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

}  // namespace

// A station killed once a job's stream is whole at the port, before it moved the job on: the
// next start does not send the job again (it used to print it twice), it puts the job into Done
// and the log says that its print was not confirmed. The kill comes the moment the stream is
// whole; a station that got the job into Done even so is tried again with a new job.
TEST(Jobdock, KilledAfterAJobsStreamIsWholeTheNextStartDoesNotSendItAgain)
{
    Station st;
    const std::string port = narrow(kvTempDir()) + "\\killed.prn";
    ASSERT_TRUE(st.setUp("killed", "", port.c_str()));
    std::string name;
    size_t streams = 0;
    for (int attempt = 1; attempt <= 5 && name.empty(); ++attempt) {
        char job[16];
        snprintf(job, sizeof job, "KV3H%03d", attempt);
        ASSERT_TRUE(st.submit(job, 60, 40, 10, 10, 40, 30));
        PROCESS_INFORMATION pi;
        ASSERT_TRUE(st.start(&pi));
        bool whole = false;
        const DWORD t0 = GetTickCount();
        while (!whole && GetTickCount() - t0 < 60000 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            const std::vector<PortStream> s = portStreams(readShared(port));
            whole = s.size() == streams + 1 && s.back().whole;
        }
        SuspendThread(pi.hThread);
        killStation(pi);
        ASSERT_TRUE(whole) << "the stream never reached the port whole";
        ++streams;
        if (!exists(st.hot + "\\Done\\" + job + ".psx"))
            name = std::string(job) + ".psx";
    }
    if (name.empty())
        GTEST_SKIP() << "the station finished every job before the kill";
    EXPECT_FALSE(exists(st.hot + "\\" + name)) << "the job waits as if it had never printed";

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(st.start(&pi));
    std::vector<std::string> boxes;
    EXPECT_EQ(finishStation(pi, &boxes), 0u) << "nothing printed on the second start";
    // The user hears of it: the job and that it was not printed again.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("(" + name + ") on " + st.machineName + " to "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("not confirmed as printed"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("1 job the station stopped printing was not printed again"), std::string::npos) << boxes[0];
    EXPECT_EQ(portStreams(readShared(port)).size(), streams) << "the job reached the port again";
    EXPECT_TRUE(exists(st.hot + "\\Done\\" + name));
    EXPECT_FALSE(exists(st.hot + "\\" + name));
    EXPECT_FALSE(exists(st.hot + "\\" + name + ".printing"));
    const std::string log = readAll(st.hot + "\\Jobdock.log");
    EXPECT_NE(log.find(name + "\tunconfirmed\t"), std::string::npos) << log;
}

// The station killed at random moments while it works through a pile of small jobs, then run to
// the end: no job reaches the port twice, not even as a fragment and a whole stream; a job whose
// print never began prints once on a later start; a job the kill caught in its print goes to
// Done as unconfirmed and is never sent again. scripts/jobdock-kills.sh runs it longer.
TEST(Jobdock, KilledAtRandomMomentsNoJobReachesThePortTwice)
{
    char env[16] = "";
    GetEnvironmentVariableA("KV_JOBDOCK_KILLS", env, sizeof env);
    const int kills = env[0] ? atoi(env) : 50;
    const int jobs = kills;
    Station st;
    const std::string port = narrow(kvTempDir()) + "\\kills.prn";
    ASSERT_TRUE(st.setUp("kills", "", port.c_str()));
    // Job k has a page (20 + k) mm wide: its stream names it by its width.
    const double dpmX = st.machine.nDpiX / 25.4;
    auto jobOf = [&](int width) { return static_cast<int>(floor(width / dpmX - 20 + 0.5)); };
    for (int k = 0; k < jobs; ++k) {
        char name[16];
        snprintf(name, sizeof name, "KV3K%03d", k);
        ASSERT_TRUE(st.submit(name, 20.0f + k, 12, 2, 2, 12.0f + k, 10));
    }
    srand(4711);
    const DWORD t0 = GetTickCount();
    for (int round = 0; round < kills; ++round) {
        PROCESS_INFORMATION pi;
        ASSERT_TRUE(st.start(&pi));
        // From before the station's window until well into its second job.
        Sleep(static_cast<DWORD>(rand() % 1100));
        killStation(pi);
    }
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(st.start(&pi));
    finishStation(pi);
    const DWORD elapsed = GetTickCount() - t0;

    std::vector<int> whole(jobs), fragments(jobs);
    int unknown = 0;
    for (const PortStream& s : portStreams(readShared(port))) {
        const int k = s.width < 0 ? -1 : jobOf(s.width);
        if (k < 0 || k >= jobs) {
            ++unknown;
            continue;
        }
        ++(s.whole ? whole : fragments)[k];
    }
    const std::string log = readAll(st.hot + "\\Jobdock.log");
    int once = 0, unconfirmed = 0, lost = 0;
    for (int k = 0; k < jobs; ++k) {
        char name[16];
        snprintf(name, sizeof name, "KV3K%03d.psx", k);
        SCOPED_TRACE(name);
        EXPECT_LE(whole[k] + fragments[k], 1) << whole[k] << " whole streams, " << fragments[k] << " fragments";
        EXPECT_TRUE(exists(st.hot + "\\Done\\" + name)) << "not done";
        EXPECT_FALSE(exists(st.hot + "\\" + name + ".failed"));
        const bool printed = log.find(std::string(name) + "\tprinted") != std::string::npos;
        const bool unsure = log.find(std::string(name) + "\tunconfirmed") != std::string::npos;
        EXPECT_TRUE(printed || unsure) << "no outcome logged";
        if (printed) {
            EXPECT_EQ(whole[k], 1) << "printed without its stream at the port";
        }
        once += whole[k] == 1 && fragments[k] == 0;
        unconfirmed += unsure;
        lost += whole[k] == 0;
    }
    EXPECT_EQ(unknown, 0) << "streams of no job";
    printf("%d kills over %d jobs in %.1f s: %d jobs whole at the port once, %d unconfirmed, %d without a whole stream\n", kills,
           jobs, elapsed / 1000.0, once, unconfirmed, lost);
}

// A job whose output cannot be opened is shown to the user, not only logged: the message and
// the window name the document, the job, the machine and the port, and give the reason whole,
// the print device's word and the spooler's (which printer or file, which error). The window's
// line is tall enough for all of it (the reason was cut off on one short line).
TEST(Jobdock, AFailedJobIsShownWithItsWholeReasonAndWhereItWasToGo)
{
    // A port in a missing folder, and one deep enough that its reason runs to many lines (the
    // window's fixed area cut off its last lines).
    const struct {
        const char* folder;
        const char* port;
        bool deep;
    } cases[] = {
        {"failing", "\\no such folder\\sign.prn", false},
        {"failinglong",
         "\\no such folder\\Sign shop orders for the spring window displays\\Proofs approved by the customer "
         "on Tuesday\\Roll printer output of the week\\sign.prn",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Station st;
        std::string port = narrow(kvTempDir()) + c.port;
        if (c.deep)  // as deep as a path goes
            port.insert(port.rfind('\\'), std::string(std::max<int>(0, 250 - static_cast<int>(port.size())), 'x'));
        ASSERT_TRUE(st.setUp(c.folder, "", port.c_str()));
        ASSERT_TRUE(st.submit("KV3J001", 60, 40, 10, 10, 40, 30, NULL, "shop sign"));
        EXPECT_EQ(st.run(), -1);
        const std::string mark = readAll(st.hot + "\\KV3J001.psx.failed");
        EXPECT_NE(mark.find("\"" + port + "\" cannot be opened (error 3"), std::string::npos) << mark;
        ASSERT_EQ(st.boxes.size(), 1u) << "the failure was not shown";
        const std::string said =
            "\"shop sign\" (KV3J001.psx) on " + st.machineName + " to " + port + " could not be printed: " + mark;
        EXPECT_NE(st.boxes[0].find(said), std::string::npos) << st.boxes[0];
        EXPECT_NE(st.boxes[0].find("1 job could not be printed. Once the cause is mended, delete the job's .failed file"),
                  std::string::npos)
            << st.boxes[0];
        const std::string log = readAll(st.hot + "\\Jobdock.log");
        EXPECT_NE(log.find("KV3J001.psx\tfailed\t" + mark + "\tshop sign\t" + st.machineName + "\t" + port + "\r\n"),
                  std::string::npos)
            << log;

        // The window opened afterwards shows the same, whole.
        PROCESS_INFORMATION pi;
        ASSERT_TRUE(st.start(&pi));
        HWND w = Station::waitIdle(pi.dwProcessId, 60000);
        ASSERT_TRUE(w);
        char first[256] = "";
        GetWindowTextA(FindWindowExA(w, NULL, "STATIC", NULL), first, sizeof first);
        EXPECT_STREQ(first, "No jobs waiting. 1 job is marked as failed.");
        HWND line = FindWindowExA(w, NULL, "EDIT", NULL);
        char text[2048] = "";
        SendMessageA(line, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        EXPECT_NE(std::string(text).find(said), std::string::npos) << text;
        // Where the line's own control put its last character, in the station's font and at its
        // wrapping (this process may have other fonts than the station had: measured here, the
        // text needed more than the station had made room for, though it showed whole).
        RECT box;
        GetClientRect(line, &box);
        const int lines = static_cast<int>(SendMessageA(line, EM_GETLINECOUNT, 0, 0));
        ASSERT_GE(lines, 2) << text;
        EXPECT_EQ(SendMessageA(line, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        auto at = [&](int ch) {
            const LRESULT p = SendMessageA(line, EM_POSFROMCHAR, static_cast<WPARAM>(ch), 0);
            return POINT{static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
        };
        const int lineHeight = at(static_cast<int>(SendMessageA(line, EM_LINEINDEX, 1, 0))).y - at(0).y;
        ASSERT_GT(lineHeight, 0);
        const POINT end = at(static_cast<int>(strlen(text)) - 1);
        EXPECT_TRUE(IsWindowVisible(line));
        EXPECT_LE(end.y + lineHeight, box.bottom) << "the text needs " << end.y + lineHeight << " pixels of " << box.bottom;
        EXPECT_LT(end.x, box.right);
        // ... and the window holds the whole line.
        RECT lineAt, client;
        GetWindowRect(line, &lineAt);
        MapWindowPoints(NULL, w, reinterpret_cast<POINT*>(&lineAt), 2);
        GetClientRect(w, &client);
        EXPECT_LE(lineAt.bottom, client.bottom);
        EXPECT_EQ(finishStation(pi), 0u);
    }
}

// ---- a full disk ------------------------------------------------------------------------------

// The hot folder's disk full (the print output filled it): a job that fails cannot get its
// .failed mark, and no line reaches Jobdock.log. The station tries each job once and ends, and
// tells the user what it could not write (it took the unmarked jobs again and again, cycling
// them through ".printing" with no word, until it was killed). A job that printed is done; one
// that never reached its port waits unmarked, and the next start, the disk freed, takes it as a
// job like any other (not as a print it cannot confirm); one whose stream reached the port in
// part is never sent again: the next start files it as unconfirmed.
TEST(Jobdock, OnAFullDiskEachJobIsTriedOnceAndTheUserHearsWhatCouldNotBeWritten)
{
    const struct Job {
        const char* name;
        bool damaged;
        const char* first;   // what the full disk's run says of it: "printed", "waits" or "kept"
        const char* second;  // what the next run logs of it ("" when it is done)
    } fullHot[] = {{"KV3M001", false, "printed", ""}, {"KV3M002", true, "waits", "failed"}},
      fullPort[] = {{"KV3N001", false, "waits", "printed"}}, halfPort[] = {{"KV3Q001", false, "kept", "unconfirmed"}};
    const struct {
        const char* folder;
        const char* args;
        std::vector<Job> jobs;
    } cases[] = {
        {"fullhot", "--hot-full", {fullHot[0], fullHot[1]}},
        {"fullport", "--hot-full --port-full", {fullPort[0]}},
        {"halfport", "--hot-full --port-full=200", {halfPort[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Station st;
        const std::string port = narrow(kvTempDir()) + "\\" + c.folder + ".prn";
        ASSERT_TRUE(st.setUp(c.folder, "", port.c_str()));
        std::string sound;
        for (const Job& j : c.jobs) {
            ASSERT_TRUE(st.submit(j.name, 60, 40, 10, 10, 40, 30));
            const std::string path = st.hot + "\\" + j.name + ".psx";
            if (sound.empty())
                sound = readAll(path);
            if (j.damaged)
                std::ofstream(path, std::ios::binary | std::ios::trunc) << sound.substr(0, sound.size() / 2);
        }
        // Nothing can be added to the log either.
        ASSERT_TRUE(CreateDirectoryA((st.hot + "\\Jobdock.log").c_str(), NULL));
        ASSERT_TRUE(st.onFullDisk(c.args));
        EXPECT_EQ(st.run(), -1);
        ASSERT_EQ(st.boxes.size(), 1u) << "the user was not told";
        const std::string& said = st.boxes[0];
        EXPECT_NE(said.find("The printer station could not write in the hot folder (its disk may be full) and has stopped."),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find(".failed file"), std::string::npos) << "no job has a mark to delete: " << said;
        int printed = 0, cut = 0;
        for (const Job& j : c.jobs) {
            SCOPED_TRACE(j.name);
            const std::string job = std::string(j.name) + ".psx", at = st.hot + "\\" + job;
            const bool kept = std::string(j.first) == "kept";
            EXPECT_FALSE(exists(at + ".failed"));
            EXPECT_EQ(exists(at + ".printing"), kept) << "lies as begun, or not, against what reached its port";
            const size_t line = said.find("(" + job + ")");
            ASSERT_NE(line, std::string::npos) << said;
            EXPECT_EQ(line, said.rfind("(" + job + ")")) << "named twice: " << said;
            const std::string rest = said.substr(line, said.find('\n', line) - line);
            EXPECT_NE(rest.find(" Its line could not be written to Jobdock.log."), std::string::npos) << rest;
            if (std::string(j.first) == "printed") {
                ++printed;
                EXPECT_TRUE(exists(st.hot + "\\Done\\" + job));
                EXPECT_NE(rest.find(" printed to " + port + "."), std::string::npos) << rest;
            } else {
                EXPECT_NE(exists(at), kept);
                EXPECT_NE(rest.find(" could not be printed: "), std::string::npos) << rest;
                EXPECT_NE(rest.find(kept ? " Its .failed mark could not be written; part of its output reached the printer, so "
                                           "the station's next start moves it to Done without printing it again."
                                         : " Its .failed mark could not be written: the job waits and is tried again at the "
                                           "station's next start."),
                          std::string::npos)
                    << rest;
                cut += kept;
            }
        }
        auto streams = [&](bool whole) {
            const std::vector<PortStream> s = portStreams(readShared(port));
            return std::count_if(s.begin(), s.end(), [&](const PortStream& p) { return p.whole == whole; });
        };
        EXPECT_EQ(streams(true), printed) << "a job printed twice";
        EXPECT_EQ(streams(false), cut);

        // The disk freed: the next start as KVFRONT makes it.
        ASSERT_TRUE(RemoveDirectoryA((st.hot + "\\Jobdock.log").c_str()));
        st.program = "Jobdock.exe";
        st.args.clear();
        st.run(NULL, cut > 0);  // with nothing but an unconfirmed job it waits for the user
        const std::string log = readAll(st.hot + "\\Jobdock.log");
        if (!cut)
            EXPECT_EQ(log.find("\tunconfirmed\t"), std::string::npos) << log;
        for (const Job& j : c.jobs) {
            SCOPED_TRACE(j.name);
            const std::string job = std::string(j.name) + ".psx";
            if (!j.second[0]) {
                EXPECT_EQ(log.find(job), std::string::npos) << "done, yet taken again: " << log;
                continue;
            }
            EXPECT_NE(log.find(job + "\t" + j.second + "\t"), std::string::npos) << log;
            if (std::string(j.second) == "failed") {
                EXPECT_TRUE(exists(st.hot + "\\" + job + ".failed")) << "marked now";
            } else {
                printed += std::string(j.second) == "printed";
                EXPECT_TRUE(exists(st.hot + "\\Done\\" + job));
                EXPECT_FALSE(exists(st.hot + "\\" + job + ".failed"));
            }
        }
        EXPECT_EQ(streams(true), printed);
        EXPECT_EQ(streams(false), cut) << "a cut job was sent again";
    }
}

// A job that fails on a folder port (its disk full) says why once, in the message, the mark and
// the log (the spooler's reason came twice), and leaves nothing in the folder (an empty
// "....prn.part" stayed).
TEST(Jobdock, AJobThatFailsOnAFolderPortSaysWhyOnceAndLeavesNothingThere)
{
    Station st;
    const std::string folder = narrow(kvTempDir()) + "\\full out";
    ASSERT_TRUE(st.setUp("fullfolder", "", (folder + "\\").c_str()));
    ASSERT_TRUE(st.submit("KV3P001", 60, 40, 10, 10, 40, 30, NULL, "window sign"));
    ASSERT_TRUE(st.onFullDisk("--port-full"));
    EXPECT_EQ(st.run(), -1);
    EXPECT_EQ(kvFileNames(folder), std::vector<std::string>{}) << "the failed job left its file";
    const std::string mark = readAll(st.hot + "\\KV3P001.psx.failed");
    const std::string failure = "Writing the output file \"" + folder + "\\window sign ";
    EXPECT_NE(mark.find(failure), std::string::npos) << mark;
    EXPECT_EQ(mark.find(failure), mark.rfind(failure)) << "said twice: " << mark;
    EXPECT_NE(mark.find("(error 112"), std::string::npos) << mark;
    ASSERT_EQ(st.boxes.size(), 1u);
    EXPECT_NE(st.boxes[0].find(" could not be printed: " + mark), std::string::npos) << st.boxes[0];
    EXPECT_EQ(st.boxes[0].find(failure), st.boxes[0].rfind(failure)) << st.boxes[0];
    const std::string log = readAll(st.hot + "\\Jobdock.log");
    EXPECT_NE(log.find("KV3P001.psx\tfailed\t" + mark + "\twindow sign\t"), std::string::npos) << log;
}
