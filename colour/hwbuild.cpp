// Colour link builders: 17-point links from two ICC profiles, computed by the
// engine's own ICC evaluation or by Windows colour management.
#include <math.h>
#include <string.h>

#include "jbase.h"
#include "hwicc.h"
#include "hwint.h"

#include <icm.h>

namespace {

// Samples a pair of profiles at each node of a regular grid, so that a later conversion can read
// the link and needs neither profile. The engine builders load and check both profiles, then take
// each node through the source's table (or an RGB source's curves and matrix) into the connection
// space, change that space if the printer's differs, and finish with the printer's table. The
// Windows builders share combineIcm and leave this arithmetic to a system transform. On either
// road the last input channel varies fastest and a node owns four 16-bit slots. State objects free
// what was acquired when a build stops early.
const int kGrid = 17;

const uint32_t kCmyk = HW_SIG('C', 'M', 'Y', 'K');
const uint32_t kRgb = HW_SIG('R', 'G', 'B', ' ');
const uint32_t kLab = HW_SIG('L', 'a', 'b', ' ');
const uint32_t kXyz = HW_SIG('X', 'Y', 'Z', ' ');

// The builders convert only between these two spaces, so loadChecked turns away a profile with
// another connection space before the grid work starts.
int pcsKnown(uint32_t pcs)
{
    return pcs == kLab || pcs == kXyz;
}

// Everything a build holds; released on every way out.
struct BuildState {
    LinkProfile* link = nullptr;
    IccProfile* src = nullptr;
    IccProfile* dst = nullptr;
    IccLut* srcLut = nullptr;
    IccLut* dstLut = nullptr;
    // The luts came out of the profiles through jIccLoadTag, so they are closed before the
    // profiles are released. The null defaults let a build return after any step.
    ~BuildState()
    {
        if (srcLut) jIccLutClose(srcLut);
        if (dstLut) jIccLutClose(dstLut);
        if (src) jIccRelease(src);
        if (dst) jIccRelease(dst);
        if (link) jHuewayReleaseProfile(link);
    }
    // Hands the link to the caller. Clearing the member keeps the destructor from releasing the
    // link that is being returned.
    LinkProfile* take()
    {
        LinkProfile* l = link;
        link = nullptr;
        return l;
    }
};

// On success the caller owns the profile and must release it; BuildState does that here. On a
// mismatch it is released before returning.
IccProfile* loadChecked(const char* path, uint32_t space)
{
    IccProfile* p = jIccLoadHeader(path);
    if (!p) return NULL;
    if (p->header.dwColorSpace != space || !pcsKnown(p->header.dwPcs)) {
        jIccRelease(p);
        return NULL;
    }
    return p;
}

// The lut of the intent's table, set up; NULL when absent, of the wrong shape
// or not expandable. There is no fallback to another intent.
IccLut* loadLut(IccProfile* p, uint32_t sig, int nIn, int nOut)
{
    for (int i = 0; i < p->nTagCount; ++i) {
        if (p->pTags[i].sig != sig) continue;
        IccLut* lut = (IccLut*)jIccLoadTag(p, sig);
        if (!lut || lut->nIn != nIn || lut->nOut != nOut) return NULL;
        if (!jIccLutSetup(lut)) return NULL;
        return lut;
    }
    return NULL;
}

int hasTag(const IccProfile* p, uint32_t sig)
{
    for (int i = 0; i < p->nTagCount; ++i)
        if (p->pTags[i].sig == sig) return 1;
    return 0;
}

inline int clamp16i(int v)
{
    return v < 0 ? 0 : (v > 65535 ? 65535 : v);
}

// The index counts nodes, not values: node 5546 starts at element 22184. The link must have been
// created with the grid size that the index was computed from.
uint16_t* gridAt(LinkProfile* link, int index)
{
    return link->pGrid + (size_t)index * 4;
}

void store(LinkProfile* link, int index, const int out[4])
{
    uint16_t* p = gridAt(link, index);
    // Without the clamp the cast would wrap, and 65536 would be stored as 0.
    for (int o = 0; o < 4; ++o) p[o] = (uint16_t)(out[o] < 0 ? 0 : (out[o] > 65535 ? 65535 : out[o]));
}

// Pure primaries (and secondaries with 2) keep only their own inks.
void separateCmyk(int sep, const int n[4], int out[4])
{
    if (sep != 1 && sep != 2) return;
    const int c = n[0], m = n[1], y = n[2], k = n[3];
    if (c > 0 && m == 0 && y == 0 && k == 0) out[1] = out[2] = out[3] = 0;
    if (m > 0 && c == 0 && y == 0 && k == 0) out[0] = out[2] = out[3] = 0;
    if (y > 0 && c == 0 && m == 0 && k == 0) out[0] = out[1] = out[3] = 0;
    if (sep != 2) return;
    if (c > 0 && m > 0 && y == 0 && k == 0) out[2] = out[3] = 0;
    if (c > 0 && y > 0 && m == 0 && k == 0) out[1] = out[3] = 0;
    if (m > 0 && y > 0 && c == 0 && k == 0) out[0] = out[3] = 0;
}

// Works like separateCmyk with the sense turned round: a channel below W means ink, since full RGB
// is white. Node (10,16,16) keeps only out[0], cyan. With sep 2, node (16,5,5) is a red and loses
// cyan and black, which leaves magenta and yellow. White and nodes with all three channels below W
// are not touched.
void separateRgb(int sep, const int n[3], int out[4])
{
    if (sep != 1 && sep != 2) return;
    const int W = kGrid - 1;
    const int r = n[0], g = n[1], b = n[2];
    if (r < W && g == W && b == W) out[1] = out[2] = out[3] = 0;
    if (g < W && r == W && b == W) out[0] = out[2] = out[3] = 0;
    if (b < W && r == W && g == W) out[0] = out[1] = out[3] = 0;
    if (sep != 2) return;
    if (r == W && g < W && b < W) out[0] = out[3] = 0;
    if (g == W && r < W && b < W) out[1] = out[3] = 0;
    if (b == W && r < W && g < W) out[2] = out[3] = 0;
}

// Intent 1 with 'A' and 'B' gives the signature A2B1. The digit is made by adding to '0', so
// callers must check the intent's range first.
uint32_t intentSig(char a, char b, int intent)
{
    return HW_SIG(a, '2', b, '0' + intent);
}

}  // namespace

