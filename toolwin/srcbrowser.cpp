// The source browser (tool window 303, panel 466): Dialkit's thumbnail browser of one folder,
// a small tool bar (thumbnail size, index print, stop reading, double-click action), a frame
// control around the thumbnails and a strip with the folder and a browse button. What the
// user picks goes to the frame as notifications; the frame opens or imports the file.
#include "srcbrowser.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "bars.h"
#include "gdiindex.h"
#include "jbase.h"
#include "jdialkit.h"
#include "jknobset.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "srcpanel.h"
#include "trans.h"
#include "twbase.h"

namespace {

// Shows the image files of one folder as thumbnails and passes the user's actions on to the parent
// window. A record attached to the browser window holds the child windows and the double-click
// setting; browserProc looks it up for each message. Folders arrive by JM_BRW_SETFOLDER or from
// the strip's dialog, which checks a typed path, remembers it and sends TN_BRWFOLDER; both ways
// end in JDBW_SETFOLDER. Notifications from the children are readdressed so that the parent sees
// the browser as their sender. Tool bar buttons, menus and settings messages meet in onCommand.
constexpr char kProp[] = "VELLO_CONTROL";
constexpr int kThumbsId = 372;
// The tool bar and the frame have the same id, so the frame's notifications are recognised by
// window handle, not by number.
constexpr int kToolbarId = 1;
constexpr int kFrameId = 1;
constexpr int kBarBitmap = 19032;
constexpr int kFolderBitmap = 328;
// The answer to the frame's TN_GETFACECOLOR and the value written in the thumbnails' custom draw,
// so both follow this one constant.
constexpr COLORREF kFace = 0xCCCCCC;

enum : int {
    kCmdTipSize = 40352,
    kCmdIndexPrint = 40355,
    kCmdStop = 40371,
    kCmdDblClick = 444,
    // An internal command without a button of its own: it sets the picture of the double-click
    // button from nDblClick and notifies nobody.
    kCmdDblClickPicture = 0x1BD,
    kCmdLarge = 0x9DA1,
    kCmdSmall = 0x9DA2,
    kDlgEdit = 1061,
    kDlgBrowse = 1201,
    kDlgIcon = 1313,
};

// Zeroed on creation, so a child that has not been built reads as NULL. pData comes from
// JM_BRW_SETDATA and is used as a WinPrinter by the index print; nDblClick is 0 for placing and 1
// for opening.
struct SrcBrowserRec {
    void* pData;
    HWND hThumbs;
    HWND hFolderDlg;
    HWND hToolbar;
    HWND hFrame;
    int nDblClick;
};
// This holds with 4-byte pointers and handles; a build with 8-byte pointers stops here.
static_assert(sizeof(SrcBrowserRec) == 24, "browser record: six 32-bit fields");

// The header must stay the first member, because browserProc casts the NMHDR pointer back to this
// type. The path pointer is valid during the SendMessage call and not after it.
struct BrwFolderNotify {
    NMHDR hdr;
    const char* pszFolder;
};

// File types registered with the thumbnail browser one by one at creation. A type missing from
// this list is not registered by this window.
const char* const kExts[] = {"jpg", "jpeg", "bmp", "png", "tif", "dgx", "edx", "ai", "eps"};

SrcBrowserRec* recOf(HWND w)
{
    return w ? static_cast<SrcBrowserRec*>(GetPropA(w, kProp)) : NULL;
}

// Gives the untranslated text, which the caller passes through jTransText. NULL for any other
// command means no tip.
const char* tipOf(int cmd)
{
    switch (cmd) {
    case kCmdTipSize: return "ｻｲｽﾞ変更";
    case kCmdIndexPrint: return "ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄ";
    case kCmdStop: return "読込中止";
    case kCmdDblClick: return "ﾀﾞﾌﾞﾙｸﾘｯｸ時の動作";
    }
    return NULL;
}

void setButtonImage(HWND bar, int cmd, int image)
{
    TBBUTTONINFOA bi = {};
    bi.cbSize = sizeof bi;
    bi.dwMask = TBIF_IMAGE;
    bi.iImage = image;
    SendMessageA(bar, TB_SETBUTTONINFOA, cmd, reinterpret_cast<LPARAM>(&bi));
}

// The header is on the stack and is sent, not posted, so it outlives the parent's handling of it.
void notifyParent(HWND brw, UINT code)
{
    NMHDR h = {brw, static_cast<UINT_PTR>(jTW_GetID(brw)), code};
    SendMessageA(GetParent(brw), JM_TOOLNOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
}

// The folder strip's box: a folder typed there (ended with Enter or by leaving the box) is shown
// like one chosen with ">>"; a folder that does not exist is refused with a word and the box
// shows the folder shown before. The folder shown lives in the dialog's own block.
char* shownFolder(HWND dlg)
{
    // The block holds MAX_PATH characters. It is NULL if the allocation failed and again after the
    // dialog's WM_DESTROY, so callers test it.
    return reinterpret_cast<char*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

void showFolder(HWND dlg, const char* folder)
{
    SetDlgItemTextA(dlg, kDlgEdit, folder);
    // Remembered before the parent is told, so a focus loss during or after the notification finds
    // the box unchanged and does not load the folder again.
    if (char* shown = shownFolder(dlg))
        jStrCopyBounded(shown, MAX_PATH, folder);
    char path[MAX_PATH];
    jStrCopyBounded(path, sizeof path, folder);
    BrwFolderNotify n = {{dlg, static_cast<UINT_PTR>(GetWindowLongA(dlg, GWL_ID)), TN_BRWFOLDER}, path};
    SendMessageA(GetParent(dlg), JM_TOOLNOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

// An empty or NULL path, a missing path and the path of an ordinary file all give false.
bool isFolder(const char* path)
{
    const DWORD a = path && path[0] ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void commitTypedFolder(HWND dlg)
{
    static bool busy;  // the message box takes the focus from the box once more
    char* shown = shownFolder(dlg);
    if (busy || !shown)
        return;
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dlg, kDlgEdit, typed, sizeof typed);
    jStrCorrect(typed);
    // The comparison ignores case, so C:\PHOTO retyped as c:\photo does nothing. It also keeps
    // Enter followed by leaving the box from loading the same folder twice.
    if (lstrcmpiA(typed, shown) == 0)
        return;
    if (!typed[0] || !isFolder(typed)) {
        // The old folder goes back into the box before the message appears, so the focus loss the
        // message causes finds nothing new. An emptied box is restored without a message.
        SetDlgItemTextA(dlg, kDlgEdit, shown);
        if (typed[0]) {
            busy = true;
            char text[MAX_PATH + 64];
            snprintf(text, sizeof text, jTransText("ﾌｫﾙﾀﾞが見つかりません：%s", NULL), typed);
            MessageBoxA(dlg, text, jAppGetTitle(), MB_OK | MB_ICONEXCLAMATION);
            busy = false;
        }
        return;
    }
    showFolder(dlg, typed);
}

LRESULT CALLBACK folderEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        commitTypedFolder(GetParent(edit));
        return 0;
    }
    if (msg == WM_CHAR && wParam == '\r')
        return 0;  // no beep for the Enter the box took
    // The subclass is taken off with the same procedure and id 1 it was installed with, and the
    // message still travels on through DefSubclassProc.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(edit, folderEditProc, 1);
    return DefSubclassProc(edit, msg, wParam, lParam);
}

// The strip's dialog owns two things, the block with the shown folder and the icon; both are
// created in WM_INITDIALOG and released in WM_DESTROY.
INT_PTR CALLBACK folderDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        char* shown = static_cast<char*>(jMemAlloc(MAX_PATH));
        SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(shown));
        SetWindowSubclass(GetDlgItem(dlg, kDlgEdit), folderEditProc, 1, 0);
        HICON icon = jmtLoadBmptoIcon(jAppGetInstance(), dlg, kFolderBitmap, 0, 0, 15, 13, 0xFF000000);
        HWND st = GetDlgItem(dlg, kDlgIcon);
        if (icon && st)
            SendMessageA(st, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        if (st) {
            RECT r;
            GetWindowRect(st, &r);
            // GetWindowRect gives screen coordinates, while SetWindowPos on a child wants those of
            // its parent, so the rectangle is converted before the icon is moved down by 5 pixels.
            MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(st, NULL, r.left, r.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    }
    case WM_DESTROY: {
        // A static control does not destroy an icon set with STM_SETIMAGE, so it is fetched back
        // and destroyed here.
        HICON icon = reinterpret_cast<HICON>(SendDlgItemMessageA(dlg, kDlgIcon, STM_GETIMAGE, IMAGE_ICON, 0));
        if (icon)
            DestroyIcon(icon);
        jMemFree(shownFolder(dlg));
        // The edit box outlives this message by a moment and may still report a lost focus. With
        // the pointer cleared, commitTypedFolder returns at once and does not read the freed
        // block.
        SetWindowLongPtrA(dlg, DWLP_USER, 0);
        return FALSE;
    }
    case WM_SIZE: {
        // The box takes the strip's width between the icon and ">>", which keeps to the right
        // edge: the template's fixed places put ">>" off a narrower panel.
        HWND edit = GetDlgItem(dlg, kDlgEdit), browse = GetDlgItem(dlg, kDlgBrowse);
        if (!edit || !browse)
            break;
        RECT e, b;
        GetWindowRect(edit, &e);
        GetWindowRect(browse, &b);
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&e), 2);
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&b), 2);
        const int width = LOWORD(lParam), bw = b.right - b.left, gap = b.left - e.right;
        // Suppose the box spans 20 to 180 and the button 184 to 208, so bw is 24 and gap is 4. A
        // width of 150 puts the button at 124 and makes the box 100 wide. At a width of 40 the
        // button stops at 24 and the box shrinks to 0, so its width does not become negative.
        const int bx = width - bw - 2 > e.left + gap ? width - bw - 2 : e.left + gap;
        SetWindowPos(browse, NULL, bx, b.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(edit, NULL, 0, 0, bx - gap - e.left, e.bottom - e.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kDlgEdit && HIWORD(wParam) == EN_KILLFOCUS) {
            commitTypedFolder(dlg);
            return TRUE;
        }
        if (LOWORD(wParam) == kDlgBrowse) {
            // The chooser starts at the folder the box shows, else at the current folder.
            char start[MAX_PATH] = "";
            char chosen[260] = "";
            GetDlgItemTextA(dlg, kDlgEdit, start, sizeof start);
            jStrCorrect(start);
            // If the current directory cannot be read either, the chooser gets an empty start
            // path.
            if (!isFolder(start) && !GetCurrentDirectoryA(sizeof start, start))
                start[0] = 0;
            // A cancelled choice leaves the box, the remembered folder and the thumbnails as they
            // were.
            if (jFilesGetFolderName(dlg, start, chosen, 259))
                showFolder(dlg, chosen);
            return TRUE;
        }
        break;
    case WM_CTLCOLORDLG:
        // This message is one of the few whose result a dialog procedure returns directly. The
        // brush belongs to the system and must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return FALSE;
}

int buildToolbar(HWND brw, SrcBrowserRec* rec, HINSTANCE inst)
{
    HWND bar = jCreateWindowExToolbar(0, NULL, WS_CHILD | 0x944, 0, 0, 0, 0, brw,
                                      kToolbarId, inst, NULL);
    if (!bar)
        return 0;
    rec->hToolbar = bar;
    // The common control needs the size of TBBUTTON before any button is added; the bitmap size
    // has to come before the buttons as well.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, 0x200020);
    // The low word is the width and the high word the height: 0xC0010 is 16 x 12, the same as the
    // pictures in the image list below. The button size above is 32 x 32 in the same packing.
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, 0xC0010);
    SendMessageA(bar, TB_SETPADDING, 0, 0x20002);
    HIMAGELIST il = jmtImageListCreateBitmap(16, 12, ILC_COLOR24 | ILC_MASK, jAppGetInstance(), kBarBitmap, 0xC0C0C0);
    if (il)
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(il));
    TBBUTTON b[4] = {};
    // Pictures 1 and 5 are left out because they are the second states of two buttons: setSize
    // switches the first between 0 and 1, and kCmdDblClickPicture switches the last between 4 and
    // 5.
    const int images[4] = {0, 2, 3, 4};
    const int cmds[4] = {kCmdTipSize, kCmdIndexPrint, kCmdStop, kCmdDblClick};
    for (int i = 0; i < 4; ++i) {
        b[i].iBitmap = images[i];
        b[i].idCommand = cmds[i];
        b[i].fsState = TBSTATE_ENABLED;
        b[i].iString = -1;
    }
    SendMessageA(bar, TB_ADDBUTTONSA, 4, reinterpret_cast<LPARAM>(b));
    ShowWindow(bar, SW_SHOW);
    return 1;
}

