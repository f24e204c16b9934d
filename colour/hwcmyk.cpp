// CMYK correction profile: the record and its identity, the grid evaluation,
// the two raw table files (.lut, .amt), and the ICC device-link form that is
// read and written (the raw tables' bytes and the description text are parsed
// in hwcmykread.cpp).
#include <stdio.h>
#include <string.h>

#include <memory>

#include "jbase.h"
#include "hwcmyk.h"
#include "hwfail.h"
#include "hwicc.h"
#include "hwint.h"
#include "kvguard.h"
#include "hwinterp.h"

namespace {

// Holds a CMYK correction as eight 65-sample curves with control flags and a grid of 33 nodes per
// ink, and moves it between memory and files. Loading picks a reader by extension: raw tables go
// to the parser, and other paths are opened as ICC profiles whose description and A2B0 table are
// copied into the record. Saving goes the other way, with the curves written as smooth 256-step
// tables. Initialising sets the identity, so whatever a reader does not replace stays as it stood.
const uint32_t kSigA2B0 = HW_SIG('A', '2', 'B', '0');
const uint32_t kSigDesc = HW_SIG('d', 'e', 's', 'c');
// The grid part is 33 x 33 x 33 x 33 cells of 4 bytes, 4,743,684 in all; the number added in front
// is the header.
const uint32_t kLutFileBytes = 972 + 4743684;
const uint32_t kAmtFileBytes = 256 + 4743684;

// Reads a raw table file of exactly `fileBytes` bytes (hwCmykParseRawTable); anything else
// leaves the profile as it was.
int loadRawTable(CmykProfile* p, const char* path, uint32_t headBytes, uint32_t fileBytes, uint32_t commentAt,
    uint32_t commentMax)
{
    if (!p || !path || !path[0]) return 0;
    HwFileLock lock;
    size_t size = 0;
    KvBlock<> buf {hwReadWhole(path, fileBytes, &size, HWF_TABLE_SIZE)};
    if (!buf.p) return 0;
    return hwCmykParseRawTable(p, (const char*)buf.p, size, path, headBytes, fileBytes, commentAt, commentMax);
}

// A 256-step curve from the n entries of a 16-bit table: entries at k x 255 / (n - 1)
// with their high bytes, gaps filled linearly.
void curveFrom16(const uint16_t* entries, int n, int out[256])
{
    // Zero is a legitimate curve value, so the filled positions are marked apart from the values.
    char filled[256] = {0};
    for (int k = 0; k < n; ++k) {
        // With n = 5 the entries land at 0, 63, 127, 191 and 255. n must be at least 2, and above
        // 256 entries the last one to reach a position stays.
        const int pos = k * 255 / (n - 1);
        out[pos] = entries[k] >> 8;
        filled[pos] = 1;
    }
    // Entry 0 lands at position 0 and the last entry at 255, so each gap has a filled step on both
    // sides.
    int last = 0;
    for (int d = 1; d < 256; ++d) {
        if (!filled[d]) continue;
        for (int l = last + 1; l < d; ++l) out[l] = out[last] + (out[d] - out[last]) * (l - last) / (d - last);
        last = d;
    }
}

// Takes curves 0-3 from the input tables and 4-7 from the output tables, then the grid. The
// control flags are left alone; they come from the description.
void readTable(CmykProfile* p, IccLut* lut)
{
    // Only a four-in, four-out table is a correction; others keep what the profile holds.
    if (lut->nIn != 4 || lut->nOut != 4) return;
    if (lut->nPrecision == 1) {
        const uint8_t* in = (const uint8_t*)lut->pInTables;
        const uint8_t* out = (const uint8_t*)lut->pOutTables;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 65; ++i) {
                // Each channel has 256 entries in an 8-bit table, so sample 10 of a curve reads
                // entry 40 and sample 64 reads entry 255.
                p->curve[c][i] = in[c * 256 + hwCmykSampleInput(i)];
                p->curve[4 + c][i] = out[c * 256 + hwCmykSampleInput(i)];
            }
    } else {
        const uint16_t* in = (const uint16_t*)lut->pInTables;
        const uint16_t* out = (const uint16_t*)lut->pOutTables;
        int steps[256];
        for (int c = 0; c < 4; ++c) {
            curveFrom16(in + c * lut->nInEntries, lut->nInEntries, steps);
            for (int i = 0; i < 65; ++i) p->curve[c][i] = (uint8_t)steps[hwCmykSampleInput(i)];
            curveFrom16(out + c * lut->nOutEntries, lut->nOutEntries, steps);
            for (int i = 0; i < 65; ++i) p->curve[4 + c][i] = (uint8_t)steps[hwCmykSampleInput(i)];
        }
    }
    // The same node count and depth as the record: cells are packed in file order, first output in
    // the top byte, with no interpolation.
    if (lut->nPrecision == 1 && lut->nGrid == 33) {
        const uint8_t* g = (const uint8_t*)lut->pClut;
        uint32_t* cell = &p->grid[0][0][0][0];
        for (size_t i = 0; i < 33 * 33 * 33 * 33; ++i, g += 4)
            cell[i] = ((uint32_t)g[0] << 24) | ((uint32_t)g[1] << 16) | ((uint32_t)g[2] << 8) | g[3];
        return;
    }
    if (!jIccLutSetup(lut)) return;
    // A 16-bit table takes its inputs 256 times larger: node 1 goes in as 8 << 8 = 2048, and the
    // result is shifted back to a byte.
    const int shift = lut->nPrecision == 2 ? 8 : 0;
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    int v[4] = {hwCmykNodeInput(c) << shift, hwCmykNodeInput(m) << shift,
                        hwCmykNodeInput(y) << shift, hwCmykNodeInput(k) << shift};
                    jIccLutColor(lut, v);
                    for (int o = 0; o < 4; ++o) v[o] = (v[o] >> shift) & 0xFF;
                    p->grid[c][m][y][k] = ((uint32_t)v[0] << 24) | ((uint32_t)v[1] << 16) | ((uint32_t)v[2] << 8) | v[3];
                }
    jIccLutClose(lut);
}

