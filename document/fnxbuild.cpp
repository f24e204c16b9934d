// FNX fonts built from glyph drawings: every character of the character order is one row of
// three objects (the leftmost is the glyph outline; the distance to the nearer of the other
// two is the advance), rows from the top at a fixed line distance. The W_MAKE_FNX command
// builds from the active document with the parameters of its dialog; the EPS folder command
// derives the parameters from each EPS drawing.
#include "fnxtools.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dlgtext.h"
#include "fnxfile.h"
#include "jbase.h"
#include "jdrawfile.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

constexpr int kVectSize = 100000;
constexpr float kRowTolerance = 0.2f;  // centre Ys closer than this share a row

// The objects of the drawing's main root in glyph order.
struct SortedBoxes {
    HBOXS list = NULL;
    int n = 0;
    // Selection comes before sorting and counting, so n covers just the chosen objects. If the
    // list cannot be opened n stays 0, and loops bounded by n simply do not run.
    explicit SortedBoxes(HGDB gdb)
    {
        list = jBoxsOpenFromGDB(gdb);
        if (!list)
            return;
        BoxSelectInfo sel = {};
        sel.dwSize = 72;
        sel.dwMask = 0x40;
        sel.nScopeId = -1;
        sel.hScopeBox = 0;
        sel.nScopeMode = 2;
        jBoxsSelect(list, &sel);
        jBoxsSort(list, fnxBoxCompare);
        n = jBoxsGetNum(list);
        if (n < 0)
            n = 0;
    }
    ~SortedBoxes()
    {
        if (list)
            jBoxsClose(list);
    }
    HBOX at(int i) const { return i >= 0 && i < n ? jBoxsGetBox(list, i) : NULL; }
};

// Sorting and the gap measurements use this tree frame, while row assignment and glyph extents use
// storedRect. The rectangle starts zeroed.
MinMax frameOf(HBOX b)
{
    MinMax m = {};
    jObjTreeGetFrame(b, &m);
    return m;
}

MinMax storedRect(HBOX b)
{
    MinMax m = {};
    jObjBOXGetMinMax(&m, b);
    return m;
}

// Byte position of each character of the order (a double-byte character once).
std::vector<int> charStarts(const char* s, int size)
{
    // A single-byte character, a double-byte one and another single-byte one give the positions 0,
    // 1, 3. A lead byte with nothing after it counts as a character of its own.
    std::vector<int> at;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    int n = s && size > 0 ? static_cast<int>(strnlen(s, static_cast<size_t>(size))) : 0;
    for (int i = 0; i < n; ++i) {
        at.push_back(i);
        if (jStrIsLead(p[i]) && i + 1 < n)
            ++i;
    }
    return at;
}

// The lead byte goes into the high half: 0x82 followed by 0xA0 gives 0x82A0. A lead byte at the
// end of the text or before the terminator is returned alone, which agrees with how charStarts
// counts it. The caller must pass a position below size.
int codeAt(const char* s, int byte, int size)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    if (jStrIsLead(p[byte]) && byte + 1 < size && p[byte + 1])
        return p[byte] * 256 + p[byte + 1];
    return p[byte];
}

bool finite(double v)
{
    return v == v && v > -1e30 && v < 1e30;
}

}  // namespace

// Higher rows come first, and within a row objects run from left to right. Centres at 100.0 and
// 100.1 share a row, so their X decides; at 100.0 and 99.5 the first one precedes whatever its X.
// Both the row filling and the grouping by threes in jFnxLayoutChars depend on this order.
int __cdecl fnxBoxCompare(HBOX a, HBOX b)
{
    MinMax fa = frameOf(a), fb = frameOf(b);
    double ya = (fa.y0 + fa.y1) / 2.0, yb = (fb.y0 + fb.y1) / 2.0;
    double xa = (fa.x0 + fa.x1) / 2.0, xb = (fb.x0 + fb.x1) / 2.0;
    if (fabs(ya - yb) < static_cast<double>(kRowTolerance)) {
        if (xa < xb)
            return -1;
        return xa > xb ? 1 : 0;
    }
    return ya > yb ? -1 : 1;
}

