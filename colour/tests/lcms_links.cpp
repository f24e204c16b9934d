// The engine's side of the Little CMS comparison of CMYK-to-CMYK links (lcms_links.sh).
//
//   HuewayLcmsLinks nodes <folder>   writes the node inputs of an XYZ twin of a Lab printer
//                                    profile: a2b_in.txt (CMYK per cent), b2a_in.txt (XYZ x 100)
//   HuewayLcmsLinks twin <folder>    makes twin.icc from what Little CMS gave for them
//                                    (a2b_out.txt, b2a_out.txt) and the media white in white.txt
//   HuewayLcmsLinks link <folder> <source profile> <destination profile>
//                                    builds the 17-point link of the own-maths builder and the
//                                    33-point device link of the device-link dialog's road and
//                                    evaluates both at the same CMYK inputs: inputs.txt (CMYK per
//                                    cent, as transicc reads them), builder.txt and dialog.txt
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"
#include "iccbytes.h"

namespace {

// The twin's B2A0 grid lies on the cube root of X / Xw, Y / Yw, Z / Zw (a lightness-like
// spacing, so that the dark colours get as many nodes as the light ones); its input tables
// take the 16-bit XYZ encoding (1.0 = 32768) there.
const int kTwinA2bGrid = 17, kTwinB2aGrid = 33, kTwinEntries = 4096;
const double kD50[3] = {0.9642, 1.0, 0.8249};

double twinAxis(int n)
{
    return pow(n / (double)(kTwinB2aGrid - 1), 3.0);
}

int writeNodes(const std::string& dir)
{
    FILE* a = fopen((dir + "\\a2b_in.txt").c_str(), "wb");  // LF lines for the shell side
    FILE* b = fopen((dir + "\\b2a_in.txt").c_str(), "wb");  // LF lines for the shell side
    if (!a || !b) return 1;
    const int G = kTwinA2bGrid;
    for (int i = 0; i < G * G * G * G; ++i)
        fprintf(a, "%.6f %.6f %.6f %.6f\n", i / (G * G * G) * 100.0 / (G - 1), i / (G * G) % G * 100.0 / (G - 1),
                i / G % G * 100.0 / (G - 1), i % G * 100.0 / (G - 1));
    const int H = kTwinB2aGrid;
    for (int i = 0; i < H * H * H; ++i)
        fprintf(b, "%.6f %.6f %.6f\n", 100 * kD50[0] * twinAxis(i / (H * H)), 100 * kD50[1] * twinAxis(i / H % H),
                100 * kD50[2] * twinAxis(i % H));
    fclose(a);
    fclose(b);
    return 0;
}

// Whitespace-separated numbers of a file.
std::vector<double> readNumbers(const std::string& path)
{
    std::vector<double> v;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return v;
    double x;
    while (fscanf(f, "%lf", &x) == 1) v.push_back(x);
    fclose(f);
    return v;
}

uint16_t to16(double x)
{
    return (uint16_t)(x < 0 ? 0 : (x > 65535 ? 65535 : x + 0.5));
}

int writeTwin(const std::string& dir)
{
    const int G = kTwinA2bGrid, H = kTwinB2aGrid;
    std::vector<double> xyz = readNumbers(dir + "\\a2b_out.txt"), cmyk = readNumbers(dir + "\\b2a_out.txt"),
                        white = readNumbers(dir + "\\white.txt");
    if (xyz.size() != (size_t)G * G * G * G * 3 || cmyk.size() != (size_t)H * H * H * 4 || white.size() != 3) {
        fprintf(stderr, "twin: %u XYZ, %u CMYK and %u white values\n", (unsigned)xyz.size(), (unsigned)cmyk.size(),
                (unsigned)white.size());
        return 1;
    }
    // A2B0: CMYK to XYZ (x 100 from Little CMS) on identity tables.
    std::vector<uint8_t> a2b = lut16Tag(4, 3, G, 2, [&](int p, int o) { return to16(xyz[(size_t)p * 3 + o] / 100 * 32768); });
    // B2A0: XYZ through the cube-root input tables, then the grid of CMYK (per cent).
    IccBytes t;
    t.str("mft2");
    t.zeros(4);
    t.b.push_back(3), t.b.push_back(4), t.b.push_back(H), t.b.push_back(0);
    for (int i = 0; i < 9; ++i) t.be32(i % 4 == 0 ? 0x10000 : 0);
    t.be16(kTwinEntries), t.be16(2);
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < kTwinEntries; ++j) {
            const double x = j / (double)(kTwinEntries - 1) * 65535.0 / 32768.0 / kD50[c];
            t.be16(to16(cbrt(x > 1 ? 1 : x) * 65535));
        }
    for (int p = 0; p < H * H * H; ++p)
        for (int o = 0; o < 4; ++o) t.be16(to16(cmyk[(size_t)p * 4 + o] / 100 * 65535));
    for (int c = 0; c < 4; ++c) t.be16(0), t.be16(65535);
    std::vector<uint8_t> file = iccFile("CMYK", "XYZ ",
        {{"desc", descTag("XYZ twin of a Lab printer profile")}, {"wtpt", xyzTag(white[0], white[1], white[2])},
            {"A2B0", a2b}, {"B2A0", t.b}});
    FILE* f = fopen((dir + "\\twin.icc").c_str(), "wb");
    if (!f || fwrite(file.data(), 1, file.size(), f) != file.size()) return 1;
    return fclose(f) == 0 ? 0 : 1;
}

