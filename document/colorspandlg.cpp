// The colour chart range dialog: the reference colour and how far the chart strays from it in
// hue, lightness and saturation, with ten chips showing the reference and the six extremes.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include "chartdlg.h"
#include "colourmath.h"
#include "dlgtext.h"
#include "numfield.h"

// The order is shared with the out array of colorSpanChips: paintChips pairs id i with colour i,
// so moving an entry here means moving its colour there.
const int kColorSpanChipIds[10] = {IDC_CS_BASE,    IDC_CS_HUELO,    IDC_CS_HUEMID,  IDC_CS_HUEHI,  IDC_CS_LIGHTLO,
                                   IDC_CS_LIGHTMID, IDC_CS_LIGHTHI, IDC_CS_SATLO, IDC_CS_SATMID, IDC_CS_SATHI};

// Takes a channel in 0..1 and rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
// There is no clamp, so the caller keeps x in range.
int colorUnitToByte(double x)
{
    return static_cast<int>(x * 255.0 + 0.5);
}

namespace {

// Packs red into the low byte, then green and blue, the same order in which colorSpanChips takes
// the work colour apart.
DWORD hlsToWord(double h, double l, double s)
{
    double r = 0, g = 0, b = 0;
    jColorHlsToRgb(&r, &g, &b, h, l, s);
    return static_cast<DWORD>(colorUnitToByte(r) | colorUnitToByte(g) << 8 | colorUnitToByte(b) << 16);
}

}  // namespace

// Works in hue degrees and in lightness and saturation fractions of 0..1. Without a record or an
// output array it returns 0 and writes nothing.
int colorSpanChips(DWORD work, const ColorSpanParam* p, DWORD out[10])
{
    if (!p || !out)
        return 0;
    double H = 0, L = 0, S = 0;
    jColorRgbToHls((work & 0xFF) / 255.0, ((work >> 8) & 0xFF) / 255.0, ((work >> 16) & 0xFF) / 255.0, &H, &L, &S);
    const DWORD base = work & 0xFFFFFF;
    // Hue is a circle, so the ends wrap instead of being clamped: hue 10 with a range of 30 gives
    // 340 and 40. One correction by 360 is enough for ranges up to a full turn.
    double hlo = H - p->dHueRange, hhi = H + p->dHueRange;
    if (hlo < 0)
        hlo += 360;
    if (hhi > 360)
        hhi -= 360;
    // Lightness and saturation have real ends and are clamped: 0.9 with a range of 0.2 gives 0.7
    // and 1, not 1.1.
    const double llo = L - p->dLightRange < 0 ? 0 : L - p->dLightRange;
    const double lhi = L + p->dLightRange > 1 ? 1 : L + p->dLightRange;
    double slo = S - p->dSatRange < 0 ? 0 : S - p->dSatRange;
    double shi = S + p->dSatRange > 1 ? 1 : S + p->dSatRange;
    // Without this a grey would get a tinted high chip, since S plus the range is above 0 while
    // the hue of a grey means nothing.
    if (S == 0)
        slo = shi = 0;  // a grey stays grey
    out[0] = base;
    out[1] = hlsToWord(hlo, L, S);
    // The middle chip of each group of three is the reference itself, not a trip through HLS, so
    // rounding cannot make it differ from chip 0.
    out[2] = base;
    out[3] = hlsToWord(hhi, L, S);
    out[4] = hlsToWord(H, llo, S);
    out[5] = base;
    out[6] = hlsToWord(H, lhi, S);
    out[7] = hlsToWord(H, L, slo);
    out[8] = base;
    out[9] = hlsToWord(H, L, shi);
    return 1;
}

