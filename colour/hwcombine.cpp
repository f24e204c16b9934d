// The two combinations that build a new correction profile: through a target
// table read by the Cubeload library and a printer's .dcc curves, or through a
// pair of ICC profiles. Both apply the correction profile, a K-correction
// curve, and the paper and separation rules node by node.
#include <string.h>

#include "jbase.h"
#include "jcubeload.h"
#include "jmodule.h"
#include "hwcmyk.h"
#include "hwicc.h"
#include "hwint.h"
#include "kvguard.h"

namespace {

using ProfileGuard = KvOwner<CmykProfile*, jPFCalibReleaseCurve>;
using ToneGuard = KvOwner<ToneCurve*, jPFToneReleaseToneCurve>;
using IccGuard = KvOwner<IccProfile*, jIccRelease>;

// Closes a prepared table on every way out. lut is set only after jIccLutSetup has succeeded, so a
// table whose setup failed is not closed.
struct LutSetupGuard {
    IccLut* lut = nullptr;
    ~LutSetupGuard()
    {
        if (lut) jIccLutClose(lut);
    }
};

// The outside table reader, loaded from the library's own folder; LutClose is
// called on every way out once LutOpen has succeeded.
struct Cubeload {
    HMODULE dll = NULL;
    decltype(&LutOpen) open = nullptr;
    decltype(&LutClose) close = nullptr;
    decltype(&ConvertToRgb) convert = nullptr;
    // Set only once LutOpen has returned 0. The destructor uses it to decide on LutClose, and the
    // node loop to decide whether there is a target table to convert through.
    int opened = 0;
    ~Cubeload()
    {
        // The close function lives in the library, so it has to run before the library is
        // unloaded.
        if (opened && close) close();
        if (dll) FreeLibrary(dll);
    }
    // Gives 0 at the first step that fails and cleans up nothing itself: the destructor unloads
    // whatever was loaded by then.
    int start(const char* target)
    {
        char path[300];
        const size_t n = strlen(g_hwModuleFolder);
        // sizeof counts the terminating NUL, so the test covers it: 14 bytes for the file name
        // leave at most 286 characters for the folder.
        if (n + sizeof "\\Cubeload.dll" > sizeof path) return 0;
        memcpy(path, g_hwModuleFolder, n);
        memcpy(path + n, "\\Cubeload.dll", sizeof "\\Cubeload.dll");
        dll = jModuleLoad(path);
        if (!dll) return 0;
        open = jModuleProc<decltype(LutOpen)>(dll, "LutOpen");
        close = jModuleProc<decltype(LutClose)>(dll, "LutClose");
        convert = jModuleProc<decltype(ConvertToRgb)>(dll, "ConvertToRgb");
        auto info = jModuleProc<decltype(GetLutInfo)>(dll, "GetLutInfo");  // must be there; never called
        if (!open || !close || !convert || !info) return 0;
        if (open(target) != 0) return 0;
        opened = 1;
        return 1;
    }
};

// What both combinations share: the correction profile with its eight curves
// tabulated, the K-correction curve, and the rules that come before and after
// the conversion of one node.
struct Combination {
    // Borrowed from the caller for the length of the run.
    const CmsSettings* cms;
    // correction is read for each node; result is the new profile, of which only the grid is
    // written and which starts with identity curves.
    ProfileGuard correction, result;
    ToneGuard kcurve;
    // Curves 0-3 serve the way into the grid and 4-7 the way out. Valid only after tabulate().
    uint8_t T[8][256];

    // Without a correction file the fresh identity profile serves as the correction. A file that
    // is named but cannot be loaded ends the combination.
    int prepare()
    {
        correction.p = jPFCmykCreateProfile();
        if (!correction.p) return 0;
        if (cms->szCorrection[0] && !jPFCmykLoadProfile(correction.p, cms->szCorrection)) return 0;
        result.p = jPFCmykCreateProfile();
        return result.p != nullptr;
    }
    // No file named is a success that leaves kcurve.p null, which switches the K rule in before()
    // off.
    int loadKCurve()
    {
        if (!cms->szKCorrection[0]) return 1;
        kcurve.p = jPFToneCreateToneCurve(1);
        return kcurve.p && jPFToneLoadBkcCurve(kcurve.p, cms->szKCorrection);
    }
    void tabulate()
    {
        for (int n = 0; n < 8; ++n) hwCmykCurveTable(correction.p, n, T[n]);
    }

