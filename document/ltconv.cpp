// The corrected import: before a picture is read in editions 2 and 3 the user chooses whether
// the drawing library's automatic correction is used; the dialog shows the picture before and
// after the correction with the sharpness it is made with.
#include "ltconv.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "dlgtext.h"
#include "jdrawfile.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"
#include "util.h"

namespace {

// Settles whether a picture is imported through the automatic correction, and carries out the
// corrected load. docLtChoose asks the user, runs the dialog and returns one of three answers;
// docLtAutoLoad does the correcting and also fills the "after" preview, so that view shows what
// the chosen settings produce. The dialog keeps its state in g_lt, whose param points at the
// caller's own record: edits are written straight into it, and the caller reads them once the
// dialog has closed. Param and views hold only until WM_DESTROY, while the window placement stays
// for the next opening.
struct LtDlgState {
    LtConvParam* param;
    HWND before, after;
    DlgPlace place;
};
LtDlgState g_lt;

constexpr int kBannerHeight = 47;

// Gives NULL for a NULL view too, so callers need to test only the result.
HGDB gdbOf(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

// Setting the text raises no EN_KILLFOCUS, the one edit notification the dialog acts on, so
// showing a value never starts a recomputation.
void showSharpness(HWND dlg, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dlg, IDC_LT_SHARPEDIT, text);
}

// A preview view over the frame control, inside it by 4 pixels on every side.
HWND makePreview(HWND dlg, int frameId, int viewId)
{
    PenworkCreate pc = {};
    pc.hInst = jWinGetInstance(dlg);
    pc.hParent = dlg;
    pc.fViewScale = 1.0f;
    HWND view = jCreatePenwork(&pc);
    HWND frame = GetDlgItem(dlg, frameId);
    // Without the frame control the view is handed back as created, with no id, position or
    // preview set-up; NULL means that no view was made.
    if (!view || !frame)
        return view;
    SetWindowLongPtrA(view, GWLP_ID, viewId);
    RECT rc;
    GetWindowRect(frame, &rc);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates.
    MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&rc), 2);
    InflateRect(&rc, -4, -4);
    SetWindowPos(view, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_SHOWWINDOW);
    ltPreviewSetup(view);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
    return view;
}

// Works from the record alone, so callers store the new setting first. With the correction off it
// loads the picture plainly, and both previews then show the same.
void refreshAfter(HWND dlg)
{
    (void)dlg;
    if (g_lt.after && g_lt.param && ltPreviewLoad(g_lt.after, g_lt.param->path, g_lt.param->bConvert, g_lt.param)) {
        SendMessageA(g_lt.after, JM_VIEW_REDRAWALL, 0, 0);
        SendMessageA(g_lt.after, JM_VIEW_VIEWALL, 0, 0);
    }
}

// Sharpness is used by the corrected load only, so its label, slider and edit field are greyed
// while the correction is off.
void enableSharpness(HWND dlg)
{
    BOOL on = g_lt.param && g_lt.param->bConvert ? TRUE : FALSE;
    for (int id : {IDC_LT_SHARPLABEL, IDC_LT_TRACK, IDC_LT_SHARPEDIT})
        EnableWindow(GetDlgItem(dlg, id), on);
}

