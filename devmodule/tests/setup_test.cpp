// RJR50's set-up dialogs, driven as a user would: the module is a copy in a machine folder of
// the test's own, loaded by full path; the dialog runs modally on the test thread while a second
// thread finds each dialog and sends it what the user's clicks, choices and keys send.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "jbase.h"
#include "jdevice.h"
#include "jregs.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "rjdecode.h"
#include "rjr50.h"
#include "rjres.h"

namespace {

// The tests reach the module's exports through pointers found by name, so no compiler or linker
// compares these signatures with the module's own. A parameter changed in an export has to be
// changed here as well.
typedef int (*EnumFn)(EnumMachineFn);
typedef int (*MachineFn)(MachineRecord*);
typedef int (*SetupFn)(MachineRecord*, void*);
typedef int (*ParamFn)(MachineRecord*, void*);
typedef int (*PortFn)(MachineRecord*, const char*, const char*);
typedef int (*JobFn)(PrintJob*);
typedef int (*AreaFn)(PrintJob*, float, float, float, float);
typedef int (*EndPageFn)(PrintJob*, int);

// The enumeration callback has no context argument, so the records land in a global. Each is
// copied, which keeps it usable after the callback has returned, and load() empties the list
// before it enumerates again.
std::vector<MachineRecord> g_found;
void keep(MachineRecord* m)
{
    g_found.push_back(*m);
}

// The expected dialog texts are picked by this function, so one set of tests serves a Japanese and
// a non-Japanese run.
bool japanese()
{
    return jLangDecideJapanese() != 0;
}

// The Japanese run really is one: the module and this test decide alike.
TEST(SetupLanguage, FollowsTheLocaleOfTheRun)
{
    char loc[8] = "";
    GetEnvironmentVariableA("KV_LOCALE", loc, sizeof loc);
    EXPECT_EQ(japanese(), strcmp(loc, "ja") == 0);
}

LRESULT profileCount(HWND dlg)
{
    return SendDlgItemMessageW(dlg, IDC_RJ_PROFILE, CB_GETCOUNT, 0, 0);
}

// The set-up dialog has run the commands it posts to itself on opening: the profile list is
// filled and the print-style buttons have set what is enabled.
void waitOpened(HWND dlg)
{
    EXPECT_TRUE(kvWaitUntil([dlg] {
        // An empty list counts 0 and a failed CB_GETCOUNT gives CB_ERR, which is -1; both keep the
        // wait going.
        if (profileCount(dlg) <= 0)
            return false;
        // The R40 form has no print-style buttons, so there a filled profile list is all there is
        // to wait for.
        if (!GetDlgItem(dlg, IDC_RJ_STANDARD))
            return true;
        // IsWindowEnabled may return any non-zero value, so both sides are made bool before they
        // are compared. With "no edge" unchecked and the edge button still enabled, true == false
        // fails and the poll goes on.
        return (IsWindowEnabled(GetDlgItem(dlg, IDC_RJ_EDGE0)) != FALSE) ==
               (IsDlgButtonChecked(dlg, IDC_RJ_NOEDGE) == BST_CHECKED);
    }));
}

// The device dialog's posted refresh has enabled the buffer size exactly when spooling is on.
void waitRefreshed(HWND dev)
{
    // Serves both after the dialog has opened and after a click on the spool box. It compares the
    // two states instead of expecting a fixed one, so it holds whichever way spooling is set.
    EXPECT_TRUE(kvWaitUntil([dev] {
        return (IsWindowEnabled(GetDlgItem(dev, IDC_RJ_BUFFER)) != FALSE) ==
               (IsDlgButtonChecked(dev, IDC_RJ_SPOOL) == BST_CHECKED);
    }));
}

// Runs jPrintSetupMachine on this thread while drive() works the dialogs from another one.
int runSetup(SetupFn setup, MachineRecord* m, const std::function<void()>& drive)
{
    // An ASSERT that fails inside drive() leaves only drive(), not the test that called
    // runSetup(). That is why the tests check the returned result themselves before they look at
    // the machine.
    return kvRunModal([&] { return setup(m, NULL); }, drive);
}

// ---- The module in a machine folder of the test's own ---------------------------------------

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int run = 0;
        // The counter gives each test of the process its own folder (printer1, printer2 and so
        // on), so settings files and edited profile lists of one test are not seen by the next.
        folder = kvTempDir() + L"\\printer" + std::to_wstring(++run);
        CreateDirectoryW(folder.c_str(), NULL);
        // The profile lists are copied along because tests rewrite them. FALSE lets a copy replace
        // a file left from an earlier run, so each test starts from the shipped lists.
        for (const wchar_t* f : {L"RJR50.dll", L"RJR50W.cpf", L"RJR40W.cpf", L"RJR30W.cpf"})
            ASSERT_TRUE(CopyFileW(kvDistPath((std::wstring(L"printer\\") + f).c_str()).c_str(),
                                  (folder + L"\\" + f).c_str(), FALSE));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed or a test ended before load(), and then there is no
        // module to free.
        if (module)
            FreeLibrary(module);
    }
    // Loads the copy (after the test has laid out its profile lists) and opens a machine of model.
    void load(int model, const char* name)
    {
        // The DLL_LOAD_DIR flag needs a full path. It makes the loader look for the module's own
        // dependencies beside the copy as well as in the default directories.
        module = LoadLibraryExW((folder + L"\\RJR50.dll").c_str(), NULL,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        ASSERT_NE(module, nullptr);
        setup = kvProc<SetupFn>(module, "jPrintSetupMachine");
        open = kvProc<MachineFn>(module, "jPrintOpenMachine");
        close = kvProc<MachineFn>(module, "jPrintCloseMachine");
        save = kvProc<MachineFn>(module, "jPrintSaveMachine");
        loadMachine = kvProc<MachineFn>(module, "jPrintLoadMachine");
        ASSERT_TRUE(setup && open && close && save && loadMachine);
        // The list outlives a test, so without this the records of an earlier, now unloaded module
        // would come first and the index below would pick one of them.
        g_found.clear();
        ASSERT_EQ(kvProc<EnumFn>(module, "jPrintEnumMachine")(keep), 3);
        // Works on a copy, so g_found keeps the record as enumerated and a test can start a second
        // machine from it. The tests use index 0 for the R50 and 1 for the R40.
        machine = g_found[static_cast<size_t>(model)];
        // The name has to be set before open() and save(), as it becomes part of the settings
        // file's name: "Setup R50" is saved as "_Setup R50.rgs".
        strcpy(machine.szName, name);
        ASSERT_EQ(open(&machine), 1);
    }
    std::string path(const wchar_t* name) const { return kvNarrow(folder + L"\\" + name); }

    // One page of mid grey, 12 x 12 mm, printed into a port file; the decoded stream.
    std::vector<RjCmd> printGrey(MachineRecord* m, const wchar_t* portName)
    {
        std::string port = path(portName);
        // Removes the output of an earlier print, so that a job which writes nothing can't pass
        // with an old stream.
        DeleteFileA(port.c_str());
        kvProc<PortFn>(module, "jPrintSetPort")(m, "", port.c_str());
        GdcContext ctx = {};
        ctx.nSize = sizeof ctx;
        ctx.extent[2] = ctx.extent[3] = 1000;
        // Fills whatever rectangle is asked for with the same grey. The picture has no detail of
        // its own, so two prints from one module differ only through the machine's settings. The
        // lambda captures nothing, as it must to become a plain function pointer.
        ctx.pfnBand = [](void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float) {
            for (int i = 0; i < (r - l) * (b - t); ++i)
                buf[i] = GdcPixel{{128, 128, 128, 0}, {0, 0, 0}, GDC_RGB};
            return 1;
        };
        PrintJob job = {};
        strcpy(job.szDocName, "screen");
        job.pContext = &ctx;
        job.pMachine = m;
        std::vector<RjCmd> cmds;
        // EXPECT is used here and below because ASSERT returns without a value and can't be used
        // in a function that returns the decoded commands.
        EXPECT_EQ(kvProc<JobFn>(module, "jPrintSetup")(&job), 1);
        EXPECT_EQ(kvProc<JobFn>(module, "jPrintStartDoc")(&job), 1);
        EXPECT_EQ(kvProc<AreaFn>(module, "jPrintStartPage")(&job, 0, 0, 12, 12), 1);
        EXPECT_EQ(kvProc<AreaFn>(module, "jPrintDrawPage")(&job, 0, 0, 12, 12), 1);
        kvProc<EndPageFn>(module, "jPrintEndPage")(&job, 0);
        EXPECT_EQ(kvProc<JobFn>(module, "jPrintEndDoc")(&job), 1);
        // The port file is read only after the document has ended, when the job has written its
        // whole stream.
        EXPECT_TRUE(rjDecode(kvReadFile(folder + L"\\" + portName), cmds));
        return cmds;
    }

    std::wstring folder;
    HMODULE module = NULL;
    SetupFn setup = nullptr;
    MachineFn open = nullptr, close = nullptr, save = nullptr, loadMachine = nullptr;
    MachineRecord machine = {};
};

