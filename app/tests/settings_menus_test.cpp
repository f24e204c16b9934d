// The eight menu resources: every id in its place, twins against their Japanese sets,
// check marks, separators, mnemonics; and the enabling rules as a table.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menus.h"
#include "trans.h"

namespace {

// A menu flattened: command ids, -1 a separator, 0 opens a sub-menu, -2 closes it.
using Flat = std::vector<int>;
// All three markers are below 1, so v <= 0 tells structure from a command id wherever a Flat is
// walked.
constexpr int SEP = -1, SUB = 0, END = -2;

// Walks the menu depth first and writes a sub-menu as SUB, its items, END. A File menu with two
// commands and a separator between them becomes 0, 40022, -1, 40026, -2, which is how kBrowse
// begins.
Flat flatten(HMENU menu)
{
    Flat out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mi = {};
        // The size has to be set, or GetMenuItemInfoW fails and the item would read as id 0. Items
        // are asked for by position, since separators and sub-menus have no id to go by.
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, i, TRUE, &mi);
        // Tested first, because an item that opens a sub-menu is described by its contents and not
        // by its id.
        if (mi.hSubMenu) {
            out.push_back(SUB);
            Flat sub = flatten(mi.hSubMenu);
            out.insert(out.end(), sub.begin(), sub.end());
            out.push_back(END);
        } else if (mi.fType & MFT_SEPARATOR) {
            out.push_back(SEP);
        } else {
            out.push_back((int)mi.wID);
        }
    }
    return out;
}

// The advanced set as the menu table gives it, one top-level menu a line.
const Flat kAppMenu = {
    SUB, 40002, 40022, SEP, 40024, 40025, 40368, SEP, 40102, SEP, 40005, 40359, SEP, 40023, SEP,
    40293, 40080, 40291, SEP, 40188, SEP, 40026, END,
    SUB, 40036, 40037, SEP, 40039, 40040, 40041, 40382, 40020, 40042, SEP, 40043, 40044, SEP,
    SUB, 40321, END, END,
    SUB, SUB, 40045, 40046, 40047, SEP, 231, END, SUB, 40048, 40049, 40050, 40051, END, SEP,
    40052, 40053, 40054, 40055, 40056, 40057, SEP, 40058, SEP, SUB, 40061, 40062, END,
    SUB, 40400, 40401, END, SEP, 40068, 40069, END,
    SUB, 149, 280, 154, SEP, 40070, SEP,
    SUB, 40444, 40446, SEP, 40452, 40447, 40448, SEP, 40449, END, END,
    SUB, SUB, 40093, 40094, 40095, SEP, 40096, 40097, 40091, END, SUB, 40077, 40076, END,
    SUB, 40083, 40084, END, SEP, 40105, 40184, SEP, 40221, END,
    SUB, 40003, 40222, 40290, 40032, 40033, 40072, SEP, 40396, 40397, SEP, 40289, 40034, 40035,
    SEP, 40369, 40370, 40372, END,
    SUB, 40142, 40262, 40364, 40380, 40386, 40146, 40179, 40451, SEP, SUB, 40373, 40389, 40388, END,
    SUB, 40377, END, SUB, 40392, 40391, END, END,
    SUB, 40017, 40018, 40019, SEP, 40324, 40325, 40351, 40379, 40387, SEP, 40326, 40029, 40322,
    40165, 40323, 40185, 40219, 40360, 40361, END,
    SUB, 40088, 40438, 40404, END,
};

// The short menu sets are written out in full, as they are not made from kAppMenu by leaving items
// out or adding some.
const Flat kInlay = {
    SUB, 40022, 40025, SEP, 40026, END, SUB, 40036, 40037, END,
    SUB, 40003, 40222, 40290, 40032, 40033, 40072, END, SUB, 40430, 40437, END,
    SUB, 40088, 40438, 40404, END,
};
const Flat kBrowse = {SUB, 40022, SEP, 40026, END, SUB, 40088, 40438, END};

