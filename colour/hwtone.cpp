// Tone curves: the curve sets, the smooth curve and polyline through control
// points, the lines of the .bkc, .dcc and .tnc files and the two curve conversions.
// No files and no windows here (hwtonefile.cpp reads and writes the files), so the
// line parsers can be fed any bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "hwtext.h"
#include "hwtone.h"

namespace {

const int kItems = 512;  // per curve: 256 control flags, then 256 values

// Neither accessor checks the curve index; the caller keeps c within 0 to nCurves - 1.
inline short* flagsOf(ToneCurve* tc, int c)
{
    return tc->pItems + c * kItems;
}
inline short* valuesOf(ToneCurve* tc, int c)
{
    return tc->pItems + c * kItems + 256;
}

// Saturates rather than wraps: 40000 is stored as 32767, not as a negative number.
inline short toShort(long v)
{
    return (short)(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}


// ---- line parsing --------------------------------------------------------------

void cutAtSemicolon(char* line)
{
    if (char* s = strchr(line, ';')) *s = 0;
}

// The test of *p has to come first: strchr also finds the terminator of the set, so without it the
// scan would run past the end of the line.
const char* skipSet(const char* p, const char* set)
{
    while (*p && strchr(set, *p)) ++p;
    return p;
}

// A decimal integer (sign allowed); a missing number reads as 0.
long readInt(const char** pp)
{
    char* end = nullptr;
    long v = strtol(*pp, &end, 10);
    // The pointer stays put when no number was read, so callers move on with nextComma.
    if (end == *pp) return 0;
    *pp = end;
    return v;
}

const char* nextComma(const char* p)
{
    const char* c = strchr(p, ',');
    // Without a comma the result is the end of the string, never NULL, so the callers' loops stop
    // on the terminator.
    return c ? c : p + strlen(p);
}

// Input of the k-th of the 17 values of a curve line: 16k - k/16.
inline int dccInput(int k)
{
    // The division is 0 up to k = 15 and 1 at k = 16, so the inputs run 0, 16, ... 240 and then
    // 255 instead of 256.
    return 16 * k - k / 16;
}

// The 17 values of a .dcc / .tnc curve line, from position 6 on.
void readCurveLine(ToneCurve* tc, int curve, const char* p, int scale)
{
    short* flags = flagsOf(tc, curve);
    short* values = valuesOf(tc, curve);
    // A line with fewer than 17 values leaves the remaining samples as they were. An empty field
    // holds no place: in "10,,20" both commas are skipped together and 20 becomes the value of k =
    // 1.
    for (int k = 0; k < 17 && *p; ++k) {
        p = skipSet(p, " \t,=");
        if (!*p) break;
        int control = 1;
        // A plus sign marks a value that is not a control point, the counterpart of "%+4d" in
        // formatCurveLine.
        if (*p == '+') {
            control = 0;
            ++p;
        }
        long v = readInt(&p);
        const int x = dccInput(k);
        flags[x] = (short)control;
        values[x] = toShort(v * scale);
        p = nextComma(p);
    }
}

// One curve line "prefix v,v,...,v;": control points as "%4d", others "%+4d".
void formatCurveLine(char* line, size_t size, const char* prefix, ToneCurve* tc, int curve)
{
    const short* flags = flagsOf(tc, curve);
    const short* values = valuesOf(tc, curve);
    size_t n = (size_t)snprintf(line, size, "%s", prefix);
    for (int k = 0; k < 17 && n < size; ++k) {
        const int x = dccInput(k);
        // snprintf returns the length it wanted, so after a truncation n is at least size and the
        // loop ends before size - n could wrap round.
        n += (size_t)snprintf(line + n, size - n, flags[x] ? "%4d%s" : "%+4d%s", values[x], k == 16 ? ";" : ",");
    }
}

// Exactly six characters are compared, padding blanks included, and the parsers go on at line + 6.
// kCurveLine begins with the same six, and readCurveLine skips the " = " after them.
const char* const kCurvePrefix[6] = {"TONE c", "TONE m", "TONE y", "TONE k", "GCR   ", "UCR   "};
const char* const kCurveLine[6] = {"TONE c = ", "TONE m = ", "TONE y = ", "TONE k = ", "GCR    = ", "UCR    = "};

int curveOfLine(const char* line, int curves)
{
    for (int c = 0; c < curves; ++c)
        if (jStrCmpNI(line, kCurvePrefix[c], 6) == 0) return c;
    return -1;
}

}  // namespace

// ---- records -----------------------------------------------------------------------

KVAPI ToneCurve* jPFToneCreateToneCurve(int curves)
{
    if (curves < 1 || curves > 1024) return NULL;
    ToneCurve* tc = (ToneCurve*)jMemAlloc(sizeof(ToneCurve));
    if (!tc) return NULL;
    tc->pItems = (short*)jMemAlloc(sizeof(short) * kItems * (size_t)curves);
    if (!tc->pItems) {
        // A record without its items is never handed out.
        jMemFree(tc);
        return NULL;
    }
    // The count and the items must be in place before the initialisation, which walks nCurves
    // curves.
    tc->nCurves = curves;
    jPFToneInitToneCurve(tc);
    return tc;
}

KVAPI int jPFToneReleaseToneCurve(ToneCurve* tc)
{
    if (!tc) return 0;
    if (tc->pItems) jMemFree(tc->pItems);
    jMemFree(tc);
    return 1;
}

KVAPI int jPFToneInitToneCurve(ToneCurve* tc)
{
    if (!tc || !tc->pItems) return 0;
    memset(tc->szTitle, 0, sizeof tc->szTitle);
    strcpy(tc->szTitle, hwUntitled());
    memset(tc->szPath, 0, sizeof tc->szPath);
    for (int c = 0; c < tc->nCurves; ++c) {
        short* flags = flagsOf(tc, c);
        short* values = valuesOf(tc, c);
        for (int x = 0; x < 256; ++x) {
            // Both ends are control points because the evaluators need at least two points and
            // return 0 outside the first and last one.
            flags[x] = (x == 0 || x == 255) ? 1 : 0;
            values[x] = (short)x;
        }
    }
    return 1;
}

// ---- evaluation --------------------------------------------------------------------------

KVAPI int jPFToneGetSplineTone(const int (*pt)[2], int n, int x)
{
    // The points must be in ascending order of input; an x outside their span gives 0.
    if (!pt || n < 2 || x < pt[0][0] || x > pt[n - 1][0]) return 0;
    if (n == 2) {
        const int dx = pt[1][0] - pt[0][0];
        if (dx == 0) return pt[0][1];
        return (int)((float)(pt[1][1] - pt[0][1]) * (float)(x - pt[0][0]) / (float)dx + (float)pt[0][1] + 0.5f);
    }
    // Segment i runs from point i - 1 to point i; an x equal to an inner point's input belongs to
    // the segment that ends there.
    int i = 1;
    while (i < n - 1 && x > pt[i][0]) ++i;
    auto X = [&](int k) { return pt[k][0]; };
    auto Y = [&](int k) { return pt[k][1]; };
    auto div = [](int a, int b) { return b == 0 ? 0 : a / b; };  // equal inputs give a flat tangent
    int c1x, c1y, c2x, c2y;
    // The first segment has no point before it, so only its right inner point follows a chord, the
    // one from point 0 to point 2; the left one is halfway to it. For (0,0), (64,96), (255,255)
    // the right inner point is (48, 80) and the left one (24, 40).
    if (i == 1) {
        c2x = X(1) + (X(0) - X(1)) / 4;
        c2y = Y(1) + div((Y(0) - Y(2)) * (X(1) - X(0)), X(2) - X(0)) / 4;
        c1x = (X(0) + c2x) / 2;
        c1y = (Y(0) + c2y) / 2;
    } else if (i == n - 1) {
        // The last segment mirrors the first: the left inner point follows the chord of its
        // neighbours, the right one is the midpoint.
        c1x = X(n - 2) + (X(n - 1) - X(n - 2)) / 4;
        c1y = Y(n - 2) + div((Y(n - 1) - Y(n - 3)) * (X(n - 1) - X(n - 2)), X(n - 1) - X(n - 3)) / 4;
        c2x = (X(n - 1) + c1x) / 2;
        c2y = (Y(n - 1) + c1y) / 2;
    } else {
        // Each inner point lies a quarter of the width from its end, along the chord between that
        // end's two neighbours. Adjacent segments thus share a direction at their common point,
        // apart from integer truncation, and join without a kink.
        const int d = X(i) - X(i - 1);
        c1x = X(i - 1) + d / 4;
        c1y = Y(i - 1) + div((Y(i) - Y(i - 2)) * d, X(i) - X(i - 2)) / 4;
        c2x = X(i) + (X(i - 1) - X(i)) / 4;
        c2y = Y(i) + div((Y(i - 1) - Y(i + 1)) * d, X(i + 1) - X(i - 1)) / 4;
    }
    const float ax = (float)X(i - 1), ay = (float)Y(i - 1), bx = (float)X(i), by = (float)Y(i);
    float qy = by;
    // Steps along the curve until its input reaches x and takes the output there, without
    // interpolating between steps. The four weights sum to 1: at t = 0 only the left end counts,
    // at t = 0.5 the two inner points count half each, at t = 1 only the right end counts.
    for (int j = 0; j <= 256; ++j) {
        const float t = (float)j / 256.0f;
        const float u = 1.0f - t;
        const float wa = (1.0f - 2.0f * t) * u * u;
        const float w1 = 4.0f * t * u * u;
        const float w2 = 4.0f * t * t * u;
        const float wb = (2.0f * t - 1.0f) * t * t;
        const float qx = wa * ax + w1 * (float)c1x + w2 * (float)c2x + wb * bx;
        qy = wa * ay + w1 * (float)c1y + w2 * (float)c2y + wb * by;
        if (qx >= (float)x) break;
    }
    return (int)(qy + 0.5f);
}

KVAPI int jPFToneGetLinerTone(const int (*pt)[2], int n, int x)
{
    if (!pt || n < 2 || x < pt[0][0] || x > pt[n - 1][0]) return 0;
    int i = 0;
    while (i < n - 2 && pt[i + 1][0] < x) ++i;
    const int dx = pt[i + 1][0] - pt[i][0];
    // Two points with one input would divide by zero; the later one wins.
    if (dx == 0) return pt[i + 1][1];
    return (int)((float)(pt[i + 1][1] - pt[i][1]) * (float)(x - pt[i][0]) / (float)dx + (float)pt[i][1] + 0.5f);
}

KVAPI int jPFToneEncodeToneCurve(ToneCurve* tc, int mode, int max)
{
    if (!tc || !tc->pItems) return 0;
    // One point per input at most, so 256 entries always suffice.
    int pts[256][2];
    for (int c = 0; c < tc->nCurves; ++c) {
        short* flags = flagsOf(tc, c);
        short* values = valuesOf(tc, c);
        int n = 0;
        for (int x = 0; x < 256; ++x)
            if (flags[x]) pts[n][0] = x, pts[n][1] = values[x], ++n;
        // The points were copied out first, so overwriting the values here does not disturb the
        // evaluation. The flags stay, but a curve with fewer than two control points becomes all
        // 0.
        for (int x = 0; x < 256; ++x) {
            int v = mode == 1 ? jPFToneGetSplineTone(pts, n, x) : jPFToneGetLinerTone(pts, n, x);
            if (v < 0) v = 0;
            if (v > max) v = max;
            values[x] = toShort(v);
        }
    }
    return 1;
}

KVAPI int jPFToneCMYKtoCMYK(ToneCurve* tc, int* v)
{
    if (!tc || !tc->pItems || tc->nCurves != 4 || !v) return 0;
    for (int i = 0; i < 4; ++i) {
        // Only the input is limited to 0-255; the result is the table's value as stored.
        int x = v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]);
        v[i] = valuesOf(tc, i)[x];
    }
    return 1;
}

