// Draw: the printer machines of a machine folder.
#include "jdrawpaper.h"

#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "jdevice.h"

struct McnDir {
    std::vector<MachineRecord> machines;
};

namespace {

typedef void (*EnumFn)(MachineRecord* machine);
typedef int (*EnumMachineProc)(EnumFn callback);

// jPrintEnumMachine hands each model to a plain callback: collect them here while one
// module is asked (one user-interface thread).
std::vector<MachineRecord>* g_collect;
char g_module[MAX_PATH];

void collect(MachineRecord* m)
{
    if (!g_collect || !m)
        return;
    MachineRecord copy = *m;
    copy.szName[sizeof copy.szName - 1] = 0;
    if (!copy.szModule[0])
        strncpy(copy.szModule, g_module, sizeof copy.szModule - 1);
    copy.szModule[sizeof copy.szModule - 1] = 0;
    copy.pPrivate = NULL;
    try {
        g_collect->push_back(copy);
    } catch (...) {
    }
}

void askModule(McnDir* dir, const wchar_t* path)
{
    HMODULE module = LoadLibraryExW(path, NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module)
        return;
    EnumMachineProc proc = reinterpret_cast<EnumMachineProc>(reinterpret_cast<void*>(GetProcAddress(module, "jPrintEnumMachine")));
    if (proc) {
        WideCharToMultiByte(CP_ACP, 0, path, -1, g_module, sizeof g_module, NULL, NULL);
        g_collect = &dir->machines;
        proc(collect);
        g_collect = NULL;
    }
    FreeLibrary(module);
}

bool valid(HMCNDIR dir, int index)
{
    return dir && index >= 0 && index < (int)dir->machines.size();
}

}  // namespace

KVAPI HMCNDIR jdxPdevMcnOpenDir(const char* folder, int)
{
    if (!folder || !folder[0])
        return NULL;
    wchar_t wfolder[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, folder, -1, wfolder, MAX_PATH))
        return NULL;
    DWORD attr = GetFileAttributesW(wfolder);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        return NULL;
    McnDir* dir = new (std::nothrow) McnDir;
    if (!dir)
        return NULL;
    std::wstring pattern = std::wstring(wfolder) + L"\\*.dll";
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            askModule(dir, (std::wstring(wfolder) + L"\\" + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    return dir;
}

KVAPI void jdxPdevMcnClose(HMCNDIR dir)
{
    delete dir;
}

KVAPI int jdxPdevMcnGetNum(HMCNDIR dir)
{
    return dir ? (int)dir->machines.size() : 0;
}

KVAPI int jdxPdevMcnGetInfo(HMCNDIR dir, int index, McnInfo* info)
{
    if (!valid(dir, index) || !info || info->nSize != (int)sizeof(McnInfo))
        return 0;
    const char* name = dir->machines[(size_t)index].szName;
    size_t n = strnlen(name, sizeof info->szName - 1);
    memset(info->szName, 0, sizeof info->szName);
    memcpy(info->szName, name, n);
    info->nReserved = dir->machines[(size_t)index].nModel;
    return 1;
}

KVAPI MachineRecord* jdxPdevMcnGetMcnInfo(HMCNDIR dir, int index)
{
    return valid(dir, index) ? &dir->machines[(size_t)index] : NULL;
}

KVAPI int jdxPdevMcnSetupEnable(HMCNDIR dir, int index)
{
    return valid(dir, index) && dir->machines[(size_t)index].szModule[0] ? 1 : 0;
}

KVAPI int jdxPdevMcnSetup(HMCNDIR dir, int index, HWND)
{
    // The set-up road runs through the device library to the module's jPrintSetupMachine,
    // which the device library does not lead yet: nothing changes.
    (void)dir;
    (void)index;
    return 0;
}

KVAPI HGLOBAL jdxPdevMcnGetDevMode(HMCNDIR, int)
{
    return NULL;
}

KVAPI HGLOBAL jdxPdevMcnGetDevNames(HMCNDIR, int)
{
    return NULL;
}

KVAPI int jdxPdevMcnAdd(HMCNDIR dir, const MachineRecord* machine)
{
    if (!dir || !machine)
        return -1;
    MachineRecord copy = *machine;
    copy.szName[sizeof copy.szName - 1] = 0;
    copy.pPrivate = NULL;
    try {
        dir->machines.push_back(copy);
    } catch (...) {
        return -1;
    }
    return (int)dir->machines.size() - 1;
}
