// Cubeload: reads a CMYK-to-RGB target table (its own format, or a CMYK ICC profile) and
// converts CMYK to RGB through it by quadrilinear interpolation. See README.md.
// One table is open at a time (the colour engine opens, converts, closes).
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jcubeload.h"

namespace {

// Keeps one CMYK table for the whole process and converts ink bytes to RGB by blending its nodes.
// LutOpen discards the previous table, reads the file into memory and either copies its nodes or
// has tableFromIcc compute them, then fills g_table. ConvertToRgb and GetLutInfo only read that
// state; LutClose or unloading releases it. The exports share g_table without a lock, so callers
// must not open or close while a conversion runs.
struct Table {
    int open = 0;
    int grid = 0;                  // nodes per axis
    unsigned char* rgb = nullptr;  // grid^4 nodes of R, G, B; C slowest, K fastest
    char path[MAX_PATH] = {0};
};

Table g_table;

void record(const char* what, const char* arg)
{
    if (!jTestRecording()) return;
    char line[400];
    snprintf(line, sizeof line, "%s%s%s", what, arg ? " " : "", arg ? arg : "");
    jTestRecordCall(line);
}

// The block must be freed before the reset, which clears the pointer to it. With no table open
// this does nothing harmful, so it may be called repeatedly.
void dropTable()
{
    if (g_table.rgb) jMemFree(g_table.rgb);
    g_table = Table();
}

// Cell of an 8-bit input on an axis of `grid` nodes at n x 255 / (grid - 1).
inline void cellOf(int x, int grid, int* cell, int* width, int* offset)
{
    // With 17 nodes, x = 100 gives cell 6 between 95 and 111: width 16, offset 5. Node positions
    // are rounded down, so x = 95 lands in cell 5 with offset 16 of 16, which is node 6 exactly.
    int c = x * (grid - 1) / 255;
    // x = 255 computes the last node, which has no upper neighbour; it becomes the full offset of
    // the cell before.
    if (c >= grid - 1) c = grid - 2;
    const int p0 = c * 255 / (grid - 1), p1 = (c + 1) * 255 / (grid - 1);
    *cell = c;
    *width = p1 - p0;
    *offset = x - p0;
}


// ---- ICC profiles ---------------------------------------------------------------------------
// A CMYK output profile (an .icm target) is turned into a table of 17 nodes by evaluating
// its A2B0 table (lut8 or lut16, CMYK to Lab or XYZ) and converting the result to sRGB.

uint32_t be32(const unsigned char* p)
{
    // The casts come before the shifts because a promoted byte of 0x80 or more would overflow a
    // signed int.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

uint16_t be16(const unsigned char* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

// The three pointers look into the loaded profile and own nothing, so they are valid only until
// LutOpen frees the file buffer.
struct IccTable {
    int prec;  // 1 or 2 bytes per value
    int grid, inEntries, outEntries;
    const unsigned char* in;    // 4 input tables
    const unsigned char* clut;  // grid^4 points of 3 values
    const unsigned char* out;   // 3 output tables
};

double tableValue(const unsigned char* t, int prec, int entries, int channel, double x)
{
    // x in 0-1; linear between entries; result 0-1.
    const double pos = x * (entries - 1);
    int i = (int)pos;
    // For x = 1 and 256 entries, pos is 255; stepping back to entry 254 with f = 1 keeps the read
    // of i + 1 inside the table. This needs at least two entries.
    if (i >= entries - 1) i = entries - 2;
    const double f = pos - i;
    const unsigned char* base = t + (size_t)channel * entries * prec;
    auto at = [&](int k) { return prec == 1 ? base[k] / 255.0 : be16(base + 2 * k) / 65535.0; };
    return at(i) * (1 - f) + at(i + 1) * f;
}

// Runs the inks through the input curves, blends the 16 grid points around the result, and puts
// each blended value through its output curve.
void evalIcc(const IccTable& t, const double cmyk[4], double pcs[3])
{
    double x[4];
    int cell[4];
    double frac[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = tableValue(t.in, t.prec, t.inEntries, i, cmyk[i]);
        const double pos = x[i] * (t.grid - 1);
        cell[i] = (int)pos;
        if (cell[i] >= t.grid - 1) cell[i] = t.grid - 2;
        frac[i] = pos - cell[i];
    }
    const int G = t.grid;
    const size_t stride[4] = {(size_t)G * G * G, (size_t)G * G, (size_t)G, 1};
    double sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        double w = 1;
        size_t index = 0;
        for (int i = 0; i < 4; ++i) {
            // Bit 3 of the corner number stands for C and bit 0 for K, so corner 9 takes the upper
            // node for C and K and the lower for M and Y.
            const int up = (corner >> (3 - i)) & 1;
            w *= up ? frac[i] : 1 - frac[i];
            index += (size_t)(cell[i] + up) * stride[i];
        }
        if (w == 0) continue;
        const unsigned char* p = t.clut + index * 3 * t.prec;
        for (int o = 0; o < 3; ++o) sum[o] += w * (t.prec == 1 ? p[o] / 255.0 : be16(p + 2 * o) / 65535.0);
    }
    // Rounding in the weights can push a sum slightly past 1, so it is clamped to the range
    // tableValue expects.
    for (int o = 0; o < 3; ++o) pcs[o] = tableValue(t.out, t.prec, t.outEntries, o, sum[o] < 0 ? 0 : (sum[o] > 1 ? 1 : sum[o]));
}

unsigned char srgbByte(double linear)
{
    // Written as a negation so that NaN also ends up as 0. Out-of-gamut negatives go the same way,
    // and values above 1 stop at 255; 0.5 gives 188.
    if (!(linear > 0)) return 0;
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * pow(linear, 1 / 2.4) - 0.055;
    const int b = (int)(v * 255 + 0.5);
    return (unsigned char)(b > 255 ? 255 : b);
}

// PCS values (0-1 of their encoding) to sRGB through XYZ under D50 (Bradford-adapted matrix).
void pcsToRgb(const double pcs[3], int lab, int prec, unsigned char rgb[3])
{
    double X, Y, Z;
    if (lab) {
        // Version 2 Lab: L 0-100 over 0-0xFF00 (16 bits) or 0-0xFF (8 bits); a, b from -128.
        const double L = prec == 2 ? pcs[0] * 65535.0 / 65280.0 * 100.0 : pcs[0] * 100.0;
        const double a = prec == 2 ? pcs[1] * 65535.0 / 256.0 - 128 : pcs[1] * 255.0 - 128;
        const double b = prec == 2 ? pcs[2] * 65535.0 / 256.0 - 128 : pcs[2] * 255.0 - 128;
        const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
        // Inverse of the Lab curve: a cube above 6/29 and a straight line below it. For L = 100
        // and a = b = 0 it yields the D50 white 0.9642, 1, 0.8249.
        auto g = [](double f) { return f > 6.0 / 29 ? f * f * f : 3 * (6.0 / 29) * (6.0 / 29) * (f - 4.0 / 29); };
        X = 0.9642 * g(fx), Y = g(fy), Z = 0.8249 * g(fz);
    } else {
        // XYZ: u1Fixed15, 1.0 at 0x8000.
        X = pcs[0] * 65535.0 / 32768.0, Y = pcs[1] * 65535.0 / 32768.0, Z = pcs[2] * 65535.0 / 32768.0;
    }
    rgb[0] = srgbByte(3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z);
    rgb[1] = srgbByte(-0.9787684 * X + 1.9161415 * Y + 0.0334540 * Z);
    rgb[2] = srgbByte(0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z);
}

// 0 and a table of 17 nodes, or an error code.
int tableFromIcc(const unsigned char* f, size_t size, unsigned char** rgbOut)
{
    // 132 bytes cover the 128-byte profile header and the tag count read below.
    if (size < 132 || be32(f + 16) != 0x434D594Bu) return CUBE_ERR_FORMAT;  // 'CMYK'
    const uint32_t pcs = be32(f + 20);
    const int lab = pcs == 0x4C616220u;  // 'Lab '
    if (!lab && pcs != 0x58595A20u) return CUBE_ERR_FORMAT;
    const uint32_t count = be32(f + 128);
    // Dividing the space left avoids a product that could overflow with a huge count.
    if (count > (size - 132) / 12) return CUBE_ERR_SIZE;
    const unsigned char* tag = nullptr;
    uint32_t tagSize = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = f + 132 + 12 * i;
        if (be32(e) != 0x41324230u) continue;  // 'A2B0'
        const uint32_t off = be32(e + 4), len = be32(e + 8);
        // The offset is tested first so that size - off cannot wrap; adding off and len could.
        if (off > size || len > size - off) return CUBE_ERR_SIZE;
        tag = f + off, tagSize = len;
        break;
    }
    if (!tag || tagSize < 52) return CUBE_ERR_FORMAT;
    IccTable t = {};
    const uint32_t type = be32(tag);
    t.prec = type == 0x6D667431u ? 1 : (type == 0x6D667432u ? 2 : 0);  // 'mft1', 'mft2'
    if (!t.prec || tag[8] != 4 || tag[9] != 3) return CUBE_ERR_FORMAT;
    if (t.prec == 1 && !lab) return CUBE_ERR_FORMAT;  // 8-bit XYZ has no encoding
    t.grid = tag[10];
    size_t head = 48;
    t.inEntries = t.outEntries = 256;
    if (t.prec == 2) {
        t.inEntries = be16(tag + 48), t.outEntries = be16(tag + 50);
        head = 52;
    }
    if (t.grid < 2 || t.inEntries < 2 || t.outEntries < 2 || t.inEntries > 4096 || t.outEntries > 4096)
        return CUBE_ERR_FORMAT;
    // Counted in 64 bits: 255 nodes per axis is already over four billion points before the factor
    // for three channels. The size test must pass before the pointers are set. For example, an
    // 8-bit table of 9 nodes needs 48 + 1024 + 19683 + 768 = 21523 bytes.
    const uint64_t points = (uint64_t)t.grid * t.grid * t.grid * t.grid;
    const uint64_t need = head + (uint64_t)t.prec * (4ull * t.inEntries + 3 * points + 3ull * t.outEntries);
    if (need > tagSize) return CUBE_ERR_SIZE;
    t.in = tag + head;
    t.clut = t.in + (size_t)t.prec * 4 * t.inEntries;
    t.out = t.clut + (size_t)(t.prec * 3 * points);
    // LutOpen sets its grid to 17 for profiles, so the two numbers must change together.
    const int N = 17;
    unsigned char* rgb = (unsigned char*)jMemAlloc(3 * (size_t)N * N * N * N);
    if (!rgb) return CUBE_ERR_MEMORY;
    unsigned char* p = rgb;
    for (int c = 0; c < N; ++c)
        for (int m = 0; m < N; ++m)
            for (int y = 0; y < N; ++y)
                for (int k = 0; k < N; ++k, p += 3) {
                    // The inner integer division puts nodes at the same whole byte values that
                    // cellOf uses, such as 95 for node 6.
                    const double in[4] = {(c * 255 / (N - 1)) / 255.0, (m * 255 / (N - 1)) / 255.0,
                        (y * 255 / (N - 1)) / 255.0, (k * 255 / (N - 1)) / 255.0};
                    double v[3];
                    evalIcc(t, in, v);
                    pcsToRgb(v, lab, t.prec, p);
                }
    *rgbOut = rgb;
    return 0;
}

}  // namespace