// Shares out the content rectangle from the outside in: tool bar, then the folder strip along the
// bottom, then the frame with the thumbnails in what remains. With a bottom of 300 the strip
// starts at 275 and the frame ends at 273. Without a folder dialog its 25 pixels go to the frame.
void layout(HWND brw, SrcBrowserRec* rec)
{
    RECT r;
    if (!jSrcPanelContentRect(brw, &r))
        return;
    jToolWinDock(rec->hToolbar, &r, 1);
    if (rec->hFolderDlg) {
        jTW_SetWindowPos(rec->hFolderDlg, NULL, r.left, r.bottom - 25, r.right - r.left, 25, SWP_NOZORDER | SWP_NOACTIVATE);
        r.bottom -= 25;
    }
    r.bottom -= 2;
    jSrcPanelFill(rec->hFrame, &r, rec->hThumbs);
}

// With TPM_RETURNCMD the chosen id comes back through choice. Without that flag the menu sends the
// id to brw as a WM_COMMAND and the return value is no id, so such callers pass NULL.
void popupAtCursor(HWND brw, HMENU menu, UINT flags, int* choice)
{
    POINT pt;
    GetCursorPos(&pt);
    int c = TrackPopupMenu(menu, flags, pt.x, pt.y, 0, brw, NULL);
    if (choice)
        *choice = c;
}

