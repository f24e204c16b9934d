// Shared by RJR50's tests: exact stand-ins for the colour engine, a module folder of its own,
// and a decoder that reads a printer stream back into commands and raster lines.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kvtest.h"
#include "rjcore.h"

// Colour engine stand-ins: inks are the complements of RGB, grey is the largest ink.
namespace rjfake {

inline int g_colCalls, g_grayCalls, g_rgbToCmykCalls, g_cmykToRgbCalls;

inline void colToCmyk16(LinkProfile* link, int v[4])
{
    ++g_colCalls;
    if (reinterpret_cast<uintptr_t>(link) == 3) {  // RGB link: R, G, B in
        int c = 255 - v[0], m = 255 - v[1], y = 255 - v[2];
        v[0] = c * 16;
        v[1] = m * 16;
        v[2] = y * 16;
        v[3] = 0;
    } else {  // CMYK link
        for (int i = 0; i < 4; ++i)
            v[i] *= 16;
    }
}
inline PackedCmyk rgbToCmyk(int r, int g, int b)
{
    ++g_rgbToCmykCalls;
    return static_cast<PackedCmyk>((255 - r) << 24 | (255 - g) << 16 | (255 - b) << 8);
}
inline PackedRgb cmykToRgb(int c, int m, int y, int k)
{
    ++g_cmykToRgbCalls;
    auto one = [k](int v) { return v + k > 255 ? 0 : 255 - v - k; };
    return static_cast<PackedRgb>(one(c) | one(m) << 8 | one(y) << 16);
}
inline int cmykToGray(int c, int m, int y, int k)
{
    ++g_grayCalls;
    int g = c > m ? c : m;
    g = g > y ? g : y;
    return g > k ? g : k;
}
inline LinkProfile* cmsSetup(const ColorProfile* profile, SepFunc)
{
    return reinterpret_cast<LinkProfile*>(static_cast<uintptr_t>(profile->nColorMode == 254 ? 4 : 3));
}
inline int cmsRelease(LinkProfile*)
{
    return 1;
}
inline void install()
{
    RjCalls calls = {colToCmyk16, rgbToCmyk, cmykToRgb, cmykToGray, cmsSetup, cmsRelease};
    rjSetCalls(&calls);
    g_colCalls = g_grayCalls = g_rgbToCmykCalls = g_cmykToRgbCalls = 0;
}

}  // namespace rjfake

inline std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return n ? std::string(buf) : std::string();
}

inline std::string readFileBytes(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, NULL) && got)
        out.append(buf, got);
    CloseHandle(f);
    return out;
}

inline void writeFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, NULL);
    CloseHandle(f);
}

// A fresh module folder below the test's temporary folder; the module globals point at it.
inline std::string rjFreshModule(const char* sub)
{
    std::string dir = narrow(kvTempDir()) + "\\" + sub;
    CreateDirectoryA(dir.c_str(), NULL);
    rjModuleTerm();
    rjModuleInit((dir + "\\RJR50.dll").c_str(), NULL);
    rjfake::install();
    return dir;
}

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
