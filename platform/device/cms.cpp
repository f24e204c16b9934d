// Device: the colour transform of a machine's paper profile (jColorCmsSetupEx).
//
// The transform is a colour-engine link the device module evaluates per pixel: a grid of 17
// points an axis, three inputs (R, G, B) on the RGB road, four (C, M, Y, K) on the CMYK road
// (colour mode 254). Each grid point is made in three steps, all at set-up, none per pixel:
//   1. the module's separation callback gives the point's inks (Value16);
//   2. the paper's colour table (szFile1), when it names one, corrects the four inks: a CMYK
//      correction profile of the colour engine (.lut, .amt or an ICC device link, with its
//      input and output curves) or a CMYK lookup table ("#begindata");
//   3. the paper's calibration (szFile2), when it names one, a curve a channel (0 cyan,
//      1 magenta, 2 yellow, 3 black; channels the file lacks stay as they are), maps each ink.
// A named file that cannot be read fails the set-up; jColorCmsGetError says which one.
#include <windows.h>

#include <math.h>
#include <string.h>

#include "hueway.h"
#include "jbase.h"
#include "jdevice.h"

namespace {

const int kGrid = 17;

int g_error = CMS_ERROR_NONE;
char g_errorFile[260];

LinkProfile* fail(int why, const char* file)
{
    g_error = why;
    jStrCopyBounded(g_errorFile, sizeof g_errorFile, file ? file : "");
    return NULL;
}

uint16_t clampGrid(int v)
{
    return static_cast<uint16_t>(v < 0 ? 0 : v > 4095 ? 4095 : v);
}

int toByte(int v16)
{
    const int b = (v16 + 8) / 16;
    return b < 0 ? 0 : b > 255 ? 255 : b;
}

// ---- the paper's colour table -----------------------------------------------------------------

struct PaperTable {
    CmykProfile* profile = NULL;  // a correction profile with its eight curves
    CmykLut* lut = NULL;          // or a lookup table
    unsigned char curve[8][256];  // the profile's curves as tables: 0-3 inputs, 4-7 outputs
    bool identityIn = true, identityOut = true;
    PaperTable() = default;
    PaperTable(const PaperTable&) = delete;
    PaperTable& operator=(const PaperTable&) = delete;
    ~PaperTable()
    {
        if (profile)
            jPFCmykReleaseProfile(profile);
        if (lut)
            jPFCmykReleaseCmykLut(lut);
    }
};

// A curve of the profile through its control points, as the colour engine turns its curves
// into tables; true when it is the identity.
bool tabulate(const CmykProfile* p, int n, unsigned char* out)
{
    int points[65][2];
    int count = 0;
    for (int i = 0; i < 65; ++i)
        if (p->ctrl[n][i]) {
            points[count][0] = 4 * i - i / 64;
            points[count][1] = p->curve[n][i];
            ++count;
        }
    bool identity = true;
    for (int x = 0; x < 256; ++x) {
        int v = count >= 2 ? jPFToneGetSplineTone(points, count, x) : x;
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        out[x] = static_cast<unsigned char>(v);
        identity = identity && v == x;
    }
    return identity;
}

bool loadTable(const char* path, PaperTable* t)
{
    t->profile = jPFCmykCreateProfile();
    if (t->profile && jPFCmykLoadProfile(t->profile, path)) {
        for (int n = 0; n < 8; ++n) {
            const bool id = tabulate(t->profile, n, t->curve[n]);
            (n < 4 ? t->identityIn : t->identityOut) &= id;
        }
        return true;
    }
    if (t->profile)
        jPFCmykReleaseProfile(t->profile);
    t->profile = NULL;
    t->lut = jPFCmykCreateCmykLut();
    if (t->lut && jPFCmykLoadCmykLut(t->lut, path))
        return true;
    if (t->lut)
        jPFCmykReleaseCmykLut(t->lut);
    t->lut = NULL;
    return false;
}

void applyTable(PaperTable& t, uint16_t* ink)
{
    int v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = toByte(ink[i]);
        if (t.profile && !t.identityIn)
            v[i] = t.curve[i][v[i]];
    }
    if (t.profile)
        jPFCmykCMYKtoCMYK16(t.profile, v);
    else
        jPFCmykLutCMYKtoCMYK16(t.lut, v);
    for (int i = 0; i < 4; ++i) {
        if (t.profile && !t.identityOut)
            v[i] = t.curve[4 + i][toByte(v[i])] * 16;
        ink[i] = clampGrid(v[i]);
    }
}

