// The font list's text over buffers: the byte transform, lines, the version and the font
// entries of its blocks (no windows: the file side and the registration are fontlist.cpp's).
#include <string.h>

#include <string>

#include "fontlist.h"
#include "jbase.h"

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
        end = jStrIsLead(static_cast<unsigned char>(*end)) && end[1] ? end + 2 : end + 1;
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
    return s.size() >= n && jStrCmpNI(s.c_str(), prefix, static_cast<int>(n)) == 0;
}

bool hasDrive(const std::string& s)
{
    return s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' && s[2] == '\\';
}

// The folder and the name with one "\" between them (a trail byte 0x5C of a double-byte last
// character is no separator).
std::string joinFolder(const std::string& folder, const std::string& name)
{
    std::string p = folder;
    if (!p.empty()) {
        size_t last = 0;
        for (size_t i = 0; i < p.size(); i += jStrIsLead(static_cast<unsigned char>(p[i])) && i + 1 < p.size() ? 2 : 1)
            last = i;
        if (!(last == p.size() - 1 && p[last] == '\\'))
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

}  // namespace

unsigned char jFontListEncodeByte(unsigned char plain)
{
    return static_cast<unsigned char>((plain ^ 0x5A) + 0x33);
}

unsigned char jFontListDecodeByte(unsigned char stored)
{
    return static_cast<unsigned char>((stored - 0x33) ^ 0x5A);
}

int jFontListReadLine(const unsigned char* data, size_t size, size_t* pos, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize < 1 || !pos)
        return 0;
    int n = 0;
    for (;;) {
        const bool read = data && *pos < size;
        unsigned char b = 0;
        if (read)
            b = jFontListDecodeByte(data[(*pos)++]);
        if (n >= bufferSize - 1 || !read || b == '\r' || b == '\n' || b == 0) {
            if (n == 0 && read)
                continue;
            buffer[n] = 0;
            return n;
        }
        buffer[n++] = static_cast<char>(b);
    }
}

int jFontListVersionOf(const unsigned char* data, size_t size)
{
    char line[kLineV2];
    size_t pos = 0;
    while (jFontListReadLine(data, size, &pos, line, sizeof line) > 0) {
        if (strncmp(line, "[FILEVER]=2000", 14) == 0)
            return 2;
        if (strncmp(line, "[FILEVER]=3000", 14) == 0)
            return 3;
    }
    return 1;
}

int jFontListParse(const unsigned char* data, size_t size, const char* fontFolder, std::vector<FontRegistInfo>* out)
{
    if (!out)
        return 0;
    out->clear();
    const int version = jFontListVersionOf(data, size);
    if (version == 3)
        return 1;  // no block of such a file is read
    const std::string folder = fontFolder ? fontFolder : "";
    const bool folderIsRoot = hasDrive(folder) || folder.compare(0, 2, "\\\\") == 0;
    const int lineSize = version == 1 ? kLineV1 : kLineV2;
    char buf[kLineV2];
    size_t pos = 0;
    bool inGroup = false;
    FontRegistInfo r;
    while (jFontListReadLine(data, size, &pos, buf, lineSize) > 0) {
        if (version == 1) {
            if (strncmp(buf, "[FONT]", 6) == 0) {
                if (jFontListReadLine(data, size, &pos, buf, lineSize) <= 0)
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
                const bool fnx = file.size() >= 4 && jStrCmpNI(file.c_str() + file.size() - 4, ".FNX", 4) == 0;
                if (makeRecord(fnx ? 12 : 11, name, full, 13, styleOf(style), &r))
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

int jFontListHeading(const char* name, FontRegistInfo* r)
{
    return makeRecord(1, name ? name : "", "", 0, 1, r) ? 1 : 0;
}
