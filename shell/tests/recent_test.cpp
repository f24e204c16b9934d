// The recent-file list: adding, appending, bounds and the items in the File menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recent.h"

namespace {

// Checks the recent-file list by comparing whole lists: listOf builds a starting list by
// appending, slots reads it back in slot order, and fileMenu does the same for the File menu as id
// and text. Slot 0 is the newest entry and five entries are the limit. An added path goes to the
// front, while an appended one goes to the end. The menu test rebuilds one menu several times, so
// its steps depend on their order.
std::vector<std::string> slots(const RecentFileList& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.nCount; ++i)
        v.push_back(l.szPath[i]);
    return v;
}

// Appending keeps the given order, so the first path lands in slot 0, and it keeps duplicates,
// which the twins case needs. Append results are not checked here; a sixth path would be left out.
RecentFileList listOf(std::vector<std::string> paths)
{
    RecentFileList l;
    jRecentFileInit(&l);
    for (const std::string& p : paths)
        jRecentFileAppend(&l, p.c_str());
    return l;
}

TEST(Recent, Adding)
{
    struct Case {
        std::vector<std::string> before;
        const char* add;
        std::vector<std::string> after;
    } cases[] = {
        {{}, "a", {"a"}},
        {{"a", "b"}, "c", {"c", "a", "b"}},
        {{"a", "b", "c", "d", "e"}, "d", {"d", "a", "b", "c", "e"}},  // slot 3 to the front, slot 4 stays
        {{"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},  // the oldest falls out
        {{"a", "b", "c"}, "A", {"A", "a", "b", "c"}},                 // letter case counts
        {{"a", "b", "a"}, "a", {"a", "a", "b"}},                      // the last of twins moves
        {{"a", "b"}, "a", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        RecentFileList l = listOf(c.before);
        EXPECT_EQ(1, jRecentFileAdd(&l, c.add));
        EXPECT_EQ(c.after, slots(l));
    }
}

TEST(Recent, BoundsAndAppend)
{
    RecentFileList l = listOf({"a", "b", "c", "d", "e"});
    // A full list refuses an append, whereas adding a new path pushes out the last entry.
    EXPECT_EQ(0, jRecentFileAppend(&l, "f"));
    EXPECT_EQ(5, l.nCount);
    // With its terminator this path needs 261 bytes and is refused; the 259-character one below
    // fills a 260-byte buffer exactly.
    std::string longPath(260, 'x');
    EXPECT_EQ(0, jRecentFileAdd(&l, longPath.c_str()));
    EXPECT_EQ("a", slots(l)[0]);
    std::string fits(259, 'y');
    EXPECT_EQ(1, jRecentFileAdd(&l, fits.c_str()));
    char out[260];
    ASSERT_EQ(1, jRecentFileGet(&l, 0, out));
    EXPECT_EQ(fits, out);
    // Five entries occupy slots 0 to 4, so 5 is the first index out of range.
    EXPECT_EQ(0, jRecentFileGet(&l, 5, out));
    EXPECT_EQ(0, jRecentFileGet(&l, -1, out));
    RecentFileList empty;
    jRecentFileInit(&empty);
    EXPECT_EQ(0, jRecentFileGet(&empty, 0, out));
    EXPECT_EQ(0, jRecentFileInit(NULL));
}

std::vector<std::string> fileMenu(HMENU bar)
{
    HMENU file = GetSubMenu(bar, 0);
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        char text[300] = "";
        UINT id = GetMenuItemID(file, i);
        MENUITEMINFOA mi = {sizeof mi, MIIM_FTYPE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // TRUE makes i a position; a separator has no id of its own to look it up by.
        GetMenuItemInfoA(file, i, TRUE, &mi);
        if (mi.fType & MFT_SEPARATOR) {
            items.push_back("-");
            continue;
        }
        GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
        items.push_back(std::to_string(id) + " " + text);
    }
    return items;
}

// The caller owns the bar; destroying it also destroys the File popup attached to it.
HMENU makeBar()
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 40022, "Open");
    AppendMenuA(file, MF_STRING, 40400, "Settings");
    AppendMenuA(file, MF_SEPARATOR, 0, NULL);
    AppendMenuA(file, MF_STRING, 40026, "Exit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    return bar;
}

TEST(Recent, FileMenu)
{
    HMENU bar = makeBar();
    RecentFileList empty;
    jRecentFileInit(&empty);
    EXPECT_EQ(1, jRecentFileMenu(&empty, NULL, bar, 40026, TRUE));
    std::vector<std::string> plain = {"40022 Open", "40400 Settings", "-", "40026 Exit"};
    EXPECT_EQ(plain, fileMenu(bar));

    RecentFileList l = listOf({"C:\\a.dgx", "C:\\b.dgx", "C:\\c.dgx"});
    EXPECT_EQ(1, jRecentFileMenu(&l, NULL, bar, 40026, TRUE));
    std::vector<std::string> three = {"40022 Open", "40400 Settings", "-", "190 C:\\a.dgx", "191 C:\\b.dgx",
                                      "192 C:\\c.dgx", "-", "40026 Exit"};
    EXPECT_EQ(three, fileMenu(bar));
    // A rebuild replaces the items and keeps one separator.
    jRecentFileAdd(&l, "C:\\c.dgx");
    // Ids follow the slot, not the path: c.dgx had 192 and takes 190 once it moves to the front.
    EXPECT_EQ(1, jRecentFileMenu(&l, NULL, bar, 40026, FALSE));
    std::vector<std::string> again = {"40022 Open", "40400 Settings", "-", "190 C:\\c.dgx", "191 C:\\a.dgx",
                                      "192 C:\\b.dgx", "-", "40026 Exit"};
    EXPECT_EQ(again, fileMenu(bar));
    EXPECT_EQ(0, jRecentFileMenu(&l, NULL, NULL, 40026, TRUE));
    DestroyMenu(bar);
}

}  // namespace
