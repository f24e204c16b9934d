/*
 * Wraps Win32 ANSI calls that read the registered owner, query printers and their paper, create
 * temporary files and delete folder trees. The functions share no state and can be called in any
 * order; each returns 1 for success and 0 for failure. Texts go into buffers owned by the caller,
 * whose sizes are not passed in: 260 bytes for most, 64 for a paper name. The printer queries ask
 * for the size of the printer record first, then fetch it, and copy what they need before the
 * record is freed.
 */
#include "sysutil.h"
#include "jbase.h"

#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int readValue(HKEY key, const char* name, char* out)
{
    char buf[260] = {0};
    // One byte less than the buffer is offered, because a registry string may be stored without
    // its NUL. A longer value makes the query fail, and out is then left untouched.
    DWORD size = sizeof buf - 1, type = 0;
    if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return 0;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return 0;
    buf[sizeof buf - 1] = 0;
    jStrCopyBounded(out, 260, buf);
    return 1;
}

}  // namespace

// Returns 1 only when both values were read; after a 0 one of the buffers may still have been
// filled. The second parameter is not used.
int jSysGetRegisteredOwner(char* owner, char*, char* organisation)
{
    OSVERSIONINFOA vi;
    std::memset(&vi, 0, sizeof vi);
    // GetVersionExA fails unless the record's size is set first.
    vi.dwOSVersionInfoSize = sizeof vi;
    GetVersionExA(&vi);
    // Platform 1 is the Windows 95 family, which keeps these values under a different key from
    // Windows NT.
    const char* path = vi.dwPlatformId == 1 ? "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\"
                                            : "SOFTWARE\\MICROSOFT\\Windows NT\\CurrentVersion\\";
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    const int a = readValue(key, "RegisteredOwner", owner);
    const int b = readValue(key, "RegisteredOrganization", organisation);
    RegCloseKey(key);
    return a && b ? 1 : 0;
}

int jSysGetDefaultPrinter(char* name, char* port)
{
    char entry[512] = {0};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    if (!entry[0])
        return 0;
    // name,driver,port: at most three fields.
    char* fields[3] = {entry, NULL, NULL};
    // Cuts the entry in place at its first two commas. "Office,winspool,Ne00:" gives "Office",
    // "winspool" and "Ne00:". A missing comma ends the loop and leaves the later fields NULL, so
    // the port comes out empty.
    for (int i = 1; i < 3; ++i) {
        char* comma = std::strchr(fields[i - 1], ',');
        if (!comma)
            break;
        *comma = 0;
        fields[i] = comma + 1;
    }
    jStrCopyBounded(name, 260, fields[0]);
    if (port)
        jStrCopyBounded(port, 260, fields[2] ? fields[2] : "");
    return 1;
}

int jPrnGetNames(const char* printer, char* name, char* port, char* driver)
{
    if (!printer || !printer[0])
        return 0;
    PRINTER_DEFAULTSA defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    HANDLE h = NULL;
    if (!OpenPrinterA(const_cast<char*>(printer), &h, &defaults))
        return 0;
    DWORD need = 0;
    // Called without a buffer only to learn the size; the failure is expected and need receives
    // the byte count.
    GetPrinterA(h, 2, NULL, 0, &need);
    int ok = 0;
    if (need > 0) {
        std::vector<BYTE> buf(need);
        if (GetPrinterA(h, 2, buf.data(), need, &need)) {
            const PRINTER_INFO_2A* pi = reinterpret_cast<const PRINTER_INFO_2A*>(buf.data());
            // The record's strings lie inside buf, so they are copied out before it goes out of
            // scope.
            jStrCopyBounded(name, 260, pi->pPrinterName);
            jStrCopyBounded(port, 260, pi->pPortName);
            jStrCopyBounded(driver, 260, pi->pDriverName);
            ok = 1;
        }
    }
    ClosePrinter(h);
    return ok;
}

int jFileMakeTempName(const char* subFolder, char* path, const char* prefix)
{
    if (!path || !prefix)
        return 0;
    char folder[MAX_PATH] = {0};
    const DWORD n = GetTempPathA(sizeof folder, folder);
    // A result as large as the buffer or larger is the size needed, not a path written.
    if (n == 0 || n >= sizeof folder)
        return 0;
    if (subFolder && subFolder[0]) {
        char joined[MAX_PATH];
        // GetTempPathA ends its path with a backslash, so none is added here.
        const int w = std::snprintf(joined, sizeof joined, "%s%s", folder, subFolder);
        // GetTempFileNameA accepts no folder longer than MAX_PATH - 14 characters, as it has to
        // add a file name.
        if (w < 0 || w >= static_cast<int>(sizeof joined) - 14)
            return 0;
        // Creates one level only; the parent of the last folder in subFolder must exist.
        if (GetFileAttributesA(joined) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(joined, NULL))
            return 0;
        std::snprintf(folder, sizeof folder, "%s", joined);
    }
    // With 0 as the number, Windows picks an unused name and creates an empty file under it. The
    // caller owns that file, and path needs MAX_PATH bytes.
    return GetTempFileNameA(folder, prefix, 0, path) != 0 ? 1 : 0;
}

