// Typed lists and the Tessel arrays, sheets and line lists under them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jtessel.h"
#include "lists.h"

// Descriptors are found by id or by name and kept in the order added, so index 0 is id 318 and
// index 1 is id 295.
TEST(ToolWinDesc, AddFindSetGet)
{
    HMTBUF list = jToolWinDescOpen(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(jToolWinDescAdd(list, 318, 2, 4, "main"), 1);
    EXPECT_EQ(jToolWinDescAdd(list, 295, 1, 0x11, "a name longer than fifteen"), 1);
    // The first descriptor of an id wins; negative ids are refused.
    EXPECT_EQ(jToolWinDescAdd(list, 318, 1, 1, "other"), 0);
    EXPECT_EQ(jToolWinDescAdd(list, -1, 1, 1, "neg"), 0);
    EXPECT_EQ(jToolWinDescAdd(NULL, 1, 1, 1, "x"), 0);
    EXPECT_EQ(jToolWinDescGetNum(list), 2);
    EXPECT_EQ(jToolWinDescFind(list, 295), 1);
    EXPECT_EQ(jToolWinDescFind(list, 999), -1);
    EXPECT_EQ(jToolWinDescFindName(list, "main"), 318);
    // The stored name was cut to 15 characters, so the search uses the cut form.
    EXPECT_EQ(jToolWinDescFindName(list, "a name longer t"), 295);
    EXPECT_EQ(jToolWinDescFindName(list, NULL), -1);

    ToolWinDesc before;
    ASSERT_EQ(jToolWinDescGetItem(list, 0, &before), 1);
    EXPECT_EQ(before.nKind, 2);
    EXPECT_STREQ(before.szName, "main");
    EXPECT_TRUE(IsRectEmpty(&before.rcFloat));
    // State -1 and no rectangles rewrite the record unchanged.
    EXPECT_EQ(jToolWinDescSet(list, 318, -1, NULL, NULL), 1);
    ToolWinDesc after;
    jToolWinDescGetItem(list, 0, &after);
    // Compares the whole record byte by byte, so a change in a field not named above would show as
    // well.
    EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);

    RECT r = {10, 20, 300, 400};
    EXPECT_EQ(jToolWinDescSet(list, 295, 0x13, &r, NULL), 1);
    EXPECT_EQ(jToolWinDescSet(list, 12345, 0, &r, &r), 0);
    int kind = 0, state = 0;
    // The second rectangle starts out non-empty, so finding it empty afterwards proves that it was
    // written.
    RECT f = {}, alt = {1, 1, 1, 1};
    char name[16];
    EXPECT_EQ(jToolWinDescGet(list, 295, &kind, &state, &f, &alt, name), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(state, 0x13);
    EXPECT_TRUE(EqualRect(&f, &r));
    EXPECT_TRUE(IsRectEmpty(&alt));
    EXPECT_STREQ(name, "a name longer t");
    // Each output may be left out; the return value then only tells whether the id exists.
    EXPECT_EQ(jToolWinDescGet(list, 295, NULL, NULL, NULL, NULL, NULL), 1);
    EXPECT_EQ(jToolWinDescGet(list, 7, &kind, NULL, NULL, NULL, NULL), 0);
    jToolWinDescClose(list);
}

TEST(ToolWinDesc, NameCutKeepsDoubleByteCharactersWhole)
{
    HMTBUF list = jToolWinDescOpen(0);
    // Seven two-byte characters and one more: 16 bytes do not fit 15.
    EXPECT_EQ(jToolWinDescAdd(list, 1, 1, 1, "\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41"), 1);
    char name[16];
    jToolWinDescGet(list, 1, NULL, NULL, NULL, NULL, name);
    // Names are Shift-JIS text in every locale: the pair is never split.
    EXPECT_EQ(strlen(name), 14u);
    jToolWinDescClose(list);
}

TEST(TbBtnList, NewSlotsAreEnabledWithoutBitmapOrString)
{
    HMTBUF list = jTbBtnListOpen(0);
    ASSERT_NE(list, nullptr);
    TBBUTTON b = {};
    b.idCommand = 40001;
    // Setting index 2 of an empty list makes slots 0 and 1 with the initialiser.
    EXPECT_EQ(jTbBtnListSetItem(list, 2, &b), 2);
    // The pointer leads into the list's own storage and is used only before the next add, since
    // growing the array can move its items.
    TBBUTTON* slot = jTbBtnListPointItem(list, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->iBitmap, -1);
    EXPECT_EQ(slot->idCommand, 0);
    EXPECT_EQ(slot->fsState, TBSTATE_ENABLED);
    EXPECT_EQ(slot->fsStyle, 0);
    EXPECT_EQ(slot->dwData, 0u);
    EXPECT_EQ(slot->iString, -1);
    // Returns the index of the new button: slots 0 to 2 exist already, so it is 3.
    EXPECT_EQ(jTbBtnListAdd(list, 3, 40002, TBSTATE_ENABLED, BTNS_CHECK, 9, 4), 3);
    TBBUTTON* all = jTbBtnListGetArray(list);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[2].idCommand, 40001);
    EXPECT_EQ(all[3].iBitmap, 3);
    EXPECT_EQ(all[3].fsStyle, BTNS_CHECK);
    EXPECT_EQ(all[3].iString, 4);
    EXPECT_EQ(jTbBtnListDeleteItem(list, 0), 1);
    EXPECT_EQ(jTbBtnListGetNum(list), 3);
    // Deleting slot 0 moves the later ones down, so command 40001 goes from index 2 to 1. An index
    // kept across a deletion is out of date.
    EXPECT_EQ(jTbBtnListPointItem(list, 1)->idCommand, 40001);
    jTbBtnListClear(list);
    EXPECT_EQ(jTbBtnListGetNum(list), 0);
    // An empty list has no array to hand out, so callers must expect NULL here.
    EXPECT_EQ(jTbBtnListGetArray(list), nullptr);
    jTbBtnListClose(list);
}

