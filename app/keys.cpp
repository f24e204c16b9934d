#include "keys.h"

#include <string.h>

#include "devdlgs.h"

#include "docwin.h"
#include "frameinfo.h"
#include "jknobset.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvids.h"
#include "menus.h"
#include "msgfilters.h"
#include "trans.h"
#include "winfind.h"

namespace {

bool held(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

unsigned modifiersNow()
{
    return (held(VK_CONTROL) ? unsigned(kKeyCtrl) : 0u) | (held(VK_SHIFT) ? unsigned(kKeyShift) : 0u) | (held(VK_MENU) ? unsigned(kKeyAlt) : 0u);
}

struct KeyRow {
    UINT vk;
    UINT withShift;  // Ctrl+Shift
    UINT plain;      // Ctrl
};

// Letters and digits that need Ctrl; the Shift variant where the map has one.
const KeyRow kCtrlKeys[] = {
    {'A', IDM_EDIT_DESELECT, IDM_EDIT_SELECTALL},
    {'B', IDM_OBJ_TOBACK, IDM_OBJ_BACKWARD},
    {'C', 0, IDM_EDIT_COPY},
    {'F', IDM_OBJ_TOFRONT, IDM_OBJ_FORWARD},
    {'G', IDM_OBJ_UNGROUP, IDM_OBJ_GROUP},
    {'H', IDM_OBJ_SHOWALL, IDM_OBJ_HIDE},
    {'L', IDM_OBJ_UNLOCK, IDM_OBJ_LOCK},
    {'N', 0, IDM_FILE_NEW},
    {'O', 0, IDM_FILE_OPEN},
    {'S', 0, IDM_FILE_SAVE},
    {'V', 0, IDM_EDIT_PASTE},
    {'X', 0, IDM_EDIT_CUT},
    {'Y', 0, IDM_EDIT_REDO},
    {'Z', 0, IDM_EDIT_UNDO},
    {'0', 0, IDM_VIEW_WHOLE},
    {VK_NUMPAD0, 0, IDM_VIEW_WHOLE},
    {'1', 0, IDM_VIEW_PAPER},
    {VK_NUMPAD1, 0, IDM_VIEW_PAPER},
    {'2', 0, IDM_VIEW_ACTUAL},
    {VK_NUMPAD2, 0, IDM_VIEW_ACTUAL},
    {'3', 0, IDM_VIEW_DATAVIEW},
    {VK_NUMPAD3, 0, IDM_VIEW_DATAVIEW},
    {'9', 0, IDM_VIEW_OBJECT},
    {VK_NUMPAD9, 0, IDM_VIEW_OBJECT},
    {VK_ADD, 0, IDM_VIEW_ZOOMIN},
    {VK_SUBTRACT, 0, IDM_VIEW_ZOOMOUT},
};

void nudge(HWND frame, FrameInfo* fi, UINT vk)
{
    HWND doc = jFrameGetActiveDoc(frame);
    if (!doc)
        return;
    HWND view = jDocGetView(doc);
    if (!view)
        return;
    if (SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0) <= 0) {
        const UINT msg = (vk == VK_LEFT || vk == VK_RIGHT) ? WM_HSCROLL : WM_VSCROLL;
        const int code = (vk == VK_LEFT || vk == VK_UP) ? SB_LINEUP : SB_LINEDOWN;
        jDocSendScroll(doc, msg, code);
        return;
    }
    // The drawing's y axis points up.
    NudgeOffset off = {0, 0};
    switch (vk) {
    case VK_LEFT: off.dx = -1; break;
    case VK_RIGHT: off.dx = 1; break;
    case VK_UP: off.dy = 1; break;
    default: off.dy = -1; break;
    }
    if (fi->nLastNudgeKey == kNudgeIdle) {
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("枠移動", NULL)));
        fi->nLastNudgeKey = static_cast<int>(vk);
    }
    SendMessageA(view, JM_VIEW_NUDGE, 0, reinterpret_cast<LPARAM>(&off));
}

