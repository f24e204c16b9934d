// The paper set-up dialog under the test display, driven by the messages a user's actions
// send: machine and paper choice, sizes clamped, user papers registered and deleted, OK and
// Cancel, the position kept for the next opening.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>
#include <winspool.h>

#include <set>
#include <string>
#include <vector>

#include <ctype.h>

#include "jbase.h"
#include "jdevice.h"
#include "jdrawpaper.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvtest.h"
#include "papersetup.h"
#include "sysutil.h"
#include "util.h"

namespace {

// Converts through the process's ANSI code page because the folder name goes on to the A calls.
// The length of -1 takes in the terminator, so buf ends as a C string and can be returned
// directly.
std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

// Drains the queue five times with a 5 ms sleep after each round. One pass isn't enough when
// handling a message leads to another that is posted a little later; the sleeps give such messages
// time to arrive before a test looks at the dialog.
void pump()
{
    MSG m;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    }
}

// Each text the dialog would have shown in a message box, in order. SetUp empties it, and a test
// clears it again before a step whose messages it counts.
std::vector<std::string> g_messages;
// The button that hook reports as pressed. It stays in force until changed, so a test sets it
// before the click that raises the question.
int g_answer = IDOK;

// Stands in for the message box: it notes the text and returns at once, so no modal box holds up a
// test that has nobody to press its buttons.
int hook(HWND, const char* text, UINT)
{
    g_messages.push_back(text);
    return g_answer;
}

// The text of the paper combo's user-defined entry. The register test also uses it as a title,
// since this name is refused for a user paper.
const char kUserDefined[] = "ﾕｰｻﾞｰ定義ｻｲｽﾞ";

// The dialog gets the address of param_, not a copy, so tests look there for what it hands back.
// The lists and the machine folder in param_ belong to the fixture: SetUp opens them and TearDown
// closes them once the window is gone.
class PaperSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        jPaperSetupSetMsgHook(hook);
        g_messages.clear();
        g_answer = IDOK;
        std::string folder = narrow(kvTempDir()) + "\\printer";
        // The result is not checked, because the call also fails when the folder is already there,
        // and that does no harm.
        CreateDirectoryA(folder.c_str(), NULL);
        // Must come before the handles are filled in, since it clears the whole structure.
        memset(&param_, 0, sizeof param_);
        param_.hMcnDir = jdxPdevMcnOpenDir(folder.c_str(), PDEV_MCN_MODULES);
        // The machine to be excluded stands between the other two, so the expected combo list
        // shows both that it is skipped and that the others keep their order.
        for (const char* n : {"Rolljet R50WIDE", "Hidden", "Rolljet R30"}) {
            MachineRecord m = {};
            strcpy(m.szName, n);
            jdxPdevMcnAdd(param_.hMcnDir, &m);
        }
        // One exclusion list stays empty and the other names "Hidden", so the dialog meets both an
        // empty and a filled list.
        param_.hExcludedA = jmtTLN_Open();
        param_.hExcludedB = jmtTLN_Open();
        jmtTLN_SetText(param_.hExcludedB, -1, "Hidden");
        param_.hCatalogue = jPaperList_Open(1);
        // The group name ties papers to a machine. An item's first member is its group number, so
        // A4 and Roll 500 in group 0 are offered for Rolljet R50WIDE and not for Rolljet R30.
        jPaperList_SetGroupName(param_.hCatalogue, 0, "Rolljet R50WIDE");
        PaperListItem a4 = {0, "A4", 210.0f, 297.0f};
        PaperListItem roll = {0, "Roll 500", 500.0f, 1000.0f};
        jPaperList_SetItem(param_.hCatalogue, -1, &a4);
        jPaperList_SetItem(param_.hCatalogue, -1, &roll);
        param_.hUserPapers = jPaperList_Open(0);
        PaperListItem mine = {0, "Mine", 100.0f, 50.0f};
        jPaperList_SetItem(param_.hUserPapers, -1, &mine);
        param_.hMcnHelp = jmtTSH_Open();
        // One row for each machine: column 0 holds the name that is looked up, columns 1 and 2 the
        // help texts.
        jmtTSH_SetText(param_.hMcnHelp, 0, 0, "Rolljet R50WIDE");
        jmtTSH_SetText(param_.hMcnHelp, 0, 1, "first help");
        jmtTSH_SetText(param_.hMcnHelp, 0, 2, "second help");
        strcpy(param_.szMcn, "Rolljet R50WIDE");
        jPaperInfoInit(&param_.paper);
        strcpy(param_.paper.szName, "A4");
        // On purpose not the catalogue's 210 x 297 for A4. A field showing 210.00 was filled from
        // the catalogue, one showing 123.00 from the size handed in.
        param_.paper.fWidth = 123.0f;
        param_.paper.fHeight = 456.0f;
    }
    void TearDown() override
    {
        // dlg_ is NULL if a test never opened the dialog, and it may name a window the test has
        // already destroyed, so both are checked.
        if (dlg_ && IsWindow(dlg_))
            DestroyWindow(dlg_);
        pump();
        // The handles are closed only after the window is destroyed and its messages are handled,
        // because the dialog works on them through param_ while it lives.
        jdxPdevMcnClose(param_.hMcnDir);
        jmtTLN_Close(param_.hExcludedA);
        jmtTLN_Close(param_.hExcludedB);
        jPaperList_Close(param_.hCatalogue);
        jPaperList_Close(param_.hUserPapers);
        jmtTSH_Close(param_.hMcnHelp);
        jPaperSetupSetMsgHook(NULL);
    }
    // Makes a modeless dialog, so the call returns and the test can send messages itself. A test
    // may open a second one after destroying the first; param_ then carries over what the first
    // left there. Returns NULL if the dialog could not be made.
    HWND open()
    {
        // A Unicode dialog, as the program makes it (its list texts are Shift-JIS in every locale).
        dlg_ = CreateDialogParamW(GetModuleHandleA(NULL), L"IDD_SETUP_PAPER", NULL, PaperSetupDlgProc,
                                  reinterpret_cast<LPARAM>(&param_));
        pump();
        return dlg_;
    }
    std::string text(int id)
    {
        char buf[260] = "";
        jWinGetTextSjis(GetDlgItem(dlg_, id), buf, sizeof buf);
        return buf;
    }
    // The text of the selected entry, or an empty string when nothing is selected.
    std::string comboText(int id)
    {
        char buf[260] = "";
        HWND c = GetDlgItem(dlg_, id);
        LRESULT sel = SendMessageA(c, CB_GETCURSEL, 0, 0);
        if (sel != CB_ERR)
            jComboGetTextSjis(c, (int)sel, buf, sizeof buf);
        return buf;
    }
    std::vector<std::string> comboItems(int id)
    {
        std::vector<std::string> out;
        HWND c = GetDlgItem(dlg_, id);
        int n = (int)SendMessageA(c, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char buf[260] = "";
            jComboGetTextSjis(c, i, buf, sizeof buf);
            out.push_back(buf);
        }
        return out;
    }
    // Selecting an entry from code sends no CBN_SELCHANGE, so the notification is sent by hand, as
    // a user's choice would cause it. A missing item ends only this helper with a failure; the
    // calling test runs on.
    void choose(int id, const char* item)
    {
        HWND c = GetDlgItem(dlg_, id);
        int at = jComboSelectSjis(c, item);
        ASSERT_NE(-1, at) << item;
        SendMessageA(dlg_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)c);
        pump();
    }
    // Setting the text alone does not make the dialog take a value. The EN_KILLFOCUS sent
    // afterwards does, and it is then that a size is clamped and written back with two decimals.
    void type(int id, const char* value)
    {
        jWinSetTextSjis(GetDlgItem(dlg_, id), value);
        SendMessageA(dlg_, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dlg_, id));
        pump();
    }
    // Sends the notification straight to the dialog and bypasses the button. It therefore arrives
    // even when the button is disabled, and it does not move the mark of a radio button: tests
    // call CheckRadioButton first.
    void click(int id)
    {
        SendMessageA(dlg_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg_, id));
        pump();
    }
    bool readOnly(int id) { return (GetWindowLongA(GetDlgItem(dlg_, id), GWL_STYLE) & ES_READONLY) != 0; }
    bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dlg_, id)) != 0; }
    // Reads the control's own style bit. IsWindowVisible would also depend on the dialog itself
    // being shown.
    bool visible(int id) { return (GetWindowLongA(GetDlgItem(dlg_, id), GWL_STYLE) & WS_VISIBLE) != 0; }

    PaperSetupParam param_;
    HWND dlg_ = NULL;
};

