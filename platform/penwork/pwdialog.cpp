// Penwork: the view's own small dialogs (move, resize, rotate): one or two numbers, OK, Cancel.
// Built from an in-memory template, so the library needs no resources.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pwint.h"

namespace {

enum { IDC_V1 = 101, IDC_V2 = 102 };

struct NumDlg {
    const char* title;
    const char* label1;
    const char* label2;  // NULL: one number
    float* v1;
    float* v2;
};

// Appends a 16-bit-character text to the template (ASCII and CP932 through MultiByteToWideChar).
WORD* putText(WORD* p, const char* s)
{
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, reinterpret_cast<WCHAR*>(p), 64);
    return p + (n > 0 ? n : 1);
}

WORD* align4(WORD* p)
{
    return reinterpret_cast<WORD*>((reinterpret_cast<ULONG_PTR>(p) + 3) & ~static_cast<ULONG_PTR>(3));
}

WORD* putItem(WORD* p, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char* text)
{
    p = align4(p);
    DLGITEMTEMPLATE* it = reinterpret_cast<DLGITEMTEMPLATE*>(p);
    it->style = style | WS_CHILD | WS_VISIBLE;
    it->dwExtendedStyle = 0;
    it->x = x;
    it->y = y;
    it->cx = cx;
    it->cy = cy;
    it->id = id;
    p = reinterpret_cast<WORD*>(it + 1);
    *p++ = 0xFFFF;
    *p++ = cls;  // 0x80 button, 0x81 edit, 0x82 static
    p = putText(p, text);
    *p++ = 0;  // no creation data
    return p;
}

void showValue(HWND dlg, int id, float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    SetDlgItemTextA(dlg, id, buf);
}

// A number typed into the field, or 0 when it is none.
int readValue(HWND dlg, int id, float* out)
{
    char buf[64];
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    char* end = NULL;
    double v = std::strtod(buf, &end);
    if (end == buf || !(v == v) || v > 1e6 || v < -1e6)
        return 0;
    *out = static_cast<float>(v);
    return 1;
}

INT_PTR CALLBACK NumDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    NumDlg* d = reinterpret_cast<NumDlg*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        d = reinterpret_cast<NumDlg*>(lp);
        showValue(dlg, IDC_V1, *d->v1);
        if (d->v2)
            showValue(dlg, IDC_V2, *d->v2);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            float a = 0, b = 0;
            if (!readValue(dlg, IDC_V1, &a) || (d->v2 && !readValue(dlg, IDC_V2, &b))) {
                MessageBeep(MB_ICONEXCLAMATION);
                return TRUE;  // stays open on a field that holds no number
            }
            *d->v1 = a;
            if (d->v2)
                *d->v2 = b;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int numberDialog(HWND owner, NumDlg* d)
{
    alignas(4) WORD tmpl[1024];
    std::memset(tmpl, 0, sizeof tmpl);
    DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(tmpl);
    t->style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t->cdit = static_cast<WORD>(d->v2 ? 6 : 4);
    t->cx = 160;
    t->cy = d->v2 ? 70 : 52;
    WORD* p = reinterpret_cast<WORD*>(t + 1);
    *p++ = 0;  // no menu
    *p++ = 0;  // standard class
    p = putText(p, d->title);
    *p++ = 9;
    p = putText(p, GetACP() == 932 ? "MS UI Gothic" : "MS Shell Dlg");
    p = putItem(p, SS_LEFT, 8, 10, 70, 10, 0xFFFF, 0x82, d->label1);
    p = putItem(p, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 8, 70, 12, IDC_V1, 0x81, "");
    short y = 28;
    if (d->v2) {
        p = putItem(p, SS_LEFT, 8, 28, 70, 10, 0xFFFF, 0x82, d->label2);
        p = putItem(p, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 26, 70, 12, IDC_V2, 0x81, "");
        y = 46;
    }
    p = putItem(p, BS_DEFPUSHBUTTON | WS_TABSTOP, 46, y, 50, 14, IDOK, 0x80, "OK");
    p = putItem(p, BS_PUSHBUTTON | WS_TABSTOP, 100, y, 50, 14, IDCANCEL, 0x80,
                GetACP() == 932 ? "\xb7\xac\xdd\xbe\xd9" : "Cancel");
    return DialogBoxIndirectParamA(GetModuleHandleA(NULL), t, owner, NumDlgProc, reinterpret_cast<LPARAM>(d)) == 1;
}

int japanese()
{
    return GetACP() == 932;
}

}  // namespace

// The move, resize and rotate dialogs of the view; 1 when the selection changed.
int pwTransformDialog(PwInfo* pw, UINT msg)
{
    PwRectF s;
    if (!pwSelRect(pw, &s))
        return 0;
    HWND owner = GetAncestor(pw->hWnd, GA_ROOT);
    float cx = (s.x0 + s.x1) * 0.5f, cy = (s.y0 + s.y1) * 0.5f;
    if (msg == JM_VIEW_MOVEDLG) {
        float dx = 0.0f, dy = 0.0f;
        NumDlg d = {japanese() ? "\x88\xda\x93\xae" : "Move", "X (mm)", "Y (mm)", &dx, &dy};
        if (!numberDialog(owner, &d))
            return 0;
        return pwMoveSel(pw, dx, dy);
    }
    if (msg == JM_VIEW_RESIZEDLG) {
        float sx = 100.0f, sy = 100.0f;
        NumDlg d = {japanese() ? "\x95\xcf\x94\x7b" : "Resize", "X (%)", "Y (%)", &sx, &sy};
        if (!numberDialog(owner, &d) || !(sx > 0.0f) || !(sy > 0.0f))
            return 0;
        return pwResizeSel(pw, cx, cy, sx / 100.0f, sy / 100.0f);
    }
    if (msg == JM_VIEW_ROTATEDLG) {
        float deg = 0.0f;
        NumDlg d = {japanese() ? "\x89\xf1\x93\x5d" : "Rotate", japanese() ? "\x8a\x70\x93\x78 (\x81\x8b)" : "Angle (deg)",
                    NULL, &deg, NULL};
        if (!numberDialog(owner, &d))
            return 0;
        int* ids = NULL;
        int n = pwSelIds(pw, &ids);
        for (int i = 0; i < n; ++i)
            jEditRotate(pw->gdb, ids[i], cx, cy, deg);
        if (ids)
            jObjIDClose(ids);
        return n > 0;
    }
    return 0;
}
