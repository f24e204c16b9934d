// The settings store: a tree of directories with keys, kept in a plain text file. This part
// holds the tree and parses and formats its text; regsfile.cpp reads and writes the file, so
// the parser stays free of windows and can be fed any bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "baseint.h"
#include "jbase.h"
#include "jregs.h"
#include "regsint.h"

namespace {

struct RegsKey {
    std::string name;
    std::string value;
};

// The tree is flat: nesting exists only in the path text, so "\DEVICE\PRINTER" may have an entry
// while "\DEVICE" has none.
struct RegsDir {
    std::string path;  // "\DEVICE\PRINTER"; the root is "\"
    std::vector<RegsKey> keys;
};

struct RegsStore {
    std::string file;  // "" = memory only
    std::vector<RegsDir> dirs;  // in creation order, which is the writing order
    // Always an absolute path from resolve; it may name a directory that has no entry yet.
    std::string current = "\\";
};

// The handle callers hold: the tag text first, so it can be told from a text parameter.
struct RegsRecord {
    char tag[8];
    // Allocated with new, while the record itself comes from jMemAlloc, so jRegsClose releases
    // each in its own way.
    RegsStore* store;
};
#ifdef _WIN32
// Eight tag bytes and a four-byte pointer: this holds only where pointers are 32 bits wide.
static_assert(sizeof(RegsRecord) == 12, "handle record");
#endif

// Every entry point taking a handle goes through this check first. Five bytes are compared so that
// the terminating zero counts too: a text merely starting with "REGS" is refused.
RegsStore* storeOf(RegsHandle regs)
{
    auto* rec = static_cast<RegsRecord*>(regs);
    if (!rec || memcmp(rec->tag, "REGS", 5) != 0)
        return NULL;
    return rec->store;
}

// Case-insensitive in ASCII letters only; double-byte characters compare as they are.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        // The second byte of a double-byte character can have the value of a letter a to z;
        // folding it would make two different characters equal, so the pair is compared exactly
        // and stepped over.
        if (jStrIsLead(x)) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// Absolute path of dir against the current one; "." and empty parts are dropped.
std::string resolve(const RegsStore& s, const char* dir)
{
    // A leading backslash starts from nothing, anything else from the current path. With "\DEVICE"
    // current, "PRINTER\.\A" gives "\DEVICE\PRINTER\A"; NULL or "" gives the current path itself.
    // ".." has no special meaning and becomes an ordinary name.
    std::string path = (dir && dir[0] == '\\') ? std::string() : s.current;
    std::string part;
    auto flushPart = [&]() {
        if (!part.empty() && part != ".") {
            if (path.empty() || path.back() != '\\')
                path += '\\';
            path += part;
        }
        part.clear();
    };
    for (const char* p = dir ? dir : ""; *p; ++p) {
        unsigned char c = *p;
        // A second byte can equal the backslash, so both bytes are taken together and never split
        // the part.
        if (jStrIsLead(c) && p[1]) {
            part += *p;
            part += *++p;
            continue;
        }
        if (c == '\\')
            flushPart();
        else
            part += *p;
    }
    flushPart();
    // Only an absolute path without any part, such as "\", ends up empty here; it is the root.
    return path.empty() ? "\\" : path;
}

// The pointer goes into the vector and is good only until a directory is added or the list is
// cleared.
RegsDir* findDir(RegsStore& s, const std::string& path)
{
    for (auto& d : s.dirs)
        if (sameName(d.path, path))
            return &d;
    return NULL;
}

// Finds or appends, which keeps one entry per path regardless of letter case. Appending may move
// all entries, so pointers and references from earlier calls must not be used afterwards.
RegsDir& makeDir(RegsStore& s, const std::string& path)
{
    if (RegsDir* d = findDir(s, path))
        return *d;
    s.dirs.push_back(RegsDir{path, {}});
    return s.dirs.back();
}

// Accepts a NULL directory so that callers can pass findDir's result straight in: a missing
// directory reads as one without the key. The key itself must not be NULL.
RegsKey* findKey(RegsDir* d, const char* key)
{
    if (!d)
        return NULL;
    for (auto& k : d->keys)
        if (sameName(k.name, key))
            return &k;
    return NULL;
}

// Refuses names that parse would not read back as the same key: a leading '[' or ';' makes the
// line a directory or a comment, '=' would end the name early, and a line end would split the
// line.
bool validKey(const char* key)
{
    if (!key || !key[0] || key[0] == '[' || key[0] == ';')
        return false;
    return strpbrk(key, "=\r\n") == NULL;
}

// True when child lies below parent ("\A\B" below "\A").
bool below(const std::string& child, const std::string& parent)
{
    // A path is never below itself. For other parents the byte after the prefix must be a
    // backslash, which keeps "\ABC" from counting as below "\A".
    if (parent == "\\")
        return child.size() > 1;
    if (child.size() <= parent.size() + 1 || child[parent.size()] != '\\')
        return false;
    return sameName(child.substr(0, parent.size()), parent);
}

// Reads lines into the store, carrying the directory of the last accepted header in dir. Repeated
// headers merge into one entry, and keys before the first header are dropped. The text needs no
// terminating zero, as size alone bounds it.
bool parse(RegsStore& s, const char* text, size_t size)
{
    RegsDir* dir = NULL;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string line(text + pos, end - pos);
        pos = end;
        // Swallows a whole run of line ends, so CR LF, a lone CR or LF and blank lines all work
        // alike.
        while (pos < size && (text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The last ']' closes the header, so a name may contain one. For "[\DEVICE]" close is
            // 8 and the 7 characters from index 1 are the path; the shortest header accepted is
            // "[\]", the root.
            size_t close = line.rfind(']');
            if (close == std::string::npos || close < 2 || line[1] != '\\')
                continue;  // not a directory line: skipped like a comment
            dir = &makeDir(s, resolve(s, line.substr(1, close - 1).c_str()));
            continue;
        }
        // The first '=' splits the line, so "A=B=C" is key "A" with value "B=C".
        size_t eq = line.find('=');
        if (!dir || eq == std::string::npos || eq == 0)
            continue;
        std::string name = line.substr(0, eq);
        // A repeated key keeps its first place and spelling but takes the last value.
        if (RegsKey* k = findKey(dir, name.c_str()))
            k->value = line.substr(eq + 1);
        else
            dir->keys.push_back(RegsKey{name, line.substr(eq + 1)});
    }
    return true;
}

}  // namespace

