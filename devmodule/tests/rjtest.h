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
inline int largestInk(int c, int m, int y, int k)
{
    int g = c > m ? c : m;
    g = g > y ? g : y;
    return g > k ? g : k;
}
inline int cmykToGray(int c, int m, int y, int k)
{
    ++g_grayCalls;
    return largestInk(c, m, y, k);
}
inline int g_grayLineCalls;
inline int cmykToGrayLine(const unsigned char* cmyk, int count, unsigned char* grey)
{
    ++g_grayLineCalls;
    for (int i = 0; i < count; ++i, cmyk += 4)
        grey[i] = static_cast<unsigned char>(largestInk(cmyk[0], cmyk[1], cmyk[2], cmyk[3]));
    return 1;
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
    RjCalls calls = {colToCmyk16, rgbToCmyk, cmykToRgb, cmykToGray, cmsSetup, cmsRelease, cmykToGrayLine};
    rjSetCalls(&calls);
    g_colCalls = g_grayCalls = g_rgbToCmykCalls = g_cmykToRgbCalls = g_grayLineCalls = 0;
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

#include "rjdecode.h"
