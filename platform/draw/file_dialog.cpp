// The library's file dialog over the common open and save dialogs.
#include <windows.h>
#include <commdlg.h>

#include <string.h>

#include <string>
#include <vector>

#include "file_internal.h"
#include "drawint.h"

namespace {

// Turns the table of format records into an open or save dialog, and the user's answer back into a
// kind. jFileOpen builds one list of entries, flattens it into the dialog's filter text and later
// looks up the chosen entry in the same list by the dialog's filter index, so list and text must
// keep the same order. The folder kept here is the state shared between calls: jFileSetPath writes
// it, jFileOpen starts the dialog there, and an empty string means no preference.
char g_folder[MAX_PATH];

struct Entry {
    std::string name;
    std::string patterns;
    DFKIND kind;      // DFK_ANY for "all files", 0 for "every supported kind"
    const char* ext;  // default extension, or NULL
};

// "Name|patterns|" into its two halves; '|' bytes inside double-byte characters stay.
int splitFilter(const char* filter, std::string* name, std::string* patterns)
{
    std::string parts[2];
    int part = 0;
    // For "PNG (*.PNG)|*.png|" the first bar switches to the patterns and the second ends the
    // loop, so text after it is ignored. A missing last bar does no harm, since the end of the
    // string stops the loop too.
    for (const char* p = filter; *p && part < 2; ++p) {
        if (IsDBCSLeadByte(BYTE(*p)) && p[1]) {
            parts[part] += p[0];
            parts[part] += p[1];
            ++p;
        } else if (*p == '|') {
            ++part;
        } else {
            parts[part] += *p;
        }
    }
    if (parts[0].empty() || parts[1].empty())
        return 0;
    *name = parts[0];
    *patterns = parts[1];
    return 1;
}

std::vector<Entry> buildEntries(int mode, DFKIND set)
{
    std::vector<Entry> list;
    std::string all;
    for (int i = 0; i < fileKindCount(); ++i) {
        const FileFinfo* r = fileKindRecord(i);
        DFKIND k = fileKindOf(r);
        if (!(set & k))
            continue;
        // A save offers only what the library writes.
        if (mode == DFO_SAVE && !(r->wFlags & DFF_WRITE))
            continue;
        Entry e;
        if (!splitFilter(r->szFilter, &e.name, &e.patterns))
            continue;
        e.kind = k;
        e.ext = r->szExt;
        if (!all.empty())
            all += ';';
        all += e.patterns;
        list.push_back(e);
    }
    // With a single kind the combined entry would only repeat it. Its kind 0 tells jFileOpen that
    // this entry names no kind of its own.
    if (mode != DFO_SAVE && list.size() > 1)
        list.insert(list.begin(), Entry{fileJapanese() ? "対応するすべてのﾌｧｲﾙ" : "All supported files", all, 0, nullptr});
    // Also added when no kind matched, so the dialog has at least one filter to show.
    if ((set & DFK_ANY) || list.empty())
        list.push_back(Entry{fileJapanese() ? "すべてのﾌｧｲﾙ (*.*)" : "All files (*.*)", "*.*", DFK_ANY, nullptr});
    return list;
}

std::string filterText(const std::vector<Entry>& list)
{
    // The dialog reads pairs of terminated strings up to an empty one, hence the extra zero byte
    // at the end. The zeros are appended as characters because appending "" would add nothing.
    std::string s;
    for (const Entry& e : list) {
        s += e.name;
        s += '\0';
        s += e.patterns;
        s += '\0';
    }
    s += '\0';
    return s;
}

int hasExt(const char* path)
{
    char ext[16];
    return filePathExt(path, ext, sizeof ext);
}

}  // namespace

KVAPI int jFileSetPath(const char* folder)
{
    drawRecord("jFileSetPath %s", folder ? folder : "(null)");
    if (!folder) {
        g_folder[0] = 0;
        return 1;
    }
    // A folder that does not fit with its terminator is refused and the previous one stays.
    if (strlen(folder) >= sizeof g_folder)
        return 0;
    strcpy(g_folder, folder);
    return 1;
}

KVAPI DFKIND jFileOpen(HWND owner, int mode, DWORD kindLo, DWORD kindHi, char* path, DWORD lastLo, DWORD lastHi)
{
    drawRecord("jFileOpen %#x %#lx %#lx %#lx %#lx", mode, static_cast<unsigned long>(kindLo),
               static_cast<unsigned long>(kindHi), static_cast<unsigned long>(lastLo), static_cast<unsigned long>(lastHi));
    if (!path || (mode != DFO_OPEN && mode != DFO_SAVE && mode != DFO_TEXT))
        return DFK_UNKNOWN;
    if (owner && !IsWindow(owner))
        owner = nullptr;
    DFKIND set = DFKIND(kindLo) | DFKIND(kindHi) << 32;
    DFKIND last = DFKIND(lastLo) | DFKIND(lastHi) << 32;
    std::vector<Entry> list = buildEntries(mode, set);
    std::string filter = filterText(list);

    // Filter indexes count from one: list[2] is index 3. A last kind of 0, or one not in the list,
    // leaves the first entry selected.
    DWORD index = 1;
    for (size_t i = 0; last && i < list.size(); ++i)
        if (list[i].kind == last)
            index = DWORD(i + 1);

    char file[MAX_PATH];
    size_t n = strnlen(path, MAX_PATH);
    // Text with no terminator within MAX_PATH bytes is not used as a suggested name; the dialog
    // then starts with an empty one.
    if (n >= MAX_PATH)
        n = 0;
    memcpy(file, path, n);
    file[n] = 0;

    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = index;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = g_folder[0] ? g_folder : nullptr;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    BOOL ok;
    if (mode == DFO_SAVE) {
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        ok = GetSaveFileNameA(&ofn);
    } else {
        ofn.Flags |= OFN_FILEMUSTEXIST;
        ok = GetOpenFileNameA(&ofn);
    }
    // Cancelling leaves the caller's path as it was.
    if (!ok || !file[0])
        return DFK_UNKNOWN;

    const Entry* chosen = nullptr;
    if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= list.size())
        chosen = &list[ofn.nFilterIndex - 1];
    if (mode == DFO_SAVE && chosen && chosen->ext && chosen->ext[0] && !hasExt(file)) {
        size_t len = strlen(file), el = strlen(chosen->ext);
        // Counts the dot and keeps a byte for the terminator: 255 + 1 + 3 = 259 still fits the 260
        // bytes. The return comes before path is written.
        if (len + 1 + el >= MAX_PATH)
            return DFK_UNKNOWN;
        file[len] = '.';
        memcpy(file + len + 1, chosen->ext, el + 1);
    }
    strcpy(path, file);

    // The name outranks the filter: a .jpg typed under the PNG filter gives the JPEG kind,
    // provided the caller asked for that kind.
    DFKIND byPath = jDCL_FilePathToID(file);
    if (byPath != DFK_UNKNOWN && (set & byPath) == byPath)
        return byPath;
    if (chosen && chosen->kind)
        return chosen->kind;
    // "Every supported kind" with a name of no known kind.
    if (set & DFK_ANY)
        return DFK_ANY;
    // Skips the combined entry and "all files", so the answer is the first real kind in dialog
    // order.
    for (const Entry& e : list)
        if (e.kind && e.kind != DFK_ANY)
            return e.kind;
    return DFK_UNKNOWN;
}
