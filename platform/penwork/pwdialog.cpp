// Penwork: the view's own small dialogs (move, resize, rotate): one or two numbers, OK, Cancel.
// Built from an in-memory template, so the library needs no resources.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pwint.h"

namespace {

enum { IDC_V1 = 101 };  // the fields are 101, 102, 103

struct NumDlg {
    const char* title;
    int nFields;  // 1 to 3
    const char* label[3];
    float* value[3];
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
        for (int i = 0; i < d->nFields; ++i)
            showValue(dlg, IDC_V1 + i, *d->value[i]);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            float v[3] = {0, 0, 0};
            for (int i = 0; i < d->nFields; ++i)
                if (!readValue(dlg, IDC_V1 + i, &v[i])) {
                    MessageBeep(MB_ICONEXCLAMATION);
                    SetFocus(GetDlgItem(dlg, IDC_V1 + i));
                    return TRUE;  // stays open on a field that holds no number
                }
            for (int i = 0; i < d->nFields; ++i)
                *d->value[i] = v[i];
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
    t->cdit = static_cast<WORD>(2 * d->nFields + 2);
    t->cx = 160;
    short y = static_cast<short>(8 + 18 * d->nFields);
    t->cy = static_cast<short>(y + 24);
    WORD* p = reinterpret_cast<WORD*>(t + 1);
    *p++ = 0;  // no menu
    *p++ = 0;  // standard class
    p = putText(p, d->title);
    *p++ = 9;
    p = putText(p, GetACP() == 932 ? "MS UI Gothic" : "MS Shell Dlg");
    for (int i = 0; i < d->nFields; ++i) {
        short fy = static_cast<short>(8 + 18 * i);
        p = putItem(p, SS_LEFT, 8, static_cast<short>(fy + 2), 70, 10, 0xFFFF, 0x82, d->label[i]);
        p = putItem(p, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, fy, 70, 12, static_cast<WORD>(IDC_V1 + i), 0x81, "");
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

// Turns the objects by deg about (cx, cy): the selected ones, or every top-level one.
int rotateObjects(PwInfo* pw, int all, float cx, float cy, float deg)
{
    int* ids = NULL;
    int n = all ? pwTopIds(pw, &ids) : pwSelIds(pw, &ids);
    for (int i = 0; i < n; ++i)
        jEditRotate(pw->gdb, ids[i], cx, cy, deg);
    if (ids)
        jObjIDClose(ids);
    return n > 0;
}

// The view's own dialogs: move, resize, rotate, rotate everything, serial copy, line pattern,
// gradation.
// The host opens no undo step around the first five, so each opens its own once the user said
// OK. 1 when the drawing changed.
int pwTransformDialog(PwInfo* pw, UINT msg)
{
    const int ja = japanese();
    if (msg == JM_VIEW_TOOL_SETTING || msg == JM_VIEW_TOOLSETUPDLG) {
        // Corners of the polygon tool, rays of the burst tool, rounding of rounded rectangles.
        float corners = static_cast<float>(pw->shape.nCorners), rays = static_cast<float>(pw->shape.nRays);
        float round = pw->shape.fRound;
        NumDlg d = {ja ? "\xc2\xb0\xd9\x90\xdd\x92\xe8" : "Tool settings", 3,
                    {ja ? "\x8a\x70\x82\xcc\x90\x94 (3-64)" : "Corners (3-64)",
                     ja ? "\xc4\xb9\xde\x82\xcc\x90\x94 (3-64)" : "Rays (3-64)",
                     ja ? "\x8a\xdb\x82\xdd (%)" : "Rounding (%)"},
                    {&corners, &rays, &round}};
        if (!numberDialog(GetAncestor(pw->hWnd, GA_ROOT), &d))
            return 0;
        pw->shape.nCorners = static_cast<int>(corners) < 3 ? 3 : static_cast<int>(corners) > 64 ? 64 : static_cast<int>(corners);
        pw->shape.nRays = static_cast<int>(rays) < 3 ? 3 : static_cast<int>(rays) > 64 ? 64 : static_cast<int>(rays);
        pw->shape.fRound = round < 0.0f ? 0.0f : round > 50.0f ? 50.0f : round;
        return 1;
    }
    PwRectF s;
    int all = msg == JM_VIEW_ROTATEALL;
    if (all) {
        // Everything turns about the middle of the paper.
        const ViewPaper* p = jdxGDB_GetPaper(pw->gdb);
        int* ids = NULL;
        int n = pwTopIds(pw, &ids);
        if (ids)
            jObjIDClose(ids);
        if (!p || n <= 0)
            return 0;
        s = pwRectOf(p->x, p->y, p->x + p->w, p->y + p->h);
    } else if (!pwSelRect(pw, &s)) {
        return 0;
    }
    HWND owner = GetAncestor(pw->hWnd, GA_ROOT);
    float cx = (s.x0 + s.x1) * 0.5f, cy = (s.y0 + s.y1) * 0.5f;
    if (msg == JM_VIEW_MOVEDLG) {
        float dx = 0.0f, dy = 0.0f;
        NumDlg d = {ja ? "\x88\xda\x93\xae" : "Move", 2, {"X (mm)", "Y (mm)", NULL}, {&dx, &dy, NULL}};
        if (!numberDialog(owner, &d))
            return 0;
        pwBeginStep(pw, d.title);
        return pwMoveSel(pw, dx, dy);
    }
    if (msg == JM_VIEW_RESIZEDLG) {
        float sx = 100.0f, sy = 100.0f;
        NumDlg d = {ja ? "\x95\xcf\x94\x7b" : "Resize", 2, {"X (%)", "Y (%)", NULL}, {&sx, &sy, NULL}};
        if (!numberDialog(owner, &d) || !(sx > 0.0f) || !(sy > 0.0f))
            return 0;
        pwBeginStep(pw, d.title);
        return pwResizeSel(pw, cx, cy, sx / 100.0f, sy / 100.0f);
    }
    if (msg == JM_VIEW_ROTATEDLG || msg == JM_VIEW_ROTATEALL) {
        float deg = all ? 90.0f : 0.0f;
        NumDlg d = {ja ? "\x89\xf1\x93\x5d" : "Rotate", 1, {ja ? "\x8a\x70\x93\x78 (\x81\x8b)" : "Angle (deg)", NULL, NULL},
                    {&deg, NULL, NULL}};
        if (!numberDialog(owner, &d))
            return 0;
        pwBeginStep(pw, d.title);
        return rotateObjects(pw, all, cx, cy, deg);
    }
    if (msg == JM_VIEW_SERIALCOPY) {
        // Copies of the selection, each shifted once more by the step; the originals stay selected.
        float count = 3.0f, dx = 10.0f, dy = 0.0f;
        NumDlg d = {ja ? "\x98\x41\x91\xb1\xba\xcb\xdf\xb0" : "Serial copy", 3,
                    {ja ? "\x90\x94" : "Copies", "X (mm)", "Y (mm)"}, {&count, &dx, &dy}};
        if (!numberDialog(owner, &d))
            return 0;
        int n = static_cast<int>(count);
        if (n < 1 || n > 1000)
            return 0;
        pwBeginStep(pw, d.title);
        int* ids = NULL;
        int k = pwSelIds(pw, &ids);
        int made = 0;
        for (int c = 1; c <= n; ++c)
            for (int i = 0; i < k; ++i) {
                HBOX b = jEditCopy(pw->gdb, ids[i], dx * static_cast<float>(c), dy * static_cast<float>(c));
                if (b) {
                    jObjBOXDownFlg(b, DFLG_NEW | DFLG_SELECTED);
                    ++made;
                }
            }
        if (ids)
            jObjIDClose(ids);
        return made > 0;
    }
    if (msg == JM_VIEW_GRADIENTDLG) {
        // A gradation from each object's fill colour to white: linear at an angle, or radial.
        float kind = 0.0f, angle = 0.0f;
        NumDlg d = {ja ? "\xb8\xde\xd7\xc3\xde\xb0\xbc\xae\xdd" : "Gradient", 2,
                    {ja ? "\x8e\xed\x97\xde (0 \x92\xbc\x90\xfc, 1 \x89\x7e)" : "Kind (0 linear, 1 radial)",
                     ja ? "\x8a\x70\x93\x78 (\x81\x8b)" : "Angle (deg)", NULL},
                    {&kind, &angle, NULL}};
        int* ids = NULL;
        int k = pwSelIds(pw, &ids);
        int ok = k > 0 && numberDialog(owner, &d) && (kind == 0.0f || kind == 1.0f);
        for (int i = 0; ok && i < k; ++i) {
            FILLINFO f;
            if (!jObjGetFillInfo(pw->gdb, ids[i], &f))
                continue;
            if ((f.dwKind & 0x0F) == DFILL_NONE)
                jCref2Init(&f.crFill);
            f.dwKind = (f.dwKind & ~0x0Fu) | DFILL_GRAD;
            f.wGradKind = static_cast<WORD>(kind);
            f.fGradAngle = angle;
            f.fGradCx = f.fGradCy = 0.5f;
            f.nStops = 1;
            jCref2Init(&f.crStops[0]);
            jCref2SetRGB(&f.crStops[0], RGB(255, 255, 255));
            f.fStopPos[0] = 1.0f;
            jEditSetFillInfo(pw->gdb, ids[i], &f);  // inside the host's step
        }
        if (ids)
            jObjIDClose(ids);
        return ok;
    }
    if (msg == JM_VIEW_LINEPATTERNDLG) {
        // Line kind (0 none, 1 solid, 2 dashed, 3 dash-dot, 4 dash-dot-dot) and width of the pens.
        int* ids = NULL;
        int k = pwSelIds(pw, &ids);
        PENINFO first;
        jPENINFOInit(&first);
        if (k > 0)
            jObjGetPenInfo(pw->gdb, ids[0], &first);
        float kind = static_cast<float>(first.nLineType), width = first.fWidth;
        NumDlg d = {ja ? "\x90\xfc\x8e\xed" : "Line pattern", 2,
                    {ja ? "\x8e\xed\x97\xde (0-4)" : "Kind (0-4)", ja ? "\x91\xbe\x82\xb3 (mm)" : "Width (mm)", NULL},
                    {&kind, &width, NULL}};
        int ok = k > 0 && numberDialog(owner, &d) && kind >= 0.0f && kind <= 4.0f && width >= 0.0f && width <= 1000.0f;
        if (ok) {
            PenChange pc;
            std::memset(&pc, 0, sizeof pc);
            pc.dwMask = DPEN_PATTERN | DPEN_WIDTH;
            pc.pen = first;
            pc.pen.nLineType = static_cast<short>(kind);
            pc.pen.fWidth = width;
            static const float kDash[5][6] = {{0}, {0}, {2, 1, 2, 1, 2, 1}, {3, 1, 0.5f, 1, 3, 1}, {3, 1, 0.5f, 1, 0.5f, 1}};
            std::memcpy(pc.pen.fDash, kDash[static_cast<int>(kind)], sizeof pc.pen.fDash);
            // The host opened the step ("line pattern") before asking for this dialog.
            for (int i = 0; i < k; ++i)
                jEditSetPenInfoEx(pw->gdb, ids[i], &pc);
        }
        if (ids)
            jObjIDClose(ids);
        return ok;
    }
    return 0;
}
