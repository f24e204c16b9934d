// The output device and port dialog: the Windows printers and ports as the spooler lists them
// (EnumPrinters, EnumPorts), or a file path typed as the port.
//
// Device and port names travel as ANSI texts (what OpenPrinterA and jSplOpen take); the
// dialog's own texts are Shift-JIS, shown through the wide calls with code page 932.
#include <windows.h>
#include <winspool.h>

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jregs.h"
#include "jspool.h"
#include "spoolres.h"

extern HINSTANCE g_spoolInstance;

namespace {

struct PortChoice {
    std::wstring device, port;  // port of the device ("" for a bare port)
};

struct PortDlg {
    char* device;  // [260] in and out
    char* port;    // [260] in and out
    int japanese;
    const char* setupFile;  // network set-up file, NULL for the local dialog
    int setupFound;
    std::vector<PortChoice> printers;
    std::vector<std::wstring> ports;
};

std::wstring fromCodePage(UINT cp, const char* s)
{
    wchar_t buf[600];
    int n = MultiByteToWideChar(cp, 0, s ? s : "", -1, buf, 600);
    return n > 0 ? std::wstring(buf) : std::wstring();
}

// ANSI text of a wide one into out[260]; false when it does not fit or does not convert.
bool toAnsi(const std::wstring& w, char* out)
{
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, out, 260, NULL, &lost);
    if (n <= 0) {
        out[0] = 0;
        return false;
    }
    return !lost;
}

void addUnique(std::vector<std::wstring>& list, const std::wstring& s)
{
    if (s.empty())
        return;
    for (const auto& e : list)
        if (lstrcmpiW(e.c_str(), s.c_str()) == 0)
            return;
    list.push_back(s);
}

// The printers of the spooler with their ports; a port field may list several ("LPT1:,LPT2:").
void listPrinters(PortDlg* s)
{
    DWORD need = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersW(flags, NULL, 2, NULL, 0, &need, &count);
    if (need) {
        std::vector<BYTE> buf(need);
        if (EnumPrintersW(flags, NULL, 2, buf.data(), need, &need, &count)) {
            auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
            for (DWORD i = 0; i < count; ++i) {
                if (!info[i].pPrinterName)
                    continue;
                std::wstring port = info[i].pPortName ? info[i].pPortName : L"";
                size_t comma = port.find(L',');
                if (comma != std::wstring::npos)
                    port.resize(comma);
                s->printers.push_back(PortChoice{info[i].pPrinterName, port});
                addUnique(s->ports, port);
            }
        }
    }
    need = count = 0;
    EnumPortsW(NULL, 1, NULL, 0, &need, &count);
    if (need) {
        std::vector<BYTE> buf(need);
        if (EnumPortsW(NULL, 1, buf.data(), need, &need, &count)) {
            auto* info = reinterpret_cast<PORT_INFO_1W*>(buf.data());
            for (DWORD i = 0; i < count; ++i)
                if (info[i].pName)
                    addUnique(s->ports, info[i].pName);
        }
    }
}

// A shared machine folder's set-up file names the installation's device and port in \DEVICE
// (VRDEV, PORT); they come first in the lists.
void readSetupFile(PortDlg* s)
{
    DWORD a = GetFileAttributesA(s->setupFile);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return;
    RegsHandle regs = jRegsOpen(s->setupFile);
    if (!regs)
        return;
    s->setupFound = 1;
    char device[260] = "", port[260] = "";
    jRegsOpenDirectory(regs, "\\DEVICE");
    jRegsGetString(regs, "VRDEV", device, sizeof device);
    jRegsGetString(regs, "PORT", port, sizeof port);
    device[259] = port[259] = 0;
    jRegsClose(regs);
    if (device[0])
        s->printers.insert(s->printers.begin(), PortChoice{fromCodePage(CP_ACP, device), fromCodePage(CP_ACP, port)});
    if (port[0])
        s->ports.insert(s->ports.begin(), fromCodePage(CP_ACP, port));
    if (!s->device[0] && device[0]) {
        jStrCopyBounded(s->device, 260, device);
        jStrCopyBounded(s->port, 260, port);
    }
}

void setNote(HWND dlg, const PortDlg* s)
{
    const char* text;
    if (!s->setupFile)
        text = s->japanese ? "ポートにはファイルのパスも入力できます。フォルダ (末尾が \\) にはジョブごとのファイルができます。"
                           : "A file path may be typed as the port; a folder (ending in \\) gets a file for each job.";
    else if (s->setupFound)
        text = s->japanese ? "ネットワークのプリンタフォルダの設定を先頭に示しています。"
                           : "The network machine folder's own device and port come first.";
    else
        text = s->japanese ? "ネットワークのプリンタフォルダに設定ファイル DEVICE.rgs がありません。"
                           : "The network machine folder has no DEVICE.rgs set-up file.";
    SetDlgItemTextW(dlg, IDC_SP_NOTE, fromCodePage(932, text).c_str());
}