// Takes the dots of the T commands in stream order and keeps blank lines as empty entries, so two
// prints can be compared line by line. The other commands are dropped and don't affect the
// comparison.
std::vector<std::vector<unsigned char>> rasterOf(const std::vector<RjCmd>& cmds)
{
    std::vector<std::vector<unsigned char>> lines;
    for (const RjCmd& c : cmds)
        if (c.name == "T")
            lines.push_back(c.dots);
    return lines;
}

// The settings file's lines of one directory.
std::string section(const std::string& file, const std::string& dir)
{
    size_t at = file.find("[" + dir + "]\r\n");
    if (at == std::string::npos)
        return "";
    // Steps over the name and the four characters "[", "]", CR and LF. The text returned starts
    // with the first key itself, so a search for "\r\nKEY=" can match from the second line on.
    at += dir.size() + 4;
    size_t end = file.find("\r\n[", at);
    // The 2 keeps the line break of the last entry, so that entry can be found with "\r\n" behind
    // it too. For "[A]\r\nX=1\r\n[B]" at is 5 and end is 8, and the 5 characters "X=1\r\n" are
    // returned. Without a following directory the rest of the file is taken.
    return file.substr(at, end == std::string::npos ? std::string::npos : end - at + 2);
}

}  // namespace

TEST_F(SetupTest, RoundTwentyThirtyIsStoredAndPrinted)
{
    load(0, "Setup R50");
    int result = runSetup(setup, &machine, [] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        EXPECT_EQ(kvItemText(dlg, IDC_RJ_NAME), L"Setup R50");
        // The method comes first because the cell and angle lists are enabled only for a screen;
        // with error diffusion, entry 0, they are greyed.
        kvChoose(dlg, IDC_RJ_METHOD, 1);
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_METHOD), japanese() ? L"[網点] Round" : L"Round");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_RJ_CELL)));
        kvChoose(dlg, IDC_RJ_CELL, 3);
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_CELL), L"20 x 20");
        kvChoose(dlg, IDC_RJ_ANGLE, 2);
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_ANGLE), L"30\xFF9F");  // the half-width sound mark
        kvClick(dlg, IDOK);
    });
    ASSERT_EQ(result, 1);
    ASSERT_NE(machine.pPrivate, nullptr);
    // The method is stored as its list index, but cell and angle as the values shown: entry 3 of
    // the cell list becomes 20 and entry 2 of the angle list becomes 30. A reordered list must
    // keep that mapping.
    EXPECT_EQ(machine.pPrivate->dither, 1);
    EXPECT_EQ(machine.pPrivate->matSize, 20);
    EXPECT_EQ(machine.pPrivate->angle, 30);
    ASSERT_EQ(save(&machine), 1);
    std::string printer = section(kvReadFile(folder + L"\\_Setup R50.rgs"), "\\DEVICE\\PRINTER");
    EXPECT_NE(printer.find("\r\nDITHER=1\r\n"), std::string::npos) << printer;
    EXPECT_NE(printer.find("\r\nMATSIZE=20\r\n"), std::string::npos) << printer;
    EXPECT_NE(printer.find("\r\nANGLE=30\r\n"), std::string::npos) << printer;
    close(&machine);

    // A print made afterwards, from the saved machine, uses that screen: line for line the
    // print of a machine given the same screen directly, and not the default screen.
    MachineRecord again = g_found[0];
    // The record is fresh from the enumeration and shares only its name with the machine closed
    // above, so the 20 checked below can come only from the saved file.
    strcpy(again.szName, "Setup R50");
    ASSERT_EQ(loadMachine(&again), 1);
    EXPECT_EQ(again.pPrivate->matSize, 20);
    auto saved = rasterOf(printGrey(&again, L"saved.prn"));
    close(&again);

    MachineRecord direct = g_found[0];
    strcpy(direct.szName, "Direct");
    ASSERT_EQ(open(&direct), 1);
    // Printed before the screen is set, on the same machine as the reference below, so the screen
    // is the one thing that differs between the two.
    auto standard = rasterOf(printGrey(&direct, L"standard.prn"));
    RegsHandle r = jRegsOpen("");
    jRegsSetInt(r, "DITHER", 1);
    jRegsSetInt(r, "MATSIZE", 20);
    jRegsSetInt(r, "ANGLE", 30);
    // Passes the screen in under the same three keys as the settings file uses, without the dialog
    // or the file. The reference is thus independent of both.
    ASSERT_EQ(kvProc<ParamFn>(module, "jPrintSetupParam")(&direct, r), 1);
    jRegsClose(r);
    auto reference = rasterOf(printGrey(&direct, L"reference.prn"));
    close(&direct);

    // 12 mm is 12 / 25.4 * 299, or about 141 lines; the limit of 130 leaves room for a few lines
    // less.
    ASSERT_GT(saved.size(), 130u);  // 12 mm at 299 dpi
    // Two blank prints would also be equal. Counting the lines with dots makes sure that the
    // comparison below is about a printed screen.
    size_t inked = 0;
    for (const auto& line : saved)
        inked += !line.empty();
    EXPECT_GT(inked, 100u);
    EXPECT_EQ(saved, reference);
    EXPECT_NE(saved, standard);
}