TEST_F(PaperSetupTest, OpensOnTheMachineAndPaper)
{
    ASSERT_TRUE(open() != NULL);
    EXPECT_EQ((std::vector<std::string>{"Rolljet R50WIDE", "Rolljet R30"}), comboItems(IDC_PS_MACHINE));
    EXPECT_EQ("Rolljet R50WIDE", comboText(IDC_PS_MACHINE));
    std::vector<std::string> papers = comboItems(IDC_PS_PAPER);
    // The user-defined entry, the two catalogue papers of this machine and the user paper "Mine".
    ASSERT_EQ(4u, papers.size());
    EXPECT_EQ("A4", comboText(IDC_PS_PAPER));
    // The catalogue's size for A4, not the 123 x 456 that came with the paper.
    EXPECT_EQ("210.00", text(IDC_PS_WIDTH));
    EXPECT_EQ("297.00", text(IDC_PS_HEIGHT));
    EXPECT_TRUE(readOnly(IDC_PS_WIDTH));
    EXPECT_FALSE(enabled(IDC_PS_REGISTER));
    EXPECT_FALSE(enabled(IDC_PS_DELETE));
    EXPECT_FALSE(visible(IDC_PS_TITLE));
    // Help column 1 goes to the field HELP6 and column 2 to HELP1; the field numbers do not follow
    // the columns.
    EXPECT_EQ("first help", text(IDC_PS_HELP6));
    EXPECT_EQ("second help", text(IDC_PS_HELP1));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg_, IDC_PS_PORTRAIT));
    // A catalogue paper cannot be edited: a typed width is not taken.
    type(IDC_PS_WIDTH, "999");
    // The button is disabled, but this click reaches the dialog procedure all the same. No message
    // means that the handler itself lets it pass without a word.
    click(IDC_PS_REGISTER);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(PaperSetupTest, UserDefinedSizeIsClampedAndRegistered)
{
    ASSERT_TRUE(open() != NULL);
    choose(IDC_PS_PAPER, kUserDefined);
    // The user-defined entry starts from the size the dialog was opened with.
    EXPECT_EQ("123.00", text(IDC_PS_WIDTH));
    EXPECT_EQ("456.00", text(IDC_PS_HEIGHT));
    EXPECT_FALSE(readOnly(IDC_PS_WIDTH));
    EXPECT_TRUE(enabled(IDC_PS_REGISTER));
    EXPECT_FALSE(enabled(IDC_PS_DELETE));
    EXPECT_TRUE(visible(IDC_PS_TITLE));
    // Sizes are held between 5 and 30000: 2 becomes 5.00 and 99999 becomes 30000.00. Text that is
    // no number ends at the lower limit too, as "abc" shows.
    type(IDC_PS_WIDTH, "2");
    EXPECT_EQ("5.00", text(IDC_PS_WIDTH));
    type(IDC_PS_HEIGHT, "99999");
    EXPECT_EQ("30000.00", text(IDC_PS_HEIGHT));  // no edit limit known: 30000
    type(IDC_PS_HEIGHT, "abc");
    EXPECT_EQ("5.00", text(IDC_PS_HEIGHT));
    // Leaves 5 x 80 in the fields, the size that the overwrite of "Mine" further down must store.
    type(IDC_PS_HEIGHT, "80");

    // Titles that are refused outright: an empty one, the name of the user-defined entry, and the
    // name of a catalogue paper. Each gives exactly one message and leaves the user list with its
    // single paper.
    struct Refusal {
        const char* title;
        const char* message;
    } refusals[] = {
        {"", "ﾀｲﾄﾙを入力して下さい"},
        {kUserDefined, "ﾀｲﾄﾙを変更して登録して下さい"},
        {"A4", "同名のﾀｲﾄﾙは登録できません"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.title);
        g_messages.clear();
        jWinSetTextSjis(GetDlgItem(dlg_, IDC_PS_TITLE), r.title);
        click(IDC_PS_REGISTER);
        ASSERT_EQ(1u, g_messages.size());
        EXPECT_EQ(r.message, g_messages[0]);
        EXPECT_EQ(1, jPaperList_GetNum(param_.hUserPapers));
    }

    // An existing user paper: asked first; Cancel keeps the list.
    g_messages.clear();
    g_answer = IDCANCEL;
    jWinSetTextSjis(GetDlgItem(dlg_, IDC_PS_TITLE), "Mine");
    click(IDC_PS_REGISTER);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_EQ("同名のﾀｲﾄﾙが存在します。\n上書きしますか？", g_messages[0]);
    PaperListItem it = {44, "", 0, 0};
    jPaperList_GetItem(param_.hUserPapers, 0, &it);
    // it began with a width of 0, so the 100 was read from the list: "Mine" still has its old size
    // after Cancel.
    EXPECT_FLOAT_EQ(100.0f, it.fWidth);
    g_answer = IDOK;
    click(IDC_PS_REGISTER);
    // Still one paper: the answer OK replaces the entry of that name and adds no second one.
    ASSERT_EQ(1, jPaperList_GetNum(param_.hUserPapers));
    jPaperList_GetItem(param_.hUserPapers, 0, &it);
    EXPECT_FLOAT_EQ(5.0f, it.fWidth);
    EXPECT_FLOAT_EQ(80.0f, it.fHeight);
    EXPECT_EQ("Mine", comboText(IDC_PS_PAPER));  // the refill selects the entry
    EXPECT_TRUE(enabled(IDC_PS_DELETE));

    // A new title with a double-byte character across byte 31 is cut before it.
    std::string longTitle = std::string(30, 't') + "表";
    // Registering has left "Mine" selected, so the test goes back to the user-defined entry before
    // it adds a new paper.
    choose(IDC_PS_PAPER, kUserDefined);
    jWinSetTextSjis(GetDlgItem(dlg_, IDC_PS_TITLE), longTitle.c_str());
    click(IDC_PS_REGISTER);
    ASSERT_EQ(2, jPaperList_GetNum(param_.hUserPapers));
    jPaperList_GetItem(param_.hUserPapers, 1, &it);
    // Thirty letters and a two-byte character make 32 bytes. A plain cut after 31 would keep the
    // first half of the character, so the whole character goes and 30 letters remain.
    EXPECT_EQ(std::string(30, 't'), it.szName);
    EXPECT_EQ(std::string(30, 't'), comboText(IDC_PS_PAPER));

    // Delete a user paper: no question.
    g_messages.clear();
    // The paper just registered is the selected one, so it is the one deleted and "Mine" is left.
    click(IDC_PS_DELETE);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(1, jPaperList_GetNum(param_.hUserPapers));
}

