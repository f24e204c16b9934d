// Series texts: the commands, the line editor IDD_TLINE, the CSV choice and preview, and the
// steps the serial numbers share.
#include "sertext.h"

#include <commctrl.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "csv.h"
#include "framerec.h"
#include "dlgtext.h"
#include "jbase.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "selection.h"
#include "serdlg.h"
#include "sercsv.h"
#include "sernum.h"
#include "textattr.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Window rectangles kept for the run of the program.
DlgPlace g_tlinePlace;
DlgPlace g_csvPlace;

// ---- line editor ---------------------------------------------------------------------------

struct TlineDlgRec {
    // The record is reached through the dialog's kRecProp property; it is made in WM_INITDIALOG
    // and freed in WM_DESTROY.
    HWND hDlg;
    HWND hList;
    HWND hEdit;  // the in-place editor, NULL when none
    // Used by the in-place editor; deleted with the dialog.
    HFONT hFont;
    int nRow;    // row being edited, -1 when none
    // The window procedures replaced by tlineListProc and tlineEditProc, which pass on what they
    // do not handle.
    WNDPROC pfnListPrev;
    WNDPROC pfnEditPrev;
    // The caller's. A font choice is written to it at once, the lines not until OK.
    TlineDlgParam* pParam;
};

const char kRecProp[] = "VELLO_CONTROL";

TlineDlgRec* recOf(HWND dlg)
{
    // NULL before WM_INITDIALOG has set the property and after WM_DESTROY has removed it, so
    // callers have to test it.
    return static_cast<TlineDlgRec*>(GetPropA(dlg, kRecProp));
}

// Each row keeps its entry's whole text (a jMemAlloc copy) as its item data, so an entry the
// user does not edit goes back unchanged whatever its length.
char* textCopy(const char* s)
{
    size_t n = s ? strlen(s) : 0;
    // No terminator is written here: the copy relies on jMemAlloc handing out zeroed memory.
    char* c = static_cast<char*>(jMemAlloc(n + 1));
    if (c && n)
        memcpy(c, s, n);
    return c;
}

// Points into the row's own block: it is good until rowSetText replaces that block or the row is
// deleted. Copy it before changing the list.
const char* rowText(HWND lv, int row)
{
    LVITEMW it = {};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    if (!SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)))
        return "";
    const char* s = reinterpret_cast<const char*>(it.lParam);
    return s ? s : "";
}