// Measures every row before writing any glyph, because a single scale has to suit the whole font.
// Output goes to a scratch file that replaces the named file only at the commit, so the early
// exits must discard the scratch file and close the vector buffer.
int jFnxBuildFromBoxes(HGDB gdb, MakeFnxParam* p)
{
    if (!gdb || !p || !p->pStrChars)
        return 0;
    // Rows are found by dividing by the line distance and glyphs scaled by the height.
    if (!(p->lineDis > 0) || !finite(p->lineDis) || !(p->fCharHeight > 0) || !finite(p->fCharHeight) ||
        !finite(p->highest_baseline_y) || !finite(p->fOriginX) || !finite(p->fCharSpace))
        return 0;
    const std::vector<int> starts = charStarts(p->pStrChars, p->cchStrChars);
    const int nChar = static_cast<int>(starts.size());
    if (nChar == 0)
        return 0;
    FnxScratch out;
    if (!fnxScratchOpen(&out, NULL, 0))
        return 0;
    DrawVect* v = jdxVectOpen(kVectSize);
    FnxInfo info;
    if (!v || !jFontFNXInit(out.hFile, 94, &info)) {
        if (v)
            jdxVectClose(v);
        fnxScratchDiscard(&out);
        return 0;
    }
    SortedBoxes boxes(gdb);
    // One row per character of the order, however long the order is.
    std::vector<FnxRow> rows(static_cast<size_t>(nChar));
    memset(rows.data(), 0, rows.size() * sizeof(FnxRow));
    // With automatic origin this is the start of a search for the smallest left edge; 10000 is
    // simply a high starting value. The search finishes before any glyph is measured, since all of
    // them are shifted by the result.
    float originX = p->bAutoOrigin ? 10000.0f : p->fOriginX;
    for (int i = 0; boxes.list && i < boxes.n; ++i) {
        HBOX b = boxes.at(i);
        MinMax r = storedRect(b);
        double yc = (r.y0 + r.y1) / 2.0;
        // Gives the row whose baseline lies at or below the object's centre. With the top baseline
        // at 200 and a line distance of 6, a centre at 202 gives floor(-0.33) + 1 = 0 and one at
        // 196 gives floor(0.67) + 1 = 1. The range is tested on the double, before the conversion
        // to int could overflow.
        double fr = floor((p->highest_baseline_y - yc) / p->lineDis) + 1;
        if (!(fr >= 0) || fr >= nChar)
            continue;
        int row = static_cast<int>(fr);
        if (p->bAutoOrigin && r.x0 < originX)
            originX = r.x0;
        // A low object, such as a comma centred just under its own baseline, computes as the next
        // row. As objects arrive from the top down, an unfilled row above claims it first; if the
        // computed row is already full, the object goes one row further down.
        if (row >= 1 && rows[row - 1].nBox < 3)
            row -= 1;
        else if (row < nChar - 1 && rows[row].nBox >= 3)
            row += 1;
        FnxRow& fr2 = rows[row];
        fr2.code = static_cast<DWORD>(codeAt(p->pStrChars, starts[row], p->cchStrChars));
        if (fr2.nBox < 3)
            fr2.box[fr2.nBox] = b;
        // The count runs on past three although only three objects are kept, so an overfull row
        // fails the test for exactly 3 below and is left out like an incomplete one.
        ++fr2.nBox;
    }
    // Advances and glyph objects of the complete rows; the union of their glyphs.
    std::vector<int> glyphOf(rows.size(), -1);
    MinMax u = {};
    bool any = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        FnxRow& row = rows[r];
        if (row.nBox != 3)
            continue;
        MinMax m[3] = {storedRect(row.box[0]), storedRect(row.box[1]), storedRect(row.box[2])};
        // Left edges at 10, 14 and 30 with a character space of 0.5 give min(4, 20) - 0.5 = 3.5,
        // still in drawing units.
        row.w = std::min(fabsf(m[0].x0 - m[1].x0), fabsf(m[0].x0 - m[2].x0)) - p->fCharSpace;
        int g = 0;
        for (int k = 1; k < 3; ++k)
            if (m[k].x0 < m[g].x0)
                g = k;
        glyphOf[r] = g;
        MinMax gm = m[g];
        // Moves the glyph so that the origin is at x 0 and its own baseline at y 0. Row 2 with a
        // top baseline of 198.52 and a line distance of 6 has its baseline at 186.52. The writing
        // loop must apply the same shift, or the limits computed from the union would not hold.
        jMinMaxMove(&gm, -originX, -(p->highest_baseline_y - static_cast<float>(r) * p->lineDis));
        if (!any) {
            u = gm;
            any = true;
        } else {
            u.x0 = std::min(u.x0, gm.x0);
            u.y0 = std::min(u.y0, gm.y0);
            u.x1 = std::max(u.x1, gm.x1);
            u.y1 = std::max(u.y1, gm.y1);
        }
    }
    // Finds the largest scale that keeps the union within 30000 units of the origin on all four
    // sides; the sign tests also avoid dividing by zero. If the union reaches x 20, the limit is
    // 1500. A character height of 5 would ask for 10000 / 5 = 2000, so 1500 is used for every
    // glyph.
    double s = 10000.0;
    if (any) {
        if (u.x0 < 0)
            s = std::min(s, -30000.0 / u.x0);
        if (u.y0 < 0)
            s = std::min(s, -30000.0 / u.y0);
        if (u.x1 > 0)
            s = std::min(s, 30000.0 / u.x1);
        if (u.y1 > 0)
            s = std::min(s, 30000.0 / u.y1);
    }
    const float f = static_cast<float>(std::min(10000.0 / p->fCharHeight, s));
    int written = 0, ok = 1;
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        const FnxRow& row = rows[r];
        int cellRow = 0, cell = 0;
        // Incomplete rows and codes without a row and cell are passed over without failing the
        // build; only a failed write clears ok and ends the loop.
        if (glyphOf[r] < 0 || !jFontSJISToKuTen(static_cast<int>(row.code), &cellRow, &cell))
            continue;
        jVectVecClear(v);
        if (!jObjTreeVectCopyObject(row.box[glyphOf[r]], v))
            continue;
        jVectMove(v, -originX, -(p->highest_baseline_y - static_cast<float>(r) * p->lineDis));
        jVectResize(v, 0, 0, f, f, 0);
        // A wide advance would wrap round in 16 bits.
        double wa = static_cast<double>(row.w) * f;
        short a = static_cast<short>(wa > 32767 ? 32767 : wa < -32768 ? -32768 : wa);
        FnxGlyphMetrics m = {};
        for (auto& half : m.half) {
            half.nAdvance = a;
            // Centres the advance in a width of 10000: an advance of 6000 leaves an offset of
            // 2000. Both halves receive the same values.
            half.nOffset = static_cast<short>((10000 - a) / 2);
        }
        BYTE header[14] = {};
        header[3] = 1;
        ok = jFontFNXWriteGlyf(out.hFile, cellRow, cell, 1, 0, header, &m, v, &info);
        // The second write reuses the same vectors, turned by a quarter and shifted by the
        // advance, so the upright write has to come first. The glyph counts as written only if
        // both succeed.
        jVectRotate(v, 0, 0, -1.57079632675f);
        jVectMove(v, 0, a);
        ok = ok && jFontFNXWriteGlyf(out.hFile, cellRow, cell, 0, 1, header, &m, v, &info);
        written += ok;
    }
    jdxVectClose(v);
    // An empty font is no success: the file named keeps what it held.
    if (!ok || written == 0) {
        fnxScratchDiscard(&out);
        return 0;
    }
    return fnxScratchCommit(&out, p->szFile);
}