// Drops separators that stand first, last or twice, and sub-menus left empty.
Flat tidy(const Flat& in)
{
    Flat out;
    // Where in out each sub-menu still open begins, the innermost last. SUB and END have to be
    // balanced in the input, since every END takes one entry off.
    std::vector<size_t> opens;
    for (int v : in) {
        if (v == SEP) {
            // A separator right after SUB would be the first line of that sub-menu, so it goes
            // too.
            if (out.empty() || out.back() == SEP || out.back() == SUB)
                continue;
            out.push_back(v);
        } else if (v == SUB) {
            opens.push_back(out.size());
            out.push_back(v);
        } else if (v == END) {
            // Taken off before the test for emptiness, so a separator left over at the end cannot
            // keep a sub-menu alive.
            if (out.back() == SEP)
                out.pop_back();
            size_t at = opens.back();
            opens.pop_back();
            // Nothing has followed the SUB, so it goes as well and no END is written. With B
            // removed, SUB A SEP SUB B END SEP C END becomes SUB A SEP C END: the inner sub-menu
            // vanishes and the second separator then finds one before it.
            if (at + 1 == out.size())
                out.pop_back();  // empty sub-menu
            else
                out.push_back(v);
        } else {
            out.push_back(v);
        }
    }
    return out;
}

// Markers always pass, so only commands are taken out and tidy clears up after them. Without
// kSerialIds, for example, the sub-menu behind 40070 loses all its commands and disappears
// together with the separator in front of it.
Flat without(const Flat& in, const std::set<int>& ids)
{
    Flat out;
    for (int v : in)
        if (v <= 0 || !ids.count(v))
            out.push_back(v);
    return tidy(out);
}

// The new items may bring their own separators, as tidy merges doubled ones. If the id to insert
// after is not in the menu, nothing is added and no error is given; the comparison with the real
// menu then has to show it.
Flat insertAfter(const Flat& in, int after, const Flat& items)
{
    Flat out;
    for (int v : in) {
        out.push_back(v);
        if (v == after)
            out.insert(out.end(), items.begin(), items.end());
    }
    return tidy(out);
}

// Where this empties a sub-menu, as with 40061 and 40062, the sub-menu itself goes too.
const std::set<int> kBeginnerLacks = {40034, 40035, 40054, 40055, 40056, 40057, 40061, 40062, 40068,
    40069, 40070, 40105, 40142, 40165, 40221, 40262, 40289, 40364, 40369, 40370, 40372, 40444,
    40446, 40447, 40448, 40449, 40451, 40452};
const std::set<int> kEngLacks = {40146, 40179, 40438};
// Each of these is in kBeginnerLacks as well, so the English beginner set need not take them out
// again.
const std::set<int> kSerialIds = {40444, 40446, 40447, 40448, 40449, 40451, 40452};

// Takes out first and adds afterwards; 40386 is not among the ids removed, so it is still there to
// insert 40429 behind.
Flat beginner()
{
    return insertAfter(without(kAppMenu, kBeginnerLacks), 40386, {40429});
}

Flat rollPrinter()
{
    Flat f = insertAfter(kAppMenu, 40080, {40450});
    // In kAppMenu a separator already follows 40072, so the one at the end of this group doubles
    // it and tidy keeps one. The first separator divides the group from 40072.
    f = insertAfter(f, 40072, {SEP, 40358, 40362, 40363, SEP});
    f = insertAfter(f, 40351, {40453});
    return insertAfter(f, 40219, {40328});
}