// Adds a row whose number column stays empty until tlineRenumber runs. On success the row owns the
// copy, and LVN_DELETEITEM in TlineDlgProc frees it. Returns the row's index or -1.
int rowInsert(HWND lv, int row, const char* text)
{
    char* copy = textCopy(text);
    if (!copy)
        return -1;
    std::wstring w = dlgWide("");
    w.push_back(L'\0');
    LVITEMW it = {};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = row;
    it.pszText = &w[0];
    it.lParam = reinterpret_cast<LPARAM>(copy);
    int at = static_cast<int>(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    if (at < 0) {
        jMemFree(copy);
        return -1;
    }
    dlgListSetText(lv, at, 1, text);
    return at;
}

void rowSetText(HWND lv, int row, const char* text)
{
    // The new copy is made first, so running out of memory leaves the row as it was.
    char* copy = textCopy(text);
    if (!copy)
        return;
    LVITEMW it = {};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    if (!SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) {
        jMemFree(copy);
        return;
    }
    // Setting an item sends no LVN_DELETEITEM, so the replaced block has to be freed here.
    jMemFree(reinterpret_cast<char*>(it.lParam));
    it.lParam = reinterpret_cast<LPARAM>(copy);
    SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    dlgListSetText(lv, row, 1, text);
}

int rowCount(HWND lv)
{
    return static_cast<int>(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
}

bool rowSelected(HWND lv, int row)
{
    return (SendMessageW(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Numbers are plain texts counted from 1 and do not follow the rows by themselves, so this is
// needed after each insertion or deletion.
void tlineRenumber(HWND lv)
{
    int n = rowCount(lv);
    for (int i = 0; i < n; ++i) {
        char num[16];
        snprintf(num, sizeof num, "%d", i + 1);
        dlgListSetText(lv, i, 0, num);
    }
}

// Length in bytes of the longest entry. Both ends of an edit use it so that an entry longer than a
// CSV line is not cut.
int tlineLongest(HWND lv)
{
    int longest = 0;
    for (int i = 0, n = rowCount(lv); i < n; ++i)
        longest = std::max(longest, static_cast<int>(strlen(rowText(lv, i))));
    return longest;
}

// The editor is a child of the list and the list a child of the dialog, hence the two steps up to
// find the record.
LRESULT CALLBACK tlineEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND lv = GetParent(hwnd);
    HWND dlg = lv ? GetParent(lv) : NULL;
    TlineDlgRec* rec = dlg ? recOf(dlg) : NULL;
    if (!rec)
        return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        // The editor is gone after this: the key is not handed on.
        SendMessageW(dlg, WM_COMMAND, IDC_TL_ENDEDIT, 0);
        return 0;
    }
    // The edit control is a multiline one, so an Enter character let through would break the entry
    // into two lines.
    if (msg == WM_CHAR && (wp == '\r' || wp == '\n'))
        return 0;
    // Claims the keys for the editor; otherwise the dialog manager would take Enter for the
    // default button.
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | CallWindowProcW(rec->pfnEditPrev, hwnd, msg, wp, lp);
    return CallWindowProcW(rec->pfnEditPrev, hwnd, msg, wp, lp);
}

LRESULT CALLBACK tlineListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND dlg = GetParent(hwnd);
    TlineDlgRec* rec = dlg ? recOf(dlg) : NULL;
    if (!rec)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    // A multiline edit control can answer Esc by sending WM_CLOSE to its parent, which here is the
    // list. Swallowing it keeps the list from being closed.
    case WM_CLOSE:
        return 0;
    // The editor was placed over its row when the edit began, so the edit is finished before the
    // list scrolls and the row moves.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        if (rec->hEdit)
            SendMessageW(dlg, WM_COMMAND, IDC_TL_ENDEDIT, 0);
        break;
    case WM_COMMAND:
        // An edit control notifies its parent, so the editor's messages arrive at the list and not
        // at the dialog. Losing the focus ends the edit and keeps the text.
        if (rec->hEdit && reinterpret_cast<HWND>(lp) == rec->hEdit) {
            if (HIWORD(wp) == EN_KILLFOCUS)
                SendMessageW(dlg, WM_COMMAND, IDC_TL_ENDEDIT, 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcW(rec->pfnListPrev, hwnd, msg, wp, lp);
}

// Opens the editor over the text column of a row. Does nothing while another edit is open or when
// the row does not exist, so a firstSelected result of -1 may be passed in.
void tlineBeginEdit(TlineDlgRec* rec, int row)
{
    if (rec->hEdit || row < 0 || row >= rowCount(rec->hList))
        return;
    RECT rc = {};
    // On input LVM_GETSUBITEMRECT takes the column in top and the kind of rectangle in left; both
    // are overwritten by the result.
    rc.top = 1;
    rc.left = LVIR_BOUNDS;
    if (!SendMessageW(rec->hList, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rc)))
        return;
    const char* text = rowText(rec->hList, row);
    HWND e = CreateWindowExW(0, L"EDIT", dlgWide(text).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL,
                             rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top + 4, rec->hList,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TL_EDITOR)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(rec->hDlg, GWLP_HINSTANCE)), NULL);
    if (!e)
        return;
    // Room for the longest entry, and at least for a whole CSV line.
    SendMessageW(e, EM_LIMITTEXT, static_cast<WPARAM>(std::max(static_cast<int>(kSerCsvMaxBytes), tlineLongest(rec->hList))), 0);
    SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(rec->hFont), TRUE);
    // Recorded before the editor gets the focus, because tlineListProc recognises its
    // notifications by this handle.
    rec->hEdit = e;
    rec->nRow = row;
    rec->pfnEditPrev = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tlineEditProc)));
    // The whole entry starts out selected, so typing replaces it.
    SendMessageW(e, EM_SETSEL, 0, -1);
    SetFocus(e);
}

// Stores the edited text in its row and removes the editor. Without an open edit it does nothing,
// so commands that change the list can call it first without asking.
void tlineEndEdit(TlineDlgRec* rec)
{
    if (!rec->hEdit)
        return;
    HWND e = rec->hEdit;
    rec->hEdit = NULL;  // the focus change while it goes must not end it twice
    int limit = std::max(static_cast<int>(kSerCsvMaxBytes), tlineLongest(rec->hList));
    // The text must be read while the window still exists; it is destroyed at the very end.
    std::string text = dlgGetText(e);
    std::vector<char> cut(static_cast<size_t>(limit) + 1);
    jStrCopyBounded(cut.data(), cut.size(), text.c_str());
    // The row is checked again against the current count, and an unchanged text is not written
    // back, so the row keeps its original block.
    if (rec->nRow >= 0 && rec->nRow < rowCount(rec->hList) && strcmp(rowText(rec->hList, rec->nRow), cut.data()) != 0)
        rowSetText(rec->hList, rec->nRow, cut.data());
    rec->nRow = -1;
    DestroyWindow(e);
}

