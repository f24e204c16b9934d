// Pictures of RJR50's set-up dialogs for looking at them: opens each dialog of the installed
// module in turn (printer set-up of both forms, port and spooling, options, the profile
// editor, the spooler's port dialog, a refusal box) and saves each window as OUTDIR\NAME.bmp.
// Everything is cancelled; nothing of the installation changes.
//     Rjr50SetupShow.exe OUTDIR      (KV_DIST names the installed layout; the locale the language)
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "jdevice.h"
#include "rjr50.h"
#include "rjres.h"

namespace {

// Loads the installed printer module, opens its set-up dialog for the first two enumerated
// machines and saves pictures of the dialogs. The main thread sits inside the module's set-up
// call, while a second thread finds each dialog by a control id it holds, copies it from the
// screen and cancels it. Nested dialogs are closed innermost first; cancelling the outermost lets
// the set-up call return, after which the thread is joined. Successful captures are counted across
// both machines, and the exit code depends on that count.
std::wstring g_out;

struct FindDialog {
    int id;
    HWND found;
};

// EnumWindows callback that stops at the first match. A window counts when it belongs to this
// process, has the standard dialog class, is visible and enabled, and holds a control with the
// wanted id. The enabled test passes over a dialog that is disabled while a modal child is open
// above it.
BOOL CALLBACK findDialogProc(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<FindDialog*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[32] = L"";
    GetClassNameW(w, cls, 32);
    if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(w) && IsWindowEnabled(w) &&
        GetDlgItem(w, f->id)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// Polls because the dialog is created on another thread at a time this one can't know. 500 tries
// with 20 ms between them give about ten seconds before NULL comes back, which capture() turns
// into a missing picture.
HWND waitDialog(int id)
{
    for (int i = 0; i < 500; ++i) {
        FindDialog f = {id, NULL};
        EnumWindows(findDialogProc, reinterpret_cast<LPARAM>(&f));
        if (f.found)
            return f.found;
        Sleep(20);
    }
    return NULL;
}

// The window as it stands on the screen, as a 24-bit BMP.
bool capture(HWND w, const wchar_t* name)
{
    if (!w)
        return false;
    // The pixels are copied from the screen and not asked of the window, so whatever covers the
    // dialog would be in the picture. Hence it is brought to the front, redrawn with its children
    // and given time to settle.
    SetForegroundWindow(w);
    RedrawWindow(w, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(400);
    RECT rc;
    GetWindowRect(w, &rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    // A positive height makes the rows run bottom-up, the order a BMP file stores them in, so the
    // bits are written out unchanged.
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cx, cy, screen, rc.left, rc.top, SRCCOPY);
    // The bitmap has to leave the memory DC before DeleteObject below, which fails on a bitmap
    // still selected.
    SelectObject(mem, old);
    // Each BMP row is padded to a multiple of four bytes: a width of 101 gives 303 bytes of
    // pixels, and (303 + 3) & ~3 is 304.
    const DWORD stride = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(cy);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    std::wstring path = g_out + L"\\" + name + L".bmp";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, &fh, sizeof fh, &put, NULL) &&
              WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &put, NULL) && WriteFile(f, bits, size, &put, NULL);
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return ok;
}

// Sent, not posted: the dialog's procedure has handled the cancel when this returns. The callers
// still pause afterwards, so that the dialog beneath is active again before its next button is
// pressed.
void cancel(HWND w)
{
    SendMessageW(w, WM_COMMAND, IDCANCEL, 0);
}

std::vector<MachineRecord> g_found;
// Enumeration callback; it stores a copy of the record, so the list doesn't lean on the module's
// pointer after the call.
void keep(MachineRecord* m)
{
    g_found.push_back(*m);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: Rjr50SetupShow OUTDIR\n");
        return 2;
    }
    g_out = argv[1];
    wchar_t dist[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"KV_DIST", dist, MAX_PATH);
    std::wstring module = std::wstring(dist) + L"\\printer\\RJR50.dll";
    // By full path; its libraries (colour engine, device, spooler, base) come from the installed layout.
    HMODULE h = LoadLibraryExW(module.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h) {
        fprintf(stderr, "RJR50.dll did not load\n");
        return 1;
    }
    auto enumerate = reinterpret_cast<int (*)(EnumMachineFn)>(reinterpret_cast<void*>(GetProcAddress(h, "jPrintEnumMachine")));
    auto open = reinterpret_cast<int (*)(MachineRecord*)>(reinterpret_cast<void*>(GetProcAddress(h, "jPrintOpenMachine")));
    auto close = reinterpret_cast<int (*)(MachineRecord*)>(reinterpret_cast<void*>(GetProcAddress(h, "jPrintCloseMachine")));
    auto setup = reinterpret_cast<int (*)(MachineRecord*, void*)>(reinterpret_cast<void*>(GetProcAddress(h, "jPrintSetupMachine")));
    if (!enumerate || !open || !close || !setup)
        return 1;
    enumerate(keep);
    int shots = 0;
    for (int model = 0; model < 2; ++model) {
        // A copy again: open, setup and close work on this one record, and the enumerated one
        // stays as it was.
        MachineRecord m = g_found[static_cast<size_t>(model)];
        open(&m);
        // Started before setup(), which holds the main thread while the dialog is up. The counter
        // needs no lock, since the main thread reads it only after join().
        std::thread driver([model, &shots] {
            HWND dlg = waitDialog(IDC_RJ_METHOD);
            Sleep(300);
            shots += capture(dlg, model == 0 ? L"setup" : L"setup-r40");
            if (model == 0) {
                // Posted, because a sent click would return only when the dialog it opens has
                // closed, and this thread would never get to photograph or cancel it.
                PostMessageW(GetDlgItem(dlg, IDC_RJ_DEVICEDLG), BM_CLICK, 0, 0);
                HWND dev = waitDialog(IDC_RJ_BUFFER);
                shots += capture(dev, L"device");
                PostMessageW(GetDlgItem(dev, IDC_RJ_DEVICEDLG), BM_CLICK, 0, 0);
                HWND port = waitDialog(1202);
                shots += capture(port, L"port");
                cancel(port);
                Sleep(200);
                cancel(dev);
                Sleep(200);
                PostMessageW(GetDlgItem(dlg, IDC_RJ_OPTIONDLG), BM_CLICK, 0, 0);
                HWND opt = waitDialog(IDC_RJ_OVADJY);
                shots += capture(opt, L"option");
                cancel(opt);
                Sleep(200);
                PostMessageW(GetDlgItem(dlg, IDC_RJ_PROFADD), BM_CLICK, 0, 0);
                HWND pf = waitDialog(1101);
                shots += capture(pf, L"profile");
                cancel(pf);
                Sleep(200);
                PostMessageW(GetDlgItem(dlg, IDC_RJ_PROFEDIT), BM_CLICK, 0, 0);  // built in: refused
                HWND box = waitDialog(0xFFFF);
                shots += capture(box, L"refused");
                cancel(box);
                Sleep(200);
            }
            // Ends the set-up dialog, and with it the setup() call the main thread is waiting in.
            cancel(dlg);
        });
        setup(&m, NULL);
        driver.join();
        close(&m);
    }
    printf("%d pictures in %ls\n", shots, g_out.c_str());
    // Six pictures come from the first model (setup, device, port, option, profile, refused) and
    // one from the second.
    return shots == 7 ? 0 : 1;
}
