// Colour fixtures of the print tests: CMYK printer profiles written by the colour engine from
// a small ink model, calibration files, and the screened dots of a patch read back from a
// decoded stream.
#pragma once

#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"
#include "rjdecode.h"

// An ink model: each ink's strength (0-1) and how much of its neighbours' light it takes too.
struct RjInkModel {
    double c, m, y, k;
    double crosstalk;
};

namespace rjcolour {

// Linear sRGB primaries adapted to D50 (the connection space's white).
inline void linearToXyz(const double rgb[3], double xyz[3])
{
    static const double M[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                   {0.2225045, 0.7168786, 0.0606169},
                                   {0.0139322, 0.0971045, 0.7141733}};
    for (int i = 0; i < 3; ++i)
        xyz[i] = M[i][0] * rgb[0] + M[i][1] * rgb[1] + M[i][2] * rgb[2];
}

inline void xyzToLinear(const double xyz[3], double rgb[3])
{
    static const double N[3][3] = {{3.1338561, -1.6168667, -0.4906146},
                                   {-0.9787684, 1.9161415, 0.0334540},
                                   {0.0719453, -0.2289914, 1.4052427}};
    for (int i = 0; i < 3; ++i)
        rgb[i] = N[i][0] * xyz[0] + N[i][1] * xyz[1] + N[i][2] * xyz[2];
}

inline double labF(double t)
{
    return t > 216.0 / 24389 ? cbrt(t) : (24389.0 / 27 * t + 16) / 116;
}
inline double labInv(double f)
{
    return f * f * f > 216.0 / 24389 ? f * f * f : (116 * f - 16) * 27 / 24389.0;
}

const double kWhite[3] = {0.9642, 1.0, 0.8249};

inline void xyzToLab(const double xyz[3], double lab[3])
{
    const double fx = labF(xyz[0] / kWhite[0]), fy = labF(xyz[1] / kWhite[1]), fz = labF(xyz[2] / kWhite[2]);
    lab[0] = 116 * fy - 16;
    lab[1] = 500 * (fx - fy);
    lab[2] = 200 * (fy - fz);
}

inline void labToXyz(const double lab[3], double xyz[3])
{
    const double fy = (lab[0] + 16) / 116, fx = fy + lab[1] / 500, fz = fy - lab[2] / 200;
    xyz[0] = labInv(fx) * kWhite[0];
    xyz[1] = labInv(fy) * kWhite[1];
    xyz[2] = labInv(fz) * kWhite[2];
}

inline double clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

inline int byteOf(double v, double lo, double hi)
{
    const double t = (v - lo) / (hi - lo) * 255.0 + 0.5;
    return t < 0 ? 0 : t > 255 ? 255 : static_cast<int>(t);
}

// The light an ink mix (0-1 each) gives back, as linear RGB.
inline void reflect(const RjInkModel& m, const double ink[4], double rgb[3])
{
    const double dark = 1 - m.k * ink[3];
    rgb[0] = clamp01(1 - m.c * ink[0] - m.crosstalk * ink[1]) * dark;
    rgb[1] = clamp01(1 - m.m * ink[1] - m.crosstalk * (ink[2] + ink[0]) / 2) * dark;
    rgb[2] = clamp01(1 - m.y * ink[2] - m.crosstalk * ink[1]) * dark;
}

}  // namespace rjcolour