// Inputs 0, 32, ..., 224, 255 on every axis.
int level(int i)
{
    return i == 8 ? 255 : 32 * i;
}

double percent16(int v)
{
    return v * 100.0 / 4080.0;
}

int writeLinks(const std::string& dir, const char* source, const char* destination)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, source);
    strcpy(cms.szPrinter, destination);
    cms.nIntent = 0;
    cms.nSeparation = 0;
    cms.nPaperMode = 0;  // the paper white as the profiles give it
    LinkProfile* link = jHuewayCombineCmykProfile(&cms);
    if (!link) {
        fprintf(stderr, "the builder refused the profiles\n");
        return 1;
    }
    // The dialog's road: the combination through the two profiles, saved as a device link.
    CmykProfile* made = jPFCmykCombineProfile(&cms);
    if (!made) {
        fprintf(stderr, "the device-link combination refused the profiles\n");
        return 1;
    }
    const std::string saved = dir + "\\link.icc";
    CmykProfile* back = jPFCmykCreateProfile();
    if (!back || !jPFCmykSaveProfile(made, saved.c_str()) || !jPFCmykLoadProfile(back, saved.c_str())) {
        fprintf(stderr, "the device link did not save and read back\n");
        return 1;
    }
    FILE* in = fopen((dir + "\\inputs.txt").c_str(), "wb");  // LF lines for the shell side
    FILE* built = fopen((dir + "\\builder.txt").c_str(), "wb");  // LF lines for the shell side
    FILE* dialog = fopen((dir + "\\dialog.txt").c_str(), "wb");  // LF lines for the shell side
    if (!in || !built || !dialog) return 1;
    for (int c = 0; c < 9; ++c)
        for (int m = 0; m < 9; ++m)
            for (int y = 0; y < 9; ++y)
                for (int k = 0; k < 9; ++k) {
                    const int x[4] = {level(c), level(m), level(y), level(k)};
                    fprintf(in, "%.6f %.6f %.6f %.6f\n", x[0] / 2.55, x[1] / 2.55, x[2] / 2.55, x[3] / 2.55);
                    int v[4] = {x[0], x[1], x[2], x[3]};
                    jHuewayCOLtoCMYK16(link, v);
                    fprintf(built, "%.4f %.4f %.4f %.4f\n", percent16(v[0]), percent16(v[1]), percent16(v[2]),
                            percent16(v[3]));
                    int w[4] = {x[0], x[1], x[2], x[3]};
                    jPFCmykCMYKtoCMYK16(back, w);  // identity curves: the grid is the link
                    fprintf(dialog, "%.4f %.4f %.4f %.4f\n", percent16(w[0]), percent16(w[1]), percent16(w[2]),
                            percent16(w[3]));
                }
    fclose(in);
    fclose(built);
    fclose(dialog);
    jHuewayReleaseProfile(link);
    jPFCmykReleaseProfile(made);
    jPFCmykReleaseProfile(back);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "nodes") == 0) return writeNodes(argv[2]);
    if (argc == 3 && strcmp(argv[1], "twin") == 0) return writeTwin(argv[2]);
    if (argc == 5 && strcmp(argv[1], "link") == 0) return writeLinks(argv[2], argv[3], argv[4]);
    fprintf(stderr, "usage: HuewayLcmsLinks nodes|twin <folder> | link <folder> <source.icc> <destination.icc>\n");
    return 2;
}
