// CMYK correction profiles: the raw table files (.amt and .lut: a header with the name and the
// comment, then the grid) and the description text of their ICC form. Input: the header bytes
// (the grid is filled from them), and the same bytes as a description text. A file of any other
// size changes nothing; names and comments stay terminated; control flags are 0 or 1; the
// writer's description reads back to the same name, flags and comment.
// Seeds: descriptions of profiles formatted by the writer, headers as the tables carry them.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "hwcmyk.h"
#include "jbase.h"
#include "kvfuzz.h"

namespace {

const size_t kGrid = sizeof(((CmykProfile*)0)->grid);

CmykProfile* fresh(CmykProfile* p)
{
    memset(p->szName, 0, sizeof p->szName);
    memset(p->szPath, 0, sizeof p->szPath);
    memset(p->szComment, 0, sizeof p->szComment);
    for (int n = 0; n < 8; ++n)
        hwCmykIdentityCurve(p, n);
    return p;
}

void checkTexts(const CmykProfile* p)
{
    KV_FUZZ_CHECK(memchr(p->szName, 0, sizeof p->szName) && memchr(p->szComment, 0, sizeof p->szComment));
    KV_FUZZ_CHECK(memchr(p->szPath, 0, sizeof p->szPath));
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < 65; ++i)
            KV_FUZZ_CHECK(p->ctrl[n][i] <= 1);
}

void rawTable(CmykProfile* p, std::vector<char>& file, const uint8_t* data, size_t size, uint32_t head,
              uint32_t commentAt, uint32_t commentMax)
{
    const uint32_t bytes = head + static_cast<uint32_t>(kGrid);
    file.resize(bytes);
    memset(file.data(), 0, head);
    memcpy(file.data(), data, size < head ? size : head);
    // The grid's first and last cells from the input, the rest as it was.
    for (size_t i = 0; i < 16; ++i) {
        file[head + i] = static_cast<char>(size ? data[i % size] : 0);
        file[bytes - 1 - i] = static_cast<char>(size ? data[(i * 7) % size] : 0);
    }
    fresh(p);
    KV_FUZZ_CHECK(hwCmykParseRawTable(p, file.data(), bytes, "fuzz.amt", head, bytes, commentAt, commentMax) == 1);
    checkTexts(p);
    KV_FUZZ_CHECK(strlen(p->szName) < commentAt || commentAt >= sizeof p->szName);
    KV_FUZZ_CHECK(memcmp(p->grid, file.data() + head, 16) == 0);
    KV_FUZZ_CHECK(memcmp(reinterpret_cast<const char*>(p->grid) + kGrid - 16, file.data() + bytes - 16, 16) == 0);
    // Any other size: nothing changes.
    CmykProfile* q = p;
    const std::string name(q->szName), comment(q->szComment);
    q->grid[0][0][0][0] ^= 1u;
    const uint32_t first = q->grid[0][0][0][0];
    KV_FUZZ_CHECK(hwCmykParseRawTable(q, file.data(), bytes - 1, "other", head, bytes, commentAt, commentMax) == 0);
    KV_FUZZ_CHECK(hwCmykParseRawTable(q, file.data(), bytes, "other", head, bytes - 1, commentAt, commentMax) == 0);
    KV_FUZZ_CHECK(name == q->szName && comment == q->szComment && q->grid[0][0][0][0] == first);
    KV_FUZZ_CHECK(strcmp(q->szPath, "fuzz.amt") == 0);
}

void description(CmykProfile* p, const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    fresh(p);
    hwCmykReadDescription(p, text.c_str());
    checkTexts(p);
    char desc[64 + 64 + 8 * 80 + 500];
    const size_t n = hwCmykFormatDescription(p, desc, sizeof desc);
    KV_FUZZ_CHECK(n > 0 && n < sizeof desc && desc[n] == 0);
    const std::string name(p->szName), comment(p->szComment);
    uint8_t ctrl[8][65];
    memcpy(ctrl, p->ctrl, sizeof ctrl);
    fresh(p);
    hwCmykReadDescription(p, desc);
    KV_FUZZ_CHECK(name == p->szName && comment == p->szComment);
    KV_FUZZ_CHECK(memcmp(ctrl, p->ctrl, sizeof ctrl) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CmykProfile* p = static_cast<CmykProfile*>(jMemAlloc(sizeof(CmykProfile)));
    static std::vector<char> file;
    KV_FUZZ_CHECK(p);
    const int live = jMemLiveCount();
    rawTable(p, file, data, size, 256, 64, 192);   // .amt
    rawTable(p, file, data, size, 972, 472, 500);  // .lut
    description(p, data, size);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    CmykProfile* p = static_cast<CmykProfile*>(jMemAlloc(sizeof(CmykProfile)));
    if (!p)
        return 0;
    int n = 0;
    static const char* const kNames[] = {"\x96\xb3\x91\xe8", "Proof 2026", ""};
    static const char* const kComments[] = {"", "measured on R50\nsecond line\nCTRL: 0", "\x83\x8d\x81\x5b\x83\x8b"};
    for (int k = 0; k < 3; ++k) {
        fresh(p);
        jStrCopyBounded(p->szName, sizeof p->szName, kNames[k]);
        jStrCopyBounded(p->szComment, sizeof p->szComment, kComments[k]);
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < 65; i += 8 + k + c)
                p->ctrl[c][i] = 1;
        char desc[64 + 64 + 8 * 80 + 500];
        const size_t len = hwCmykFormatDescription(p, desc, sizeof desc);
        n += kvFuzzSeed(dir, "desc", desc, len);
        // A table header: the name at 0, the comment at 64 (.amt).
        char head[256] = {0};
        memcpy(head, kNames[k], strlen(kNames[k]));
        memcpy(head + 64, kComments[k], strlen(kComments[k]));
        n += kvFuzzSeed(dir, "amt", head, sizeof head);
    }
    jMemFree(p);
    return n;
}
#endif
