// Draw: the printer machines of a machine folder.
#include "jdrawpaper.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "jbase.h"
#include "jdevice.h"
#include "jdrawpdev.h"

// Builds a list of printer machines and answers questions about its entries by index. Opening a
// folder loads each DLL in it, lets the module report its models through a callback, and can
// append the installed Windows printers. The callback has no context argument, so g_collect and
// g_module carry the target list and module path during each enumeration. Later calls treat the
// two sorts differently: Windows printers go through the spooler, with settings kept in a file in
// the folder, and other machines go through the jPdevice functions. Indexes and record pointers
// hold only while the list is unchanged.
struct McnDir {
    std::vector<MachineRecord> machines;
    char folder[MAX_PATH];
};

namespace {

typedef void (*EnumFn)(MachineRecord* machine);
typedef int (*EnumMachineProc)(EnumFn callback);

// jPrintEnumMachine hands each model to a plain callback: collect them here while one
// module is asked (one user-interface thread).
std::vector<MachineRecord>* g_collect;
// Path of the module being asked, in the ANSI code page; collect uses it for records that name no
// module.
char g_module[MAX_PATH];

void collect(MachineRecord* m)
{
    if (!g_collect || !m)
        return;
    // The module's record is left alone; the copy gets its text fields terminated. pPrivate is
    // cleared because askModule unloads the module afterwards, and a pointer into it would dangle.
    MachineRecord copy = *m;
    copy.szName[sizeof copy.szName - 1] = 0;
    if (!copy.szModule[0])
        strncpy(copy.szModule, g_module, sizeof copy.szModule - 1);
    copy.szModule[sizeof copy.szModule - 1] = 0;
    copy.pPrivate = NULL;
    // An exception must not travel up through the module's code that made this call, so a machine
    // that cannot be stored is left out.
    try {
        g_collect->push_back(copy);
    } catch (...) {
    }
}

void askModule(McnDir* dir, const wchar_t* path)
{
    // These flags let the module find DLLs lying beside it. They require a fully qualified path,
    // so the folder given to jdxPdevMcnOpenDir has to be absolute for its modules to load.
    HMODULE module = LoadLibraryExW(path, NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module)
        return;
    EnumMachineProc proc = reinterpret_cast<EnumMachineProc>(reinterpret_cast<void*>(GetProcAddress(module, "jPrintEnumMachine")));
    if (proc) {
        WideCharToMultiByte(CP_ACP, 0, path, -1, g_module, sizeof g_module, NULL, NULL);
        // Set just for the duration of the call; outside it collect sees NULL and ignores the
        // record.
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

// The word that marks a Windows printer machine, in the interface's language (the same
// choice as the program's: Base.ini's language text, else the system's language).
const char* driverWord()
{
    // jdxPdevMcnSetup compares this result with the English text to choose its message language,
    // so both places must change together.
    return jLangDecideJapanese() ? "\xcc\xdf\xd8\xdd\xc0\xc4\xde\xd7\xb2\xca\xde" : "Printer Driver";  // ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ
}

// Cuts a Shift-JIS text to at most max bytes without splitting a double-byte character.
size_t cutSjis(const char* s, size_t max)
{
    size_t i = 0;
    while (s[i]) {
        // A lead byte right before the terminator counts as one byte, so the scan cannot step over
        // the end. For three double-byte characters and max = 5, i stops at 4.
        size_t step = jStrIsLead(static_cast<BYTE>(s[i])) && s[i + 1] ? 2 : 1;
        if (i + step > max)
            break;
        i += step;
    }
    return i;
}

// One machine for every installed Windows printer: "<printer> (ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ)", the printer's
// full name in szOutFile.
void addWinPrinters(McnDir* dir)
{
    DWORD need = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call just asks for the size. No printers and a failed query both leave need at 0,
    // and more than 4 MB is refused.
    EnumPrintersA(flags, NULL, 4, NULL, 0, &need, &count);
    if (need == 0 || need > (1u << 22))
        return;
    std::vector<BYTE> buf(need);
    if (!EnumPrintersA(flags, NULL, 4, buf.data(), need, &need, &count))
        return;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4A*>(buf.data());
    const char* word = driverWord();
    for (DWORD i = 0; i < count; ++i) {
        const char* name = info[i].pPrinterName;
        // The full name is later used to open the printer, so one that does not fit szOutFile is
        // skipped rather than shortened.
        if (!name || !name[0] || strlen(name) >= sizeof(MachineRecord{}.szOutFile))
            continue;
        MachineRecord m;
        memset(&m, 0, sizeof m);
        m.nModel = MCN_MODEL_WINPRINTER;
        m.nOne = 1;
        // Three bytes go to the space and brackets, one to the terminator. The English word has 14
        // letters, so the name may take sizeof m.szName - 18 bytes.
        size_t room = sizeof m.szName - 1 - strlen(word) - 3;
        size_t n = cutSjis(name, room);
        memcpy(m.szName, name, n);
        snprintf(m.szName + n, sizeof m.szName - n, " (%s)", word);
        strcpy(m.szOutFile, name);
        try {
            dir->machines.push_back(m);
        } catch (...) {
            // When memory runs out, the printers added so far stay in the list.
            return;
        }
    }
}

// Where a Windows printer machine keeps the printer settings chosen in its set-up.
std::string devModePath(HMCNDIR dir, const MachineRecord& m)
{
    std::string p = dir->folder;
    p += "\\_";
    for (const char* c = m.szOutFile; *c; ++c) {
        unsigned char b = static_cast<unsigned char>(*c);
        // ASCII characters other than letters and digits, such as the backslashes of a network
        // printer, become underscores: \\srv\Laser 2 is kept in ___srv_Laser_2.dvm. Bytes from
        // 0x80 up pass unchanged.
        p += (b < 0x80 && !isalnum(b)) ? '_' : static_cast<char>(b);
    }
    p += ".dvm";
    return p;
}

// The printer's DEVMODE: the one the set-up stored, when it still fits the driver, else the
// driver's default. A movable block, or NULL.
HGLOBAL printerDevMode(HMCNDIR dir, const MachineRecord& m)
{
    HANDLE h = NULL;
    if (!OpenPrinterA(const_cast<char*>(m.szOutFile), &h, NULL))
        return NULL;
    // Mode 0 with no buffers returns the bytes this driver needs, private data included, or a
    // negative value on failure.
    LONG size = DocumentPropertiesA(NULL, h, const_cast<char*>(m.szOutFile), NULL, NULL, 0);
    HGLOBAL mem = size > 0 && size < (1 << 20) ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : NULL;
    auto* dm = mem ? static_cast<DEVMODEA*>(GlobalLock(mem)) : NULL;
    // The driver's defaults are fetched first; they are the fallback and also the measure for the
    // stored file.
    if (dm && DocumentPropertiesA(NULL, h, const_cast<char*>(m.szOutFile), dm, NULL, DM_OUT_BUFFER) == IDOK) {
        HANDLE f = CreateFileA(devModePath(dir, m).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (f != INVALID_HANDLE_VALUE) {
            std::vector<BYTE> stored(static_cast<size_t>(size));
            DWORD got = 0;
            if (ReadFile(f, stored.data(), size, &got, NULL) && got == static_cast<DWORD>(size)) {
                auto* sdm = reinterpret_cast<DEVMODEA*>(stored.data());
                // Both size fields must match before the stored block replaces the defaults. If a
                // new driver enlarges its private part, the old file is passed over and the
                // defaults remain.
                if (sdm->dmSize == dm->dmSize && sdm->dmDriverExtra == dm->dmDriverExtra &&
                    sdm->dmSize + sdm->dmDriverExtra == static_cast<DWORD>(size))
                    memcpy(dm, stored.data(), static_cast<size_t>(size));
            }
            CloseHandle(f);
        }
        GlobalUnlock(mem);
    } else {
        if (dm)
            GlobalUnlock(mem);
        if (mem)
            GlobalFree(mem);
        mem = NULL;
    }
    ClosePrinter(h);
    return mem;
}

// The printer's own properties dialog on the stored settings; kept when the user says OK.
int printerSetup(HMCNDIR dir, const MachineRecord& m, HWND owner)
{
    HGLOBAL cur = printerDevMode(dir, m);
    if (!cur)
        return 0;
    HANDLE h = NULL;
    int changed = 0;
    if (OpenPrinterA(const_cast<char*>(m.szOutFile), &h, NULL)) {
        // GlobalSize may be larger than the size requested, so the file can be longer than the
        // driver's block; printerDevMode reads just the part it needs.
        SIZE_T size = GlobalSize(cur);
        std::vector<BYTE> out(size);
        auto* in = static_cast<DEVMODEA*>(GlobalLock(cur));
        // The current settings fill the dialog and the choice goes to a separate buffer, so Cancel
        // leaves the stored file as it was.
        LONG r = DocumentPropertiesA(owner, h, const_cast<char*>(m.szOutFile), reinterpret_cast<DEVMODEA*>(out.data()), in,
                                     DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT);
        GlobalUnlock(cur);
        if (r == IDOK)
            changed = jFilesWriteAtomic(devModePath(dir, m).c_str(), out.data(), size);
        ClosePrinter(h);
    }
    GlobalFree(cur);
    return changed;
}

}  // namespace

// NULL means the folder name is empty, too long or no directory, or memory ran out; a folder
// without modules still gives a valid, empty list. Modules' machines come first, Windows printers
// after them. The caller releases the list with jdxPdevMcnClose.
KVAPI HMCNDIR jdxPdevMcnOpenDir(const char* folder, int flags)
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
    jStrCopyBounded(dir->folder, sizeof dir->folder, folder);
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
    if (flags & PDEV_MCN_WINPRINTERS)
        addWinPrinters(dir);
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
    // The caller must set nSize beforehand. A longer name is cut to the field, and the zero fill
    // supplies the terminator.
    if (!valid(dir, index) || !info || info->nSize != (int)sizeof(McnInfo))
        return 0;
    const char* name = dir->machines[(size_t)index].szName;
    size_t n = strnlen(name, sizeof info->szName - 1);
    memset(info->szName, 0, sizeof info->szName);
    memcpy(info->szName, name, n);
    info->nReserved = dir->machines[(size_t)index].nModel;
    return 1;
}

// The pointer leads into the list itself: writing through it changes the entry, and adding,
// deleting or closing can make it invalid.
KVAPI MachineRecord* jdxPdevMcnGetMcnInfo(HMCNDIR dir, int index)
{
    return valid(dir, index) ? &dir->machines[(size_t)index] : NULL;
}

KVAPI int jdxPdevMcnSetupEnable(HMCNDIR dir, int index)
{
    if (!valid(dir, index))
        return 0;
    const MachineRecord& m = dir->machines[(size_t)index];
    return jPdeviceIsWinPrinter(&m) || jPdeviceSetupEnable(&m) ? 1 : 0;
}

KVAPI int jdxPdevMcnSetup(HMCNDIR dir, int index, HWND owner)
{
    if (!valid(dir, index))
        return 0;
    MachineRecord& m = dir->machines[(size_t)index];
    if (jPdeviceIsWinPrinter(&m))
        return printerSetup(dir, m, owner);
    if (!jPdeviceSetupEnable(&m)) {
        // A module without a set-up dialog of its own: say so rather than do nothing.
        bool ja = strcmp(driverWord(), "Printer Driver") != 0;
        MessageBoxA(owner,
                    ja ? "\x82\xb1\x82\xcc\x8b\x40\x8a\x42\x82\xc9\x82\xcd\x90\xdd\x92\xe8\x89\xe6\x96\xca\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
                       : "This machine has no set-up of its own.",
                    m.szName, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // The set-up works on a copy, so when it reports no change the listed record keeps its values.
    MachineRecord copy = m;
    copy.pPrivate = NULL;
    int changed = jPdeviceSetupMachine(&copy, owner);
    if (changed) {
        // The list keeps the record as the module stores it (its resolution may have changed).
        copy.pPrivate = NULL;
        copy.szName[sizeof copy.szName - 1] = 0;
        // Just these three fields are taken over; the name, model and the rest of the listed
        // record stay.
        m.nDpiX = copy.nDpiX;
        m.nDpiY = copy.nDpiY;
        m.nSpoolMode = copy.nSpoolMode;
    }
    return changed;
}

// Windows printers only; other machines give NULL. The caller owns the movable block and frees it.
KVAPI HGLOBAL jdxPdevMcnGetDevMode(HMCNDIR dir, int index)
{
    if (!valid(dir, index) || !jPdeviceIsWinPrinter(&dir->machines[(size_t)index]))
        return NULL;
    return printerDevMode(dir, dir->machines[(size_t)index]);
}

KVAPI HGLOBAL jdxPdevMcnGetDevNames(HMCNDIR dir, int index)
{
    if (!valid(dir, index))
        return NULL;
    MachineRecord& m = dir->machines[(size_t)index];
    char device[260], port[260];
    if (!jPdeviceIsWinPrinter(&m) || !jPdeviceGetPort(&m, device, port))
        return NULL;
    const char driver[] = "winspool";
    size_t dl = strlen(driver) + 1, nl = strlen(device) + 1, pl = strlen(port) + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + dl + nl + pl);
    auto* dn = mem ? static_cast<DEVNAMES*>(GlobalLock(mem)) : NULL;
    if (!dn) {
        if (mem)
            GlobalFree(mem);
        return NULL;
    }
    char* base = reinterpret_cast<char*>(dn);
    // Offsets count from the start of the block, past the 8 bytes of DEVNAMES. The driver name
    // takes 9 bytes with its terminator, so the device starts at 17; a device called Laser takes
    // 6, putting the port at 23.
    dn->wDriverOffset = sizeof(DEVNAMES);
    dn->wDeviceOffset = static_cast<WORD>(sizeof(DEVNAMES) + dl);
    dn->wOutputOffset = static_cast<WORD>(sizeof(DEVNAMES) + dl + nl);
    dn->wDefault = 0;
    memcpy(base + dn->wDriverOffset, driver, dl);
    memcpy(base + dn->wDeviceOffset, device, nl);
    memcpy(base + dn->wOutputOffset, port, pl);
    GlobalUnlock(mem);
    return mem;
}

KVAPI int jdxPdevMcnGetDevicePort(HMCNDIR dir, int index, int, char* device, char* port)
{
    // Cleared before the checks, so a refused call leaves empty strings instead of old contents.
    if (device)
        device[0] = 0;
    if (port)
        port[0] = 0;
    if (!valid(dir, index) || !device || !port)
        return 0;
    MachineRecord copy = dir->machines[(size_t)index];
    copy.pPrivate = NULL;
    return jPdeviceGetPort(&copy, device, port);
}

// Removes the entry from this list only; the module and the stored settings stay on disk, and
// reopening the folder finds the machine again. Later entries move down: after deleting 2, the
// former 3 answers to 2.
KVAPI int jdxPdevMcnDelete(HMCNDIR dir, int index)
{
    if (!valid(dir, index))
        return 0;
    dir->machines.erase(dir->machines.begin() + index);
    return 1;
}

KVAPI int jdxPdevScanMachine(const char* folder)
{
    // The machines are found anew every time a machine list opens: the scan tells how many.
    HMCNDIR dir = jdxPdevMcnOpenDir(folder, 7);
    if (!dir)
        return 0;
    // Counting costs a full open, with every module loaded and unloaded; a folder that cannot be
    // opened counts as 0.
    int n = jdxPdevMcnGetNum(dir);
    jdxPdevMcnClose(dir);
    return n;
}

// Returns the index of the new last entry, or -1 on failure. The list keeps its own copy without
// pPrivate.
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