int firstSelected(HWND lv)
{
    // Starting at -1 searches from the first row; the result is -1 when nothing is selected.
    return static_cast<int>(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Writes the chosen name straight into the caller's buffer. serTextCreateIn and serTextEditIn take
// over param.ti only after OK, so Cancel drops the choice there.
void tlineFontChoice(HWND dlg, int nameId, char* font)
{
    int num = jFontGetFontNum(font);
    int chosen = jFontSelectDlg(dlg, num);
    const char* name = jFontGetFontName(chosen);
    if (name && name[0]) {
        dlgSetItemText(dlg, nameId, name);
        jStrCopyBounded(font, 32, name);
    } else {
        dlgSetItemText(dlg, nameId, "");
    }
}

INT_PTR CALLBACK TlineDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    TlineDlgRec* rec = recOf(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        auto* param = reinterpret_cast<TlineDlgParam*>(lp);
        rec = static_cast<TlineDlgRec*>(jMemAlloc(sizeof(TlineDlgRec)));
        if (!rec) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        rec->hDlg = dlg;
        rec->hList = GetDlgItem(dlg, IDC_TL_LIST);
        // The fields not set here, such as hEdit, are expected to be zero from jMemAlloc.
        rec->nRow = -1;
        rec->pParam = param;
        // Has to be set before rows are inserted: the list's notifications look the record up
        // through it.
        SetPropA(dlg, kRecProp, rec);
        rec->hFont = CreateFontW(13, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, NULL);
        HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dlg, GWLP_HINSTANCE));
        if (HICON icon = LoadIconA(inst, "IDI_APP"))
            SendMessageW(dlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        // A mask of 0 applies the whole style value given.
        SendMessageW(rec->hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        dlgListAddColumn(rec->hList, 0, "", 30);
        dlgListAddColumn(rec->hList, 1, jTransShown("文字列"), 200);
        const TLine* lines = param->pLines;
        // A missing line list leaves the dialog empty, and a NULL entry becomes an empty row, so
        // row numbers still match the entries.
        for (int i = 0; lines && i < lines->nCount; ++i) {
            const char* t = lines->ppText[i] ? lines->ppText[i] : "";
            rowInsert(rec->hList, i, t);
        }
        tlineRenumber(rec->hList);
        rec->pfnListPrev = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(rec->hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tlineListProc)));
        dlgSetItemText(dlg, IDC_TL_FONTNAME, param->ti.szFont);
        // Posted, so the buttons are set once the dialog has finished starting up.
        PostMessageW(dlg, WM_COMMAND, IDC_TL_SELSTATE, 0);
        // The place and size of this run's last one, else centred over the owner.
        jDlgPlaceRestoreAt(dlg, &g_tlinePlace, kDlgFirstOverOwner, 1);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (!rec || nm->idFrom != IDC_TL_LIST)
            break;
        if (nm->code == LVN_ITEMCHANGED) {
            // Posted rather than sent: the buttons are then set from the selection as it is after
            // the list has finished its change.
            PostMessageW(dlg, WM_COMMAND, IDC_TL_SELSTATE, 0);
        } else if (nm->code == LVN_DELETEITEM) {
            // The one place where the text block of a removed row is freed, whether rows go singly
            // or all together at the end.
            jMemFree(reinterpret_cast<char*>(reinterpret_cast<NMLISTVIEW*>(lp)->lParam));
        } else if (nm->code == NM_CLICK && rec->hEdit) {
            // A click elsewhere in the list takes the focus from the editor, and its EN_KILLFOCUS
            // then ends the edit.
            SetFocus(rec->hList);
        } else if (nm->code == NM_DBLCLK) {
            auto* ia = reinterpret_cast<NMITEMACTIVATE*>(lp);
            // Column 1 is the text; the number column cannot be edited.
            if (ia->iItem >= 0 && ia->iSubItem == 1)
                tlineBeginEdit(rec, ia->iItem);
        }
        break;
    }
    case WM_COMMAND:
        if (!rec)
            break;
        switch (LOWORD(wp)) {
        case IDC_TL_SELSTATE: {
            BOOL any = firstSelected(rec->hList) >= 0;
            EnableWindow(GetDlgItem(dlg, IDC_TL_EDIT), any);
            EnableWindow(GetDlgItem(dlg, IDC_TL_DELETE), any);
            return TRUE;
        }
        case IDC_TL_RENUMBER:
            tlineRenumber(rec->hList);
            return TRUE;
        case IDC_TL_ENDEDIT:
            tlineEndEdit(rec);
            return TRUE;
        case IDC_TL_ADD: {
            // The edit is ended before rows move, because rec->nRow would otherwise point at a
            // different entry after the insertion.
            tlineEndEdit(rec);
            int last = -1;
            for (int i = 0, n = rowCount(rec->hList); i < n; ++i)
                if (rowSelected(rec->hList, i))
                    last = i;
            // The new row goes in front of the last selected one, or at the end without a
            // selection. With rows 2 and 4 selected it becomes row 4 and the old row 4 becomes row
            // 5.
            rowInsert(rec->hList, last >= 0 ? last : rowCount(rec->hList), jTransShown("（テキスト）"));
            tlineRenumber(rec->hList);
            return TRUE;
        }
        case IDC_TL_DELETE:
            tlineEndEdit(rec);
            // Goes from the bottom up so that a deletion does not shift the rows still to be
            // looked at.
            for (int i = rowCount(rec->hList) - 1; i >= 0; --i) {
                if (!rowSelected(rec->hList, i))
                    continue;
                // One row has to remain. With three rows all selected, the third and second go,
                // then the first is kept and the message appears.
                if (i == 0 && rowCount(rec->hList) == 1) {
                    dlgMessage(dlg, jTransShown("全ての文字を削除することはできません"), jAppGetTitle(), MB_OK);
                    break;
                }
                SendMessageW(rec->hList, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
            }
            tlineRenumber(rec->hList);
            PostMessageW(dlg, WM_COMMAND, IDC_TL_SELSTATE, 0);
            return TRUE;
        case IDC_TL_EDIT:
            tlineBeginEdit(rec, firstSelected(rec->hList));
            return TRUE;
        case IDC_TL_FONT:
            tlineFontChoice(dlg, IDC_TL_FONTNAME, rec->pParam->ti.szFont);
            return TRUE;
        case IDC_TL_OK: {
            // Brings a text still in the editor into its row before the rows are collected.
            tlineEndEdit(rec);
            int n = rowCount(rec->hList);
            TLine* lines = rec->pParam->pLines;
            // All rows or nothing: the old entries stay when the list cannot take them.
            std::vector<std::string> texts;
            // The texts are copied out of the list first, so that the line record is changed only
            // when the complete set is at hand.
            texts.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                texts.push_back(rowText(rec->hList, i));
            // On failure the dialog stays open with its rows, so nothing typed is lost.
            if (!lines || !jTLineSetMax(lines, n))
                return TRUE;
            for (int i = 0; i < n; ++i)
                jTLineSetText(lines, i, texts[static_cast<size_t>(i)].c_str());
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        if (rec) {
            jDlgPlaceRemember(dlg, &g_tlinePlace);
            if (rec->hEdit)
                DestroyWindow(rec->hEdit);
            rec->hEdit = NULL;
            // Must happen while the record is still attached: the resulting LVN_DELETEITEM
            // messages free the row texts, and WM_NOTIFY is ignored without a record.
            SendMessageW(rec->hList, LVM_DELETEALLITEMS, 0, 0);
            // The list outlives this message, as child windows are destroyed after their parent's
            // WM_DESTROY. It gets its own procedure back before the record is freed.
            if (rec->pfnListPrev)
                SetWindowLongPtrW(rec->hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rec->pfnListPrev));
            if (rec->hFont)
                DeleteObject(rec->hFont);
            RemovePropA(dlg, kRecProp);
            jMemFree(rec);
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- CSV preview ---------------------------------------------------------------------------

INT_PTR CALLBACK CsvPreviewDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* param = reinterpret_cast<CsvPreviewParam*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        // The value read above came from before the pointer was stored, so it is taken from lp
        // here.
        param = reinterpret_cast<CsvPreviewParam*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        HWND lv = GetDlgItem(dlg, IDC_CP_LIST);
        SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
        int total = 0;
        SerCsvLines* lines = serCsvRead(param->pszPath, kSerCsvPreviewLines, kSerCsvMaxBytes, &total);
        // The -1 differs from Cancel's 0 and makes jCsvPreviewDlg show the read error.
        if (!lines || lines->nCount < 1) {
            serCsvFree(lines);
            EndDialog(dlg, -1);
            return TRUE;
        }
        const int m = std::min(lines->nCount, static_cast<int>(kSerCsvPreviewLines));
        char text[128];
        snprintf(text, sizeof text, jTransShown("総行数 : %d行"), total);
        dlgSetItemText(dlg, IDC_CP_TOTAL, text);
        snprintf(text, sizeof text, jTransShown("ﾌﾟﾚﾋﾞｭｰ : 先頭%d行を表示しています"), m);
        dlgSetItemText(dlg, IDC_CP_PREVIEW, text);
        // The preview rows are split before any column is added, because the widest of them
        // decides how many columns there are.
        std::vector<CsvFields*> split(static_cast<size_t>(m), nullptr);
        int columns = 0;
        for (int r = 0; r < m; ++r) {
            split[static_cast<size_t>(r)] = jCsvSplit(lines->ppText[r]);
            if (split[static_cast<size_t>(r)])
                columns = std::max(columns, split[static_cast<size_t>(r)]->nCount);
        }
        // Column letters A to Z; a wider file offers its first 26 columns.
        columns = std::min(columns, 26);
        HWND combo = GetDlgItem(dlg, IDC_CP_COLUMN);
        for (int c = 0; c < columns; ++c) {
            char letter[4];
            snprintf(letter, sizeof letter, "%c", 'A' + c);
            dlgListAddColumn(lv, c, letter, 45);
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dlgWide(letter).c_str()));
        }
        for (int r = 0; r < m; ++r) {
            CsvFields* f = split[static_cast<size_t>(r)];
            // A row that could not be split or has no fields still gets a blank line, so the list
            // shows as many rows as the text above it says.
            dlgListInsertRow(lv, r, f && f->nCount > 0 ? f->pszField[0] : "");
            for (int c = 1; f && c < f->nCount && c < columns; ++c)
                dlgListSetText(lv, r, c, f->pszField[c]);
            jCsvFree(f);
        }
        serCsvFree(lines);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        // The last place of this run, else over the owner (the template's own place is its corner).
        jDlgPlaceRestoreAt(dlg, &g_csvPlace, kDlgFirstOverOwner, 1);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && param) {
            int sel = static_cast<int>(SendDlgItemMessageW(dlg, IDC_CP_COLUMN, CB_GETCURSEL, 0, 0));
            // Without a chosen column OK does nothing and the dialog stays open.
            if (sel < 0)
                return TRUE;
            // Counted from 0: A is 0, B is 1. jSerTextFromCsv uses it directly as the field index.
            param->nColumn = sel;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // A dialog ended during WM_INITDIALOG was not shown, so its place is not taken over as the
        // last one.
        if (IsWindowVisible(dlg)) {
            jDlgPlaceRemember(dlg, &g_csvPlace);
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// Selected top-level objects of a drawing as an id list (closed by the caller).
int* selectedTop(HGDB gdb, int* count)
{
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    if (!ids) {
        *count = 0;
        return NULL;
    }
    // Both filters work on the same id array, and the count from the first is the input of the
    // second.
    n = jObjSelectByFlag(gdb, n, ids, 1, 0x0B);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    *count = n;
    return ids;
}

}  // namespace

// ---- shared steps ----------------------------------------------------------------------------

void serStripRefresh(void)
{
    if (HWND frame = jAppGetFrame())
        SendMessageA(frame, WM_COMMAND, IDM_REFRESH_TANZAKU, 0);
}

// Common start of the create and edit commands: fetches the view's drawing and ends input in
// progress there before the drawing is changed. NULL, for no view or no drawing, makes those
// commands return at once.
HGDB serViewBegin(HWND view)
{
    if (!view)
        return NULL;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (gdb)
        SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    return gdb;
}

// Asks the view to draw again and to update its selection display; the window is invalidated
// without erasing its background.
void serRedraw(HWND view)
{
    if (!view)
        return;
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

// The paint for a new object. Without a view the initial pen and fill values are returned; with
// one, its two colours (pen first, then fill) and its pen and fill switches replace them.
int jViewGetNewPaint(HWND view, PAINTINFO* out)
{
    PAINTINFO p;
    memset(&p, 0, sizeof p);
    jPENINFOInit(&p.pen);
    jFILLINFOInit(&p.fill);
    if (view) {
        if (auto* dp = reinterpret_cast<const Cref2*>(SendMessageA(view, JM_VIEW_GETDRAWPARAM, 0, 0))) {
            p.pen.crPen = dp[0];
            p.fill.crFill = dp[1];
        }
        p.pen.nLineType = SendMessageA(view, JM_VIEW_GETPENUSE, 0, 0) ? 1 : 0;
        // Just the low four bits are replaced: 0x12 becomes 0x11 with fill on and 0x10 with it
        // off.
        p.fill.dwKind = (p.fill.dwKind & ~0x0Fu) | (SendMessageA(view, JM_VIEW_GETFILLUSE, 0, 0) ? 1u : 0u);
    }
    if (out)
        *out = p;
    return 1;
}

int serNewTextInfo(HWND view, TextInfo* out)
{
    if (!out)
        return 0;
    memset(out, 0, sizeof *out);
    // The text tool window's attributes, asked of the frame; a document without the frame (its
    // own tests) takes the program's current record, the one that window edits.
    if (!jFrameGetTextInfo(NULL, out))
        jTextAttrGet(out);
    // The record's own text buffer is not handed on.
    out->pszText = NULL;
    out->nTextMax = 0;
    // These are set after the attributes are fetched, so they override what the text window holds:
    // no automatic wrapping, and the view's paint.
    out->bAutoWrap = 0;
    jViewGetNewPaint(view, &out->paint);
    return 1;
}

// Enlarges the object's text frame to a square and lays the text out again. It starts from the
// measured extent, so jObjMinMaxReset has to come first, as in serFinishNew. Returns -1 on
// failure.
int jSerObjFitFrame(HGDB gdb, int id)
{
    if (!gdb || id < 0)
        return -1;
    HBOX box = jObjGetBox(gdb, id);
    if (!box || jObjBOXGetType(box) != DOBJ_DTXT)
        return -1;
    auto* d = static_cast<Dtxt*>(jObjBOXGetPos(box));
    if (!d)
        return -1;
    MinMax mm = {};
    jObjGetMinMax(gdb, id, &mm);
    // One and a half times the longer side: a text 40 wide and 10 high gives max(60, 15) = 60, so
    // the frame is 60 by 60 from its unchanged first corner.
    float s = std::max(1.5f * (mm.x1 - mm.x0), 1.5f * (mm.y1 - mm.y0));
    TextInfo ti;
    memset(&ti, 0, sizeof ti);
    jDtxtGetTextInfo(d, &ti);
    ti.fFrameX1 = ti.fFrameX0 + s;
    ti.fFrameY1 = ti.fFrameY0 + s;
    jDtxtSetTextInfo(d, &ti);
    return jDtxtObjReBuild(box);
}

// The sheet shown in the strip window, which writes it through the pointer. 0 stands in when there
// is no strip or it gives a negative value; the argument is not used.
int jTanzakuGetSheet(int)
{
    HWND strip = jWinFindById(jAppGetFrame(), ID_TANZAKU);
    if (!strip)
        return 0;
    int sheet = 0;
    SendMessageA(strip, JM_TZK_GETSHEET, reinterpret_cast<WPARAM>(&sheet), 0);
    return sheet < 0 ? 0 : sheet;
}

// Last steps for an object just created: text, extent, frame, layout for the current sheet, then
// the selection. The order matters, as each measurement needs the text before it. On 0 the object
// is still in the drawing and the caller has to delete it.
int serFinishNew(HWND view, HGDB gdb, HBOX box)
{
    auto* d = box ? static_cast<Dtxt*>(jObjBOXGetPos(box)) : NULL;
    if (!d || !jDtxtObjTextCreate(gdb, box, DPLACE_LAST, d, 0))
        return 0;
    int id = jObjBOXGetId(box);
    jObjMinMaxReset(gdb, reinterpret_cast<DOBJ>(box));
    jSerObjFitFrame(gdb, id);
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, jTanzakuGetSheet(0), 0);
    // The old selection is cleared before the new object is placed.
    jObjDownFlg(gdb, -1, DFLG_SELECTED);
    jSelPlaceNew(gdb, 3, view);
    return 1;
}

// Finds the object an edit command works on: exactly one selected object, of type DOBJ_DTXT and of
// the given kind (0 serial number, 1 series text). Anything else gives NULL. The box still belongs
// to the drawing.
HBOX serFindSelected(HGDB gdb, int kind)
{
    if (!gdb)
        return NULL;
    int n = 0;
    int* ids = selectedTop(gdb, &n);
    HBOX found = NULL;
    if (ids && n == 1 && jObjGetType(gdb, ids[0]) == DOBJ_DTXT) {
        auto* d = static_cast<const Dtxt*>(jObjGetPos(gdb, ids[0]));
        if (d && d->nKind == kind)
            found = jObjGetBox(gdb, ids[0]);
    }
    jObjIDClose(ids);
    return found;
}

// ---- dialogs ---------------------------------------------------------------------------------

int jTlineDlg(HWND owner, TlineDlgParam* param)
{
    if (!param)
        return 0;
    // Folds Cancel and a dialog that could not run into the same 0.
    return jDlgRunNamed(owner, "IDD_TLINE", 1, TlineDlgProc, reinterpret_cast<LPARAM>(param)) == 1 ? 1 : 0;
}

int jCsvChooseFile(HWND owner, char path[260])
{
    if (!path)
        return 0;
    char filter[128];
    jStrCopyBounded(filter, sizeof filter, jTransShown("CSVﾌｧｲﾙ (*.csv)|*.csv||"));
    // Turns each bar into a terminator; the two at the end become the double zero that closes a
    // filter list. The second byte of a Shift-JIS character can equal the bar, so lead bytes skip
    // their partner.
    for (char* p = filter; *p; ++p) {
        if (*p == '|')
            *p = 0;
        else if (jStrIsLead(static_cast<unsigned char>(*p)) && p[1])
            ++p;
    }
    char file[260] = "", title[260] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = "";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn))
        return 0;
    jStrCopyBounded(path, 260, file);
    return 1;
}