TEST_F(PaperSetupTest, OkTakesTheChoiceAndCancelLeavesThePaper)
{
    ASSERT_TRUE(open() != NULL);
    choose(IDC_PS_PAPER, "Roll 500");
    // The mark is set first because click only sends the notification.
    CheckRadioButton(dlg_, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_LANDSCAPE);
    click(IDC_PS_LANDSCAPE);
    click(IDOK);
    EXPECT_STREQ("Roll 500", param_.paper.szName);
    EXPECT_FLOAT_EQ(500.0f, param_.paper.fWidth);
    EXPECT_FLOAT_EQ(1000.0f, param_.paper.fHeight);
    EXPECT_EQ(1, param_.paper.bLandPaper);
    EXPECT_STREQ("Rolljet R50WIDE", param_.paper.szMcn);
    // Taken while the window still exists; the second opening is compared with it.
    RECT was;
    GetWindowRect(dlg_, &was);
    DestroyWindow(dlg_);
    pump();

    // Cancel: the paper stays as it was handed in; the machine may have changed.
    PaperInfo before = param_.paper;
    // This opening starts from what the first one stored: Roll 500, turned, on the machine Rolljet
    // R50WIDE.
    ASSERT_TRUE(open() != NULL);
    RECT now;
    GetWindowRect(dlg_, &now);
    EXPECT_EQ(was.left, now.left);  // reopens where it was closed
    EXPECT_EQ(was.top, now.top);
    choose(IDC_PS_MACHINE, "Rolljet R30");
    // The machine is written to param_ as soon as it is chosen, without waiting for OK, so Cancel
    // does not take it back.
    EXPECT_STREQ("Rolljet R30", param_.szMcn);
    // No catalogue paper for that machine: the user-defined size and the user papers.
    EXPECT_EQ((std::vector<std::string>{kUserDefined, "Mine"}), comboItems(IDC_PS_PAPER));
    // Roll 500 is not offered for Rolljet R30, so the selection falls back to the user-defined
    // entry.
    EXPECT_EQ(kUserDefined, comboText(IDC_PS_PAPER));
    click(IDCANCEL);
    // Compares the whole paper, its own szMcn included: that still names Rolljet R50WIDE although
    // param_.szMcn has moved on to Rolljet R30.
    EXPECT_EQ(0, memcmp(&before, &param_.paper, sizeof before));
}

