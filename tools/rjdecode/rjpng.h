// A page of a roll printer's stream as a PNG file: one bit a dot (black ink on white paper),
// with the printer's resolution in the file so that viewers show it at its real size.
// Plain C++; the compression codes runs only (a page is mostly paper and long stretches of ink).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "rjdecode.h"

namespace rjpng {

inline uint32_t crc32(const unsigned char* p, size_t n, uint32_t c = 0)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            table[i] = v;
        }
        made = true;
    }
    c = ~c;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

// Bits into bytes, least significant bit first (deflate's order).
struct BitOut {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    void put(uint32_t value, int n)
    {
        acc |= value << bits;
        bits += n;
        while (bits >= 8) {
            out += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    // A Huffman code goes out most significant bit first.
    void code(uint32_t value, int n)
    {
        uint32_t r = 0;
        for (int i = 0; i < n; ++i)
            r |= ((value >> i) & 1) << (n - 1 - i);
        put(r, n);
    }
    void flush()
    {
        if (bits)
            out += static_cast<char>(acc & 0xFF);
        acc = 0;
        bits = 0;
    }
};

// A literal or length symbol in deflate's fixed code.
inline void symbol(BitOut& b, int s)
{
    if (s < 144)
        b.code(0x30 + s, 8);
    else if (s < 256)
        b.code(0x190 + s - 144, 9);
    else if (s < 280)
        b.code(s - 256, 7);
    else
        b.code(0xC0 + s - 280, 8);
}

// A copy of `len` bytes (3 .. 258) from one byte back.
inline void run(BitOut& b, int len)
{
    static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int k = 28;
    while (base[k] > len)
        --k;
    symbol(b, 257 + k);
    if (extra[k])
        b.put(static_cast<uint32_t>(len - base[k]), extra[k]);
    b.code(0, 5);  // distance 1
}

// zlib data of the bytes: one block of the fixed code, runs of a byte as copies of the byte before.
inline std::string zlib(const std::string& data)
{
    BitOut b;
    b.out = std::string("\x78\x01", 2);
    b.put(1, 1);  // last block
    b.put(1, 2);  // fixed code
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    for (size_t i = 0; i < n;) {
        size_t same = 0;
        if (i > 0)
            while (i + same < n && same < 258 && p[i + same] == p[i - 1])
                ++same;
        if (same >= 3) {
            run(b, static_cast<int>(same));
            i += same;
        } else {
            symbol(b, p[i++]);
        }
    }
    symbol(b, 256);
    b.flush();
    uint32_t a = 1, s = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + p[i]) % 65521;
        s = (s + a) % 65521;
    }
    const uint32_t adler = s << 16 | a;
    for (int k = 3; k >= 0; --k)
        b.out += static_cast<char>((adler >> (8 * k)) & 0xFF);
    return b.out;
}

inline void be32(std::string& s, uint32_t v)
{
    for (int k = 3; k >= 0; --k)
        s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

inline void chunk(std::string& png, const char* type, const std::string& data)
{
    be32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

}  // namespace rjpng

// The PNG file of a page at dpiX x dpiY dots per inch (white paper, black dots).
inline std::string rjPagePng(const RjPrintedPage& page, int dpiX, int dpiY)
{
    const size_t stride = static_cast<size_t>((page.width + 7) / 8);
    // Rows in PNG's form: a filter byte (0 for the first row, 2 "up" for the others, so that a
    // row like the one above it is all zero), then the row with paper as 1 and ink as 0.
    std::string raw;
    raw.reserve((stride + 1) * static_cast<size_t>(page.height));
    std::string above(stride, '\0');
    for (int y = 0; y < page.height; ++y) {
        std::string row(stride, '\0');
        const std::vector<unsigned char>& r = page.rows[static_cast<size_t>(y)];
        for (size_t i = 0; i < stride; ++i)
            row[i] = static_cast<char>(~(i < r.size() ? r[i] : 0));
        if (page.width % 8)
            row[stride - 1] = static_cast<char>(static_cast<unsigned char>(row[stride - 1]) | (0xFF >> (page.width % 8)));
        raw += static_cast<char>(y ? 2 : 0);
        for (size_t i = 0; i < stride; ++i)
            raw += static_cast<char>(y ? static_cast<unsigned char>(row[i]) - static_cast<unsigned char>(above[i]) : row[i]);
        above = row;
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    rjpng::be32(ihdr, static_cast<uint32_t>(page.width));
    rjpng::be32(ihdr, static_cast<uint32_t>(page.height));
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit grey, deflate, adaptive filters, no interlace
    rjpng::chunk(png, "IHDR", ihdr);
    std::string phys;
    rjpng::be32(phys, static_cast<uint32_t>(dpiX / 0.0254 + 0.5));
    rjpng::be32(phys, static_cast<uint32_t>(dpiY / 0.0254 + 0.5));
    phys += '\x01';  // per metre
    rjpng::chunk(png, "pHYs", phys);
    rjpng::chunk(png, "IDAT", rjpng::zlib(raw));
    rjpng::chunk(png, "IEND", "");
    return png;
}
