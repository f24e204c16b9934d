// Plain 17-point lookup tables: CMYK to CMYK and RGB to RGB, their text form
// ("#begindata" and one line per node) that is read and written, their raw
// form that is read, and their evaluation on the sixteen-fold scale. No files and no
// windows here: hwlutfile.cpp reads and writes the files.
#include <stdio.h>
#include <string.h>

#include <utility>

#include "hueway.h"
#include "hwfail.h"
#include "hwinterp.h"
#include "jbase.h"
#include "hwlut.h"

namespace {

const int kNodes = 17;
const size_t kCmykCells = 17 * 17 * 17 * 17;
const size_t kRgbCells = 17 * 17 * 17;

inline int nodeInput(int n)
{
    return 16 * n - n / 16;
}

inline int isSeparator(char c)
{
    return c == '\t' || c == ' ' || c == ',';
}

// Lines as the line reader gives them: split at LF, CR before it dropped, at most
// 511 characters kept; *cut tells that more than separators stood past them (a number cut,
// or more numbers). Returns the start of the next line (or NULL at the end).
const char* nextLine(const char* p, const char* end, char* line, size_t* len, int* cut)
{
    if (p >= end) return nullptr;
    const char* lf = (const char*)memchr(p, '\n', (size_t)(end - p));
    const char* stop = lf ? lf : end;
    size_t n = (size_t)(stop - p);
    if (n && p[n - 1] == '\r') --n;
    *cut = 0;
    for (size_t i = 511; i < n && !*cut; ++i) *cut = !isSeparator(p[i]);
    if (n > 511) n = 511;
    memcpy(line, p, n);
    line[n] = 0;
    *len = n;
    return lf ? lf + 1 : end;
}

int isRawByte(unsigned char c)
{
    return (c >= 1 && c <= 8) || (c >= 14 && c <= 31);
}

// The numbers of a node line: how many it holds, the first max of them stored. Fields are
// split at runs of tabs, spaces and commas; each is read as a decimal integer: an optional
// sign, then digits (what follows them in the field is not read, and a field without digits
// gives 0).
int readNumbers(const char* p, int* out, int max)
{
    int n = 0;
    for (;;) {
        while (isSeparator(*p)) ++p;
        if (!*p) return n;
        int neg = 0;
        if (*p == '+' || *p == '-') neg = *p++ == '-';
        long v = 0;
        while (*p >= '0' && *p <= '9') {
            if (v < 100000000) v = v * 10 + (*p - '0');
            ++p;
        }
        while (*p && !isSeparator(*p)) ++p;
        if (n < max) out[n] = (int)(neg ? -v : v);
        ++n;
    }
}

inline int nodeOf(int x)
{
    return (x + x / 255) / 16;
}

}  // namespace

// A table file's bytes into cells (count cells, `inputs` inputs per node). A text
// file is read into a copy first: a damaged line leaves the caller's table as it was.
int hwLutParseTable(uint32_t* cells, size_t count, int inputs, const char* bytes, size_t size)
{
    if (!cells || (!bytes && size)) return 0;
    struct {
        const char* p;
        size_t n;
    } b = {bytes ? bytes : "", size};
    const char* end = b.p + b.n;
    const char* p = b.p;
    char line[512];
    size_t len = 0;
    int text = 0, raw = 0, cut = 0;
    while (!text && !raw && (p = nextLine(p, end, line, &len, &cut)) != nullptr) {
        for (size_t i = 0; i < len && !raw; ++i) raw = isRawByte((unsigned char)line[i]);
        if (!raw && len == 10 && jStrCmpNI(line, "#begindata", 10) == 0) text = 1;
    }
    if (raw) {
        // The raw table is the file itself, cell for cell: any other size is damaged.
        if (b.n != count * 4) return hwFailWith(HWF_TABLE_SIZE, 0);
        memcpy(cells, b.p, count * 4);
        return 1;
    }
    if (!text) return hwFailWith(HWF_TABLE_NO_DATA, 0);
    uint32_t* work = (uint32_t*)jMemAlloc(count * 4);
    if (!work) return hwFailWith(HWF_MEMORY, 0);
    memcpy(work, cells, count * 4);
    int ok = 1;
    const int fields = inputs * 2;
    while (ok && (p = nextLine(p, end, line, &len, &cut)) != nullptr) {
        int v[8];
        const int n = readNumbers(line, v, fields);
        if (n == 0 && !cut) continue;  // a blank line is no node
        // A line cut short has no output to give its node, one of more numbers is of another
        // table, and one cut by the line reader may have lost digits: the file is damaged.
        if (n != fields || cut) {
            ok = hwFailWith(HWF_TABLE_LINE, 0);
            break;
        }
        size_t index = 0;
        for (int i = 0; i < inputs; ++i) {
            // Inputs outside 0-255 have no node: the file is damaged.
            if (v[i] < 0 || v[i] > 255) ok = 0;
            index = index * kNodes + (size_t)nodeOf(v[i]);
        }
        if (!ok) {
            hwFail(HWF_TABLE_NODE);
            break;
        }
        uint32_t cell;
        if (inputs == 4)
            cell = ((uint32_t)(v[4] & 0xFF) << 24) | ((uint32_t)(v[5] & 0xFF) << 16) | ((uint32_t)(v[6] & 0xFF) << 8) |
                (uint32_t)(v[7] & 0xFF);
        else
            cell = (uint32_t)(v[3] & 0xFF) | ((uint32_t)(v[4] & 0xFF) << 8) | ((uint32_t)(v[5] & 0xFF) << 16);
        work[index] = cell;
    }
    if (ok) memcpy(cells, work, count * 4);
    jMemFree(work);
    return ok;
}

