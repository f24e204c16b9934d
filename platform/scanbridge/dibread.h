// Scanbridge: the packed device-independent bitmaps a source hands over, read and written over
// buffers (no Windows calls). A packed DIB is a BITMAPINFOHEADER (40 bytes or a longer header
// of its family), biClrUsed colour-table entries of 4 bytes, then the rows of pixels, each
// padded to 4 bytes; biHeight < 0 stores the top row first.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

constexpr size_t kDibHeaderSize = 40;

// Where the pixels of a packed DIB lie and how they are laid out.
struct DibView {
    const uint8_t* bits;  // the first row in memory
    int width, height;    // pixels; height is a magnitude
    int bytesPerPixel;    // 3 or 4
    int stride;           // bytes of one row
    bool topDown;         // the first row in memory is the top one
    int32_t xPelsPerMeter, yPelsPerMeter;
};

// Reads the header of a packed DIB of 24 or 32 bits (BI_RGB) of size bytes; 1 when its
// rows lie inside the bytes, 0 for any other or damaged DIB.
int dibRead(const void* mem, size_t size, DibView* out);
// The rows bottom-up into dst (height rows of dstStride bytes each): of each row the narrower
// of the two strides is copied.
void dibCopyRowsBottomUp(const DibView& v, uint8_t* dst, int dstStride);
// A packed DIB of w x h pixels of 24 or 32 bits from rows given top first (w x bytes per
// pixel each, no padding), stored top-down when asked; empty for a size it cannot hold.
std::vector<uint8_t> dibPack(int w, int h, int bits, bool topDown, int32_t pelsPerMeter, const uint8_t* rowsTopFirst);