    // Paper colour, paper white and K correction. 1 when the node's output is
    // decided (in out), 0 when v is to go through the profile.
    int before(int* v, int* out)
    {
        // Tints light nodes with the paper colour, in proportion to how far their ink sum lies
        // below the attenuation. With A = 200, a sum of 40 and a paper C of 20, C gains 160 x 20 /
        // 200 = 16. The sum is taken once, before any ink changes. Node inputs are not negative,
        // so an A of 0 skips the block and its division.
        if (cms->nPaperMode == 2) {
            const int s = v[0] + v[1] + v[2] + v[3];
            const int A = cms->nAttenuation;
            if (s < A) {
                const int paper[4] = {cms->nPaperC, cms->nPaperM, cms->nPaperY, cms->nPaperK};
                for (int j = 0; j < 4; ++j) {
                    v[j] += (int)((double)(A - s) * (double)paper[j] / (double)A);
                    if (v[j] > 255) v[j] = 255;
                }
            }
        }
        // Bare paper stays free of ink whatever the profiles would make of it.
        if (cms->nPaperMode == 1 && v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return 1;
        }
        // Black-only nodes take K from the curve and skip the grid and the profiles. The test sees
        // v after the paper tint, so a node that was given some C, M or Y above no longer counts
        // as black only.
        if (kcurve.p && v[0] == 0 && v[1] == 0 && v[2] == 0) {
            const int k = v[3] < 0 ? 0 : (v[3] > 255 ? 255 : v[3]);
            out[0] = out[1] = out[2] = 0;
            // The first 256 items of a channel are control flags; the values follow them.
            out[3] = kcurve.p->pItems[256 + k];
            return 1;
        }
        return 0;
    }

    // Input curves, the correction grid and the output curves.
    void correct(int* v)
    {
        // The clamp keeps the table index in range, since the paper rule and later callers hand
        // over plain ints.
        for (int j = 0; j < 4; ++j) v[j] = T[j][v[j] < 0 ? 0 : (v[j] > 255 ? 255 : v[j])];
        jPFCmykCMYKtoCMYK16(correction.p, v);
        // Adding 8 rounds the sixteen-fold value to the nearest step: 1607 gives 1615 / 16 = 100,
        // and 1608 gives 101.
        for (int j = 0; j < 4; ++j) v[j] = T[4 + j][((v[j] + 8) / 16) & 0xFF];
    }

    // Separation by the node's grid indices, then the cell.
    void store(int c, int m, int y, int k, int* v)
    {
        // The test uses grid indices, not colour values, so paper tint and correction cannot
        // change which nodes count as pure. A node with C only, such as (5, 0, 0, 0), loses the M,
        // Y and K it picked up on the way.
        if (cms->nSeparation != 0 && k == 0) {
            if (c > 0 && m == 0 && y == 0) v[1] = v[2] = v[3] = 0;
            if (c == 0 && m > 0 && y == 0) v[0] = v[2] = v[3] = 0;
            if (c == 0 && m == 0 && y > 0) v[0] = v[1] = v[3] = 0;
            // Mode 2 cleans the two-ink planes as well: node (0, 4, 4, 0) keeps M and Y and loses
            // C and K.
            if (cms->nSeparation == 2) {
                if (c == 0 && m > 0 && y > 0) v[0] = v[3] = 0;
                if (c > 0 && m == 0 && y > 0) v[1] = v[3] = 0;
                if (c > 0 && m > 0 && y == 0) v[2] = v[3] = 0;
            }
        }
        // The masks keep a value from spilling into its neighbour's byte. C is in the top byte,
        // the order in which the grid is evaluated and saved.
        result.p->grid[c][m][y][k] = ((uint32_t)(v[0] & 0xFF) << 24) | ((uint32_t)(v[1] & 0xFF) << 16) |
            ((uint32_t)(v[2] & 0xFF) << 8) | (uint32_t)(v[3] & 0xFF);
    }
};

// Looks in the tag list first, so a missing signature gives null without a load. The table stays
// with the profile; callers only set it up and close it.
IccLut* findLut(IccProfile* icc, uint32_t sig)
{
    for (int i = 0; i < icc->nTagCount; ++i)
        if (icc->pTags[i].sig == sig) return (IccLut*)jIccLoadTag(icc, sig);
    return nullptr;
}

// The conversion between the two tables knows only Lab and XYZ, and treats whatever is not Lab as
// XYZ. Other spaces must therefore be turned away here.
int cmykSpaces(const IccProfile* icc)
{
    const uint32_t pcs = icc->header.dwPcs;
    return icc->header.dwColorSpace == HW_SIG('C', 'M', 'Y', 'K') &&
        (pcs == HW_SIG('L', 'a', 'b', ' ') || pcs == HW_SIG('X', 'Y', 'Z', ' '));
}

inline int clampTo(int v, int hi)
{
    return v < 0 ? 0 : (v > hi ? hi : v);
}

}  // namespace

