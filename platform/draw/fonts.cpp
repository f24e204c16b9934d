// Draw: the font registry - group headings, font files and the TrueType faces the GDI offers.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawint.h"

static_assert(sizeof(FontRegistInfo) == 304, "font registration record");

namespace {

struct FontEntry {
    int nKind;
    std::string name;
    std::string path;
    int nClass;
    int nStyle;
    std::shared_ptr<const FnxFace> fnx;  // kind 12: the font's outlines
};

std::vector<FontEntry> g_reg;
int g_current = -1;
// The last FNX lookup: most texts of a drawing share a face. Reset when the registry changes.
std::string g_lastFnxName;
std::shared_ptr<const FnxFace> g_lastFnx;
bool g_lastFnxValid = false;

void registryChanged()
{
    g_lastFnxValid = false;
    g_lastFnx.reset();
    fontCacheClear();  // advance widths of a face name may now come from another font
}

int CALLBACK collectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM lp)
{
    if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == '@')
        return 1;
    auto* names = reinterpret_cast<std::vector<std::string>*>(lp);
    names->push_back(lf->lfFaceName);
    return 1;
}

}  // namespace

KVAPI int jFontClear(void)
{
    g_reg.clear();
    g_current = -1;
    registryChanged();
    return 1;
}

// where: -2 appends, an index inserts before that entry. Returns the entry's number or -1.
KVAPI int jFontRegist(int where, FontRegistInfo info)
{
    if (info.nKind != 1 && info.nKind != 11 && info.nKind != 12)
        return -1;
    info.szName[31] = 0;
    info.szPath[259] = 0;
    if (info.nKind != 1 && !info.szName[0])
        return -1;
    FontEntry e{info.nKind, info.szName, info.szPath, info.nClass, info.nStyle, nullptr};
    // An FNX font is read and checked now: a file that cannot be read or is damaged is not
    // registered, so no text ever names a font that cannot draw.
    if (info.nKind == 12 && !(e.fnx = fnxFaceLoad(info.szPath)))
        return -1;
    registryChanged();
    if (where == -2 || where < 0 || where >= static_cast<int>(g_reg.size())) {
        g_reg.push_back(e);
        return static_cast<int>(g_reg.size()) - 1;
    }
    g_reg.insert(g_reg.begin() + where, e);
    if (g_current >= where)
        ++g_current;
    return where;
}

// Registers the system's TrueType faces of a class: 4 Japanese (Shift-JIS character set),
// 3 western. Faces already registered are skipped. Returns the number added.
KVAPI int jFontRegistTTF(FontRegistInfo info)
{
    if (info.nKind != 21 || (info.nClass != 3 && info.nClass != 4))
        return 0;
    HDC dc = GetDC(NULL);
    if (!dc)
        return 0;
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfCharSet = info.nClass == 4 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    std::vector<std::string> names;
    EnumFontFamiliesExA(dc, &lf, collectFace, reinterpret_cast<LPARAM>(&names), 0);
    ReleaseDC(NULL, dc);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    int added = 0;
    for (const std::string& n : names) {
        if (jFontGetFontNum(n.c_str()) >= 0)
            continue;
        g_reg.push_back({21, n, "", info.nClass, info.nStyle ? info.nStyle : 1, nullptr});
        ++added;
    }
    return added;
}

std::shared_ptr<const FnxFace> fnxFaceByName(const char* name)
{
    const char* n = name ? name : "";
    if (g_lastFnxValid && g_lastFnxName == n)
        return g_lastFnx;
    g_lastFnx.reset();
    for (const FontEntry& e : g_reg)
        if (e.nKind == 12 && e.name == n) {
            g_lastFnx = e.fnx;
            break;
        }
    g_lastFnxName = n;
    g_lastFnxValid = true;
    return g_lastFnx;
}

KVAPI int jFontGetFontNum(const char* name)
{
    if (!name || !name[0])
        return -1;
    for (size_t i = 0; i < g_reg.size(); ++i)
        if (g_reg[i].nKind != 1 && g_reg[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The font's name; "" for a heading, NULL for no entry.
KVAPI const char* jFontGetFontName(int number)
{
    if (number < 0 || number >= static_cast<int>(g_reg.size()))
        return NULL;
    return g_reg[number].nKind == 1 ? "" : g_reg[number].name.c_str();
}

KVAPI int jFontSetCurrent(int number)
{
    if (number < 0 || number >= static_cast<int>(g_reg.size()) || g_reg[number].nKind == 1)
        return 0;
    g_current = number;
    return 1;
}

KVAPI int jFontGetCurrent(void)
{
    return g_current;
}

KVAPI int jFontGetRegistNum(void)
{
    return static_cast<int>(g_reg.size());
}

KVAPI int jFontGetInfo(FontInfo* out, int index)
{
    if (!out || index < 0 || index >= static_cast<int>(g_reg.size()))
        return 0;
    memset(out, 0, sizeof *out);
    out->nKind = g_reg[index].nKind;
    jStrCopyBounded(out->szName, sizeof out->szName, g_reg[index].name.c_str());
    out->nClass = g_reg[index].nClass;
    return 1;
}