TEST_F(SetupTest, ABufferSizeOfTwelveThousandBecomesOneThousand)
{
    load(0, "Buffer R50");
    std::wstring shown;
    int result = runSetup(setup, &machine, [&shown] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        kvClickOpen(dlg, IDC_RJ_DEVICEDLG);
        HWND dev = kvWaitDialog(IDC_RJ_BUFFER);
        ASSERT_NE(dev, nullptr);
        waitRefreshed(dev);
        // A click toggles the box, so it is sent only when spooling is off. With spooling off the
        // size box is disabled and could not be typed into.
        if (IsDlgButtonChecked(dev, IDC_RJ_SPOOL) != BST_CHECKED)
            kvClick(dev, IDC_RJ_SPOOL);
        waitRefreshed(dev);
        HWND edit = GetDlgItem(dev, IDC_RJ_BUFFER);
        EXPECT_TRUE(IsWindowEnabled(edit));
        // Click into the box, select what is there, type 12345, and Tab out of it.
        SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (wchar_t c : std::wstring(L"12345"))
            SendMessageW(edit, WM_CHAR, c, 1);
        EXPECT_EQ(kvText(edit), L"12345");
        // The typed text stands unchanged until the box loses the focus; moving on is what turns
        // 12345 into 1000. The result is read before OK, so the correction is seen to happen on
        // leaving the box and not on closing.
        SendMessageW(dev, WM_NEXTDLGCTL, 0, FALSE);
        shown = kvText(edit);
        kvClick(dev, IDOK);
        EXPECT_TRUE(kvWaitGone(dev));
        // OK in the device dialog only returns to the set-up dialog. The new size reaches the
        // machine with the OK of that outer dialog.
        HWND back = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(back, nullptr);
        kvClick(back, IDOK);
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(shown, L"1000");
    EXPECT_EQ(machine.pPrivate->nBSize, 1000);
    // Spooling is held twice, in the private settings and in the public machine record, and the
    // dialog has to keep the two in step.
    EXPECT_EQ(machine.pPrivate->nMode, 1);
    EXPECT_EQ(machine.nSpoolMode, 1);
    ASSERT_EQ(save(&machine), 1);
    std::string printer = section(kvReadFile(folder + L"\\_Buffer R50.rgs"), "\\DEVICE\\PRINTER");
    EXPECT_NE(printer.find("\r\nBSIZE=1000\r\n"), std::string::npos) << printer;
    EXPECT_NE(printer.find("\r\nMODE=1\r\n"), std::string::npos) << printer;
    close(&machine);
}

TEST_F(SetupTest, TheFiftyFirstProfileIsRefused)
{
    // A list of 49: the shipped built-in first, then papers of the user's.
    ColorProfile list[50];
    std::string cpf = path(L"RJR50W.cpf");
    // The shipped list fills entries 0 and 1. The loop adds entries 2 to 48, which makes 49 and
    // leaves room for exactly one more.
    ASSERT_EQ(jColorLoadProfiles(cpf.c_str(), list, 50), 2);
    for (int i = 2; i < 49; ++i) {
        jColorProfileInit(&list[i]);
        snprintf(list[i].szName, sizeof list[i].szName, "Paper %d", i);
    }
    // The list has to be on disk before load() opens the machine, or the dialog would show the
    // shipped two entries.
    ASSERT_EQ(jColorSaveProfiles(cpf.c_str(), list, 49), 1);
    load(0, "Papers R50");

    KvBoxSeen refused;
    std::wstring proposed;
    int result = runSetup(setup, &machine, [&] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        EXPECT_EQ(profileCount(dlg), 49);
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_PROFILE), L"*Standard (297x299)");
        // "+": the profile dialog proposes a copy named with a "+"; OK adds it as the 50th.
        kvClickOpen(dlg, IDC_RJ_PROFADD);
        HWND pf = kvWaitDialog(1101);
        ASSERT_NE(pf, nullptr);
        proposed = kvItemText(pf, 1101);
        kvClick(pf, IDOK);
        EXPECT_TRUE(kvWaitGone(pf));
        // The new entry is added after the profile dialog has gone, on the other thread, so the
        // count is polled and not read once.
        EXPECT_TRUE(kvWaitUntil([dlg] { return profileCount(dlg) == 50; }));
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_PROFILE), L"Standard (297x299)+");
        // "+" once more: refused with the message, nothing added.
        kvClickOpen(dlg, IDC_RJ_PROFADD);
        HWND box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        refused = kvAnswerBox(box, IDOK);
        EXPECT_TRUE(kvWaitGone(box));
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_RJ_PROFILE, CB_GETCOUNT, 0, 0), 50);
        // Cancelling here shows that adding a paper is independent of the set-up's own OK: the
        // result is 0, yet the list file checked below has 50 entries.
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(proposed, L"Standard (297x299)+");
    if (japanese()) {
        EXPECT_EQ(refused.text, L"これ以上、用紙を追加できません。");
        EXPECT_EQ(refused.caption, L"用紙の追加\xFF74\xFF97\xFF70");  // ｴﾗｰ in half-width kana
    } else {
        EXPECT_EQ(refused.text, L"Can't add more Paper.");
        EXPECT_EQ(refused.caption, L"Paper error");
    }
    // The list file was rewritten with the 50th, not built in; cancelling the set-up keeps it.
    ColorProfile back[50];
    ASSERT_EQ(jColorLoadProfiles(cpf.c_str(), back, 50), 50);
    EXPECT_STREQ(back[49].szName, "Standard (297x299)+");
    // The copy of a built-in paper belongs to the user, so it must not inherit the built-in mark,
    // which would keep it from being deleted. It is appended at index 49 and "Paper 48" stays at
    // 48.
    EXPECT_EQ(back[49].bBuiltIn, 0);
    EXPECT_STREQ(back[48].szName, "Paper 48");
    close(&machine);
}

