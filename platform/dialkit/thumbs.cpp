// Dialkit's thumbnail browser: a list view of the pictures and documents of one folder. The
// thumbnails are made by Draw's file previews in short slices on the window's own thread, so a
// large folder fills in while the window keeps answering; they stay in the image list while
// the folder is shown. A file no reader can show gets a plain tile with its extension.
#include <windows.h>
#include <commctrl.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jdialkit.h"
#include "jdrawfile.h"

namespace {

const char kClass[] = "DIALKIT_THUMBS";
// Window property that holds the pointer to the window's DbwRec.
const char kProp[] = "DIALKIT_THUMBS_REC";
constexpr int kListId = 1;
constexpr UINT_PTR kTimer = 1;
constexpr DWORD kSliceMs = 25;      // work per slice: the queue is looked at between slices
// JDBW_ADDEXT returns 0 once this many are stored, even for an extension already in the list.
constexpr int kMaxExts = 32;
constexpr int kMaxFiles = 20000;    // a folder bigger than this shows its first files only
// Sides in pixels of the square thumbnails; the plain tiles use the same side because they share
// the image list.
constexpr int kLargeSide = 96;
constexpr int kSmallSide = 56;
constexpr UINT kDbwSlice = WM_APP + 0x1F00;

// Entry i of the items belongs to row i of the list view, so the two must be filled and emptied
// together.
struct ThumbItem {
    std::string path;   // full path
    int nImage;         // image-list index, -1 until made
};

// State of one browser window, made in WM_CREATE, found through the window property and deleted in
// WM_DESTROY. Items before nNext have had their thumbnail made; those from nNext on still show a
// plain tile. Image indexes here are good only for the current hImages.
struct DbwRec {
    HWND hList;
    HIMAGELIST hImages;
    int nSize;                       // 0 large, 1 small
    int nNext;                       // next item whose thumbnail is to be made
    bool bLoading;
    int nPending;                    // slices posted and not yet run (at most 1)
    std::string folder;
    std::vector<std::string> exts;   // lower case, no dot
    std::vector<ThumbItem> items;
    std::vector<std::pair<std::string, int>> genericTiles;  // extension -> image index
};

int side(const DbwRec* r)
{
    return r->nSize == 1 ? kSmallSide : kLargeSide;
}

// Null until WM_CREATE has stored the record and again once WM_DESTROY has removed it. Messages
// arrive at both times, which is why the handlers test the pointer.
DbwRec* recOf(HWND hwnd)
{
    return hwnd ? static_cast<DbwRec*>(GetPropA(hwnd, kProp)) : nullptr;
}

// Changes A to Z only, whatever the locale. Extensions from the owner and from file names both
// pass through here, so a plain comparison can match them.
std::string lower(const char* s)
{
    std::string t;
    for (; *s; ++s)
        t += (*s >= 'A' && *s <= 'Z') ? char(*s + 32) : *s;
    return t;
}

// The extension after the last dot of a file name (double-byte safe), lower case; "" when none.
std::string extOf(const char* name)
{
    // CharNextExA steps over both bytes of a double-byte character, so a second byte that equals a
    // backslash isn't taken for one. A backslash forgets the dots before it: "x.tar.gz" gives
    // "gz", "a.b\file" gives "".
    const char* dot = nullptr;
    for (const char* p = name; *p; p = CharNextExA(CP_ACP, p, 0)) {
        if (*p == '.')
            dot = p;
        else if (*p == '\\')
            dot = nullptr;
    }
    return dot ? lower(dot + 1) : std::string();
}

// Positive height makes the rows run bottom-up, and 32 bits a pixel leaves no padding. The filled
// header goes back to the caller so that the preview can be told the layout of the bits. The
// caller owns the bitmap; null means failure.
HBITMAP makeDib(int w, int h, void** bits, BITMAPINFO* bi)
{
    memset(bi, 0, sizeof *bi);
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = h;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A plain tile: light grey page with a border and the extension written on it.
HBITMAP genericTile(int s, const std::string& ext)
{
    void* bits = nullptr;
    BITMAPINFO bi;
    HBITMAP bmp = makeDib(s, s, &bits, &bi);
    if (!bmp)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT rc = {0, 0, s, s};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Margins are a sixth of the side left and right, a twelfth above and below: a side of 96
    // gives a page from (16, 8) to (80, 88).
    RECT page = {s / 6, s / 12, s - s / 6, s - s / 12};
    HBRUSH fill = CreateSolidBrush(RGB(236, 236, 236));
    FillRect(dc, &page, fill);
    DeleteObject(fill);
    FrameRect(dc, &page, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // A file without an extension gets a question mark.
    std::string label = ext.empty() ? std::string("?") : ext;
    for (char& c : label)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(96, 96, 96));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, label.c_str(), -1, &page, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The bitmap must leave the DC before it is handed on, as GDI lets a bitmap be selected into
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

// Takes over the bitmap. ImageList_Add copies the pixels, so the bitmap is deleted whether or not
// the add worked. Returns -1 on failure.
int addBitmap(DbwRec* r, HBITMAP bmp)
{
    if (!bmp)
        return -1;
    int n = ImageList_Add(r->hImages, bmp, nullptr);
    DeleteObject(bmp);
    return n;
}

// Files with the same extension share one tile, drawn on first use. A failed tile isn't
// remembered, so the next call tries again.
int genericIndex(DbwRec* r, const std::string& ext)
{
    for (const auto& g : r->genericTiles)
        if (g.first == ext)
            return g.second;
    int n = addBitmap(r, genericTile(side(r), ext));
    if (n >= 0)
        r->genericTiles.emplace_back(ext, n);
    return n;
}

// The thumbnail of one file: Draw's preview, or the plain tile of its extension.
int makeThumb(DbwRec* r, const ThumbItem& it)
{
    const int s = side(r);
    void* bits = nullptr;
    BITMAPINFO bi;
    HBITMAP bmp = makeDib(s, s, &bits, &bi);
    // The preview draws straight into the DIB's memory. On success addBitmap disposes of the
    // bitmap; on failure it is deleted below and the shared tile is used.
    if (bmp && jFilePreviewDIBits(it.path.c_str(), 0, 0, bits, &bi)) {
        // The preview leaves the alpha bytes as they were; the image list draws them opaque.
        return addBitmap(r, bmp);
    }
    if (bmp)
        DeleteObject(bmp);
    return genericIndex(r, extOf(it.path.c_str()));
}

// Starts an empty image list at the current size. Indexes into the old list mean nothing
// afterwards, so the tiles are forgotten, the items go back to -1 and nNext to 0. Rows already in
// the list view must be given new indexes by the caller, who also starts the loading.
void resetImages(DbwRec* r)
{
    if (r->hImages)
        ImageList_Destroy(r->hImages);
    const int s = side(r);
    r->hImages = ImageList_Create(s, s, ILC_COLOR32, 16, 64);
    r->genericTiles.clear();
    ListView_SetImageList(r->hList, r->hImages, LVSIL_NORMAL);
    // The extra space around the icon leaves room for the file name: large icons get cells of 120
    // x 130, small ones 80 x 90.
    ListView_SetIconSpacing(r->hList, s + 24, s + 34);
    for (ThumbItem& it : r->items)
        it.nImage = -1;
    r->nNext = 0;
}

// The pending count keeps a single slice in the queue. Without it the timer and the running slices
// would each add their own, and other messages would wait behind several.
void scheduleSlice(HWND hwnd, DbwRec* r)
{
    if (r->bLoading && r->nPending == 0) {
        r->nPending = 1;
        PostMessageA(hwnd, kDbwSlice, 0, 0);
    }
}

void startLoading(HWND hwnd, DbwRec* r)
{
    // Continues from nNext. An empty folder is finished at once and gets neither timer nor slice.
    r->bLoading = r->nNext < int(r->items.size());
    if (r->bLoading)
        SetTimer(hwnd, kTimer, 200, nullptr);  // a safety net should a posted slice be lost
    // If a slice from the previous folder is still queued, nothing new is posted; that slice then
    // works on the new items.
    scheduleSlice(hwnd, r);
}

// A slice already in the queue can't be called back, but runSlice finds bLoading false and makes
// nothing.
void stopLoading(HWND hwnd, DbwRec* r)
{
    r->bLoading = false;
    KillTimer(hwnd, kTimer);
}

// One slice: thumbnails until the slice's time is used; the items still waiting keep their
// plain tile for now.
void runSlice(HWND hwnd, DbwRec* r)
{
    DWORD start = GetTickCount();
    // The clock is read after each thumbnail, so a slice makes at least one and may overrun by
    // part of one. At 10 ms each, the checks see 10, 20 and 30, and the slice ends after three.
    while (r->bLoading && r->nNext < int(r->items.size())) {
        ThumbItem& it = r->items[r->nNext];
        it.nImage = makeThumb(r, it);
        LVITEMA lv = {};
        lv.mask = LVIF_IMAGE;
        lv.iItem = r->nNext;
        lv.iImage = it.nImage;
        SendMessageA(r->hList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
        ++r->nNext;
        if (GetTickCount() - start >= kSliceMs)
            break;
    }
    // When loading was stopped with items left, scheduleSlice does nothing, so the work really
    // ends.
    if (r->nNext >= int(r->items.size()))
        stopLoading(hwnd, r);
    else
        scheduleSlice(hwnd, r);
}

bool acceptedExt(const DbwRec* r, const std::string& ext)
{
    return std::find(r->exts.begin(), r->exts.end(), ext) != r->exts.end();
}

// Shows the files of a folder; an unreadable folder shows an empty list. 1 / 0.
int showFolder(HWND hwnd, DbwRec* r, const char* folder)
{
    // Loading is stopped and both rows and items are emptied before anything can fail, so a
    // refused folder leaves an empty list and not the old one.
    stopLoading(hwnd, r);
    ListView_DeleteAllItems(r->hList);
    r->items.clear();
    // The bounded length accepts 1 to 519 bytes; 520 means that no end was found within the limit.
    size_t n = folder ? strnlen(folder, MAX_PATH * 2) : 0;
    if (!folder || n == 0 || n >= MAX_PATH * 2) {
        r->folder.clear();
        resetImages(r);
        return 0;
    }
    r->folder.assign(folder, n);
    // One trailing backslash is dropped because the joins below add their own: "C:\" becomes "C:"
    // and is searched as "C:\*".
    if (r->folder.back() == '\\')
        r->folder.pop_back();
    // Names are collected in the order the system returns them and sorted afterwards. In a folder
    // over the limit, the cut is therefore made before the sort.
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((r->folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop, continue jumps to the condition, so the next file is still
            // fetched.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            if (!acceptedExt(r, extOf(fd.cFileName)))
                continue;
            // A path the open notification cannot carry is not listed.
            if (r->folder.size() + 1 + strlen(fd.cFileName) >= sizeof(DbwOpenFile::szPath))
                continue;
            names.emplace_back(fd.cFileName);
        } while (int(names.size()) < kMaxFiles && FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    // Must come before the rows are inserted, since genericIndex adds its tiles to the new image
    // list.
    resetImages(r);
    // Painting is held back while the rows go in, and the list is redrawn once at the end.
    SendMessageA(r->hList, WM_SETREDRAW, FALSE, 0);
    for (const std::string& name : names) {
        // The item is added first and its index becomes the row number, which keeps rows and items
        // in step.
        r->items.push_back({r->folder + "\\" + name, -1});
        LVITEMA lv = {};
        lv.mask = LVIF_TEXT | LVIF_IMAGE;
        lv.iItem = int(r->items.size()) - 1;
        lv.pszText = const_cast<char*>(name.c_str());
        // A plain tile stands in until runSlice reaches the row.
        lv.iImage = genericIndex(r, extOf(name.c_str()));
        SendMessageA(r->hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lv));
    }
    SendMessageA(r->hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(r->hList, nullptr, TRUE);
    startLoading(hwnd, r);
    return 1;
}

// The index-th selected item, -1 when there is none.
int selectedItem(const DbwRec* r, int index)
{
    if (index < 0)
        return -1;
    // Starting at -1 makes the first search begin at the top. With rows 1 and 3 selected, index 0
    // gives 1, index 1 gives 3, and index 2 runs out and gives -1.
    int i = -1;
    for (int k = 0; k <= index; ++k) {
        i = ListView_GetNextItem(r->hList, i, LVNI_SELECTED);
        if (i < 0)
            return -1;
    }
    return i < int(r->items.size()) ? i : -1;
}

// Sent, not posted, because the record is on this stack and must last until the owner has read it.
// Item -1, from a double click on empty space or when no row has the focus, is ignored. The paths
// fit szPath, as showFolder leaves out longer ones.
void notifyOpen(HWND hwnd, DbwRec* r, int item)
{
    if (item < 0 || item >= int(r->items.size()))
        return;
    DbwOpenFile rec = {};
    rec.hdr.hwndFrom = hwnd;
    rec.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    rec.hdr.code = 1;
    lstrcpynA(rec.szPath, r->items[item].path.c_str(), sizeof rec.szPath);
    SendMessageA(GetParent(hwnd), JDBW_CTLNOTIFY, rec.hdr.idFrom, reinterpret_cast<LPARAM>(&rec));
}

LRESULT CALLBACK dbwProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DbwRec* r = recOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        r = new (std::nothrow) DbwRec();
        if (!r)
            return -1;
        r->hList = CreateWindowExA(0, WC_LISTVIEWA, "",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS,
                                   0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(kListId),
                                   reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance, nullptr);
        // Returning -1 makes CreateWindowExA fail, so jDbwCreate returns null. The property isn't
        // set yet, so the WM_DESTROY that follows finds no record and can't delete it twice.
        if (!r->hList) {
            delete r;
            return -1;
        }
        SetPropA(hwnd, kProp, r);
        resetImages(r);
        return 0;
    }
    case WM_DESTROY:
        if (r) {
            // The order matters. The property goes first so that messages sent while the child
            // list is torn down find no record. The image list is detached before it is destroyed,
            // because a list view destroys the one it still holds.
            stopLoading(hwnd, r);
            RemovePropA(hwnd, kProp);
            ListView_SetImageList(r->hList, nullptr, LVSIL_NORMAL);
            if (r->hImages)
                ImageList_Destroy(r->hImages);
            delete r;
        }
        return 0;
    case WM_SIZE:
        if (r)
            MoveWindow(r->hList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Passes the focus on to the list, so that arrow keys and Enter work there.
        if (r)
            SetFocus(r->hList);
        return 0;
    case WM_TIMER:
        if (r && wParam == kTimer)
            scheduleSlice(hwnd, r);
        return 0;
    case kDbwSlice:
        if (r) {
            // Cleared before the slice runs; otherwise scheduleSlice would refuse to post the next
            // one and loading would end after a single slice.
            r->nPending = 0;
            runSlice(hwnd, r);
        }
        return 0;
    case WM_NOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (!r || !h || h->hwndFrom != r->hList)
            break;
        if (h->code == NM_DBLCLK) {
            notifyOpen(hwnd, r, reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
            return 0;
        }
        // Enter opens the focused row only, even when several are selected.
        if (h->code == LVN_KEYDOWN && reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_RETURN) {
            notifyOpen(hwnd, r, ListView_GetNextItem(r->hList, -1, LVNI_FOCUSED));
            return 0;
        }
        if (h->code == NM_CUSTOMDRAW) {
            // The owner's colour hook: it sees the list's drawing as this control's.
            NMLVCUSTOMDRAW cd = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            // The sender is changed in a copy, so the list's own record keeps its header.
            cd.nmcd.hdr.hwndFrom = hwnd;
            cd.nmcd.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
            LRESULT a = SendMessageA(GetParent(hwnd), WM_NOTIFY, cd.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
            // Only the two text colours go back to the list, and only at the item stage; other
            // changes the owner makes to the copy are dropped. The owner's answer is returned as
            // it is, so it also decides whether the list asks about single items at all.
            if (cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                NMLVCUSTOMDRAW* orig = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
                orig->clrText = cd.clrText;
                orig->clrTextBk = cd.clrTextBk;
            }
            return a;
        }
        break;
    }
    case JDBW_SETFOLDER:
        return r ? showFolder(hwnd, r, reinterpret_cast<const char*>(wParam)) : 0;
    case JDBW_ADDEXT: {
        const char* e = reinterpret_cast<const char*>(wParam);
        // Up to 15 characters are accepted, counting a leading dot.
        if (!r || !e || !*e || strnlen(e, 16) >= 16 || int(r->exts.size()) >= kMaxExts)
            return 0;
        // ".PNG" and "png" are stored alike. An extension already present also returns 1. The
        // folder on show isn't listed again, so additions count from the next JDBW_SETFOLDER.
        std::string x = lower(*e == '.' ? e + 1 : e);
        if (!acceptedExt(r, x))
            r->exts.push_back(x);
        return 1;
    }
    case JDBW_STOP:
        if (!r)
            return 0;
        // Rows not yet reached keep their plain tiles. Loading starts again with a new folder or a
        // change of size.
        stopLoading(hwnd, r);
        return 1;
    case JDBW_GETSIZE:
        return r ? r->nSize : 0;
    case JDBW_SETSIZE: {
        if (!r)
            return 0;
        int s = wParam == 1 ? 1 : 0;
        // Asking for the current size does nothing, which avoids making all thumbnails again.
        if (s != r->nSize) {
            // Set before resetImages, which takes the side of the new image list from it.
            r->nSize = s;
            stopLoading(hwnd, r);
            resetImages(r);
            // The rows still hold indexes into the destroyed list, so each gets a plain tile at
            // the new size before loading starts over from the first item.
            for (int i = 0; i < int(r->items.size()); ++i) {
                LVITEMA lv = {};
                lv.mask = LVIF_IMAGE;
                lv.iItem = i;
                lv.iImage = genericIndex(r, extOf(r->items[i].path.c_str()));
                SendMessageA(r->hList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
            }
            SendMessageA(r->hList, LVM_ARRANGE, LVA_DEFAULT, 0);
            startLoading(hwnd, r);
        }
        return 1;
    }
    case JDBW_GETSELNUM:
        return r ? ListView_GetSelectedCount(r->hList) : 0;
    case JDBW_GETSELPATH: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!r || !out)
            return 0;
        int i = selectedItem(r, int(wParam));
        if (i < 0)
            return 0;
        const std::string& p = r->items[i].path;
        if (p.size() >= kDbwPathMax)
            return 0;  // declined: the caller's buffer holds 260 bytes
        memcpy(out, p.c_str(), p.size() + 1);
        return 1;
    }
    case JDBW_GETINFO: {
        DbwInfo* info = reinterpret_cast<DbwInfo*>(lParam);
        if (!r || !info)
            return 0;
        info->nFiles = int(r->items.size());
        // Counts files dealt with, including those that ended up with a plain tile. After
        // JDBW_STOP it can stay below nFiles.
        info->nDone = r->nNext;
        info->bLoading = r->bLoading ? 1 : 0;
        info->hList = r->hList;
        return 1;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

KVAPI HWND jDbwCreate(HWND parent, int id)
{
    if (!parent)
        return nullptr;
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    // The list view class must be registered before CreateWindowExA below, because WM_CREATE makes
    // the child list during that call.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    HINSTANCE self = GetModuleHandleA("Dialkit.dll");
    // The class is registered under the DLL's own module and only on the first call; later
    // browsers find it there.
    if (!GetClassInfoA(self, kClass, &wc)) {
        wc = {};
        wc.lpfnWndProc = dbwProc;
        wc.hInstance = self;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        if (!RegisterClassA(&wc))
            return nullptr;
    }
    (void)inst;
    // The window starts hidden and without size, so the caller must place and show it. The parent
    // receives the open and drawing notifications, and the id travels in the menu argument, as is
    // usual for child windows.
    return CreateWindowExA(0, kClass, "", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), self, nullptr);
}