// Builds a new profile that the caller then owns, or returns NULL when a setting or file does not
// work out. Everything is loaded before the long node loop starts, and the guards release it on
// each early return.
KVAPI CmykProfile* jPFCmykCombineProfile(CmsSettings* cms)
{
    if (!cms) return NULL;
    if (cms->szTarget[0] && hwHasExtension(cms->szTarget, ".icc")) return jPFCmykCombineIccProfile(cms);
    Combination cb;
    cb.cms = cms;
    if (!cb.prepare()) return NULL;
    ToneGuard printer;
    printer.p = jPFToneCreateToneCurve(6);
    if (!printer.p) return NULL;
    if (cms->szPrinter[0]) {
        if (!jPFToneLoadDccCurve(printer.p, cms->szPrinter)) return NULL;
    } else {
        // No printer curves: the identity on the sixteen-fold scale they are read in,
        // so that the step after the conversion gives back the full range.
        for (int c = 0; c < 6; ++c)
            for (int x = 0; x < 256; ++x) printer.p->pItems[c * 512 + 256 + x] = (short)(x * 16);
    }
    Cubeload cube;
    // Without a target, cube.opened stays 0 and the nodes get the correction only.
    if (cms->szTarget[0] && !cube.start(cms->szTarget)) return NULL;
    if (!cb.loadKCurve()) return NULL;

    HwWaitCursor wait;
    cb.tabulate();
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    int v[4] = {hwCmykNodeInput(c), hwCmykNodeInput(m), hwCmykNodeInput(y), hwCmykNodeInput(k)};
                    int out[4];
                    if (!cb.before(v, out)) {
                        cb.correct(v);
                        if (cube.opened) {
                            // correct() ends in byte tables, so the casts lose nothing.
                            unsigned char b[4] = {(unsigned char)v[0], (unsigned char)v[1], (unsigned char)v[2],
                                (unsigned char)v[3]};
                            unsigned char rgb[3] = {0, 0, 0};
                            cube.convert(&b[0], &b[1], &b[2], &b[3], rgb);
                            jPFToneRGBtoCMYK16(printer.p, rgb, v);
                            // The printer curves give sixteen-fold values; this rounds them back
                            // to 0-255, as correct() does for the grid.
                            for (int j = 0; j < 4; ++j) v[j] = (v[j] + 8) / 16;
                        }
                        memcpy(out, v, sizeof out);
                    }
                    // Nodes that before() decided pass through the separation rule too.
                    cb.store(c, m, y, k, out);
                }
    // Takes the profile out of its guard, which would otherwise release it on return.
    return cb.result.take();
}