// A CMYK printer profile (ICC, Lab connection space) of the ink model, written by the colour
// engine; false when it could not be written.
inline bool rjWriteCmykProfile(const std::string& path, const RjInkModel& model)
{
    using namespace rjcolour;
    DeviceProfile* p = jPFDevsCreateProfile();
    if (!p)
        return false;
    p->fWhiteX = static_cast<float>(kWhite[0]);
    p->fWhiteY = static_cast<float>(kWhite[1]);
    p->fWhiteZ = static_cast<float>(kWhite[2]);
    for (int c = 0; c < 9; ++c)
        for (int m = 0; m < 9; ++m)
            for (int y = 0; y < 9; ++y)
                for (int k = 0; k < 9; ++k) {
                    const double ink[4] = {c / 8.0, m / 8.0, y / 8.0, k / 8.0};
                    double rgb[3], xyz[3], lab[3];
                    reflect(model, ink, rgb);
                    linearToXyz(rgb, xyz);
                    xyzToLab(xyz, lab);
                    p->a2b[c][m][y][k] = static_cast<uint32_t>(byteOf(lab[0], 0, 100) | byteOf(lab[1], -128, 127) << 8 |
                                                               byteOf(lab[2], -128, 127) << 16);
                }
    // Back from Lab: the light's complement as C, M, Y (a rough inverse is all a link needs).
    for (int l = 0; l < 17; ++l)
        for (int a = 0; a < 17; ++a)
            for (int b = 0; b < 17; ++b) {
                const double lab[3] = {l * 255 / 16 * 100.0 / 255, a * 255 / 16 - 128.0, b * 255 / 16 - 128.0};
                double xyz[3], rgb[3];
                labToXyz(lab, xyz);
                xyzToLinear(xyz, rgb);
                const double ink[3] = {(1 - clamp01(rgb[0])) / model.c, (1 - clamp01(rgb[1])) / model.m,
                                       (1 - clamp01(rgb[2])) / model.y};
                const uint32_t cell = static_cast<uint32_t>(byteOf(ink[0], 0, 1) << 24 | byteOf(ink[1], 0, 1) << 16 |
                                                            byteOf(ink[2], 0, 1) << 8);
                p->b2a0[l][a][b] = p->b2a1[l][a][b] = cell;
            }
    const bool ok = jPFDevsSaveProfile(p, path.c_str()) == 1;
    jPFDevsReleaseProfile(p);
    return ok;
}

// A calibration file of four channels (C, M, Y, K); channel ch's curve runs straight from (0, 0)
// to (255, top[ch]).
inline bool rjWriteCalibration(const std::string& path, const int top[4])
{
    CalibCurve* cc = jPFCalibCreateCurve(4, 255, 255);
    if (!cc)
        return false;
    cc->nCType = 0;  // straight segments
    for (int ch = 0; ch < 4; ++ch)
        jPFCalibSetToneValue(cc, ch, 255.0f, static_cast<float>(top[ch]));
    const bool ok = jPFCalibSaveCurve(cc, path.c_str()) == 1;
    jPFCalibReleaseCurve(cc);
    return ok;
}

// The raster lines of a decoded stream as dot rows, the first line of the stream last (so row 0
// is the top of the page); every row width dots wide.
inline std::vector<std::vector<unsigned char>> rjDotRows(const std::vector<RjCmd>& cmds, int width)
{
    std::vector<std::vector<unsigned char>> rows;
    for (const RjCmd& c : cmds)
        if (c.name == "T") {
            std::vector<unsigned char> row(static_cast<size_t>(width), 0);
            for (int x = 0; x < width && static_cast<size_t>(x >> 3) < c.dots.size(); ++x)
                row[static_cast<size_t>(x)] = (c.dots[static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1;
            rows.push_back(row);
        }
    return std::vector<std::vector<unsigned char>>(rows.rbegin(), rows.rend());
}

// The share of dots set in the rectangle [x0, x1) x [y0, y1) of the rows.
inline double rjDotShare(const std::vector<std::vector<unsigned char>>& rows, int x0, int y0, int x1, int y1)
{
    long set = 0, all = 0;
    for (int y = y0; y < y1 && y < static_cast<int>(rows.size()); ++y)
        for (int x = x0; x < x1 && x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x, ++all)
            set += rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    return all ? static_cast<double>(set) / all : 0;
}

// The share of dots a screen of m x m cells sets for ink amount g (0-4080): the cells whose
// threshold, rank x 4064 / (m^2 - 1), lies below g.
inline double rjScreenShare(int g, int m)
{
    const int cells = m * m;
    int below = 0;
    for (int rank = 0; rank < cells; ++rank)
        below += g > rank * 4064 / (cells - 1);
    return static_cast<double>(below) / cells;
}
