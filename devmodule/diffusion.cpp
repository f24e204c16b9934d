// Error diffusion: the serpentine diffused line with its noise, carry and error row.
#include "rjcore.h"

// Even lines run left to right, odd ones right to left. Carry and noise position persist in the
// page, so lines must come in order, with their ink amounts already in grey. Dot x uses err[x +
// 1]; err needs n + 2 entries because shares spill past both ends.
void rjDiffuseLine(RjPage* page, int y, const ConvPixel* px, int n)
{
    const int slot = y & 1;
    short* grey = page->grey;
    short* err = page->err;
    const bool even = slot == 0;
    int carry = page->carry;
    int pos = page->noisePos;
    int prevT = 0;
    auto inkOf = [&](int x) { return static_cast<int>(grey[2 * x + slot]); };
    auto prevLine = [&](int x) { return static_cast<int>(grey[2 * x + (slot ^ 1)]); };
    for (int step = 0; step < n; ++step) {
        const int x = even ? step : n - 1 - step;
        const ConvPixel& p = px[x];
        if (p.kind == 0 || p.flag == 0) {
            // Zeroed so that the neighbour test below, here and on the next line, sees a gap.
            grey[2 * x + slot] = 0;
            err[x + 1] = static_cast<short>((x % 16) * 16 + 512);
            carry = 720;
            continue;
        }
        if (p.kind == 1) {
            err[x + 1] = 0;
            carry = 0;
            continue;
        }
        const int g = inkOf(x);
        if (g == 0) {
            err[x + 1] = 0;
            carry = 0;
            continue;
        }
        int r = page->noise[pos];
        if (++pos == RJ_NOISE_COUNT)
            pos = 0;
        r *= g < 128 ? 2 : g < 256 ? 8 : 16;
        int v = err[x + 1] + g + carry;
        // With v = 3000 and r = 500 the limit is 2532: the dot is set and v becomes -1080.
        if (v > 2032 + r) {
            rjSetDot(page->dots, x);
            v -= 4080;
        }
        int t, u;
        if (g < 128) {
            const int before = step > 0 ? inkOf(even ? x - 1 : x + 1) : 0;
            const int above = prevLine(x);
            // Very light ink at an edge or beside a gap or darker ink restarts from the seed; x =
            // 5 gives 592.
            if (x == 0 || x == n - 1 || before == 0 || before > 511 || above == 0 || above > 511) {
                err[x + 1] = static_cast<short>((x % 16) * 16 + 512);
                carry = 720;
                continue;
            }
            t = v / 16;
            u = 0;
        } else if (g < 256) {
            t = 2 * v / 16;
            u = 0;
        } else if (g < 512) {
            t = 2 * v / 16;
            u = v / 16;
        } else {
            t = 3 * v / 16;
            u = v / 16;
        }
        const int w = 5 * v / 16;
        if (even)
            err[x + 2] = static_cast<short>(err[x + 2] + u);
        else
            err[x] = static_cast<short>(err[x] + u);
        // This line's error is already consumed, so the slot now holds the next line's.
        err[x + 1] = static_cast<short>(prevT + w);
        // The remainder absorbs rounding: v = 100 at g = 600 gives t 18, u 6, w 31, carry 45.
        carry = v - u - w - t;
        prevT = t;
    }
    page->carry = carry;
    page->noisePos = pos;
}
