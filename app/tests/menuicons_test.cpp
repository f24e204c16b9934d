// Owner-drawn menus with icons: which items become owner-drawn and how they are known (by
// their record, so pop-up entries are not taken for separators), measuring, drawing (icon
// column, text left, shortcut right, check-mark icon only while checked), strip icons with
// their transparent key, the mnemonic letters of WM_MENUCHAR, and the texts of the menu sets
// in the interface language.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "menuicons.h"
#include "menus.h"
#include "trans.h"
#include "util.h"

namespace {

// Builds one small menu tree the tests address by position: the bar holds View (0) and an empty
// item (1); View holds zoom (0), a separator (1), Select (2) and grid (3); Select holds one entry.
// That makes 2 + 4 + 1 = 7 items, so adding an item here shifts the counts and positions expected
// below.
struct Fixture {
    HWND wnd = NULL;
    HMENU bar = NULL, file = NULL, sel = NULL;
    Fixture()
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        bar = CreateMenu();
        file = CreatePopupMenu();
        sel = CreatePopupMenu();
        AppendMenuA(sel, MF_STRING, 40043, "All");
        AppendMenuA(file, MF_STRING, IDM_VIEW_ZOOMIN, "Zoom &In\tCtrl++");
        AppendMenuA(file, MF_SEPARATOR, 0, NULL);
        AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(sel), "&Select");
        AppendMenuA(file, MF_STRING | MF_CHECKED, IDM_VIEW_SHOWGRID, "Show &grid");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&View");
        AppendMenuA(bar, MF_STRING, 9000, "");  // a top-level item without text
        // The window is created without WS_VISIBLE, so nothing appears on screen. It takes over
        // the bar, and destroying it later also destroys the bar and its pop-ups.
        wnd = CreateWindowExA(0, "STATIC", "menus", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, bar, NULL, NULL);
    }
    ~Fixture()
    {
        // The icon record goes while the window and its menus still exist. A test that never
        // called frameMenuIconsRebuild passes here too, so the release has to accept a window that
        // has no record.
        frameMenuIconsRelease(wnd);
        DestroyWindow(wnd);
    }
    // Looks the item up by position, because the separator and the pop-up entry have no command id
    // to search for. If the call fails, the zeroed structure gives 0, which reads as a plain item.
    UINT typeOf(HMENU m, int pos)
    {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(m, static_cast<UINT>(pos), TRUE, &mii);
        return mii.fType;
    }
    // Returns the value Windows passes on as itemData when an owner-drawn item is measured or
    // drawn, so the tests can fill those structures as a real menu message would.
    ULONG_PTR dataOf(HMENU m, int pos)
    {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA;
        GetMenuItemInfoA(m, static_cast<UINT>(pos), TRUE, &mii);
        return mii.dwItemData;
    }
};

// Pixels of a 300 x 18 item drawn into a bitmap.
std::vector<DWORD> drawItem(MenuIcons* icons, ULONG_PTR data, UINT id, UINT state, int width = 300)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixel (x, y) is px[y * width + x]. With 32
    // bits a pixel the rows need no padding.
    bi.bmiHeader.biHeight = -18;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.itemState = state;
    dis.hDC = dc;
    dis.rcItem = {0, 0, width, 18};
    dis.itemData = data;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(1, jMenuIconsDraw(icons, &dis));
    // GDI may batch its drawing; the flush completes it before the bitmap memory is read directly.
    GdiFlush();
    // Copied before DeleteObject, which frees the memory bits points to.
    std::vector<DWORD> px(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * 18);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return px;
}

