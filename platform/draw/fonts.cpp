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

// Face names as the registry and documents keep them: Shift-JIS, whatever the system's code
// page (a Japanese face enumerated through the ANSI functions of a western system came back
// as question marks). A name Shift-JIS cannot hold is left out.
int CALLBACK collectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp)
{
    if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == L'@')
        return 1;
    char name[LF_FACESIZE * 2];
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, lf->lfFaceName, -1, name, sizeof name, NULL, &lossy);
    if (n <= 1 || lossy || n > 32)
        return 1;
    reinterpret_cast<std::vector<std::string>*>(lp)->push_back(name);
    return 1;
}

int CALLBACK countTrueType(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM lp)
{
    if (type & TRUETYPE_FONTTYPE)
        ++*reinterpret_cast<int*>(lp);
    return 1;
}

// Whether the system has a TrueType face of that name, asked once per name.
struct FaceCache {
    CRITICAL_SECTION lock;
    std::unordered_map<std::wstring, bool> known;
    FaceCache() { InitializeCriticalSection(&lock); }
};

FaceCache& faceCache()
{
    static FaceCache c;
    return c;
}

bool systemHasFace(const wchar_t* name)
{
    FaceCache& c = faceCache();
    EnterCriticalSection(&c.lock);
    auto it = c.known.find(name);
    bool found = it != c.known.end() && it->second;
    bool asked = it != c.known.end();
    LeaveCriticalSection(&c.lock);
    if (asked)
        return found;
    int n = 0;
    if (HDC dc = CreateCompatibleDC(NULL)) {
        LOGFONTW lf;
        memset(&lf, 0, sizeof lf);
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, name, LF_FACESIZE);
        EnumFontFamiliesExW(dc, &lf, countTrueType, reinterpret_cast<LPARAM>(&n), 0);
        DeleteDC(dc);
    }
    EnterCriticalSection(&c.lock);
    c.known[name] = n > 0;
    LeaveCriticalSection(&c.lock);
    return n > 0;
}

}  // namespace

int fontSystemFace(const char* face, LOGFONTW* lf)
{
    static const wchar_t kFallback[] = L"ＭＳ ゴシック";
    wchar_t name[LF_FACESIZE] = L"";
    if (face && face[0] && !MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, face, -1, name, LF_FACESIZE))
        name[0] = 0;
    const bool found = name[0] && systemHasFace(name);
    lstrcpynW(lf->lfFaceName, found ? name : kFallback, LF_FACESIZE);
    lf->lfCharSet = found ? DEFAULT_CHARSET : SHIFTJIS_CHARSET;
    return found ? 1 : 0;
}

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
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfCharSet = info.nClass == 4 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    std::vector<std::string> names;
    EnumFontFamiliesExW(dc, &lf, collectFace, reinterpret_cast<LPARAM>(&names), 0);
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
