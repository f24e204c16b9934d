// The About box.
#include "aboutdlg.h"

#include <stdio.h>

#include <initializer_list>

#include "dlgtext.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "sysutil.h"
#include "trans.h"
#include "util.h"

// Returns 0 and leaves the buffer untouched when there is no room at all. Otherwise snprintf cuts
// an overlong line to fit and still terminates it, and the result is 1 even then.
int jVersionLine(char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    char version[64] = "", text[64] = "", build[64] = "";
    jAppGetVersion(version, sizeof version);
    jAppGetVersionText(text, sizeof text);
    jAppGetBuildCode(build, sizeof build);
    snprintf(out, static_cast<size_t>(size), "Version %s %s (%s)", version, text, build);
    return 1;
}

// Odd or even picks the sign, a multiple of 3 picks the vertical axis, so exactly one offset is
// non-zero: 9 gives (0, 5), 10 gives (-5, 0). Either pointer may be null.
void jVersionNudge(int ms, int* dx, int* dy)
{
    const int step = (ms % 2) ? 5 : -5;
    const bool vertical = ms % 3 == 0;
    if (dx)
        *dx = vertical ? 0 : step;
    if (dy)
        *dy = vertical ? step : 0;
}

namespace {

// Handles made by initAbout and released in WM_DESTROY. There is a single shared instance, so a
// second box opened meanwhile would overwrite the first one's handles.
struct AboutState {
    HFONT font;
    HBITMAP picture;
    HICON icon;
};
AboutState g_about;

void setText(HWND dlg, int id, const char* text)
{
    jWinSetTextSjis(GetDlgItem(dlg, id), text ? text : "");
}

void initAbout(HWND dlg)
{
    AboutState& s = g_about;
    char owner[260] = "", org[260] = "";
    // A failed query may leave either buffer partly filled, so both are emptied and the fields
    // show blank.
    if (!jSysGetRegisteredOwner(owner, NULL, org))
        owner[0] = org[0] = '\0';
    setText(dlg, IDC_AB_TITLE, jAppGetTitle());
    char line[256];
    jVersionLine(line, sizeof line);
    setText(dlg, IDC_AB_VERSION, line);
    setText(dlg, IDC_AB_PRODUCED, jTransText(NULL, "IDS_APP_PRODUCED"));
    setText(dlg, IDC_AB_COPYRIGHT, jTransText(NULL, "IDS_APP_COPYRIGHT"));
    setText(dlg, IDC_AB_OWNER, owner);
    setText(dlg, IDC_AB_ORG, org);
    const int edition = jAppGetEdition();
    const int lt = edition == EDITION_LT ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_AB_LTPIC, IDC_AB_LTLINE1, IDC_AB_LTLINE2})
        ShowWindow(GetDlgItem(dlg, id), lt);
    HINSTANCE inst = jWinGetInstance(dlg);
    const int bmp = edition == EDITION_LT ? IDB_BOOT_LT : edition == EDITION_RJ ? IDB_BOOT_RJ : IDB_BOOT_PRO;
    // The English template shows its pictures by itself and has neither control.
    if (HWND pic = GetDlgItem(dlg, IDC_AB_PICTURE)) {
        RECT rc;
        GetClientRect(pic, &rc);
        // A client rectangle starts at 0,0, so right and bottom are the control's width and
        // height, and the bitmap is stretched to them. Without LR_SHARED the handle is ours to
        // delete.
        s.picture = static_cast<HBITMAP>(LoadImageW(inst, MAKEINTRESOURCEW(bmp), IMAGE_BITMAP, rc.right, rc.bottom, 0));
        SendMessageW(pic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(s.picture));
    }
    if (HWND ic = GetDlgItem(dlg, IDC_AB_ICON)) {
        s.icon = static_cast<HICON>(LoadImageW(inst, L"IDI_APP", IMAGE_ICON, 32, 32, 0));
        SendMessageW(ic, STM_SETICON, reinterpret_cast<WPARAM>(s.icon), 0);
    }
    s.font = jFontCreate(10, 0, 0, 0, 0);
    if (s.font) {
        // WM_SETFONT does not hand over ownership: the font must outlive its use by both lines,
        // hence its place in the state.
        SendMessageW(GetDlgItem(dlg, IDC_AB_LTLINE1), WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
        SendMessageW(GetDlgItem(dlg, IDC_AB_LTLINE2), WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
    }
    jmtSetWinCenter(dlg, GetParent(dlg));
}

}  // namespace

INT_PTR CALLBACK VersionDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        initAbout(dlg);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        // Colour messages return the brush itself as the procedure's result. A stock brush needs
        // no release.
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        EndDialog(dlg, IDOK);
        return TRUE;
    case WM_RBUTTONDOWN: {
        SYSTEMTIME t;
        GetLocalTime(&t);
        int dx = 0, dy = 0;
        jVersionNudge(t.wMilliseconds, &dx, &dy);
        RECT rc;
        GetWindowRect(dlg, &rc);
        // SWP_NOSIZE makes the two zero sizes ignored; only the position changes.
        SetWindowPos(dlg, NULL, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    case WM_DESTROY: {
        AboutState& s = g_about;
        if (s.font)
            DeleteObject(s.font);
        if (s.picture)
            DeleteObject(s.picture);
        if (s.icon)
            DestroyIcon(s.icon);
        // Clearing matters for the next opening: a template without the picture or icon control
        // never sets those fields, and stale handles would be released twice.
        s = AboutState{};
        return FALSE;
    }
    }
    return FALSE;
}

void jVersionDlg(HWND parent)
{
    jDlgRunNamed(parent, "IDD_VERSION", 1, VersionDlgProc, 0);
}
