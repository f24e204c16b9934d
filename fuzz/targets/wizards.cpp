// The wizard plug-in list as the settings store gives it and a plug-in's description of itself.
// Input: the store's text, a zero byte, the bytes a plug-in leaves in its description record.
// Every path handed on is a whole path of at most 259 characters ("@" paths below the plug-in
// folder), only of active entries, in the store's order, and the walk stops when asked; the
// plug-in's name is taken within its field, terminated, whether or not the plug-in ended it.
// Seeds: stores made with the store's setters (as the list editor and the plug-ins' own
// registration write them) and descriptions as plug-ins fill them.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "kvfuzz.h"
#include "regsint.h"
#include "wizlist.h"

namespace {

const char kFolder[] = "C:\\Kavira\\Plugin\\";

struct Walk {
    std::vector<std::string> paths;
    size_t stopAt;
};

int take(void* context, const char* path)
{
    Walk* w = static_cast<Walk*>(context);
    KV_FUZZ_CHECK(path && path[0] && strlen(path) <= 259);
    w->paths.push_back(path);
    return w->paths.size() < w->stopAt ? 1 : 0;
}

void store(const std::string& text)
{
    const int live = jMemLiveCount();
    RegsHandle r = regsOpenText(text.data(), text.size());
    KV_FUZZ_CHECK(r);
    Walk all{{}, static_cast<size_t>(-1)};
    const int n = wizardListWalk(r, kFolder, take, &all);
    KV_FUZZ_CHECK(n == static_cast<int>(all.paths.size()));
    jRegsOpenDirectory(r, kWizardDir);
    KV_FUZZ_CHECK(n <= jRegsGetDirCount(r));
    // Asked to stop after the first: exactly that one.
    Walk one{{}, 1};
    KV_FUZZ_CHECK(wizardListWalk(r, kFolder, take, &one) == (n ? 1 : 0));
    KV_FUZZ_CHECK(n == 0 || one.paths[0] == all.paths[0]);
    jRegsClose(r);
    KV_FUZZ_CHECK(jMemLiveCount() == live);
}

void description(const std::string& bytes)
{
    WizardRegistInfo info;
    memset(&info, 0, sizeof info);
    const size_t fields = offsetof(WizardRegistInfo, hIcon);
    memcpy(&info, bytes.data(), bytes.size() < fields ? bytes.size() : fields);
    for (size_t size : {static_cast<size_t>(1), static_cast<size_t>(16), static_cast<size_t>(260)}) {
        char name[272];
        memset(name, 'x', sizeof name);
        wizardNameOf(&info, name, size);
        KV_FUZZ_CHECK(strlen(name) < size && name[size] == 'x');
        KV_FUZZ_CHECK(strncmp(name, info.szName, strlen(name)) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t zero = all.find('\0');
    store(all.substr(0, zero));
    description(zero == std::string::npos ? std::string() : all.substr(zero + 1));
    // The paths alone.
    char out[260];
    KV_FUZZ_CHECK(!wizardPath("", kFolder, out, sizeof out));
    return 0;
}

#ifdef KV_FUZZ_SEEDS
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        RegsHandle r = regsOpenText("", 0);
        jRegsOpenDirectory(r, "\\PLUGINS\\WIZARD\\Calendar");
        jRegsSetString(r, "PATH", "@calendar.dll");
        jRegsOpenDirectory(r, "\\PLUGINS\\WIZARD\\\x83\x8d\x81\x5b\x83\x8b");  // a Shift-JIS name
        jRegsSetString(r, "PATH", k == 1 ? "D:\\tools\\wiz\\frame.dll" : "@\x95\x5C\\frame.dll");
        jRegsOpenDirectory(r, "\\PLUGINS\\WIZARD\\Old");
        jRegsSetString(r, "PATH", "@old.dll");
        jRegsSetDirState(r, "\\PLUGINS\\WIZARD\\Old", k == 2 ? 0 : 1);
        std::string text;
        regsFormat(r, &text);
        jRegsClose(r);
        WizardRegistInfo info;
        memset(&info, k == 2 ? 'A' : 0, sizeof info);  // the last: a name the plug-in never ended
        if (k < 2)
            strcpy(info.szName, k ? "\x83\x4a\x83\x8c\x83\x93\x83\x5f\x81\x5b" : "Calendar");
        info.nKind = k;
        text += std::string(1, '\0') + std::string(reinterpret_cast<const char*>(&info), offsetof(WizardRegistInfo, hIcon));
        n += kvFuzzSeed(dir, "wizards", text.data(), text.size());
    }
    return n;
}
#endif
