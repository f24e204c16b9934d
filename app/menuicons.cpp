// Owner-drawn menus with icons (menuicons.h).
#include "menuicons.h"

#include <ctype.h>
#include <string.h>
#include <wchar.h>

#include <new>

#include "frameinfo.h"
#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "trans.h"
#include "util.h"

namespace {

// Window property under which the frame's current record hangs: frameMenuIconsRebuild sets it,
// frameMenuIcons reads it and frameMenuIconsRelease removes it.
const char kProp[] = "KvMenuIcons";
constexpr DWORD kCheckIcon = 1;  // reserved word: the icon is the check mark

// Toggle items: the check-mark frame of the view strip serves as their check mark.
const UINT kCheckItems[] = {40326, 40029, 40322, 40165, 40323, 40185, 40289, 40034, 40369, 40370, 40219, 40288,
                            40298, 40328, 40360, 40361, 40300, 40324, 40325, 40351, 40453, 40379, 40387, 40358};
constexpr int kCheckFrame = 7;

// Ties a menu command to a cell of a 16-pixel-wide strip; frame counts cells, so frame 14 is cut
// from x = 224. Rows whose command the loaded menu does not hold are skipped.
struct StripIcon {
    UINT id;
    int frame;
};
const StripIcon kStrip140[] = {{40002, 0}, {40022, 1}, {40102, 2}, {40024, 3}, {40080, 4}, {40039, 5}, {40040, 6},
                               {40041, 7}, {40036, 8}, {40037, 9}, {40052, 10}, {40053, 11}, {149, 14}, {40003, 12}};
const StripIcon kStrip339[] = {{40450, 10}};
// Command 149 also stands in kStrip140. frameMenuIconsRebuild applies this table later, so this
// icon replaces the earlier one whenever it can be cut.
const StripIcon kStrip371[] = {{149, 4}};
const StripIcon kStrip131[] = {{40048, 0}, {40049, 1}, {40050, 2}, {40051, 3}, {40093, 4}, {40094, 5}, {40095, 6},
                               {40096, 7}, {40097, 8}, {40091, 9}, {40077, 10}, {40076, 11}, {40083, 12}, {40084, 13}};
const StripIcon kStrip370[] = {{40005, 0}, {40293, 1}, {40032, 3}, {40033, 4}, {40017, 9}, {40018, 10},
                               {40019, 11}, {40020, 12}, {40035, 13}, {40222, 19}};

// Cells cut from one strip in one go; every table fits.
constexpr size_t kMax = 32;
// setStripIcons gathers its matches in stack arrays of kMax entries and stops when they are full,
// so rows beyond that would silently get no icon.
static_assert(sizeof kCheckItems / sizeof kCheckItems[0] <= kMax && sizeof kStrip140 / sizeof kStrip140[0] <= kMax &&
                  sizeof kStrip131 / sizeof kStrip131[0] <= kMax && sizeof kStrip370 / sizeof kStrip370[0] <= kMax,
              "a strip table larger than one cut");

bool isSeparator(const MenuIconItem* item)
{
    return item && (item->mii.fType & MFT_SEPARATOR);
}

void fillRect(HDC dc, const RECT* rc, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, rc, b);
    DeleteObject(b);
}

// The old brush and pen go back into the DC before the new ones are deleted, because GDI does not
// delete an object that is still selected.
void frameRect(HDC dc, const RECT* rc, COLORREF border, COLORREF fill)
{
    HBRUSH b = CreateSolidBrush(fill);
    HPEN p = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
    Rectangle(dc, rc->left, rc->top, rc->right, rc->bottom);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(p);
}

// Paints one-pixel columns, x1 excluded. Dividing by w - 1 makes the last column exactly the end
// colour: with w = 22, column 10 has t = 10 * 255 / 21 = 121 and column 21 has t = 255. A width of
// 1 uses the start colour, and an empty range paints nothing.
void gradient(HDC dc, int x0, int x1, int y0, int y1, COLORREF from, COLORREF to)
{
    const int w = x1 - x0;
    for (int x = x0; x < x1; ++x) {
        const int t = w > 1 ? (x - x0) * 255 / (w - 1) : 0;
        const COLORREF c = RGB((GetRValue(from) * (255 - t) + GetRValue(to) * t) / 255,
                               (GetGValue(from) * (255 - t) + GetGValue(to) * t) / 255,
                               (GetBValue(from) * (255 - t) + GetBValue(to) * t) / 255);
        RECT r = {x, y0, x + 1, y1};
        fillRect(dc, &r, c);
    }
}

