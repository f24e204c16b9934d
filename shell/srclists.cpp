// The default template-source lists of the source selectors (illustrations; image templates),
// kept in the shell so that the selector's editor can restore them as the frame builds them.
#include "lists.h"

#include <stdio.h>

#include "jbase.h"
#include "jtessel.h"
#include "trans.h"

namespace {

// Only the caption goes through jTransText; the folder is stored as given. Index -1 appends, and
// the zeroed record leaves nId at 0.
void addSource(HMTBUF list, const char* folder, const char* name)
{
    FolderItem it = {};
    jStrCopyBounded(it.szFolder, sizeof it.szFolder, folder);
    jStrCopyBounded(it.szName, sizeof it.szName, jTransText(name, NULL));
    jFolderListSetItem(list, -1, &it);
}

// The joined path is built in a buffer of twice MAX_PATH; addSource then bounds it to the size of
// szFolder.
void addSub(HMTBUF list, const char* dir, const char* sub, const char* name)
{
    char folder[2 * MAX_PATH];
    snprintf(folder, sizeof folder, "%s\\%s", dir, sub);
    addSource(list, folder, name);
}

}  // namespace

// dir matters only for the Japanese list; the other list has the single entry for C:\. The list is
// not cleared first and no folder is checked for existence.
int jTmplAddIllustSourcesIn(HMTBUF list, const char* dir, int japanese)
{
    if (!list)
        return 0;
    if (japanese) {
        addSub(list, dir, "カラーイラスト", "カラーイラスト");
        addSub(list, dir, "イラスト", "イラスト");
        addSub(list, dir, "テンプレート", "テンプレート");
        addSource(list, "C:\\", "外部メディア");
    } else {
        addSource(list, "C:\\", "External media");
    }
    return 1;
}

int jTmplAddImageSourcesIn(HMTBUF list, const char* dir, int japanese)
{
    if (!list)
        return 0;
    if (japanese) {
        char base[2 * MAX_PATH];
        // This folder is both an entry of its own and the parent of the next two, so it is built
        // once and passed to addSub in place of dir.
        snprintf(base, sizeof base, "%s\\画像テンプレート", dir);
        addSource(list, base, "画像テンプレート");
        addSub(list, base, "ジャバラテンプレート", "ジャバラテンプレート");
        addSub(list, base, "地図テンプレート", "地図テンプレート");
    } else {
        addSource(list, "C:\\", "External media");
    }
    return 1;
}

int jTmplAddIllustSources(HMTBUF list, HINSTANCE instance)
{
    char dir[MAX_PATH];
    // On failure dir becomes an empty string, because the call below formats it in the Japanese
    // case and needs a terminated text.
    if (!jmtGetModuleDirectory(instance, dir))
        dir[0] = 0;
    return jTmplAddIllustSourcesIn(list, dir, jTransGetLang() == 1);
}

int jTmplAddImageSources(HMTBUF list, HINSTANCE instance)
{
    char dir[MAX_PATH];
    if (!jmtGetModuleDirectory(instance, dir))
        dir[0] = 0;
    return jTmplAddImageSourcesIn(list, dir, jTransGetLang() == 1);
}
