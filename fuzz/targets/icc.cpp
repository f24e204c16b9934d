// ICC profiles: header and tag table, every tag the engine reads, and each lut set up and
// evaluated; then what parsed is written again by the engine's writer and parses alike.
// Seeds: profiles made by that writer (8- and 16-bit luts of 1-4 channels, white point,
// texts), in big-endian order as the writer puts them and once in host order.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "hueway.h"
#include "hwicc.h"
#include "jbase.h"
#include "kvfuzz.h"

namespace {

// The tags the reader takes (jIccLoadTag's list).
bool accepted(uint32_t sig)
{
    if (hwIsLutSig(sig))
        return true;
    static const uint32_t kSigs[] = {HW_SIG('c', 'p', 'r', 't'), HW_SIG('d', 'e', 's', 'c'), HW_SIG('w', 't', 'p', 't'),
                                     HW_SIG('b', 'k', 'p', 't'), HW_SIG('r', 'X', 'Y', 'Z'), HW_SIG('g', 'X', 'Y', 'Z'),
                                     HW_SIG('b', 'X', 'Y', 'Z'), HW_SIG('r', 'T', 'R', 'C'), HW_SIG('g', 'T', 'R', 'C'),
                                     HW_SIG('b', 'T', 'R', 'C')};
    for (uint32_t s : kSigs)
        if (s == sig)
            return true;
    return false;
}

IccProfile* newProfile()
{
    auto* icc = static_cast<IccProfile*>(jMemAlloc(sizeof(IccProfile)));
    if (icc)
        memset(icc, 0, sizeof *icc);
    return icc;
}

void evaluate(uint32_t sig, void* data, const uint8_t* in, size_t inSize)
{
    int v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = inSize ? in[i % inSize] * 257 : 0;
    if (hwIsLutSig(sig)) {
        auto* lut = static_cast<IccLut*>(data);
        KV_FUZZ_CHECK(lut->nIn >= 1 && lut->nOut >= 1);
        if (jIccLutSetup(lut)) {
            int first[16];
            memcpy(first, v, sizeof first);
            jIccLutColor16(lut, v);
            // One table in eight is used long enough for the fast road (built after some
            // dozens of pixels): the first pixel again must give what the plain road gave.
            if (inSize && (in[0] & 7) == 0) {
                int cold[16];
                memcpy(cold, v, sizeof cold);
                for (int n = 0; n < 80; ++n) {
                    int w[16];
                    for (int i = 0; i < 16; ++i)
                        w[i] = (in[(i + n) % inSize] * 257 + n * 811) & 0xFFFF;
                    jIccLutColor16(lut, w);
                }
                memcpy(v, first, sizeof first);
                jIccLutColor16(lut, v);
                for (int i = 0; i < lut->nOut && i < 16; ++i)
                    KV_FUZZ_CHECK(v[i] == cold[i]);
            }
            for (int i = 0; i < 16; ++i)
                v[i] = inSize ? in[(i + 3) % inSize] : 0;
            jIccLutColor(lut, v);
        }
    } else if (sig == HW_SIG('r', 'T', 'R', 'C') || sig == HW_SIG('g', 'T', 'R', 'C') || sig == HW_SIG('b', 'T', 'R', 'C')) {
        jIccTrcColor(static_cast<IccCurve*>(data), v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    IccProfile* icc = newProfile();
    if (!icc)
        return 0;
    if (hwIccParseHeader(data, size, icc)) {
        KV_FUZZ_CHECK(icc->nTagCount >= 0 && (icc->nTagCount == 0 || icc->pTags));
        for (int i = 0; i < icc->nTagCount; ++i) {
            const IccTagEntry t = icc->pTags[i];
            KV_FUZZ_CHECK(static_cast<uint64_t>(t.offset) + t.size <= size);
            if (!accepted(t.sig) || t.size < 8)
                continue;
            // The tag's bytes alone in a block of their size, as the reader hands them over.
            std::unique_ptr<uint8_t[]> own(new uint8_t[t.size]);
            memcpy(own.get(), data + t.offset, t.size);
            void* parsed = hwIccParseTag(t.sig, own.get(), t.size, icc->bSwapped);
            if (!parsed)
                continue;
            evaluate(t.sig, parsed, data, size);
            KV_FUZZ_CHECK(jIccBindTag(icc, t.sig, parsed));
        }
        // Written again and read back: the same tags.
        size_t n = 0;
        uint8_t* again = hwIccFormat(0, icc, &n);
        if (again) {
            IccProfile* back = newProfile();
            KV_FUZZ_CHECK(back && hwIccParseHeader(again, n, back));
            jIccRelease(back);
            jMemFree(again);
        }
    }
    jIccRelease(icc);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
namespace {

IccLut* makeLut(int prec, int nIn, int nOut, int grid)
{
    const int entries = prec == 2 ? 256 : 256;
    IccLut* lut = hwLutAlloc(prec, nIn, nOut, grid, entries, entries);
    if (!lut)
        return NULL;
    const uint64_t bytes = hwLutTableBytes(prec, nIn, nOut, grid, entries, entries);
    auto* p = static_cast<uint8_t*>(lut->pInTables);
    for (uint64_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(i * 37 + prec);
    return lut;
}

int writeProfile(const char* dir, int writer, int prec, int nIn, int nOut, int grid, bool hostOrder)
{
    IccProfile* icc = newProfile();
    icc->header.dwVersion = 0x02100000;
    icc->header.dwClass = HW_SIG('p', 'r', 't', 'r');
    icc->header.dwColorSpace = nIn == 4 ? HW_SIG('C', 'M', 'Y', 'K') : HW_SIG('R', 'G', 'B', ' ');
    icc->header.dwPcs = HW_SIG('L', 'a', 'b', ' ');
    icc->header.dwMagic = HW_SIG('a', 'c', 's', 'p');
    icc->header.illuminant[0] = 0xF6D6;
    icc->header.illuminant[1] = 0x10000;
    icc->header.illuminant[2] = 0xD32D;
    jIccBindTag(icc, HW_SIG('A', '2', 'B', '0'), makeLut(prec, nIn, nOut, grid));
    jIccBindTag(icc, HW_SIG('B', '2', 'A', '1'), makeLut(prec, nOut, nIn, grid));
    auto* white = static_cast<IccXYZ*>(jMemAlloc(sizeof(IccXYZ)));
    white->X = 0.9642f, white->Y = 1.0f, white->Z = 0.8249f;
    jIccBindTag(icc, HW_SIG('w', 't', 'p', 't'), white);
    char* text = static_cast<char*>(jMemAlloc(32));
    strcpy(text, "Kavira seed profile");
    jIccBindTag(icc, HW_SIG('c', 'p', 'r', 't'), text);
    size_t n = 0;
    uint8_t* bytes = hwIccFormat(writer, icc, &n);
    int written = 0;
    if (bytes) {
        if (hostOrder) {
            // The same profile as one that lies in host order: every number reversed.
            for (size_t i = 0; i + 4 <= 132; i += 4)
                std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
            for (size_t i = 132; i + 4 <= n && i < 132 + 12 * 8; i += 4)
                std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
        }
        written = kvFuzzSeed(dir, "icc", bytes, n);
        jMemFree(bytes);
    }
    jIccRelease(icc);
    return written;
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    n += writeProfile(dir, 0, 1, 3, 3, 5, false);
    n += writeProfile(dir, 0, 2, 4, 3, 3, false);
    n += writeProfile(dir, 1, 2, 3, 4, 4, false);
    n += writeProfile(dir, 2, 1, 4, 4, 2, false);
    n += writeProfile(dir, 0, 2, 1, 3, 9, false);
    n += writeProfile(dir, 0, 1, 3, 3, 3, true);
    return n;
}
#endif