namespace {

// State of the one open dialog. The record p belongs to the caller and is borrowed until
// WM_DESTROY; work holds the reference colour being edited, which reaches crBase on OK.
struct SpanState {
    ColorSpanParam* p = nullptr;
    DWORD work = 0;
    NumField r, g, b, hue, light, sat;
};
SpanState g_span;
DlgPlace g_spanPlace;

// Gives nullptr for other ids. editChanged depends on that, because dlgTakeFocused hands it
// whichever control has the focus.
NumField* fieldOf(int id)
{
    switch (id) {
    case IDC_CS_R: return &g_span.r;
    case IDC_CS_G: return &g_span.g;
    case IDC_CS_B: return &g_span.b;
    case IDC_CS_HUE: return &g_span.hue;
    case IDC_CS_LIGHT: return &g_span.light;
    case IDC_CS_SAT: return &g_span.sat;
    default: return nullptr;
    }
}

// The red, green and blue edits have no track bar and give 0, which editChanged takes as nothing
// to move.
int barOf(int edit)
{
    switch (edit) {
    case IDC_CS_HUE: return IDC_CS_HUEBAR;
    case IDC_CS_LIGHT: return IDC_CS_LIGHTBAR;
    case IDC_CS_SAT: return IDC_CS_SATBAR;
    default: return 0;
    }
}

int editOfBar(int bar)
{
    switch (bar) {
    case IDC_CS_HUEBAR: return IDC_CS_HUE;
    case IDC_CS_LIGHTBAR: return IDC_CS_LIGHT;
    case IDC_CS_SATBAR: return IDC_CS_SAT;
    default: return 0;
    }
}

int editOfSpin(int spin)
{
    switch (spin) {
    case IDC_CS_RSPIN: return IDC_CS_R;
    case IDC_CS_GSPIN: return IDC_CS_G;
    case IDC_CS_BSPIN: return IDC_CS_B;
    default: return 0;
    }
}

// Turns the percent fields into fractions, 25 into 0.25, and rebuilds work from the three channel
// fields. The ranges go straight into the caller's record because colorSpanChips reads them there.
void commit(HWND)
{
    ColorSpanParam* p = g_span.p;
    if (!p)
        return;
    p->dHueRange = g_span.hue.value.i;
    p->dLightRange = g_span.light.value.i / 100.0;
    p->dSatRange = g_span.sat.value.i / 100.0;
    g_span.work = static_cast<DWORD>(g_span.r.value.i | g_span.g.value.i << 8 | g_span.b.value.i << 16);
}

// The invalidation leads to WM_PAINT, which sends IDC_CS_PAINT and so reaches paintChips.
void repaint(HWND dlg)
{
    InvalidateRect(dlg, NULL, FALSE);
}

void paintChips(HWND dlg)
{
    DWORD colours[10];
    if (!colorSpanChips(g_span.work, g_span.p, colours))
        return;
    for (int i = 0; i < 10; ++i)
        jColDrawButton(GetDlgItem(dlg, kColorSpanChipIds[i]), colours[i]);
}

// The edit's text normalised; on a change the record follows and the chips repaint.
void editChanged(HWND dlg, int id)
{
    NumField* f = fieldOf(id);
    if (!f || !jNumFieldUpdate(dlg, id, f))
        return;
    // The commit comes before the repaint, since the chips are computed from the record and work,
    // not from the fields.
    commit(dlg);
    // TBM_SETPOS does not send WM_HSCROLL, so moving the bar from here cannot come back as another
    // edit change.
    if (int bar = barOf(id))
        SendDlgItemMessageW(dlg, bar, TBM_SETPOS, TRUE, f->value.i);
    repaint(dlg);
}

// Opens the palette on the entry found for the present colour. A negative index or a missing entry
// leaves everything as it was.
void pickBase(HWND dlg)
{
    HDPALETTE pal = g_span.p ? g_span.p->pPalette : NULL;
    if (!pal)
        return;
    const int index = jColPaletteDlg(dlg, pal, jColPaletteSearchRGB(pal, g_span.work));
    const Cref2* c = index >= 0 ? jPaletteGetItem(pal, index) : NULL;
    if (!c)
        return;
    const DWORD rgb = jCref2GetRGB(c);
    g_span.work = rgb & 0xFFFFFF;
    dlgSetItemNumber(dlg, IDC_CS_R, int(rgb & 0xFF));
    dlgSetItemNumber(dlg, IDC_CS_G, int((rgb >> 8) & 0xFF));
    dlgSetItemNumber(dlg, IDC_CS_B, int((rgb >> 16) & 0xFF));
    // The fields must take in the new texts too: commit rebuilds work from their values and would
    // otherwise bring the old colour back.
    jNumFieldUpdate(dlg, IDC_CS_R, &g_span.r);
    jNumFieldUpdate(dlg, IDC_CS_G, &g_span.g);
    jNumFieldUpdate(dlg, IDC_CS_B, &g_span.b);
    repaint(dlg);
}

void initDialog(HWND dlg, ColorSpanParam* p)
{
    g_span.p = p;
    g_span.work = p->crBase & 0xFFFFFF;
    // Adding a half before the cut keeps stored fractions stable: 0.29 * 100 falls just under 29
    // in floating point and would show as 28.
    const int hue = static_cast<int>(p->dHueRange + 0.5);
    const int light = static_cast<int>(p->dLightRange * 100 + 0.5);
    const int sat = static_cast<int>(p->dSatRange * 100 + 0.5);
    for (int spin : {IDC_CS_RSPIN, IDC_CS_GSPIN, IDC_CS_BSPIN})
        SendDlgItemMessageW(dlg, spin, UDM_SETRANGE32, 0, 255);
    jNumFieldInitInt(dlg, IDC_CS_R, &g_span.r, 1, 0, 1, 255, int(g_span.work & 0xFF));
    jNumFieldInitInt(dlg, IDC_CS_G, &g_span.g, 1, 0, 1, 255, int((g_span.work >> 8) & 0xFF));
    jNumFieldInitInt(dlg, IDC_CS_B, &g_span.b, 1, 0, 1, 255, int((g_span.work >> 16) & 0xFF));
    jNumFieldInitInt(dlg, IDC_CS_HUE, &g_span.hue, 1, 0, 1, 180, hue);
    jNumFieldInitInt(dlg, IDC_CS_LIGHT, &g_span.light, 1, 0, 1, 100, light);
    jNumFieldInitInt(dlg, IDC_CS_SAT, &g_span.sat, 1, 0, 1, 100, sat);
    // Runs after every field has its limits and start value, so that each field and its text agree
    // before the first commit.
    for (int id : {IDC_CS_R, IDC_CS_G, IDC_CS_B, IDC_CS_HUE, IDC_CS_LIGHT, IDC_CS_SAT}) {
        SendDlgItemMessageW(dlg, id, EM_LIMITTEXT, 8, 0);
        jNumFieldUpdate(dlg, id, fieldOf(id));
    }
    // The bars count in the same whole degrees and percents as the edits, so positions and numbers
    // pass between them unscaled.
    const struct {
        int bar, max, pos;
    } bars[] = {{IDC_CS_HUEBAR, 180, hue}, {IDC_CS_LIGHTBAR, 100, light}, {IDC_CS_SATBAR, 100, sat}};
    for (const auto& b : bars) {
        SendDlgItemMessageW(dlg, b.bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, b.max));
        SendDlgItemMessageW(dlg, b.bar, TBM_SETPAGESIZE, 0, 5);
        SendDlgItemMessageW(dlg, b.bar, TBM_SETPOS, TRUE, b.pos);
    }
    jFepControl(dlg, 0);
    jDlgPlaceRestoreAt(dlg, &g_spanPlace, kDlgFirstAsTemplate, 0);
}

}  // namespace

