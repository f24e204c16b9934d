// Resolution of an image file read from its own bytes (BMP header, PNG pHYs, JPEG JFIF or
// Exif, TIFF tags). The platform's codecs report 96 dpi for a file that states none, so
// the import cannot tell "none" from their answer; these small readers can.
#include "image_internal.h"

#include <string.h>

namespace {

constexpr double kMinDpi = 1.0;
constexpr double kMaxDpi = 100000.0;

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t be16(const uint8_t* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t le16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// Both values as dots per inch, accepted only when both are sane.
int setDpi(double x, double y, ImageRes* out)
{
    if (!(x >= kMinDpi && x <= kMaxDpi && y >= kMinDpi && y <= kMaxDpi))
        return 0;
    out->fDpiX = x;
    out->fDpiY = y;
    return 1;
}

int bmpRes(const uint8_t* p, size_t n, ImageRes* out)
{
    // BITMAPFILEHEADER (14) then an info header of at least 40 bytes with the pels per metre.
    if (n < 14 + 40 || le32(p + 14) < 40)
        return 0;
    int32_t ppmX = int32_t(le32(p + 14 + 24)), ppmY = int32_t(le32(p + 14 + 28));
    if (ppmX <= 0 || ppmY <= 0)
        return 0;
    return setDpi(ppmX * 0.0254, ppmY * 0.0254, out);
}

int pngRes(const uint8_t* p, size_t n, ImageRes* out)
{
    size_t pos = 8;
    while (pos + 12 <= n) {
        uint32_t len = be32(p + pos);
        if (len > n - pos - 12)
            return 0;
        const uint8_t* type = p + pos + 4;
        if (memcmp(type, "pHYs", 4) == 0) {
            if (len != 9)
                return 0;
            const uint8_t* d = p + pos + 8;
            if (d[8] != 1)  // unit 0 gives the aspect only
                return 0;
            return setDpi(be32(d) * 0.0254, be32(d + 4) * 0.0254, out);
        }
        // The resolution comes before the pixels if at all.
        if (memcmp(type, "IDAT", 4) == 0 || memcmp(type, "IEND", 4) == 0)
            return 0;
        pos += 12 + size_t(len);
    }
    return 0;
}

// A TIFF structure (a TIFF file, or the Exif block of a JPEG): XResolution, YResolution
// and ResolutionUnit of the first directory.
int tiffRes(const uint8_t* p, size_t n, ImageRes* out)
{
    if (n < 8)
        return 0;
    int le;
    if (memcmp(p, "II*\0", 4) == 0)
        le = 1;
    else if (memcmp(p, "MM\0*", 4) == 0)
        le = 0;
    else
        return 0;
    auto u16 = [&](size_t at) { return le ? le16(p + at) : be16(p + at); };
    auto u32 = [&](size_t at) { return le ? le32(p + at) : be32(p + at); };
    uint32_t ifd = u32(4);
    if (ifd < 8 || ifd > n - 2)
        return 0;
    uint32_t count = u16(ifd);
    if (count > (n - ifd - 2) / 12)
        return 0;
    double res[2] = {0, 0};
    uint32_t unit = 2;  // inches unless told
    for (uint32_t i = 0; i < count; ++i) {
        size_t e = ifd + 2 + size_t(i) * 12;
        uint32_t tag = u16(e), type = u16(e + 2), cnt = u32(e + 4);
        if ((tag == 282 || tag == 283) && type == 5 && cnt >= 1) {
            uint32_t off = u32(e + 8);
            if (off > n || n - off < 8)
                return 0;
            uint32_t num = u32(off), den = u32(off + 4);
            if (den)
                res[tag - 282] = double(num) / den;
        } else if (tag == 296 && type == 3) {
            unit = u16(e + 8);
        }
    }
    if (unit == 3)
        return setDpi(res[0] * 2.54, res[1] * 2.54, out);
    if (unit == 2)
        return setDpi(res[0], res[1], out);
    return 0;  // unit 1: no absolute size
}

int jpegRes(const uint8_t* p, size_t n, ImageRes* out)
{
    size_t pos = 2;
    int exifFound = 0;
    ImageRes exif{};
    while (pos + 4 <= n && p[pos] == 0xFF) {
        uint32_t marker = p[pos + 1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)  // start of scan: no more headers
            break;
        uint32_t len = be16(p + pos + 2);
        if (len < 2 || len > n - pos - 2)
            return 0;
        const uint8_t* d = p + pos + 4;
        size_t dl = len - 2;
        if (marker == 0xE0 && dl >= 12 && memcmp(d, "JFIF\0", 5) == 0) {
            uint32_t units = d[7], x = be16(d + 8), y = be16(d + 10);
            if (units == 1 && setDpi(x, y, out))
                return 1;
            if (units == 2 && setDpi(x * 2.54, y * 2.54, out))
                return 1;
        } else if (marker == 0xE1 && dl >= 6 && memcmp(d, "Exif\0\0", 6) == 0 && !exifFound) {
            exifFound = tiffRes(d + 6, dl - 6, &exif);
        }
        pos += 2 + size_t(len);
    }
    if (exifFound) {
        *out = exif;
        return 1;
    }
    return 0;
}

// Orientation tag (274) of the first directory of a TIFF structure; 1 when none or odd.
int tiffOrientation(const uint8_t* p, size_t n)
{
    if (n < 8)
        return 1;
    int le;
    if (memcmp(p, "II*\0", 4) == 0)
        le = 1;
    else if (memcmp(p, "MM\0*", 4) == 0)
        le = 0;
    else
        return 1;
    auto u16 = [&](size_t at) { return le ? le16(p + at) : be16(p + at); };
    auto u32 = [&](size_t at) { return le ? le32(p + at) : be32(p + at); };
    uint32_t ifd = u32(4);
    if (ifd < 8 || ifd > n - 2)
        return 1;
    uint32_t count = u16(ifd);
    if (count > (n - ifd - 2) / 12)
        return 1;
    for (uint32_t i = 0; i < count; ++i) {
        size_t e = ifd + 2 + size_t(i) * 12;
        if (u16(e) == 274 && u16(e + 2) == 3) {
            uint32_t v = u16(e + 8);
            return v >= 1 && v <= 8 ? int(v) : 1;
        }
    }
    return 1;
}

}  // namespace

int imageOrientation(const uint8_t* p, size_t n)
{
    if (!p)
        return 1;
    if (n >= 4 && (memcmp(p, "II*\0", 4) == 0 || memcmp(p, "MM\0*", 4) == 0))
        return tiffOrientation(p, n);
    if (!(n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF))
        return 1;
    size_t pos = 2;
    while (pos + 4 <= n && p[pos] == 0xFF) {
        uint32_t marker = p[pos + 1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        uint32_t len = be16(p + pos + 2);
        if (len < 2 || len > n - pos - 2)
            return 1;
        const uint8_t* d = p + pos + 4;
        size_t dl = len - 2;
        if (marker == 0xE1 && dl >= 6 && memcmp(d, "Exif\0\0", 6) == 0)
            return tiffOrientation(d + 6, dl - 6);
        pos += 2 + size_t(len);
    }
    return 1;
}

int imageResolution(const uint8_t* p, size_t n, ImageRes* out)
{
    if (!p || !out)
        return 0;
    ImageRes r{};
    int ok = 0;
    if (n >= 2 && p[0] == 'B' && p[1] == 'M')
        ok = bmpRes(p, n, &r);
    else if (n >= 8 && memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        ok = pngRes(p, n, &r);
    else if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        ok = jpegRes(p, n, &r);
    else if (n >= 4 && (memcmp(p, "II*\0", 4) == 0 || memcmp(p, "MM\0*", 4) == 0))
        ok = tiffRes(p, n, &r);
    if (!ok)
        return 0;
    *out = r;
    return 1;
}
