// StripRunner's outside input: the command line (also as a second start hands it over) and the
// settings store's values. Input: the command line, a zero byte, the settings file's text.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "jbase.h"
#include "kvfuzz.h"
#include "regsint.h"
#include "srparse.h"

namespace {

void commandLine(const std::string& cmd)
{
    const int count = srCmdToken(cmd.c_str(), -1, NULL, 0);
    KV_FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) <= cmd.size());
    for (int n = 0; n <= count && n < 12; ++n) {
        for (int size : {1, 8, 260}) {
            char out[272];
            memset(out, 'x', sizeof out);
            const int got = srCmdToken(cmd.c_str(), n, out, size);
            if (n == count) {
                KV_FUZZ_CHECK(got == 0 && out[0] == 0);
            } else {
                KV_FUZZ_CHECK(got == 1 || got == -1);
                // A token is taken whole or refused: never cut, never past the buffer.
                if (got == 1)
                    KV_FUZZ_CHECK(strlen(out) < static_cast<size_t>(size) && strstr(cmd.c_str(), out));
                else
                    KV_FUZZ_CHECK(out[0] == 0);
            }
            KV_FUZZ_CHECK(out[size] == 'x');
        }
    }
    KV_FUZZ_CHECK(srCmdToken(cmd.c_str(), count, NULL, 0) == 0);
    const int keep = srCmdLandscape(cmd.c_str(), 7);
    KV_FUZZ_CHECK(keep == 0 || keep == 1 || keep == 7);
    for (int size : {1, 2, 32}) {
        char name[40];
        memset(name, 'x', sizeof name);
        const int given = srCmdDocName(cmd.c_str(), name, size);
        // A name ends inside its buffer, whole characters, and is one the command line holds.
        KV_FUZZ_CHECK((given == 1) == (name[0] != 0) && strlen(name) < static_cast<size_t>(size) && name[size] == 'x');
        KV_FUZZ_CHECK(!given || strstr(cmd.c_str(), name));
    }
    KV_FUZZ_CHECK(isfinite(srLeadingFloat(cmd.c_str())));
}

void settings(const std::string& text)
{
    const int live = jMemLiveCount();
    RegsHandle r = regsOpenText(text.data(), text.size());
    KV_FUZZ_CHECK(r);
    SrSettings s;
    memset(&s, 'x', sizeof s);
    memcpy(s.szMcnName, "kept", 5);
    s.fRollWidth = 865.0f;
    s.bShowCost = 7;
    srSettingsRead(r, &s);
    jRegsClose(r);
    KV_FUZZ_CHECK(memchr(s.szMcnName, 0, sizeof s.szMcnName));
    KV_FUZZ_CHECK(s.fRollWidth == 865.0f || (s.fRollWidth > 10.0f && s.fRollWidth < 3000.0f));
    KV_FUZZ_CHECK(s.bShowCost == 0 || s.bShowCost == 1 || s.bShowCost == 7);

    // What was read is written and read back the same (the width to its two written decimals;
    // one that rounds onto a limit is refused on reading, as any such value in a file is).
    RegsHandle w = regsOpenText("", 0);
    KV_FUZZ_CHECK(w && srSettingsWrite(w, &s));
    std::string written;
    KV_FUZZ_CHECK(regsFormat(w, &written));
    jRegsClose(w);
    RegsHandle back = regsOpenText(written.data(), written.size());
    KV_FUZZ_CHECK(back);
    SrSettings t;
    memset(&t, 0, sizeof t);
    t.fRollWidth = -1.0f;
    srSettingsRead(back, &t);
    jRegsClose(back);
    KV_FUZZ_CHECK(strcmp(s.szMcnName, t.szMcnName) == 0);
    KV_FUZZ_CHECK(t.bShowCost == (s.bShowCost != 0 ? 1 : 0));
    if (s.fRollWidth > 10.005f && s.fRollWidth < 2999.995f)
        KV_FUZZ_CHECK(fabsf(t.fRollWidth - s.fRollWidth) <= 0.0051f);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t zero = all.find('\0');
    // A handed-over command line is cut at 1,024 bytes, as the program takes it.
    std::string cmd = all.substr(0, zero);
    if (cmd.size() > 1024)
        cmd.resize(1024);
    commandLine(cmd);
    settings(zero == std::string::npos ? std::string() : all.substr(zero + 1));
    return 0;
}

#ifdef KV_FUZZ_SEEDS
// Command lines as KVFRONT starts StripRunner, each with a settings file the program writes.
int kvFuzzWriteSeeds(const char* dir)
{
    static const char* const kLines[] = {
        "StripRunner.exe \"C:\\a b\\x.dgx\" -L1 \"-Nshop sign\"",
        "\"C:\\Program Files\\Kavira\\StripRunner.exe\" \"C:\\\x95\x5C\x8E\xA6\\x.dgx\" -L0",
        "StripRunner.exe x.dgx -L12 -L0 -L",
        "StripRunner.exe",
    };
    static const char* const kMachines[] = {"Rolljet R50", "Rolljet TQ-1", "", "\x83\x8d\x81\x5b\x83\x8b"};
    static const float kWidths[] = {865.0f, 10.5f, 2999.0f, 575.25f};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        SrSettings s;
        memset(&s, 0, sizeof s);
        jStrCopyBounded(s.szMcnName, sizeof s.szMcnName, kMachines[i]);
        s.fRollWidth = kWidths[i];
        s.bShowCost = i & 1;
        RegsHandle r = regsOpenText("", 0);
        srSettingsWrite(r, &s);
        std::string text;
        regsFormat(r, &text);
        jRegsClose(r);
        std::string seed = std::string(kLines[i]) + std::string(1, '\0') + text;
        n += kvFuzzSeed(dir, "striprunner", seed.data(), seed.size());
    }
    return n;
}
#endif
