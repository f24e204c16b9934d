// The spooler's output device and port dialogs under the display, driven as a user.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jregs.h"
#include "jspool.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "spoolres.h"

namespace {

struct Printer {
    std::string name, port;
};

// What the spooler lists, as the dialog must show it.
std::vector<Printer> spoolerPrinters()
{
    std::vector<Printer> out;
    DWORD need = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // With no buffer this call can only report the size it wants in need; zero means there is
    // nothing to list.
    EnumPrintersA(flags, NULL, 2, NULL, 0, &need, &count);
    if (!need)
        return out;
    std::vector<BYTE> buf(need);
    // The list can grow between the two calls, and a buffer that is then too small makes this one
    // fail. The caller gets an empty list, as it does with no printers.
    if (!EnumPrintersA(flags, NULL, 2, buf.data(), need, &need, &count))
        return out;
    // The records sit at the start of buf and their string pointers lead into the same block, so
    // names and ports are copied into std::string before buf goes.
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        std::string port = info[i].pPortName ? info[i].pPortName : "";
        // A printer pooled over several ports lists them with commas: "LPT1:,LPT2:" gives "LPT1:".
        // Without a comma find returns npos and substr keeps the whole text.
        out.push_back(Printer{info[i].pPrinterName, port.substr(0, port.find(','))});
    }
    return out;
}

std::wstring wide(const std::string& s)
{
    wchar_t buf[600];
    // The length of -1 converts the terminator too, so buf ends properly. Text needing more than
    // 600 wide characters, terminator included, makes the call return 0 and gives an empty string.
    return MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, buf, 600) ? buf : L"";
}

}  // namespace

TEST(PortDlg, APrinterBringsItsPort)
{
    std::vector<Printer> printers = spoolerPrinters();
    if (printers.empty())
        GTEST_SKIP() << "the spooler lists no printer here";
    char device[260] = "", port[260] = "";
    const Printer& last = printers.back();
    int result = kvRunModal([&] { return jSplGetDevicePortDlg(NULL, device, port); }, [&] {
        HWND dlg = kvWaitDialog(IDC_SP_PORT);
        // A failed ASSERT leaves only this lambda, not the test, so the checks after kvRunModal
        // still run.
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_SP_DEVICE, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(printers.size()));
        // Combo indexes start at 0, so three printers make the last one 2. This holds only while
        // the dialog keeps the spooler's order.
        kvChoose(dlg, IDC_SP_DEVICE, static_cast<int>(printers.size()) - 1);
        EXPECT_EQ(kvItemText(dlg, IDC_SP_PORT), wide(last.port));
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::string(device), last.name);
    EXPECT_EQ(std::string(port), last.port);
}

TEST(PortDlg, AFilePathNeedsNoPrinterAndAnEmptyPortIsRefused)
{
    char device[260] = "", port[260] = "";
    KvBoxSeen refused;
    // Nothing chosen: OK is refused with a message and the dialog stays; then a typed path.
    int result = kvRunModal([&] { return jSplGetDevicePortDlg(NULL, device, port); }, [&] {
        HWND dlg = kvWaitDialog(IDC_SP_PORT);
        ASSERT_NE(dlg, nullptr);
        // An index of -1 clears the selection, so the case is the same whether or not the dialog
        // preselected a printer.
        SendDlgItemMessageW(dlg, IDC_SP_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // Blanks rather than an empty text: the port must count as empty once trimmed.
        SetDlgItemTextW(dlg, IDC_SP_PORT, L"   ");
        kvClickOpen(dlg, IDOK);
        HWND box = kvWaitDialog(0xFFFF);
        ASSERT_NE(box, nullptr);
        refused = kvAnswerBox(box, IDOK);
        kvWaitGone(box);
        ASSERT_NE(kvWaitDialog(IDC_SP_PORT), nullptr);
        // The blanks around the path must be gone from the port checked below.
        SetDlgItemTextW(dlg, IDC_SP_PORT, L"  C:\\out\\roll.prn ");
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(refused.text, jLangDecideJapanese() ? L"ポートを選ぶか、ファイルのパスを入力してください。"
                                                  : L"Choose a port or type a file path.");
    EXPECT_STREQ(device, "");
    EXPECT_STREQ(port, "C:\\out\\roll.prn");
}

TEST(PortDlg, CancelLeavesTheCallersChoice)
{
    // The buffers carry the choice in as well as out: the dialog opens showing this port.
    char device[260] = "Kept", port[260] = "LPT9:";
    int result = kvRunModal([&] { return jSplGetDevicePortDlg(NULL, device, port); }, [&] {
        HWND dlg = kvWaitDialog(IDC_SP_PORT);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(kvItemText(dlg, IDC_SP_PORT), L"LPT9:");
        // The edit gives Cancel something to discard; without it, a dialog that copied its fields
        // back on Cancel would still pass.
        SetDlgItemTextW(dlg, IDC_SP_PORT, L"C:\\other.prn");
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(device, "Kept");
    EXPECT_STREQ(port, "LPT9:");
}

TEST(PortDlg, TheNetworkFoldersOwnDeviceAndPortComeFirst)
{
    std::string file = kvNarrow(kvTempDir() + L"\\DEVICE.rgs");
    RegsHandle r = jRegsOpen(file.c_str());
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\DEVICE");
    jRegsSetString(r, "VRDEV", "Shared roll printer");
    jRegsSetString(r, "PORT", "\\\\station\\roll");
    // The dialog gets only the path, so the values must have reached the file before it opens.
    ASSERT_EQ(jRegsFlash(r), 1);
    jRegsClose(r);
    char device[260] = "", port[260] = "";
    std::wstring note;
    int result = kvRunModal([&] { return jSplGetDevicePortNetworkDlg(NULL, device, port, file.c_str()); }, [&] {
        HWND dlg = kvWaitDialog(IDC_SP_PORT);
        ASSERT_NE(dlg, nullptr);
        // Index 0 puts the file's entry ahead of the spooler's printers and already selected,
        // which also holds where no printer is installed.
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_SP_DEVICE, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(kvComboText(dlg, IDC_SP_DEVICE), L"Shared roll printer");
        EXPECT_EQ(kvItemText(dlg, IDC_SP_PORT), L"\\\\station\\roll");
        note = kvItemText(dlg, IDC_SP_NOTE);
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(device, "Shared roll printer");
    EXPECT_STREQ(port, "\\\\station\\roll");
    EXPECT_FALSE(note.empty());

    // Without the file the dialog says so and still lists the spooler's printers.
    std::string missing = kvNarrow(kvTempDir() + L"\\none\\DEVICE.rgs");
    std::wstring noteMissing;
    result = kvRunModal([&] { return jSplGetDevicePortNetworkDlg(NULL, device, port, missing.c_str()); }, [&] {
        HWND dlg = kvWaitDialog(IDC_SP_PORT);
        ASSERT_NE(dlg, nullptr);
        noteMissing = kvItemText(dlg, IDC_SP_NOTE);
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    // Only the file name is looked for, so the wording around it is free to change.
    EXPECT_NE(noteMissing.find(L"DEVICE.rgs"), std::wstring::npos);
}