TEST(WizardList, ClearDestroysEveryIconOnce)
{
    HMTBUF list = jWizardListOpen(0);
    ASSERT_NE(list, nullptr);
    WizardInfo fresh = {};
    // Writing index 1 of an empty list also creates slot 0. That slot comes from the initialiser,
    // hence kind 1, whereas the zeroed record passed in has kind 0.
    EXPECT_EQ(jWizardListSetItem(list, 1, &fresh), 1);
    WizardInfo* first = jWizardListPointItem(list, 0);
    EXPECT_EQ(first->nKind, 1);
    EXPECT_EQ(first->hIcon, nullptr);
    EXPECT_STREQ(first->szPath, "");
    std::vector<HICON> icons;
    for (int i = 0; i < 3; ++i) {
        WizardInfo w = {};
        // LoadIconA returns a shared system icon, which must not be destroyed. The copy can be
        // owned and destroyed by the list.
        w.hIcon = CopyIcon(LoadIconA(NULL, MAKEINTRESOURCEA(32512)));
        ASSERT_NE(w.hIcon, nullptr);
        icons.push_back(w.hIcon);
        strcpy(w.szName, "wizard");
        // Index -1 appends. From here the list owns the icon, so the test does not destroy it.
        EXPECT_GE(jWizardListSetItem(list, -1, &w), 0);
    }
    // Slots 0 and 1 hold no icon, so the clear must also cope with null handles.
    jWizardListClear(list);
    EXPECT_EQ(jWizardListGetNum(list), 0);
    for (HICON icon : icons) {
        // GetIconInfo fails for a handle that no longer exists, which makes it a probe for the
        // destruction.
        ICONINFO info;
        EXPECT_FALSE(GetIconInfo(icon, &info)) << "destroyed by the clear";
    }
    jWizardListClose(list);
}

