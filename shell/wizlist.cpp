// The wizard plug-in list of the settings store and a plug-in's description (wizlist.h).
#include "wizlist.h"

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"

// Turns the store's wizard plug-in entries into full library paths and reads a plug-in's name out
// of its record. wizardListWalk collects the subdirectory names, then visits them and passes each
// PATH through wizardPath before the callback sees it; wizardNameOf works apart from that walk. A
// value "@a.dll" with folder "C:\P\" becomes "C:\P\a.dll".
int wizardPath(const char* value, const char* folder, char* out, size_t size)
{
    if (!value || !folder || !out)
        return 0;
    std::string full = value[0] == '@' ? std::string(folder) + (value + 1) : std::string(value);
    if (full.empty() || full.size() >= size || full.size() > 259)
        return 0;
    memcpy(out, full.c_str(), full.size() + 1);
    return 1;
}

int wizardListWalk(RegsHandle regs, const char* folder, WizardPathFn take, void* context)
{
    if (!regs || !folder || !take)
        return 0;
    jRegsOpenDirectory(regs, kWizardDir);
    const int count = jRegsGetDirCount(regs);
    std::vector<std::string> names;
    // Names are gathered before any subdirectory is opened, because opening one moves the store's
    // current directory and the indexes count within the plug-in directory.
    for (int i = 0; i < count; ++i) {
        char name[64] = {0};
        if (jRegsGetDirName(regs, i, name, sizeof name))
            names.push_back(name);
    }
    int handed = 0;
    for (const std::string& name : names) {
        jRegsOpenDirectory(regs, kWizardDir);
        if (jRegsGetDirState(regs, name.c_str()) != 0)
            continue;
        jRegsOpenDirectory(regs, name.c_str());
        char value[520] = {0};
        char path[260];
        if (!jRegsGetString(regs, "PATH", value, sizeof value) || !value[0] || !wizardPath(value, folder, path, sizeof path))
            continue;
        // Counted before the call, so the path at which take answers 0 is included.
        ++handed;
        if (!take(context, path))
            break;
    }
    return handed;
}

void wizardNameOf(const WizardRegistInfo* info, char* name, size_t size)
{
    if (!name || size == 0)
        return;
    name[0] = 0;
    if (!info)
        return;
    char bounded[sizeof info->szName];
    memcpy(bounded, info->szName, sizeof bounded);
    bounded[sizeof bounded - 1] = 0;  // the plug-in's text, kept in bounds
    jStrCopyBounded(name, size, bounded);
}