TEST_F(PaperSetupTest, MachineNotInTheFolder)
{
    strcpy(param_.szMcn, "Gone");
    ASSERT_TRUE(open() != NULL);
    // The combo falls back to its first machine, which becomes the choice.
    EXPECT_EQ("Rolljet R50WIDE", comboText(IDC_PS_MACHINE));
    // The fallback is stored while the dialog opens, with no choice made and no OK.
    EXPECT_STREQ("Rolljet R50WIDE", param_.szMcn);
}

}  // namespace

namespace {

// Accepts the start of the dialog and handles nothing else, so a template can be loaded for its
// controls alone, without a PaperSetupParam.
INT_PTR CALLBACK plainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

// Gathers the ids in the set passed through l. Labels without an id of their own carry -1, which
// may be read back as 0xFFFF; both forms are left out. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collectId(HWND w, LPARAM l)
{
    int id = GetDlgCtrlID(w);
    if (id > 0 && id != 0xFFFF)
        reinterpret_cast<std::set<int>*>(l)->insert(id);
    return TRUE;
}

// Builds the dialog only to list its controls, then destroys it. If the template can't be loaded
// the failure is noted and the set comes back empty, because an ASSERT can't be used in a function
// that returns a value.
std::set<int> dialogIds(const char* name)
{
    std::set<int> ids;
    HWND d = CreateDialogParamA(GetModuleHandleA(NULL), name, NULL, plainProc, 0);
    EXPECT_TRUE(d != NULL) << name;
    if (d) {
        EnumChildWindows(d, collectId, reinterpret_cast<LPARAM>(&ids));
        DestroyWindow(d);
    }
    return ids;
}

TEST(PaperSetupResources, EnglishTwinHasTheSameIdsLessTheDriverDetails)
{
    std::set<int> jp = dialogIds("IDD_SETUP_PAPER");
    std::set<int> en = dialogIds("IDD_SETUP_PAPER_ENG");
    for (int id : {IDC_PS_MACHINE, IDC_PS_PAPER, IDC_PS_TITLE, IDC_PS_TITLELABEL, IDC_PS_WIDTH, IDC_PS_HEIGHT,
                   IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_REGISTER, IDC_PS_DELETE, IDC_PS_PREVIEW, IDC_PS_PIC1,
                   IDC_PS_PIC2, IDC_PS_PIC3, IDC_PS_PIC4, IDC_PS_HELP1, IDC_PS_HELP2, IDC_PS_HELP3, IDC_PS_HELP4,
                   IDC_PS_HELP5, IDC_PS_HELP6, IDC_PS_DRVPRINTER, IDC_PS_DRVPAPER, IDC_PS_DRVSIZE, IDC_PS_DRVGROUP,
                   IDC_PS_DRVLABEL1, IDC_PS_DRVLABEL2, IDC_PS_DRVLABEL3, IDC_PS_MCNSETUP, IDC_PS_DRVTAKE,
                   IDC_PS_DRVREFRESH, IDC_PS_DRVREAD, IDOK, IDCANCEL}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(1u, jp.count(id));
    }
    // The English ids are worked out from the Japanese ones: less the driver controls named below,
    // plus one extra. Comparing whole sets catches a control added to one template alone as well
    // as one that is missing. IDC_PS_DRVPRINTER is not taken out, so both templates must have it.
    std::set<int> expect = jp;
    for (int id : {IDC_PS_DRVREFRESH, IDC_PS_MCNSETUP, IDC_PS_DRVTAKE, IDC_PS_DRVREAD, IDC_PS_DRVPAPER,
                   IDC_PS_DRVLABEL2, IDC_PS_DRVSIZE, IDC_PS_DRVLABEL3, IDC_PS_DRVGROUP, IDC_PS_DRVLABEL1})
        expect.erase(id);
    expect.insert(IDC_PS_USESIZE);  // "Use paper size", not handled
    EXPECT_EQ(expect, en);
}

}  // namespace

