// Draw, print device: a band's picture into the device module's band pixels.
#include "pdev_band.h"

#include <emmintrin.h>
#include <stddef.h>

namespace {

inline void onePixel(uint32_t v, uint32_t* out)
{
    // For v = 0x00112233 this word is 0x00332211, which lies in memory as the bytes 11 22 33 00.
    out[0] = (v >> 16 & 0xFFu) | (v & 0xFF00u) | (v & 0xFFu) << 16;
    out[1] = static_cast<uint32_t>(GDC_RGB) << 24;
}

}  // namespace

__attribute__((target("sse2"))) void pdevBandPixels(const uint32_t* px, int w, int h, GdcPixel* band)
{
    // The word writes below rely on this layout: two 32-bit words a pixel, the kind in the top
    // byte of the second.
    static_assert(sizeof(GdcPixel) == 8 && offsetof(GdcPixel, kind) == 7, "band pixel");
    const __m128i kind = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(GDC_RGB) << 24));
    const __m128i green = _mm_set1_epi32(0xFF00), low = _mm_set1_epi32(0xFF);
    for (int k = 0; k < h; ++k) {
        const uint32_t* src = px + static_cast<size_t>(k) * w;
        uint32_t* dst = reinterpret_cast<uint32_t*>(band + static_cast<size_t>(h - 1 - k) * w);
        int x = 0;
        // Streamed stores need an address that is a multiple of 16, so single pixels are written
        // until dst reaches one.
        for (; x < w && (reinterpret_cast<uintptr_t>(dst + 2 * x) & 15) != 0; ++x)
            onePixel(src[x], dst + 2 * x);
        for (; x + 4 <= w; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            // Red and blue change places; the top byte goes.
            const __m128i rgb = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_and_si128(v, green)),
                                             _mm_slli_epi32(_mm_and_si128(v, low), 16));
            // Each result register holds two whole pixels: colour word, kind word, colour word,
            // kind word.
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 2 * x), _mm_unpacklo_epi32(rgb, kind));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 2 * x + 4), _mm_unpackhi_epi32(rgb, kind));
        }
        for (; x < w; ++x)
            onePixel(src[x], dst + 2 * x);
    }
    // Streamed stores are weakly ordered; the fence puts them ahead of any store made after the
    // return.
    _mm_sfence();
}
