// HuewayDialogs: opens one of the colour engine's dialogs on sample data, for looking at
// them (screenshots in both languages) and for timing a drag in the calibration editor.
//
//   HuewayDialogs profile        the profile selection dialog, listing a few profiles made here
//                                (a copy of the library in a temporary folder beside them)
//   HuewayDialogs calib          the calibration editor on a four-channel set
//   HuewayDialogs pick           the CMYK colour picker
//   HuewayDialogs drag [moves]   times mouse moves of a drag in the editor with 16 channels of
//                                256 points; prints the figures and closes the editor
//   HuewayDialogs link           the device-link dialog on fresh settings
//   HuewayDialogs cmyk [path [colour]]  the CMYK profile editor on a file or folder ("colour":
//                                on its colour-correction page)
//   HuewayDialogs bkc|dcc|tone [path]   the K-correction, device-curve and tone-curve editors
// (nothing in KVFRONT opens the last five; this is how their callers open them)
// A last argument "--close N" closes the dialog (Cancel) after N seconds.
#include <windows.h>

#include <commctrl.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "hueway.h"
#include "hwres.h"
#include "iccbytes.h"

namespace {

CalibCurve* sampleSet(int channels, int pointsPerChannel)
{
    CalibCurve* cc = jPFCalibCreateCurve(channels, 255, 255);
    if (!cc)
        return NULL;
    static const uint32_t colours[4] = {0x00C0A000, 0x00A000C0, 0x0000B0D0, 0x00202020};
    static const char* const names[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    jPFCalibSetTitle(cc, "Gloss 720 dpi", "Calibration");
    for (int c = 0; c < channels; ++c) {
        char name[32];
        snprintf(name, sizeof name, "%s %d", names[c % 4], c / 4 + 1);
        jPFCalibSetToneName(cc, c, name, colours[c % 4] + (uint32_t)(c / 4) * 0x101010);
        // A gentle curve per channel through the given number of points.
        for (int k = 1; k < pointsPerChannel - 1; ++k) {
            float x = 255.0f * (float)k / (float)(pointsPerChannel - 1);
            float y = 255.0f * powf(x / 255.0f, 0.7f + 0.05f * (float)c);
            jPFCalibSetToneValue(cc, c, x, y);
        }
    }
    return cc;
}

BOOL CALLBACK visibleDialog(HWND w, LPARAM lp)
{
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

HWND findDialog(DWORD tid)
{
    for (int i = 0; i < 500; ++i) {
        HWND found = NULL;
        EnumThreadWindows(tid, visibleDialog, reinterpret_cast<LPARAM>(&found));
        if (found)
            return found;
        Sleep(20);
    }
    return NULL;
}

int timeDrag(int moves)
{
    CalibCurve* cc = sampleSet(16, 256);
    if (!cc || cc->ch[15].nPoints != 256) {
        fprintf(stderr, "could not build the set\n");
        return 1;
    }
    DWORD tid = GetCurrentThreadId();
    std::vector<double> ms;
    std::thread driver([&] {
        HWND dlg = findDialog(tid);
        if (!dlg)
            return;
        HWND g = GetDlgItem(dlg, IDC_CAL_GRAPH);
        RECT r;
        GetClientRect(g, &r);
        int W = r.right - 23, H = r.bottom - 23;
        float x = cc->ch[0].pt[128][0], y = cc->ch[0].pt[128][1];
        POINT p = {(int)(x * W / 255) + 10, H - (int)(y * H / 255) + 10};
        MapWindowPoints(g, dlg, &p, 1);
        SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        for (int i = 0; i < moves; ++i) {
            int dy = (i % 80) - 40;
            QueryPerformanceCounter(&a);
            SendMessageA(dlg, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y + dy));
            QueryPerformanceCounter(&b);
            ms.push_back(1000.0 * (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart);
        }
        SendMessageA(dlg, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    jPFCalibEditCurveDlg(NULL, cc);
    driver.join();
    jPFCalibReleaseCurve(cc);
    if (ms.empty()) {
        fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    printf("drag moves: %d, 16 channels x 256 points\n", (int)ms.size());
    printf("per move (ms): min %.2f  median %.2f  mean %.2f  p95 %.2f  max %.2f\n", ms.front(), ms[ms.size() / 2],
           sum / (double)ms.size(), ms[ms.size() * 95 / 100], ms.back());
    fflush(stdout);
    return 0;
}

// The dialog lists the profiles beside the library: a copy of it goes into a temporary folder
// with a few profiles written here, and the dialog is called in that copy.
int showProfiles()
{
    char temp[MAX_PATH], folder[MAX_PATH], self[MAX_PATH], lib[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    snprintf(folder, sizeof folder, "%sHuewayDialogs-%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(folder, NULL);
    GetModuleFileNameA(GetModuleHandleA("Hueway.dll"), self, sizeof self);
    snprintf(lib, sizeof lib, "%s\\Hueway.dll", folder);
    CopyFileA(self, lib, FALSE);
    const char* names[] = {"Office sRGB.icc", "Wide gamut RGB.icm", "Rolljet gloss CMYK.icc", "Coated proof CMYK.icc"};
    const char* spaces[] = {"RGB ", "RGB ", "CMYK", "CMYK"};
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> b = iccFile(spaces[i], "XYZ ", {});
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s", folder, names[i]);
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD done = 0;
        WriteFile(h, b.data(), (DWORD)b.size(), &done, NULL);
        CloseHandle(h);
    }
    HMODULE h = LoadLibraryExA(lib, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    auto dlg = reinterpret_cast<int (*)(HWND, PfSettings*)>(
        reinterpret_cast<void*>(GetProcAddress(h, "jColorProfileSelectDlg")));
    int r = -1;
    if (dlg) {
        PfSettings pf = {};
        snprintf(pf.szPfCmyk, sizeof pf.szPfCmyk, "%s\\%s", folder, names[2]);
        pf.nPfIntent = 1;
        r = dlg(NULL, &pf);
        printf("result %d: RGB \"%s\", CMYK \"%s\", intent %d\n", r, pf.szPfRgb, pf.szPfCmyk, pf.nPfIntent);
    }
    if (h)
        FreeLibrary(h);
    for (const char* n : names) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s", folder, n);
        DeleteFileA(path);
    }
    DeleteFileA(lib);
    RemoveDirectoryA(folder);
    return r >= 0 ? 0 : 1;
}

// The CMYK profile editor shown on its colour-correction page, as a click on that tab shows it.
void CALLBACK showColourPage(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = FindWindowA("#32770", NULL);
    HWND tab = dlg ? FindWindowExA(dlg, NULL, "SysTabControl32", NULL) : NULL;
    if (!tab)
        return;
    KillTimer(NULL, id);
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    NMHDR n = {tab, (UINT_PTR)GetDlgCtrlID(tab), (UINT)TCN_SELCHANGE};
    SendMessageA(dlg, WM_NOTIFY, n.idFrom, (LPARAM)&n);
}

// The device-link, CMYK profile and tone-curve dialogs; -1 for another name.
int cmykDialog(const char* what, int argc, char** argv)
{
    char path[MAX_PATH] = "";
    if (argc > 2)
        snprintf(path, sizeof path, "%s", argv[2]);
    int r;
    if (strcmp(what, "link") == 0) {
        CmsSettings cms;
        jCmsInitCms(&cms);
        r = jCmsDeviceLinkDlg(NULL, &cms);
    } else if (strcmp(what, "cmyk") == 0) {
        if (argc > 3 && strcmp(argv[3], "colour") == 0)
            SetTimer(NULL, 0, 300, showColourPage);
        r = jPFCmykProfileDlg(NULL, path);
    } else if (strcmp(what, "bkc") == 0) {
        r = jPFToneBkcCurveDlg(NULL, path);
    } else if (strcmp(what, "dcc") == 0) {
        r = jPFToneDccDlg(NULL, path);
    } else if (strcmp(what, "tone") == 0) {
        r = jPFToneCmykToneCurveDlg(NULL, path);
    } else {
        return -1;
    }
    printf("result %d %s\n", r, path);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && strcmp(argv[argc - 2], "--close") == 0) {
        int seconds = atoi(argv[argc - 1]);
        argc -= 2;
        DWORD tid = GetCurrentThreadId();
        std::thread([tid, seconds] {
            HWND dlg = findDialog(tid);
            Sleep((DWORD)seconds * 1000);
            if (dlg)
                PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        }).detach();
    }
    const char* what = argc > 1 ? argv[1] : "calib";
    if (strcmp(what, "profile") == 0)
        return showProfiles();
    if (strcmp(what, "pick") == 0) {
        printf("colour %08X\n", jColorPickDlg(NULL, 0x20A04010));
        return 0;
    }
    if (strcmp(what, "drag") == 0)
        return timeDrag(argc > 2 ? atoi(argv[2]) : 300);
    if (cmykDialog(what, argc, argv) == 0)
        return 0;
    CalibCurve* cc = sampleSet(4, 6);
    if (!cc)
        return 1;
    if (argc > 2)
        strcpy(cc->szPath, argv[2]);
    jPFCalibEditCurveDlg(NULL, cc);
    jPFCalibReleaseCurve(cc);
    return 0;
}