// The first set comes by value and is the one added to, so the constant sets stay as they are.
std::set<int> merge(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Loads a menu from the running test program, which must therefore contain the menu resources. A
// menu not attached to a window is not freed by the system, so it is destroyed here. Not to be
// copied, as the handle would be destroyed twice.
struct MenuHolder {
    HMENU h;
    explicit MenuHolder(const char* name) : h(LoadMenuA(GetModuleHandleA(NULL), name)) {}
    ~MenuHolder()
    {
        if (h)
            DestroyMenu(h);
    }
};

struct SetCase {
    const char* name;
    Flat expect;
};

// The sets are described by how they differ from the advanced one, so a change to kAppMenu reaches
// all the sets made from it. The roll printer's English twin also lacks two of the items added for
// that set, 40450 and 40453.
std::vector<SetCase> allSets()
{
    return {
        {"APPMENU", kAppMenu},
        {"APPMENU_ENG", without(kAppMenu, merge(kEngLacks, kSerialIds))},
        {"APPMENU_BEGINNER", beginner()},
        {"APPMENU_BEGINNER_ENG", without(beginner(), merge(kEngLacks, {40429}))},
        {"APPMENU_RJ", rollPrinter()},
        {"APPMENU_RJ_ENG", without(rollPrinter(), merge(merge(kEngLacks, kSerialIds), {40450, 40453}))},
        {"APPMENU_IMGINLAY", kInlay},
        {"APPMENU_BRWDOC", kBrowse},
    };
}

TEST(MenuResources, EverySetHoldsItsIds)
{
    for (const SetCase& c : allSets()) {
        SCOPED_TRACE(c.name);
        MenuHolder m(c.name);
        ASSERT_TRUE(m.h != NULL);
        EXPECT_EQ(c.expect, flatten(m.h));
        // Checks the expected list itself. As it equals the real menu by the line above, neither
        // has a stray separator or an empty sub-menu.
        EXPECT_EQ(c.expect, tidy(c.expect));  // no stray separators or empty sub-menus
    }
}

// pos is a position or a command id, depending on byPos; by id, sub-menus are searched too. The
// buffer starts zeroed, so an item that does not exist gives an empty text.
std::wstring itemText(HMENU menu, UINT pos, bool byPos)
{
    wchar_t buf[256] = {};
    GetMenuStringW(menu, pos, buf, 256, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
    return buf;
}

TEST(MenuResources, TopLevelMenusAndTexts)
{
    const wchar_t* jp[] = {L"ﾌｧｲﾙ(&F)", L"編集(&E)", L"ｵﾌﾞｼﾞｪｸﾄ(&O)", L"文字(&T)", L"ﾚｲｱｳﾄ(&L)",
        L"表示(&V)", L"ﾂｰﾙ(&T)", L"ｳｨﾝﾄﾞｳ(&W)", L"ﾍﾙﾌﾟ(&H)"};
    const wchar_t* en[] = {L"File(&F)", L"Edit(&E)", L"Object(&O)", L"Text(&T)", L"Layout(&L)",
        L"View(&V)", L"Tool(&T)", L"Window(&W)", L"Help(&H)"};
    for (const char* name : {"APPMENU", "APPMENU_BEGINNER", "APPMENU_RJ"}) {
        for (int eng = 0; eng < 2; ++eng) {
            std::string n = std::string(name) + (eng ? "_ENG" : "");
            SCOPED_TRACE(n);
            MenuHolder m(n.c_str());
            // An ASSERT, because the loop takes the nine positions for granted.
            ASSERT_EQ(9, GetMenuItemCount(m.h));
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(eng ? en[i] : jp[i], itemText(m.h, i, true));
        }
    }
    MenuHolder a("APPMENU");
    // What follows the tab is only shown at the right edge of the menu; it does not bind the key.
    EXPECT_EQ(L"新規作成(&N)\tCtrl+N", itemText(a.h, 40002, false));
    EXPECT_EQ(L"切り取り(&P)...\tCtrl+X", itemText(a.h, 40039, false));
    EXPECT_EQ(L"ｵﾌﾞｼﾞｪｸﾄ編集...\tTab", itemText(a.h, 40058, false));
    EXPECT_EQ(L"連文字作成（CSVより）...", itemText(a.h, 40447, false));
    MenuHolder rj("APPMENU_RJ");
    EXPECT_EQ(L"短冊ﾌﾟﾘﾝﾄ...", itemText(rj.h, 40450, false));
    EXPECT_EQ(L"単色ﾘﾎﾞﾝﾌﾟﾚﾋﾞｭｰ", itemText(rj.h, 40358, false));
    MenuHolder rje("APPMENU_RJ_ENG");
    EXPECT_EQ(L"Ribbon properties", itemText(rje.h, 40328, false));
    EXPECT_EQ(L"Ribbon preview", itemText(rje.h, 40358, false));
    EXPECT_EQ(L"Gray tone", itemText(rje.h, 40362, false));
    EXPECT_EQ(L"Monotone", itemText(rje.h, 40363, false));
    EXPECT_EQ(L"Background color properties...", itemText(rje.h, 40396, false));
    EXPECT_EQ(L"Reverse", itemText(rje.h, 40397, false));
    EXPECT_EQ(L"Make Table", itemText(rje.h, 40386, false));
    MenuHolder b("APPMENU_BEGINNER");
    EXPECT_EQ(L"画像ﾃﾝﾌﾟﾚｰﾄ編集", itemText(b.h, 40429, false));
}

TEST(MenuResources, ToggleItemsAreChecked)
{
    // These items come checked from the resource itself, before any code has set them by the state
    // of the view. Not every set has all of them; the loop only meets the ids expected in the set
    // at hand.
    const std::set<int> toggles = {40289, 40034, 40369, 40370, 40324, 40325, 40351, 40379, 40387,
        40326, 40029, 40322, 40165, 40323, 40185, 40219, 40360, 40361, 40358, 40453, 40328};
    for (const SetCase& c : allSets()) {
        SCOPED_TRACE(c.name);
        MenuHolder m(c.name);
        for (int id : c.expect) {
            // The markers for separators and sub-menus have no state to ask for.
            if (id <= 0)
                continue;
            UINT st = GetMenuState(m.h, id, MF_BYCOMMAND);
            EXPECT_EQ(toggles.count(id) ? (UINT)MF_CHECKED : 0u, st & MF_CHECKED) << id;
        }
    }
}

// Mnemonic letter of an item text ("&x" or "(&x)"), 0 for none.
wchar_t mnemonic(const std::wstring& t)
{
    // Stops one short of the end, so there is always a character after the one looked at.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == L'&') {
            if (t[i + 1] == L'&') {
                // A doubled ampersand is shown as one and marks no letter, so both are stepped
                // over: "A && &b" gives B. Letters are returned in upper case, because the menu
                // does not tell &b from &B.
                ++i;
                continue;
            }
            return towupper(t[i + 1]);
        }
    }
    return 0;
}

