// Tone-curve files (.bkc, .dcc, .tnc): any text read line by line as the loaders read it
// (lines cut at 255 bytes, a closing CR dropped) into curve sets, encoded and applied; the
// curve lines the writer formats read back to the same control points. Seeds: files made of
// the writer's lines.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"
#include "hwtone.h"
#include "jbase.h"
#include "kvfuzz.h"

namespace {

// The lines as jFilesGets hands them to the loaders (a 256-byte buffer).
std::vector<std::string> linesOf(const uint8_t* data, size_t size)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n')
            ++end;
        std::string l(reinterpret_cast<const char*>(data + pos), end - pos);
        l = l.substr(0, 255);
        l = l.substr(0, l.find('\0'));
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
        pos = end + 1;
    }
    return out;
}

void apply(ToneCurve* tc, int max)
{
    jPFToneEncodeToneCurve(tc, 1, max);
    int v[4] = {0, 128, 255, 77};
    if (tc->nCurves >= 4)
        jPFToneCMYKtoCMYK(tc, v);
    const uint8_t rgb[3] = {12, 200, 99};
    int out[4];
    if (tc->nCurves >= 6)
        jPFToneRGBtoCMYK16(tc, rgb, out);
}

// The 17 stored points of each curve line, as the writer puts them and the reader takes them.
void roundTrip(ToneCurve* tc, int curves)
{
    ToneCurve* back = jPFToneCreateToneCurve(tc->nCurves);
    KV_FUZZ_CHECK(back);
    for (int c = 0; c < curves; ++c) {
        // Values the writer is meant for: 0 and up (a negative value of a point between the
        // control points would read back as a control point).
        bool plain = true;
        for (int k = 0; k < 17; ++k)
            plain = plain && hwToneValues(tc, c)[16 * k - k / 16] >= 0;
        if (!plain)
            continue;
        char line[320];
        hwToneCurveLine(line, sizeof line, c, tc);
        KV_FUZZ_CHECK(strlen(line) < 255);
        if (curves == 4)
            hwToneTncLine(back, line);
        else
            hwToneDccLine(back, NULL, line, 1);
        for (int k = 0; k < 17; ++k) {
            const int x = 16 * k - k / 16;
            KV_FUZZ_CHECK(hwToneValues(back, c)[x] == hwToneValues(tc, c)[x]);
            KV_FUZZ_CHECK((hwToneFlags(back, c)[x] != 0) == (hwToneFlags(tc, c)[x] != 0));
        }
    }
    jPFToneReleaseToneCurve(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    const std::vector<std::string> lines = linesOf(data, size);
    ToneCurve* bkc = jPFToneCreateToneCurve(1);
    ToneCurve* dcc = jPFToneCreateToneCurve(6);
    ToneCurve* tnc = jPFToneCreateToneCurve(4);
    KV_FUZZ_CHECK(bkc && dcc && tnc);
    DccSettings settings = {};
    settings.pCurves = dcc;
    for (const std::string& l : lines) {
        std::vector<char> a(l.begin(), l.end()), b, c;
        a.push_back(0);
        b = a;
        c = a;
        hwToneBkcLine(bkc, a.data());
        hwToneDccLine(dcc, &settings, b.data(), 1);
        hwToneTncLine(tnc, c.data());
    }
    KV_FUZZ_CHECK(memchr(bkc->szTitle, 0, sizeof bkc->szTitle) && memchr(dcc->szTitle, 0, sizeof dcc->szTitle));
    roundTrip(dcc, 6);
    roundTrip(tnc, 4);
    apply(bkc, 255);
    apply(dcc, 255);
    apply(tnc, 255);
    jPFToneReleaseToneCurve(bkc);
    jPFToneReleaseToneCurve(dcc);
    jPFToneReleaseToneCurve(tnc);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    char line[320];
    for (int kind = 0; kind < 3; ++kind) {
        const int curves = kind == 0 ? 1 : kind == 1 ? 6 : 4;
        ToneCurve* tc = jPFToneCreateToneCurve(curves);
        strcpy(tc->szTitle, kind == 1 ? "Rolljet R50" : "seed curve");
        for (int c = 0; c < curves; ++c)
            for (int x = 0; x < 256; x += 15) {
                hwToneFlags(tc, c)[x] = (x / 15) % 3 != 1;
                hwToneValues(tc, c)[x] = static_cast<short>((x * (c + 2)) / 3);
            }
        std::string text;
        if (kind == 0) {
            hwToneBkcTitleLine(line, sizeof line, tc);
            text += std::string(line) + "\r\n";
            for (int x = 0; x < 256; ++x)
                if (hwToneFlags(tc, 0)[x]) {
                    hwToneBkcPointLine(line, sizeof line, tc, x);
                    text += std::string(line) + "\r\n";
                }
        } else {
            if (kind == 1)
                text += "DEV    = Rolljet R50;\r\nDPI    = 300;\r\nWINK   = 280;\r\nLCLM   = 1;\r\n";
            for (int c = 0; c < curves; ++c) {
                hwToneCurveLine(line, sizeof line, c, tc);
                text += std::string(line) + "\r\n";
            }
        }
        n += kvFuzzSeed(dir, "tone", text.data(), text.size());
        jPFToneReleaseToneCurve(tc);
    }
    return n;
}
#endif
