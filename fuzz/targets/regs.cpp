// The settings store: any text parses; what parsed formats to a text that parses to the same
// store (the formatted text is a fixed point), and every getter keeps within its buffer.
// Seeds: stores made through the store's own setters and formatter, and the layout's .rgs files.
#include <stdint.h>
#include <string.h>

#include <string>

#include "jbase.h"
#include "jregs.h"
#include "kvfuzz.h"
#include "regsint.h"

namespace {

void readAround(RegsHandle r, const std::string& text)
{
    const int dirs = jRegsGetDirCount(r);
    KV_FUZZ_CHECK(dirs >= 0);
    for (int i = 0; i < dirs && i < 64; ++i) {
        char name[64 + 8];
        memset(name, 'x', sizeof name);
        if (jRegsGetDirName(r, i, name, 64))
            KV_FUZZ_CHECK(memchr(name, 0, 64));
        jRegsGetDirState(r, name);
    }
    // Keys named in the text, asked in each directory named there, into small buffers.
    size_t pos = 0;
    for (int line = 0; line < 64 && pos < text.size(); ++line) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string l = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!l.empty() && l[0] == '[') {
            jRegsOpenDirectory(r, l.substr(1, l.find(']') == std::string::npos ? std::string::npos : l.find(']') - 1).c_str());
            char cur[16];
            if (jRegsGetDirectory(r, cur, sizeof cur))
                KV_FUZZ_CHECK(memchr(cur, 0, sizeof cur));
            continue;
        }
        const std::string key = l.substr(0, l.find('='));
        for (int size = 1; size <= 9; size += 4) {
            char out[16];
            memset(out, 'x', sizeof out);
            if (jRegsGetString(r, key.c_str(), out, size))
                KV_FUZZ_CHECK(memchr(out, 0, static_cast<size_t>(size)));
        }
        int v = 0;
        jRegsGetInt(r, key.c_str(), &v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegsHandle r = regsOpenText(text.data(), text.size());
    KV_FUZZ_CHECK(r);
    readAround(r, text);
    std::string once, twice;
    KV_FUZZ_CHECK(regsFormat(r, &once));
    RegsHandle again = regsOpenText(once.data(), once.size());
    KV_FUZZ_CHECK(again && regsFormat(again, &twice));
    KV_FUZZ_CHECK(once == twice);
    jRegsOpenDirectory(r, "\\");  // the count is of the current directory's children
    jRegsOpenDirectory(again, "\\");
    KV_FUZZ_CHECK(jRegsGetDirCount(again) == jRegsGetDirCount(r));
    jRegsClose(again);
    jRegsClose(r);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    {
        RegsHandle r = regsOpenText("", 0);
        jRegsOpenDirectory(r, "\\DEVICE");
        jRegsSetString(r, "VRDEV", "Rolljet R50");
        jRegsSetString(r, "PORT", "LPT1:");
        jRegsOpenDirectory(r, "PRINTER\\R50");
        jRegsSetInt(r, "DPI", 300);
        jRegsSetDirState(r, "\\DEVICE\\PRINTER", 1);
        jRegsOpenDirectory(r, "\\PLUGINS\\WIZARD\\\x83\x8d\x81\x5b\x83\x8b");  // a Shift-JIS name
        jRegsSetString(r, "PATH", "@\\wiz.dll");
        jRegsSetInt(r, "STATE", 1);
        std::string text;
        regsFormat(r, &text);
        n += kvFuzzSeed(dir, "store", text.data(), text.size());
        jRegsClose(r);
    }
    n += kvFuzzSeedFiles(dir, getenv("KV_FUZZ_LAYOUT"), "printer", ".rgs");
    return n;
}
#endif
