// The poster a sign shop waits for, printed as the programs print it: a photo over the whole
// paper with rectangles and texts on it, 500 mm wide and some metres long, to the first roll
// machine (the R50WIDE, 297 x 299 dpi, round screen) writing its stream into a file.
//
//   PosterBench photo <photo.raw>             the photo: 4000 x 6000 RGB bytes, top row first
//   PosterBench layout <metres> <layout.txt>  the shapes and texts (150 a metre), mm from the
//                                             top-left corner: "rect x y w h r g b" and
//                                             "text x y size r g b string"
//   PosterBench print <layout.txt> <photo.raw> <metres> <device|hotfolder> <layout folder>
//
// print builds the drawing and prints it, in the layout folder (a copy of the installed layout,
// its machine folder "Printer" sending the stream to "out.prn" there): "device" through the
// print device (jPdevPrint) as a direct print does; "hotfolder" as File > Print does it for a
// roll printer: the job written into HotFolder, the printer station started, its end awaited.
// It prints one line of figures: seconds of each step, the memory of the process (MB): after
// the drawing was built (drawing), its peak while the job was written (job_peak) and while it
// printed or waited for the station (print_peak), the station's peak (station_peak), and the
// stream's size. scripts/bench-poster.sh runs it beside
// Ghostscript; README.md there has the figures.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"

