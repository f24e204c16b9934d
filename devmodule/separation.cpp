// Separation callbacks chosen by name from a machine's colour profile.
#include "rjr50.h"

KVAPI int RgbToCmykFunc16(int v[4])
{
    int c = 4080 - v[0];
    int m = 4080 - v[1];
    int y = 4080 - v[2];
    int k = v[3];
    int low = c < m ? c : m;
    low = low < y ? low : y;
    c -= low;
    m -= low;
    y -= low;
    k += low;
    // Above half black the colour under it is boosted; the factor is a single-precision value.
    if (k * 0.00048828125 > 1.0) {
        volatile float f = static_cast<float>((k * 0.00048828125 - 1.0) * 4.0 + 1.0);
        c = static_cast<int>(c * f);
        m = static_cast<int>(m * f);
        y = static_cast<int>(y * f);
    }
    v[0] = c;
    v[1] = m;
    v[2] = y;
    v[3] = k;
    return 1;
}