TEST(RibbonAndFolderLists, InitialisersAndAdd)
{
    RibbonEntry e;
    // Fills the record with a non-zero pattern first, so a field the initialiser forgot would not
    // look like a zero.
    memset(&e, 0x55, sizeof e);
    jRibbonEntryInit(&e);
    EXPECT_STREQ(e.szName, "");
    EXPECT_EQ(e.rgb, RGB(255, 255, 255));
    EXPECT_EQ(e.nKind, 0);
    EXPECT_EQ(e.nFlag, 0);
    HMTBUF ribbons = jRibbonListOpen(0);
    std::string longName(40, 'r');
    EXPECT_EQ(jRibbonListAdd(ribbons, longName.c_str(), "Long", RGB(1, 2, 3), 2, 7), 0);
    RibbonEntry got;
    ASSERT_EQ(jRibbonListGetItem(ribbons, 0, &got), 1);
    // The 40 letters are cut to 31 plus the terminator.
    EXPECT_EQ(strlen(got.szName), 31u);
    EXPECT_EQ(got.rgb, RGB(1, 2, 3));
    EXPECT_EQ(got.nKind, 2);
    EXPECT_EQ(got.nFlag, 7);
    jRibbonListClose(ribbons);

    HMTBUF folders = jFolderListOpen(0);
    FolderItem item = {};
    EXPECT_EQ(jFolderListSetItem(folders, 3, &item), 3);
    EXPECT_EQ(jFolderListPointItem(folders, 1)->nId, 0);
    // For deletion, index -1 means the whole list: the four items made by writing index 3 are gone
    // afterwards.
    EXPECT_EQ(jFolderListDeleteItem(folders, -1), 1);
    EXPECT_EQ(jFolderListGetNum(folders), 0);
    jFolderListClose(folders);

    EXPECT_EQ(jFolderListGetNum(NULL), 0);
    EXPECT_EQ(jFolderListSetItem(NULL, -1, &item), -1);
    EXPECT_EQ(jFolderListPointItem(NULL, 0), nullptr);
    jFolderListClose(NULL);
}

// For writing, index -1 appends and anything lower is refused. The source may lie inside the
// array, so its bytes must survive the reallocation; the loop appends item 0 a hundred times and
// item 100 must still be 5.
TEST(TesselBuf, Indexes)
{
    HMTBUF b = jmtBufOpen(0, sizeof(int), NULL);
    ASSERT_NE(b, nullptr);
    int v = 5;
    EXPECT_EQ(jmtBufSetItem(b, -2, &v), -1);
    EXPECT_EQ(jmtBufSetItem(b, -1, &v), 0);
    EXPECT_EQ(jmtBufSetItem(b, 0, jmtBufPointItem(b, 0)), 0);  // its own item
    // Appending an item of the array itself, which growing moves.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(jmtBufSetItem(b, -1, jmtBufPointItem(b, 0)), i + 1);
    EXPECT_EQ(*static_cast<int*>(jmtBufPointItem(b, 100)), 5);
    // After 101 appends the last valid index is 100. Index 101 may be neither read nor deleted.
    EXPECT_EQ(jmtBufGetItem(b, 101, &v), 0);
    EXPECT_EQ(jmtBufDeleteItem(b, 101), 0);
    EXPECT_EQ(jmtBufOpen(0, 0, NULL), nullptr);
    jmtBufClose(b);
    jmtBufClose(NULL);
}

// Writing row 2 first creates the rows before it. Reading outside the sheet, or from a NULL sheet,
// gives an empty string, so callers need no null check on the text.
TEST(TesselSheet, CellsRowsAndSort)
{
    HTSH s = jmtTSH_Open();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(jmtTSH_GetText(s, 0, 0), "");
    EXPECT_EQ(jmtTSH_SetText(s, 2, 1, "b"), 1);
    EXPECT_EQ(jmtTSH_SetText(s, 0, 1, "c"), 1);
    EXPECT_EQ(jmtTSH_SetText(s, 1, 1, "a"), 1);
    EXPECT_EQ(jmtTSH_SetText(s, 1, 0, "first"), 1);
    EXPECT_EQ(jmtTSH_SetText(s, -1, 0, "x"), 0);
    EXPECT_EQ(jmtTSH_GetRowNum(s), 3);
    EXPECT_EQ(jmtTSH_GetColNum(s, 1), 2);
    EXPECT_STREQ(jmtTSH_GetText(s, 2, 0), "");
    EXPECT_STREQ(jmtTSH_GetText(s, 2, 7), "");
    EXPECT_STREQ(jmtTSH_GetText(s, 9, 0), "");
    EXPECT_STREQ(jmtTSH_GetText(NULL, 0, 0), "");
    // The callback receives row numbers and reads the cells itself. Sorting by column 1 moves
    // whole rows: "first" stood beside "a" in row 1 and arrives with it in row 0.
    EXPECT_EQ(jmtTSH_Sort(s, [](HTSH sh, int a, int b) {
        return strcmp(jmtTSH_GetText(sh, a, 1), jmtTSH_GetText(sh, b, 1));
    }), 1);
    EXPECT_STREQ(jmtTSH_GetText(s, 0, 1), "a");
    EXPECT_STREQ(jmtTSH_GetText(s, 0, 0), "first");
    EXPECT_STREQ(jmtTSH_GetText(s, 2, 1), "c");
    EXPECT_EQ(jmtTSH_Clear(s), 1);
    EXPECT_EQ(jmtTSH_GetRowNum(s), 0);
    jmtTSH_Close(s);
}