int loadIcc(CmykProfile* p, const char* path)
{
    IccProfile* icc = jIccLoadHeader(path);
    if (!icc) return 0;
    HwWaitCursor wait;
    // The searches below look at pData, so the tags are loaded before either of them runs.
    for (int i = 0; i < icc->nTagCount; ++i) jIccLoadTag(icc, icc->pTags[i].sig);
    for (int i = 0; i < icc->nTagCount; ++i)
        if (icc->pTags[i].sig == kSigDesc && icc->pTags[i].pData) {
            hwCmykReadDescription(p, (const char*)icc->pTags[i].pData);
            break;
        }
    for (int i = 0; i < icc->nTagCount; ++i)
        if (icc->pTags[i].sig == kSigA2B0 && icc->pTags[i].pData) {
            readTable(p, (IccLut*)icc->pTags[i].pData);
            break;
        }
    // Both readers copy what they need into p, so the ICC profile can go here.
    jIccRelease(icc);
    jStrCopyBounded(p->szPath, sizeof p->szPath, path);
    return 1;
}

// Extension of a path (from its last dot, dot included) compared without case.
int hasExtension(const char* path, const char* ext)
{
    // A dot in a folder name does no harm: "a.b\c" yields ".b\c", which matches no extension.
    const char* dot = strrchr(path, '.');
    return dot && lstrcmpiA(dot, ext) == 0;
}

}  // namespace

// ---- shared with the combinations and the editor ----------------------------------------

