// Builds ICC profile files byte by byte for the reader's tests, independent of
// the engine's own writers (so that damaged files can be made too).
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

// Each number goes out most significant byte first by shifts, so the bytes do not depend on the
// host's byte order. str() leaves out the terminating NUL.
struct IccBytes {
    std::vector<uint8_t> b;
    void be32(uint32_t v) { b.push_back(v >> 24), b.push_back(v >> 16), b.push_back(v >> 8), b.push_back(v); }
    void be16(uint16_t v) { b.push_back(v >> 8), b.push_back(v); }
    void str(const char* s) { b.insert(b.end(), s, s + strlen(s)); }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    // Overwrites four bytes that must already be there: it neither grows `b` nor checks `at`.
    void setBe32(size_t at, uint32_t v) { b[at] = v >> 24, b[at + 1] = v >> 16, b[at + 2] = v >> 8, b[at + 3] = v; }
};

struct RawTag {
    const char* sig;
    std::vector<uint8_t> data;
};

// Needs at least four characters, so short names are padded, as in "XYZ ". The uint8_t casts stop
// a negative char from spreading its sign over the higher bytes. "desc" gives 0x64657363.
inline uint32_t sig4(const char* s)
{
    return ((uint32_t)(uint8_t)s[0] << 24) | ((uint32_t)(uint8_t)s[1] << 16) | ((uint32_t)(uint8_t)s[2] << 8) |
        (uint32_t)(uint8_t)s[3];
}

// A big-endian profile of the given colour space and connection space holding the tags.
inline std::vector<uint8_t> iccFile(const char* space, const char* pcs, const std::vector<RawTag>& tags)
{
    IccBytes f;
    // The size is known only at the end, so a placeholder holds its place until then.
    f.be32(0);
    f.str("test");
    f.be32(0x02100000);
    f.str("prtr");
    f.str(space);
    f.str(pcs);
    f.zeros(12);
    f.str("acsp");
    f.str("MSFT");
    f.zeros(4 + 4 + 4 + 8 + 4);
    f.be32(0xF6D6), f.be32(0x10000), f.be32(0xD32D);
    f.zeros(4 + 44);
    f.be32((uint32_t)tags.size());
    // The header fills bytes 0 to 127 and the tag count 128 to 131, provided `space` and `pcs`
    // have four characters each, so the table starts at 132.
    size_t table = f.b.size();
    f.zeros(12 * tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        while (f.b.size() % 4) f.b.push_back(0);
        // Padding comes before a tag, so each offset is a multiple of 4, while the last tag gets
        // none and the size in the table leaves it out.
        size_t at = f.b.size();
        f.b.insert(f.b.end(), tags[i].data.begin(), tags[i].data.end());
        f.setBe32(table + 12 * i, sig4(tags[i].sig));
        f.setBe32(table + 12 * i + 4, (uint32_t)at);
        f.setBe32(table + 12 * i + 8, (uint32_t)tags[i].data.size());
    }
    f.setBe32(0, (uint32_t)f.b.size());
    return f.b;
}

// lut8: identity input/output tables, grid filled by fn(point index, output).
template <class Fn> std::vector<uint8_t> lut8Tag(int nIn, int nOut, int nGrid, Fn fn)
{
    IccBytes t;
    t.str("mft1");
    t.zeros(4);
    t.b.push_back(nIn), t.b.push_back(nOut), t.b.push_back(nGrid), t.b.push_back(0);
    // The matrix is the identity in 16.16 fixed point: entries 0, 4 and 8 are 0x10000, which is
    // 1.0.
    for (int i = 0; i < 9; ++i) t.be32(i % 4 == 0 ? 0x10000 : 0);
    for (int c = 0; c < nIn; ++c)
        for (int j = 0; j < 256; ++j) t.b.push_back(j);
    // The grid has nGrid to the power nIn points: 4 inputs with a grid of 3 give 81.
    int points = 1;
    for (int i = 0; i < nIn; ++i) points *= nGrid;
    for (int p = 0; p < points; ++p)
        for (int o = 0; o < nOut; ++o) t.b.push_back((uint8_t)fn(p, o));
    for (int c = 0; c < nOut; ++c)
        for (int j = 0; j < 256; ++j) t.b.push_back(j);
    return t.b;
}

// lut16 with identity tables of `entries` entries and a grid filled by fn.
template <class Fn> std::vector<uint8_t> lut16Tag(int nIn, int nOut, int nGrid, int entries, Fn fn)
{
    IccBytes t;
    t.str("mft2");
    t.zeros(4);
    t.b.push_back(nIn), t.b.push_back(nOut), t.b.push_back(nGrid), t.b.push_back(0);
    for (int i = 0; i < 9; ++i) t.be32(i % 4 == 0 ? 0x10000 : 0);
    t.be16(entries), t.be16(entries);
    // `entries` must be at least 2, as the step divides by entries - 1. Two entries give 0 and
    // 65535.
    for (int c = 0; c < nIn; ++c)
        for (int j = 0; j < entries; ++j) t.be16((uint16_t)(j * 65535 / (entries - 1)));
    int points = 1;
    for (int i = 0; i < nIn; ++i) points *= nGrid;
    for (int p = 0; p < points; ++p)
        for (int o = 0; o < nOut; ++o) t.be16((uint16_t)fn(p, o));
    for (int c = 0; c < nOut; ++c)
        for (int j = 0; j < entries; ++j) t.be16((uint16_t)(j * 65535 / (entries - 1)));
    return t.b;
}

// The count includes the NUL, so "abc" is stored with 4 and the whole tag takes 12 + 4 + 78 = 94
// bytes.
inline std::vector<uint8_t> descTag(const char* text)
{
    IccBytes t;
    t.str("desc");
    t.zeros(4);
    t.be32((uint32_t)strlen(text) + 1);
    t.str(text);
    t.b.push_back(0);
    t.zeros(78);
    return t.b;
}

inline std::vector<uint8_t> xyzTag(double x, double y, double z)
{
    IccBytes t;
    t.str("XYZ ");
    t.zeros(4);
    // Adding 0.5 before the cast rounds positive numbers to the nearest step: 0.9642 * 65536 is
    // 63189.8 and becomes 63190, or 0xF6D6.
    t.be32((uint32_t)(int32_t)(x * 65536 + 0.5)), t.be32((uint32_t)(int32_t)(y * 65536 + 0.5));
    t.be32((uint32_t)(int32_t)(z * 65536 + 0.5));
    return t.b;
}

// An empty list gives a tag of 12 bytes with a count of 0.
inline std::vector<uint8_t> curvTag(std::vector<uint16_t> entries)
{
    IccBytes t;
    t.str("curv");
    t.zeros(4);
    t.be32((uint32_t)entries.size());
    for (uint16_t e : entries) t.be16(e);
    return t.b;
}