namespace {

const int kPhotoW = 4000, kPhotoH = 6000;
const float kWidthMm = 500;

double now()
{
    static LARGE_INTEGER f = {};
    if (!f.QuadPart)
        QueryPerformanceFrequency(&f);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// The Linux process a program of the layout runs as (under Wine the files of /proc are read by
// the Wine server, so "self" is not this process): the first whose command line begins with a
// path ending in exe and holds marker; 0 when there is none.
int unixPid(const char* exe, const std::string& marker)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA("Z:\\proc\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int found = 0;
    do {
        if (fd.cFileName[0] < '1' || fd.cFileName[0] > '9')
            continue;
        char path[64];
        snprintf(path, sizeof path, "Z:\\proc\\%s\\cmdline", fd.cFileName);
        FILE* f = fopen(path, "rb");
        if (!f)
            continue;
        char cmd[4096];
        const size_t n = fread(cmd, 1, sizeof cmd - 1, f);
        fclose(f);
        cmd[n] = 0;
        for (size_t i = 0; i < n; ++i)
            if (!cmd[i])
                cmd[i] = ' ';
        const char* first = strchr(cmd, ' ');
        const size_t len = first ? static_cast<size_t>(first - cmd) : n;
        const size_t e = strlen(exe);
        if (len >= e && _strnicmp(cmd + len - e, exe, e) == 0 && strstr(cmd, marker.c_str()))
            found = atoi(fd.cFileName);
    } while (!found && FindNextFileA(h, &fd));
    FindClose(h);
    return found;
}

// A value of a process's memory record in MB (VmRSS, VmHWM); -1 when it cannot be read.
double statusMb(int pid, const char* key)
{
    char path[64];
    snprintf(path, sizeof path, "Z:\\proc\\%d\\status", pid);
    FILE* f = pid ? fopen(path, "r") : NULL;
    if (!f)
        return -1;
    char line[256];
    double kb = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, n) == 0 && line[n] == ':')
            kb = atof(line + n + 1);
    fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

// The process's peak is measured from here on.
void resetPeak(int pid)
{
    char path[64];
    snprintf(path, sizeof path, "Z:\\proc\\%d\\clear_refs", pid);
    FILE* f = pid ? fopen(path, "w") : NULL;
    if (f) {
        fputs("5", f);
        fclose(f);
    }
}

unsigned g_seed = 12345;
unsigned next()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

int writePhoto(const char* path)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return 1;
    std::vector<unsigned char> row(static_cast<size_t>(kPhotoW) * 3);
    // Smooth shapes of light and colour with a grain of noise, as a photo has: neighbours alike,
    // hardly two pixels the same.
    for (int y = 0; y < kPhotoH; ++y) {
        for (int x = 0; x < kPhotoW; ++x) {
            const int dx = x - 2000, dy = y - 2600;
            const int ring = (dx * dx + dy * dy) / 9000 % 256;
            const int grain = static_cast<int>(next() % 13) - 6;
            int v[3] = {(x / 16 + ring) % 256, (y / 24 + 255 - ring / 2) % 256, (x / 23 + y / 31) % 256};
            for (int c = 0; c < 3; ++c) {
                int t = v[c] > 127 ? 255 - v[c] : v[c];  // no jumps: up and down again
                t = t * 2 + grain;
                row[static_cast<size_t>(x) * 3 + c] = static_cast<unsigned char>(t < 0 ? 0 : t > 255 ? 255 : t);
            }
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    return fclose(f) == 0 ? 0 : 1;
}

int writeLayout(int metres, const char* path)
{
    FILE* f = fopen(path, "w");
    if (!f)
        return 1;
    const char* words[] = {"SALE", "Kavira", "OPEN", "50% OFF", "Rolljet", "NEW"};
    for (int m = 0; m < metres; ++m)
        for (int i = 0; i < 150; ++i) {
            const float y = m * 1000.0f + static_cast<float>(next() % 960);
            const float x = static_cast<float>(next() % 440);
            const int r = static_cast<int>(next() % 256), g = static_cast<int>(next() % 256), b = static_cast<int>(next() % 256);
            if (i % 2 == 0)
                fprintf(f, "rect %.0f %.0f %u %u %d %d %d\n", x, y, 10 + next() % 50, 5 + next() % 40, r, g, b);
            else
                fprintf(f, "text %.0f %.0f %u %d %d %d %s\n", x, y, 8 + next() % 30, r, g, b, words[next() % 6]);
        }
    return fclose(f) == 0 ? 0 : 1;
}

// The drawing: the photo over the whole paper, the shapes and texts on it (y up, in mm).
HGDB buildPoster(const char* layout, const char* photo, float length)
{
    HGDB gdb = testOpenGdb(4, 0);
    HDBMP bmp = jDbmpCreate(kPhotoW, kPhotoH, 24, 0);
    DbmpDetail d = {};
    FILE* f = fopen(photo, "rb");
    if (!gdb || !bmp || !jDbmpGetDetail(bmp, &d) || !d.pBits || !f) {
        if (f)
            fclose(f);
        return NULL;
    }
    std::vector<unsigned char> row(static_cast<size_t>(kPhotoW) * 3);
    for (int y = 0; y < kPhotoH; ++y) {
        if (fread(row.data(), 1, row.size(), f) != row.size())
            break;
        BYTE* dst = d.pBits + static_cast<size_t>(kPhotoH - 1 - y) * d.w0;  // rows bottom-up
        for (int x = 0; x < kPhotoW; ++x) {
            dst[x * 3] = row[x * 3 + 2];
            dst[x * 3 + 1] = row[x * 3 + 1];
            dst[x * 3 + 2] = row[x * 3];
        }
    }
    fclose(f);
    int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    place->pt[0] = {0, 0};
    place->pt[1] = {0, length};
    place->pt[2] = {kWidthMm, length};
    place->pt[3] = {kWidthMm, 0};
    jObjMinMaxReset(gdb, id);
    FILE* l = fopen(layout, "r");
    char line[256];
    while (l && fgets(line, sizeof line, l)) {
        float x, y, w, h;
        int r, g, b;
        char word[64];
        if (sscanf(line, "rect %f %f %f %f %d %d %d", &x, &y, &w, &h, &r, &g, &b) == 7 && y + h <= length)
            testRect(gdb, x, length - y - h, x + w, length - y, RGB(r, g, b));
        else if (sscanf(line, "text %f %f %f %d %d %d %63[^\n]", &x, &y, &w, &r, &g, &b, word) == 7 && y + w <= length) {
            int t = testText(gdb, word, x, length - y, w * 0.6f, w, 0);
            if (t != -1)
                jEditSetColorRGB(gdb, t, RGB(r, g, b));
        }
    }
    if (l)
        fclose(l);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    return gdb;
}

// The first roll machine of the layout's machine folder, its stream into out.prn there.
int rollMachine(const std::string& root, HMCNDIR* dir, std::string* port)
{
    const std::string folder = root + "\\Printer";
    // The module finds the libraries it binds in the layout (this program runs from elsewhere).
    wchar_t wroot[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, root.c_str(), -1, wroot, MAX_PATH))
        AddDllDirectory(wroot);
    jPdevSetMcnFolder(folder.c_str());
    *dir = jdxPdevMcnOpenDir(folder.c_str(), PDEV_MCN_MODULES);
    int index = -1;
    for (int i = 0; *dir && i < jdxPdevMcnGetNum(*dir) && index < 0; ++i)
        if (!jPdeviceIsWinPrinter(jdxPdevMcnGetMcnInfo(*dir, i)))
            index = i;
    if (index < 0)
        return -1;
    MachineRecord m = *jdxPdevMcnGetMcnInfo(*dir, index);
    if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
        return -1;
    *port = root + "\\out.prn";
    typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
    auto setPort = reinterpret_cast<SetPortFn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort")));
    const bool ok = setPort && setPort(&m, "", port->c_str()) && jPdeviceSaveMachine(&m);
    jPdeviceCloseMachine(&m);
    return ok ? index : -1;
}

HPDEV posterDevice(HMCNDIR dir, int index, float length)
{
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, kWidthMm, length};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    PdevDevInfo di;
    jPdevGetDevInfo(dev, &di);
    strcpy(di.szJob, "poster");
    jPdevSetDevInfo(dev, &di);
    jPdevSelectMcn(dev, dir, index);
    jPdevSetQuiet(dev, 1);
    return dev;
}