// The item's own icon goes; the shared check mark stays with the record.
void dropIcon(MenuIcons* icons, MenuIconItem* item)
{
    if (item->hIcon && item->hIcon != icons->hCheck)
        DestroyIcon(item->hIcon);
    item->hIcon = NULL;
}

// The item takes over the icon. Its previous one is destroyed first, so never pass an icon the
// item already owns. The reserved word is replaced as well, which decides whether jMenuIconsDraw
// treats the new icon as a check mark.
void giveIcon(MenuIcons* icons, MenuIconItem* item, HICON icon, DWORD reserved)
{
    dropIcon(icons, item);
    item->hIcon = icon;
    item->reserved = reserved;
}

// The record's menu font, made once (the record is built anew with every menu load, which a
// change of language or settings brings).
HFONT menuFont(MenuIcons* icons)
{
    if (!icons->hFont)
        icons->hFont = CreateFontIndirectA(&icons->ncm.lfMenuFont);
    return icons->hFont;
}

// The icons of the items the menu holds, cut from one strip in one read.
void setStripIcons(MenuIcons* icons, HBITMAP strip, const StripIcon* table, size_t n, DWORD reserved)
{
    MenuIconItem* items[kMax];
    int xs[kMax];
    HICON made[kMax];
    int k = 0;
    // k advances only on a match, so items, xs and made stay parallel however many rows are
    // skipped.
    for (size_t i = 0; i < n && k < static_cast<int>(kMax); ++i)
        if (MenuIconItem* item = jMenuIconsFind(icons, table[i].id)) {
            items[k] = item;
            xs[k++] = table[i].frame * 16;
        }
    if (!strip || k == 0)
        return;
    jIconsFromStrip(strip, 0, xs, k, made);
    // An item whose cell could not be cut keeps the icon it had.
    for (int i = 0; i < k; ++i)
        if (made[i])
            giveIcon(icons, items[i], made[i], reserved);
}

// The check mark cut once for every toggle item the menu holds; the record owns it.
void setCheckIcons(MenuIcons* icons, HBITMAP strip)
{
    int x = kCheckFrame * 16;
    HICON check = NULL;
    for (UINT id : kCheckItems) {
        MenuIconItem* item = jMenuIconsFind(icons, id);
        if (!item)
            continue;
        // Cut only when the first toggle item turns up; a menu without any leaves hCheck at NULL.
        // Setting hCheck before giveIcon matters, as dropIcon recognises the shared handle by
        // comparing with it.
        if (!check) {
            jIconsFromStrip(strip, 0, &x, 1, &check);
            if (!check)
                return;
            icons->hCheck = check;
        }
        giveIcon(icons, item, check, kCheckIcon);
    }
}

// The bitmap is needed only while the icons are cut and is deleted straight after. If the resource
// does not load, its items simply stay without these icons.
void setStrip(MenuIcons* icons, int resource, const StripIcon* table, size_t n)
{
    HBITMAP strip = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(resource));
    if (!strip)
        return;
    setStripIcons(icons, strip, table, n, 0);
    DeleteObject(strip);
}

}  // namespace

// Counts separators and pop-up entries too, at every depth: a bar of 2 pop-ups with 3 plain items
// each gives 2 + 6 = 8. jMenuIconsCreate sizes the item array by this number, so it must cover
// whatever menuIconsCollect records.
int menuIconsCount(MenuIcons* icons, HMENU menu)
{
    if (!icons || !menu)
        return 0;
    int n = 0;
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        ++n;
        if (HMENU sub = GetSubMenu(menu, i))
            n += menuIconsCount(icons, sub);
    }
    return n;
}

