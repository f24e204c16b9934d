// Key = value lines of the settings and list files: key matching, numbers, tokens, quotes.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "envline.h"
#include "jbase.h"
#include "kvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // First line (up to the first NUL or line end) is the key, the rest the line.
    std::string all(reinterpret_cast<const char*>(data), size);
    all = all.substr(0, all.find('\0'));
    size_t cut = all.find('\n');
    std::string key = cut == std::string::npos ? std::string("PAPER") : all.substr(0, cut);
    std::string line = cut == std::string::npos ? all : all.substr(cut + 1);
    if (line.size() > static_cast<size_t>(kEnvLineMax))
        line.resize(kEnvLineMax);

    const int at = envMatchKey(key.c_str(), line.c_str());
    KV_FUZZ_CHECK(at == -1 || (at > 0 && static_cast<size_t>(at) <= line.size() && line[at - 1] == '='));
    const char* blank = envSkipBlanks(line.c_str());
    KV_FUZZ_CHECK(blank >= line.c_str() && blank <= line.c_str() + line.size());
    envReadInt(line.c_str());
    KV_FUZZ_CHECK(isfinite(envReadFloat(line.c_str())));

    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    char* tokens[16];
    const int n = envTokens(16, tokens, text.data(), ",= \t");
    KV_FUZZ_CHECK(n >= 0 && n < 16);
    for (int i = 0; i < n; ++i)
        KV_FUZZ_CHECK(tokens[i] >= text.data() && tokens[i] < text.data() + text.size() && tokens[i][0]);

    std::vector<char> quoted(line.begin(), line.end());
    quoted.push_back(0);
    char* u = envUnquote(quoted.data());
    KV_FUZZ_CHECK(u == quoted.data());
    // No quote is left as a character of its own (a byte behind a lead byte belongs to it).
    for (const char* p = u; *p; ++p) {
        if (jStrIsLead(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        KV_FUZZ_CHECK(*p != '"');
    }
    return 0;
}

#ifdef KV_FUZZ_SEEDS
// The settings and list files of the installed layout (the build writes them in Shift-JIS),
// one seed per line, with the key the readers ask for.
int kvFuzzWriteSeeds(const char* dir)
{
    return kvFuzzSeedLinesOfFiles(dir, getenv("KV_FUZZ_LAYOUT"), "ini");
}
#endif
