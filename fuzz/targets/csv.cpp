// CSV fields of the list files: splitting, matching and the quoting of the writer. Every text
// survives quoting and splitting again.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "csv.h"
#include "jbase.h"
#include "kvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\0'));
    CsvFields* f = jCsvSplit(line.c_str());
    KV_FUZZ_CHECK(f && f->nCount == csvCountFields(line.c_str()) && f->nCount >= 1);
    CsvFields* g = jCsvSplit(line.c_str());
    KV_FUZZ_CHECK(g && csvMatch(f, g));
    // Each field quoted by the writer's rule and joined: the split gives the fields back.
    std::string joined;
    for (int i = 0; i < f->nCount; ++i) {
        std::vector<char> buf(2 * strlen(f->pszField[i]) + 3);
        memcpy(buf.data(), f->pszField[i], strlen(f->pszField[i]) + 1);
        KV_FUZZ_CHECK(jCsvQuote(buf.data()) == 1);
        KV_FUZZ_CHECK(strlen(buf.data()) < buf.size());
        joined += (i ? "," : "");
        joined += buf.data();
    }
    CsvFields* back = jCsvSplit(joined.c_str());
    KV_FUZZ_CHECK(back && back->nCount == f->nCount);
    for (int i = 0; i < f->nCount; ++i)
        KV_FUZZ_CHECK(strcmp(back->pszField[i], f->pszField[i]) == 0);
    jCsvFree(back);
    jCsvFree(g);
    jCsvFree(f);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
// Lines as the writer quotes them (a Shift-JIS name among them: "roll 500mm" in katakana).
int kvFuzzWriteSeeds(const char* dir)
{
    static const char* const kFields[][3] = {
        {"A4", "210", "297"},
        {"\x83\x8d\x81\x5b\x83\x8b 500mm", "500,0", "say \"hi\""},
        {"", "\"\"", ","},
    };
    int n = 0;
    for (const auto& row : kFields) {
        std::string line;
        for (int i = 0; i < 3; ++i) {
            std::vector<char> buf(2 * strlen(row[i]) + 3);
            memcpy(buf.data(), row[i], strlen(row[i]) + 1);
            jCsvQuote(buf.data());
            line += (i ? "," : "");
            line += buf.data();
        }
        n += kvFuzzSeed(dir, line.c_str(), line.data(), line.size());
    }
    return n;
}
#endif