void bannerSetup(HWND dlg)
{
    HWND banner = GetDlgItem(dlg, IDC_LT_BANNER);
    if (banner) {
        RECT rc;
        GetWindowRect(banner, &rc);
        SetWindowPos(banner, NULL, 0, 0, rc.right - rc.left, kBannerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The edition's small logo at the banner's left.
    HWND logo = GetDlgItem(dlg, IDC_LT_LOGO);
    int id = jAppGetEdition() == EDITION_STD ? IDB_LOGOS_STD : IDB_LOGOS_LT;
    HANDLE bmp = LoadImageA(jWinGetInstance(dlg), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    if (logo && bmp) {
        // The control hands back the image it held before, which nobody else frees. The new bitmap
        // stays with the control until WM_DESTROY deletes it.
        HANDLE old = reinterpret_cast<HANDLE>(SendMessageA(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)));
        if (old)
            DeleteObject(old);
        // Centres a logo 25 pixels high in the banner: (47 - 25) / 2 puts its top at 11.
        SetWindowPos(logo, HWND_TOP, 8, (kBannerHeight - 25) / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (bmp) {
        DeleteObject(bmp);
    }
}

}  // namespace

// Gives 0 rather than a shortened folder name when the program's path or the resulting folder does
// not fit.
int ltSetupFill(LtSetupParam* setup)
{
    if (!setup || !jFileLT_SetupParamInit(setup))
        return 0;
    char exe[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(NULL, exe, sizeof exe);
    // A return equal to the buffer size means that the path was cut.
    if (n == 0 || n >= sizeof exe)
        return 0;
    char dir[MAX_PATH];
    jPathGetDir(exe, dir);
    // The sizeof counts the terminator, so 8 bytes are needed after the directory. No separator is
    // added below: the directory text has to end with its own.
    if (strlen(dir) + sizeof "LTParam" > sizeof setup->szParamDir)
        return 0;
    snprintf(setup->szParamDir, sizeof setup->szParamDir, "%sLTParam", dir);
    jStrCopyN(setup->szProfile, "sRGB10_8.prf", sizeof setup->szProfile);
    return 1;
}

int docLtAsk(HWND owner)
{
    char ask[512];
    // The message holds a backslash and an "n", not a line break. It is translated in that form,
    // and the breaks are made afterwards.
    jStrUnescapeLines(ask, sizeof ask,
                      jTransText("Lumatuneによる読込みを行います。よろしいですか？\\n「いいえ」をｸﾘｯｸするとLumatuneを使用せずに読込みを行います。",
                                 NULL));
    return MessageBoxA(owner, ask, jAppGetTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// Answering No gives 2, cancelling the dialog gives 0, and confirming it with the correction
// switched off gives 2 again. Only a result of 1 writes *sharpness.
int docLtChoose(HWND frame, const char* path, DWORD kindLo, DWORD kindHi, int* sharpness)
{
    if (!sharpness || !path)
        return 2;
    // Opened here only to find out whether the correction can read the file; the preview and
    // docLtAutoLoad open the path again themselves.
    void* lt = jFileLT_Create(path);
    if (!lt)
        return 2;  // a picture the correction cannot read comes in plainly, unasked
    int result = 2;
    if (docLtAsk(frame)) {
        LtConvParam p = {path, kindLo, kindHi, 1, kLtSharpnessDefault};
        if (!ltConvDlg(frame, &p))
            result = 0;
        else if (p.bConvert) {
            *sharpness = p.nSharpness;
            result = 1;
        }
    }
    jFileLT_Delete(lt);
    return result;
}

// Each early return comes before the correction object exists or when it could not be made; after
// that, every path reaches the jFileLT_Delete at the end.
int docLtAutoLoad(HGDB gdb, const char* path, const int* sharpness)
{
    if (!gdb || !path)
        return 0;
    LtSetupParam setup;
    LtFlags flags;
    if (!ltSetupFill(&setup) || !jFileLT_FlagsInit(&flags))
        return 0;
    flags.nSharpness = sharpness ? *sharpness : kLtSharpnessDefault;
    void* lt = jFileLT_Create(path);
    if (!lt)
        return 0;
    int added = 0;
    // Set-up and flags have to be in place before jFileLT_AutoSetup, which computes the result
    // from them.
    jFileLT_SetSetupParam(lt, &setup);
    jFileLT_SetFlags(lt, &flags);
    if (jFileLT_AutoSetup(lt)) {
        // The drawing needs a bitmap that outlives the correction object deleted below, hence the
        // copy.
        HDBMP copy = jDBmpCopy(jFileLT_RefDbmp(lt), 0);
        if (copy) {
            // Once the object is created the copy is left to the drawing; on -1 it is still ours
            // and must be deleted here.
            if (jObjBmpCreate(gdb, -1, 7, copy) != -1)
                added = 1;
            else
                jDBmpDelete(copy);
        }
    }
    jFileLT_Delete(lt);
    return added;
}

void ltPreviewSetup(HWND view)
{
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return;
    ViewPaper p = {};
    // Starting from the live paper keeps the values of the fields not set below.
    const ViewPaper* live = jViewGetPaper(gdb);
    if (live)
        p = *live;
    p.x = p.y = p.ix = p.iy = 0.0f;
    // A 1 x 1 white paper with a white border on a white background leaves just the picture to be
    // seen.
    p.w = p.h = p.iw = p.ih = 1.0f;
    p.crPaper = 0xFFFFFF;
    p.dwBorder = 0xFFFFFF;
    jViewSetPaper(gdb, &p);
    if (ViewRecord* v = jViewGetView(gdb))
        v->crBack = 0xFFFFFF;
    SendMessageA(view, JM_VIEW_SETPREVIEWSCALE, 1, 0);
}

int ltPreviewLoad(HWND view, const char* path, int convert, const LtConvParam* param)
{
    HGDB gdb = gdbOf(view);
    if (!gdb || !path || !param)
        return 0;
    HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
    // The view is emptied first so that pictures do not pile up with each refresh; after a failed
    // load it stays empty.
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    int r = convert ? docLtAutoLoad(gdb, path, &param->nSharpness) : jFileLoad(gdb, param->kindLo, param->kindHi, path);
    SetCursor(old);
    return r ? 1 : 0;
}

INT_PTR CALLBACK LtConvDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LtDlgState& s = g_lt;
    switch (msg) {
    case WM_INITDIALOG: {
        s.param = reinterpret_cast<LtConvParam*>(lParam);
        if (!s.param) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        // The value is brought into the slider's range before any control shows it: 35 becomes 20.
        jClampInt(&s.param->nSharpness, 1, 0, 1, kLtSharpnessMax);
        HWND track = GetDlgItem(dlg, IDC_LT_TRACK);
        SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, kLtSharpnessMax));
        SendMessageA(track, TBM_SETPAGESIZE, 0, 1);
        SendMessageA(track, TBM_SETPOS, TRUE, s.param->nSharpness);
        showSharpness(dlg, s.param->nSharpness);
        CheckDlgButton(dlg, IDC_LT_CONVERT, s.param->bConvert ? BST_CHECKED : BST_UNCHECKED);
        // Both views must exist before the loads below, including the one started by
        // IDC_LT_REFRESH.
        s.before = makePreview(dlg, IDC_LT_BEFORE, IDC_LT_VIEWBEFORE);
        s.after = makePreview(dlg, IDC_LT_AFTER, IDC_LT_VIEWAFTER);
        // The uncorrected picture does not depend on the settings, so it is loaded this once.
        if (s.before && ltPreviewLoad(s.before, s.param->path, 0, s.param)) {
            SendMessageA(s.before, JM_VIEW_REDRAWALL, 0, 0);
            SendMessageA(s.before, JM_VIEW_VIEWALL, 0, 0);
        }
        bannerSetup(dlg);
        // SendMessage returns only when the command is done, so the "after" picture and the
        // enabled states are ready before the dialog appears.
        SendMessageA(dlg, WM_COMMAND, IDC_LT_REFRESH, 0);
        SendMessageA(dlg, WM_COMMAND, IDC_LT_ENABLE, 0);
        jDlgPlaceRestore(dlg, &s.place);
        // The focus on the import button, not in a preview view (which would keep Escape and
        // Enter from the dialog).
        SetFocus(GetDlgItem(dlg, IDOK));
        // FALSE keeps the dialog manager from moving the focus set above.
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case IDC_LT_REFRESH: refreshAfter(dlg); return TRUE;
        case IDC_LT_ENABLE: enableSharpness(dlg); return TRUE;
        case IDC_LT_CONVERT:
            if (HIWORD(wParam) == BN_CLICKED && s.param) {
                s.param->bConvert = IsDlgButtonChecked(dlg, IDC_LT_CONVERT) == BST_CHECKED;
                refreshAfter(dlg);
                enableSharpness(dlg);
            }
            return TRUE;
        case IDC_LT_SHARPEDIT:
            // A typed value counts when the field loses the focus. Text without a leading number
            // reads as 0 and 99 becomes 20; the corrected number is written back to the field.
            if (HIWORD(wParam) == EN_KILLFOCUS && s.param) {
                char text[16] = "";
                GetDlgItemTextA(dlg, IDC_LT_SHARPEDIT, text, sizeof text);
                int v = atoi(text);
                jClampInt(&v, 1, 0, 1, kLtSharpnessMax);
                showSharpness(dlg, v);
                s.param->nSharpness = v;
                refreshAfter(dlg);
                // TBM_SETPOS sends no WM_HSCROLL, so the correction is not computed a second time.
                SendDlgItemMessageA(dlg, IDC_LT_TRACK, TBM_SETPOS, TRUE, v);
            }
            return TRUE;
        }
        return FALSE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dlg, IDC_LT_TRACK) && s.param) {
            // Asked of the slider itself, since wParam carries a position only for the thumb
            // codes.
            int pos = static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
            showSharpness(dlg, pos);
            // The correction is recomputed only when the drag or key action ends.
            if (LOWORD(wParam) == TB_ENDTRACK) {
                s.param->nSharpness = pos;
                refreshAfter(dlg);
            }
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dlg, IDC_LT_BANNER)) {
            RECT rc;
            GetClientRect(reinterpret_cast<HWND>(lParam), &rc);
            FillRect(reinterpret_cast<HDC>(wParam), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        }
        return FALSE;
    case WM_DESTROY:
        // The placement and the logo are fetched now, while the window and its children still
        // exist.
        jDlgPlaceRemember(dlg, &s.place);
        if (HANDLE bmp = reinterpret_cast<HANDLE>(SendDlgItemMessageA(dlg, IDC_LT_LOGO, STM_GETIMAGE, IMAGE_BITMAP, 0)))
            DeleteObject(bmp);
        // Messages that arrive while the children are being destroyed find no record and change
        // nothing.
        s.param = NULL;
        s.before = s.after = NULL;
        return FALSE;
    }
    return FALSE;
}

int ltConvDlg(HWND owner, LtConvParam* param)
{
    if (!param)
        return 0;
    // Any result other than 1, a dialog that could not be opened included, counts as cancelled.
    return jDlgRunNamed(owner, "IDD_LT_CONV", 1, LtConvDlgProc, reinterpret_cast<LPARAM>(param)) == 1 ? 1 : 0;
}
