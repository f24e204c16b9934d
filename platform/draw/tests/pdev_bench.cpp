// Print speeds: drawing to the roll printer's stream (Mpixel/s, a 1,626 mm roll at the first
// machine's resolution, 297 x 299 dpi), and A4 pages with 1,000 objects handed to the CUPS PDF
// printer KV_PDF (pages per minute until the spooler has the job).
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "drawtest.h"
#include "jdevice.h"
#include "jdrawpdev.h"

namespace {

// A fresh folder under %TEMP%.
std::string tempFolder(const char* name)
{
    // GetTempPathA ends its result with a backslash, so the name is appended without a separator.
    // The name is fixed, so a later run gets the same folder with whatever it still holds.
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string f = std::string(tmp) + "kvpdevbench-" + name;
    CreateDirectoryA(f.c_str(), NULL);
    return f;
}

// The installed machine folder (build/dist/printer beside build/bench) copied into folder.
bool copyMachineFolder(const std::string& folder)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    std::string from = exe;
    // Dropping the file name from ...\build\bench\x.exe and appending the rest gives
    // ...\build\bench\..\dist\printer.
    from = from.substr(0, from.find_last_of('\\')) + "\\..\\dist\\printer";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // FindFirstFileA has already filled fd with the first entry, so the body runs before
    // FindNextFileA. Subfolders are skipped, and FALSE lets files from an earlier run be
    // overwritten.
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileA((from + "\\" + fd.cFileName).c_str(), (folder + "\\" + fd.cFileName).c_str(), FALSE);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    // The module binds the colour engine at load time: the layout's folder must be searched.
    std::string dist = from.substr(0, from.find_last_of('\\'));
    wchar_t wdist[MAX_PATH];
    // Length -1 converts the terminating null too, so wdist is a complete string whenever the
    // result is non-zero.
    if (MultiByteToWideChar(CP_ACP, 0, dist.c_str(), -1, wdist, MAX_PATH))
        AddDllDirectory(wdist);
    return true;
}