// Columns holding text-coloured (dark) pixels.
std::vector<int> inkColumns(const std::vector<DWORD>& px, int width, int from)
{
    std::vector<int> cols;
    for (int x = from; x < width; ++x)
        for (int y = 0; y < 18; ++y) {
            // The top byte of a 32-bit pixel carries no colour, so it is masked off.
            const DWORD c = px[y * width + x] & 0xFFFFFF;
            // All three channels must be below 80. The item background 0xF6F6F6 fails on each, and
            // the selection blue 0x000080 fails because its blue channel is 128.
            if (((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80) {
                cols.push_back(x);
                // One dark pixel is enough, so each column is listed once and the result stays in
                // ascending order, which the front, back and gap checks rely on.
                break;
            }
        }
    return cols;
}

}  // namespace

TEST(MenuIcons, ItemsAreOwnerDrawnAndKnownByTheirRecord)
{
    Fixture f;
    // Taken after the fixture is built, so the comparison at the end covers just what creating and
    // destroying the record allocates.
    const long liveBefore = jMemLiveCount();
    MenuIcons* icons = jMenuIconsCreate(f.wnd);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(7, icons->nCount) << "2 top-level, 4 in View, 1 in Select";
    EXPECT_EQ(7, menuIconsCount(icons, f.bar));
    EXPECT_TRUE(f.typeOf(f.bar, 0) & MFT_OWNERDRAW) << "top-level item with a text";
    EXPECT_FALSE(f.typeOf(f.bar, 1) & MFT_OWNERDRAW) << "top-level item without text stays plain";
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.typeOf(f.file, i) & MFT_OWNERDRAW) << i;
        EXPECT_NE(nullptr, jMenuIconsItemOf(icons, f.dataOf(f.file, i))) << i;
    }
    // The pop-up entry "Select" has no command id, yet measures as an item, not a separator.
    MenuIconItem* popup = jMenuIconsItemOf(icons, f.dataOf(f.file, 2));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(f.sel, popup->mii.hSubMenu);
    EXPECT_STREQ(L"&Select", popup->szText);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = f.dataOf(f.file, 2);
    ASSERT_EQ(1, jMenuIconsMeasure(icons, f.wnd, &mis));
    EXPECT_EQ(18u, mis.itemHeight);
    EXPECT_GT(mis.itemWidth, 32u);
    // The structure is reused on purpose: it still holds the width of Select, above 32, so the 0
    // expected below shows that measuring a separator writes the width too.
    mis.itemData = f.dataOf(f.file, 1);
    jMenuIconsMeasure(icons, f.wnd, &mis);
    EXPECT_EQ(9u, mis.itemHeight) << "separator";
    EXPECT_EQ(0u, mis.itemWidth);
    // The bar item: its text only; a drop-down item: two icon widths more (and room for the shortcut).
    mis.itemData = f.dataOf(f.bar, 0);
    jMenuIconsMeasure(icons, f.wnd, &mis);
    const UINT barWidth = mis.itemWidth;
    EXPECT_GT(barWidth, 0u);
    EXPECT_LT(barWidth, 60u);
    // The item data is still that of the valid bar item, so the control type alone must cause the
    // refusal.
    mis.CtlType = ODT_BUTTON;
    EXPECT_EQ(0, jMenuIconsMeasure(icons, f.wnd, &mis)) << "not a menu";
    // Foreign item data is none of ours.
    int local = 0;
    EXPECT_EQ(nullptr, jMenuIconsItemOf(icons, reinterpret_cast<ULONG_PTR>(&local)));
    // One byte into the items memory: an address inside the block that is not the start of a
    // record must be refused as well, so a plain range check would not do.
    EXPECT_EQ(nullptr, jMenuIconsItemOf(icons, reinterpret_cast<ULONG_PTR>(icons->items) + 1));

    EXPECT_NE(nullptr, jMenuIconsFind(icons, IDM_VIEW_ZOOMIN));
    EXPECT_EQ(nullptr, jMenuIconsFind(icons, 0)) << "neither the separator nor a pop-up entry";
    EXPECT_EQ(0, jMenuIconsSetIcon(icons, IDM_VIEW_ZOOMIN, NULL));
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_MENU_VIEW));
    ASSERT_NE(strip, nullptr);
    // The strip is valid here, so the 0 comes from the unknown id.
    EXPECT_EQ(0, jMenuIconsSetStripIcon(icons, 40999, strip, 3)) << "an id the menu does not hold";
    EXPECT_EQ(1, jMenuIconsSetStripIcon(icons, IDM_VIEW_ZOOMIN, strip, 3));
    EXPECT_EQ(1, jMenuIconsSetStripIcon(icons, IDM_VIEW_ZOOMIN, strip, 4)) << "replaces the earlier icon";
    // Setting strip icons leaves the strip with the caller, who deletes it.
    DeleteObject(strip);
    EXPECT_EQ(1, jMenuIconsDestroy(icons));
    EXPECT_EQ(liveBefore, jMemLiveCount()) << "record and items released";
    EXPECT_EQ(0, jMenuIconsDestroy(nullptr));
}