// Returns 1 with the chosen column, or 0 with -1 in it for Cancel or a file that could not be
// read; the latter is reported here.
int jCsvPreviewDlg(HWND owner, const char* path, int* column)
{
    if (!path || !column)
        return 0;
    CsvPreviewParam p = {path, -1};
    INT_PTR r = jDlgRunNamed(owner, "IDD_CSVPREVIEW", 1, CsvPreviewDlgProc, reinterpret_cast<LPARAM>(&p));
    *column = r == 1 ? p.nColumn : -1;
    if (r == -1)
        dlgMessage(owner, jTransShown("CSV読み込みに失敗しました"), jAppGetTitle(), MB_OK | MB_ICONERROR);
    return r == 1 ? 1 : 0;
}

// Makes a series text object from one column of the file and returns its id, or -1 with nothing
// added to the drawing. The visible text is not created here; serFinishNew does that.
int jSerTextFromCsv(HGDB gdb, const char* path, int column, const TextInfo* ti)
{
    if (!gdb || !path || column < 0)
        return -1;
    SerCsvLines* lines = serCsvRead(path, kSerCsvMaxLines, kSerCsvMaxBytes, NULL);
    if (!lines)
        return -1;
    int n = std::min(lines->nCount, static_cast<int>(kSerCsvMaxLines));
    Dtxt* d = jDtxtOpen(1, &n);
    if (!d) {
        serCsvFree(lines);
        return -1;
    }
    jDtxtSetFBackText(d, 0, "");
    jDtxtSetFBackText(d, 1, "");
    if (ti)
        jDtxtSetTextInfo(d, ti);
    int ok = 1;
    for (int i = 0; i < n && ok; ++i) {
        CsvFields* f = jCsvSplit(lines->ppText[i]);
        if (!f) {
            ok = 0;
            break;
        }
        // A row too short for the column gives an empty entry instead of being skipped, so entry i
        // still belongs to row i. Column 2 of "a,b" is empty.
        ok = jTLineSetText(d->pLines, i, f->nCount > column ? f->pszField[column] : "");
        jCsvFree(f);
    }
    serCsvFree(lines);
    // After a failed line no object is made, and box being NULL leads to the same clean-up as a
    // failed creation.
    HBOX box = ok ? jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(jObjGetMainRootBox(gdb)), DPLACE_LAST, d, DOBJ_DTXT) : NULL;
    if (!box) {
        jDtxtClose(d);
        return -1;
    }
    return jObjBOXGetId(box);
}