KVAPI int LutOpen(const char* path)
{
    record("LutOpen", path);
    // Dropped before any check, so a failed open leaves no table rather than the old one.
    dropTable();
    // The length limit also guarantees that the strcpy at the end fits.
    if (!path || !*path || strlen(path) >= sizeof g_table.path) return CUBE_ERR_PATH;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return CUBE_ERR_OPEN;
    LARGE_INTEGER size;
    // Neither form comes near this size (a 33-node table is 3.6 MB).
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 8 || size.QuadPart > (64 << 20)) {
        CloseHandle(h);
        return size.QuadPart < 8 ? CUBE_ERR_FORMAT : CUBE_ERR_SIZE;
    }
    const DWORD n = (DWORD)size.QuadPart;
    unsigned char* file = (unsigned char*)jMemAlloc(n);
    DWORD got = 0;
    const BOOL read = file && ReadFile(h, file, n, &got, NULL) && got == n;
    CloseHandle(h);
    if (!read) {
        if (file) jMemFree(file);
        return file ? CUBE_ERR_SIZE : CUBE_ERR_MEMORY;
    }
    int rc = 0, grid = 0;
    unsigned char* rgb = nullptr;
    if (n >= 40 && memcmp(file + 36, "acsp", 4) == 0) {
        rc = tableFromIcc(file, n, &rgb);
        grid = 17;
    } else if (memcmp(file, "KVCB", 4) != 0 || file[4] != 1 || file[5] < 2 || file[5] > 33 || file[6] || file[7]) {
        rc = CUBE_ERR_FORMAT;
    } else {
        // Own format: an 8-byte header with the grid size in byte 5, then three bytes per node. A
        // 17-node file must be exactly 8 + 250563 bytes.
        grid = file[5];
        const DWORD nodes = (DWORD)grid * grid * grid * grid;
        if (n != 8 + 3 * nodes) {
            rc = CUBE_ERR_SIZE;
        } else if (!(rgb = (unsigned char*)jMemAlloc(3 * (size_t)nodes))) {
            rc = CUBE_ERR_MEMORY;
        } else {
            memcpy(rgb, file + 8, 3 * (size_t)nodes);
        }
    }
    jMemFree(file);
    // On every error path rgb is still null, so there is nothing to free.
    if (rc) return rc;
    g_table.open = 1;
    g_table.grid = grid;
    g_table.rgb = rgb;
    strcpy(g_table.path, path);
    return 0;
}