INT_PTR CALLBACK ColorSpanDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg, reinterpret_cast<ColorSpanParam*>(lp));
        return TRUE;
    case WM_PAINT:
        // The chips are drawn first; returning FALSE then lets the dialog manager do its own
        // painting, which validates the window and stops further WM_PAINT messages.
        SendMessageW(dlg, WM_COMMAND, IDC_CS_PAINT, 0);
        return FALSE;
    case WM_HSCROLL: {
        const int bar = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
        const int edit = editOfBar(bar);
        if (!edit)
            break;
        // The position is asked from the bar because the scroll message carries it for thumb moves
        // but not for key or page steps.
        dlgSetItemNumber(dlg, edit, static_cast<int>(SendDlgItemMessageW(dlg, bar, TBM_GETPOS, 0, 0)));
        jNumFieldUpdate(dlg, edit, fieldOf(edit));
        // The chips and the record follow only when the drag ends.
        if (LOWORD(wp) == TB_ENDTRACK) {
            commit(dlg);
            repaint(dlg);
        }
        return TRUE;
    }
    case WM_VSCROLL: {
        // The spin buttons write into their edits; take the new value at once.
        const int edit = editOfSpin(GetDlgCtrlID(reinterpret_cast<HWND>(lp)));
        // SB_ENDSCROLL closes a spin action whose value has already been taken.
        if (edit && LOWORD(wp) != SB_ENDSCROLL)
            editChanged(dlg, edit);
        return edit ? TRUE : FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_CS_R:
        case IDC_CS_G:
        case IDC_CS_B:
        case IDC_CS_HUE:
        case IDC_CS_LIGHT:
        case IDC_CS_SAT:
            // An edit is read when it loses the focus, not at each key, so a half-typed number is
            // not normalised under the user's hands.
            if (HIWORD(wp) == EN_KILLFOCUS)
                editChanged(dlg, LOWORD(wp));
            return TRUE;
        case IDC_CS_BASE:
            pickBase(dlg);
            return TRUE;
        case IDC_CS_PAINT:
            paintChips(dlg);
            return TRUE;
        case IDC_CS_COMMIT:
            commit(dlg);
            return TRUE;
        case IDOK: {
            // Moving the focus takes the edit being typed.
            dlgTakeFocused(dlg, editChanged);
            // Must precede the copy to crBase, because it rebuilds work from the fields.
            commit(dlg);
            if (g_span.p)
                g_span.p->crBase = g_span.work;
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        // The window still exists during WM_DESTROY, so its rectangle can still be read.
        jDlgPlaceRemember(dlg, &g_spanPlace);
        g_span.p = nullptr;
        break;
    default:
        break;
    }
    return FALSE;
}

// Gives 1 for OK; cancelling (0) and a dialog that could not be created (-1) both come back as 0.
int jColorSpanDlg(HWND parent, ColorSpanParam* p)
{
    if (!p)
        return 0;
    return jDlgRunNamed(parent, "IDD_COLORSPAN", 1, ColorSpanDlgProc, reinterpret_cast<LPARAM>(p)) == 1 ? 1 : 0;
}
