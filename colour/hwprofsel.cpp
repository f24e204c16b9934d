// Profile selection: the listing of the ICC profiles of a folder by colour space, and the
// dialog in which the user picks the RGB and CMYK profiles and the rendering intent among
// the profiles that lie beside the library.
#include <windows.h>

#include <string.h>

#include "hwicc.h"
#include "hwint.h"
#include "hwres.h"
#include "jbase.h"

namespace {

constexpr int kSlot = 260;       // bytes per listed path
constexpr int kMaxListed = 500;  // paths per list in the dialog

// Dialog state: one dialog at a time.
struct ProfileDlgState {
    PfSettings* pf;  // the dialog's copy
    char* rgb;       // kMaxListed slots, or NULL when it could not be allocated
    char* cmyk;
    int nRgb;
    int nCmyk;
};
ProfileDlgState g_pfDlg;

bool spaceMatches(uint32_t sig, const char* space)
{
    for (int i = 0; i < 4; ++i) {
        char c = (char)(sig >> (24 - 8 * i) & 0xFF);
        if (space[i] != c)
            return false;
        if (!space[i])
            return false;
    }
    return true;
}

// Lists folder\*.icc then folder\*.icm of one colour space into a fresh list; its count.
int listProfiles(char** list, const char* space)
{
    *list = static_cast<char*>(jMemAlloc((size_t)kMaxListed * kSlot));
    if (!*list)
        return 0;
    int n = 0;
    const char* patterns[2] = {"\\*.icc", "\\*.icm"};
    for (const char* pat : patterns) {
        char* slot = *list + (size_t)n * kSlot;
        size_t fl = strlen(g_hwModuleFolder);
        if (fl + strlen(pat) >= (size_t)kSlot || n >= kMaxListed)
            break;
        memcpy(slot, g_hwModuleFolder, fl);
        strcpy(slot + fl, pat);
        n += jColorLoadIccFileList(slot, kMaxListed - n, space);
    }
    return n;
}

void fillList(HWND dlg, int id, const char* list, int count, char* path)
{
    HWND box = GetDlgItem(dlg, id);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)(g_hwJapanese ? L"未設定" : L"None"));
    int chosen = 0;
    for (int i = 0; list && i < count; ++i) {
        const char* full = list + (size_t)i * kSlot;
        char name[MAX_PATH];
        jFilesSplitPath(full, NULL, name);
        SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)name);
        if (!chosen && path[0] && lstrcmpiA(full, path) == 0)
            chosen = i + 1;
    }
    // A profile that is not among the listed files is not kept.
    if (!chosen)
        path[0] = 0;
    SendMessageA(box, CB_SETCURSEL, (WPARAM)chosen, 0);
}

void freeLists()
{
    if (g_pfDlg.rgb)
        jMemFree(g_pfDlg.rgb);
    if (g_pfDlg.cmyk)
        jMemFree(g_pfDlg.cmyk);
    g_pfDlg.rgb = g_pfDlg.cmyk = NULL;
    g_pfDlg.nRgb = g_pfDlg.nCmyk = 0;
}

void takeChoice(HWND dlg, int id, const char* list, int count, char* path)
{
    int sel = (int)SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0);
    if (sel >= 1 && list && sel <= count)
        jStrCopyBounded(path, kSlot, list + (size_t)(sel - 1) * kSlot);
    else
        path[0] = 0;
}

INT_PTR CALLBACK ProfileSelectDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_pfDlg.pf = reinterpret_cast<PfSettings*>(lp);
        PfSettings* pf = g_pfDlg.pf;
        g_pfDlg.nRgb = listProfiles(&g_pfDlg.rgb, "RGB ");
        fillList(dlg, IDC_PF_RGB, g_pfDlg.rgb, g_pfDlg.nRgb, pf->szPfRgb);
        g_pfDlg.nCmyk = listProfiles(&g_pfDlg.cmyk, "CMYK");
        fillList(dlg, IDC_PF_CMYK, g_pfDlg.cmyk, g_pfDlg.nCmyk, pf->szPfCmyk);
        static const wchar_t* const ja[4] = {L"視覚的", L"相対的色彩", L"彩度", L"絶対的色彩"};
        static const wchar_t* const en[4] = {L"Perceptual", L"Relative", L"Saturation", L"Absolute"};
        HWND box = GetDlgItem(dlg, IDC_PF_INTENT);
        SendMessageA(box, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < 4; ++i)
            SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)(g_hwJapanese ? ja[i] : en[i]));
        if (pf->nPfIntent >= 4)
            pf->nPfIntent = 0;
        SendMessageA(box, CB_SETCURSEL, (WPARAM)(pf->nPfIntent >= 0 ? pf->nPfIntent : -1), 0);
        return TRUE;
    }
    case WM_COMMAND: {
        PfSettings* pf = g_pfDlg.pf;
        int id = LOWORD(wp);
        if (HIWORD(wp) == CBN_SELCHANGE && pf) {
            if (id == IDC_PF_RGB)
                takeChoice(dlg, id, g_pfDlg.rgb, g_pfDlg.nRgb, pf->szPfRgb);
            else if (id == IDC_PF_CMYK)
                takeChoice(dlg, id, g_pfDlg.cmyk, g_pfDlg.nCmyk, pf->szPfCmyk);
            else if (id == IDC_PF_INTENT)
                pf->nPfIntent = (int)SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            freeLists();
            EndDialog(dlg, id == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        freeLists();
        break;
    }
    return FALSE;
}

}  // namespace

KVAPI int jColorLoadIccFileList(char* buffer, int max, const char* space)
{
    if (!buffer)
        return 0;
    char pattern[kSlot];
    jStrCopyBounded(pattern, sizeof pattern, buffer);
    char folder[kSlot];
    folder[0] = 0;
    jFilesSplitPath(pattern, folder, NULL);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    size_t fl = strlen(folder);
    bool sep = fl > 0 && !hwEndsWithBackslash(folder);
    int count = 0;
    do {
        if (count >= max)
            break;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        size_t nl = strlen(fd.cFileName);
        // A name whose full path would not fit into its slot is left out.
        if (fl + (sep ? 1 : 0) + nl >= (size_t)kSlot)
            continue;
        char full[kSlot];
        memcpy(full, folder, fl);
        size_t at = fl;
        if (sep)
            full[at++] = '\\';
        memcpy(full + at, fd.cFileName, nl + 1);
        // A file is taken by the colour space of its header alone (whatever else it holds); a
        // file too short for a header is listed without the test.
        IccHeader head;
        if (space && hwIccReadHeader(full, &head) && !spaceMatches(head.dwColorSpace, space))
            continue;
        memcpy(buffer + (size_t)count * kSlot, full, strlen(full) + 1);
        ++count;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return count;
}

KVAPI int jColorProfileSelectDlg(HWND parent, PfSettings* pf)
{
    if (!pf)
        return 0;
    PfSettings copy = *pf;
    memset(&g_pfDlg, 0, sizeof g_pfDlg);
    INT_PTR r = DialogBoxParamW(g_hwInstance, g_hwJapanese ? L"PFSELECTDLG" : L"PFSELECTDLG_ENG", parent,
                                ProfileSelectDlgProc, (LPARAM)&copy);
    freeLists();
    g_pfDlg.pf = NULL;
    if (r != 1)
        return 0;
    *pf = copy;
    return 1;
}
