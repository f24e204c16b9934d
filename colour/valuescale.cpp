// Value scaling between 0-255 and percent.
#include "hueway.h"

namespace {

// The multipliers are single-precision constants; the product and the rounding
// addition are done in double, then truncated (2.55f is 2.5499999523..., so 10 gives 25).
constexpr float kTo100 = 0.39215687f;
constexpr float kTo255 = 2.55f;

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

KVAPI int Value255to100(int v)
{
    v = clampInt(v, 0, 255);
    return clampInt(static_cast<int>(static_cast<double>(v) * static_cast<double>(kTo100) + 0.5), 0, 100);
}

KVAPI int Value100to255(int v)
{
    v = clampInt(v, 0, 100);
    return clampInt(static_cast<int>(static_cast<double>(v) * static_cast<double>(kTo255) + 0.5), 0, 255);
}