// ---- commands ------------------------------------------------------------------------------

int serTextCreateIn(HWND owner, HWND view)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    jObjDownFlg(gdb, -1, DFLG_NEW);
    TextInfo ti;
    serNewTextInfo(view, &ti);
    // A new series starts with three placeholder entries for the user to overwrite.
    int three = 3;
    Dtxt* d = jDtxtOpen(1, &three);
    if (d) {
        jDtxtSetTextInfo(d, &ti);
        for (int i = 0; i < 3; ++i) {
            char t[64];
            snprintf(t, sizeof t, jTransShown("（テキスト%d）"), i + 1);
            jTLineSetText(d->pLines, i, t);
        }
        TlineDlgParam param;
        memset(&param, 0, sizeof param);
        // The dialog edits the record's own lines, while the text attributes are a copy that has
        // to be set back after OK.
        param.pLines = d->pLines;
        jDtxtGetTextInfo(d, &param.ti);
        if (jTlineDlg(owner, &param)) {
            jDtxtSetTextInfo(d, &param.ti);
            // Comes after the dialog, so Cancel leaves no undo step.
            SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("連文字作成")));
            HBOX box = jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(jObjGetMainRootBox(gdb)), DPLACE_LAST, d, DOBJ_DTXT);
            if (box) {
                d = NULL;  // the object owns the record
                if (!serFinishNew(view, gdb, box)) {
                    // Nothing half-made: the object without its text goes again.
                    jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
                    serRedraw(view);
                    dlgMessage(owner, jTransShown("連文字を作成できませんでした。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
                    return 0;
                }
                serStripRefresh();
            }
        }
        // Reached with d still set after Cancel or when no object could be made; the record then
        // belongs to nobody else.
        if (d)
            jDtxtClose(d);
    }
    serRedraw(view);
    return 0;
}