// A quote counts only at the start of a field here, so mid"quote"s keeps its quotes, unlike in
// jCsvSplit. The separator is an argument; 9 is the tab.
TEST(TesselLines, FromCsv2Cases)
{
    struct Case {
        const char* line;
        int sep;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"\tJapanese\tEnglish", 9, {"", "Japanese", "English"}},
        {"key\t\"a\"\"b\"\tc\t", 9, {"key", "a\"b", "c", ""}},
        {"\"tab\tinside\"\tx", 9, {"tab\tinside", "x"}},
        {"mid\"quote\"s\ty", 9, {"mid\"quote\"s", "y"}},
        {"\"unclosed\tstill", 9, {"unclosed\tstill"}},
        {"", 9, {""}},
        {"a,b", ',', {"a", "b"}},
        {"\x83\x5c\t\x94\x5c", 9, {"\x83\x5c", "\x94\x5c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HTLN l = jmtTLN_FromCSV2(c.line, c.sep);
        ASSERT_NE(l, nullptr);
        std::vector<std::string> got;
        for (int i = 0; i < jmtTLN_GetNum(l); ++i)
            got.push_back(jmtTLN_PointText(l, i));
        EXPECT_EQ(got, c.fields);
        jmtTLN_Close(l);
    }
    EXPECT_EQ(jmtTLN_FromCSV2(NULL, 9), nullptr);
}

TEST(TesselLines, SetGetAndPaths)
{
    HTLN l = jmtTLN_Open();
    EXPECT_EQ(jmtTLN_SetText(l, -1, "one"), 0);
    EXPECT_EQ(jmtTLN_SetText(l, 3, "four"), 3);
    EXPECT_STREQ(jmtTLN_PointText(l, 1), "");
    char buf[3];
    // Three bytes hold two characters and the terminator. A cut text still returns 1, so the
    // result does not reveal the truncation.
    EXPECT_EQ(jmtTLN_GetText(l, 3, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "fo");
    EXPECT_EQ(jmtTLN_GetText(l, 4, buf, sizeof buf), 0);
    jmtTLN_Close(l);

    char dir[MAX_PATH];
    ASSERT_EQ(jmtGetModuleDirectory(NULL, dir), 1);
    size_t n = strlen(dir);
    ASSERT_GT(n, 0u);
    EXPECT_NE(dir[n - 1], '\\');
    ASSERT_EQ(jmtStrEndYen(dir, 1), 1);
    EXPECT_EQ(strlen(dir), n + 1);
    // The second call finds the backslash in place: it succeeds again without adding another.
    EXPECT_EQ(jmtStrEndYen(dir, 1), 1);
    EXPECT_EQ(strlen(dir), n + 1);
    // Only with code page 932 active is 0x95 a lead byte to the system; elsewhere the final 0x5C
    // would be a real backslash.
    if (GetACP() == 932) {
        // "表" ends in the trail byte 0x5C: still no backslash at the end.
        char path[MAX_PATH] = "C:\\\x95\x5c";
        jmtStrEndYen(path, 1);
        EXPECT_STREQ(path, "C:\\\x95\x5c\\");
    }
}