// Fills items depth first, a pop-up entry before its children, with nCount as the running index
// shared by all recursion levels. The array must already be allocated for the whole of hMenu.
// Returns the running total, not the number added by this call.
int menuIconsCollect(MenuIcons* icons, HMENU menu)
{
    if (!icons || !menu)
        return icons ? icons->nCount : 0;
    const int total = menuIconsCount(icons, icons->hMenu);
    // The total is taken from the root menu at every level, as nCount runs across the whole tree;
    // it keeps writes inside the allocated array.
    for (int i = 0, count = GetMenuItemCount(menu); i < count && icons->nCount < total; ++i) {
        MenuIconItem* item = &icons->items[icons->nCount];
        constexpr int kChars = sizeof item->szText / sizeof item->szText[0];
        wchar_t read[kChars];
        read[0] = 0;
        item->mii.cbSize = sizeof item->mii;
        item->mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA | MIIM_STRING | MIIM_FTYPE;
        item->mii.dwTypeData = read;
        item->mii.cch = kChars;
        // nCount has not moved yet, so the next item reuses this slot.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item->mii))
            continue;
        read[kChars - 1] = 0;
        // The text buffer lives on this stack frame; the record must not keep a pointer to it.
        item->mii.dwTypeData = NULL;
        item->hOwner = menu;
        ++icons->nCount;
        // Read wide, so the Japanese texts of the menu sets without an English twin (image
        // inlay, browse) stay whole under every code page; they show as they stand.
        lstrcpynW(item->szText, read, kChars);
        // A top-level item without text stays with the system's own drawing, though it is still
        // recorded. Sub-menu separators have no text either, but they are owner-drawn.
        if (menu != icons->hMenu || item->szText[0]) {
            // Owner-drawn, and known by its record: the item data points at it.
            MENUITEMINFOW set = {};
            set.cbSize = sizeof set;
            set.fMask = MIIM_FTYPE | MIIM_DATA;
            // The original type bits are kept, so a separator remains a separator to Windows while
            // being drawn here.
            set.fType = item->mii.fType | MFT_OWNERDRAW;
            // The menu now holds a raw address into items. The array must therefore not be moved
            // or reallocated while the record is in use.
            set.dwItemData = reinterpret_cast<ULONG_PTR>(item);
            SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &set);
        }
        if (item->mii.hSubMenu)
            menuIconsCollect(icons, item->mii.hSubMenu);
    }
    return icons->nCount;
}

// Reads whatever menu the frame has at this moment and turns its items owner-drawn. A frame
// without a menu still gets a valid record with no items. The icons are added afterwards by
// frameMenuIconsRebuild.
MenuIcons* jMenuIconsCreate(HWND frame)
{
    if (jWindowsOS() == 95)
        return NULL;
    MenuIcons* icons = static_cast<MenuIcons*>(jMemAlloc(sizeof(MenuIcons)));
    if (!icons)
        return NULL;
    memset(icons, 0, sizeof *icons);
    icons->hFrame = frame;
    icons->hMenu = frame ? GetMenu(frame) : NULL;
    const int n = menuIconsCount(icons, icons->hMenu);
    if (n > 0) {
        icons->items = static_cast<MenuIconItem*>(jMemAlloc(sizeof(MenuIconItem) * static_cast<size_t>(n)));
        if (!icons->items) {
            jMemFree(icons);
            return NULL;
        }
        memset(icons->items, 0, sizeof(MenuIconItem) * static_cast<size_t>(n));
        menuIconsCollect(icons, icons->hMenu);
    }
    // The structure's own size: a fixed number would not match the headers' layout.
    icons->ncm.cbSize = sizeof icons->ncm;
    // If the metrics cannot be read, only the menu font is filled in, from the stock GUI font;
    // menuFont uses no other field.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof icons->ncm, &icons->ncm, 0)) {
        memset(&icons->ncm, 0, sizeof icons->ncm);
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof icons->ncm.lfMenuFont, &icons->ncm.lfMenuFont);
    }
    icons->nIconW = 16;
    icons->nIconH = 15;
    icons->nItemH = 18;
    return icons;
}

int jMenuIconsDestroy(MenuIcons* icons)
{
    if (!icons)
        return 0;
    // The items go before hCheck: dropIcon compares against that handle to leave the shared icon
    // alone, so it is destroyed exactly once, below.
    for (int i = 0; i < icons->nCount; ++i)
        dropIcon(icons, &icons->items[i]);
    if (icons->hCheck)
        DestroyIcon(icons->hCheck);
    if (icons->hFont)
        DeleteObject(icons->hFont);
    if (icons->items)
        jMemFree(icons->items);
    jMemFree(icons);
    return 1;
}