void developerMenu(HWND frame)
{
    HMENU menu = LoadMenuA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE)), "APPMENU_WRK");
    if (!menu)
        return;
    HMENU sub = GetSubMenu(menu, 0);
    POINT pt;
    GetCursorPos(&pt);
    if (sub)
        TrackPopupMenu(sub, TPM_RIGHTBUTTON, pt.x, pt.y, 0, frame, NULL);
    DestroyMenu(menu);
}

}  // namespace

UINT keyCommandFor(UINT vk, unsigned mods)
{
    const bool ctrl = (mods & kKeyCtrl) != 0, shift = (mods & kKeyShift) != 0, alt = (mods & kKeyAlt) != 0;
    switch (vk) {
    case VK_TAB: return IDM_OBJ_EDIT;
    case VK_RETURN: return IDM_TEXT_SETTINGS;
    case VK_DELETE: return ctrl ? IDM_EDIT_DELETEALL : IDM_EDIT_DELETE;
    case VK_F4: return alt ? IDM_FILE_EXIT : 0;
    case '5':
    case VK_NUMPAD5: return ctrl && alt ? IDM_TEXT_SERIALEDIT : 0;
    default: break;
    }
    if (!ctrl)
        return 0;
    for (const KeyRow& row : kCtrlKeys)
        if (row.vk == vk)
            return shift && row.withShift ? row.withShift : row.plain;
    return 0;
}

void frameNudgeEnd(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (fi)
        fi->nLastNudgeKey = kNudgeIdle;
}

int frameOnKeyDown(HWND frame, WPARAM wParam, LPARAM)
{
    const UINT vk = static_cast<UINT>(wParam);
    if (vk >= VK_LEFT && vk <= VK_DOWN) {
        FrameInfo* fi = jFrameGetInfo(frame);
        if (fi)
            nudge(frame, fi, vk);
        return 0;
    }
    const unsigned mods = modifiersNow();
    if ((mods & (kKeyCtrl | kKeyShift | kKeyAlt)) == (kKeyCtrl | kKeyShift | kKeyAlt)) {
        // Developer functions; nothing is posted.
        if (vk == 'M') {
            developerMenu(frame);
        } else if (vk == VK_INSERT || vk == VK_F11 || vk == VK_F12) {
            HWND view = jFrameGetActiveView(frame);
            HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : nullptr;
            if (gdb && vk == VK_INSERT)
                jDrawCheck(gdb);
            else if (gdb && vk == VK_F11)
                jDocInfoListDlg(frame);
            else if (gdb)
                jDebugDlg(frame);
        }
        return 0;
    }
    const UINT id = keyCommandFor(vk, mods);
    if (id)
        PostMessageA(frame, WM_COMMAND, id, 0);
    return 0;
}

int frameOnKeyUp(HWND frame, WPARAM wParam, LPARAM)
{
    if (wParam >= VK_LEFT && wParam <= VK_DOWN)
        frameNudgeEnd(frame);
    return 0;
}

namespace {

// A control that edits text (a tool window's width or size box, a combo box's text).
bool editsText(HWND w)
{
    char cls[32] = "";
    if (!GetClassNameA(w, cls, sizeof cls))
        return false;
    return lstrcmpiA(cls, "Edit") == 0 || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, cls, 8, "RichEdit", 8) == CSTR_EQUAL;
}

// The keys a text box uses itself: Delete, the Ctrl letters that edit its text (undo and its
// pair Ctrl+Y, cut, copy, paste, select all, and Ctrl+H, which types a backspace), and whatever
// comes with Alt, as AltGr (Ctrl+Alt) types characters. The frame's other shortcuts (save, new,
// open, the views, arrange) do nothing there and reach the frame.
bool textBoxKey(UINT vk, unsigned mods)
{
    if (vk == VK_DELETE || (mods & kKeyAlt))
        return true;
    static const char kOwn[] = "ZYXCVAH";
    return vk < 0x80 && strchr(kOwn, static_cast<int>(vk)) != nullptr;
}