// Integer counterpart of evalIcc for one pixel. The ink pointers are only read; without an open
// table the result is black, and a null argument leaves everything untouched.
KVAPI void ConvertToRgb(unsigned char* c, unsigned char* m, unsigned char* y, unsigned char* k, unsigned char rgb[3])
{
    if (!c || !m || !y || !k || !rgb) return;
    if (!g_table.open) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const int G = g_table.grid;
    const int in[4] = {*c, *m, *y, *k};
    int cell[4], w[4], f[4];
    for (int i = 0; i < 4; ++i) cellOf(in[i], G, &cell[i], &w[i], &f[i]);
    const int stride[4] = {G * G * G, G * G, G, 1};
    int base = 0;
    for (int i = 0; i < 4; ++i) base += cell[i] * stride[i];
    long long sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        long long weight = 1;
        int index = base;
        for (int i = 0; i < 4; ++i) {
            if (corner & (8 >> i)) {
                weight *= f[i];
                index += stride[i];
            } else {
                weight *= w[i] - f[i];
            }
        }
        if (!weight) continue;
        const unsigned char* node = g_table.rgb + 3 * (size_t)index;
        for (int o = 0; o < 3; ++o) sum[o] += weight * node[o];
    }
    // N equals the sum of all 16 weights, and adding half of it rounds to nearest. With 2 nodes, C
    // = 51 and the other inks 0, red nodes of 255 and 0 give 204. Such sums pass 32 bits, hence
    // long long.
    const long long N = (long long)w[0] * w[1] * w[2] * w[3];
    for (int o = 0; o < 3; ++o) rgb[o] = (unsigned char)((sum[o] + N / 2) / N);
}

KVAPI void LutClose(void)
{
    record("LutClose", nullptr);
    dropTable();
}

// Returns the nodes per axis and copies the path, cut to fit. With no table it gives 0 and an
// empty text; an unusable buffer also gives 0, even while a table is open.
KVAPI int GetLutInfo(char* text, int size)
{
    if (!text || size <= 0) return 0;
    snprintf(text, (size_t)size, "%s", g_table.open ? g_table.path : "");
    return g_table.open ? g_table.grid : 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // Releases a table the caller left open; after LutClose the pointer is null and nothing is
    // freed.
    if (reason == DLL_PROCESS_DETACH) dropTable();
    return TRUE;
}
