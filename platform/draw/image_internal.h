// Image import internals: resolution readers over file bytes and the codec decoder.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ImageRes {
    double fDpiX, fDpiY;
};

// The resolution the file states (BMP, PNG, JPEG, TIFF); 0 when it states none usable.
int imageResolution(const uint8_t* data, size_t size, ImageRes* out);

// Exif / TIFF orientation of the picture (1 upright; 2-8 the mirrorings and quarter turns the
// camera asks for); 1 when the file states none.
int imageOrientation(const uint8_t* data, size_t size);

// Millimetres of `pixels` at `dpi`, 72 dpi when the file gave none.
constexpr double kImageDefaultDpi = 72.0;
inline double imagePixelsToMm(int pixels, double dpi)
{
    return pixels * 25.4 / dpi;
}

// Largest picture the import takes (each side, and pixels in all).
constexpr int kImageMaxSide = 30000;
constexpr long long kImageMaxPixels = 64LL << 20;
