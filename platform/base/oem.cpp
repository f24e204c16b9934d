// Language and product texts of the installation.
//
// Both come from "Base.ini" in the folder of the process's program, section [Oem]:
//   Product=KaviraPro
//   Language=japanese      (empty or missing: the caller decides by the system language)
// A missing file or key gives the defaults below, so a plain installation needs no file.
#include <windows.h>

#include <string.h>

#include "baseint.h"
#include "jbase.h"

namespace {

constexpr char kDefaultProduct[] = "KaviraPro";
constexpr char kDefaultLanguage[] = "";

// One buffer per text: callers keep the pointer while they compare it.
char g_product[64];
char g_language[64];

}  // namespace

int baseFileBesideProgram(const char* name, char* out, size_t size)
{
    DWORD n = GetModuleFileNameA(NULL, out, static_cast<DWORD>(size));
    if (n == 0 || n >= size)
        return 0;
    // Cut after the last backslash, stepping over double-byte characters.
    char* cut = NULL;
    for (char* p = out; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    if (!cut)
        return 0;
    size_t len = strlen(name) + 1;
    if (static_cast<size_t>(cut + 1 - out) + len > size)
        return 0;
    memcpy(cut + 1, name, len);
    return 1;
}

KVAPI const char* jOemText(int which)
{
    char path[MAX_PATH];
    int havePath = baseFileBesideProgram("Base.ini", path, sizeof path);
    if (which == 0) {
        if (havePath)
            GetPrivateProfileStringA("Oem", "Product", kDefaultProduct, g_product, sizeof g_product, path);
        else
            lstrcpynA(g_product, kDefaultProduct, sizeof g_product);
        return g_product;
    }
    if (which == 1) {
        if (havePath)
            GetPrivateProfileStringA("Oem", "Language", kDefaultLanguage, g_language, sizeof g_language, path);
        else
            lstrcpynA(g_language, kDefaultLanguage, sizeof g_language);
        return g_language;
    }
    return "";
}

KVAPI int jLangIsJapanese(const char* langText, unsigned sysLangId)
{
    // A text chooses by itself, compared exactly ("Japanese" is not it); an empty text
    // leaves the choice to the system's default language.
    if (!langText || !langText[0])
        return sysLangId == 0x0411 ? 1 : 0;
    return strcmp(langText, "japanese") == 0 ? 1 : 0;
}

KVAPI int jLangDecideJapanese(void)
{
    return jLangIsJapanese(jOemText(1), GetSystemDefaultLangID());
}