// "menu path: letter" of every mnemonic used twice inside one menu.
void reused(HMENU menu, const std::string& path, std::set<std::string>& out)
{
    // Counted afresh for each menu, since a letter only has to be unique among the items shown
    // together.
    std::map<wchar_t, int> seen;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t m = mnemonic(itemText(menu, i, true));
        // Reports a letter at its second use and not again at a third. The path is made of
        // positions: "bar/1" is the second menu on the bar, the Edit menu.
        if (m && ++seen[m] == 2)
            out.insert(path + ":" + (char)m);
        if (HMENU sub = GetSubMenu(menu, i))
            reused(sub, path + "/" + std::to_string(i), out);
    }
}

TEST(MenuResources, ReusedMnemonics)
{
    // The Japanese texts reuse P and D in the Edit menu and T on the bar (the system's own
    // texts); the English twins add no reuse of their own.
    const std::set<std::string> japanese = {"bar:T", "bar/1:P", "bar/1:D"};
    const std::set<std::string> english = {"bar:T"};
    for (const SetCase& c : allSets()) {
        SCOPED_TRACE(c.name);
        MenuHolder m(c.name);
        std::set<std::string> got;
        reused(m.h, "bar", got);
        std::string n = c.name;
        // The length is tested first, because n.size() - 4 would wrap round for a shorter name.
        bool eng = n.size() > 4 && n.compare(n.size() - 4, 4, "_ENG") == 0;
        bool full = n == "APPMENU" || n == "APPMENU_BEGINNER" || n == "APPMENU_RJ" || eng;
        // The sets with all nine menus must show exactly the known reuse, so one that disappears
        // is noticed as well as a new one. In the two short sets the T on the bar may be used
        // twice but need not be.
        if (full)
            EXPECT_EQ(eng ? english : japanese, got);
        else
            EXPECT_TRUE(got.empty() || got == std::set<std::string>{"bar:T"});
    }
}

