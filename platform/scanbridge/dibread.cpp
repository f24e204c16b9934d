// Scanbridge: packed DIBs over buffers (dibread.h).
#include "dibread.h"

#include <limits.h>
#include <string.h>

namespace {

// Reads and builds packed bitmaps one byte at a time, so neither alignment nor the machine's byte
// order matters. dibRead checks a header against the size of its buffer and describes the pixels
// in a DibView, which dibCopyRowsBottomUp then uses to put the rows in one fixed order. The view
// points into the caller's memory and is good only as long as that memory is. dibPack goes the
// other way and returns a buffer of its own.
uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

constexpr uint32_t kBiRgb = 0;

}  // namespace

int dibRead(const void* mem, size_t size, DibView* out)
{
    // The fields below are read at fixed offsets within the first 40 bytes, so the size has to be
    // tested first.
    if (!mem || !out || size < kDibHeaderSize)
        return 0;
    const auto* p = static_cast<const uint8_t*>(mem);
    const uint32_t biSize = u32(p);
    const int32_t width = int32_t(u32(p + 4)), height = int32_t(u32(p + 8));
    const uint16_t planes = u16(p + 12), bitCount = u16(p + 14);
    const uint32_t compression = u32(p + 16), clrUsed = u32(p + 32);
    // INT32_MIN is refused because it has no positive counterpart to negate into.
    if (biSize < kDibHeaderSize || biSize > size || width < 1 || height == 0 || height == INT32_MIN || planes != 1 ||
        (bitCount != 24 && bitCount != 32) || compression != kBiRgb)
        return 0;
    // Rounds the row up to whole 4-byte units, in 64 bits so a huge width can't overflow: 3 pixels
    // of 24 bits are 72 bits, giving 12 bytes.
    const long long stride = ((static_cast<long long>(width) * bitCount + 31) / 32) * 4;
    const int rows = height < 0 ? -height : height;
    // Colour-table entries may follow the header; the pixels must fit what is left.
    const unsigned long long offset = biSize + static_cast<unsigned long long>(clrUsed) * 4;
    // The offset is compared first, so size - offset can't wrap below zero.
    if (stride > INT_MAX || offset > size || static_cast<unsigned long long>(stride) * rows > size - offset)
        return 0;
    out->bits = p + offset;
    out->width = width;
    out->height = rows;
    out->bytesPerPixel = bitCount / 8;
    out->stride = static_cast<int>(stride);
    out->topDown = height < 0;
    out->xPelsPerMeter = int32_t(u32(p + 24));
    out->yPelsPerMeter = int32_t(u32(p + 28));
    return 1;
}

void dibCopyRowsBottomUp(const DibView& v, uint8_t* dst, int dstStride)
{
    // Where the target rows are wider, their remaining bytes are left as they were.
    const int copy = v.stride < dstStride ? v.stride : dstStride;
    for (int y = 0; y < v.height; ++y) {
        // With 3 rows stored top first, target row 0 comes from source row 2.
        const int src = v.topDown ? v.height - 1 - y : y;  // y counts rows bottom-up
        memcpy(dst + static_cast<size_t>(y) * dstStride, v.bits + static_cast<size_t>(src) * v.stride, copy);
    }
}

std::vector<uint8_t> dibPack(int w, int h, int bits, bool topDown, int32_t pelsPerMeter, const uint8_t* rowsTopFirst)
{
    if (w < 1 || h < 1 || (bits != 24 && bits != 32) || w > (1 << 20) || h > (1 << 20))
        return {};
    const size_t bpp = size_t(bits) / 8, row = size_t(w) * bpp, stride = (row + 3) & ~size_t(3);
    if (stride * size_t(h) > (size_t(1) << 30))
        return {};
    // Zero-filled, so the row padding and the header fields not set below are 0. That includes the
    // colour count, which puts the pixels straight after the header.
    std::vector<uint8_t> dib(kDibHeaderSize + stride * size_t(h), 0);
    uint8_t* p = dib.data();
    put32(p, kDibHeaderSize);
    put32(p + 4, uint32_t(w));
    put32(p + 8, uint32_t(topDown ? -h : h));
    put16(p + 12, 1);
    put16(p + 14, uint16_t(bits));
    put32(p + 16, kBiRgb);
    put32(p + 20, uint32_t(stride * size_t(h)));
    put32(p + 24, uint32_t(pelsPerMeter));
    put32(p + 28, uint32_t(pelsPerMeter));
    // Source rows are packed without padding, so they advance by row while the target advances by
    // stride. Without source rows the pixels stay zero.
    if (rowsTopFirst)
        for (int y = 0; y < h; ++y)
            memcpy(p + kDibHeaderSize + size_t(topDown ? y : h - 1 - y) * stride, rowsTopFirst + size_t(y) * row, row);
    return dib;
}