void hwCmykCurveTable(const CmykProfile* p, int n, uint8_t out[256])
{
    int pts[65][2];
    int count = 0;
    // Only control points are collected, in rising order of input, so the other samples have no
    // influence on the curve.
    for (int i = 0; i < 65; ++i)
        if (p->ctrl[n][i]) pts[count][0] = hwCmykSampleInput(i), pts[count][1] = p->curve[n][i], ++count;
    for (int x = 0; x < 256; ++x) {
        int v = jPFToneGetSplineTone(pts, count, x);
        // A smooth curve can swing past its points, hence the clamp before the value becomes a
        // byte.
        out[x] = (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

void hwCmykApplyCurveRule(CmykProfile* p, int n)
{
    uint8_t table[256];
    hwCmykCurveTable(p, n, table);
    // Control points keep their exact values. As the table depends on them alone, a second call
    // changes nothing.
    for (int i = 0; i < 65; ++i)
        if (!p->ctrl[n][i]) p->curve[n][i] = table[hwCmykSampleInput(i)];
}

int hwHasExtension(const char* path, const char* ext)
{
    return path && hasExtension(path, ext);
}

// ---- exports --------------------------------------------------------------------------------

KVAPI CmykProfile* jPFCmykCreateProfile(void)
{
    CmykProfile* p = (CmykProfile*)jMemAlloc(sizeof(CmykProfile));
    if (!p) return NULL;
    jPFCmykInitProfile(p);
    return p;
}

KVAPI int jPFCmykInitProfile(CmykProfile* p)
{
    if (!p) return 0;
    memset(p, 0, sizeof *p);
    strcpy(p->szName, hwUntitled());
    // Curves 0-3 are applied before the grid and curves 4-7 after it.
    for (int n = 0; n < 8; ++n) hwCmykIdentityCurve(p, n);
    // Each node holds its own input, C in the top byte and K in the lowest: node (1, 0, 0, 32) is
    // 0x080000FF.
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k)
                    p->grid[c][m][y][k] = ((uint32_t)hwCmykNodeInput(c) << 24) |
                        ((uint32_t)hwCmykNodeInput(m) << 16) | ((uint32_t)hwCmykNodeInput(y) << 8) |
                        (uint32_t)hwCmykNodeInput(k);
    return 1;
}

// Replaces the four inputs in v by the grid's outputs on a sixteen-fold scale; the combination
// brings them back with (v + 8) / 16.
KVAPI void jPFCmykCMYKtoCMYK16(CmykProfile* p, int* v)
{
    if (!p || !v) return;
    hwInterpPackedCmyk16<3>(&p->grid[0][0][0][0], v);  // 33 nodes: 0, 8, ..., 248, 255
}

// The name field fills bytes 0-471 and the comment bytes 472-971, which together make the 972-byte
// header.
KVAPI int jPFCmykLoadLutable(CmykProfile* p, const char* path)
{
    return loadRawTable(p, path, 972, kLutFileBytes, 472, 500);
}

KVAPI int jPFCmykLoadLutableAmatch(CmykProfile* p, const char* path)
{
    // The comment field ends with the 256-byte header.
    return loadRawTable(p, path, 256, kAmtFileBytes, 64, 192);
}

KVAPI int jPFCmykLoadProfile(CmykProfile* p, const char* path)
{
    if (!p || !path || !path[0]) return 0;
    // The raw forms are recognised by extension alone; any other path is treated as an ICC
    // profile.
    if (hasExtension(path, ".lut")) return jPFCmykLoadLutable(p, path);
    if (hasExtension(path, ".amt")) return jPFCmykLoadLutableAmatch(p, path);
    return loadIcc(p, path);
}

const char g_hwMakerNotice[] = "Copyright (c) Kavira. Made by the Hueway colour engine.";

KVAPI int jPFCmykSaveProfile(CmykProfile* p, const char* path)
{
    if (!p || !path) return 0;
    IccProfile* icc = jIccCreate(1);
    if (!icc) return 0;
    int ok = 1;
    // Hands a block over to the profile. A block that could not be bound still belongs to this
    // function and is freed here; a null one counts as a failed allocation. ok only ever drops to
    // 0.
    auto bind = [&](uint32_t sig, void* data) {
        if (!data) {
            ok = 0;
            return;
        }
        if (!jIccBindTag(icc, sig, data)) {
            jMemFree(data);
            ok = 0;
        }
    };

    char* cprt = (char*)jMemAlloc(sizeof g_hwMakerNotice);
    if (cprt) memcpy(cprt, g_hwMakerNotice, sizeof g_hwMakerNotice);
    bind(HW_SIG('c', 'p', 'r', 't'), cprt);

    // A flag line takes 7 characters of line feed and key plus 65 flags, 72 in all, so 80 for each
    // of the eight leaves room.
    const size_t descSize = 64 + sizeof p->szName + 8 * 80 + sizeof p->szComment;
    char* desc = (char*)jMemAlloc(descSize);
    if (desc) hwCmykFormatDescription(p, desc, descSize);
    bind(kSigDesc, desc);

    bind(HW_SIG('p', 's', 'e', 'q'), jMemAlloc(12));  // a count of 0, no records

    IccLut* lut = hwLutAlloc(1, 4, 4, 33, 256, 256);
    if (lut) {
        uint8_t table[256];
        uint8_t* in = (uint8_t*)lut->pInTables;
        uint8_t* out = (uint8_t*)lut->pOutTables;
        for (int c = 0; c < 4; ++c) {
            // The table comes from the control points, not from the stored samples; the flags
            // saved in the description let a reader restore the same points.
            hwCmykCurveTable(p, c, table);
            memcpy(in + c * 256, table, 256);
            hwCmykCurveTable(p, 4 + c, table);
            memcpy(out + c * 256, table, 256);
        }
        uint8_t* g = (uint8_t*)lut->pClut;
        const uint32_t* cell = &p->grid[0][0][0][0];
        for (size_t i = 0; i < 33 * 33 * 33 * 33; ++i, g += 4) {
            // Undoes the packing in readTable, whose direct copy takes this 8-bit, 33-node form
            // when the file is loaded again.
            g[0] = (uint8_t)(cell[i] >> 24);
            g[1] = (uint8_t)(cell[i] >> 16);
            g[2] = (uint8_t)(cell[i] >> 8);
            g[3] = (uint8_t)cell[i];
        }
    }
    bind(kSigA2B0, lut);

    if (!jIccSaveLinkProfile(icc, path)) ok = 0;
    jIccRelease(icc);
    jStrCopyBounded(p->szPath, sizeof p->szPath, path);
    return ok;
}
