// The settings store's file: read whole at open, written whole (through the atomic replace)
// at flush. The tree and its text are regs.cpp's.
#include <windows.h>

#include <string>

#include "baseint.h"
#include "jbase.h"
#include "jregs.h"
#include "regsint.h"

namespace {

std::string defaultStorePath()
{
    char path[MAX_PATH];
    return baseFileBesideProgram("Kavira.rgs", path, sizeof path) ? std::string(path) : std::string();
}

bool folderExists(const std::string& file)
{
    size_t cut = std::string::npos;
    for (size_t i = 0; i < file.size(); ++i) {
        if (jStrIsLead(static_cast<unsigned char>(file[i])) && i + 1 < file.size()) {
            ++i;
            continue;
        }
        if (file[i] == '\\' || file[i] == '/')
            cut = i;
    }
    if (cut == std::string::npos)
        return true;  // relative to the current folder
    std::string folder = file.substr(0, cut);
    if (folder.empty() || (folder.size() == 2 && folder[1] == ':'))
        return true;
    DWORD a = GetFileAttributesA(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file's text; a missing file in an existing folder is an empty store that the first
// flush creates.
bool readText(const std::string& file, std::string* text)
{
    HANDLE f = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           NULL);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        return (e == ERROR_FILE_NOT_FOUND) && folderExists(file);
    }
    char buf[65536];
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(f, buf, sizeof buf, &got, NULL)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        text->append(buf, got);
    }
    CloseHandle(f);
    return ok;
}

}  // namespace

KVAPI RegsHandle jRegsOpen(const char* path)
{
    std::string file = path ? std::string(path) : defaultStorePath();
    if (!path && file.empty())
        return NULL;
    std::string text;
    if (!file.empty() && !readText(file, &text))
        return NULL;
    RegsHandle regs = regsOpenText(text.data(), text.size());
    if (regs && !regsSetFile(regs, file.c_str())) {
        jRegsClose(regs);
        return NULL;
    }
    return regs;
}

KVAPI int jRegsFlash(RegsHandle regs)
{
    const char* file = regsFile(regs);
    if (!file)
        return 0;
    if (!file[0])
        return 1;
    std::string text;
    if (!regsFormat(regs, &text))
        return 0;
    // Written beside the file and moved over it, so a failed write never leaves half a file.
    return jFilesWriteAtomic(file, text.data(), text.size());
}