// A tool window's field takes what was typed into it when the field is left (the pen width is
// applied to the selection then, a text size becomes the current one). A shortcut from the field
// acts on what the field shows: the field is left and entered again first, as a click elsewhere
// and back would do, and the whole value is selected for the next typing, as after Enter.
void takeTypedValue(HWND edit)
{
    if (GetFocus() != edit)
        return;
    SetFocus(NULL);
    if (!IsWindow(edit) || !IsWindowVisible(edit) || !IsWindowEnabled(edit))
        return;
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// The frame itself (with no focus), a bar or panel docked on it, or one of its floating tool
// windows; not a document window, whose view takes its own keys and passes the rest on.
bool frameSide(HWND frame, HWND w)
{
    HWND root = GetAncestor(w, GA_ROOT);
    if (root != frame)
        return root && GetWindow(root, GW_OWNER) == frame && jTW_GetID(root) != 0;
    for (HWND a = w; a && a != frame; a = GetParent(a))
        if (jDocGetInfo(a))
            return false;
    return true;
}

}  // namespace

int frameRouteKey(HWND frame, const MSG* msg)
{
    if (!frame || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    const UINT vk = static_cast<UINT>(msg->wParam);
    const unsigned mods = modifiersNow();
    const bool ctrl = (mods & kKeyCtrl) != 0;
    // Shortcuts with Ctrl and the Delete keys; Tab, Enter, the arrows and Alt stay with the
    // window's own dialog keys.
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_F4 || !keyCommandFor(vk, mods) || (!ctrl && vk != VK_DELETE))
        return 0;
    if (!msg->hwnd || !frameSide(frame, msg->hwnd))
        return 0;
    if (editsText(msg->hwnd)) {
        if (textBoxKey(vk, mods))
            return 0;
        takeTypedValue(msg->hwnd);
    }
    frameOnKeyDown(frame, msg->wParam, msg->lParam);
    return 1;
}

namespace {

// After a click the focus is left where the user goes on with the keyboard: in a text box, an
// open or editable combo box, a tree, a tab row. A button, a list or a closed drop-down list is
// a choice made once, as is a tool window or bar without a focused control of its own.
bool handsFocusBack(HWND focus)
{
    if (!focus || focus == GetAncestor(focus, GA_ROOT))
        return true;
    char cls[32] = "";
    if (!GetClassNameA(focus, cls, sizeof cls))
        return false;
    if (lstrcmpiA(cls, "ComboBox") == 0)
        return (GetWindowLongA(focus, GWL_STYLE) & 3) == CBS_DROPDOWNLIST && !SendMessageA(focus, CB_GETDROPPEDSTATE, 0, 0);
    static const char* const kChoices[] = {"Button", "ListBox", "ToolbarWindow32", "#32770"};
    for (const char* c : kChoices)
        if (lstrcmpiA(cls, c) == 0)
            return true;
    return false;
}

}  // namespace

int frameFocusAfterClick(HWND frame, HWND clicked)
{
    if (!frame || !IsWindowEnabled(frame) || IsIconic(frame))
        return 0;  // a modal dialog is up, or nothing of the drawing shows
    HWND view = jFrameGetActiveView(frame);
    if (!view || !IsWindowVisible(view))
        return 0;
    HWND focus = GetFocus();
    HWND at = focus ? focus : clicked;
    if (!at || !IsWindow(at) || !frameSide(frame, at) || !handsFocusBack(focus))
        return 0;
    SetFocus(view);
    return GetFocus() == view ? 1 : 0;
}

void frameLoopMessage(HWND frame, MSG* msg)
{
    if (frameRouteKey(frame, msg))
        return;
    // A click on a tool window's button or list is done by the end of its dispatch (a dialog it
    // opened has closed again); then the drawing takes the keys back.
    const HWND clicked = msg->message == WM_LBUTTONUP ? msg->hwnd : NULL;
    // The pen and shape windows by their ids, found from the message's window upwards.
    if (!jTextWinIsDialogMessage(msg) && !jPenWinIsDialogMessage(jToolWinAround(frame, msg->hwnd, ID_PEN), msg) &&
        !jShapeWinIsDialogMessage(jToolWinAround(frame, msg->hwnd, ID_SHAPE), msg)) {
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
    if (clicked)
        frameFocusAfterClick(frame, clicked);
}