namespace {

// Reads UTF-16, so what a test compares does not pass through the process's code page.
std::wstring wideText(HWND w)
{
    wchar_t buf[260] = L"";
    GetWindowTextW(w, buf, 260);
    return buf;
}

std::wstring comboWide(HWND combo, int index)
{
    wchar_t buf[260] = L"";
    // The length leaves out the terminator, so anything below 260 fits in buf. A bad index gives
    // CB_ERR, which passes the test as well, but then the second call fails too and the text stays
    // empty.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0) < 260)
        SendMessageW(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)buf);
    return buf;
}

}  // namespace

// The machine names of the device modules, the catalogue's papers and the machine help are
// Shift-JIS in every locale: the English twin shows them as they are, never as code page 1252
// garbage (in the English locale the process's code page is 1252).
TEST_F(PaperSetupTest, EnglishTwinShowsShiftJisListTextsAsTheyAre)
{
    // Each hex escape ends at the first character that is no hex digit, here the R or a space. A
    // letter from A to F straight after one would be taken into it.
    const char* machine = "Rolljet R40\x81\x5eR40WIDE";             // the full-width slash
    const char* roll = "\x83\x8d\x81\x5b\x83\x8b 400mm";              // ロール 400mm
    const char* help = "\x83\x8d\x81\x5b\x83\x8b\x95\x9d 400mm";      // ロール幅 400mm
    MachineRecord m = {};
    strcpy(m.szName, machine);
    jdxPdevMcnAdd(param_.hMcnDir, &m);
    // A second group, number 1, for the new machine; the item below carries the same number in its
    // first member.
    jPaperList_SetGroupName(param_.hCatalogue, 1, machine);
    PaperListItem item = {1, "", 400.0f, 1000.0f};
    strcpy(item.szName, roll);
    jPaperList_SetItem(param_.hCatalogue, -1, &item);
    jmtTSH_SetText(param_.hMcnHelp, 1, 0, machine);
    jmtTSH_SetText(param_.hMcnHelp, 1, 1, help);
    strcpy(param_.szMcn, machine);
    strcpy(param_.paper.szName, roll);

    // Made here and not by open(), which loads the Japanese template. Storing it in dlg_ lets
    // text() and TearDown work as usual.
    dlg_ = CreateDialogParamW(GetModuleHandleA(NULL), L"IDD_SETUP_PAPER_ENG", NULL, PaperSetupDlgProc,
                              reinterpret_cast<LPARAM>(&param_));
    ASSERT_NE(dlg_, nullptr);
    pump();
    HWND mc = GetDlgItem(dlg_, IDC_PS_MACHINE);
    LRESULT sel = SendMessageW(mc, CB_GETCURSEL, 0, 0);
    ASSERT_NE(CB_ERR, sel) << "the stored machine is chosen by its exact name";
    EXPECT_EQ(L"Rolljet R40\xFF0FR40WIDE", comboWide(mc, (int)sel));
    HWND pc = GetDlgItem(dlg_, IDC_PS_PAPER);
    sel = SendMessageW(pc, CB_GETCURSEL, 0, 0);
    ASSERT_NE(CB_ERR, sel);
    EXPECT_EQ(L"\x30ED\x30FC\x30EB 400mm", comboWide(pc, (int)sel));
    // The catalogue's width, not the 123 that SetUp put in the paper: the Shift-JIS name was
    // matched byte for byte.
    EXPECT_EQ("400.00", text(IDC_PS_WIDTH));
    EXPECT_EQ(L"\x30ED\x30FC\x30EB\x5E45 400mm", wideText(GetDlgItem(dlg_, IDC_PS_HELP6)));
    // What the dialog hands back keeps the file's bytes.
    SendMessageA(dlg_, WM_COMMAND, IDOK, 0);
    EXPECT_STREQ(machine, param_.paper.szMcn);
    EXPECT_STREQ(roll, param_.paper.szName);
}

