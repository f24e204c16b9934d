// The font list file and the registration of the fonts at start-up.
#include "fontlist.h"

#include <string.h>

#include <string>

#include "jbase.h"
#include "trans.h"

namespace {

constexpr int kLineV1 = 80;   // lines of up to 79 characters, fixed columns
constexpr int kLineV2 = 512;  // lines of up to 511 characters

// Left trim of blanks and the double-byte blank.
const char* trimLeft(const char* p)
{
    for (;;) {
        if (*p == ' ' || *p == '\t')
            ++p;
        else if (static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40)
            p += 2;
        else
            return p;
    }
}

// The text up to the next ";" (or the end), and where the next field starts (NULL: no ";").
std::string field(const char* p, const char** next)
{
    const char* end = p;
    while (*end && *end != ';')
        end = IsDBCSLeadByteEx(932, static_cast<BYTE>(*end)) && end[1] ? end + 2 : end + 1;
    if (next)
        *next = *end == ';' ? end + 1 : NULL;
    return std::string(p, end);
}

// Text of a fixed column up to its ";": empty when the line is shorter.
std::string column(const char* line, size_t col)
{
    return strlen(line) > col ? field(line + col, NULL) : std::string();
}

int styleOf(const std::string& number)
{
    size_t i = number.find_last_of("0123456789");
    return i != std::string::npos && number[i] == '2' ? 1 : 2;
}

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = strlen(prefix);
    return s.size() >= n && _strnicmp(s.c_str(), prefix, n) == 0;
}

bool hasDrive(const std::string& s)
{
    return s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' && s[2] == '\\';
}

std::string joinFolder(const std::string& folder, const std::string& name)
{
    std::string p = folder;
    if (!p.empty()) {
        const char* last = CharPrevExA(932, p.c_str(), p.c_str() + p.size(), 0);
        if (!(last == p.c_str() + p.size() - 1 && *last == '\\'))
            p += '\\';
    }
    return p + name;
}

// A record for the drawing library; false when the name or the path does not fit.
bool makeRecord(int kind, const std::string& name, const std::string& path, int cls, int style, FontRegistInfo* r)
{
    memset(r, 0, sizeof *r);
    if (path.size() >= sizeof r->szPath)
        return false;
    r->nKind = kind;
    jStrCopyBounded(r->szName, sizeof r->szName, name.c_str());
    memcpy(r->szPath, path.c_str(), path.size() + 1);
    r->nClass = cls;
    r->nStyle = style;
    return kind == 1 || r->szName[0];
}

struct ListFile {
    HANDLE h;
    explicit ListFile(const char* path)
        : h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL))
    {
    }
    ~ListFile()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

}  // namespace

unsigned char jFontListEncodeByte(unsigned char plain)
{
    return static_cast<unsigned char>((plain ^ 0x5A) + 0x33);
}

unsigned char jFontListDecodeByte(unsigned char stored)
{
    return static_cast<unsigned char>((stored - 0x33) ^ 0x5A);
}

int jFontListReadLine(HANDLE file, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    int n = 0;
    for (;;) {
        BYTE b = 0;
        DWORD got = 0;
        bool read = ReadFile(file, &b, 1, &got, NULL) && got == 1;
        if (read)
            b = jFontListDecodeByte(b);
        if (n >= size - 1 || !read || b == '\r' || b == '\n' || b == 0) {
            if (n == 0 && read)
                continue;
            buffer[n] = 0;
            return n;
        }
        buffer[n++] = static_cast<char>(b);
    }
}

int jFontListVersion(const char* path)
{
    if (!path)
        return 0;
    ListFile f(path);
    if (f.h == INVALID_HANDLE_VALUE)
        return 0;
    char line[kLineV2];
    while (jFontListReadLine(f.h, line, sizeof line) > 0) {
        if (strncmp(line, "[FILEVER]=2000", 14) == 0)
            return 2;
        if (strncmp(line, "[FILEVER]=3000", 14) == 0)
            return 3;
    }
    return 1;
}

