// Calibration-curve files (.clb): any bytes parse to no set or to a set the editor can take
// (channel count, range and limit in bounds; each channel's points ascending, unique and finite;
// texts terminated); every channel evaluates within 0 to the limit, in one sweep as point by
// point; the writer's text of the set parses back (same size, texts and colours), and from the
// second writing on the text is a fixed point.
// Seeds: sets made with the record functions and written by the writer.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"
#include "hwcalib.h"
#include "jbase.h"
#include "kvfuzz.h"

int g_hwJapanese = 0;

namespace {

void checkSet(const CalibCurve* cc)
{
    KV_FUZZ_CHECK(cc->nChannels >= 1 && cc->nChannels <= HW_CALIB_MAXCHANNELS);
    KV_FUZZ_CHECK(cc->nRange >= 1 && cc->nRange <= HW_CALIB_MAXRANGE);
    KV_FUZZ_CHECK(cc->nLimit >= 1 && cc->nLimit <= HW_CALIB_MAXRANGE);
    KV_FUZZ_CHECK(memchr(cc->szTitle, 0, sizeof cc->szTitle) && memchr(cc->szDesc, 0, sizeof cc->szDesc));
    KV_FUZZ_CHECK(memchr(cc->szFormatX, 0, sizeof cc->szFormatX) && memchr(cc->szFormatY, 0, sizeof cc->szFormatY));
    for (int c = 0; c < cc->nChannels; ++c) {
        const CalibChannel& ch = cc->ch[c];
        KV_FUZZ_CHECK(memchr(ch.szName, 0, sizeof ch.szName));
        KV_FUZZ_CHECK(ch.nPoints >= 0 && ch.nPoints <= HW_CALIB_MAXPOINTS);
        for (int i = 0; i < ch.nPoints; ++i) {
            KV_FUZZ_CHECK(isfinite(ch.pt[i][0]) && isfinite(ch.pt[i][1]));
            KV_FUZZ_CHECK(i == 0 || ch.pt[i - 1][0] < ch.pt[i][0]);
        }
    }
}

void evaluate(CalibCurve* cc)
{
    const int count = cc->nRange + 1 < 1024 ? cc->nRange + 1 : 1024;
    std::vector<float> out(static_cast<size_t>(count));
    for (int c = 0; c < cc->nChannels; ++c) {
        KV_FUZZ_CHECK(hwCalibSample(cc, c, out.data(), count));
        for (int x = 0; x < count; ++x) {
            KV_FUZZ_CHECK(out[x] >= 0.0f && out[x] <= static_cast<float>(cc->nLimit));
            if (x % 37 == 0 || x == count - 1)
                KV_FUZZ_CHECK(jPFCalibGetToneValue(cc, c, static_cast<float>(x)) == out[x]);
        }
    }
}

std::string format(const CalibCurve* cc)
{
    // Every line the writer makes is at most 511 bytes and its line end.
    size_t lines = 13;
    for (int c = 0; c < cc->nChannels; ++c)
        lines += 2 + static_cast<size_t>(cc->ch[c].nPoints);
    std::string text(lines * 513, '\0');
    const size_t n = hwCalibFormatFile(cc, &text[0], text.size());
    KV_FUZZ_CHECK(n > 0);
    text.resize(n);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CalibCurve* cc = hwCalibParse(text.data(), text.size(), "fuzz.clb");
    if (cc) {
        checkSet(cc);
        evaluate(cc);
        const std::string once = format(cc);
        CalibCurve* back = hwCalibParse(once.data(), once.size(), "fuzz.clb");
        KV_FUZZ_CHECK(back);
        checkSet(back);
        KV_FUZZ_CHECK(back->nChannels == cc->nChannels && back->nRange == cc->nRange && back->nLimit == cc->nLimit);
        KV_FUZZ_CHECK(strcmp(back->szTitle, cc->szTitle) == 0 && strcmp(back->szDesc, cc->szDesc) == 0);
        for (int c = 0; c < cc->nChannels; ++c)
            KV_FUZZ_CHECK(strcmp(back->ch[c].szName, cc->ch[c].szName) == 0 && back->ch[c].lrgb == cc->ch[c].lrgb);
        // Points are written with the set's own format, so inputs closer than its precision
        // come back as one; from then on the text is a fixed point.
        const std::string twice = format(back);
        CalibCurve* again = hwCalibParse(twice.data(), twice.size(), "fuzz.clb");
        KV_FUZZ_CHECK(again && format(again) == twice);
        jMemFree(again);
        // Editing a read set keeps it one the editor can take.
        jPFCalibSetToneValue(back, 0, 0.5f * static_cast<float>(back->nRange), 1.0f);
        jPFCalibDeleteToneValue(back, back->nChannels - 1, 0.0f);
        checkSet(back);
        jMemFree(back);
        jMemFree(cc);
    }
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    struct Set {
        int channels, range, limit;
        const char* fx;
        const char* fy;
    } sets[] = {{4, 255, 255, "%.0f", "%.0f"}, {1, 100, 90, "%.1f", "%.2f"}, {16, 1023, 1000, "%g", "%.3e"}, {3, 65535, 65535, "%5.1f", "%f"}};
    for (const Set& s : sets) {
        CalibCurve* cc = jPFCalibCreateCurve(s.channels, s.range, s.limit);
        if (!cc)
            continue;
        jPFCalibSetTitle(cc, "Proof \x83\x8d\x81\x5b\x83\x8b", "measured 2026");
        jStrCopyBounded(cc->szFormatX, sizeof cc->szFormatX, s.fx);
        jStrCopyBounded(cc->szFormatY, sizeof cc->szFormatY, s.fy);
        for (int c = 0; c < s.channels; ++c) {
            jPFCalibSetToneName(cc, c, c ? "Magenta" : "Cyan", 0x0000FFu * static_cast<unsigned>(c));
            for (int k = 1; k < 8; ++k)
                jPFCalibSetToneValue(cc, c, static_cast<float>(s.range) * k / 8.0f,
                                     static_cast<float>(s.limit) * powf(k / 8.0f, 0.8f + 0.1f * c));
        }
        std::string text(64 * 1024 + HW_CALIB_MAXCHANNELS * HW_CALIB_MAXPOINTS * 600, '\0');
        const size_t len = hwCalibFormatFile(cc, &text[0], text.size());
        n += kvFuzzSeed(dir, "clb", text.data(), len);
        jMemFree(cc);
    }
    return n;
}
#endif
