// The 17-point lookup tables (.lut): any bytes read as a CMYK and as an RGB table (text form
// or raw cells); a damaged file leaves the table as it was; what the writer formats reads back
// to the same cells; the tables are evaluated. Seeds: the writer's text of the tables' start
// (the full CMYK text is 2.4 MB, so the seeds hold their first node lines); node lines of
// more numbers than a node's and lines longer than the line reader takes.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "hueway.h"
#include "hwlut.h"
#include "jbase.h"
#include "kvfuzz.h"

namespace {

constexpr size_t kCmyk = 17 * 17 * 17 * 17;
constexpr size_t kRgb = 17 * 17 * 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    const char* bytes = reinterpret_cast<const char*>(data);
    std::unique_ptr<CmykLut> cmyk(new CmykLut);
    jPFCmykInitCmykLut(cmyk.get());
    std::unique_ptr<CmykLut> before(new CmykLut(*cmyk));
    if (!hwLutParseTable(&cmyk->cell[0][0][0][0], kCmyk, 4, bytes, size))
        KV_FUZZ_CHECK(memcmp(cmyk.get(), before.get(), sizeof(CmykLut)) == 0);
    int v[4] = {data[0 % (size ? size : 1)] * 16, 4080, 0, 1234};
    if (size)
        jPFCmykLutCMYKtoCMYK16(cmyk.get(), v);

    std::unique_ptr<RgbLut> rgb(new RgbLut);
    jPFRgbInitRgbLut(rgb.get());
    hwLutParseTable(&rgb->cell[0][0][0], kRgb, 3, bytes, size);
    // Written and read back into a fresh table: the same cells.
    size_t n = 0;
    char* text = hwLutFormatTable(&rgb->cell[0][0][0], 3, &n);
    KV_FUZZ_CHECK(text);
    std::unique_ptr<RgbLut> back(new RgbLut);
    memset(back.get(), 0xAB, sizeof(RgbLut));
    KV_FUZZ_CHECK(hwLutParseTable(&back->cell[0][0][0], kRgb, 3, text, n));
    jMemFree(text);
    for (size_t i = 0; i < kRgb; ++i)
        KV_FUZZ_CHECK((&back->cell[0][0][0])[i] == ((&rgb->cell[0][0][0])[i] & 0xFFFFFF));
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    std::unique_ptr<CmykLut> cmyk(new CmykLut);
    jPFCmykInitCmykLut(cmyk.get());
    std::unique_ptr<RgbLut> rgb(new RgbLut);
    jPFRgbInitRgbLut(rgb.get());
    for (int lines : {3, 40}) {
        for (int inputs : {4, 3}) {
            size_t size = 0;
            char* text = inputs == 4 ? hwLutFormatTable(&cmyk->cell[0][0][0][0], 4, &size)
                                     : hwLutFormatTable(&rgb->cell[0][0][0], 3, &size);
            std::string t(text, size);
            jMemFree(text);
            size_t cut = 0;
            for (int i = 0; i <= lines && cut != std::string::npos; ++i)
                cut = t.find('\n', cut + 1);
            t = t.substr(0, cut == std::string::npos ? t.size() : cut + 1);
            n += kvFuzzSeed(dir, "lut", t.data(), t.size());
        }
    }
    // Node lines of more numbers than a node's, and lines the 511-character reader cuts inside
    // a number or before more of them.
    const std::string more = "#begindata\r\n0\t0\t0\t0\t1\t2\t3\t4\t5\r\n16,16,16,1,2,3,,4\r\n";
    n += kvFuzzSeed(dir, "lut", more.data(), more.size());
    for (int blanks : {495, 499, 520}) {
        const std::string cut = "#begindata\r\n" + std::string(blanks, ' ') + "16\t0\t0\t0\t1\t2\t3\t255\r\n";
        n += kvFuzzSeed(dir, "lut", cut.data(), cut.size());
    }
    return n;
}
#endif