// Derives the build parameters from the drawing, taking sorted objects 3k to 3k + 2 as the row of
// character k. It returns 1 even when nothing could be measured; the height or line distance then
// stays 0, and jFnxBuildFromBoxes refuses to build.
int jFnxLayoutChars(HGDB gdb, MakeFnxParam* p)
{
    if (!gdb || !p)
        return 0;
    const std::vector<int> starts = charStarts(p->pStrChars, p->cchStrChars);
    const int nChar = static_cast<int>(starts.size());
    p->fCharHeight = 0;
    p->lineDis = 0;
    p->fCharSpace = 100.0f;
    p->bAutoOrigin = 0;
    p->fOriginX = 10000.0f;
    p->highest_baseline_y = 0;
    SortedBoxes boxes(gdb);
    for (int i = 0; i / 3 <= nChar - 1 && i < boxes.n; ++i) {
        MinMax r = storedRect(boxes.at(i));
        char first = p->pStrChars[starts[i / 3]];
        // All three objects of a row count towards the height, except in the rows of an underscore
        // or hyphen.
        if (first != '_' && first != '-')
            p->fCharHeight = std::max(p->fCharHeight, r.y1 - r.y0);
        p->fOriginX = std::min(p->fOriginX, r.x0);
        // The bottom of the very first object is taken as the top baseline, so the first character
        // of the order should be one that stands on its baseline.
        if (i == 0)
            p->highest_baseline_y = r.y0;
    }
    for (int k = 0; k < nChar && 3 * k + 1 < boxes.n; ++k) {
        // The smallest gap between the first and second object of any row is kept, up to the
        // starting 100; overlapping objects count as a gap of 0.
        float gap = frameOf(boxes.at(3 * k + 1)).x0 - frameOf(boxes.at(3 * k)).x1;
        p->fCharSpace = std::min(p->fCharSpace, std::max(gap, 0.0f));
    }
    // Line distance from two characters far apart: "A" and "Z", else "0" and "9". Their first
    // objects must exist (a drawing with fewer objects than characters leaves it 0).
    auto position = [&](char c) {
        for (int k = 0; k < nChar; ++k)
            if (p->pStrChars[starts[k]] == c && !jStrIsLead(static_cast<BYTE>(c)))
                return k;
        return -1;
    };
    const char pairs[2][2] = {{'A', 'Z'}, {'0', '9'}};
    for (const auto& pair : pairs) {
        int i1 = position(pair[0]), i2 = position(pair[1]);
        if (i1 < 0 || i2 < 0)
            continue;
        int bytes = starts[i2] - starts[i1];
        // With A at byte 0 and Z at byte 25, tops at 200 and 50 give 150 / 25 = 6. If Z precedes A
        // both differences change sign, and the result stays positive.
        if (bytes != 0 && 3 * i1 < boxes.n && 3 * i2 < boxes.n)
            p->lineDis = (frameOf(boxes.at(3 * i1)).y1 - frameOf(boxes.at(3 * i2)).y1) / static_cast<float>(bytes);
        // The first pair found in the order decides, even if its objects are missing; the digits
        // are tried only when A or Z is absent.
        break;
    }
    return 1;
}