// Returns a link the caller owns, or NULL when a path is empty, the intent is out of range, a
// profile is not CMYK or a table cannot be used. Both tables are required, as a CMYK source has no
// matrix road here.
KVAPI LinkProfile* jHuewayCombineCmykProfile(CmsSettings* cms)
{
    if (!cms || !cms->szTarget[0] || !cms->szPrinter[0]) return NULL;
    if (cms->nIntent < 0 || cms->nIntent > 2) return NULL;  // only three intents carry tables
    BuildState s;
    s.link = jHuewayCreateProfile(4, kGrid);
    if (!s.link) return NULL;
    s.src = loadChecked(cms->szTarget, kCmyk);
    if (!s.src) return NULL;
    s.dst = loadChecked(cms->szPrinter, kCmyk);
    if (!s.dst) return NULL;
    s.srcLut = loadLut(s.src, intentSig('A', 'B', cms->nIntent), 4, 3);
    s.dstLut = loadLut(s.dst, intentSig('B', 'A', cms->nIntent), 3, 4);
    if (!s.srcLut || !s.dstLut) return NULL;
    const uint32_t srcPcs = s.src->header.dwPcs, dstPcs = s.dst->header.dwPcs;

    HwWaitCursor wait;
    int index = 0;
    for (int c = 0; c < kGrid; ++c)
        for (int m = 0; m < kGrid; ++m)
            for (int y = 0; y < kGrid; ++y)
                for (int k = 0; k < kGrid; ++k, ++index) {
                    int out[4] = {0, 0, 0, 0};
                    const int nodes[4] = {c, m, y, k};
                    // In paper mode 1 the node without ink skips the evaluation and keeps its
                    // zeros, so the source's paper colour is not printed as a tint.
                    if (!(cms->nPaperMode == 1 && c == 0 && m == 0 && y == 0 && k == 0)) {
                        int v[4] = {hwNode16(c), hwNode16(m), hwNode16(y), hwNode16(k)};
                        // The lut works in place: four inks go in, and the first three elements
                        // come back as the connection space colour.
                        jIccLutColor16(s.srcLut, v);
                        if (srcPcs != dstPcs) {
                            // From one connection space to the other, both relative to D50.
                            double d[3];
                            if (srcPcs == kXyz) {
                                // In the 16-bit XYZ encoding 32768 stands for 1.0, so it becomes
                                // 100.0 here, the scale of the white passed to the next call.
                                for (int i = 0; i < 3; ++i) d[i] = v[i] * 100.0 / 32768.0;
                                jIccXYZtoLab(d, kPcsWhite100);
                                v[0] = (int)(d[0] * 65280.0 / 100.0);  // x 652.8, exact at L* 100
                                // The offset of 128 makes room for negative a* and b*. The cast
                                // comes before the multiplication, so the result is a multiple of
                                // 256: a* 10 gives 138 * 256 = 35328.
                                v[1] = (int)(d[1] + 128.0) * 256;
                                v[2] = (int)(d[2] + 128.0) * 256;
                            } else {
                                // The inverse of the encoding above: 65280 gives L* 100, and 35328
                                // gives a* 10.
                                d[0] = v[0] * 100.0 / 65280.0;
                                d[1] = v[1] / 256.0 - 128.0;
                                d[2] = v[2] / 256.0 - 128.0;
                                jIccLabtoXYZ(d, kPcsWhite100);
                                for (int i = 0; i < 3; ++i) v[i] = (int)(d[i] * 327.68);
                            }
                        }
                        // The conversion can leave the 16-bit range: a* 130 gives 258 * 256 =
                        // 66048, which must be cut to 65535 before it enters the printer's table.
                        for (int i = 0; i < 3; ++i) v[i] = clamp16i(v[i]);
                        jIccLutColor16(s.dstLut, v);
                        // Reduces 16 bits to the link's 12-bit scale: 65535 / 16 = 4095.
                        for (int i = 0; i < 4; ++i) out[i] = v[i] / 16;
                        separateCmyk(cms->nSeparation, nodes, out);
                    }
                    // Stands outside the paper test so that the skipped node is written too, and
                    // index stays in step with the loops.
                    store(s.link, index, out);
                }
    return s.take();
}

