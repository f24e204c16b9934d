// The strip tool window 470: the sheet chooser of documents with series texts (which sheet of
// the series data the view shows) and the two source buttons of the strip-frame templates.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "bars.h"
#include "framerec.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "panels.h"
#include "srcbuttons.h"
#include "trans.h"
#include "twbase.h"
#include "util.h"

namespace {

constexpr char kProp[] = "VELLO_RJT_CONTROL";
constexpr int kFrameId = 354;
constexpr int kButtonsId = 355;
constexpr int kSheetListId = 1230;
constexpr int kSheetLabelId = 1232;
constexpr COLORREF kFace = 0x00FFE0D7;  // RGB 215, 224, 255
constexpr int kBand = 30;

struct TanzakuWinRec {
    HWND hDlg;
    HMTBUF pFrames;  // FolderItem list of the two template folders
};

TanzakuWinRec* recOf(HWND tw)
{
    return tw ? static_cast<TanzakuWinRec*>(GetPropA(tw, kProp)) : NULL;
}

// programDir\<templates>\<name>, in the names of the interface language.
void addFolder(HMTBUF list, const char* programDir, const char* name)
{
    FolderItem it = {};
    snprintf(it.szFolder, sizeof it.szFolder, "%s\\%s\\%s", programDir, jTransText("テンプレート", NULL),
             jTransText(name, NULL));
    jStrCopyBounded(it.szName, sizeof it.szName, jTransText(name, NULL));
    jFolderListSetItem(list, -1, &it);
}

// ---- the sheet chooser ----------------------------------------------------------------------------

// The sheet the view shows, also when the list has no item for it.
int shownSheet(HWND dlg)
{
    return static_cast<int>(GetWindowLongPtrA(dlg, DWLP_USER));
}

void setShownSheet(HWND dlg, int sheet)
{
    SetWindowLongPtrA(dlg, DWLP_USER, sheet);
}

void fillSheets(HWND list, int from, int to)
{
    char text[16];
    for (int i = from; i < to; ++i) {
        snprintf(text, sizeof text, "%d", i + 1);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// The list offers the active document's whole series data, at least sheets 1 to 499.
void sizeSheets(HWND list, int sheets)
{
    if (sheets > kTanzakuMaxSheets)
        sheets = kTanzakuMaxSheets;
    const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    if (sheets > count)
        fillSheets(list, count, sheets);
}

// Shows sheet index `sheet`: a sheet past the list's end grows the list to it (up to the
// largest count the list takes), so that what the window answers is always the shown sheet.
void selectSheet(HWND dlg, int sheet)
{
    if (sheet < 0)
        sheet = 0;
    HWND list = GetDlgItem(dlg, kSheetListId);
    sizeSheets(list, sheet + 1);
    setShownSheet(dlg, sheet);
    SendMessageA(list, CB_SETCURSEL, sheet < kTanzakuMaxSheets ? static_cast<WPARAM>(sheet) : static_cast<WPARAM>(-1), 0);
}

INT_PTR CALLBACK TanzakuDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dlg, kSheetListId);
        fillSheets(list, 0, kTanzakuSheets);
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        setShownSheet(dlg, 0);
        // The label in the interface's language (the resource holds the Japanese text, which
        // the English code page cannot show).
        jWinSetTextSjis(GetDlgItem(dlg, kSheetLabelId), jTransText("枚目の表示", NULL));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            return TRUE;  // Enter changes nothing
        if (LOWORD(wParam) == kSheetListId && HIWORD(wParam) == CBN_SELCHANGE) {
            int sel = static_cast<int>(SendDlgItemMessageA(dlg, kSheetListId, CB_GETCURSEL, 0, 0));
            if (sel >= 0) {
                setShownSheet(dlg, sel);
                HWND tw = GetParent(dlg);
                NMHDR hdr = {tw, static_cast<UINT_PTR>(jTW_GetID(tw)), TN_TANZAKU};
                SendMessageA(GetParent(tw), JM_TOOLNOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
            }
        }
        return FALSE;
    case JM_TZK_GETSHEET: {
        auto* out = reinterpret_cast<int*>(wParam);
        if (out) {
            int sel = static_cast<int>(SendDlgItemMessageA(dlg, kSheetListId, CB_GETCURSEL, 0, 0));
            *out = sel >= 0 ? sel : shownSheet(dlg);
        }
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case JM_TZK_SETSHEET:
        if (lParam > 0)
            sizeSheets(GetDlgItem(dlg, kSheetListId), static_cast<int>(lParam));
        if (wParam)
            selectSheet(dlg, *reinterpret_cast<const int*>(wParam));
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the tool window --------------------------------------------------------------------------------

void layout(HWND tw, TanzakuWinRec* rec)
{
    RECT r;
    jTW_GetClientRect(tw, &r);
    InflateRect(&r, -2, -2);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    RECT band, rest;
    jRectSplit(r, &band, &rest, kBand, 1);
    if (rec->hDlg)
        jTW_SetWindowPos(rec->hDlg, NULL, band.left, band.top, band.right - band.left, band.bottom - band.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    HWND frame = GetDlgItem(tw, kFrameId);
    if (frame)
        jToolWinPlace(frame, &rest, 1);
    HWND buttons = GetDlgItem(tw, kButtonsId);
    if (buttons)
        jTW_SetWindowPos(buttons, HWND_TOP, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top,
                         SWP_NOACTIVATE);
}

int build(HWND tw)
{
    auto* rec = static_cast<TanzakuWinRec*>(jMemAlloc(sizeof(TanzakuWinRec)));
    if (!rec)
        return 0;
    const FrameInfo* fi = jFrameGetMainInfo();
    const char* dir = fi ? fi->szDir : "";
    rec->pFrames = jFolderListOpen(2);
    if (rec->pFrames) {
        addFolder(rec->pFrames, dir, "フレーム横");
        addFolder(rec->pFrames, dir, "フレーム縦");
    }
    SetPropA(tw, kProp, rec);
    HINSTANCE inst = jAppGetInstance();
    rec->hDlg = CreateDialogParamA(inst, "IDD_RJTANZAKU", tw, TanzakuDlgProc, 0);
    if (rec->hDlg)
        ShowWindow(rec->hDlg, SW_SHOW);
    HWND frame = jFrameCreate(tw, inst, kFrameId);
    if (frame) {
        SendMessageA(frame, JKS_FRAMESETUP, 0, 5);
        RECT in = {10, 10, 10, 10};
        SendMessageA(frame, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&in));
        ShowWindow(frame, SW_SHOW);
    }
    HWND buttons = jSrcDirectBtnsCreate(tw, inst, kButtonsId);
    if (buttons) {
        SendMessageA(buttons, JM_SRC_SETBUTTONS, reinterpret_cast<WPARAM>(rec->pFrames), 0);
        SendMessageA(buttons, WM_COMMAND, kSrcBtnRebuild, 0);
        ShowWindow(buttons, SW_SHOW);
    }
    return 1;
}

LRESULT CALLBACK TanzakuWinProc(HWND tw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TanzakuWinRec* rec = recOf(tw);
    switch (msg) {
    case WM_INITDIALOG:
        if (!build(tw)) {
            // No record: no place for the dialog or the folder list; the window gives up.
            DestroyWindow(tw);
        }
        return 0;
    case WM_SIZE:
        if (!rec)
            return 0;
        layout(tw, rec);
        return 0;
    case WM_DESTROY:
        if (rec) {
            RemovePropA(tw, kProp);
            jFolderListClose(rec->pFrames);
            jMemFree(rec);
        }
        break;
    case JM_TOOLNOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr)
            return 0;
        if (hdr->code == TN_GETFACECOLOR) {
            if (!rec || (hdr->idFrom != kFrameId && hdr->idFrom != kButtonsId))
                return 0;
            reinterpret_cast<TnColor*>(hdr)->cr = kFace;
            return 1;
        }
        if (hdr->code == TN_SRCBUTTON) {
            // To the frame as the strip window's own, docked or floating.
            hdr->hwndFrom = tw;
            hdr->idFrom = static_cast<UINT_PTR>(jTW_GetID(tw));
            return SendMessageA(GetParent(tw), JM_TOOLNOTIFY, hdr->idFrom, lParam);
        }
        return 0;
    }
    case JM_TZK_GETSHEET:
    case JM_TZK_SETSHEET:
        return rec && rec->hDlg ? SendMessageA(rec->hDlg, msg, wParam, lParam) : 0;
    default:
        break;
    }
    return jToolWinDefProc(tw, msg, wParam, lParam);
}

}  // namespace

HWND jTanzakuCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    DWORD style;
    if (mode == kTwModeSide || mode == kTwModeSide2)
        style = WS_CHILD | kTwDockBits;
    else if (mode == kTwModeFloat)
        style = WS_POPUP | WS_THICKFRAME;
    else
        return NULL;
    HWND tw = jToolWinCreateParam(instance, parent, style, id, TanzakuWinProc, 0);
    if (!tw || !IsWindow(tw))
        return NULL;
    // Shift-JIS in the Japanese interface, so set as such in either code page.
    jWinSetTextSjis(tw, jTransText("短冊", NULL));
    if (mode == kTwModeFloat) {
        RECT r;
        GetWindowRect(tw, &r);
        SetWindowPos(tw, NULL, 0, 0, r.right - r.left, r.bottom - r.top + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    jToolWinNotifyOpened(tw, id);
    return IsWindow(tw) ? tw : NULL;
}

int jTanzakuPlace(HWND hwnd, RECT* rc)
{
    if (!hwnd || !rc)
        return 0;
    MoveWindow(hwnd, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, TRUE);
    rc->right = rc->left;
    rc->bottom = rc->top;
    return 1;
}

HWND jTanzakuGetDialog(HWND strip)
{
    TanzakuWinRec* rec = recOf(strip);
    return rec ? rec->hDlg : NULL;
}