int fnxBuildEps(MakeFnxDirParam* d, const char* epsPath, const char* output, HGDB gdb)
{
    if (!d || !epsPath || !output || !gdb || strlen(output) >= sizeof(MakeFnxParam::szFile))
        return 0;
    // The same GDB serves file after file, so the previous drawing has to go before the next one
    // is loaded.
    jEditDelete(gdb, -1);
    MakeFnxParam p = {};
    p.pStrChars = d->pStrChars;
    p.cchStrChars = d->cchStrChars;
    jStrCopyBounded(p.szFile, sizeof p.szFile, output);
    if (!jFileLoad(gdb, 0x40000, 0, epsPath))
        return 0;
    return jFnxLayoutChars(gdb, &p) && jFnxBuildFromBoxes(gdb, &p);
}

int fnxBuildEpsDir(MakeFnxDirParam* d, int* failed)
{
    if (failed)
        *failed = 0;
    if (!d)
        return 0;
    DrawGDBOpenInfo oi = {GetDesktopWindow(), 1, 10000, 256, 8, 0, 1.0f, 1.0f};
    HGDB gdb = jDrawGDBOpen(&oi);
    if (!gdb)
        return 0;
    char search[MAX_PATH];
    int built = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = fnxJoinPath(search, d->szDir, "*.eps", NULL) ? FindFirstFileA(search, &fd) : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop, continue still evaluates the condition, so the search moves on
            // to the next entry.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            char eps[MAX_PATH], out[MAX_PATH];
            int ok = fnxJoinPath(eps, d->szDir, fd.cFileName, NULL);
            if (ok) {
                std::string base = eps;
                size_t dot = base.find_last_of('.');
                size_t slash = base.find_last_of('\\');
                // Only a dot after the last backslash is an extension: D:\v1.2\A.eps becomes
                // D:\v1.2\A, to which .fnx is added, while a dot in a folder name is left alone.
                if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                    base.resize(dot);
                ok = fnxJoinPath(out, "", base.c_str(), ".fnx") && fnxBuildEps(d, eps, out, gdb);
            }
            if (ok)
                ++built;
            else if (failed)
                ++*failed;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    jDrawGDBClose(gdb);
    return built;
}