void init(HWND dlg, PortDlg* s)
{
    if (s->setupFile)
        readSetupFile(s);
    listPrinters(s);
    // The installation's own output folder is always there to choose.
    char none[260], output[260];
    if (jSplGetPort(none, output) && output[0])
        addUnique(s->ports, fromCodePage(CP_ACP, output));
    HWND devices = GetDlgItem(dlg, IDC_SP_DEVICE);
    HWND ports = GetDlgItem(dlg, IDC_SP_PORT);
    const std::wstring device = fromCodePage(CP_ACP, s->device);
    int chosen = -1;
    for (size_t i = 0; i < s->printers.size(); ++i) {
        SendMessageW(devices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->printers[i].device.c_str()));
        if (chosen < 0 && lstrcmpiW(s->printers[i].device.c_str(), device.c_str()) == 0)
            chosen = static_cast<int>(i);
    }
    SendMessageW(devices, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    for (const auto& p : s->ports)
        SendMessageW(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    SendMessageW(ports, CB_LIMITTEXT, 259, 0);
    std::wstring port = fromCodePage(CP_ACP, s->port);
    if (port.empty() && chosen >= 0)
        port = s->printers[static_cast<size_t>(chosen)].port;
    SetWindowTextW(ports, port.c_str());
    setNote(dlg, s);
}

bool isFilePath(const std::wstring& port)
{
    return port.find(L'\\') != std::wstring::npos || port.find(L'/') != std::wstring::npos;
}

int accept(HWND dlg, PortDlg* s)
{
    wchar_t port[600] = L"";
    GetDlgItemTextW(dlg, IDC_SP_PORT, port, 600);
    std::wstring p = port;
    while (!p.empty() && (p.back() == L' ' || p.back() == L'\t'))
        p.pop_back();
    while (!p.empty() && (p.front() == L' ' || p.front() == L'\t'))
        p.erase(p.begin());
    int sel = static_cast<int>(SendDlgItemMessageW(dlg, IDC_SP_DEVICE, CB_GETCURSEL, 0, 0));
    std::wstring device = sel >= 0 && static_cast<size_t>(sel) < s->printers.size()
                              ? s->printers[static_cast<size_t>(sel)].device : std::wstring();
    // A port file needs no printer; a printer port does.
    const char* problem = NULL;
    if (p.empty())
        problem = s->japanese ? "ポートを選ぶか、ファイルのパスを入力してください。"
                              : "Choose a port or type a file path.";
    else if (device.empty() && !isFilePath(p))
        problem = s->japanese ? "デバイスを選んでください。" : "Choose a device.";
    char deviceOut[260], portOut[260];
    if (!problem && (!toAnsi(device, deviceOut) || !toAnsi(p, portOut)))
        problem = s->japanese ? "この名前は使えません (長すぎるか、使えない文字があります)。"
                              : "This name cannot be used (too long, or characters the system cannot keep).";
    if (problem) {
        MessageBoxW(dlg, fromCodePage(932, problem).c_str(),
                    fromCodePage(932, s->japanese ? "出力先の選択" : "Output device and port").c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    jStrCopyBounded(s->device, 260, deviceOut);
    jStrCopyBounded(s->port, 260, portOut);
    return 1;
}

INT_PTR CALLBACK portDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = reinterpret_cast<PortDlg*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        init(dlg, reinterpret_cast<PortDlg*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SP_DEVICE:
            // A printer brings its own port along.
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                int sel = static_cast<int>(SendDlgItemMessageW(dlg, IDC_SP_DEVICE, CB_GETCURSEL, 0, 0));
                if (sel >= 0 && static_cast<size_t>(sel) < s->printers.size())
                    SetDlgItemTextW(dlg, IDC_SP_PORT, s->printers[static_cast<size_t>(sel)].port.c_str());
            }
            return TRUE;
        case IDOK:
            if (accept(dlg, s))
                EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int runPortDlg(void* owner, char* device, char* port, const char* setupFile)
{
    if (!device || !port)
        return 0;
    device[259] = port[259] = 0;
    PortDlg s;
    s.device = device;
    s.port = port;
    s.japanese = jLangDecideJapanese();
    s.setupFile = setupFile;
    s.setupFound = 0;
    INT_PTR r = DialogBoxParamW(g_spoolInstance, s.japanese ? L"PORTDLG" : L"PORTDLG_ENG", static_cast<HWND>(owner),
                                portDlgProc, reinterpret_cast<LPARAM>(&s));
    return r == 1 ? 1 : 0;
}

}  // namespace

KVAPI int jSplGetDevicePortDlg(void* owner, char device[260], char port[260])
{
    return runPortDlg(owner, device, port, NULL);
}

KVAPI int jSplGetDevicePortNetworkDlg(void* owner, char device[260], char port[260], const char* deviceRgs)
{
    return runPortDlg(owner, device, port, deviceRgs ? deviceRgs : "");
}