// Same contract as the CMYK builder, except that the source may lack a usable table: it is then
// evaluated from its tone curves and colorants. The printer's table is always required.
KVAPI LinkProfile* jHuewayCombineRgbProfile(CmsSettings* cms)
{
    if (!cms || !cms->szTarget[0] || !cms->szPrinter[0]) return NULL;
    if (cms->nIntent < 0 || cms->nIntent > 2) return NULL;
    BuildState s;
    s.link = jHuewayCreateProfile(3, kGrid);
    if (!s.link) return NULL;
    s.src = loadChecked(cms->szTarget, kRgb);
    if (!s.src) return NULL;
    s.dst = loadChecked(cms->szPrinter, kCmyk);
    if (!s.dst) return NULL;
    s.dstLut = loadLut(s.dst, intentSig('B', 'A', cms->nIntent), 3, 4);
    if (!s.dstLut) return NULL;
    s.srcLut = loadLut(s.src, intentSig('A', 'B', cms->nIntent), 3, 3);

    // Matrix and tone-curve road when the source has no table for the intent.
    IccCurve* trc[3] = {NULL, NULL, NULL};
    IccXYZ* col[3] = {NULL, NULL, NULL};
    double gamma[3] = {1, 1, 1};
    // loadLut also gives NULL for a table of the wrong shape or one that cannot be set up, so
    // those sources take this road as well.
    if (!s.srcLut) {
        const uint32_t trcSig[3] = {HW_SIG('r', 'T', 'R', 'C'), HW_SIG('g', 'T', 'R', 'C'), HW_SIG('b', 'T', 'R', 'C')};
        const uint32_t colSig[3] = {HW_SIG('r', 'X', 'Y', 'Z'), HW_SIG('g', 'X', 'Y', 'Z'), HW_SIG('b', 'X', 'Y', 'Z')};
        for (int i = 0; i < 3; ++i) {
            trc[i] = hasTag(s.src, trcSig[i]) ? (IccCurve*)jIccLoadTag(s.src, trcSig[i]) : NULL;
            if (!trc[i]) return NULL;
            // A curve with a single entry holds a gamma in 8.8 fixed point, not a sample: 512 /
            // 256.0 = 2.0.
            if (trc[i]->count == 1) gamma[i] = trc[i]->entries[0] / 256.0;
        }
        // A source without its colorants cannot be evaluated.
        for (int i = 0; i < 3; ++i) {
            col[i] = hasTag(s.src, colSig[i]) ? (IccXYZ*)jIccLoadTag(s.src, colSig[i]) : NULL;
            if (!col[i]) return NULL;
        }
    }
    // The matrix road always yields XYZ.
    const uint32_t srcPcs = s.srcLut ? s.src->header.dwPcs : kXyz;
    const uint32_t dstPcs = s.dst->header.dwPcs;
    // The header stores 16.16 fixed point, so 63190 gives about 0.9642. This white is on a scale
    // of 1.0, unlike the scale of 100 used in the CMYK builder.
    const double illum[3] = {s.src->header.illuminant[0] / 65536.0, s.src->header.illuminant[1] / 65536.0,
        s.src->header.illuminant[2] / 65536.0};
    // The illuminant is needed only when the spaces differ. Lab is defined by ratios to the white,
    // so a zero component would have no meaning there.
    if (srcPcs != dstPcs && !(illum[0] > 0 && illum[1] > 0 && illum[2] > 0)) return NULL;

    HwWaitCursor wait;
    int index = 0;
    for (int r = 0; r < kGrid; ++r)
        for (int g = 0; g < kGrid; ++g)
            for (int b = 0; b < kGrid; ++b, ++index) {
                int out[4] = {0, 0, 0, 0};
                const int nodes[3] = {r, g, b};
                const int W = kGrid - 1;
                if (!(cms->nPaperMode == 1 && r == W && g == W && b == W)) {
                    // Only three values go in, but the printer's table returns four inks in the
                    // same array, hence the fourth element.
                    int v[4] = {hwNode16(r), hwNode16(g), hwNode16(b), 0};
                    if (s.srcLut) {
                        jIccLutColor16(s.srcLut, v);
                    } else {
                        int e[3];
                        for (int i = 0; i < 3; ++i) {
                            int x = hwNode16(nodes[i]) / 256;
                            // A count of 1 applies the gamma: 128 with gamma 2.0 gives 64. A
                            // larger count looks the value up in the curve, and an empty curve
                            // leaves it unchanged, as ICC defines it.
                            if (trc[i]->count == 1)
                                x = (int)(pow(x / 255.0, gamma[i]) * 255.0);
                            else if (trc[i]->count > 1)
                                jIccTrcColor(trc[i], &x);
                            e[i] = x;
                        }
                        double d[3];
                        // Sums the colorants weighted by the linear channels. Dividing by 255
                        // brings the weights to 0..1, so white (255,255,255) gives the plain sum
                        // of the three colorants.
                        d[0] = (e[0] * (double)col[0]->X + e[1] * (double)col[1]->X + e[2] * (double)col[2]->X) / 255.0;
                        d[1] = (e[0] * (double)col[0]->Y + e[1] * (double)col[1]->Y + e[2] * (double)col[2]->Y) / 255.0;
                        d[2] = (e[0] * (double)col[0]->Z + e[1] * (double)col[1]->Z + e[2] * (double)col[2]->Z) / 255.0;
                        // Brings the result into the encoding that the shared code below decodes,
                        // so that both roads can go on with the same v.
                        jIccXYZEncode(d, 2);
                        for (int i = 0; i < 3; ++i) v[i] = (int)d[i];
                    }
                    if (srcPcs != dstPcs) {
                        // The helpers work in place on doubles, so v is copied out and written
                        // back after the conversion.
                        double d[3] = {(double)v[0], (double)v[1], (double)v[2]};
                        if (srcPcs == kXyz) {
                            jIccXYZDecode(d, 2);
                            jIccXYZtoLab(d, illum);
                            jIccLabEncode(d, 2);
                        } else {
                            jIccLabDecode(d, 2);
                            jIccLabtoXYZ(d, illum);
                            jIccXYZEncode(d, 2);
                        }
                        for (int i = 0; i < 3; ++i) v[i] = (int)d[i];
                    }
                    // Both the matrix and the change of space can give values outside 16 bits.
                    for (int i = 0; i < 3; ++i) v[i] = clamp16i(v[i]);
                    jIccLutColor16(s.dstLut, v);
                    for (int i = 0; i < 4; ++i) out[i] = v[i] / 16;
                    separateRgb(cms->nSeparation, nodes, out);
                }
                store(s.link, index, out);
            }
    return s.take();
}