// ---- the commands and the dialog ----

namespace {

struct MakeFnxDlgState {
    MakeFnxParam* p;
    DlgPlace place;
};
// One shared state means one such dialog at a time. The record pointer is cleared when the window
// is destroyed, while the place is kept for the next opening.
MakeFnxDlgState g_makeDlg;

// Static, so the user's entries last from one run of the command to the next; the defaults are
// filled in once.
MakeFnxParam g_make;
char g_makeChars[260];
bool g_makeFilled;

MakeFnxDirParam g_eps;
char g_epsChars[512];
bool g_epsFilled;

struct FieldRange {
    int id;
    float lo, hi;
    float MakeFnxParam::*field;
};
// One table drives filling, clamping and storing, so a new number field needs only a row here and
// its control.
constexpr FieldRange kFields[] = {
    {IDC_FNX_HEIGHT, 0.01f, 100.0f, &MakeFnxParam::fCharHeight},
    {IDC_FNX_LINEDIS, 0.01f, 100.0f, &MakeFnxParam::lineDis},
    {IDC_FNX_BASELINE, -1000.0f, 1000.0f, &MakeFnxParam::highest_baseline_y},
    {IDC_FNX_SPACE, 0.01f, 100.0f, &MakeFnxParam::fCharSpace},
    {IDC_FNX_ORIGINX, -10000.0f, 10000.0f, &MakeFnxParam::fOriginX},
};

void setField(HWND dlg, int id, float v)
{
    char t[64];
    snprintf(t, sizeof t, "%.4f", static_cast<double>(v));
    SetDlgItemTextA(dlg, id, t);
}

// The field read, clamped, shown again and stored.
void takeField(HWND dlg, const FieldRange& f, MakeFnxParam* p)
{
    char t[64] = "";
    GetDlgItemTextA(dlg, f.id, t, sizeof t);
    // Text that is no number reads as 0 and is then clamped, so letters in the height field become
    // 0.01. NaN is replaced first, because comparisons with it would not clamp it.
    float v = static_cast<float>(atof(t));
    if (!(v == v))
        v = f.lo;
    v = std::min(std::max(v, f.lo), f.hi);
    setField(dlg, f.id, v);
    if (p)
        p->*f.field = v;
}

HGDB activeGdb(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

}  // namespace

// The record keeps the pointer to chars, so that buffer must live as long as the record.
void jFnxDefaultParam(MakeFnxParam* p, char* chars, int size)
{
    memset(p, 0, sizeof *p);
    p->pStrChars = chars;
    p->cchStrChars = size;
    jStrCopyBounded(chars, static_cast<size_t>(size), "!&',-0123456789?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    p->fCharHeight = 5.0f;
    p->lineDis = 6.0f;
    p->fCharSpace = 0.0f;
    p->bAutoOrigin = 1;
    p->fOriginX = 0.0f;
    p->highest_baseline_y = 198.52f;
    char dir[MAX_PATH];
    fnxProgramFolder(dir, sizeof dir);
    if (!fnxJoinPath(p->szFile, dir, "out.fnx", NULL))
        jStrCopyBounded(p->szFile, sizeof p->szFile, "out.fnx");
    p->nMode = 0;
}

INT_PTR CALLBACK MakeFnxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MakeFnxDlgState& s = g_makeDlg;
    switch (msg) {
    case WM_INITDIALOG:
        s.p = reinterpret_cast<MakeFnxParam*>(lParam);
        // One byte is reserved for the terminator.
        if (s.p && s.p->cchStrChars > 0)
            SendDlgItemMessageW(dlg, IDC_FNX_CHARS, EM_LIMITTEXT, static_cast<WPARAM>(s.p->cchStrChars - 1), 0);
        SendDlgItemMessageW(dlg, IDC_FNX_FILE, EM_LIMITTEXT, 259, 0);
        // The two messages are posted in this order because enabling the origin field reads the
        // radio button that the fill sets.
        PostMessageW(dlg, WM_COMMAND, IDC_FNX_FILL, 0);
        PostMessageW(dlg, WM_COMMAND, IDC_FNX_ENABLE, 0);
        jDlgPlaceRestoreAt(dlg, &s.place, kDlgFirstOnScreen, 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_FNX_FILL:
            if (!s.p)
                return TRUE;
            if (s.p->pStrChars)
                jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX_CHARS), s.p->pStrChars);
            for (const FieldRange& f : kFields)
                setField(dlg, f.id, s.p->*f.field);
            jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX_FILE), s.p->szFile);
            CheckRadioButton(dlg, IDC_FNX_ORIGIN_SET, IDC_FNX_ORIGIN_AUTO,
                             s.p->bAutoOrigin ? IDC_FNX_ORIGIN_AUTO : IDC_FNX_ORIGIN_SET);
            return TRUE;
        case IDC_FNX_ENABLE:
            EnableWindow(GetDlgItem(dlg, IDC_FNX_ORIGINX), IsDlgButtonChecked(dlg, IDC_FNX_ORIGIN_AUTO) != BST_CHECKED);
            return TRUE;
        case IDC_FNX_ORIGIN_SET:
        case IDC_FNX_ORIGIN_AUTO:
            if (HIWORD(wParam) == BN_CLICKED)
                PostMessageW(dlg, WM_COMMAND, IDC_FNX_ENABLE, 0);
            return TRUE;
        case IDC_FNX_BROWSE: {
            char path[MAX_PATH] = "";
            jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX_FILE), path, sizeof path);
            if (jFileDlg(dlg, 1, path, "FNX File(*.fnx)|*.fnx|", "fnx"))
                jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX_FILE), path);
            return TRUE;
        }
        case IDOK:
            SetFocus(GetDlgItem(dlg, IDOK));
            if (s.p) {
                for (const FieldRange& f : kFields)
                    takeField(dlg, f, s.p);
                if (s.p->pStrChars && s.p->cchStrChars > 0)
                    jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX_CHARS), s.p->pStrChars, s.p->cchStrChars);
                jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX_FILE), s.p->szFile, sizeof s.p->szFile);
                // The origin choice is stored too: the build uses it.
                s.p->bAutoOrigin = IsDlgButtonChecked(dlg, IDC_FNX_ORIGIN_AUTO) == BST_CHECKED;
            }
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        if (HIWORD(wParam) == EN_KILLFOCUS)
            for (const FieldRange& f : kFields)
                if (f.id == id && id != IDC_FNX_ORIGINX)
                    takeField(dlg, f, s.p);
        return FALSE;
    }
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        s.p = NULL;
        return FALSE;
    }
    return FALSE;
}

