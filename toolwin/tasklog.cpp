// The task log: a modeless dialog with a numbered, growing list of lines that the frame fills
// from JM_TASKLOG. It keeps a bounded amount of text: the oldest lines make room for new ones.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "jbase.h"
#include "kvapp.h"
#include "panels.h"
#include "util.h"

namespace {

constexpr char kCountProp[] = "KV_TASKLOG_COUNT";

// Where the edit sits in the dialog (one task log at a time).
RECT g_anchor;

int lineCount(HWND log)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(log, kCountProp)));
}

void setLineCount(HWND log, int n)
{
    SetPropA(log, kCountProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(n)));
}

// Takes whole lines off the top until `need` more characters fit under the bound.
void makeRoom(HWND edit, int need)
{
    int len = GetWindowTextLengthA(edit);
    if (len + need <= kTaskLogMaxChars)
        return;
    // Go down to three quarters of the bound, so that not every new line trims again.
    int target = kTaskLogMaxChars * 3 / 4 - need;
    int lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    int cut = 0;
    for (int k = 1; k < lines; ++k) {
        cut = static_cast<int>(SendMessageA(edit, EM_LINEINDEX, k, 0));
        if (cut < 0 || len - cut <= target)
            break;
    }
    if (cut <= 0 || len - cut > target)
        cut = len;  // everything shown goes; the new line still fits by itself
    SendMessageA(edit, EM_SETSEL, 0, cut);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

INT_PTR CALLBACK TaskLogDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        HWND edit = GetDlgItem(dlg, IDC_TASKLOG_EDIT);
        jCtlGetRectInParent(edit, &g_anchor);
        // The control's own limit would drop new lines silently once reached.
        SendMessageA(edit, EM_SETLIMITTEXT, kTaskLogMaxChars + 1024, 0);
        setLineCount(dlg, 0);
        return TRUE;
    }
    case WM_SIZE:
        jCtlAnchor(GetDlgItem(dlg, IDC_TASKLOG_EDIT), &g_anchor, 15);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_TASKLOG_CLEAR) {
            SetDlgItemTextA(dlg, IDC_TASKLOG_EDIT, "");
            setLineCount(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        RemovePropA(dlg, kCountProp);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

size_t jTaskLogFormatLine(char* out, size_t cap, int number, const char* text)
{
    char head[24];
    int h = snprintf(head, sizeof head, "[%08d] ", number);
    if (!out || h <= 0 || cap < static_cast<size_t>(h) + 3)
        return 0;
    memcpy(out, head, static_cast<size_t>(h));
    size_t n = static_cast<size_t>(h);
    // The text, cut at a character so that CR LF and the end still fit.
    n += jStrCopyBounded(out + n, cap - n - 2, text ? text : "");
    n = strlen(out);
    out[n++] = '\r';
    out[n++] = '\n';
    out[n] = 0;
    return n;
}

HWND jTaskLogCreate(HWND parent, int id)
{
    HWND log = CreateDialogParamA(jAppGetInstance(), "IDDC_W_TASK", parent, TaskLogDlgProc, 0);
    if (!log)
        return NULL;
    SetWindowLongA(log, GWL_ID, id);
    ShowWindow(log, SW_SHOW);
    return log;
}

int jTaskLogAddLine(HWND log, const char* text)
{
    if (!text || !log)
        return 0;
    HWND edit = GetDlgItem(log, IDC_TASKLOG_EDIT);
    if (!edit)
        return 0;
    size_t cap = strlen(text) + 33;
    if (cap > kTaskLogMaxChars / 2)
        cap = kTaskLogMaxChars / 2;
    std::vector<char> line;
    try {
        line.assign(cap, 0);
    } catch (...) {
        return 1;  // no memory: the line is dropped
    }
    int number = lineCount(log) + 1;
    size_t n = jTaskLogFormatLine(line.data(), cap, number, text);
    if (n == 0)
        return 1;
    makeRoom(edit, static_cast<int>(n));
    int end = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, end, end);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.data()));
    setLineCount(log, number);
    return 1;
}