// The text form of a table, a jMemAlloc block of *size bytes (NULL when memory runs out).
char* hwLutFormatTable(const uint32_t* cells, int inputs, size_t* size)
{
    if (!cells || !size) return NULL;
    const size_t count = inputs == 4 ? kCmykCells : kRgbCells;
    const size_t cap = 16 + count * (inputs * 2 * 4 + 2);
    char* text = (char*)jMemAlloc(cap);
    if (!text) return NULL;
    size_t n = (size_t)snprintf(text, cap, "#begindata\r\n");
    for (size_t i = 0; i < count; ++i) {
        int in[4];
        size_t r = i;
        for (int a = inputs - 1; a >= 0; --a) {
            in[a] = nodeInput((int)(r % kNodes));
            r /= kNodes;
        }
        const uint32_t c = cells[i];
        if (inputs == 4)
            n += (size_t)snprintf(text + n, cap - n, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\r\n", in[0], in[1], in[2], in[3],
                (int)(c >> 24), (int)((c >> 16) & 0xFF), (int)((c >> 8) & 0xFF), (int)(c & 0xFF));
        else
            n += (size_t)snprintf(text + n, cap - n, "%d\t%d\t%d\t%d\t%d\t%d\r\n", in[0], in[1], in[2], (int)(c & 0xFF),
                (int)((c >> 8) & 0xFF), (int)((c >> 16) & 0xFF));
    }
    *size = n;
    return text;
}

// ---- CMYK table -------------------------------------------------------------------------

KVAPI CmykLut* jPFCmykCreateCmykLut(void)
{
    CmykLut* lut = (CmykLut*)jMemAlloc(sizeof(CmykLut));
    if (lut) jPFCmykInitCmykLut(lut);
    return lut;
}

KVAPI int jPFCmykInitCmykLut(CmykLut* lut)
{
    if (!lut) return 0;
    for (int c = 0; c < kNodes; ++c)
        for (int m = 0; m < kNodes; ++m)
            for (int y = 0; y < kNodes; ++y)
                for (int k = 0; k < kNodes; ++k)
                    lut->cell[c][m][y][k] = ((uint32_t)nodeInput(c) << 24) | ((uint32_t)nodeInput(m) << 16) |
                        ((uint32_t)nodeInput(y) << 8) | (uint32_t)nodeInput(k);
    return 1;
}

KVAPI void jPFCmykLutCMYKtoCMYK16(CmykLut* lut, int* v)
{
    if (!lut || !v) return;
    hwInterpPackedCmyk16<4>(&lut->cell[0][0][0][0], v);  // 17 nodes: 0, 16, ..., 240, 255
}

// ---- RGB table --------------------------------------------------------------------------

KVAPI RgbLut* jPFRgbCreateRgbLut(void)
{
    RgbLut* lut = (RgbLut*)jMemAlloc(sizeof(RgbLut));
    if (lut) jPFRgbInitRgbLut(lut);
    return lut;
}

KVAPI int jPFRgbInitRgbLut(RgbLut* lut)
{
    if (!lut) return 0;
    for (int r = 0; r < kNodes; ++r)
        for (int g = 0; g < kNodes; ++g)
            for (int b = 0; b < kNodes; ++b)
                lut->cell[r][g][b] =
                    (uint32_t)nodeInput(r) | ((uint32_t)nodeInput(g) << 8) | ((uint32_t)nodeInput(b) << 16);
    return 1;
}

KVAPI void jPFRgbRGBtoRGB16(RgbLut* lut, int* v)
{
    if (!lut || !v) return;
    int i[3];
    float t[3];
    for (int n = 0; n < 3; ++n) {
        const int x = v[n] < 0 ? 0 : (v[n] > 255 ? 255 : v[n]);
        i[n] = x >> 4;
        t[n] = (float)(x & 15) / (float)(i[n] == 15 ? 15 : 16);
    }
    // The axis order of the three fractions, largest first.
    int o1 = 0, o2 = 1, o3 = 2;
    if (t[o1] < t[o2]) std::swap(o1, o2);
    if (t[o2] < t[o3]) std::swap(o2, o3);
    if (t[o1] < t[o2]) std::swap(o1, o2);
    int a[3] = {i[0], i[1], i[2]};
    const uint32_t c000 = lut->cell[a[0]][a[1]][a[2]];
    a[o1] += 1;
    const uint32_t ca = lut->cell[a[0]][a[1]][a[2]];
    a[o2] += 1;
    const uint32_t cb = lut->cell[a[0]][a[1]][a[2]];
    const uint32_t c111 = lut->cell[i[0] + 1][i[1] + 1][i[2] + 1];
    const float t1 = t[o1], t2 = t[o2], t3 = t[o3];
    for (int ch = 0; ch < 3; ++ch) {
        const int s = ch * 8;
        const float value = (1.0f - t1) * (float)((c000 >> s) & 0xFF) + (t1 - t2) * (float)((ca >> s) & 0xFF) +
            (t2 - t3) * (float)((cb >> s) & 0xFF) + t3 * (float)((c111 >> s) & 0xFF);
        v[ch] = (int)(value * 16.0f);
    }
}