int jFontListRead(const char* path, const char* fontFolder, std::vector<FontRegistInfo>* out)
{
    if (!path || !out)
        return 0;
    out->clear();
    const int version = jFontListVersion(path);
    if (version == 0)
        return 0;
    if (version == 3)
        return 1;  // no block of such a file is read
    ListFile f(path);
    if (f.h == INVALID_HANDLE_VALUE)
        return 0;
    const std::string folder = fontFolder ? fontFolder : "";
    const bool folderIsRoot = hasDrive(folder) || folder.compare(0, 2, "\\\\") == 0;
    const int size = version == 1 ? kLineV1 : kLineV2;
    char buf[kLineV2];
    bool inGroup = false;
    FontRegistInfo r;
    while (jFontListReadLine(f.h, buf, size) > 0) {
        if (version == 1) {
            if (strncmp(buf, "[FONT]", 6) == 0) {
                if (jFontListReadLine(f.h, buf, size) <= 0)
                    break;
                if (makeRecord(1, column(buf, 4), "", 0, 1, &r))
                    out->push_back(r);
                inGroup = true;
            } else if (strncmp(buf, "    END_BLOCK;", 14) == 0) {
                inGroup = false;
            } else if (inGroup) {
                std::string file = column(buf, 4), name = column(buf, 54), style = column(buf, 75);
                std::string full = file;
                if (folderIsRoot)
                    full = hasDrive(file) ? joinFolder(folder, file.substr(3)) : joinFolder(folder, file);
                std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : std::string();
                int kind = _stricmp(ext.c_str(), ".FNX") == 0 ? 12 : 11;
                if (makeRecord(kind, name, full, 13, styleOf(style), &r))
                    out->push_back(r);
            }
            continue;
        }
        const char* line = trimLeft(buf);
        if (strncmp(line, "[FONT]", 6) == 0) {
            if (makeRecord(1, field(trimLeft(line + 6), NULL), "", 0, 1, &r))
                out->push_back(r);
            inGroup = true;
        } else if (strncmp(line, "END_BLOCK", 9) == 0) {
            inGroup = false;
        } else if (inGroup) {
            const char* p = line;
            std::string f4[4];
            int n = 0;
            while (n < 4 && p) {
                const char* next = NULL;
                f4[n] = field(trimLeft(p), &next);
                if (!next)
                    break;
                ++n;
                p = next;
            }
            if (n < 4)
                continue;  // fewer than four ";": no font line
            int kind = startsWithNoCase(f4[0], "FNX") ? 12 : 11;
            std::string full = f4[3].find(':') != std::string::npos ? f4[3] : joinFolder(folder, f4[3]);
            if (makeRecord(kind, f4[2], full, 13, styleOf(f4[1]), &r))
                out->push_back(r);
        }
    }
    return 1;
}

int jFontListLoad(const char* path, const char* fontFolder)
{
    if (!path || !fontFolder)
        return 0;
    jFontClear();
    const bool japanese = jTransGetLang() == 1;
    FontRegistInfo group;
    if (japanese) {
        makeRecord(1, jTransText("日本語TrueType一覧表", NULL), "", 0, 1, &group);
        jFontRegist(-2, group);
        FontRegistInfo ttf = {21, "", "", 4, 1};
        jFontRegistTTF(ttf);
    }
    makeRecord(1, jTransText("欧文TrueType一覧表", NULL), "", 0, 1, &group);
    jFontRegist(-2, group);
    FontRegistInfo western = {21, "", "", 3, 1};
    jFontRegistTTF(western);
    if (japanese) {
        std::vector<FontRegistInfo> fonts;
        jFontListRead(path, fontFolder, &fonts);
        // A font file the library cannot read is refused by it and left out.
        for (const FontRegistInfo& r : fonts)
            jFontRegist(-2, r);
    }
    int current = -1;
    if (japanese) {
        current = jFontGetFontNum("ＭＳ ゴシック");
        if (current < 0)
            current = 1;
    } else {
        current = jFontGetFontNum("Arial");
        if (current < 0)
            current = jFontGetFontNum("Century");
        if (current < 0)
            current = 1;
    }
    jFontSetCurrent(current);
    return 1;
}
