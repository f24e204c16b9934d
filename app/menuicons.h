// Owner-drawn menus with icons: every sub-menu item and every top-level item with a text is
// drawn by the frame, with a 16-pixel icon in a shaded column as the tool bars show them.
// Items are known by the record pointer stored in their item data (pop-up entries have no
// command id), so measuring and drawing never confuse a pop-up with a separator.
#pragma once

#include <windows.h>

struct MenuIconItem {
    DWORD reserved;
    HICON hIcon;          // 0 = none; owned, except the record's shared check mark (hCheck)
    MENUITEMINFOW mii;    // as read when the record was built
    // The item text, tab part included, in the interface language. Unicode: a menu resource
    // holds its texts so, and the Japanese ones would not pass through the English code page.
    wchar_t szText[300];
    HMENU hOwner;         // the menu that holds the item
    int nWidth;           // the width last measured
};
static_assert(sizeof(MENUITEMINFOW) == 48, "MENUITEMINFO of 32-bit Windows");

struct MenuIcons {
    HWND hFrame;
    HMENU hMenu;          // the frame's menu when the record was built
    int nCount;
    MenuIconItem* items;  // nCount entries
    NONCLIENTMETRICSA ncm;
    int nIconW;           // 16
    int nIconH;           // 15
    int nItemH;           // 18
    HICON hCheck;         // the check mark every toggle item shares; owned; 0 = none
    HFONT hFont;          // the menu font of ncm, made at the first measure or paint; owned
};

// NULL on Windows 95 (menus stay plain) or when memory runs out.
MenuIcons* jMenuIconsCreate(HWND frame);
int jMenuIconsDestroy(MenuIcons* icons);
MenuIconItem* jMenuIconsFind(MenuIcons* icons, UINT id);
// The item behind a WM_MEASUREITEM / WM_DRAWITEM item data; NULL when it is none of ours.
MenuIconItem* jMenuIconsItemOf(MenuIcons* icons, ULONG_PTR data);
int jMenuIconsSetStripIcon(MenuIcons* icons, UINT id, HBITMAP strip, int frame);
int jMenuIconsSetIcon(MenuIcons* icons, UINT id, HICON icon);
int menuIconsCount(MenuIcons* icons, HMENU menu);
int menuIconsCollect(MenuIcons* icons, HMENU menu);
int jMenuIconsMeasure(MenuIcons* icons, HWND frame, MEASUREITEMSTRUCT* mis);
int jMenuIconsDraw(MenuIcons* icons, DRAWITEMSTRUCT* dis);
// The text before the first tab at the left, the rest at the right, each centred on one line.
int menuDrawItemText(HDC dc, const wchar_t* text, RECT* rc);

// The frame's current record: rebuilt with every menu load, released with the frame.
int frameMenuIconsRebuild(HWND frame, HMENU menu);
int frameMenuIconsRelease(HWND frame);
MenuIcons* frameMenuIcons(HWND frame);
// The frame's WM_MEASUREITEM / WM_DRAWITEM for menus; 1 when taken.
int frameMenuIconsMeasure(HWND frame, MEASUREITEMSTRUCT* mis);
int frameMenuIconsDraw(HWND frame, DRAWITEMSTRUCT* dis);
// WM_MENUCHAR: the item of menu whose "&" letter is ch (ASCII, either case), as
// MAKELRESULT(position, MNC_EXECUTE); 0 when none.
LRESULT frameMenuIconsMenuChar(HWND frame, UINT ch, HMENU menu);