// Empties the folder depth first, because RemoveDirectoryA takes only empty folders. It stops at
// the first failure, and what was deleted before that stays deleted.
int jDirDeleteTree(const char* folder)
{
    if (!folder || !folder[0])
        return 0;
    char pattern[MAX_PATH];
    if (std::snprintf(pattern, sizeof pattern, "%s\\*", folder) >= static_cast<int>(sizeof pattern))
        return 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    int ok = 1;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Following these two entries would lead the recursion back into this folder or up
            // into its parent.
            if (!std::strcmp(fd.cFileName, ".") || !std::strcmp(fd.cFileName, ".."))
                continue;
            char child[MAX_PATH];
            if (std::snprintf(child, sizeof child, "%s\\%s", folder, fd.cFileName) >= static_cast<int>(sizeof child)) {
                ok = 0;
                break;
            }
            // Tested before the directory case, since a junction carries both attributes and would
            // otherwise be descended into.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A junction or link: remove the link itself, never what it points at.
                ok = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(child) : DeleteFileA(child);
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ok = jDirDeleteTree(child);
            } else {
                ok = DeleteFileA(child) ? 1 : 0;
            }
        } while (ok && FindNextFileA(h, &fd));
        // The search handle is closed before the folder is removed, as an open one can keep the
        // folder in place.
        FindClose(h);
    }
    if (!ok)
        return 0;
    return RemoveDirectoryA(folder) ? 1 : 0;
}

// Finds the paper whose number equals dmPaperSize in the driver's list and reads its name and size
// at the same index. The three outputs are optional, and none is written when the result is 0.
int jWinPrnGetPaper(const DEVMODEA* dm, const char* pszPrinter, char* pszPaperName, POINT* pSize,
                    int* pOrientation)
{
    if (!dm || !pszPrinter)
        return 0;
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSA pdef = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterA(const_cast<char*>(pszPrinter), &hPrinter, &pdef))
        return 0;
    DWORD need = 0;
    GetPrinterA(hPrinter, 2, NULL, 0, &need);
    std::vector<BYTE> info2(need ? need : 1);
    if (!need || !GetPrinterA(hPrinter, 2, info2.data(), need, &need)) {
        ClosePrinter(hPrinter);
        return 0;
    }
    const PRINTER_INFO_2A* pi = reinterpret_cast<const PRINTER_INFO_2A*>(info2.data());
    const char* name = pi->pPrinterName ? pi->pPrinterName : pszPrinter;
    const char* port = pi->pPortName ? pi->pPortName : "";
    // DeviceCapabilities answers -1 on failure; a non-positive count means no papers at all.
    int n = DeviceCapabilitiesA(name, port, DC_PAPERNAMES, NULL, dm);
    int found = -1;
    std::vector<WORD> papers;
    std::vector<char> names;
    std::vector<POINT> sizes;
    if (n > 0) {
        papers.resize(n);
        names.resize(static_cast<size_t>(n) * 64);
        sizes.resize(n);
        int np = DeviceCapabilitiesA(name, port, DC_PAPERS, reinterpret_cast<char*>(papers.data()), dm);
        int nn = DeviceCapabilitiesA(name, port, DC_PAPERNAMES, names.data(), dm);
        int ns = DeviceCapabilitiesA(name, port, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), dm);
        // Only indexes that all three lists filled are searched. With n = 5 and one call answering
        // -1, m is -1 and the loop does not run.
        int m = n;
        if (np < m) m = np;
        if (nn < m) m = nn;
        if (ns < m) m = ns;
        for (int i = 0; i < m; ++i) {
            if (papers[i] == dm->dmPaperSize) {
                found = i;
                break;
            }
        }
    }
    ClosePrinter(hPrinter);
    if (found < 0)
        return 0;
    if (pszPaperName) {
        // Driver paper names fill 64 bytes and need not end in NUL.
        const char* src = &names[static_cast<size_t>(found) * 64];
        // At most 63 characters plus the NUL are written, so 64 bytes are enough for the caller.
        size_t len = strnlen(src, 63);
        memcpy(pszPaperName, src, len);
        pszPaperName[len] = '\0';
    }
    // DC_PAPERSIZE reports tenths of a millimetre: A4 is 2100 by 2970.
    if (pSize)
        *pSize = sizes[found];
    if (pOrientation)
        *pOrientation = dm->dmOrientation;
    return 1;
}
