// The stream tool's pages and pictures: a stream's pages laid down as the printer does (bottom
// line first, lead lines, margin cuts, a page broken off), and the PNG of a page read back.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "rjdecode.h"
#include "rjpng.h"

namespace {

std::string line(const std::vector<unsigned char>& dots)
{
    // Literal groups only: the decoder's unpacking is the printer's, whatever the packing.
    std::string s = "\x1bTT";
    std::string packed;
    for (size_t i = 0; i < dots.size(); i += 128) {
        const size_t n = std::min<size_t>(128, dots.size() - i);
        packed += static_cast<char>(n - 1);
        packed.append(reinterpret_cast<const char*>(dots.data() + i), n);
    }
    s += static_cast<char>(packed.size() >> 8);
    s += static_cast<char>(packed.size() & 0xFF);
    return s + packed;
}

std::string header(int width)
{
    return std::string("\x1bR\x1bP010\x1bM0", 10) + static_cast<char>(width >> 8) + static_cast<char>(width & 0xFF) +
           std::string("\x1bG\x04\x08", 4);
}

const std::string kBlank("\x1bTT\x00\x00", 5);
const std::string kTrailer("\x1bW\x1b" "F0\x03\xbc\x1b" "C\x1bR", 11);

// Reads deflate's fixed-code blocks back (what rjPagePng writes).
struct BitIn {
    const std::string& s;
    size_t pos = 0;
    int bit = 0;
    uint32_t get(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t b = (static_cast<unsigned char>(s.at(pos)) >> bit) & 1;
            v |= b << i;
            if (++bit == 8) {
                bit = 0;
                ++pos;
            }
        }
        return v;
    }
    uint32_t code(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | get(1);
        return v;
    }
};

bool inflateFixed(const std::string& z, std::string* out)
{
    BitIn in{z, 2};
    static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    if (in.get(1) != 1 || in.get(2) != 1)
        return false;
    for (;;) {
        uint32_t c = in.code(7);
        int sym;
        if (c <= 0x17) {
            sym = static_cast<int>(c) + 256;
        } else {
            c = c << 1 | in.get(1);
            if (c >= 0x30 && c <= 0xBF)
                sym = static_cast<int>(c) - 0x30;
            else if (c >= 0xC0 && c <= 0xC7)
                sym = static_cast<int>(c) - 0xC0 + 280;
            else
                sym = static_cast<int>((c << 1 | in.get(1)) - 0x190 + 144);
        }
        if (sym < 256) {
            *out += static_cast<char>(sym);
        } else if (sym == 256) {
            return true;
        } else {
            const int k = sym - 257;
            const int len = base[k] + static_cast<int>(in.get(extra[k]));
            if (in.code(5) != 0 || out->empty())
                return false;  // only copies of the byte before are written
            out->append(static_cast<size_t>(len), out->back());
        }
    }
}

uint32_t be32(const std::string& s, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
           static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]);
}

}  // namespace

// Two pages and one broken off: each page's width, its rows top first (the stream sends the
// bottom line first), its margin cut, and whether its trailer came.
TEST(RjPages, PagesAreLaidDownAsThePrinterDoes)
{
    std::string s = header(20);
    for (int i = 0; i < 3; ++i)
        s += kBlank;  // lead lines: the bottom of the page on the roll comes first
    s += std::string("\x1b" "F0\x00\x00\x1b" "C", 7);
    s += line({0xFF, 0x00, 0xF0});  // the top line
    s += kTrailer + header(8) + line({0x80, 0x80}) + kTrailer + header(16) + line({0x01, 0x00});
    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(s, cmds));
    const std::vector<RjPrintedPage> pages = rjPrintedPages(cmds);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].width, 20);
    EXPECT_EQ(pages[0].height, 4);
    EXPECT_TRUE(pages[0].whole);
    EXPECT_EQ(pages[0].cuts, std::vector<int>{1});
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(pages[0].dot(x, 0), x < 8 || (x >= 16 && x < 20)) << x;
        EXPECT_FALSE(pages[0].dot(x, 3)) << x;
    }
    EXPECT_EQ(pages[1].width, 8);
    EXPECT_TRUE(pages[1].dot(0, 0));
    EXPECT_FALSE(pages[1].dot(8, 0)) << "dots past the page's width are not the page's";
    EXPECT_FALSE(pages[2].whole);
    EXPECT_TRUE(pages[2].dot(7, 0));
}

// The PNG of a page: its size in dots, the printer's resolution, and every dot where the page
// has it (read back through the file's own compression).
TEST(RjPages, ThePngHoldsThePageDotForDotAtItsResolution)
{
    RjPrintedPage page;
    page.width = 37;
    page.height = 300;
    for (int y = 0; y < page.height; ++y) {
        std::vector<unsigned char> row(5, 0);
        for (int x = 0; x < page.width; ++x)
            if ((x >= 5 && x < 30 && y >= 40 && y < 260) || (x * 7 + y * 3) % 11 == 0)
                row[static_cast<size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        page.rows.push_back(row);
    }
    const std::string png = rjPagePng(page, 297, 299);
    ASSERT_EQ(png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)), 0);
    // IHDR, pHYs, IDAT, IEND, each with its CRC.
    size_t at = 8;
    std::string idat;
    std::vector<std::string> types;
    while (at + 12 <= png.size()) {
        const uint32_t n = be32(png, at);
        const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, n);
        EXPECT_EQ(be32(png, at + 8 + n),
                  rjpng::crc32(reinterpret_cast<const unsigned char*>(png.data() + at + 4), n + 4))
            << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(data, 0), 37u);
            EXPECT_EQ(be32(data, 4), 300u);
            EXPECT_EQ(data.substr(8, 2), std::string("\x01\x00", 2)) << "1 bit grey";
        } else if (type == "pHYs") {
            EXPECT_EQ(be32(data, 0), 11693u);  // 297 dpi in dots per metre
            EXPECT_EQ(be32(data, 4), 11772u);
        } else if (type == "IDAT") {
            idat += data;
        }
        types.push_back(type);
        at += 12 + n;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
    std::string raw;
    ASSERT_TRUE(inflateFixed(idat, &raw));
    ASSERT_EQ(raw.size(), 300u * 6);
    std::string above(5, '\0');
    int wrong = 0;
    for (int y = 0; y < 300; ++y) {
        const std::string f = raw.substr(static_cast<size_t>(y) * 6, 6);
        std::string row = f.substr(1);
        if (f[0] == 2)
            for (size_t i = 0; i < 5; ++i)
                row[i] = static_cast<char>(static_cast<unsigned char>(row[i]) + static_cast<unsigned char>(above[i]));
        above = row;
        for (int x = 0; x < 37; ++x) {
            const bool paper = (static_cast<unsigned char>(row[static_cast<size_t>(x >> 3)]) >> (7 - (x & 7))) & 1;
            wrong += paper == page.dot(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    // A roll's worth of paper with a band of ink is coded as runs: a few bytes a row.
    RjPrintedPage roll;
    roll.width = 7000;
    roll.height = 3000;
    for (int y = 0; y < roll.height; ++y)
        roll.rows.push_back(std::vector<unsigned char>(875, y >= 1000 && y < 1200 ? 0xFF : 0));
    EXPECT_LT(rjPagePng(roll, 297, 299).size(), 3000u * 12) << "of " << 3000 * 875 << " bytes of dots";
}