TEST_F(SetupTest, DeletingTheLastPaperSelectsTheNewLast)
{
    ColorProfile list[50];
    std::string cpf = path(L"RJR50W.cpf");
    ASSERT_EQ(jColorLoadProfiles(cpf.c_str(), list, 50), 2);
    jColorProfileInit(&list[2]);
    strcpy(list[2].szName, "Mine");
    ASSERT_EQ(jColorSaveProfiles(cpf.c_str(), list, 3), 1);
    load(0, "Delete R50");
    KvBoxSeen asked, builtIn;
    int result = runSetup(setup, &machine, [&] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        // The built-in one cannot go.
        kvClickOpen(dlg, IDC_RJ_PROFDEL);
        HWND box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        builtIn = kvAnswerBox(box, IDOK);
        // The first box must be gone before the next one is awaited, or the second wait could find
        // the old box again.
        kvWaitGone(box);
        kvChoose(dlg, IDC_RJ_PROFILE, 2);
        kvClickOpen(dlg, IDC_RJ_PROFDEL);
        box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        asked = kvAnswerBox(box, IDYES);
        kvWaitGone(box);
        EXPECT_TRUE(kvWaitUntil([dlg] { return profileCount(dlg) == 2; }));
        // Entry 2 was selected and is deleted. Entries 0 and 1 remain, so the selection moves to
        // 1, and OK stores that index as cpn.
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_RJ_PROFILE, CB_GETCURSEL, 0, 0), 1);
        kvClick(dlg, IDOK);
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(builtIn.text, japanese() ? L"この用紙を削除することはできません。" : L"Can't delete this Paper.");
    EXPECT_EQ(asked.text, japanese() ? L"用紙を削除します。よろしいですか？" : L"Delete this Paper.OK?");
    EXPECT_EQ(machine.pPrivate->cpn, 1);
    ColorProfile back[50];
    EXPECT_EQ(jColorLoadProfiles(cpf.c_str(), back, 50), 2);
    close(&machine);
}

