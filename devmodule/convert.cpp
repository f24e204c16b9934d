// Band row conversion: the band pixels drawn by the device library into converted pixels,
// through the colour engine as the profile's colour road asks.
#include <string.h>

#include "rjcore.h"

namespace {

// All four inks are zero but the last two fields are not, so rjDiffuseLine clears its error here
// instead of reseeding it as it does for empty pixels.
inline void paper(ConvPixel& o)
{
    o = ConvPixel{0, 0, 0, 0, 1, 1};
}

}  // namespace

// Rewrites px in place when a pixel's kind differs from the road's, so the caller's band is
// changed. Both caches live only for this call.
void rjConvertRow(LinkProfile* transform, int colorMode, GdcPixel* px, ConvPixel* out, int count)
{
    const RjCalls& hw = g_rjCalls;
    // One-entry caches: long stretches of one colour are the common case.
    bool have = false;
    unsigned char key[4] = {0, 0, 0, 0};
    int res[4] = {0, 0, 0, 0};
    bool haveRe = false;
    unsigned char reKey[4] = {0, 0, 0, 0};
    unsigned char reOut[4] = {0, 0, 0, 0};
    const bool cmykRoad = colorMode == 254;
    for (int i = 0; i < count; ++i) {
        GdcPixel& p = px[i];
        ConvPixel& o = out[i];
        if (p.kind == GDC_EMPTY) {
            o = ConvPixel{0, 0, 0, 0, 0, 0};
            continue;
        }
        // Other kinds bypass the engine: each byte is scaled by 16, so 255 becomes 4080, and c[0]
        // moves last. The pixel's kind is kept.
        if (p.kind != GDC_RGB && p.kind != GDC_CMYK) {
            o = ConvPixel{static_cast<short>(p.c[1] * 16), static_cast<short>(p.c[2] * 16),
                          static_cast<short>(p.c[3] * 16), static_cast<short>(p.c[0] * 16), p.kind, 4};
            continue;
        }
        // Rewrite the pixel into the road's own kind.
        if (!cmykRoad && p.kind == GDC_CMYK) {
            // One cache serves both rewrites because the road is fixed for the call. The key must
            // be saved before p.c is overwritten.
            if (!haveRe || memcmp(reKey, p.c, 4) != 0) {
                memcpy(reKey, p.c, 4);
                PackedRgb rgb = hw.cmykToRgb(p.c[1], p.c[2], p.c[3], p.c[0]);
                reOut[0] = rgb & 0xFF;
                reOut[1] = (rgb >> 8) & 0xFF;
                reOut[2] = (rgb >> 16) & 0xFF;
                reOut[3] = 0;
                haveRe = true;
            }
            memcpy(p.c, reOut, 4);
            p.kind = GDC_RGB;
        } else if (cmykRoad && p.kind == GDC_RGB) {
            if (!haveRe || memcmp(reKey, p.c, 4) != 0) {
                memcpy(reKey, p.c, 4);
                PackedCmyk k = hw.rgbToCmyk(p.c[0], p.c[1], p.c[2]);
                // The lowest byte goes first: 0x10203040 becomes c = {0x40, 0x10, 0x20, 0x30}.
                reOut[0] = k & 0xFF;
                reOut[1] = (k >> 24) & 0xFF;
                reOut[2] = (k >> 16) & 0xFF;
                reOut[3] = (k >> 8) & 0xFF;
                haveRe = true;
            }
            memcpy(p.c, reOut, 4);
            p.kind = GDC_CMYK;
        }
        unsigned char in[4];
        if (cmykRoad) {
            // Tested after the rewrite, so an RGB pixel that turns into zero ink also counts as
            // paper and never reaches the engine.
            if (!(p.c[0] | p.c[1] | p.c[2] | p.c[3])) {
                paper(o);
                continue;
            }
            in[0] = p.c[1];
            in[1] = p.c[2];
            in[2] = p.c[3];
            in[3] = p.c[0];
        } else {
            if (p.c[0] == 255 && p.c[1] == 255 && p.c[2] == 255) {
                paper(o);
                continue;
            }
            in[0] = p.c[0];
            in[1] = p.c[1];
            in[2] = p.c[2];
            in[3] = 0;
        }
        // The have flag matters because key starts as zeros, which is also the input for RGB
        // black.
        if (!have || memcmp(key, in, 4) != 0) {
            memcpy(key, in, 4);
            // The engine replaces v with its result, so it gets a copy and in stays intact.
            int v[4] = {in[0], in[1], in[2], in[3]};
            hw.colToCmyk16(transform, v);
            memcpy(res, v, sizeof res);
            have = true;
        }
        o = ConvPixel{static_cast<short>(res[0]), static_cast<short>(res[1]), static_cast<short>(res[2]),
                      static_cast<short>(res[3]), 4, 1};
    }
}
