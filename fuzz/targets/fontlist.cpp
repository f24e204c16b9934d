// The font list (ini\KVFRONT.ini): any bytes read as the stored list for every form of font
// folder (drive, network, relative, none): lines stay within the reader's buffer and never hold
// a line end, the entries are headings or font files whose names and paths fit their fields
// and are terminated. Seeds: the installed list (the build writes it) and lists of each
// version stored through the list's byte transform.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fontlist.h"
#include "kvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    // Lines: bounded, no line end inside, and the reader gets through the whole file.
    for (int cap : {1, 2, 80, 512}) {
        std::vector<char> buf(static_cast<size_t>(cap));
        size_t pos = 0, last = 0;
        int n;
        while ((n = jFontListReadLine(bytes.data(), bytes.size(), &pos, buf.data(), cap)) > 0) {
            KV_FUZZ_CHECK(n < cap && buf[static_cast<size_t>(n)] == 0 && strlen(buf.data()) == static_cast<size_t>(n));
            KV_FUZZ_CHECK(!strchr(buf.data(), '\r') && !strchr(buf.data(), '\n'));
            KV_FUZZ_CHECK(pos > last && pos <= size);
            last = pos;
        }
        KV_FUZZ_CHECK(cap == 1 || pos == size);
    }
    const int version = jFontListVersionOf(bytes.data(), bytes.size());
    KV_FUZZ_CHECK(version >= 1 && version <= 3);
    for (const char* folder : {"C:\\FONT", "\\\\server\\fonts\\", "FONT", "", "C:\\\x95\x5C"}) {
        std::vector<FontRegistInfo> out;
        KV_FUZZ_CHECK(jFontListParse(bytes.data(), bytes.size(), folder, &out) == 1);
        KV_FUZZ_CHECK(version != 3 || out.empty());
        for (const FontRegistInfo& r : out) {
            KV_FUZZ_CHECK(r.nKind == 1 || r.nKind == 11 || r.nKind == 12);
            KV_FUZZ_CHECK(memchr(r.szName, 0, sizeof r.szName) && memchr(r.szPath, 0, sizeof r.szPath));
            KV_FUZZ_CHECK(r.nKind == 1 ? r.szPath[0] == 0 && r.nClass == 0 : r.szName[0] != 0 && r.nClass == 13);
            KV_FUZZ_CHECK(r.nStyle == 1 || r.nStyle == 2);
        }
    }
    return 0;
}

#ifdef KV_FUZZ_SEEDS
namespace {

int storedSeed(const char* dir, const std::string& plain)
{
    std::string s;
    for (unsigned char c : plain)
        s.push_back(static_cast<char>(jFontListEncodeByte(c)));
    return kvFuzzSeed(dir, "fontlist", s.data(), s.size());
}

std::string v1Line(const std::string& file, const std::string& name, const std::string& style)
{
    std::string l = "    " + file + ";";
    l.resize(54, ' ');
    l += name + ";";
    l.resize(75, ' ');
    return l + style + ";\r\n";
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    // The installed list.
    if (const char* layout = getenv("KV_FUZZ_LAYOUT")) {
        if (FILE* f = fopen((std::string(layout) + "/ini/KVFRONT.ini").c_str(), "rb")) {
            std::string bytes;
            char buf[4096];
            size_t got;
            while ((got = fread(buf, 1, sizeof buf, f)) > 0)
                bytes.append(buf, got);
            fclose(f);
            n += kvFuzzSeed(dir, "KVFRONT.ini", bytes.data(), bytes.size());
        }
    }
    n += storedSeed(dir, "[FONT]\r\n    Outline fonts;\r\n" + v1Line("C:\\fonts\\Dots.fnx", "Dots", "12") +
                             v1Line("D:\\Other.ttc", "Other", "21") + v1Line("plain.fnx", "Plain", "1") + "    END_BLOCK;\r\n");
    n += storedSeed(dir, "[FILEVER]=2000\r\n  [FONT]  Block fonts; ignored\r\nfnx; 12; Dots; Dots.fnx;\r\n"
                         "TTF ;21;\x81\x40Other; C:\\win\\other.ttf;\r\nshort; line;\r\nEND_BLOCK\r\n");
    n += storedSeed(dir, "[FILEVER]=3000\r\n[FONT]G;\r\nFNX; 12; Dots; Dots.fnx;\r\nEND_BLOCK\r\n");
    return n;
}
#endif