// The orientation changes only the flag and the pictures beside the choice: the size fields and
// the preview keep the paper's own width and height (the document swaps them, see the frame's
// Page Setup test).
TEST_F(PaperSetupTest, LandscapeChangesOnlyTheFlagAndThePictures)
{
    ASSERT_TRUE(open() != NULL);
    choose(IDC_PS_PAPER, "Roll 500");
    EXPECT_EQ("500.00", text(IDC_PS_WIDTH));
    EXPECT_EQ("1000.00", text(IDC_PS_HEIGHT));
    // Gives the bitmap the control holds at the moment. The handle stays the control's, so it is
    // compared and read but not deleted.
    auto picture = [&](int id) {
        return reinterpret_cast<HBITMAP>(SendDlgItemMessageA(dlg_, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
    };
    auto preview = [&] {
        // What the preview shows, read back from the screen.
        HWND pv = GetDlgItem(dlg_, IDC_PS_PREVIEW);
        // The repaint is forced at once, children included, so the pixels read below belong to the
        // present state.
        RedrawWindow(dlg_, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump();
        RECT rc;
        GetClientRect(pv, &rc);
        HDC dc = GetDC(pv);
        std::vector<COLORREF> px;
        // Every fourth pixel, two in from the edges: enough to notice a turned sheet without
        // reading them all.
        for (int y = 2; y < rc.bottom - 2; y += 4)
            for (int x = 2; x < rc.right - 2; x += 4)
                px.push_back(GetPixel(dc, x, y));
        ReleaseDC(pv, dc);
        return px;
    };
    // A pixel of a picture: (0, 0) is background, (x, 16) lies on the sheet's outline.
    auto pixel = [](HBITMAP b, int x, int y) {
        HDC dc = CreateCompatibleDC(NULL);
        // A bitmap can be selected into only one DC at a time, so the old object is put back
        // before the DC is deleted; otherwise the dialog could not draw with this bitmap.
        HGDIOBJ old = SelectObject(dc, b);
        const COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    };
    // Taken while portrait is chosen: the upright sheet as it is and the turned one dimmed. The
    // handles serve as the reference for the changes below.
    const HBITMAP upright = picture(IDC_PS_PIC1), turned = picture(IDC_PS_PIC2);
    ASSERT_NE(nullptr, upright);
    ASSERT_NE(nullptr, turned);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pixel(upright, 0, 0)) << "white drawn as the dialog's face";
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), pixel(turned, 4, 16)) << "the sheet not chosen is dimmed";
    EXPECT_EQ(RGB(40, 40, 40), pixel(upright, 10, 16)) << "the chosen one drawn as it is";
    const std::vector<COLORREF> before = preview();
    CheckRadioButton(dlg_, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_LANDSCAPE);
    click(IDC_PS_LANDSCAPE);
    EXPECT_EQ("500.00", text(IDC_PS_WIDTH)) << "the fields keep the paper's own size";
    EXPECT_EQ("1000.00", text(IDC_PS_HEIGHT));
    EXPECT_TRUE(before == preview()) << "the preview does not turn";
    EXPECT_NE(upright, picture(IDC_PS_PIC1)) << "the upright sheet is dimmed";
    EXPECT_NE(turned, picture(IDC_PS_PIC2)) << "the turned sheet shows";
    CheckRadioButton(dlg_, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_PORTRAIT);
    click(IDC_PS_PORTRAIT);
    // The very same handles are back, so the dialog switches between bitmaps it keeps and does not
    // draw new ones at each change.
    EXPECT_EQ(upright, picture(IDC_PS_PIC1));
    EXPECT_EQ(turned, picture(IDC_PS_PIC2));
    CheckRadioButton(dlg_, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_LANDSCAPE);
    click(IDC_PS_LANDSCAPE);
    SendMessageA(dlg_, WM_COMMAND, IDOK, 0);
    pump();
    EXPECT_EQ(1, param_.paper.bLandPaper);
    EXPECT_EQ(500.0f, param_.paper.fWidth) << "the paper keeps its own size";
    EXPECT_EQ(1000.0f, param_.paper.fHeight);
}

// A size typed while the paper is turned is the paper's own width and height.
TEST_F(PaperSetupTest, SizeTypedWhileTurnedIsThePapersOwn)
{
    ASSERT_TRUE(open() != NULL);
    choose(IDC_PS_PAPER, kUserDefined);
    CheckRadioButton(dlg_, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, IDC_PS_LANDSCAPE);
    click(IDC_PS_LANDSCAPE);
    // Wider than high on purpose: if the sizes were swapped for the turned sheet, the result would
    // be 200 x 300.
    type(IDC_PS_WIDTH, "300");
    type(IDC_PS_HEIGHT, "200");
    SendMessageA(dlg_, WM_COMMAND, IDOK, 0);
    pump();
    EXPECT_EQ(300.0f, param_.paper.fWidth);
    EXPECT_EQ(200.0f, param_.paper.fHeight);
    EXPECT_EQ(1, param_.paper.bLandPaper);
}

// ---- the printer driver's paper ----------------------------------------------------------------