KVAPI CmykProfile* jPFCmykCombineIccProfile(CmsSettings* cms)
{
    if (!cms) return NULL;
    Combination cb;
    cb.cms = cms;
    if (!cb.prepare()) return NULL;
    // The intent indexes the three-entry signature lists below.
    if (cms->nIntent < 0 || cms->nIntent > 2) return NULL;
    // With neither profile named the run is still valid and applies the correction alone.
    const int both = cms->szTarget[0] && cms->szPrinter[0];
    // One profile without the other cannot convert anything.
    if (!both && (cms->szTarget[0] || cms->szPrinter[0])) return NULL;

    IccGuard target, printer;
    IccLut* a2b = nullptr;
    IccLut* b2a = nullptr;
    if (both) {
        target.p = jIccLoadHeader(cms->szTarget);
        if (!target.p || !cmykSpaces(target.p)) return NULL;
        printer.p = jIccLoadHeader(cms->szPrinter);
        if (!printer.p || !cmykSpaces(printer.p)) return NULL;
        const uint32_t a2bSig[3] = {HW_SIG('A', '2', 'B', '0'), HW_SIG('A', '2', 'B', '1'), HW_SIG('A', '2', 'B', '2')};
        const uint32_t b2aSig[3] = {HW_SIG('B', '2', 'A', '0'), HW_SIG('B', '2', 'A', '1'), HW_SIG('B', '2', 'A', '2')};
        a2b = findLut(target.p, a2bSig[cms->nIntent]);
        b2a = findLut(printer.p, b2aSig[cms->nIntent]);
        if (!a2b || !b2a) return NULL;
        // Both tables carry three connection-space values between them.
        if (a2b->nIn != 4 || a2b->nOut != 3 || b2a->nIn != 3 || b2a->nOut != 4) return NULL;
    }
    if (!cb.loadKCurve()) return NULL;

    HwWaitCursor wait;
    cb.tabulate();
    // Declared after the profile guards and so destroyed before them: the tables are closed while
    // their profiles still exist.
    LutSetupGuard sa, sb;
    if (both) {
        if (!jIccLutSetup(a2b)) return NULL;
        sa.lut = a2b;
        if (!jIccLutSetup(b2a)) return NULL;
        sb.lut = b2a;
    }
    const int samePcs = both && target.p->header.dwPcs == printer.p->header.dwPcs;
    const int targetLab = both && target.p->header.dwPcs == HW_SIG('L', 'a', 'b', ' ');
    const int t16 = a2b && a2b->nPrecision == 2, p16 = b2a && b2a->nPrecision == 2;

    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    int v[4] = {hwCmykNodeInput(c), hwCmykNodeInput(m), hwCmykNodeInput(y), hwCmykNodeInput(k)};
                    int out[4];
                    if (!cb.before(v, out)) {
                        cb.correct(v);
                        if (both) {
                            // A 16-bit table expects inputs 256 times larger, so 255 goes in as
                            // 65280.
                            if (t16)
                                for (int j = 0; j < 4; ++j) v[j] <<= 8;
                            jIccLutColor(a2b, v);
                            if (samePcs) {
                                // The spaces agree and only the depth differs: 32768 becomes 128
                                // on the way down, and 128 becomes 32768 on the way up.
                                if (t16 && !p16)
                                    for (int j = 0; j < 3; ++j) v[j] /= 256;
                                else if (!t16 && p16)
                                    for (int j = 0; j < 3; ++j) v[j] <<= 8;
                            } else if (!targetLab) {
                                // Brings XYZ to a scale where 100 is white: 32768 in a 16-bit
                                // table and 128 in an 8-bit one both give 100.
                                const double s = t16 ? 0.0030517578125 : 0.78125;
                                double x[3] = {v[0] * s, v[1] * s, v[2] * s};
                                jIccXYZtoLab(x, kPcsWhite100);  // both spaces relative to D50
                                if (p16) {
                                    // Encodes Lab for the printer table. a and b are shifted by
                                    // 128 to get rid of the sign, so a neutral 0 becomes 128 << 8
                                    // = 32768, or 128 in the 8-bit branch.
                                    v[0] = (int)(x[0] * 652.8);
                                    v[1] = (int)(x[1] + 128) << 8;
                                    v[2] = (int)(x[2] + 128) << 8;
                                } else {
                                    v[0] = (int)(x[0] * 2.55);
                                    v[1] = (int)(x[1] + 128);
                                    v[2] = (int)(x[2] + 128);
                                }
                            } else {
                                double x[3];
                                if (t16) {
                                    // Undoes the Lab encoding: 65280 is an L of 100, and 32768 an
                                    // a or b of 0.
                                    x[0] = v[0] * 0.0015318627450980392;
                                    x[1] = v[1] / 256.0 - 128;
                                    x[2] = v[2] / 256.0 - 128;
                                } else {
                                    x[0] = v[0] * 0.39215686274509803;
                                    x[1] = v[1] - 128.0;
                                    x[2] = v[2] - 128.0;
                                }
                                jIccLabtoXYZ(x, kPcsWhite100);
                                // The reverse of the XYZ scale above: 100 corresponds to 32768 or
                                // 128.
                                const double s = p16 ? 327.68 : 1.28;
                                for (int j = 0; j < 3; ++j) v[j] = (int)(x[j] * s);
                            }
                            const int hi = p16 ? 65535 : 255;
                            // The conversion can leave the table's range: an a of -130 encodes as
                            // -2 in 8 bits and has to enter the lookup as 0.
                            for (int j = 0; j < 3; ++j) v[j] = clampTo(v[j], hi);
                            jIccLutColor(b2a, v);
                            // Back to bytes before the cell is packed, since store() keeps only
                            // the low eight bits.
                            if (p16)
                                for (int j = 0; j < 4; ++j) v[j] /= 256;
                        }
                        memcpy(out, v, sizeof out);
                    }
                    cb.store(c, m, y, k, out);
                }
    return cb.result.take();
}
