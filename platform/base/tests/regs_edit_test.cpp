// The settings store's sub-directory states and its editor dialog, driven as a user would:
// a tick box taken off and OK switches that entry off; Cancel changes nothing.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "jbase.h"
#include "jregs.h"
#include "kvdialog.h"

namespace {

// Builds a store with three sibling directories and leaves their parent current, which lets the
// tests name the children simply as ONE, TWO or THREE. The tests then read and change the
// children's states directly and through the modal dialog. State 0 means active and 1 switched
// off, the reverse of the tick shown in the list. The caller owns the returned handle and closes
// it.
RegsHandle storeWithThree()
{
    RegsHandle regs = jRegsOpen("");
    const char* dirs[] = {"\\PLUGINS\\WIZARD\\ONE", "\\PLUGINS\\WIZARD\\TWO", "\\PLUGINS\\WIZARD\\THREE"};
    for (const char* d : dirs) {
        jRegsOpenDirectory(regs, d);
        jRegsSetString(regs, "PATH", "@x.dll");
    }
    // The loop leaves THREE current; without this step the relative names and the directory count
    // would refer to the wrong place.
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD");
    return regs;
}

}  // namespace

TEST(RegsDirState, ActiveUntilSwitchedOff)
{
    RegsHandle regs = storeWithThree();
    EXPECT_EQ(0, jRegsGetDirState(regs, "TWO")) << "never given a state: active";
    EXPECT_EQ(1, jRegsSetDirState(regs, "TWO", 1));
    EXPECT_EQ(1, jRegsGetDirState(regs, "TWO"));
    EXPECT_EQ(1, jRegsGetDirState(regs, "\\PLUGINS\\WIZARD\\TWO")) << "absolute path alike";
    EXPECT_EQ(0, jRegsGetDirState(regs, "ONE"));
    EXPECT_EQ(3, jRegsGetDirCount(regs)) << "the state adds no directory";
    // A missing handle or name gives -1, distinct from both real states.
    EXPECT_EQ(-1, jRegsGetDirState(NULL, "ONE"));
    EXPECT_EQ(-1, jRegsGetDirState(regs, NULL));
    jRegsClose(regs);
}

TEST(RegsEditDlg, UntickAndOkSwitchesOff)
{
    RegsHandle regs = storeWithThree();
    // The first lambda opens the modal dialog and yields the result; the second plays the user
    // while it is up. An ASSERT that fails in the second leaves only that lambda, not the test.
    int result = kvRunModal([&] { return jRegsEditDlg(NULL, regs, "Select Wizard"); },
                            [] {
                                HWND dlg = kvWaitDialog(100);
                                ASSERT_NE(dlg, nullptr);
                                EXPECT_EQ(L"Select Wizard", kvText(dlg));
                                HWND list = GetDlgItem(dlg, 100);
                                EXPECT_EQ(3, ListView_GetItemCount(list));
                                // Row 1 is TWO, the second directory created; it has no state yet
                                // and so starts ticked.
                                EXPECT_TRUE(ListView_GetCheckState(list, 1));
                                ListView_SetCheckState(list, 1, FALSE);
                                kvClick(dlg, IDOK);
                            });
    // 1 means that OK stored a change; the neighbour ONE must keep its state.
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, jRegsGetDirState(regs, "TWO"));
    EXPECT_EQ(0, jRegsGetDirState(regs, "ONE"));

    // Cancel: nothing changes, even with boxes changed.
    result = kvRunModal([&] { return jRegsEditDlg(NULL, regs, "Select Wizard"); },
                        [] {
                            HWND dlg = kvWaitDialog(100);
                            ASSERT_NE(dlg, nullptr);
                            HWND list = GetDlgItem(dlg, 100);
                            EXPECT_FALSE(ListView_GetCheckState(list, 1)) << "shown as stored";
                            // Unticks ONE, still active, so that a Cancel which stored anything
                            // would show up in the state read below.
                            ListView_SetCheckState(list, 0, FALSE);
                            kvClick(dlg, IDCANCEL);
                        });
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, jRegsGetDirState(regs, "ONE"));

    // OK without a change reports no change.
    result = kvRunModal([&] { return jRegsEditDlg(NULL, regs, "x"); },
                        [] {
                            HWND dlg = kvWaitDialog(100);
                            ASSERT_NE(dlg, nullptr);
                            kvClick(dlg, IDOK);
                        });
    EXPECT_EQ(0, result);
    jRegsClose(regs);
}

TEST(WindowsOS, ReportsTheNtVersion)
{
    const int v = jWindowsOS();
    // A result of 95 would fail both checks; another number below 2000 fails only the second.
    EXPECT_NE(95, v);
    EXPECT_GE(v, 2000) << "Wine reports an NT system";
}