int print(const char* layout, const char* photo, int metres, const char* road, const std::string& root)
{
    const float length = metres * 1000.0f;
    jDrawOpen(NULL, NULL);
    HMCNDIR dir = NULL;
    std::string port;
    const int index = rollMachine(root, &dir, &port);
    if (index < 0) {
        fprintf(stderr, "no roll machine in %s\\Printer\n", root.c_str());
        return 1;
    }
    DeleteFileA(port.c_str());
    const double t0 = now();
    HGDB gdb = buildPoster(layout, photo, length);
    if (!gdb) {
        fprintf(stderr, "the poster could not be built\n");
        return 1;
    }
    const double built = now();
    const int self = unixPid("PosterBench.exe", root);
    const double drawing = statusMb(self, "VmRSS");
    resetPeak(self);
    HPDEV dev = posterDevice(dir, index, length);
    double jobDone = built, jobPeak = 0, stationPeak = 0;
    int ok = 0;
    if (strcmp(road, "device") == 0) {
        ok = jPdevPrint(NULL, gdb, dev, 0, 0);
        if (!ok)
            fprintf(stderr, "print: %s\n", jPdevGetLastError(dev));
    } else {
        // As File > Print writes a roll printer's job and starts the station.
        const std::string hot = root + "\\HotFolder", tmp = hot + "\\KV3POST.tmp", job = hot + "\\KV3POST.psx";
        CreateDirectoryA(hot.c_str(), NULL);
        ok = jFileSaveDGXJob(gdb, tmp.c_str(), dev, NULL) && MoveFileA(tmp.c_str(), job.c_str());
        jobDone = now();
        jobPeak = statusMb(self, "VmHWM");
        resetPeak(self);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        const std::string exe = root + "\\Jobdock.exe";
        char cmd[] = "";
        if (ok && CreateProcessA(exe.c_str(), cmd, NULL, NULL, FALSE, 0, NULL, root.c_str(), &si, &pi)) {
            // The station's peak, read while it runs (its record goes with it).
            int station = 0;
            while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
                if (!station)
                    station = unixPid("Jobdock.exe", root);
                const double peak = statusMb(station, "VmHWM");
                stationPeak = peak > stationPeak ? peak : stationPeak;
            }
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            ok = code == 1;
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        } else {
            ok = 0;
        }
        if (!ok)
            fprintf(stderr, "the station did not print the job (see %s\\Jobdock.log)\n", hot.c_str());
    }
    const double done = now();
    FILETIME c0, e0, k0, u0;
    GetProcessTimes(GetCurrentProcess(), &c0, &e0, &k0, &u0);
    const double cpu = (static_cast<double>(static_cast<ULONGLONG>(k0.dwHighDateTime) << 32 | k0.dwLowDateTime) +
                        static_cast<double>(static_cast<ULONGLONG>(u0.dwHighDateTime) << 32 | u0.dwLowDateTime)) / 1e7;
    const double printPeak = statusMb(self, "VmHWM");
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    jdxPdevMcnClose(dir);
    WIN32_FILE_ATTRIBUTE_DATA a = {};
    GetFileAttributesExA(port.c_str(), GetFileExInfoStandard, &a);
    printf("road=%s metres=%d build=%.3f job=%.3f print=%.3f drawing=%.1f job_peak=%.1f print_peak=%.1f station_peak=%.1f "
           "cpu=%.3f stream=%llu\n",
           road, metres, built - t0, jobDone - built, done - jobDone, drawing, jobPeak, printPeak, stationPeak, cpu,
           static_cast<unsigned long long>(a.nFileSizeLow) | static_cast<unsigned long long>(a.nFileSizeHigh) << 32);
    fflush(stdout);
    jDrawClose();
    return ok ? 0 : 1;
}

}  // namespace

// On a Wine virtual desktop the exit code reaches the script through the file KV_EXITFILE
// names (scripts/wine-run.sh).
int finish(int rc)
{
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("KV_EXITFILE", path, sizeof path);
    if (n && n < sizeof path) {
        FILE* f = fopen(path, "w");
        if (f) {
            fprintf(f, "%d", rc);
            fclose(f);
        }
    }
    return rc;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "photo") == 0)
        return finish(writePhoto(argv[2]));
    if (argc == 4 && strcmp(argv[1], "layout") == 0)
        return finish(writeLayout(atoi(argv[2]), argv[3]));
    if (argc == 7 && strcmp(argv[1], "print") == 0)
        return finish(print(argv[2], argv[3], atoi(argv[4]), argv[5], argv[6]));
    fprintf(stderr, "usage: PosterBench photo <raw> | layout <metres> <txt> | print <layout> <raw> <metres> <device|hotfolder> <folder>\n");
    return finish(2);
}