void setSize(HWND brw, SrcBrowserRec* rec, int small)
{
    SendMessageA(rec->hThumbs, JDBW_SETSIZE, small ? 1 : 0, 0);
    setButtonImage(rec->hToolbar, kCmdTipSize, small ? 1 : 0);
    InvalidateRect(rec->hThumbs, NULL, TRUE);
    (void)brw;
}

// Reached from the tool bar, from menu choices and from the settings messages in browserProc,
// which send WM_COMMAND to the browser itself.
LRESULT onCommand(HWND brw, SrcBrowserRec* rec, int cmd)
{
    switch (cmd) {
    case kCmdDblClick: {
        HMENU m = CreatePopupMenu();
        if (!m)
            return 0;
        AppendMenuA(m, MF_STRING | (rec->nDblClick == 0 ? MF_CHECKED : 0), 1, jTransText("配置", NULL));
        AppendMenuA(m, MF_STRING | (rec->nDblClick == 1 ? MF_CHECKED : 0), 2, jTransText("開く", NULL));
        int c = 0;
        popupAtCursor(brw, m, TPM_RETURNCMD | TPM_RIGHTBUTTON, &c);
        DestroyMenu(m);
        if (c != 1 && c != 2)
            return 0;  // nothing chosen: nothing changes, nothing is told
        // Menu ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen; id 1
        // becomes setting 0 and id 2 becomes setting 1.
        rec->nDblClick = c == 2 ? 1 : 0;
        SendMessageA(brw, WM_COMMAND, kCmdDblClickPicture, 0);
        notifyParent(brw, TN_BRWDBLCLICK);
        return 0;
    }
    case kCmdDblClickPicture: setButtonImage(rec->hToolbar, kCmdDblClick, rec->nDblClick == 1 ? 5 : 4); return 0;
    case kCmdTipSize: {
        HMENU m = CreatePopupMenu();
        if (!m)
            return 0;
        int small = SendMessageA(rec->hThumbs, JDBW_GETSIZE, 0, 0) == 1;
        AppendMenuA(m, MF_STRING | (!small ? MF_CHECKED : 0), kCmdLarge, jTransText("大きいｻｲｽﾞ", NULL));
        AppendMenuA(m, MF_STRING | (small ? MF_CHECKED : 0), kCmdSmall, jTransText("小さいｻｲｽﾞ", NULL));
        // The choice is not read here: it returns as a WM_COMMAND with kCmdLarge or kCmdSmall and
        // is handled by the case below.
        popupAtCursor(brw, m, TPM_RIGHTBUTTON, NULL);
        DestroyMenu(m);
        return 0;
    }
    case kCmdLarge:
    case kCmdSmall:
        setSize(brw, rec, cmd == kCmdSmall);
        // JM_BRW_SETTIPSIZE takes this path too, so a size set by message is reported to the
        // parent just like one picked from the menu.
        notifyParent(brw, TN_BRWTIPSIZE);
        return 0;
    case kCmdIndexPrint:
        if (jmtKeyDown(VK_CONTROL)) {
            // Ctrl: the Windows-printer index print of the selection, run by the browser itself.
            HTLN list = jmtTLN_Open();
            if (!list)
                return 0;
            const int count = static_cast<int>(SendMessageA(rec->hThumbs, JDBW_GETSELNUM, 0, 0));
            for (int i = 0; i < count; ++i) {
                // The buffer is emptied for each path and terminated by force after the call, and
                // an entry whose path cannot be fetched is left out of the list.
                char path[kDbwPathMax] = "";
                if (SendMessageA(rec->hThumbs, JDBW_GETSELPATH, i, reinterpret_cast<LPARAM>(path))) {
                    path[kDbwPathMax - 1] = '\0';
                    jmtTLN_SetText(list, -1, path);
                }
            }
            jIndexPrintGdiDlg(brw, list, static_cast<WinPrinter*>(rec->pData));
            // The list belongs to this case, so it is closed once the dialog call has returned.
            jmtTLN_Close(list);
            return 0;
        }
        // The frame reads the selection itself.
        notifyParent(brw, TN_BRWINDEXPRINT);
        return 0;
    case kCmdStop: SendMessageA(rec->hThumbs, JDBW_STOP, 0, 0); return 0;
    }
    return 0;
}