TEST(MenuIcons, TextLeftShortcutRightAndTheIconColumn)
{
    Fixture f;
    // Unlike jMenuIconsCreate, this ties the record to the window: frameMenuIcons finds it there
    // and the fixture's destructor releases it.
    ASSERT_EQ(1, frameMenuIconsRebuild(f.wnd, f.bar));
    MenuIcons* icons = frameMenuIcons(f.wnd);
    ASSERT_NE(icons, nullptr);
    const ULONG_PTR zoom = f.dataOf(f.file, 0);
    ASSERT_NE(nullptr, jMenuIconsItemOf(icons, zoom)->hIcon) << "zoom in has its strip icon";

    const std::vector<DWORD> px = drawItem(icons, zoom, IDM_VIEW_ZOOMIN, 0);
    // The search starts at column 25 to keep dark pixels of the icon, which covers columns 3 to
    // 18, out of the text.
    const std::vector<int> ink = inkColumns(px, 300, 25);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.front(), 40) << "the text starts after the icon column";
    EXPECT_GT(ink.back(), 300 - 40) << "the shortcut ends at the right edge";
    // Looks for over 100 empty columns between neighbouring ink columns. If the text ended at 80
    // and the shortcut began at 250, the difference of 170 would count.
    bool gap = false;
    for (size_t i = 1; i < ink.size(); ++i)
        gap = gap || ink[i] - ink[i - 1] > 100;
    EXPECT_TRUE(gap) << "text and shortcut apart";
    // Column 200 of the middle row lies in the gap between text and shortcut, so no glyph covers
    // it.
    EXPECT_EQ(0xF6F6F6u, px[9 * 300 + 200] & 0xFFFFFF) << "item background";
    // Row 0 is above the icon, so the difference between columns 1 and 20 comes from the shading
    // and not from icon pixels.
    EXPECT_NE(px[0 * 300 + 1] & 0xFFFFFF, px[0 * 300 + 20] & 0xFFFFFF) << "the icon column is shaded";
    // The icon draws at (3, 1..): its pixels differ from the same place of an item without icon.
    const std::vector<DWORD> plain = drawItem(icons, f.dataOf(f.file, 2), 0, 0);
    int differ = 0;
    // Compares 14 rows of 16 columns, 224 pixels, and asks for more than 10 differences, so the
    // result does not hang on the exact icon image.
    for (int y = 2; y < 16; ++y)
        for (int x = 3; x < 19; ++x)
            differ += (px[y * 300 + x] & 0xFFFFFF) != (plain[y * 300 + x] & 0xFFFFFF);
    EXPECT_GT(differ, 10);
    // Disabled: the icon embossed, unlike the enabled one.
    const std::vector<DWORD> disabled = drawItem(icons, zoom, IDM_VIEW_ZOOMIN, ODS_DISABLED);
    EXPECT_NE(std::vector<DWORD>(px.begin(), px.begin() + 300 * 18), disabled);
    // Selected: the frame colour 0x800000 (COLORREF) at the border.
    const std::vector<DWORD> hot = drawItem(icons, zoom, IDM_VIEW_ZOOMIN, ODS_SELECTED);
    // A COLORREF is 0x00BBGGRR and a DIB pixel 0x00RRGGBB, so 0x800000 reads back as 0x000080.
    // Index 9 * 300 is column 0 of row 9, on the left border.
    EXPECT_EQ(0x000080u, hot[9 * 300] & 0xFFFFFF) << "dark blue border (BGR in the DIB)";
}