// Builds a handle from text; NULL text gives an empty store. No file is attached until regsSetFile
// is called.
RegsHandle regsOpenText(const char* text, size_t size)
{
    auto* rec = static_cast<RegsRecord*>(jMemAlloc(sizeof(RegsRecord)));
    if (!rec)
        return NULL;
    RegsStore* s = new (std::nothrow) RegsStore;
    if (!s) {
        jMemFree(rec);
        return NULL;
    }
    // Strings and vectors throw when memory runs out; the exception is turned into NULL here,
    // after both allocations are released. The tag is written only once the store is complete.
    try {
        parse(*s, text ? text : "", text ? size : 0);
    } catch (...) {
        delete s;
        jMemFree(rec);
        return NULL;
    }
    memcpy(rec->tag, "REGS", 5);
    rec->store = s;
    return rec;
}

int regsSetFile(RegsHandle regs, const char* path)
{
    RegsStore* s = storeOf(regs);
    if (!s)
        return 0;
    // Only remembers the path, with NULL meaning memory only; nothing is read or written.
    s->file = path ? path : "";
    return 1;
}

// The pointer belongs to the store and lasts until regsSetFile or jRegsClose.
const char* regsFile(RegsHandle regs)
{
    RegsStore* s = storeOf(regs);
    return s ? s->file.c_str() : NULL;
}

// The counterpart of parse: replaces *text with full-path headers and their keys in stored order.
// Comments of a file that was read are not kept, since parse skips them.
int regsFormat(RegsHandle regs, std::string* text)
{
    RegsStore* s = storeOf(regs);
    if (!s || !text)
        return 0;
    *text = "; Kavira settings\r\n";
    for (const auto& d : s->dirs) {
        *text += "[" + d.path + "]\r\n";
        for (const auto& k : d.keys)
            *text += k.name + "=" + k.value + "\r\n";
    }
    return 1;
}

KVAPI int jRegsClose(RegsHandle regs)
{
    RegsStore* s = storeOf(regs);
    if (!s)
        return 0;
    // Changes not flushed before this are lost, as closing does not write the file.
    delete s;
    auto* rec = static_cast<RegsRecord*>(regs);
    memset(rec, 0, sizeof *rec);  // a stale handle no longer reads as one
    jMemFree(rec);
    return 1;
}

KVAPI int jRegsClear(RegsHandle regs)
{
    RegsStore* s = storeOf(regs);
    if (!s)
        return 0;
    // The file name stays, so a later flush still concerns the same file.
    s->dirs.clear();
    s->current = "\\";
    return 1;
}

KVAPI int jRegsOpenDirectory(RegsHandle regs, const char* dir)
{
    RegsStore* s = storeOf(regs);
    if (!s || !dir)
        return 0;
    s->current = resolve(*s, dir);
    return 1;
}

KVAPI int jRegsGetDirectory(RegsHandle regs, char* out, int size)
{
    RegsStore* s = storeOf(regs);
    if (!s || !out || size < 1)
        return 0;
    jStrCopyBounded(out, (size_t)size, s->current.c_str());
    // 0 also reports a path that was cut: "\DEVICE" has 7 bytes and needs a size of 8 for its
    // terminating zero.
    return static_cast<int>(s->current.size()) < size;
}

KVAPI int jRegsDirExists(RegsHandle regs, const char* dir)
{
    RegsStore* s = storeOf(regs);
    if (!s)
        return 0;
    std::string path = resolve(*s, dir);
    // An entry below the path is enough: "\DEVICE" exists when only "\DEVICE\PRINTER" is stored.
    // An entry without keys counts as well.
    for (const auto& d : s->dirs)
        if (sameName(d.path, path) || below(d.path, path))
            return 1;
    return 0;
}