// The record is looked up anew for each message and is NULL before WM_INITDIALOG has attached it,
// which is why the cases below test it.
LRESULT CALLBACK browserProc(HWND brw, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SrcBrowserRec* rec = recOf(brw);
    switch (msg) {
    case WM_INITDIALOG: {
        rec = static_cast<SrcBrowserRec*>(jSrcPanelAttach(brw, kProp, sizeof(SrcBrowserRec)));
        if (!rec)
            return 0;
        std::memset(rec, 0, sizeof *rec);
        HINSTANCE inst = jAppGetInstance();
        rec->hThumbs = jDbwCreate(brw, kThumbsId);
        // The browser cannot work without thumbnails, so it destroys itself. A missing folder
        // dialog is tolerated, and later code tests hFolderDlg before using it.
        if (!rec->hThumbs) {
            DestroyWindow(brw);
            return 0;
        }
        for (const char* e : kExts)
            SendMessageA(rec->hThumbs, JDBW_ADDEXT, reinterpret_cast<WPARAM>(e), 0);
        ShowWindow(rec->hThumbs, SW_SHOW);
        buildToolbar(brw, rec, inst);
        rec->hFrame = jSrcPanelFrame(brw, inst, kFrameId);
        rec->hFolderDlg = CreateDialogParamA(jAppGetInstance(), jTransText("IDDF_BRW", NULL), brw, folderDlgProc,
                                             reinterpret_cast<LPARAM>(rec));
        if (rec->hFolderDlg)
            ShowWindow(rec->hFolderDlg, SW_SHOW);
        if (lParam)
            jSrcPanelHideCaption(brw);
        return 0;
    }
    case WM_SIZE:
        if (rec)
            layout(brw, rec);
        break;
    case WM_NOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (!h)
            break;
        if (h->code == TTN_GETDISPINFOA) {
            NMTTDISPINFOA* d = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // For tool bar tips, idFrom is the command id of the button under the cursor.
            const char* t = tipOf(static_cast<int>(h->idFrom));
            d->hinst = NULL;
            d->lpszText = const_cast<char*>(t ? jTransText(t, NULL) : NULL);
        }
        if (h->code == NM_CUSTOMDRAW && h->idFrom == kThumbsId) {
            reinterpret_cast<DWORD*>(lParam)[12] = kFace;
            return 0x20;
        }
        break;
    }
    case WM_COMMAND:
        if (rec)
            return onCommand(brw, rec, LOWORD(wParam));
        return 0;
    case JM_BRW_SETFOLDER: {
        const char* folder = reinterpret_cast<const char*>(lParam);
        if (!rec || !folder)
            return 0;
        char path[512];
        jStrCopyBounded(path, sizeof path, folder);  // an over-long setting is cut, never overrun
        SendMessageA(rec->hThumbs, JDBW_SETFOLDER, reinterpret_cast<WPARAM>(path), 0);
        // Writes the box and the remembered folder directly and does not go through showFolder, so
        // a folder set by message is not reported back to the parent. Updating both keeps the next
        // focus loss from taking it for typed text.
        if (rec->hFolderDlg) {
            SetDlgItemTextA(rec->hFolderDlg, kDlgEdit, path);
            if (char* shown = shownFolder(rec->hFolderDlg))
                jStrCopyBounded(shown, MAX_PATH, path);
        }
        return 1;
    }
    case JM_BRW_SETDATA:
        if (!rec)
            return 0;
        rec->pData = reinterpret_cast<void*>(lParam);
        return 1;
    case JM_BRW_SETTIPSIZE:
        if (!rec)
            return 0;
        SendMessageA(brw, WM_COMMAND, lParam == 1 ? kCmdSmall : kCmdLarge, 0);
        return 1;
    case JM_BRW_GETTIPSIZE: return rec ? SendMessageA(rec->hThumbs, JDBW_GETSIZE, 0, 0) : 0;
    case JM_BRW_SETDBLCLICK:
        if (!rec)
            return 0;
        // Any value other than 1 counts as 0. The button picture is refreshed by the internal
        // command, so TN_BRWDBLCLICK is not sent for a setting made by message.
        rec->nDblClick = lParam == 1 ? 1 : 0;
        SendMessageA(brw, WM_COMMAND, kCmdDblClickPicture, 0);
        return 1;
    case JM_BRW_GETDBLCLICK: return rec ? rec->nDblClick : 0;
    case JM_BRW_GETBROWSER: return rec ? reinterpret_cast<LRESULT>(rec->hThumbs) : 0;
    case JM_CTLNOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        if (!rec || !h || (h->code != CN_NOTHING && h->code != CN_OPENFILE))
            return 0;
        CnOpenFile copy;
        // The header is readdressed to the browser in a copy, which leaves the sender's structure
        // unchanged, and the path gets a terminator in its last byte. The parent's answer goes
        // back to the sender.
        std::memcpy(&copy, h, sizeof copy);
        copy.szPath[sizeof copy.szPath - 1] = '\0';
        copy.hdr.hwndFrom = brw;
        copy.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongA(brw, GWL_ID));
        return SendMessageA(GetParent(brw), JM_CTLNOTIFY, copy.hdr.idFrom, reinterpret_cast<LPARAM>(&copy));
    }
    case JM_TOOLNOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (!h || !rec)
            return 0;
        if (h->code == TN_GETFACECOLOR) {
            if (h->hwndFrom != rec->hFrame)
                return 0;
            reinterpret_cast<TnColor*>(h)->cr = kFace;
            return 1;
        }
        // The thumbnails change first, then the same structure is passed up with the browser as
        // sender, so lParam still points to the folder path.
        if (h->code == TN_BRWFOLDER && h->hwndFrom == rec->hFolderDlg) {
            BrwFolderNotify* n = reinterpret_cast<BrwFolderNotify*>(h);
            SendMessageA(rec->hThumbs, JDBW_SETFOLDER, reinterpret_cast<WPARAM>(n->pszFolder), 0);
            n->hdr.hwndFrom = brw;
            n->hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongA(brw, GWL_ID));
            return SendMessageA(GetParent(brw), JM_TOOLNOTIFY, n->hdr.idFrom, lParam);
        }
        return 0;
    }
    case WM_DESTROY:
        jSrcPanelDetach(brw, kProp);
        break;
    }
    return jToolWinDefProc(brw, msg, wParam, lParam);
}

}  // namespace

// The panel gets the flag 1 for ID_BROWSER2 and 0 for any other id. The list-view and bar classes
// are named here because the thumbnails and the tool bar are created while the panel is being
// built.
HWND jSrcBrowserCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    return jSrcPanelCreate(instance, parent, id, mode, browserProc, id == ID_BROWSER2 ? 1 : 0,
                           jTransText("ｿｰｽﾌﾞﾗｳｻﾞ", NULL), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES);
}

int jSrcBrowserPlace(HWND w, RECT* area)
{
    return jSrcPanelPlace(w, area);
}