TEST(MenuSets, NamesByMode)
{
    // The view decides first: 1 and 2 have a menu set of their own in the interface modes tried.
    // Only with view 0 does the mode choose among the three full sets, and view 3 has no set at
    // all.
    struct Case {
        int ui, view;
        const char* name;
    } cases[] = {
        {0, 0, "APPMENU"}, {1, 0, "APPMENU_BEGINNER"}, {2, 0, "APPMENU_RJ"},
        {3, 0, "APPMENU_BEGINNER"}, {-1, 0, "APPMENU_BEGINNER"},  // unknown mode: beginner
        {0, 1, "APPMENU_IMGINLAY"}, {2, 1, "APPMENU_IMGINLAY"}, {1, 2, "APPMENU_BRWDOC"},
        {0, 3, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ui) + "," + std::to_string(c.view));
        const char* got = jMenuSetName(c.ui, c.view);
        if (!c.name)
            EXPECT_EQ(NULL, got);
        else
            EXPECT_STREQ(c.name, got);
    }
}

TEST(MenuSets, LoadedThroughTheTranslationTable)
{
    jTransOpen();
    jTransLoad(GetModuleHandleA(NULL), kTransResourceId);
    // popups is the number of menus on the bar. absent is an id the English twin must not have,
    // with 0 for no such check; it shows that the twin was loaded and not the Japanese set with
    // other texts.
    struct Case {
        int lang, ui, view;
        int popups;
        const wchar_t* first;
        UINT absent;
    } cases[] = {
        {1, 0, 0, 9, L"ﾌｧｲﾙ(&F)", 0},
        {0, 0, 0, 9, L"File(&F)", IDM_TOOL_RASTERIZE},
        {0, 1, 0, 9, L"File(&F)", IDM_TOOL_IMAGETEMPLATE},
        {0, 2, 0, 9, L"File(&F)", IDM_FILE_STRIPPRINT},
        {0, 9, 0, 9, L"File(&F)", IDM_TOOL_IMAGETEMPLATE},
        {0, 0, 1, 5, L"ﾌｧｲﾙ(&F)", 0},  // no English twin: the Japanese menu
        {0, 0, 2, 2, L"ﾌｧｲﾙ(&F)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lang) + "," + std::to_string(c.ui) + "," + std::to_string(c.view));
        jTransSetLang(c.lang);
        HMENU m = jMenuLoadSet(GetModuleHandleA(NULL), c.ui, c.view);
        ASSERT_TRUE(m != NULL);
        EXPECT_EQ(c.popups, GetMenuItemCount(m));
        EXPECT_EQ(c.first, itemText(m, 0, true));
        if (c.absent) {
            // GetMenuState gives -1 for an id found nowhere in the menu, sub-menus included.
            EXPECT_EQ((UINT)-1, GetMenuState(m, c.absent, MF_BYCOMMAND));
        }
        // The loaded menu belongs to the caller.
        DestroyMenu(m);
    }
    // A view without a set name gives no menu.
    EXPECT_EQ(NULL, jMenuLoadSet(GetModuleHandleA(NULL), 0, 5));
    jTransClose();
}

// ---- enabling rules ----------------------------------------------------------------------

MenuState noDocument()
{
    MenuState s = {};
    // The one field that is not zero: with 0 the network items would be grey for a reason that has
    // nothing to do with documents.
    s.nNetEnv = 1;
    return s;
}

// The view holds just the selected objects, so withView(0, 0) is an empty document and not one
// with nothing selected.
MenuState withView(int selected, int lastType)
{
    MenuState s = noDocument();
    s.bView = 1;
    s.nObjects = selected > 0 ? selected : 0;
    s.nSelected = selected;
    s.nLastType = lastType;
    return s;
}

TEST(MenuEnabling, RuleTable)
{
    jTransSetLang(1);  // the update item is one of the Japanese interface (see EnglishUpdateItemIsGrey)
    MenuState none = noDocument();
    MenuState empty = withView(0, 0);
    MenuState group = withView(1, 12);
    // Set before the copies are taken, so maskable and mask have it too and differ from group in
    // one field each.
    group.bAnyPaintable = 1;
    MenuState maskable = group;
    maskable.bMaskMakeable = 1;  // two children, the last a text
    MenuState mask = group;
    mask.bMaskSelected = 1;
    MenuState two = withView(2, 1);
    two.bAnyPaintable = 1;
    MenuState image = withView(1, 3);
    MenuState text = withView(1, 11);
    MenuState series = withView(1, 13);
    MenuState typed = withView(1, 2);  // what the view's text tool makes
    MenuState clip = empty;
    clip.bClipboard = 1;
    MenuState hidden = withView(1, 1);
    hidden.bAnyHidden = 1;
    hidden.bAnyLocked = 1;
    MenuState netOff = noDocument();
    netOff.nNetEnv = 0;
    MenuState netAsk = noDocument();
    netAsk.nNetEnv = -1;

    // An answer of 1 means enabled and 0 grey, while -1 says there is no rule for the command. The
    // rows come in pairs where possible, the same command in a state that allows it and in one
    // that does not: with two objects Group is 1 and To front 0, with one it is the other way
    // round.
    struct Case {
        const char* what;
        const MenuState* s;
        UINT id;
        int expect;
    } cases[] = {
        {"no document: save", &none, IDM_FILE_SAVE, 0},
        {"no document: grid", &none, IDM_VIEW_SHOWGRID, 0},
        {"no document: cut", &none, IDM_EDIT_CUT, 0},
        {"no document: paste", &none, IDM_EDIT_PASTE, 0},
        {"no document: update", &none, IDM_HELP_UPDATE, 1},
        {"no document: new has no rule", &none, IDM_FILE_NEW, -1},
        {"no document: open has no rule", &none, IDM_FILE_OPEN, -1},
        {"empty view: save", &empty, IDM_FILE_SAVE, 1},
        {"empty view: select all", &empty, IDM_EDIT_SELECTALL, 0},
        {"empty view: cut", &empty, IDM_EDIT_CUT, 0},
        {"empty view: nothing on the clipboard", &empty, IDM_EDIT_PASTE, 0},
        {"clipboard: paste", &clip, IDM_EDIT_PASTE, 1},
        {"group, last child text: mask make", &maskable, IDM_OBJ_MASKMAKE, 1},
        {"group, last child image: mask make", &group, IDM_OBJ_MASKMAKE, 0},
        {"group: ungroup", &group, IDM_OBJ_UNGROUP, 1},
        {"group: mask release", &group, IDM_OBJ_MASKRELEASE, 0},
        {"mask: release", &mask, IDM_OBJ_MASKRELEASE, 1},
        {"mask: ungroup", &mask, IDM_OBJ_UNGROUP, 0},
        {"group: to front", &group, IDM_OBJ_TOFRONT, 1},
        {"group: line style", &group, IDM_OBJ_LINESTYLE, 1},
        {"two: to front", &two, IDM_OBJ_TOFRONT, 0},
        {"two: backward", &two, IDM_OBJ_BACKWARD, 0},
        {"two: group", &two, IDM_OBJ_GROUP, 1},
        {"two: align left", &two, IDM_LAY_ALIGNLEFT, 1},
        {"two: spacing", &two, IDM_LAY_SPACEV, 1},
        {"two: edit object", &two, IDM_OBJ_EDIT, 0},
        {"two: duplicate", &two, IDM_EDIT_DUPLICATE, 1},
        {"one: duplicate", &group, IDM_EDIT_DUPLICATE, 1},
        {"empty view: duplicate", &empty, IDM_EDIT_DUPLICATE, 0},
        {"one: group", &group, IDM_OBJ_GROUP, 0},
        {"image: trace", &image, IDM_TOOL_TRACE, 1},
        {"image: text edit", &image, IDM_TEXT_EDIT, 0},
        {"image: line style (not paintable)", &image, IDM_OBJ_LINESTYLE, 0},
        {"text frame: edit", &text, IDM_TEXT_EDIT, 1},
        {"text frame: settings", &text, IDM_TEXT_SETTINGS, 1},
        {"series text: settings", &series, IDM_TEXT_SETTINGS, 1},
        {"series text: outline", &series, IDM_TEXT_OUTLINE, 0},
        {"typed text: edit", &typed, IDM_TEXT_EDIT, 1},
        {"typed text: settings", &typed, IDM_TEXT_SETTINGS, 1},
        {"shape: text settings", &hidden, IDM_TEXT_SETTINGS, 0},
        {"all visible and unlocked: show all", &group, IDM_OBJ_SHOWALL, 0},
        {"all visible and unlocked: unlock", &group, IDM_OBJ_UNLOCK, 0},
        {"hidden: show all", &hidden, IDM_OBJ_SHOWALL, 1},
        {"locked: unlock", &hidden, IDM_OBJ_UNLOCK, 1},
        {"net off: update", &netOff, IDM_HELP_UPDATE, 0},
        {"net off: link bar", &netOff, IDM_WIN_NETLINKBAR, 0},
        {"net not asked: update", &netAsk, IDM_HELP_UPDATE, 1},
        {"undo without undo", &empty, IDM_EDIT_UNDO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expect, jMenuRuleFor(c.id, c.s));
    }
}

// The English menu carries the update item, but the check is offered with the Japanese interface
// only (the command does nothing in English): the item is grey there whatever the net setting.
TEST(MenuEnabling, EnglishUpdateItemIsGrey)
{
    struct Case {
        // A net setting of -1, not asked yet, counts like 1; only 0 switches the network items
        // off. The English interface turns the update item grey for all three values.
        int lang, netEnv, expect;
    } const cases[] = {{1, 1, 1}, {1, -1, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lang) + "," + std::to_string(c.netEnv));
        jTransSetLang(c.lang);
        MenuState s = noDocument();
        s.nNetEnv = c.netEnv;
        EXPECT_EQ(c.expect, jMenuRuleFor(IDM_HELP_UPDATE, &s));
        EXPECT_EQ(c.netEnv != 0 ? 1 : 0, jMenuRuleFor(IDM_WIN_NETLINKBAR, &s)) << "the link bar is not the update";
    }
    // The last row leaves the English interface set, and the language outlives the test.
    jTransSetLang(1);
}