KVAPI int jPFToneRGBtoCMYK16(ToneCurve* tc, const uint8_t* rgb, int* out)
{
    if (!tc || !tc->pItems || tc->nCurves < 6 || !rgb || !out) return 0;
    const int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
    // The grey component is the smallest of the three complements.
    int grey = c < m ? c : m;
    if (y < grey) grey = y;
    // Curves 4 and 5 are divided by 16 to serve as table inputs. With RGB 55, 105, 155 the
    // complements are 200, 150, 100 and grey is 100; if the curves hold 800 and 640 there, g is 50
    // and u is 40, and the lookups are at 160, 110, 60 and 50.
    int g = valuesOf(tc, 4)[grey] / 16;
    int u = valuesOf(tc, 5)[grey] / 16;
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    auto at = [&](int curve, int x) { return (int)valuesOf(tc, curve)[x < 0 ? 0 : (x > 255 ? 255 : x)]; };
    out[0] = at(0, c - u);
    out[1] = at(1, m - u);
    out[2] = at(2, y - u);
    out[3] = at(3, g);
    return 1;
}

// ---- line parsing of the curve files (hwtonefile.cpp reads the lines) -----------------

void hwToneBkcLine(ToneCurve* work, char* line)
{
    cutAtSemicolon(line);
    if (jStrCmpNI(line, "TITLE ", 6) == 0) {
        const char* p = skipSet(line + 6, "= \t,");
        jStrCopyBounded(work->szTitle, sizeof work->szTitle, p);
    } else if (jStrCmpNI(line, "TONE  ", 6) == 0) {
        // The two blanks in the prefix keep "TONE c" lines out of this branch.
        const char* p = skipSet(line + 6, "= \t,");
        long x = readInt(&p);
        p = nextComma(p);
        p = skipSet(p, "= \t,");
        long v = readInt(&p);
        // The input comes straight from the line and indexes the arrays below.
        if (x < 0 || x > 255) return;  // not an input of the curve
        flagsOf(work, 0)[x] = 1;
        valuesOf(work, 0)[x] = toShort(v);
    }
}

