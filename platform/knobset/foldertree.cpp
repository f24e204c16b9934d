// Knobset's folder tree: a tree view of the drives and their folders, filled as the user opens
// a branch. A folder the user selects is reported to the parent (JKS_NOTIFY code 4 with its
// path); message 0xB00E (0, path) opens the branches down to a folder and selects it.
#include <windows.h>
#include <commctrl.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jknobset.h"

namespace {

const char kPrevProp[] = "jFOT_PrevProc";

struct FolderNotify {
    NMHDR hdr;
    const char* pszFolder;
};

// The path of an item: the drive item's text ("C:") and every folder name below it.
std::string pathOf(HWND tree, HTREEITEM item)
{
    std::vector<std::string> parts;
    for (HTREEITEM i = item; i; i = TreeView_GetParent(tree, i)) {
        char text[MAX_PATH] = "";
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = i;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        parts.emplace_back(text);
    }
    std::string p;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        p += *it;
        p += '\\';
    }
    if (parts.size() > 1 && !p.empty())
        p.pop_back();  // "C:\" for a drive, "C:\a\b" below it
    return p;
}

bool hasSubfolder(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool any = false;
    do {
        any = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..");
    } while (!any && FindNextFileA(h, &fd));
    FindClose(h);
    return any;
}

HTREEITEM insert(HWND tree, HTREEITEM parent, const char* text, bool children)
{
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    ins.item.pszText = const_cast<char*>(text);
    ins.item.cChildren = children ? 1 : 0;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

// The sub-folders of an item, sorted, once.
void fill(HWND tree, HTREEITEM item)
{
    if (TreeView_GetChild(tree, item))
        return;
    std::string folder = pathOf(tree, item);
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..") &&
                folder.size() + 1 + strlen(fd.cFileName) < MAX_PATH)
                names.emplace_back(fd.cFileName);
        } while (names.size() < 5000 && FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    for (const std::string& n : names)
        insert(tree, item, n.c_str(), hasSubfolder(folder + "\\" + n));
    if (names.empty()) {
        TVITEMA tv = {};
        tv.mask = TVIF_CHILDREN;
        tv.hItem = item;
        tv.cChildren = 0;
        SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    }
}

// The sub-folders read again: folders made or removed since the branch was filled show.
void refill(HWND tree, HTREEITEM item)
{
    for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetChild(tree, item))
        TreeView_DeleteItem(tree, c);
    TVITEMA tv = {};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = item;
    tv.cChildren = 1;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    fill(tree, item);
}

void fillDrives(HWND tree)
{
    DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        if (!(drives & (1u << d)))
            continue;
        char root[4] = {char('A' + d), ':', '\\', 0};
        UINT type = GetDriveTypeA(root);
        if (type == DRIVE_NO_ROOT_DIR)
            continue;
        char text[3] = {char('A' + d), ':', 0};
        insert(tree, TVI_ROOT, text, true);
    }
}

HTREEITEM childNamed(HWND tree, HTREEITEM parent, const std::string& name)
{
    HTREEITEM c = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
    for (; c; c = TreeView_GetNextSibling(tree, c)) {
        char text[MAX_PATH] = "";
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = c;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (lstrcmpiA(text, name.c_str()) == 0)
            return c;
    }
    return nullptr;
}

// Opens the branches down to a folder and selects the deepest one found; 1 when the whole
// path was found.
int showFolder(HWND tree, const char* path)
{
    if (!path)
        return 0;
    size_t n = strnlen(path, MAX_PATH * 2);
    if (n < 2 || n >= MAX_PATH * 2 || path[1] != ':')
        return 0;
    std::string p(path, n);
    std::vector<std::string> parts;
    parts.push_back(p.substr(0, 2));
    size_t at = 2;
    while (at < p.size()) {
        while (at < p.size() && p[at] == '\\')
            ++at;
        size_t end = at;
        while (end < p.size() && p[end] != '\\')
            end += IsDBCSLeadByte(BYTE(p[end])) && end + 1 < p.size() ? 2 : 1;
        if (end > at)
            parts.push_back(p.substr(at, end - at));
        at = end;
    }
    HTREEITEM item = nullptr, found = nullptr;
    bool whole = true;
    for (const std::string& part : parts) {
        if (item) {
            fill(tree, item);
            TreeView_Expand(tree, item, TVE_EXPAND);
        }
        HTREEITEM c = childNamed(tree, item, part);
        if (!c && item) {
            // Made after the branch was read?
            refill(tree, item);
            TreeView_Expand(tree, item, TVE_EXPAND);
            c = childNamed(tree, item, part);
        }
        if (!c) {
            whole = false;
            break;
        }
        found = item = c;
    }
    if (found) {
        TreeView_SelectItem(tree, found);
        TreeView_EnsureVisible(tree, found);
    }
    return found && whole ? 1 : 0;
}

LRESULT CALLBACK treeProc(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC prev = reinterpret_cast<WNDPROC>(GetPropA(tree, kPrevProp));
    if (msg == JKS_FOT_SETFOLDER)
        return showFolder(tree, reinterpret_cast<const char*>(lParam));
    if (msg == WM_NCDESTROY) {
        RemovePropA(tree, kPrevProp);
        SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    }
    return prev ? CallWindowProcA(prev, tree, msg, wParam, lParam) : DefWindowProcA(tree, msg, wParam, lParam);
}

}  // namespace

KVAPI HWND jFOT_Create(HWND parent, HINSTANCE instance, int id)
{
    if (!parent)
        return nullptr;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                    TVS_SHOWSELALWAYS,
                                0, 0, 0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    if (!tree)
        return nullptr;
    SetPropA(tree, kPrevProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(tree, GWLP_WNDPROC)));
    SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeProc));
    fillDrives(tree);
    return tree;
}

KVAPI int jFOT_Notify(WPARAM wParam, LPARAM lParam, IMalloc* malloc)
{
    (void)wParam;
    (void)malloc;  // the tree keeps no shell item lists: nothing is allocated through it
    NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
    if (!h || !h->hwndFrom)
        return 0;
    HWND tree = h->hwndFrom;
    switch (h->code) {
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        NMTREEVIEWA* tv = reinterpret_cast<NMTREEVIEWA*>(lParam);
        // Read once: the tree also opens branches itself to show a selected row, and a branch
        // read again then would take that row away under it.
        if (tv->action & TVE_EXPAND)
            fill(tree, tv->itemNew.hItem);
        return 1;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        NMTREEVIEWA* tv = reinterpret_cast<NMTREEVIEWA*>(lParam);
        // Only what the user chose is reported; a folder shown on request is not.
        if (tv->action != TVC_BYMOUSE && tv->action != TVC_BYKEYBOARD)
            return 1;
        std::string path = pathOf(tree, tv->itemNew.hItem);
        FolderNotify n = {{tree, UINT_PTR(GetDlgCtrlID(tree)), JKS_TN_OPENFINDER}, path.c_str()};
        SendMessageA(GetParent(tree), JKS_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
        return 1;
    }
    }
    return 0;
}