TEST(MenuEnabling, AppliedToTheMenu)
{
    MenuHolder m("APPMENU");
    MenuState none = noDocument();
    // Without this the update item would stay enabled with no document, as the rule table shows.
    none.nNetEnv = 0;
    jMenuApplyEnabling(m.h, &none);
    jMenuApplyViewChecks(m.h, &none);
    EXPECT_TRUE(GetMenuState(m.h, IDM_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(m.h, IDM_HELP_UPDATE, MF_BYCOMMAND) & MF_GRAYED);
    // A command without a rule is left as the resource has it.
    EXPECT_FALSE(GetMenuState(m.h, IDM_FILE_NEW, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(m.h, IDM_VIEW_SHOWGRID, MF_BYCOMMAND) & MF_CHECKED);

    // The same menu is used again, so the calls must also undo what they did before: Save was grey
    // and has to come back.
    MenuState view = withView(2, 1);
    view.bShowGrid = 1;
    jMenuApplyEnabling(m.h, &view);
    jMenuApplyViewChecks(m.h, &view);
    EXPECT_FALSE(GetMenuState(m.h, IDM_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(m.h, IDM_OBJ_GROUP, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(m.h, IDM_OBJ_TOFRONT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(m.h, IDM_VIEW_SHOWGRID, MF_BYCOMMAND) & MF_CHECKED);
    // Only the grid flag is set in the state, so the check for snapping must stay off.
    EXPECT_FALSE(GetMenuState(m.h, IDM_VIEW_SNAPGRID, MF_BYCOMMAND) & MF_CHECKED);
}

}  // namespace