namespace {

// Empty when the machine has no default printer; the driver tests then skip instead of failing.
std::string defaultPrinter()
{
    char name[256];
    DWORD n = sizeof name;
    return GetDefaultPrinterA(name, &n) ? name : "";
}

// The printer's own DEVMODE with paper A4 in the orientation, whose form name and paper size
// fields say something else (a driver that leaves them stale).
std::vector<BYTE> staleA4(const std::string& printer, short orientation)
{
    // Returned empty when the printer can't be opened or its settings can't be read, which the
    // callers assert against.
    std::vector<BYTE> dm;
    HANDLE h = NULL;
    if (!OpenPrinterA(const_cast<char*>(printer.c_str()), &h, NULL))
        return dm;
    // Called without a buffer it returns the bytes needed. That can be more than sizeof(DEVMODEA),
    // because a driver may add private data after it, so the buffer is sized from the answer.
    LONG size = DocumentPropertiesA(NULL, h, const_cast<char*>(printer.c_str()), NULL, NULL, 0);
    if (size > 0) {
        dm.resize(static_cast<size_t>(size));
        auto* d = reinterpret_cast<DEVMODEA*>(dm.data());
        if (DocumentPropertiesA(NULL, h, const_cast<char*>(printer.c_str()), d, NULL, DM_OUT_BUFFER) != IDOK) {
            dm.clear();
        } else {
            // The fields now disagree: the paper code says A4, 210 x 297 mm, while the name says
            // Letter and the size 215.9 x 279.4 mm, in tenths of a millimetre. A reader that
            // trusted the latter would be found out.
            d->dmPaperSize = DMPAPER_A4;
            d->dmOrientation = orientation;
            strcpy(reinterpret_cast<char*>(d->dmFormName), "Letter");
            d->dmPaperWidth = 2159;
            d->dmPaperLength = 2794;
        }
    }
    ClosePrinter(h);
    return dm;
}

// The driver functions take global memory handles, so the bytes are copied into such a block.
// Returns NULL when it can't be had; otherwise the caller frees it with GlobalFree.
HGLOBAL globalCopy(const void* data, size_t size)
{
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = g ? GlobalLock(g) : NULL) {
        memcpy(p, data, size);
        GlobalUnlock(g);
    }
    return g;
}

// Builds a DEVNAMES block: the header, then three terminated strings that the header finds by
// their offset from its start.
HGLOBAL devNamesOf(const std::string& printer)
{
    // Leaves room for the header, so the offsets that add returns already count it.
    std::vector<char> b(sizeof(DEVNAMES));
    auto add = [&](const std::string& t) {
        WORD at = static_cast<WORD>(b.size());
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
        return at;
    };
    // The strings are added from left to right. With an 8-byte header and a printer called "P1",
    // the driver name starts at 8, the printer at 17 and the empty output at 20, which makes 21
    // bytes.
    WORD drv = add("winspool"), dev = add(printer), out = add("");
    DEVNAMES dn = {drv, dev, out, 0};
    // The header goes in last, when its offsets are known and the vector no longer grows and
    // moves.
    memcpy(b.data(), &dn, sizeof dn);
    return globalCopy(b.data(), b.size());
}

// A4 as the printer lists it (name, size in 0.1 mm), or "" when it does not.
std::string a4Name(const std::string& printer, const std::vector<BYTE>& dm, POINT* size = NULL)
{
    // Asks with the given settings, whose paper code is A4. *size is written only when the driver
    // lists the paper.
    char name[64] = "";
    POINT got = {0, 0};
    if (!jWinPrnGetPaper(reinterpret_cast<const DEVMODEA*>(dm.data()), printer.c_str(), name, &got, NULL))
        return "";
    if (size)
        *size = got;
    return name;
}

}  // namespace

TEST(PaperDriver, PaperAndPrintAreaComeFromTheDriver)
{
    const std::string printer = defaultPrinter();
    if (printer.empty())
        GTEST_SKIP() << "no default printer on this machine";
    std::vector<BYTE> portrait = staleA4(printer, DMORIENT_PORTRAIT), landscape = staleA4(printer, DMORIENT_LANDSCAPE);
    ASSERT_FALSE(portrait.empty());
    POINT tenths;
    const std::string a4 = a4Name(printer, portrait, &tenths);
    if (a4.empty())
        GTEST_SKIP() << "the driver does not list A4";
    // Tenths of a millimetre to millimetres: 2100 becomes 210.0.
    const float aw = tenths.x / 10.0f, ah = tenths.y / 10.0f;
    EXPECT_NEAR(210.0f, aw, 0.5f) << "the driver's A4";
    EXPECT_NEAR(297.0f, ah, 0.5f);
    HGLOBAL names = devNamesOf(printer);
    struct Case {
        const std::vector<BYTE>* dm;
        int turned;
        // For the turned case the expected width and height change places, about 297 x 210: the
        // driver functions report the sheet as it lies, unlike the dialog's own fields.
        float w, h;
    } cases[] = {{&portrait, 0, aw, ah}, {&landscape, 1, ah, aw}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turned);
        HGLOBAL mode = globalCopy(c.dm->data(), c.dm->size());
        char dev[260] = "", paper[64] = "", none[64] = "";
        // Values no right answer can have, so an output that was not written shows up in the
        // checks.
        int turned = -1;
        float w = -1, h = -1;
        ASSERT_EQ(1, paperDrvGetPaper(mode, names, dev, paper, &turned, &w, &h));
        EXPECT_EQ(printer, dev);
        EXPECT_EQ(a4, paper) << "the driver's name, not the stale form name";
        EXPECT_EQ(c.turned, turned);
        EXPECT_FLOAT_EQ(c.w, w) << "tenths of a millimetre, not whole ones";
        EXPECT_FLOAT_EQ(c.h, h);
        // The printable area: no larger than the paper.
        float pw = -1, ph = -1;
        turned = -1;
        ASSERT_EQ(1, paperDrvGetPrintArea(mode, names, dev, none, &turned, &pw, &ph));
        EXPECT_EQ(c.turned, turned);
        EXPECT_GT(pw, 0.0f);
        EXPECT_GT(ph, 0.0f);
        // Half a millimetre is allowed for rounding, as a driver without margins gives an area as
        // large as the paper.
        EXPECT_LE(pw, w + 0.5f);
        EXPECT_LE(ph, h + 0.5f);
        GlobalFree(mode);
    }
    // A printer the spooler does not know: its name, but the paper outputs stay as they were.
    HGLOBAL mode = globalCopy(portrait.data(), portrait.size());
    HGLOBAL other = devNamesOf("No Such Printer 42");
    char dev[260] = "", paper[64] = "kept";
    float w = 7, h = 8;
    // Returns 1 because the device name could be read from the block, even though no paper was
    // found for it. The orientation may be passed as NULL.
    EXPECT_EQ(1, paperDrvGetPaper(mode, other, dev, paper, NULL, &w, &h));
    EXPECT_STREQ("No Such Printer 42", dev);
    EXPECT_STREQ("kept", paper);
    EXPECT_EQ(7.0f, w);
    EXPECT_EQ(8.0f, h);
    // Without either handle the functions return 0: here the settings are missing, in the next
    // call the names.
    EXPECT_EQ(0, paperDrvGetPaper(NULL, names, dev, paper, NULL, &w, &h));
    EXPECT_EQ(0, paperDrvGetPrintArea(mode, NULL, dev, paper, NULL, &w, &h));
    GlobalFree(mode);
    GlobalFree(other);
    GlobalFree(names);
}

