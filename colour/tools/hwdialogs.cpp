// HuewayDialogs: opens the colour engine's device-link, CMYK profile and tone-curve dialogs
// as their callers would. Nothing in KVFRONT opens them; this program is how they are tried.
// Usage: HuewayDialogs [link | profile | bkc | dcc | tone [path]]
// Without arguments a small window offers one button per dialog.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include "hueway.h"

namespace {

CmsSettings g_cms;
char g_paths[4][MAX_PATH];

int openDialog(HWND owner, const char* which, const char* path)
{
    if (strcmp(which, "link") == 0) return jCmsDeviceLinkDlg(owner, &g_cms);
    int slot = strcmp(which, "profile") == 0 ? 0 : strcmp(which, "bkc") == 0 ? 1 : strcmp(which, "dcc") == 0 ? 2 : 3;
    if (path) lstrcpynA(g_paths[slot], path, MAX_PATH);
    switch (slot) {
    case 0: return jPFCmykProfileDlg(owner, g_paths[0]);
    case 1: return jPFToneBkcCurveDlg(owner, g_paths[1]);
    case 2: return jPFToneDccDlg(owner, g_paths[2]);
    default: return jPFToneCmykToneCurveDlg(owner, g_paths[3]);
    }
}

const char* const kNames[5] = {"link", "profile", "bkc", "dcc", "tone"};
const wchar_t* const kLabels[5] = {L"ﾃﾞﾊﾞｲｽﾘﾝｸ作成", L"CMYKﾌﾟﾛﾌｧｲﾙ編集", L"K補正ﾃｰﾌﾞﾙ (.bkc)", L"DCCﾌｧｲﾙ (.dcc)",
    L"ﾄｰﾝｶｰﾌﾞ (.tnc)"};

LRESULT CALLBACK mainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        for (int i = 0; i < 5; ++i)
            CreateWindowW(L"BUTTON", kLabels[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10 + i * 36, 220, 30, w,
                (HMENU)(INT_PTR)(100 + i), NULL, NULL);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) >= 100 && LOWORD(wp) < 105) {
            int r = openDialog(w, kNames[LOWORD(wp) - 100], NULL);
            printf("%s: %d\n", kNames[LOWORD(wp) - 100], r);
            fflush(stdout);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

// "profile <path> colour": the editor opens on its colour-correction page, as a click on
// that tab would show it.
void CALLBACK showColourPage(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = FindWindowA("#32770", NULL);
    HWND tab = dlg ? FindWindowExA(dlg, NULL, "SysTabControl32", NULL) : NULL;
    if (!tab) return;
    KillTimer(NULL, id);
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    NMHDR n = {tab, (UINT_PTR)GetDlgCtrlID(tab), (UINT)TCN_SELCHANGE};
    SendMessageA(dlg, WM_NOTIFY, n.idFrom, (LPARAM)&n);
}

int main(int argc, char** argv)
{
    jCmsInitCms(&g_cms);
    if (argc >= 4 && strcmp(argv[3], "colour") == 0) SetTimer(NULL, 0, 300, showColourPage);
    if (argc >= 2) {
        int r = openDialog(NULL, argv[1], argc >= 3 ? argv[2] : NULL);
        printf("%s: %d\n", argv[1], r);
        return 0;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"HuewayDialogs";
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"HuewayDialogs", L"Hueway dialogs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 260, 240,
        NULL, NULL, wc.hInstance, NULL);
    if (!w) return 1;
    MSG m;
    while (GetMessageW(&m, NULL, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