// Creates a series text from a CSV file. A given path skips the file dialog but not the preview,
// where the column is chosen. Returns 0 when made or without a drawing, and 1 when cancelled or
// failed.
int serTextCreateFromCsvIn(HWND owner, HWND view, const char* givenPath)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    jObjDownFlg(gdb, -1, DFLG_NEW);
    TextInfo ti;
    serNewTextInfo(view, &ti);
    char path[260] = "";
    if (givenPath)
        jStrCopyBounded(path, sizeof path, givenPath);
    else if (!jCsvChooseFile(owner, path))
        return 1;
    int column = -1;
    if (jCsvPreviewDlg(owner, path, &column) != 1)
        return 1;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("連文字作成")));
    int id = jSerTextFromCsv(gdb, path, column, &ti);
    HBOX box = id >= 0 ? jObjGetBox(gdb, id) : NULL;
    if (!box || !serFinishNew(view, gdb, box)) {
        // Here the object was made but not finished; with a failed read there is nothing to
        // delete.
        if (box)
            jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
        serRedraw(view);
        // A negative id means the file gave no object; otherwise the failure came in serFinishNew.
        dlgMessage(owner, jTransShown(id < 0 ? "CSV読み込みに失敗しました" : "連文字を作成できませんでした。"), jAppGetTitle(),
                   MB_OK | MB_ICONERROR);
        return 1;
    }
    serRedraw(view);
    serStripRefresh();
    return 0;
}