// ---- the paper's calibration ------------------------------------------------------------------

// Each channel's curve over the Value16 inks 0-4080 (the curve's own range standing for them),
// rounded back to Value16. The number of channels mapped (at most 4), -1 when the file cannot
// be read.
int loadCalibration(const char* path, uint16_t (*map)[4081])
{
    CalibCurve* cc = jPFCalibLoadCurve(path);
    if (!cc)
        return -1;
    int channels = 0, range = 0, limit = 0;
    jPFCalibGetCurveInfo(cc, &channels, &range, &limit);
    if (channels > 4)
        channels = 4;
    if (range <= 0)
        channels = 0;
    for (int ch = 0; ch < channels; ++ch)
        for (int v = 0; v <= 4080; ++v) {
            const float out = jPFCalibGetToneValue(cc, ch, static_cast<float>(v) * range / 4080.0f);
            map[ch][v] = clampGrid(static_cast<int>(floor(out * 4080.0 / range + 0.5)));
        }
    jPFCalibReleaseCurve(cc);
    return channels;
}

}  // namespace

// The transform of a paper profile through a separation callback. RGB road: inputs R, G, B.
// CMYK road (mode 254): inputs C, M, Y, K, handed to the callback as their complements
// 4080 - C, 4080 - M, 4080 - Y with K, so one callback serves both.
KVAPI LinkProfile* jColorCmsSetupEx(const ColorProfile* profile, SepFunc separation)
{
    g_error = CMS_ERROR_NONE;
    g_errorFile[0] = 0;
    if (!profile || !separation)
        return NULL;
    char table[260], calib[260];
    jStrCopyBounded(table, sizeof table, profile->szFile1);
    jStrCopyBounded(calib, sizeof calib, profile->szFile2);
    PaperTable paper;
    if (table[0] && !loadTable(table, &paper))
        return fail(CMS_ERROR_TABLE, table);
    uint16_t(*map)[4081] = NULL;
    int mapped = 0;  // channels of the calibration
    if (calib[0]) {
        map = static_cast<uint16_t(*)[4081]>(jMemAlloc(sizeof(uint16_t) * 4 * 4081));
        if (!map)
            return fail(CMS_ERROR_MEMORY, "");
        if ((mapped = loadCalibration(calib, map)) < 0) {
            jMemFree(map);
            return fail(CMS_ERROR_CALIBRATION, calib);
        }
    }
    const int inputs = profile->nColorMode == 254 ? 4 : 3;
    LinkProfile* link = jHuewayCreateProfile(inputs, kGrid);
    if (!link) {
        jMemFree(map);
        return fail(CMS_ERROR_MEMORY, "");
    }
    int node[kGrid];
    for (int k = 0; k < kGrid; ++k)
        node[k] = k * 255 / (kGrid - 1) * 16;
    const int points = inputs == 4 ? kGrid * kGrid * kGrid * kGrid : kGrid * kGrid * kGrid;
    uint16_t* out = link->pGrid;
    for (int p = 0; p < points; ++p, out += 4) {
        // Point p's node of each input, the first input varying slowest.
        int n[4] = {0, 0, 0, 0}, rest = p;
        for (int i = inputs - 1; i >= 0; --i, rest /= kGrid)
            n[i] = rest % kGrid;
        int v[4];
        if (inputs == 3) {
            v[0] = node[n[0]], v[1] = node[n[1]], v[2] = node[n[2]], v[3] = 0;
        } else {
            v[0] = 4080 - node[n[0]], v[1] = 4080 - node[n[1]], v[2] = 4080 - node[n[2]], v[3] = node[n[3]];
        }
        separation(v);
        for (int i = 0; i < 4; ++i)
            out[i] = clampGrid(v[i]);
        if (table[0])
            applyTable(paper, out);
        for (int i = 0; i < mapped; ++i)
            out[i] = map[i][out[i] > 4080 ? 4080 : out[i]];
    }
    jMemFree(map);
    jStrCopyBounded(link->szName, sizeof link->szName, profile->szName);
    return link;
}

KVAPI int jColorCmsRelease(LinkProfile* transform)
{
    if (!transform)
        return 0;
    return jHuewayReleaseProfile(transform);
}

KVAPI int jColorCmsGetError(char file[260])
{
    if (file)
        jStrCopyBounded(file, 260, g_errorFile);
    return g_error;
}
