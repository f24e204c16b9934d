// The packed DIBs a scanner source hands over: any bytes (in a block of exactly their size)
// read as a DIB; one that reads has its rows copied bottom-up into a block of the library's
// row size and into one of a narrower row, and packed again by the writer it reads back to the
// same pixels. Seeds: DIBs of the writer (24 and 32 bits, both row orders, padded rows).
#include <stdint.h>
#include <string.h>

#include <vector>

#include "dibread.h"
#include "kvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> mem(data, data + size);
    DibView v;
    if (!dibRead(mem.data(), mem.size(), &v))
        return 0;
    KV_FUZZ_CHECK(v.width >= 1 && v.height >= 1 && (v.bytesPerPixel == 3 || v.bytesPerPixel == 4));
    KV_FUZZ_CHECK(v.bits >= mem.data() && static_cast<size_t>(v.stride) * v.height <= size - (v.bits - mem.data()));
    const size_t row = static_cast<size_t>(v.width) * v.bytesPerPixel;
    KV_FUZZ_CHECK(static_cast<size_t>(v.stride) >= row);
    std::vector<uint8_t> rows(static_cast<size_t>(v.stride) * v.height);
    dibCopyRowsBottomUp(v, rows.data(), v.stride);
    std::vector<uint8_t> narrow(static_cast<size_t>(v.stride / 2) * v.height + 1);
    dibCopyRowsBottomUp(v, narrow.data(), v.stride / 2);

    // Packed again from its rows, top first: the same pixels.
    std::vector<uint8_t> top(row * v.height);
    for (int y = 0; y < v.height; ++y)
        memcpy(top.data() + y * row, rows.data() + static_cast<size_t>(v.height - 1 - y) * v.stride, row);
    std::vector<uint8_t> again = dibPack(v.width, v.height, v.bytesPerPixel * 8, v.topDown, v.xPelsPerMeter, top.data());
    if (again.empty())
        return 0;
    DibView w;
    KV_FUZZ_CHECK(dibRead(again.data(), again.size(), &w));
    KV_FUZZ_CHECK(w.width == v.width && w.height == v.height && w.stride == v.stride && w.topDown == v.topDown &&
                  w.bytesPerPixel == v.bytesPerPixel && w.xPelsPerMeter == v.xPelsPerMeter);
    for (int y = 0; y < v.height; ++y)
        KV_FUZZ_CHECK(memcmp(w.bits + static_cast<size_t>(y) * w.stride, v.bits + static_cast<size_t>(y) * v.stride, row) == 0);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    struct Pic {
        int w, h, bits;
        bool topDown;
        int32_t ppm;
    } pics[] = {{1, 1, 24, false, 0}, {3, 2, 24, true, 11811}, {5, 3, 24, false, 3937},
                {2, 4, 32, true, 0},  {7, 1, 32, false, -11811}, {33, 9, 24, true, 2835}};
    for (const Pic& p : pics) {
        std::vector<uint8_t> px(static_cast<size_t>(p.w) * p.h * (p.bits / 8));
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<uint8_t>(i * 37 + p.w);
        std::vector<uint8_t> dib = dibPack(p.w, p.h, p.bits, p.topDown, p.ppm, px.data());
        n += kvFuzzSeed(dir, "dib", dib.data(), dib.size());
    }
    return n;
}
#endif