int serTextEditIn(HWND owner, HWND view)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    HBOX box = serFindSelected(gdb, 1);
    if (!box)
        return 0;
    auto* rec = static_cast<Dtxt*>(jObjBOXGetPos(box));
    // Editing works on a clone, so Cancel leaves the object's lines and attributes untouched.
    Dtxt* clone = rec ? jDtxtClone(rec) : NULL;
    if (!clone)
        return 0;
    TlineDlgParam param;
    memset(&param, 0, sizeof param);
    param.pLines = clone->pLines;
    jDtxtGetTextInfo(clone, &param.ti);
    if (jTlineDlg(owner, &param)) {
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("連文字編集")));
        jDtxtSetTextInfo(clone, &param.ti);
        // The undo step copied the drawing: look the object up again in the live one.
        box = serFindSelected(gdb, 1);
        rec = box ? static_cast<Dtxt*>(jObjBOXGetPos(box)) : NULL;
        // The edited clone is copied back into the live record and its text is built again; the
        // display is refreshed only if both succeed.
        if (rec && jDtxtCopy(rec, clone) && jDtxtObjReBuild(box) != -1) {
            jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, jTanzakuGetSheet(0), 0);
            jObjUpFlg(gdb, reinterpret_cast<DOBJ>(box), DFLG_SELECTED);
            serRedraw(view);
            serStripRefresh();
        }
    }
    // The object received a copy, so the clone is closed after OK and after Cancel.
    jDtxtClose(clone);
    return 0;
}