// ---- through Windows colour management -----------------------------------------

namespace {

struct IcmState {
    HPROFILE prof[2] = {NULL, NULL};
    HTRANSFORM xform = NULL;
    // The transform was built from the profiles, so it goes first. Null handles are skipped, which
    // covers a build that stopped after opening just one profile.
    ~IcmState()
    {
        if (xform) DeleteColorTransform(xform);
        for (HPROFILE p : prof)
            if (p) CloseColorProfile(p);
    }
};

HPROFILE openValid(const char* path)
{
    PROFILE pr;
    pr.dwType = PROFILE_FILENAME;
    pr.pProfileData = (PVOID)path;
    // The size of a file name profile includes the terminating zero.
    pr.cbDataSize = (DWORD)strlen(path) + 1;
    HPROFILE h = OpenColorProfileA(&pr, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!h) return NULL;
    BOOL valid = FALSE;
    // The call reports two things: its return value says whether the check ran, and the flag holds
    // the verdict. Both must be true.
    if (!IsColorProfileValid(h, &valid) || !valid) {
        CloseColorProfile(h);
        return NULL;
    }
    return h;
}

// inputs must be 3 (RGB) or 4 (CMYK), as it chooses both the grid size and the colour type. Intent
// 3, absolute colorimetric, is accepted here because the system computes it without a table of its
// own. The paper mode and separation settings are not applied on this road.
LinkProfile* combineIcm(CmsSettings* cms, int inputs)
{
    if (!cms || !cms->szTarget[0] || !cms->szPrinter[0]) return NULL;
    if (cms->nIntent < 0 || cms->nIntent > 3) return NULL;
    // The printer may be an RGB device here. If its header cannot be loaded, CMYK output is
    // assumed and openValid still decides whether the build goes on.
    int rgbOut = 0;
    if (IccProfile* h = jIccLoadHeader(cms->szPrinter)) {
        rgbOut = h->header.dwColorSpace == kRgb;
        jIccRelease(h);
    }
    IcmState st;
    st.prof[0] = openValid(cms->szTarget);
    st.prof[1] = openValid(cms->szPrinter);
    if (!st.prof[0] || !st.prof[1]) return NULL;
    static const DWORD kIntents[4] = {
        INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION, INTENT_ABSOLUTE_COLORIMETRIC};
    DWORD intent = kIntents[cms->nIntent];
    // A single intent in the array applies to the whole chain of profiles.
    st.xform = CreateMultiProfileTransform(st.prof, 2, &intent, 1, BEST_MODE, INDEX_DONT_CARE);
    if (!st.xform) return NULL;
    // Created last because IcmState does not hold it: from here on a failure has to release the
    // link by hand.
    LinkProfile* link = jHuewayCreateProfile(inputs, kGrid);
    if (!link) return NULL;

    HwWaitCursor wait;
    const COLORTYPE inType = inputs == 3 ? COLOR_RGB : COLOR_CMYK;
    const COLORTYPE outType = rgbOut ? COLOR_RGB : COLOR_CMYK;
    const int points = inputs == 3 ? kGrid * kGrid * kGrid : kGrid * kGrid * kGrid * kGrid;
    for (int index = 0; index < points; ++index) {
        int n[4];
        int rest = index;
        // Splits the index into base 17 digits from the last channel up, which gives the node
        // order of the nested loops in the engine builders. With four inputs, 5546 gives
        // (1,2,3,4), since 1 * 4913 + 2 * 289 + 3 * 17 + 4 = 5546.
        for (int i = inputs - 1; i >= 0; --i) {
            n[i] = rest % kGrid;
            rest /= kGrid;
        }
        COLOR in, out;
        memset(&in, 0, sizeof in);
        memset(&out, 0, sizeof out);
        if (inputs == 3) {
            in.rgb.red = (WORD)hwNode16(n[0]);
            in.rgb.green = (WORD)hwNode16(n[1]);
            in.rgb.blue = (WORD)hwNode16(n[2]);
        } else {
            in.cmyk.cyan = (WORD)hwNode16(n[0]);
            in.cmyk.magenta = (WORD)hwNode16(n[1]);
            in.cmyk.yellow = (WORD)hwNode16(n[2]);
            in.cmyk.black = (WORD)hwNode16(n[3]);
        }
        // A failed translation leaves the colour undefined: the link is not usable.
        if (!TranslateColors(st.xform, &in, 1, inType, &out, outType)) {
            jHuewayReleaseProfile(link);
            return NULL;
        }
        uint16_t* p = gridAt(link, index);
        // The shift gives the same 12-bit scale as the division by 16 in the engine builders. The
        // values cannot exceed 4095, so they are written without store's clamp. RGB output still
        // fills the fourth slot, because a node has four whatever the output space.
        if (rgbOut) {
            p[0] = (uint16_t)(out.rgb.red >> 4);
            p[1] = (uint16_t)(out.rgb.green >> 4);
            p[2] = (uint16_t)(out.rgb.blue >> 4);
            p[3] = 0;
        } else {
            p[0] = (uint16_t)(out.cmyk.cyan >> 4);
            p[1] = (uint16_t)(out.cmyk.magenta >> 4);
            p[2] = (uint16_t)(out.cmyk.yellow >> 4);
            p[3] = (uint16_t)(out.cmyk.black >> 4);
        }
    }
    return link;
}

}  // namespace

KVAPI LinkProfile* jHuewayCombineIcmRgbProfile(CmsSettings* cms)
{
    return combineIcm(cms, 3);
}

KVAPI LinkProfile* jHuewayCombineIcmCmykProfile(CmsSettings* cms)
{
    return combineIcm(cms, 4);
}
