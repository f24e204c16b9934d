// The Windows metafile preview of a DOS EPS file, checked before the system's metafile code
// sees it: that code trusts every size and count it reads (a record claiming 2^31 words made it
// step by nothing for ever, a picture record claiming 8192 x 4096 pixels had it copy 128 MB from
// a few bytes). Every record must lie inside the metafile and hold what its parameters claim.
// No Windows calls: the bytes only (fuzzed natively).
#include <stdint.h>
#include <string.h>

#include "eps_paths.h"

namespace {

constexpr size_t kHeaderBytes = 18;  // the standard header: 9 words
constexpr size_t kPlaceableBytes = 22;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t i32(const uint8_t* p)
{
    return static_cast<int32_t>(u32(p));
}

// What a record of a function needs: a fixed number of parameter words, or a rule of its own.
enum Rule {
    kFixed,      // at least words parameter words
    kObject,     // words words, the first an index into the object table
    kObjects2,   // words words, the first two indexes into the object table
    kText,       // TEXTOUT: count, the string, y, x
    kExtText,    // EXTTEXTOUT: y, x, count, options, [rectangle], the string, [widths]
    kPoly,       // POLYGON, POLYLINE: count, the points
    kPolyPoly,   // POLYPOLYGON: polygons, their counts, the points
    kEscape,     // ESCAPE: function, byte count, the bytes
    kPalette,    // CREATEPALETTE, SETPALENTRIES, ANIMATEPALETTE: two words, count, the entries
    kFont,       // CREATEFONTINDIRECT: the 18 bytes of the font, a terminated face name
    kDib,        // a device-independent picture after words words (usage at word usageAt, -1 none)
    kRegion,     // CREATEREGION: the region header and its scans
};

struct Func {
    uint16_t id;
    Rule rule;
    int words;
    int usageAt;
};

// Every record the metafile players know; a record of any other function is refused, since
// what the system's code reads for it cannot be checked here. The old bitmap records (BITBLT,
// STRETCHBLT, CREATEPATTERNBRUSH with device-dependent bits) are refused too: writers of
// previews store pictures as device-independent ones.
constexpr Func kFuncs[] = {
    {0x001E, kFixed, 0, -1},   {0x0035, kFixed, 0, -1},   {0x0102, kFixed, 1, -1},  {0x0103, kFixed, 1, -1},
    {0x0104, kFixed, 1, -1},   {0x0105, kFixed, 1, -1},   {0x0106, kFixed, 1, -1},  {0x0107, kFixed, 1, -1},
    {0x0108, kFixed, 1, -1},   {0x0127, kFixed, 1, -1},   {0x012E, kFixed, 1, -1},  {0x0139, kFixed, 1, -1},
    {0x0149, kFixed, 2, -1},   {0x0201, kFixed, 2, -1},   {0x0209, kFixed, 2, -1},  {0x020A, kFixed, 2, -1},
    {0x020B, kFixed, 2, -1},   {0x020C, kFixed, 2, -1},   {0x020D, kFixed, 2, -1},  {0x020E, kFixed, 2, -1},
    {0x020F, kFixed, 2, -1},   {0x0211, kFixed, 2, -1},   {0x0213, kFixed, 2, -1},  {0x0214, kFixed, 2, -1},
    {0x0220, kFixed, 2, -1},   {0x0231, kFixed, 2, -1},   {0x02FA, kFixed, 5, -1},  {0x02FC, kFixed, 4, -1},
    {0x0410, kFixed, 4, -1},   {0x0412, kFixed, 4, -1},   {0x0415, kFixed, 4, -1},  {0x0416, kFixed, 4, -1},
    {0x0418, kFixed, 4, -1},   {0x0419, kFixed, 4, -1},   {0x041B, kFixed, 4, -1},  {0x041F, kFixed, 4, -1},
    {0x0548, kFixed, 5, -1},   {0x061C, kFixed, 6, -1},   {0x061D, kFixed, 6, -1},  {0x0817, kFixed, 8, -1},
    {0x081A, kFixed, 8, -1},   {0x0830, kFixed, 8, -1},   {0x012A, kObject, 1, -1}, {0x012B, kObject, 1, -1},
    {0x012C, kObject, 1, -1},  {0x012D, kObject, 1, -1},  {0x01F0, kObject, 1, -1}, {0x0234, kObject, 1, -1},
    {0x0228, kObjects2, 2, -1}, {0x0429, kObjects2, 4, -1}, {0x0521, kText, 0, -1}, {0x0A32, kExtText, 0, -1},
    {0x0324, kPoly, 0, -1},    {0x0325, kPoly, 0, -1},    {0x0538, kPolyPoly, 0, -1}, {0x0626, kEscape, 0, -1},
    {0x00F7, kPalette, 0, -1}, {0x0037, kPalette, 0, -1}, {0x0436, kPalette, 0, -1}, {0x02FB, kFont, 0, -1},
    {0x0940, kDib, 8, -1},     {0x0B41, kDib, 10, -1},    {0x0F43, kDib, 11, 2},    {0x0D33, kDib, 9, 0},
    {0x0142, kDib, 2, 1},      {0x06FF, kRegion, 0, -1},
};

const Func* funcOf(uint16_t id)
{
    for (const Func& f : kFuncs)
        if (f.id == id)
            return &f;
    return nullptr;
}

// A packed picture (header, colours, pixels) in n bytes; usage 1: colours as palette indexes.
bool dibFits(const uint8_t* p, size_t n, int usage)
{
    if (n < 12)
        return false;
    const uint32_t head = u32(p);
    uint64_t w, h;
    unsigned bits, planes, compression = 0, used = 0;
    size_t entry;
    if (head == 12) {
        w = u16(p + 4);
        h = u16(p + 6);
        planes = u16(p + 8);
        bits = u16(p + 10);
        entry = usage == 1 ? 2 : 3;
    } else {
        if (head < 40 || head > n)
            return false;
        const int32_t sw = i32(p + 4), sh = i32(p + 8);
        if (sw <= 0 || sh == 0 || sh == INT32_MIN)
            return false;
        w = uint64_t(sw);
        h = uint64_t(sh < 0 ? -int64_t(sh) : sh);
        planes = u16(p + 12);
        bits = u16(p + 14);
        compression = u32(p + 16);
        used = u32(p + 32);
        entry = usage == 1 ? 2 : 4;
    }
    if (w == 0 || h == 0 || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    uint64_t colours = 0;
    if (bits <= 8) {
        colours = used ? used : (1u << bits);
        if (colours > (1u << bits))
            return false;
    } else if (compression == 3) {
        colours = head == 40 ? 3 : 0;  // the three masks after a plain header
        entry = 4;
    } else {
        colours = used;  // a table before the pixels, when the header gives one
    }
    const uint64_t table = uint64_t(head) + colours * entry;
    if (table > n)
        return false;
    const uint64_t left = n - table;
    const uint64_t stride = (w * bits + 31) / 32 * 4;
    if (compression == 0 || compression == 3)
        return stride * h <= left;
    // Run-length pixels: their bytes inside the record, and no more pixels than such runs
    // can give (at most 255 from two bytes, or a jump of 255 x 255 from four).
    if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        const uint64_t packed = head == 12 ? left : u32(p + 20);
        return packed <= left && w * h <= 16384 * (packed + 2);
    }
    return false;  // JPEG or PNG inside a metafile, or a compression the bits do not take
}

// The region header (11 words) and each scan {count, top, bottom, count words, count}.
bool regionFits(const uint8_t* p, size_t n)
{
    if (n < 22)
        return false;
    const unsigned scans = u16(p + 10);
    size_t at = 22;
    for (unsigned s = 0; s < scans; ++s) {
        if (at + 2 > n)
            return false;
        const size_t words = u16(p + at);
        if (words & 1)
            return false;
        const size_t bytes = (3 + words + 1) * 2;
        if (bytes > n - at)
            return false;
        at += bytes;
    }
    return true;
}

// The parameters of one record (n bytes) as its function reads them; objects: the table size.
bool recordFits(const Func& f, const uint8_t* p, size_t n, unsigned objects)
{
    const size_t words = n / 2;
    auto word = [&](size_t i) { return u16(p + 2 * i); };
    switch (f.rule) {
    case kFixed:
        return words >= size_t(f.words);
    case kObject:
        return words >= size_t(f.words) && word(0) < objects;
    case kObjects2:
        return words >= size_t(f.words) && word(0) < objects && word(1) < objects;
    case kText:
        return words >= 1 && words >= 1 + (size_t(word(0)) + 1) / 2 + 2;
    case kExtText: {
        if (words < 4)
            return false;
        const size_t rect = (word(3) & 0x0006) ? 4 : 0;  // opaque or clipped: a rectangle
        return words >= 4 + rect + (size_t(word(2)) + 1) / 2;
    }
    case kPoly:
        return words >= 1 && words >= 1 + 2 * size_t(word(0));
    case kPolyPoly: {
        if (words < 1)
            return false;
        const size_t polys = word(0);
        if (words < 1 + polys)
            return false;
        size_t points = 0;
        for (size_t i = 0; i < polys; ++i)
            points += word(1 + i);
        return words >= 1 + polys + 2 * points;
    }
    case kEscape:
        return words >= 2 && words >= 2 + (size_t(word(1)) + 1) / 2;
    case kPalette:
        return words >= 2 && words >= 2 + 2 * size_t(word(1));
    case kFont:
        // The face name is read up to its terminator: one must lie inside the record.
        return n > 18 && memchr(p + 18, 0, n - 18 < 32 ? n - 18 : 32) != nullptr;
    case kDib: {
        const size_t at = size_t(f.words) * 2;
        // The two block transfers without a picture (a pattern fill) are one word longer than
        // their fixed part and end there.
        if ((f.id == 0x0940 || f.id == 0x0B41) && words == size_t(f.words) + 1)
            return true;
        if (n <= at)
            return false;
        const int usage = f.usageAt >= 0 && size_t(f.usageAt) < words ? word(size_t(f.usageAt)) : 0;
        if (usage != 0 && usage != 1)
            return false;
        return dibFits(p + at, n - at, usage);
    }
    case kRegion:
        return regionFits(p, n);
    }
    return false;
}

}  // namespace

int epsWmfCheck(const uint8_t* p, size_t n, size_t* start, size_t* size)
{
    if (!p || !start || !size)
        return 0;
    size_t at = 0;
    if (n >= kPlaceableBytes && u32(p) == kPlaceableKey)
        at = kPlaceableBytes;
    if (n - at < kHeaderBytes)
        return 0;
    const uint8_t* h = p + at;
    const unsigned type = u16(h), headerWords = u16(h + 2), version = u16(h + 4), objects = u16(h + 10);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return 0;
    size_t off = at + kHeaderBytes;
    for (;;) {
        if (n - off < 6)
            return 0;  // no end record
        const uint32_t recWords = u32(p + off);
        const uint16_t function = u16(p + off + 4);
        if (recWords < 3 || recWords > (n - off) / 2)
            return 0;
        const size_t bytes = size_t(recWords) * 2;
        if (function == 0) {
            *start = at;
            *size = off + bytes - at;
            return 1;
        }
        const Func* f = funcOf(function);
        if (!f || !recordFits(*f, p + off + 6, bytes - 6, objects))
            return 0;
        off += bytes;
    }
}