// A driver machine whose stored printer settings carry a stale paper name and size: the dialog
// shows the driver's A4 and takes that size over.
TEST_F(PaperSetupTest, DriverPartShowsThePaperTheDriverGives)
{
    const std::string printer = defaultPrinter();
    if (printer.empty())
        GTEST_SKIP() << "no default printer on this machine";
    std::vector<BYTE> dm = staleA4(printer, DMORIENT_PORTRAIT);
    ASSERT_FALSE(dm.empty());
    POINT tenths;
    const std::string a4 = a4Name(printer, dm, &tenths);
    if (a4.empty())
        GTEST_SKIP() << "the driver does not list A4";
    char size[64], w[16], h[16];
    // The same format as the dialog's size field, worked out from the driver's answer because the
    // exact figures may differ from one driver to another.
    snprintf(size, sizeof size, "%.2f mm x %.2f mm", tenths.x / 10.0, tenths.y / 10.0);
    snprintf(w, sizeof w, "%.2f", tenths.x / 10.0);
    snprintf(h, sizeof h, "%.2f", tenths.y / 10.0);
    const std::string machine = printer + " (\xCC\xDF\xD8\xDD\xC0\xC4\xDE\xD7\xB2\xCA\xDE)";  // (ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ)
    MachineRecord m = {};
    // The model marks this as a machine that prints through a Windows driver, and szOutFile names
    // the printer it stands for.
    m.nModel = MCN_MODEL_WINPRINTER;
    jStrCopyBounded(m.szName, sizeof m.szName, machine.c_str());
    jStrCopyBounded(m.szOutFile, sizeof m.szOutFile, printer.c_str());
    ASSERT_NE(0, jdxPdevMcnAdd(param_.hMcnDir, &m));
    // The settings the machine's set-up stored, where the machine folder keeps them.
    std::string stored = narrow(kvTempDir()) + "\\printer\\_";
    // The file is named after the printer, with each ASCII character that is no letter or digit
    // turned into an underscore: "Lab 2-A" gives "_Lab_2_A.dvm". The bytes of double-byte
    // characters stay. The unsigned type keeps the argument of isalnum from being negative.
    for (unsigned char c : printer)
        stored += (c < 0x80 && !isalnum(c)) ? '_' : static_cast<char>(c);
    stored += ".dvm";
    ASSERT_TRUE(kvWriteFile(std::wstring(stored.begin(), stored.end()), std::string(dm.begin(), dm.end())));
    // The settings file has to be in place before the machine is chosen, for that is when the
    // driver fields are filled from it.
    ASSERT_TRUE(open() != NULL);
    choose(IDC_PS_MACHINE, machine.c_str());
    EXPECT_EQ(printer, text(IDC_PS_DRVPRINTER));
    EXPECT_EQ(a4 + " (\x8F\x63)", text(IDC_PS_DRVPAPER));  // (縦)
    EXPECT_EQ(size, text(IDC_PS_DRVSIZE));
    // Until this click the driver's paper is only shown; the button copies its size to the width
    // and height fields.
    click(IDC_PS_DRVTAKE);
    EXPECT_EQ(w, text(IDC_PS_WIDTH));
    EXPECT_EQ(h, text(IDC_PS_HEIGHT));
    // Removed so that these settings don't turn up in a later test that uses the same folder and
    // printer.
    DeleteFileA(stored.c_str());
}
