// Separation callbacks a machine's colour profile may name, and the profile's colour transform.
#include <string.h>

#include "jbase.h"
#include "rjcore.h"

namespace {

// Above half black the colour under it is boosted by a single-precision factor.
void boost(int& c, int& m, int& y, int k, double gain)
{
    if (k * 0.00048828125 > 1.0) {
        // The products are exact in double: a value times the single-precision factor.
        const double f = static_cast<float>((k * 0.00048828125 - 1.0) * gain + 1.0);
        c = static_cast<int>(c * f);
        m = static_cast<int>(m * f);
        y = static_cast<int>(y * f);
    }
}

}  // namespace

KVAPI int RgbToCmykFunc16(int v[4])
{
    int c = 4080 - v[0];
    int m = 4080 - v[1];
    int y = 4080 - v[2];
    int low = c < m ? c : m;
    low = low < y ? low : y;
    c -= low;
    m -= low;
    y -= low;
    int k = v[3] + low;
    boost(c, m, y, k, 4.0);
    v[0] = c;
    v[1] = m;
    v[2] = y;
    v[3] = k;
    return 1;
}

KVAPI int RgbToCmykFunc16_80(int v[4])
{
    int c = 4080 - v[0];
    int m = 4080 - v[1];
    int y = 4080 - v[2];
    int low = c < m ? c : m;
    low = low < y ? low : y;
    // Only eight tenths of the common part move into black.
    int e = (8 * low) / 10;
    c -= e;
    m -= e;
    y -= e;
    int k = v[3] + e;
    boost(c, m, y, k, 2.0);
    v[0] = c;
    v[1] = m;
    v[2] = y;
    v[3] = k;
    return 1;
}

// The name comes from a profile list or a settings file: only the two callbacks are accepted, so
// a profile can never make the device library call another export with an int[4].
SepFunc rjSeparationByName(const char* name)
{
    if (name && strcmp(name, "RgbToCmykFunc16_80") == 0)
        return RgbToCmykFunc16_80;
    return RgbToCmykFunc16;
}

KVAPI LinkProfile* jPrintCmsSetup(const ColorProfile* profile)
{
    if (!profile || !g_rjCalls.cmsSetup)
        return NULL;
    char name[64];
    jStrCopyBounded(name, sizeof name, profile->szSepFunc);
    return g_rjCalls.cmsSetup(profile, rjSeparationByName(name[0] ? name : "RgbToCmykFunc16"));
}