// Returns the first match in collection order, so a command that appears twice gets its icon only
// at the first place. Pop-ups and separators are passed over because their ids do not name
// commands.
MenuIconItem* jMenuIconsFind(MenuIcons* icons, UINT id)
{
    if (!icons)
        return NULL;
    for (int i = 0; i < icons->nCount; ++i) {
        MenuIconItem* item = &icons->items[i];
        if (!item->mii.hSubMenu && !isSeparator(item) && item->mii.wID == id)
            return item;
    }
    return NULL;
}

MenuIconItem* jMenuIconsItemOf(MenuIcons* icons, ULONG_PTR data)
{
    if (!icons || !icons->items || !data)
        return NULL;
    // The value is checked as a plain number before it is used as a pointer: it must lie inside
    // the filled part of the array and fall exactly on the start of an entry. Items drawn by
    // others, or carrying data from elsewhere, thus give NULL.
    const ULONG_PTR first = reinterpret_cast<ULONG_PTR>(icons->items);
    const ULONG_PTR end = first + sizeof(MenuIconItem) * static_cast<size_t>(icons->nCount);
    if (data < first || data >= end || (data - first) % sizeof(MenuIconItem))
        return NULL;
    return reinterpret_cast<MenuIconItem*>(data);
}

// Cuts cell number frame, so 3 means x = 48, and hands the icon to the record. Returns 0, leaving
// the old icon in place, when the menu lacks the command or the cut fails.
int jMenuIconsSetStripIcon(MenuIcons* icons, UINT id, HBITMAP strip, int frame)
{
    MenuIconItem* item = jMenuIconsFind(icons, id);
    if (!item || !strip)
        return 0;
    HICON icon = jIconFromStrip(icons->hFrame, strip, frame * 16, 0);
    if (!icon)
        return 0;
    giveIcon(icons, item, icon, 0);
    return 1;
}

int jMenuIconsSetIcon(MenuIcons* icons, UINT id, HICON icon)
{
    MenuIconItem* item = icon ? jMenuIconsFind(icons, id) : NULL;
    if (!item)
        return 0;
    // The record destroys the icons it holds, so it takes a copy and the caller keeps its own; the
    // wizard list's icons rely on this.
    HICON copy = CopyIcon(icon);
    if (!copy)
        return 0;
    giveIcon(icons, item, copy, 0);
    return 1;
}