TEST(MenuIcons, CheckMarkIconOnlyWhileChecked)
{
    Fixture f;
    ASSERT_EQ(1, frameMenuIconsRebuild(f.wnd, f.bar));
    MenuIcons* icons = frameMenuIcons(f.wnd);
    const ULONG_PTR grid = f.dataOf(f.file, 3);
    ASSERT_NE(nullptr, jMenuIconsItemOf(icons, grid)->hIcon);
    // The menu item itself stays MF_CHECKED for both drawings; what changes is the state handed to
    // the draw call, and the mark has to follow that.
    const std::vector<DWORD> on = drawItem(icons, grid, IDM_VIEW_SHOWGRID, ODS_CHECKED);
    const std::vector<DWORD> off = drawItem(icons, grid, IDM_VIEW_SHOWGRID, 0);
    int differ = 0;
    for (int y = 2; y < 16; ++y)
        for (int x = 3; x < 19; ++x)
            differ += (on[y * 300 + x] & 0xFFFFFF) != (off[y * 300 + x] & 0xFFFFFF);
    EXPECT_GT(differ, 5) << "the check mark shows only while checked";
}

TEST(MenuIcons, StripIconKeepsItsKeyTransparent)
{
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_MENU_VIEW));
    ASSERT_NE(strip, nullptr);
    // Cells are 16 pixels wide, so 3 * 16 = 48 is the left edge of the fourth cell.
    HICON icon = jIconFromStrip(NULL, strip, 3 * 16, 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO ii = {};
    // GetIconInfo creates new bitmaps for mask and colour, which the test must delete apart from
    // the icon.
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BITMAP bm = {};
    GetObjectA(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(16, bm.bmWidth);
    // The mask: the top-left (key) pixel is transparent, an ink pixel of the magnifier is not.
    BYTE mask[16 * 2 * 2] = {0};
    GetBitmapBits(ii.hbmMask, sizeof mask, mask);
    // The mask has one bit a pixel, highest bit leftmost, and 2 bytes a row; a set bit means
    // transparent. Pixel (2, 2) is therefore byte 2 * 2 = 4, bit 0x80 >> 2 = 0x20.
    EXPECT_TRUE(mask[0] & 0x80) << "key pixel transparent";
    EXPECT_FALSE(mask[2 * 2 + 0] & (0x80 >> 2)) << "ink at (2, 2) opaque";
    // The colour image: black under the key, the strip's own colour where it is opaque.
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof bi.bmiHeader, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD px[256] = {};
    HDC screen = GetDC(NULL);
    ASSERT_EQ(16, GetDIBits(screen, ii.hbmColor, 0, 16, px, &bi, DIB_RGB_COLORS));
    ReleaseDC(NULL, screen);
    HDC mem = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(mem, strip);
    const COLORREF ink = GetPixel(mem, 3 * 16 + 2, 2), key = GetPixel(mem, 3 * 16, 0);
    SelectObject(mem, old);
    DeleteDC(mem);
    // Where the mask is transparent, the colour is XORed onto the background, so anything but
    // black would tint it.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0u);
    EXPECT_NE(ink, key);
    // GetPixel returns red in the low byte while the DIB keeps blue there, so the channels are
    // swapped before comparing. Index 2 * 16 + 2 = 34 is pixel (2, 2).
    EXPECT_EQ(px[2 * 16 + 2] & 0xFFFFFF, (DWORD)(GetRValue(ink) << 16 | GetGValue(ink) << 8 | GetBValue(ink)));
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
    DeleteObject(strip);
}

TEST(MenuIcons, MnemonicLettersFindTheirItems)
{
    Fixture f;
    ASSERT_EQ(1, frameMenuIconsRebuild(f.wnd, f.bar));
    // The low word is the item's position and the high word the action; the lower-case letter must
    // match the capital in "&View".
    EXPECT_EQ(MAKELRESULT(0, MNC_EXECUTE), frameMenuIconsMenuChar(f.wnd, 'v', f.bar));
    EXPECT_EQ(MAKELRESULT(0, MNC_EXECUTE), frameMenuIconsMenuChar(f.wnd, 'I', f.file));
    // Show also begins with S, but just the letter after the ampersand counts. The separator takes
    // position 1, so Select is 2.
    EXPECT_EQ(MAKELRESULT(2, MNC_EXECUTE), frameMenuIconsMenuChar(f.wnd, 's', f.file));
    EXPECT_EQ(MAKELRESULT(3, MNC_EXECUTE), frameMenuIconsMenuChar(f.wnd, 'g', f.file));
    // 0 is MNC_IGNORE: no item has this letter. A match at position 0 differs from it through the
    // high word.
    EXPECT_EQ(0, frameMenuIconsMenuChar(f.wnd, 'q', f.file));
}

// The image-inlay and browse menus have no English twin: their Japanese texts show in both
// languages, whole (under the English code page a narrow read made them "????"), in the record
// and in the menu itself; a set that has a twin keeps its own texts.
TEST(MenuIcons, MenusWithoutATwinStayJapaneseInBothLanguages)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    jAppSetInstance(inst);
    ASSERT_EQ(1, jTransOpen());
    jTransLoad(inst, kTransResourceId);
    struct Case {
        int lang, view;
        UINT id;  // 0: the top-level item at pos
        int pos;
        const wchar_t* text;
    };
    // Language 0 is the English one and 1 the Japanese one. The documents row is the
    // counter-check: its set has a twin, so under language 0 it must show English.
    const Case cases[] = {
        {0, kViewModeBrowse, 0, 0, L"\uff8c\uff67\uff72\uff99(&F)"},
        {0, kViewModeBrowse, IDM_FILE_OPEN, 0, L"\u958b\u304f(&O)...\tCtrl+O"},
        {0, kViewModeBrowse, IDM_HELP_MANUAL, 0, L"\u53d6\u6271\u8aac\u660e\u66f8\u3092\u958b\u304f"},
        {0, kViewModeInlay, 0, 3, L"\uff82\uff70\uff99(&T)"},
        {0, kViewModeInlay, IDM_INLAY_TOEDIT, 0, L"\u7de8\u96c6\u3078\u79fb\u52d5"},
        {0, kViewModeDocuments, IDM_FILE_OPEN, 0, L"&Open...\tCtrl+O"},
        {1, kViewModeBrowse, IDM_FILE_OPEN, 0, L"\u958b\u304f(&O)...\tCtrl+O"},
        {1, kViewModeBrowse, 0, 1, L"\uff8d\uff99\uff8c\uff9f(&H)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lang " << c.lang << " view " << c.view << " id " << c.id);
        // The language is set before the menu set is loaded, as the texts expected from the load
        // depend on it.
        jTransSetLang(c.lang);
        HMENU menu = jMenuLoadSet(inst, 0, c.view);
        ASSERT_NE(menu, nullptr);
        HWND wnd = CreateWindowExA(0, "STATIC", "menus", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, menu, NULL, NULL);
        ASSERT_EQ(1, frameMenuIconsRebuild(wnd, menu));
        MenuIcons* icons = frameMenuIcons(wnd);
        ASSERT_NE(icons, nullptr);
        HMENU owner = c.id ? NULL : menu;
        UINT pos = static_cast<UINT>(c.pos);
        // A row with an id finds its record first and gets the position from it; a row without one
        // starts from the position and reaches the record through the item data.
        const MenuIconItem* item = c.id ? jMenuIconsFind(icons, c.id) : NULL;
        if (c.id && item) {
            owner = item->hOwner;
            // The record gives the owning menu but the reads below need a position, so the owner
            // is searched. GetMenuItemID returns -1 for pop-up entries, which matches no id in the
            // table.
            for (int i = 0, n = GetMenuItemCount(owner); i < n; ++i)
                if (GetMenuItemID(owner, i) == c.id)
                    pos = static_cast<UINT>(i);
        }
        MENUITEMINFOW mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA;
        GetMenuItemInfoW(owner, pos, TRUE, &mii);
        if (!c.id)
            item = jMenuIconsItemOf(icons, mii.dwItemData);
        // Stops both kinds of row when no record was found, before item is dereferenced.
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(c.text, item->szText);
        wchar_t shown[300] = L"";
        // The wide call avoids a conversion through the ANSI code page, which could lose the
        // Japanese characters.
        GetMenuStringW(owner, pos, shown, 300, MF_BYPOSITION);
        EXPECT_STREQ(c.text, shown) << "the menu's own text";
        frameMenuIconsRelease(wnd);
        DestroyWindow(wnd);
    }
    // The language outlives the test, so it is put back to 0 before closing.
    jTransSetLang(0);
    jTransClose();
}
