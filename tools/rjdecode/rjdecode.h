// The roll printer's command stream read back: its commands, the unpacked raster lines and the
// pages they make. One decoder for the stream tool (rjdecode.cpp) and the tests; plain C++.
#pragma once

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

// ---- Stream decoder ---------------------------------------------------------------------------

// One command of the stream: "R", "P010", "M0", "G", "T", "F0", "C", "W"; its numbers; for "T"
// the unpacked dot bytes (empty for a blank line).
struct RjCmd {
    std::string name;
    int a = 0, b = 0;
    std::vector<unsigned char> dots;
};

inline bool rjUnpack(const unsigned char* p, int n, std::vector<unsigned char>& out)
{
    int i = 0;
    while (i < n) {
        int h = p[i++];
        if (h < 128) {
            if (i + h + 1 > n)
                return false;
            out.insert(out.end(), p + i, p + i + h + 1);
            i += h + 1;
        } else if (h > 128) {
            if (i >= n)
                return false;
            out.insert(out.end(), 257 - h, p[i++]);
        } else {
            return false;  // 128 is never written
        }
    }
    return true;
}

// Parses the whole stream; false (with the offset in *bad) on anything it does not know.
inline bool rjDecode(const std::string& s, std::vector<RjCmd>& out, size_t* bad = NULL)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    auto fail = [&](size_t at) {
        if (bad)
            *bad = at;
        return false;
    };
    while (i < n) {
        if (p[i] != 0x1B || i + 1 >= n)
            return fail(i);
        RjCmd c;
        unsigned char k = p[i + 1];
        size_t at = i;
        i += 2;
        switch (k) {
        case 'R':
        case 'C':
        case 'W':
            c.name = std::string(1, static_cast<char>(k));
            break;
        case 'P':
            if (i + 3 > n || memcmp(p + i, "010", 3) != 0)
                return fail(at);
            c.name = "P010";
            i += 3;
            break;
        case 'M':
        case 'F':
            if (i + 3 > n || p[i] != '0')
                return fail(at);
            c.name = k == 'M' ? "M0" : "F0";
            c.a = p[i + 1] << 8 | p[i + 2];
            i += 3;
            break;
        case 'G':
            if (i + 2 > n)
                return fail(at);
            c.name = "G";
            c.a = p[i];
            c.b = p[i + 1];
            i += 2;
            break;
        case 'T': {
            if (i + 3 > n || p[i] != 'T')
                return fail(at);
            int count = p[i + 1] << 8 | p[i + 2];
            i += 3;
            if (i + count > n || !rjUnpack(p + i, count, c.dots))
                return fail(at);
            c.name = "T";
            c.a = count;
            i += count;
            break;
        }
        default:
            return fail(at);
        }
        out.push_back(c);
    }
    return true;
}

// The commands without raster lines, as one text ("R P010 M0:100 G:4,8 T*70 F0:956 C W"):
// consecutive raster lines are shown as T*count, blank or not.
inline std::string rjOutline(const std::vector<RjCmd>& cmds)
{
    std::string text;
    for (size_t i = 0; i < cmds.size();) {
        const RjCmd& c = cmds[i];
        std::string part = c.name;
        size_t step = 1;
        if (c.name == "T") {
            while (i + step < cmds.size() && cmds[i + step].name == "T")
                ++step;
            part = "T*" + std::to_string(step);
        } else if (c.name == "M0" || c.name == "F0") {
            part += ":" + std::to_string(c.a);
        } else if (c.name == "G") {
            part += ":" + std::to_string(c.a) + "," + std::to_string(c.b);
        }
        text += (text.empty() ? "" : " ") + part;
        i += step;
    }
    return text;
}

// ---- Pages ------------------------------------------------------------------------------------

// One page of a stream as the printer lays it down: width dots across (its "M0"), one row for
// each raster line; rows[0] is the page's top (the stream sends the bottom line first). A set
// bit is a dot of ink, the leftmost dot in the most significant bit of a row's first byte.
struct RjPrintedPage {
    int width = 0, height = 0;
    std::vector<std::vector<unsigned char>> rows;
    std::vector<int> cuts;  // rows (from the top) above which a margin cut came
    bool whole = false;     // ended by its trailer ("W")
    bool dot(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const std::vector<unsigned char>& r = rows[static_cast<size_t>(y)];
        return static_cast<size_t>(x >> 3) < r.size() && ((r[static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1);
    }
};

// The pages of a decoded stream, in order; a page the stream breaks off is kept, not whole.
inline std::vector<RjPrintedPage> rjPrintedPages(const std::vector<RjCmd>& cmds)
{
    std::vector<RjPrintedPage> pages;
    RjPrintedPage* open = NULL;
    std::vector<int> cutsFromBottom;
    auto close = [&](bool whole) {
        if (!open)
            return;
        open->whole = whole;
        open->height = static_cast<int>(open->rows.size());
        std::reverse(open->rows.begin(), open->rows.end());
        for (int c : cutsFromBottom)
            open->cuts.push_back(open->height - c);
        std::sort(open->cuts.begin(), open->cuts.end());
        cutsFromBottom.clear();
        open = NULL;
    };
    for (size_t i = 0; i < cmds.size(); ++i) {
        const RjCmd& c = cmds[i];
        if (c.name == "M0") {
            close(false);
            pages.emplace_back();
            open = &pages.back();
            open->width = c.a;
        } else if (!open) {
            continue;
        } else if (c.name == "T") {
            std::vector<unsigned char> row(static_cast<size_t>((open->width + 7) / 8), 0);
            std::copy(c.dots.begin(), c.dots.begin() + std::min(c.dots.size(), row.size()), row.begin());
            open->rows.push_back(row);
        } else if (c.name == "F0" && c.a == 0 && i + 1 < cmds.size() && cmds[i + 1].name == "C") {
            cutsFromBottom.push_back(static_cast<int>(open->rows.size()));
        } else if (c.name == "W") {
            close(true);
        }
    }
    close(false);
    return pages;
}