TEST_F(SetupTest, TheR40FormStoresNoCutAndKeepsStyleAndEdge)
{
    load(1, "Setup R40");
    // Sets the values directly, as this form has no standard-style or cut control. OK must then
    // bring style and edge back as 1 and 2 but turn the cut of 1 into 0.
    machine.pPrivate->style = 1;
    machine.pPrivate->edge = 2;
    machine.pPrivate->cut = 1;
    int result = runSetup(setup, &machine, [] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        EXPECT_EQ(GetDlgItem(dlg, IDC_RJ_STANDARD), nullptr);
        EXPECT_EQ(GetDlgItem(dlg, IDC_RJ_CUT), nullptr);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_RJ_NOGAP)));
        // The single click is a toggle; noGap ends as 1 because it was off when the form opened.
        kvClick(dlg, IDC_RJ_NOGAP);
        kvClick(dlg, IDOK);
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(machine.pPrivate->cut, 0);
    EXPECT_EQ(machine.pPrivate->style, 1);
    EXPECT_EQ(machine.pPrivate->edge, 2);
    EXPECT_EQ(machine.pPrivate->noGap, 1);
    close(&machine);
}

TEST_F(SetupTest, OverlapMovesAreKeptAndCancelLeavesTheCaller)
{
    load(0, "Overlap R50");
    // Options: every move is stored at once, even when the options are cancelled; the set-up
    // then ends with OK.
    int result = runSetup(setup, &machine, [] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        kvClickOpen(dlg, IDC_RJ_OPTIONDLG);
        HWND opt = kvWaitDialog(IDC_RJ_OVADJY);
        ASSERT_NE(opt, nullptr);
        EXPECT_EQ(kvItemText(opt, IDC_RJ_OVADJY_TEXT), L"4");
        HWND bar = GetDlgItem(opt, IDC_RJ_OVADJY);
        // TBM_SETPOS moves the slider but doesn't notify the parent window. The two WM_HSCROLL
        // messages stand for the drag to 7 and the release of the mouse, and the dialog reacts to
        // those.
        SendMessageW(bar, TBM_SETPOS, TRUE, 7);
        SendMessageW(opt, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 7), reinterpret_cast<LPARAM>(bar));
        SendMessageW(opt, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(kvItemText(opt, IDC_RJ_OVADJY_TEXT), L"7");
        kvClick(opt, IDCANCEL);
        kvWaitGone(opt);
        HWND back = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(back, nullptr);
        kvClick(back, IDOK);
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(machine.pPrivate->ovAdjY, 7);
    // The other slider was not touched, so its 8 shows that a move stores only its own axis.
    EXPECT_EQ(machine.pPrivate->ovAdjX, 8);

    // Cancel on the set-up leaves the caller's settings as they were.
    PrinterSettings* before = machine.pPrivate;
    result = runSetup(setup, &machine, [] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        // Method 0 would be stored as a dither of 0, so the 1 found after Cancel proves that the
        // choice was dropped.
        kvChoose(dlg, IDC_RJ_METHOD, 0);
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(machine.pPrivate, before);
    EXPECT_EQ(machine.pPrivate->dither, 1);
    close(&machine);
}

TEST_F(SetupTest, ThePortComesFromTheSpoolersDialog)
{
    load(0, "Port R50");
    // The same path in two forms: the narrow one is compared with the stored settings, the wide
    // one is typed into the dialog and compared with the texts shown.
    std::string file = path(L"typed.prn");
    std::wstring wfile = folder + L"\\typed.prn";
    std::wstring shown;
    int result = runSetup(setup, &machine, [&] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        kvClickOpen(dlg, IDC_RJ_DEVICEDLG);
        HWND dev = kvWaitDialog(IDC_RJ_BUFFER);
        ASSERT_NE(dev, nullptr);
        // The same control id is used in both dialogs. In the set-up dialog it opens the device
        // dialog; here, in the device dialog, it opens the spooler's port dialog.
        kvClickOpen(dev, IDC_RJ_DEVICEDLG);
        HWND port = kvWaitDialog(1202);
        ASSERT_NE(port, nullptr);
        // No printer, a file path typed as the port.
        SendDlgItemMessageW(port, 1201, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetDlgItemTextW(port, 1202, wfile.c_str());
        kvClick(port, IDOK);
        kvWaitGone(port);
        // The port passes from the spooler's dialog to the device dialog and then to the set-up
        // dialog. Each text is awaited, and the check that follows reports a port that never
        // arrived.
        kvWaitUntil([&] { return kvItemText(dev, IDC_RJ_PORT) == wfile; });
        shown = kvItemText(dev, IDC_RJ_PORT);
        kvClick(dev, IDOK);
        kvWaitGone(dev);
        HWND back = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(back, nullptr);
        kvWaitUntil([&] { return kvItemText(back, IDC_RJ_PORT) == wfile; });
        EXPECT_EQ(kvItemText(back, IDC_RJ_PORT), wfile);
        kvClick(back, IDOK);
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(shown, wfile);
    EXPECT_STREQ(machine.pPrivate->szPort, file.c_str());
    EXPECT_STREQ(machine.pPrivate->szVrDev, "");
    close(&machine);
}

TEST_F(SetupTest, AMachineThatIsNotOpenHasNoSetUp)
{
    load(0, "Closed R50");
    close(&machine);
    // Called without a driving thread, because both calls must return 0 before any dialog opens. A
    // dialog shown here would wait for an answer that nobody gives.
    EXPECT_EQ(setup(&machine, NULL), 0);
    EXPECT_EQ(setup(NULL, NULL), 0);
}

TEST_F(SetupTest, EveryExportIsInTheDefAndFoundByName)
{
    load(0, "Exports R50");
    // The module's .def beside its sources and the loaded copy agree on all 23 names.
    wchar_t src[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"KV_RJR50_DEF", src, MAX_PATH);
    std::string def = kvReadFile(src);
    ASSERT_NE(def, "<none>");
    std::vector<std::string> names;
    size_t at = def.find("EXPORTS");
    ASSERT_NE(at, std::string::npos);
    // Skips the 7 letters of EXPORTS. Everything after that word is read as export names, so no
    // other statement may follow the list in the .def file.
    std::string rest = def.substr(at + 7);
    for (size_t p = 0; p < rest.size();) {
        size_t e = rest.find('\n', p);
        std::string line = rest.substr(p, e == std::string::npos ? std::string::npos : e - p);
        // A last line without a line break sets p to the end of the text, which ends the loop
        // after that line has been handled.
        p = e == std::string::npos ? rest.size() : e + 1;
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == ';')
            continue;
        // Takes the first word only, so an ordinal or attribute behind the name is ignored: "
        // name @3" gives "name". If the name ends the line, the length passed is larger than what
        // is left and substr stops at the end.
        names.push_back(line.substr(b, line.find_first_of(" \t\r", b) - b));
    }
    // The count also guards the loop below, which would pass without testing anything if no name
    // had been read.
    EXPECT_EQ(names.size(), 23u);
    EXPECT_NE(std::find(names.begin(), names.end(), "jPrintSetupMachine"), names.end());
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_NE(GetProcAddress(module, n.c_str()), nullptr);
    }
    close(&machine);
}

TEST_F(SetupTest, TheDeviceLibraryLeadsItsSetUpHereAndSavesTheChange)
{
    load(0, "Road R50");
    close(&machine);  // the device library opens the machine itself
    int result = runSetup(
        [](MachineRecord* m, void* owner) { return jPdeviceSetupMachine(m, owner); }, &machine, [] {
            HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
            ASSERT_NE(dlg, nullptr);
            waitOpened(dlg);
            kvChoose(dlg, IDC_RJ_METHOD, 0);  // error diffusion: no screen cell or angle
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_RJ_CELL)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_RJ_ANGLE)));
            kvClick(dlg, IDOK);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(machine.pPrivate, nullptr);  // closed again by the device library
    // The test itself never calls save() here, so DITHER=0 in the file shows that the device
    // library wrote the change after the dialog's OK.
    std::string printer = section(kvReadFile(folder + L"\\_Road R50.rgs"), "\\DEVICE\\PRINTER");
    EXPECT_NE(printer.find("\r\nDITHER=0\r\n"), std::string::npos) << printer;
}