// Works on a copy cut to 300 characters, so the text passed in is not changed. For "Open\tCtrl+O"
// the tab becomes the terminator of "Open", and "Ctrl+O" is drawn right-aligned in the same
// rectangle.
int menuDrawItemText(HDC dc, const wchar_t* text, RECT* rc)
{
    if (!dc || !text || !rc)
        return 0;
    wchar_t buf[301];
    lstrcpynW(buf, text, 301);
    wchar_t* tab = wcschr(buf, L'\t');
    if (tab)
        *tab++ = 0;
    DrawTextW(dc, buf, -1, rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab && *tab)
        DrawTextW(dc, tab, -1, rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    return 1;
}

// Returns 1 once the size is filled in. Data that matches no record entry still gets the standard
// height, and separators get half of it, 9 pixels.
int jMenuIconsMeasure(MenuIcons* icons, HWND frame, MEASUREITEMSTRUCT* mis)
{
    if (!icons || !mis || mis->CtlType != ODT_MENU)
        return 0;
    MenuIconItem* item = jMenuIconsItemOf(icons, mis->itemData);
    if (!item) {
        mis->itemWidth = 0;
        mis->itemHeight = icons->nItemH;
        return 1;
    }
    if (isSeparator(item)) {
        mis->itemWidth = 0;
        mis->itemHeight = icons->nItemH / 2;
        return 1;
    }
    // Measured with the same font jMenuIconsDraw selects, so that the width fits the text as
    // painted.
    HDC dc = GetDC(frame);
    HFONT font = menuFont(icons);
    HGDIOBJ old = font ? SelectObject(dc, font) : NULL;
    // The tab stands for the gap between the text and its shortcut.
    wchar_t buf[301];
    lstrcpynW(buf, item->szText, 301);
    for (wchar_t* p = buf; *p; ++p)
        if (*p == L'\t')
            *p = L' ';
    SIZE sz = {0, 0};
    GetTextExtentPoint32W(dc, buf, lstrlenW(buf), &sz);
    if (font)
        SelectObject(dc, old);
    ReleaseDC(frame, dc);
    const bool bar = item->hOwner == icons->hMenu;
    // A 100-pixel text gives 100 on the bar, 132 in a sub-menu and 164 there with a shortcut.
    int width = sz.cx + (bar ? 0 : 2 * icons->nIconW);
    if (!bar && wcschr(item->szText, L'\t'))
        width += 2 * icons->nIconW;  // room between the text and the right-aligned shortcut
    item->nWidth = width;
    mis->itemWidth = static_cast<UINT>(width);
    mis->itemHeight = static_cast<UINT>(icons->nItemH);
    return 1;
}

// Paints in layers: background, then the separator line or the icon, then the text. Returns 0
// without painting for anything that is not a menu item of this record.
int jMenuIconsDraw(MenuIcons* icons, DRAWITEMSTRUCT* dis)
{
    if (!icons || !dis || dis->CtlType != ODT_MENU)
        return 0;
    MenuIconItem* item = jMenuIconsItemOf(icons, dis->itemData);
    if (!item)
        return 0;
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    const UINT s = dis->itemState;
    const bool bar = item->hOwner == icons->hMenu;

    // A check-mark icon shows only while its item is checked; an item checked without an icon
    // of its own gets the check mark.
    HICON icon = item->hIcon;
    if (icon && (item->reserved & kCheckIcon) && !(s & ODS_CHECKED))
        icon = NULL;
    // fState is the state read when the record was built, while s is the current one: an item that
    // was checked then shows its own icon only while checked now.
    if (icon && (item->mii.fState & MFS_CHECKED) && !(s & ODS_CHECKED))
        icon = NULL;
    if (!icon && (s & ODS_CHECKED) && !bar)
        icon = icons->hCheck;

    // Colours are COLORREF values, 0x00BBGGRR, so the 0x800000 border is dark blue. A disabled
    // item gets no selection highlight.
    if (bar) {
        fillRect(dc, &r, GetSysColor(COLOR_MENUBAR));
        if ((s & ODS_SELECTED) && !(s & ODS_DISABLED))
            fillRect(dc, &r, 0xEAEAEA);
        else if (s & ODS_HOTLIGHT)
            frameRect(dc, &r, 0x800000, 0xD1ADAD);
    } else if ((s & ODS_SELECTED) && !(s & ODS_DISABLED)) {
        frameRect(dc, &r, 0x800000, 0xD1ADAD);
    } else {
        fillRect(dc, &r, 0xF6F6F6);
        // The shaded column is 6 + 16 = 22 pixels wide. The separator line starts at its right
        // edge and the text 3 pixels further on, so these offsets must change together.
        gradient(dc, r.left, r.left + 6 + icons->nIconW, r.top, r.bottom, 0xF6F6F6, 0xC5C5C5);
    }
    if (isSeparator(item)) {
        HPEN pen = CreatePen(PS_SOLID, 1, 0xA6A6A6);
        HGDIOBJ old = SelectObject(dc, pen);
        // With the 9-pixel height given at measuring, the line runs 4 pixels below the top.
        const int y = r.top + (r.bottom - r.top) / 2;
        MoveToEx(dc, r.left + 6 + icons->nIconW, y, NULL);
        LineTo(dc, r.right, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        return 1;
    }
    if (icon && !bar) {
        // Centres the icon: an 18-pixel item with a 15-pixel icon leaves 1 pixel above it.
        const int y = r.top + (r.bottom - r.top - icons->nIconH) / 2;
        DrawStateA(dc, NULL, NULL, reinterpret_cast<LPARAM>(icon), 0, r.left + 3, y, icons->nIconW, icons->nIconH,
                   DST_ICON | ((s & ODS_DISABLED) ? DSS_DISABLED : 0));
    }
    HFONT font = menuFont(icons);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    SetTextColor(dc, GetSysColor((s & ODS_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT tr = r;
    if (bar) {
        tr.left += 8;
    } else {
        tr.left += 9 + icons->nIconW;
        tr.right -= icons->nIconW - 1;
    }
    menuDrawItemText(dc, item->szText, &tr);
    if (font)
        SelectObject(dc, oldFont);
    return 1;
}

// ---- the frame's record ---------------------------------------------------------------------

MenuIcons* frameMenuIcons(HWND frame)
{
    return frame ? static_cast<MenuIcons*>(GetPropA(frame, kProp)) : NULL;
}

int frameMenuIconsRelease(HWND frame)
{
    MenuIcons* icons = frameMenuIcons(frame);
    if (!icons)
        return 0;
    // The property goes first, so frameMenuIcons can no longer hand out the record once it is
    // freed.
    RemovePropA(frame, kProp);
    return jMenuIconsDestroy(icons);
}

// The menu argument is ignored: jMenuIconsCreate asks the frame for its menu. The new menu must
// therefore already be attached and complete, as in jFrameLoadMenu, which inserts the recent-file
// and wizard entries before refreshing the bar. The old record is released first, so on failure
// the frame has none.
int frameMenuIconsRebuild(HWND frame, HMENU)
{
    if (!frame)
        return 0;
    frameMenuIconsRelease(frame);
    MenuIcons* icons = jMenuIconsCreate(frame);
    if (!icons)
        return 0;
    setStrip(icons, IDB_TB_MAIN16, kStrip140, sizeof kStrip140 / sizeof kStrip140[0]);
    setStrip(icons, IDB_MENU_STRIP, kStrip339, sizeof kStrip339 / sizeof kStrip339[0]);
    setStrip(icons, IDB_TB_TOOL, kStrip371, sizeof kStrip371 / sizeof kStrip371[0]);
    setStrip(icons, IDB_TB_LAYOUT, kStrip131, sizeof kStrip131 / sizeof kStrip131[0]);
    // One strip serves both the check mark and the ordinary view icons, so it is loaded once and
    // freed after both.
    if (HBITMAP strip = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(IDB_MENU_VIEW))) {
        setCheckIcons(icons, strip);
        setStripIcons(icons, strip, kStrip370, sizeof kStrip370 / sizeof kStrip370[0], 0);
        DeleteObject(strip);
    }
    // Wizard icons are matched by command id, which works only for entries already inserted into
    // the menu.
    if (FrameInfo* fi = jFrameGetInfo(frame)) {
        for (int i = 0, n = jWizardListGetNum(fi->hWizards); i < n; ++i) {
            const WizardInfo* w = jWizardListPointItem(fi->hWizards, i);
            if (w && w->hIcon)
                jMenuIconsSetIcon(icons, w->nCmdId, w->hIcon);
        }
    }
    // Without the property nothing could find the record again to free it.
    if (!SetPropA(frame, kProp, icons)) {
        jMenuIconsDestroy(icons);
        return 0;
    }
    return 1;
}

int frameMenuIconsMeasure(HWND frame, MEASUREITEMSTRUCT* mis)
{
    MenuIcons* icons = frameMenuIcons(frame);
    return icons ? jMenuIconsMeasure(icons, frame, mis) : 0;
}

int frameMenuIconsDraw(HWND frame, DRAWITEMSTRUCT* dis)
{
    MenuIcons* icons = frameMenuIcons(frame);
    return icons ? jMenuIconsDraw(icons, dis) : 0;
}

// Stands in for the system's mnemonic search, since Windows does not know the text of owner-drawn
// items. The first match by position wins, and only this menu level is searched.
LRESULT frameMenuIconsMenuChar(HWND frame, UINT ch, HMENU menu)
{
    MenuIcons* icons = frameMenuIcons(frame);
    if (!icons || !menu || ch == 0 || ch > 0x7F)
        return 0;
    const int want = tolower(static_cast<int>(ch));
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA | MIIM_FTYPE;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW))
            continue;
        const MenuIconItem* item = jMenuIconsItemOf(icons, mii.dwItemData);
        if (!item)
            continue;
        // Stops at the tab, so letters of the shortcut text never match. In "Save &As" both 'a'
        // and 'A' match.
        for (const wchar_t* p = item->szText; *p && *p != L'\t'; ++p) {
            // The limit of 0x80 keeps the argument of tolower within its valid range and leaves
            // non-ASCII letters out.
            if (*p == L'&' && p[1] && p[1] != L'&' && p[1] < 0x80 &&
                tolower(static_cast<int>(p[1])) == want)
                return MAKELRESULT(i, MNC_EXECUTE);
            // "&&" is a literal ampersand. Skipping its second half keeps "&&C" from making C a
            // mnemonic.
            if (*p == L'&' && p[1] == L'&')
                ++p;
        }
    }
    return 0;
}
