// The paper / colour profile dialog of a roll-printer machine (jColorProfileDlg).
//
// Texts are Shift-JIS and reach the windows through the wide calls with code page 932, so the
// Japanese form reads right whatever the system's ANSI code page is.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "devres.h"
#include "jbase.h"
#include "jdevice.h"

extern HINSTANCE g_deviceInstance;

namespace {

std::wstring wide(const char* sjis)
{
    wchar_t buf[600];
    int n = MultiByteToWideChar(932, 0, sjis ? sjis : "", -1, buf, 600);
    return n > 0 ? std::wstring(buf) : std::wstring();
}

// The text of an edit control as Shift-JIS, cut to size - 1 bytes on a character boundary.
void readText(HWND dlg, int id, char* out, int size)
{
    wchar_t w[600] = L"";
    GetDlgItemTextW(dlg, id, w, 600);
    char buf[1200];
    int n = WideCharToMultiByte(932, 0, w, -1, buf, sizeof buf, NULL, NULL);
    if (n <= 0)
        buf[0] = 0;
    jStrCopyBounded(out, static_cast<size_t>(size), buf);
    jStrCorrect(out);
}

void setText(HWND dlg, int id, const char* sjis)
{
    SetDlgItemTextW(dlg, id, wide(sjis).c_str());
}

// The separation functions of the device module, by their export names (what the profile
// keeps), with what each does in words a user can read: the grey part of C, M and Y goes to
// black in full or four fifths of it.
const struct {
    const char* name;
    const char* japanese;
    const char* english;
} kSeparations[] = {
    {"RgbToCmykFunc16", "グレー→墨 100%", "Grey to black 100 %"},
    {"RgbToCmykFunc16_80", "グレー→墨 80%", "Grey to black 80 %"},
};

struct ProfileDlg {
    ColorProfile* profile;
    int japanese;
};

void browse(HWND dlg, int id, const ProfileDlg* s)
{
    char path[MAX_PATH];
    readText(dlg, id, path, sizeof path);
    const char* filter = s->japanese ? "すべてのファイル (*.*)|*.*|" : "All files (*.*)|*.*|";
    if (jFilesOpen(dlg, 0, path, filter) == 1)
        setText(dlg, id, path);
}

void init(HWND dlg, const ProfileDlg* s)
{
    const ColorProfile& p = *s->profile;
    SendDlgItemMessageW(dlg, IDC_PF_NAME, EM_LIMITTEXT, 63, 0);
    SendDlgItemMessageW(dlg, IDC_PF_FILE1, EM_LIMITTEXT, 259, 0);
    SendDlgItemMessageW(dlg, IDC_PF_FILE2, EM_LIMITTEXT, 259, 0);
    SendDlgItemMessageW(dlg, IDC_PF_DRAWVALUE, EM_LIMITTEXT, 9, 0);
    setText(dlg, IDC_PF_NAME, p.szName);
    setText(dlg, IDC_PF_FILE1, p.szFile1);
    setText(dlg, IDC_PF_FILE2, p.szFile2);
    CheckRadioButton(dlg, IDC_PF_RGB, IDC_PF_CMYK, p.nColorMode == 254 ? IDC_PF_CMYK : IDC_PF_RGB);
    int chosen = 0;
    for (int i = 0; i < 2; ++i) {
        const char* label = s->japanese ? kSeparations[i].japanese : kSeparations[i].english;
        SendDlgItemMessageW(dlg, IDC_PF_SEPFUNC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(label).c_str()));
        if (strcmp(p.szSepFunc, kSeparations[i].name) == 0)
            chosen = i;
    }
    SendDlgItemMessageW(dlg, IDC_PF_SEPFUNC, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    SetDlgItemInt(dlg, IDC_PF_DRAWVALUE, static_cast<UINT>(p.nDrawValue < 0 ? 0 : p.nDrawValue), FALSE);
    if (p.bBuiltIn)
        setText(dlg, IDC_PF_BUILTIN, s->japanese ? "組み込みのプロファイルです。" : "This profile is built in.");
}

// 1 when the fields make a profile; the name must not be empty.
int accept(HWND dlg, const ProfileDlg* s)
{
    ColorProfile p = *s->profile;
    readText(dlg, IDC_PF_NAME, p.szName, sizeof p.szName);
    if (!p.szName[0]) {
        MessageBoxW(dlg, wide(s->japanese ? "名前を入力してください。" : "Enter a name for the profile.").c_str(),
                    wide(s->japanese ? "用紙プロファイル" : "Paper profile").c_str(), MB_OK | MB_ICONINFORMATION);
        SetFocus(GetDlgItem(dlg, IDC_PF_NAME));
        return 0;
    }
    readText(dlg, IDC_PF_FILE1, p.szFile1, sizeof p.szFile1);
    readText(dlg, IDC_PF_FILE2, p.szFile2, sizeof p.szFile2);
    p.nColorMode = IsDlgButtonChecked(dlg, IDC_PF_CMYK) == BST_CHECKED ? 254 : 255;
    int sep = static_cast<int>(SendDlgItemMessageW(dlg, IDC_PF_SEPFUNC, CB_GETCURSEL, 0, 0));
    jStrCopyBounded(p.szSepFunc, sizeof p.szSepFunc, kSeparations[sep == 1 ? 1 : 0].name);
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, IDC_PF_DRAWVALUE, &ok, FALSE);
    p.nDrawValue = ok && v <= 0x7FFFFFFF ? static_cast<int>(v) : 0;
    *s->profile = p;
    return 1;
}

INT_PTR CALLBACK profileDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = reinterpret_cast<ProfileDlg*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        init(dlg, reinterpret_cast<ProfileDlg*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PF_BROWSE1:
            browse(dlg, IDC_PF_FILE1, s);
            return TRUE;
        case IDC_PF_BROWSE2:
            browse(dlg, IDC_PF_FILE2, s);
            return TRUE;
        case IDOK:
            if (accept(dlg, s))
                EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

KVAPI int jColorProfileDlg(void* owner, ColorProfile* profile)
{
    if (!profile)
        return 0;
    ProfileDlg s = {profile, jLangDecideJapanese()};
    INT_PTR r = DialogBoxParamW(g_deviceInstance, s.japanese ? L"PROFILEDLG" : L"PROFILEDLG_ENG",
                                static_cast<HWND>(owner), profileDlgProc, reinterpret_cast<LPARAM>(&s));
    return r == 1 ? 1 : 0;
}
