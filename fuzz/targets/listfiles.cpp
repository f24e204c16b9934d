// The start-up list files as whole files: the URL list (stored scrambled), the folder list, the
// printer-name lists and the CSV tables, each parser fed the same bytes. Every text handed on
// stays within a list line, the root within its field, kinds within 0-2, rows counted from 0
// without gaps; URLs quoted and stored again read back the same.
// Seeds: the list files of the installed layout (the build writes them).
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "csv.h"
#include "envline.h"
#include "jbase.h"
#include "kvfuzz.h"
#include "listparse.h"

namespace {

constexpr int kUrls = 5, kUrlSize = 512;

void lineText(const char* text)
{
    KV_FUZZ_CHECK(text && strlen(text) < static_cast<size_t>(kListLineMax));
}

void urls(const uint8_t* data, size_t size)
{
    char got[kUrls][kUrlSize];
    memset(got, 'x', sizeof got);
    KV_FUZZ_CHECK(listParseUrls(data, size, got[0], kUrls, kUrlSize) == 1);
    std::string stored;
    for (int i = 0; i < kUrls; ++i) {
        if (!memchr(got[i], 0, kUrlSize)) {
            KV_FUZZ_CHECK(memchr(got[i], 'x', kUrlSize) && got[i][0] == 'x');  // untouched
            continue;
        }
        // Stored again as a writer would: "key,quoted url", scrambled.
        std::vector<char> q(2 * kUrlSize + 3);
        memcpy(q.data(), got[i], strlen(got[i]) + 1);
        jCsvQuote(q.data());
        static const char* const keys[] = {"dl_wizard", "dl_palette", "netnews", "netlink", "Patchling"};
        std::string line = std::string(keys[i]) + "," + q.data() + "\r\n";
        for (char c : line)
            stored += static_cast<char>(jUrlScramble(static_cast<unsigned char>(c)));
    }
    char back[kUrls][kUrlSize];
    memset(back, 'x', sizeof back);
    listParseUrls(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), back[0], kUrls, kUrlSize);
    for (int i = 0; i < kUrls; ++i)
        if (memchr(got[i], 0, kUrlSize))
            KV_FUZZ_CHECK(strcmp(got[i], back[i]) == 0);
}

void addFolder(void* context, const char* name, const char* path, const char* tag)
{
    lineText(name);
    lineText(path);
    lineText(tag);
    ++*static_cast<int*>(context);
}

void addPrinter(void* context, int kind, const char* name)
{
    KV_FUZZ_CHECK(kind >= 0 && kind <= 2);
    lineText(name);
    ++*static_cast<int*>(context);
}

struct Sheet {
    int rows = 0, lastRow = -1, lastColumn = -1;
};

void addCell(void* context, int row, int column, const char* text)
{
    Sheet* s = static_cast<Sheet*>(context);
    // Rows from 0 without gaps, columns from 0 within each row.
    KV_FUZZ_CHECK(row == s->lastRow ? column == s->lastColumn + 1 : (row == s->lastRow + 1 && column == 0));
    lineText(text);
    s->lastRow = row;
    s->lastColumn = column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    const char* text = reinterpret_cast<const char*>(data);
    urls(data, size);

    char root[260 + 8];
    memset(root, 'x', sizeof root);
    memcpy(root, "C:\\Kavira", 10);
    int folders = 0;
    KV_FUZZ_CHECK(listParseFolders(text, size, root, 260, addFolder, &folders) == 1);
    KV_FUZZ_CHECK(memchr(root, 0, 260) && memcmp(root, "C:\\Kavira", 9) == 0 && root[260] == 'x');

    int printers = 0;
    KV_FUZZ_CHECK(listParsePrinters(text, size, addPrinter, &printers) == 1);
    Sheet sheet;
    KV_FUZZ_CHECK(listParseCsvSheet(text, size, addCell, &sheet) == 1);
    // No line gives more than one folder or printer, and a line is at least its end.
    KV_FUZZ_CHECK(static_cast<size_t>(folders + printers) <= 2 * (size + 1));
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    const char* layout = getenv("KV_FUZZ_LAYOUT");
    int n = 0;
    for (const char* ext : {".nac", ".tpd", ".ini"})
        n += kvFuzzSeedFiles(dir, layout, "ini", ext);
    return n;
}
#endif