template <class F>
F procOf(HMODULE module, const char* name)
{
    // F must match the export's real signature, as the casts switch off type checking. An unknown
    // name gives null.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Both w and h must exceed 30, or the modulus in rnd is no longer positive. The fixed seed repeats
// the same number sequence on each run.
HGDB mixed(int n, float w, float h)
{
    HGDB gdb = testOpenGdb(4, 0);
    unsigned seed = 777;
    auto rnd = [&](int m) {
        // The low bits of this generator repeat quickly, so the shift drops eight of them. The
        // unsigned modulus keeps the result within 0 to m - 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(m));
    };
    for (int i = 0; i < n; ++i) {
        // The 30 mm margin keeps rectangles on the page: at w = 210, x is at most 179 and the
        // right edge at most 179 + 5 + 24 = 208.
        float x = static_cast<float>(rnd(static_cast<int>(w) - 30)), y = static_cast<float>(rnd(static_cast<int>(h) - 30));
        if (i % 3 == 0)
            testRect(gdb, x, y, x + 5 + rnd(25), y + 5 + rnd(25), RGB(rnd(256), rnd(256), rnd(256)));
        else if (i % 3 == 1)
            testText(gdb, "Kavira", x, y + 5, 4, 4, 0);
        else
            testImage(gdb, 32, 32, RGB(rnd(256), 0, 128), x, y, x + 10, y + 10);
    }
    jObjDownFlg(gdb, -1, DFLG_NEW);
    return gdb;
}

// The layout's machine folder copied, the first module machine writing to a file.
int rollMachine(std::string* folder, HMCNDIR* dir)
{
    *folder = tempFolder("roll");
    if (!copyMachineFolder(*folder))
        return -2;
    jPdevSetMcnFolder(folder->c_str());
    *dir = jdxPdevMcnOpenDir(folder->c_str(), PDEV_MCN_MODULES);
    if (!*dir || jdxPdevMcnGetNum(*dir) < 1)
        return -4;
    // A copy: the port is set on m and reaches the machine folder through jPdeviceSaveMachine.
    MachineRecord m = *jdxPdevMcnGetMcnInfo(*dir, 0);
    if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
        return -3;
    typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
    // GetModuleHandleW loads nothing, so the DLL must already be in the process; hence the lookup
    // follows loading or opening the machine.
    auto setPort = procOf<SetPortFn>(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort");
    std::string port = *folder + "\\bench.prn";
    // The record is saved only if the port was set; the machine is closed either way.
    bool ok = setPort && setPort(&m, "", port.c_str()) && jPdeviceSaveMachine(&m);
    jPdeviceCloseMachine(&m);
    return ok ? 0 : -1;
}

void BM_RollToStream(benchmark::State& state)
{
    std::string folder;
    HMCNDIR dir = NULL;
    int why = rollMachine(&folder, &dir);
    if (why < 0) {
        state.SkipWithError(why == -2 ? "no machine folder" : why == -3 ? "machine does not open" : "no roll machine");
        return;
    }
    const float w = 1626, h = static_cast<float>(state.range(0));
    HGDB gdb = mixed(2000, w, h);
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, 0);
    // Millimetres become dots at 25.4 mm an inch: 300 mm of roll at 297 x 299 dpi is about 19,013
    // x 3,531 dots, or 67.1 Mpixel.
    double dots = (w * m->nDpiX / 25.4) * (h * m->nDpiY / 25.4);
    for (auto _ : state) {
        DeleteFileA((folder + "\\bench.prn").c_str());
        HPDEV dev = jPdevOpen();
        const float area[4] = {0, 0, w, h};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        jPdevSelectMcn(dev, dir, 0);
        if (!jPdevPrint(NULL, gdb, dev, 0, 0))
            state.SkipWithError(jPdevGetLastError(dev));
        jPdevClose(dev);
    }
    // The value is per iteration; the flag multiplies it by the iterations and divides by the
    // time. Two prints in 4 s give 67.1 * 2 / 4, about 33.6.
    state.counters["Mpixel/s"] = benchmark::Counter(dots / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["dpi"] = m->nDpiX;
    jDrawGDBClose(gdb);
    jdxPdevMcnClose(dir);
}
// Arg is the printed length in millimetres, read through state.range(0).
BENCHMARK(BM_RollToStream)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_A4ToPdfPrinter(benchmark::State& state)
{
    std::string folder = tempFolder("pdf");
    jPdevSetMcnFolder(folder.c_str());
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), PDEV_MCN_WINPRINTERS);
    int index = -1;
    // A null dir ends the loop at once and leaves index at -1, the same result as no match.
    for (int i = 0; dir && i < jdxPdevMcnGetNum(dir); ++i)
        if (strcmp(jdxPdevMcnGetMcnInfo(dir, i)->szOutFile, "KV_PDF") == 0)
            index = i;
    if (index < 0) {
        state.SkipWithError("no printer KV_PDF");
        if (dir)
            jdxPdevMcnClose(dir);
        return;
    }
    HGDB gdb = mixed(1000, 210, 297);
    for (auto _ : state) {
        HPDEV dev = jPdevOpen();
        const float area[4] = {0, 0, 210, 297};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        // The device's settings are read first and written back whole, so only the job name
        // changes.
        PdevDevInfo di;
        jPdevGetDevInfo(dev, &di);
        strcpy(di.szJob, "kvbench");
        jPdevSetDevInfo(dev, &di);
        jPdevSelectMcn(dev, dir, index);
        if (!jPdevPrint(NULL, gdb, dev, 0, 0))
            state.SkipWithError(jPdevGetLastError(dev));
        jPdevClose(dev);
    }
    // Sixty per page yields pages a minute: three pages in 6 s give 60 * 3 / 6 = 30.
    state.counters["pages/min"] = benchmark::Counter(60, benchmark::Counter::kIsIterationInvariantRate);
    jDrawGDBClose(gdb);
    jdxPdevMcnClose(dir);
}
// Wall time is the divisor, so time spent waiting during a print counts as well.
BENCHMARK(BM_A4ToPdfPrinter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
