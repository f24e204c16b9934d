// The font list file and the registration of the fonts at start-up.
#include "fontlist.h"

#include <string.h>

#include <string>

#include "jbase.h"
#include "trans.h"

namespace {

constexpr DWORD kMaxListFile = 4u << 20;  // far more than any list of fonts

// The whole list file; false when it cannot be opened or read or is larger than any list.
bool readList(const char* path, std::vector<unsigned char>* out)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0, size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxListFile;
    if (ok) {
        out->resize(size);
        DWORD got = 0;
        ok = size == 0 || (ReadFile(h, out->data(), size, &got, NULL) && got == size);
    }
    CloseHandle(h);
    return ok;
}

}  // namespace

int jFontListVersion(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!path || !readList(path, &bytes))
        return 0;
    return jFontListVersionOf(bytes.data(), bytes.size());
}

int jFontListRead(const char* path, const char* fontFolder, std::vector<FontRegistInfo>* out)
{
    if (!path || !out)
        return 0;
    out->clear();
    std::vector<unsigned char> bytes;
    if (!readList(path, &bytes))
        return 0;
    return jFontListParse(bytes.data(), bytes.size(), fontFolder, out);
}

int jFontListLoad(const char* path, const char* fontFolder)
{
    if (!path || !fontFolder)
        return 0;
    jFontClear();
    const bool japanese = jTransGetLang() == 1;
    FontRegistInfo group;
    if (japanese) {
        jFontListHeading(jTransText("日本語TrueType一覧表", NULL), &group);
        jFontRegist(-2, group);
        FontRegistInfo ttf = {21, "", "", 4, 1};
        jFontRegistTTF(ttf);
    }
    jFontListHeading(jTransText("欧文TrueType一覧表", NULL), &group);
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