void hwToneDccLine(ToneCurve* work, DccSettings* dcc, char* line, int scale)
{
    cutAtSemicolon(line);
    // A GCR or UCR line writes curve 4 or 5, so work must have six curves.
    const int c = curveOfLine(line, 6);
    if (c >= 0) {
        readCurveLine(work, c, line + 6, scale);
        return;
    }
    // Without settings to fill, only the curve lines count; the title is skipped too.
    if (!dcc) return;
    // A line shorter than five characters leaves p on its terminator instead of beyond it.
    const char* p = skipSet(line + (strlen(line) >= 5 ? 5 : strlen(line)), "= \t");
    if (jStrCmpNI(line, "DEV  ", 5) == 0) {
        jStrCopyBounded(work->szTitle, sizeof work->szTitle, p);
    } else if (jStrCmpNI(line, "DPI  ", 5) == 0) {
        // Sets both directions, so a DPIX or DPIY line has to come later to differ from it.
        dcc->nDpiX = dcc->nDpiY = (int)readInt(&p);
    } else if (jStrCmpNI(line, "DPIX ", 5) == 0) {
        dcc->nDpiX = (int)readInt(&p);
    } else if (jStrCmpNI(line, "DPIY ", 5) == 0) {
        dcc->nDpiY = (int)readInt(&p);
    } else if (jStrCmpNI(line, "WINK ", 5) == 0) {
        dcc->nTotalInk = (int)readInt(&p);
    } else if (jStrCmpNI(line, "LCLM ", 5) == 0) {
        dcc->nLcLm = (int)readInt(&p);
    }
}

