// A small byte-oriented LZ77 for DGX payloads (pixels above all): greedy matching through a
// hash of 4-byte sequences, no entropy coding, so packing runs at memory speed and unpacking is
// a loop of bounded copies.
//
// A packed block is a row of sequences, each:
//   token (high 4 bits literal count, low 4 bits match length - 4; 15 = more follows),
//   [literal count - 15 as bytes of 255 ended by one below 255], the literals,
//   u16 distance (1-65535, little-endian), [match length - 19 as more bytes, likewise].
// The last sequence has literals only and ends the block. The unpacked size is stored beside
// the block by its user; the unpacker fills exactly that many bytes or fails.
#include "dgx_internal.h"

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxDistance = 65535;
// The last bytes are always literals, so a match never runs past the end of the input while
// the packer reads 4 bytes at a time.
constexpr size_t kTailLiterals = 5;

uint32_t read32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

uint32_t hashOf(uint32_t v, int bits)
{
    return (v * 2654435761u) >> (32 - bits);
}

// Appends a length's extension bytes (the part above 15) while room remains.
uint8_t* putLength(uint8_t* o, const uint8_t* end, size_t n)
{
    while (n >= 255) {
        if (o == end)
            return nullptr;
        *o++ = 255;
        n -= 255;
    }
    if (o == end)
        return nullptr;
    *o++ = uint8_t(n);
    return o;
}

// One sequence: literals [lit, lit + nLit) and a match (distance 0 = none).
uint8_t* putSequence(uint8_t* o, const uint8_t* end, const uint8_t* lit, size_t nLit, size_t dist, size_t nMatch)
{
    if (o == end)
        return nullptr;
    uint8_t* token = o++;
    size_t m = dist ? nMatch - kMinMatch : 0;
    *token = uint8_t((nLit < 15 ? nLit : 15) << 4 | (m < 15 ? m : 15));
    if (nLit >= 15 && !(o = putLength(o, end, nLit - 15)))
        return nullptr;
    if (size_t(end - o) < nLit)
        return nullptr;
    if (nLit)
        memcpy(o, lit, nLit);
    o += nLit;
    if (!dist)
        return o;
    if (end - o < 2)
        return nullptr;
    *o++ = uint8_t(dist);
    *o++ = uint8_t(dist >> 8);
    if (m >= 15 && !(o = putLength(o, end, m - 15)))
        return nullptr;
    return o;
}

}  // namespace

size_t dgxLzPack(const uint8_t* src, size_t n, uint8_t* dst, size_t cap, DgxLzTable* table)
{
    if ((!src && n) || !dst || !table || n > kDgxMaxFile)
        return 0;
    // A table in proportion to the input: small pictures do not pay for clearing a large one.
    int bits = 8;
    while (bits < 14 && (size_t(1) << bits) < n / 2)
        ++bits;
    uint32_t* h = table->slot;
    memset(h, 0, sizeof(uint32_t) << bits);

    const uint8_t* end = dst + cap;
    uint8_t* o = dst;
    size_t anchor = 0, i = 0;
    if (n > kTailLiterals + kMinMatch) {
        const size_t last = n - kTailLiterals - kMinMatch;  // the last position a match may start
        size_t step = 0;                                      // misses in a row speed the scan up
        while (i <= last) {
            uint32_t v = read32(src + i);
            uint32_t* slot = &h[hashOf(v, bits)];
            size_t cand = *slot;  // positions are stored plus one; 0 = empty
            *slot = uint32_t(i + 1);
            if (cand && i - (cand - 1) <= kMaxDistance && read32(src + cand - 1) == v) {
                size_t from = cand - 1;
                size_t len = kMinMatch;
                const size_t limit = n - kTailLiterals - i;
                while (len < limit && src[from + len] == src[i + len])
                    ++len;
                // Extend backwards over literals that also match.
                while (i > anchor && from > 0 && src[i - 1] == src[from - 1]) {
                    --i;
                    --from;
                    ++len;
                }
                if (!(o = putSequence(o, end, src + anchor, i - anchor, i - from, len)))
                    return 0;
                i += len;
                anchor = i;
                step = 0;
                // Keep the table fresh inside long matches' last bytes.
                if (i - 2 <= last)
                    h[hashOf(read32(src + i - 2), bits)] = uint32_t(i - 2 + 1);
                continue;
            }
            i += 1 + (step++ >> 5);
        }
    }
    if (!(o = putSequence(o, end, src + anchor, n - anchor, 0, 0)))
        return 0;
    return size_t(o - dst);
}

int dgxLzUnpack(const uint8_t* src, size_t n, uint8_t* dst, size_t size)
{
    if ((!src && n) || (!dst && size))
        return 0;
    const uint8_t* p = src;
    const uint8_t* pe = src + n;
    size_t out = 0;
    auto length = [&](size_t* len) {
        for (;;) {
            if (p == pe)
                return 0;
            uint8_t b = *p++;
            *len += b;
            // Longer than the output could take: damaged.
            if (*len > size)
                return 0;
            if (b != 255)
                return 1;
        }
    };
    while (p < pe) {
        uint8_t token = *p++;
        size_t nLit = token >> 4;
        if (nLit == 15 && !length(&nLit))
            return 0;
        if (nLit > size_t(pe - p) || nLit > size - out)
            return 0;
        memcpy(dst + out, p, nLit);
        p += nLit;
        out += nLit;
        if (p == pe)
            return out == size;  // the closing sequence: literals only
        if (pe - p < 2)
            return 0;
        size_t dist = size_t(p[0]) | size_t(p[1]) << 8;
        p += 2;
        size_t len = token & 15;
        if (len == 15 && !length(&len))
            return 0;
        len += kMinMatch;
        if (dist == 0 || dist > out || len > size - out)
            return 0;
        uint8_t* d = dst + out;
        const uint8_t* s = d - dist;
        if (dist >= len) {
            memcpy(d, s, len);
        } else {
            // The match overlaps what it writes: a run of the last dist bytes over and over
            // (a one-colour picture is a run of one pixel). Its first dist bytes, then what is
            // written so far again, each time twice as much: a whole number of periods each time.
            memcpy(d, s, dist);
            size_t done = dist;
            while (done < len) {
                size_t n = done < len - done ? done : len - done;
                memcpy(d + done, d, n);
                done += n;
            }
        }
        out += len;
    }
    // An empty block stands for no bytes at all.
    return n == 0 && size == 0;
}