namespace {

// Names of the direct sub-directories of the current directory, in creation order.
std::vector<std::string> subDirs(const RegsStore& s)
{
    std::vector<std::string> names;
    for (const auto& d : s.dirs) {
        if (!below(d.path, s.current))
            continue;
        // The root already ends in the separator, other paths need one more step. With "\DEVICE"
        // current, from is 8 and "\DEVICE\PRINTER\A" yields "PRINTER"; deeper entries repeat that
        // name, hence the duplicate check.
        size_t from = s.current == "\\" ? 1 : s.current.size() + 1;
        size_t cut = d.path.find('\\', from);
        std::string name = d.path.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        bool seen = false;
        for (const auto& n : names)
            seen = seen || sameName(n, name);
        if (!seen)
            names.push_back(name);
    }
    return names;
}

}  // namespace

KVAPI int jRegsGetDirCount(RegsHandle regs)
{
    RegsStore* s = storeOf(regs);
    return s ? static_cast<int>(subDirs(*s).size()) : 0;
}

KVAPI int jRegsGetDirName(RegsHandle regs, int index, char* out, int size)
{
    RegsStore* s = storeOf(regs);
    if (!s || !out || size < 1)
        return 0;
    // The list is rebuilt on each call, so an index holds only while no directory is added or
    // cleared and the current one stays.
    auto names = subDirs(*s);
    if (index < 0 || index >= static_cast<int>(names.size()))
        return 0;
    jStrCopyBounded(out, size < 64 ? (size_t)size : 64, names[index].c_str());
    return 1;
}

KVAPI int jRegsGetString(RegsHandle regs, const char* key, char* out, int size)
{
    RegsStore* s = storeOf(regs);
    if (!s || !key || !out || size < 1)
        return 0;
    RegsKey* k = findKey(findDir(*s, s->current), key);
    if (!k)
        return 0;
    // A value cut to the buffer never ends in half a double-byte character.
    jStrCopyBounded(out, (size_t)size, k->value.c_str());
    return 1;
}

KVAPI int jRegsGetInt(RegsHandle regs, const char* key, int* value)
{
    RegsStore* s = storeOf(regs);
    if (!s || !key || !value)
        return 0;
    RegsKey* k = findKey(findDir(*s, s->current), key);
    if (!k)
        return 0;
    // Leading digits only, with an optional sign; saturated so a long number cannot overflow.
    const char* p = k->value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        // Stopping at 2147483648, one above the largest int, lets "-2147483648" come out exactly;
        // the positive case is lowered by one below.
        if (n > 2147483648LL)
            n = 2147483648LL;
    }
    if (negative)
        n = -n;
    if (n > 2147483647LL)
        n = 2147483647LL;
    *value = static_cast<int>(n);
    return 1;
}

KVAPI int jRegsSetString(RegsHandle regs, const char* key, const char* value)
{
    RegsStore* s = storeOf(regs);
    if (!s || !validKey(key) || !value || strpbrk(value, "\r\n"))
        return 0;
    // Reached only after all checks, so a refused write creates no directory. '=' is allowed in
    // the value because parse splits at the first one.
    RegsDir& d = makeDir(*s, s->current);
    if (RegsKey* k = findKey(&d, key))
        k->value = value;
    else
        d.keys.push_back(RegsKey{key, value});
    return 1;
}

KVAPI int jRegsSetInt(RegsHandle regs, const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return jRegsSetString(regs, key, text);
}

KVAPI int jRegsDeleteKey(RegsHandle regs, const char* key)
{
    RegsStore* s = storeOf(regs);
    if (!s || !key)
        return 0;
    RegsDir* d = findDir(*s, s->current);
    if (!d)
        return 0;
    // The directory entry stays even when its last key goes, and is then written as a bare header.
    for (size_t i = 0; i < d->keys.size(); ++i)
        if (sameName(d->keys[i].name, key)) {
            d->keys.erase(d->keys.begin() + i);
            return 1;
        }
    return 0;
}

// A sub-directory's state lives in its key "STATE" (0 active, anything else switched off), so
// the store file stays plain text; a directory without the key is active.
KVAPI int jRegsGetDirState(RegsHandle regs, const char* dir)
{
    RegsStore* s = storeOf(regs);
    if (!s || !dir)
        return -1;
    // Neither lookup creates anything, so a missing directory reports 0, active.
    RegsDir* d = findDir(*s, resolve(*s, dir));
    RegsKey* k = findKey(d, "STATE");
    if (!k)
        return 0;
    return atoi(k->value.c_str());
}

KVAPI int jRegsSetDirState(RegsHandle regs, const char* dir, int state)
{
    RegsStore* s = storeOf(regs);
    if (!s || !dir)
        return 0;
    // Creates the directory when missing, without changing the current one.
    RegsDir& d = makeDir(*s, resolve(*s, dir));
    char text[16];
    snprintf(text, sizeof text, "%d", state);
    if (RegsKey* k = findKey(&d, "STATE"))
        k->value = text;
    else
        d.keys.push_back(RegsKey{"STATE", text});
    return 1;
}