void hwToneTncLine(ToneCurve* work, char* line)
{
    cutAtSemicolon(line);
    // Only the four TONE prefixes are tried, so GCR and UCR lines are ignored.
    const int c = curveOfLine(line, 4);
    if (c >= 0) readCurveLine(work, c, line + 6, 1);
}

void hwToneCurveLine(char* line, size_t size, int curve, ToneCurve* tc)
{
    formatCurveLine(line, size, kCurveLine[curve], tc, curve);
}

void hwToneCopy(ToneCurve* dst, const ToneCurve* src)
{
    memcpy(dst->szTitle, src->szTitle, sizeof dst->szTitle);
    memcpy(dst->szPath, src->szPath, sizeof dst->szPath);
    // The size comes from dst, whose curve count is not changed; src must hold at least as many
    // curves.
    memcpy(dst->pItems, src->pItems, sizeof(short) * kItems * (size_t)dst->nCurves);
}

short* hwToneFlags(ToneCurve* tc, int curve)
{
    // Points into the record's own items, so it is valid only until the record is released.
    return flagsOf(tc, curve);
}

short* hwToneValues(ToneCurve* tc, int curve)
{
    return valuesOf(tc, curve);
}

void hwToneBkcTitleLine(char* line, size_t size, const ToneCurve* tc)
{
    snprintf(line, size, "TITLE  = %s", tc->szTitle);
}

// The flag is not looked at: the caller picks the inputs, and hwToneBkcLine makes each one it
// reads back a control point.
void hwToneBkcPointLine(char* line, size_t size, ToneCurve* tc, int x)
{
    snprintf(line, size, "TONE   = %3d,%3d", x, valuesOf(tc, 0)[x]);
}