// Returns 0 only when there is no active document; a cancelled dialog and a failed build both
// count as handled and return 1.
int jFnxMakeFromDoc(HWND frame)
{
    HGDB gdb = activeGdb(frame);
    if (!gdb)
        return 0;
    if (!g_makeFilled) {
        jFnxDefaultParam(&g_make, g_makeChars, sizeof g_makeChars);
        g_makeFilled = true;
    }
    if (jDlgRunNamed(frame, "IDD_W_MAKEFNX", 1, MakeFnxDlgProc, reinterpret_cast<LPARAM>(&g_make)) != 1)
        return 1;
    int ok = jFnxBuildFromBoxes(gdb, &g_make);
    MessageBoxA(frame, jTransText(ok ? "FNXの作成に成功しました" : "FNXの作成に失敗しました", NULL), jAppGetTitle(), MB_OK);
    return 1;
}

int jFnxMakeFromEpsDir(HWND frame)
{
    // An active document is required although the fonts are built in a GDB of their own.
    if (!activeGdb(frame))
        return 0;
    if (!g_epsFilled) {
        fnxFillDirParam(&g_eps, g_epsChars, sizeof g_epsChars,
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        g_epsFilled = true;
    }
    if (jDlgRunNamed(frame, "IDD_W_MAKEFNX2", 1, MakeFnx2DlgProc, reinterpret_cast<LPARAM>(&g_eps)) != 1)
        return 1;
    int failed = 0;
    int built = fnxBuildEpsDir(&g_eps, &failed);
    jFnxReport(frame, built > 0, "FNXの作成に成功しました", "FNXの作成に失敗しました", built + failed, failed);
    return 1;
}
