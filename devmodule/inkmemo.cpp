// The ink amount of an RGB band pixel through a job's colour road, worked out once a colour.
//
// A screened pixel's dot depends on its ink amount alone, and for an RGB band pixel that is a
// function of its three bytes: the colour road (the separation link, on the CMYK road after the
// engine's RGB to CMYK) and then the engine's grey of the inks. The memo keeps that function's
// value for the colours met: one 32-bit slot a colour (the colour above, the grey level below),
// chosen by a hash of the colour; a colour that finds its slot taken by another is worked out
// again and takes the slot. The page's threads share one memo: a slot is written whole in one
// store, and whichever of two racing writers wins, the slot holds a right value.
#include <string.h>

#include "jbase.h"
#include "rjcore.h"

namespace {

const int kMemoBits = 20;  // a million colours, 4 MB
const uint32_t kFree = 0xFFFFFFFFu;  // white never goes into a slot, so no colour reads as this

inline uint32_t slotOf(uint32_t rgb)
{
    return (rgb * 2654435761u) >> (32 - kMemoBits);
}

}  // namespace

struct RjInkMemo {
    LinkProfile* transform;
    bool cmykRoad;
    int white;                 // the level of white (paper on the RGB road)
    volatile uint32_t* slots;  // 1 << kMemoBits
};

int rjInkLevel(LinkProfile* transform, int colorMode, int r, int g, int b)
{
    const RjCalls& hw = g_rjCalls;
    int v[4];
    if (colorMode != 254) {
        if (r == 255 && g == 255 && b == 255)
            return 0;  // paper
        v[0] = r, v[1] = g, v[2] = b, v[3] = 0;
    } else {
        // First rewritten as CMYK, as the band row conversion does.
        const PackedCmyk k = hw.rgbToCmyk(r, g, b);
        const int c = (k >> 24) & 0xFF, m = (k >> 16) & 0xFF, y = (k >> 8) & 0xFF, kk = k & 0xFF;
        if (!(c | m | y | kk))
            return 0;  // paper
        v[0] = c, v[1] = m, v[2] = y, v[3] = kk;
    }
    hw.colToCmyk16(transform, v);
    // The converted pixel holds 16-bit inks; its ink amount is the grey of their sixteenths.
    const short c = static_cast<short>(v[0]), m = static_cast<short>(v[1]), y = static_cast<short>(v[2]),
                k = static_cast<short>(v[3]);
    return hw.cmykToGray(c / 16, m / 16, y / 16, k / 16);
}

RjInkMemo* rjInkMemoCreate(LinkProfile* transform, int colorMode)
{
    auto* memo = static_cast<RjInkMemo*>(jMemAlloc(sizeof(RjInkMemo)));
    auto* slots = static_cast<uint32_t*>(jMemAlloc(sizeof(uint32_t) << kMemoBits));
    if (!memo || !slots) {
        jMemFree(memo);
        jMemFree(slots);
        return NULL;
    }
    memset(slots, 0xFF, sizeof(uint32_t) << kMemoBits);
    memo->transform = transform;
    memo->cmykRoad = colorMode == 254;
    memo->white = rjInkLevel(transform, colorMode, 255, 255, 255);
    memo->slots = slots;
    return memo;
}

void rjInkMemoFree(RjInkMemo* memo)
{
    if (!memo)
        return;
    jMemFree(const_cast<uint32_t*>(memo->slots));
    jMemFree(memo);
}

int rjInkRow(RjInkMemo* memo, const GdcPixel* px, int count, short* inks)
{
    const int mode = memo->cmykRoad ? 254 : 255;
    uint32_t last = kFree;
    short lastInk = 0;
    for (int i = 0; i < count; ++i) {
        const GdcPixel& p = px[i];
        if (p.kind != GDC_RGB)
            return 0;
        const uint32_t rgb = static_cast<uint32_t>(p.c[0]) << 16 | static_cast<uint32_t>(p.c[1]) << 8 | p.c[2];
        if (rgb != last) {
            last = rgb;
            int level;
            if (rgb == 0xFFFFFFu) {
                level = memo->white;
            } else {
                volatile uint32_t& slot = memo->slots[slotOf(rgb)];
                const uint32_t held = slot;
                if ((held >> 8) == rgb) {
                    level = static_cast<int>(held & 0xFF);
                } else {
                    level = rjInkLevel(memo->transform, mode, p.c[0], p.c[1], p.c[2]);
                    if (level >= 0 && level <= 255)
                        slot = rgb << 8 | static_cast<uint32_t>(level);
                }
            }
            lastInk = static_cast<short>(level * 16);
        }
        inks[i] = lastInk;
    }
    return 1;
}