int jSerTextCreate(HWND frame)
{
    return serTextCreateIn(frame, jFrameGetActiveChildView(frame));
}

int jSerTextCreateFromCsv(HWND frame)
{
    return serTextCreateFromCsvIn(frame, jFrameGetActiveChildView(frame), NULL);
}

int jSerTextEdit(HWND frame)
{
    return serTextEditIn(frame, jFrameGetActiveChildView(frame));
}

int jSerTextMenu(HWND frame)
{
    HWND view = jFrameGetActiveChildView(frame);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    // -1 matches neither kind, so both edit items are greyed when the first selected object is not
    // of this type.
    int kind = -1;
    if (HBOX box = gdb ? jSelGetFirstBox(gdb) : NULL) {
        if (jObjBOXGetType(box) == DOBJ_DTXT)
            if (auto* d = static_cast<const Dtxt*>(jObjBOXGetPos(box)))
                kind = d->nKind;
    }
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    struct Item {
        UINT id;
        const char* text;
        bool enabled;
    };
    const Item items[] = {
        {IDM_TEXT_SERIESNEW, "連文字作成（新規）...", true},
        {IDM_TEXT_SERIESCSV, "連文字作成（CSVより）...", true},
        {IDM_TEXT_SERIALMAKE, "連番作成...", true},
        {0, NULL, true},
        {IDM_TEXT_SERIESEDIT, "連文字編集...", kind == 1},
        {IDM_TEXT_SERIALEDIT, "連番編集...", kind == 0},
    };
    // An id of 0 marks the separator.
    for (const Item& it : items) {
        if (!it.id)
            AppendMenuW(menu, MF_SEPARATOR, 0, NULL);
        else
            AppendMenuW(menu, MF_STRING | (it.enabled ? 0 : MF_GRAYED), it.id, dlgWide(jTransShown(it.text)).c_str());
    }
    POINT pt;
    GetCursorPos(&pt);
    // The choice is not returned here: it goes to the frame as a WM_COMMAND with the item's id.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, frame, NULL);
    DestroyMenu(menu);
    return 0;
}