TEST_F(SetupTest, AnEditedPaperKeepsBareNamesInTheListAndFullPathsInUse)
{
    ColorProfile list[50];
    std::string cpf = path(L"RJR50W.cpf");
    ASSERT_EQ(jColorLoadProfiles(cpf.c_str(), list, 50), 2);
    jColorProfileInit(&list[2]);
    strcpy(list[2].szName, "Mine");
    // The list holds the bare name, while the dialog shows it with the machine folder in front.
    strcpy(list[2].szFile1, "mine.lut");
    ASSERT_EQ(jColorSaveProfiles(cpf.c_str(), list, 3), 1);
    load(0, "Edit R50");
    std::wstring shownFile;
    int result = runSetup(setup, &machine, [&] {
        HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
        ASSERT_NE(dlg, nullptr);
        waitOpened(dlg);
        kvChoose(dlg, IDC_RJ_PROFILE, 2);
        kvClickOpen(dlg, IDC_RJ_PROFEDIT);
        HWND pf = kvWaitDialog(1101);
        ASSERT_NE(pf, nullptr);
        shownFile = kvItemText(pf, 1102);
        SetDlgItemTextW(pf, 1101, L"Mine (297x299)");
        // A path outside the machine folder. Only its last part is kept: the list gets "mine.clb",
        // and the settings in use get that name with the machine folder in front, not
        // C:\elsewhere.
        SetDlgItemTextW(pf, 1104, L"C:\\elsewhere\\mine.clb");
        kvClick(pf, IDOK);
        kvWaitGone(pf);
        kvWaitUntil([dlg] { return kvComboText(dlg, IDC_RJ_PROFILE) == L"Mine (297x299)"; });
        EXPECT_EQ(kvComboText(dlg, IDC_RJ_PROFILE), L"Mine (297x299)");
        kvClick(dlg, IDOK);
    });
    ASSERT_EQ(result, 1);
    // The dialog showed the file in the machine folder; the list keeps bare names.
    EXPECT_EQ(shownFile, folder + L"\\mine.lut");
    ColorProfile back[50];
    ASSERT_EQ(jColorLoadProfiles(cpf.c_str(), back, 50), 3);
    EXPECT_STREQ(back[2].szName, "Mine (297x299)");
    EXPECT_STREQ(back[2].szFile1, "mine.lut");
    EXPECT_STREQ(back[2].szFile2, "mine.clb");
    EXPECT_EQ(machine.pPrivate->cpn, 2);
    EXPECT_EQ(std::string(machine.pPrivate->cpf.szFile2), path(L"mine.clb"));
    close(&machine);
}

TEST_F(SetupTest, EachDialogReopensWhereItWasClosed)
{
    load(0, "Place R50");
    RECT first = {}, second = {};
    // The first round notes where the dialog opens and moves it; the second notes where it opens
    // after that. Both end with Cancel, so the place is remembered even when the settings are
    // dropped.
    for (RECT* seen : {&first, &second}) {
        int result = runSetup(setup, &machine, [seen] {
            HWND dlg = kvWaitDialog(IDC_RJ_METHOD);
            ASSERT_NE(dlg, nullptr);
            waitOpened(dlg);
            GetWindowRect(dlg, seen);
            // In the second round the dialog should already be at 37, so it is left alone.
            // SWP_NOSIZE makes the two zeros for width and height count for nothing.
            if (seen->left != 37)  // the user moves it the first time
                SetWindowPos(dlg, NULL, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            kvClick(dlg, IDCANCEL);
        });
        EXPECT_EQ(result, 0);
    }
    // If the dialog had opened at 37 by itself, the second round would prove nothing about
    // remembering the place.
    EXPECT_NE(first.left, 37);
    EXPECT_EQ(second.left, 37);
    EXPECT_EQ(second.top, 41);
    close(&machine);
}
