// Menu sets by mode and the enabling rules of the frame's menu.
#include "menus.h"

#include "lists.h"
#include "trans.h"
#include "util.h"

#include <string.h>

namespace {

// What an item's enabled state depends on.
enum Rule : int {
    R_VIEW,          // an active view
    R_SEL1PLUS,      // a view and at least one selected object
    R_PAINTABLE,     // a view and a selected paintable object
    R_SEL1,          // a view and exactly one selected object
    R_UNGROUP,       // one selected group that is not a mask
    R_MASKMAKE,      // one selected group of >= 2 children whose last is a shape or text
    R_MASKSEL,       // one selected mask
    R_TEXTFRAME,     // one selected text frame (11)
    R_TEXT,          // one selected text frame or text (11, 2: the view's text tool makes texts)
    R_TEXTOBJ,       // one selected text frame, text or series text (11, 2, 13)
    R_IMAGE,         // one selected image (3)
    R_FILL3,         // one selected object of fill kind 3
    R_SEL2PLUS,      // a view and at least two selected objects
    R_OBJECTS,       // a view whose drawing holds an object
    R_UNDO,
    R_REDO,
    R_CLIPBOARD,
    R_ANYLOCKED,
    R_ANYHIDDEN,
    R_NETENV,
    R_UPDATE,        // R_NETENV, with the Japanese interface (the update is offered in it only)
};

struct RuleRow {
    UINT id;
    Rule rule;
};

constexpr RuleRow kRules[] = {
    {IDM_FILE_PLACE, R_VIEW}, {IDM_FILE_CLOSE, R_VIEW}, {IDM_FILE_SAVE, R_VIEW},
    {IDM_FILE_SAVEAS, R_VIEW}, {IDM_FILE_PRINT, R_VIEW}, {IDM_FILE_STRIPPRINT, R_VIEW},
    {IDM_FILE_PAGESETUP, R_VIEW}, {IDM_TEXT_NEW, R_VIEW}, {IDM_LAY_ROTATEALL, R_VIEW},
    {IDM_VIEW_WHOLE, R_VIEW}, {IDM_VIEW_PAPER, R_VIEW}, {IDM_VIEW_ACTUAL, R_VIEW},
    {IDM_VIEW_ZOOMIN, R_VIEW}, {IDM_VIEW_ZOOMOUT, R_VIEW}, {IDM_VIEW_SHOWGRID, R_VIEW},
    {IDM_VIEW_SNAPGRID, R_VIEW}, {IDM_VIEW_GRIDSETUP, R_VIEW}, {IDM_VIEW_SHOWGUIDE, R_VIEW},
    {IDM_VIEW_SNAPGUIDE, R_VIEW}, {IDM_VIEW_GUIDESETUP, R_VIEW}, {40285, R_VIEW}, {40287, R_VIEW},
    {IDM_WIN_CASCADE, R_VIEW}, {IDM_WIN_TILEH, R_VIEW}, {IDM_WIN_TILEV, R_VIEW},
    {IDM_VIEW_RIBBONPREVIEW, R_VIEW}, {IDM_FILE_TWAIN, R_VIEW}, {IDM_VIEW_BACKCOLOR, R_VIEW},
    {IDM_VIEW_REVERSE, R_VIEW}, {IDM_TOOL_TABLE, R_VIEW}, {IDM_VIEW_GRAYTONE, R_VIEW},
    {IDM_VIEW_MONOTONE, R_VIEW},

    {IDM_EDIT_CUT, R_SEL1PLUS}, {IDM_EDIT_COPY, R_SEL1PLUS}, {IDM_EDIT_DELETE, R_SEL1PLUS},
    {IDM_EDIT_DESELECT, R_SEL1PLUS}, {IDM_OBJ_MOVE, R_SEL1PLUS}, {IDM_OBJ_SCALE, R_SEL1PLUS},
    {IDM_OBJ_ROTATE, R_SEL1PLUS}, {IDM_OBJ_LOCK, R_SEL1PLUS}, {IDM_OBJ_HIDE, R_SEL1PLUS},
    {IDM_LAY_FLIPH, R_SEL1PLUS}, {IDM_LAY_FLIPV, R_SEL1PLUS}, {IDM_OBJ_FITPAPER, R_SEL1PLUS},
    {IDM_LAY_REPEATCOPY, R_SEL1PLUS}, {IDM_LAY_DATAFRAME, R_SEL1PLUS},
    {IDM_VIEW_OBJECT, R_SEL1PLUS}, {IDM_TOOL_RASTERIZE, R_SEL1PLUS}, {IDM_EDIT_DUPLICATE, R_SEL1PLUS},

    {IDM_OBJ_LINESTYLE, R_PAINTABLE}, {IDM_OBJ_GRADATION, R_PAINTABLE},

    {IDM_OBJ_TOFRONT, R_SEL1}, {IDM_OBJ_FORWARD, R_SEL1}, {IDM_OBJ_BACKWARD, R_SEL1},
    {IDM_OBJ_TOBACK, R_SEL1}, {IDM_OBJ_EDIT, R_SEL1},
    {IDM_EDIT_SELECTSAMECOLOR, R_SEL1},

    {IDM_OBJ_UNGROUP, R_UNGROUP},
    {IDM_OBJ_MASKMAKE, R_MASKMAKE},
    {IDM_OBJ_MASKRELEASE, R_MASKSEL}, {IDM_TOOL_IMAGETEMPLATE, R_MASKSEL},
    {IDM_TEXT_EDIT, R_TEXT}, {IDM_TEXT_OUTLINE, R_TEXTFRAME},
    {IDM_TEXT_SETTINGS, R_TEXTOBJ},
    {IDM_TOOL_EDITIMAGE, R_IMAGE}, {IDM_TOOL_TRACE, R_IMAGE}, {IDM_OBJ_WHITETRANSSET, R_IMAGE},
    {IDM_OBJ_WHITETRANSRELEASE, R_IMAGE},
    {IDM_TOOL_GRADCONTROL, R_FILL3},

    {IDM_OBJ_GROUP, R_SEL2PLUS}, {IDM_LAY_ALIGNLEFT, R_SEL2PLUS}, {IDM_LAY_ALIGNHCENTER, R_SEL2PLUS},
    {IDM_LAY_ALIGNRIGHT, R_SEL2PLUS}, {IDM_LAY_ALIGNTOP, R_SEL2PLUS},
    {IDM_LAY_ALIGNVCENTER, R_SEL2PLUS}, {IDM_LAY_ALIGNBOTTOM, R_SEL2PLUS},
    {IDM_LAY_SPACEH, R_SEL2PLUS}, {IDM_LAY_SPACEV, R_SEL2PLUS},

    {IDM_EDIT_DELETEALL, R_OBJECTS}, {IDM_EDIT_SELECTALL, R_OBJECTS},
    {IDM_EDIT_UNDO, R_UNDO},
    {IDM_EDIT_REDO, R_REDO},
    {IDM_EDIT_PASTE, R_CLIPBOARD},
    {IDM_OBJ_UNLOCK, R_ANYLOCKED},
    {IDM_OBJ_SHOWALL, R_ANYHIDDEN},
    {IDM_HELP_UPDATE, R_UPDATE}, {IDM_WIN_NETLINKBAR, R_NETENV},
};

bool ruleHolds(Rule rule, const MenuState& s)
{
    const bool one = s.bView && s.nSelected == 1;
    switch (rule) {
    case R_VIEW: return s.bView;
    case R_SEL1PLUS: return s.bView && s.nSelected >= 1;
    case R_PAINTABLE: return s.bView && s.nSelected >= 1 && s.bAnyPaintable;
    case R_SEL1: return one;
    // A mask is released by its own item (as the document's context menu does), not
    // taken apart as a group.
    case R_UNGROUP: return one && s.nLastType == 12 && !s.bMaskSelected;
    case R_MASKMAKE: return one && s.nLastType == 12 && s.bMaskMakeable;
    case R_MASKSEL: return one && s.nLastType == 12 && s.bMaskSelected;
    case R_TEXTFRAME: return one && s.nLastType == 11;
    case R_TEXT: return one && (s.nLastType == 11 || s.nLastType == 2);
    case R_TEXTOBJ: return one && (s.nLastType == 11 || s.nLastType == 2 || s.nLastType == 13);
    case R_IMAGE: return one && s.nLastType == 3;
    case R_FILL3: return one && s.bFillKind3;
    case R_SEL2PLUS: return s.bView && s.nSelected >= 2;
    case R_OBJECTS: return s.bView && s.nObjects >= 1;
    case R_UNDO: return s.bView && s.bCanUndo;
    case R_REDO: return s.bView && s.bCanRedo;
    case R_CLIPBOARD: return s.bView && s.bClipboard;
    case R_ANYLOCKED: return s.bView && s.bAnyLocked;
    case R_ANYHIDDEN: return s.bView && s.bAnyHidden;
    case R_NETENV: return s.nNetEnv != 0;
    // The English menu carries the item too, but the command does nothing there: grey it.
    case R_UPDATE: return s.nNetEnv != 0 && jTransGetLang() == 1;
    }
    return false;
}

void checkItem(HMENU menu, UINT id, bool on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

const char* jMenuSetName(int uiMode, int viewMode)
{
    switch (viewMode) {
    case kViewModeDocuments:
        switch (uiMode) {
        case kUiModeAdvanced: return "APPMENU";
        case kUiModeRoll: return "APPMENU_RJ";
        default: return "APPMENU_BEGINNER";
        }
    case kViewModeInlay: return "APPMENU_IMGINLAY";
    case kViewModeBrowse: return "APPMENU_BRWDOC";
    default: return NULL;
    }
}

HMENU jMenuLoadSet(HINSTANCE instance, int uiMode, int viewMode)
{
    const char* name = jMenuSetName(uiMode, viewMode);
    if (!name)
        return NULL;
    // The inlay and browse menus have no twin: the table has no row for them.
    const char* translated = jTransText(name, NULL);
    if (!translated || !translated[0])
        translated = name;
    HMENU menu = LoadMenuA(instance, translated);
    if (!menu && translated != name)
        menu = LoadMenuA(instance, name);
    return menu;
}

int jMenuRuleFor(UINT id, const MenuState* state)
{
    if (!state)
        return -1;
    for (const RuleRow& r : kRules)
        if (r.id == id)
            return ruleHolds(r.rule, *state) ? 1 : 0;
    return -1;
}

void jMenuApplyEnabling(HMENU menu, const MenuState* state)
{
    if (!menu || !state)
        return;
    for (const RuleRow& r : kRules)
        EnableMenuItem(menu, r.id, MF_BYCOMMAND | (ruleHolds(r.rule, *state) ? MF_ENABLED : MF_GRAYED));
}

void jMenuApplyViewChecks(HMENU menu, const MenuState* state)
{
    if (!menu || !state)
        return;
    const bool v = state->bView != 0;
    checkItem(menu, IDM_VIEW_SHOWGRID, v && state->bShowGrid);
    checkItem(menu, IDM_VIEW_SNAPGRID, v && state->bSnapGrid);
    checkItem(menu, IDM_VIEW_SHOWGUIDE, v && state->bShowGuide);
    checkItem(menu, IDM_VIEW_SNAPGUIDE, v && state->bSnapGuide);
    checkItem(menu, IDM_VIEW_RIBBONPREVIEW, v && state->bRibbonPreview);
}

// ---- frame side -------------------------------------------------------------------------------
#include "dirprn.h"
#include "docwin.h"
#include "frameinfo.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jviewmsg.h"
#include "menuicons.h"
#include "twbase.h"
#include "kvapp.h"
#include "recent.h"
#include "toolhost.h"
#include "winfind.h"

namespace {

// Menu command of each tool window: the tool windows' own pairs.
UINT toolWinCmd(int toolWinId)
{
    return static_cast<UINT>(jToolWinIdToCmd(toolWinId));
}

// The active document's ribbon-preview flag.
int docRibbonPreview(HWND doc)
{
    const DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    return di && di->nPreview ? 1 : 0;
}

// Reads the selection state of the view's drawing.
void readSelection(HWND view, MenuState* s)
{
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (!gdb)
        return;
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (!ids)
        return;
    for (int i = 0; i < count; ++i) {
        int flg = jObjGetFlg(gdb, ids[i]);
        if (!(flg & 0x2))
            s->bAnyHidden = 1;
        if (flg & 0x4)
            s->bAnyLocked = 1;
    }
    count = jObjSelectByScope(gdb, count, ids, -1, 2);
    count = jObjSelectByFlag(gdb, count, ids, 1, 8);
    s->nSelected = count;
    for (int i = 0; i < count; ++i) {
        int type = jObjGetType(gdb, ids[i]);
        if (type == 1 || type == 2 || type == 6 || type == 11 || type == 12)
            s->bAnyPaintable = 1;
        s->nLastType = type;
    }
    if (count == 1) {
        DOBJ one = ids[0];
        if (s->nLastType == 12) {
            s->bMaskSelected = jObjIsMaskPict(gdb, one) ? 1 : 0;
            int last = jObjGetLastChildType(gdb, one);
            s->bMaskMakeable = jObjGetChildNum(gdb, one) >= 2 && (last == 1 || last == 2) ? 1 : 0;
        }
        FILLINFO fill;
        memset(&fill, 0, sizeof fill);
        if (jObjGetFillInfo(gdb, one, &fill)) {
            DWORD kind;
            memcpy(&kind, &fill, sizeof kind);
            s->bFillKind3 = (kind & 0xF) == 3 ? 1 : 0;
        }
    }
    s->nObjects = jObjGetNum(gdb);
    jObjIDClose(ids);
}

}  // namespace

int frameCheckToolWin(HMENU menu, HWND frame, int toolWinId)
{
    UINT cmd = toolWinCmd(toolWinId);
    // The direct-print panel is a dialog of its own, found through its accessor; docked panels
    // and bars count as the toggle counts them.
    const bool open = toolWinId == ID_DIRPRN ? jDirPrnGetWnd() != NULL : toolWinFindOpen(frame, toolWinId) != NULL;
    if (cmd)
        CheckMenuItem(menu, cmd, MF_BYCOMMAND | (open ? MF_CHECKED : MF_UNCHECKED));
    return 1;
}

int frameInsertWizardMenu(HWND frame, HMENU bar, int index)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    if (!fi || !bar)
        return 0;
    if (jMdiActiveIsMaximised(jFrameGetMdiClient(frame)))
        ++index;  // the maximised document's system menu stands first
    int count = jWizardListGetNum(fi->hWizards);
    if (count <= 0)
        return 1;
    HMENU sub = GetSubMenu(bar, index);
    HMENU pop = sub ? CreatePopupMenu() : NULL;
    if (!pop)
        return 1;
    for (int i = 0; i < count; ++i) {
        const WizardInfo* w = jWizardListPointItem(fi->hWizards, i);
        if (w)
            jMenuAppendSjis(pop, MF_STRING, w->nCmdId, w->szName);  // the list's names are Shift-JIS
    }
    AppendMenuA(sub, MF_SEPARATOR, 0, NULL);
    AppendMenuA(sub, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(pop), jTransText("ｳｨｻﾞｰﾄﾞ", NULL));
    return 1;
}

int jFrameRefreshMenuBar(HWND frame)
{
    frameMenuIconsRebuild(frame, GetMenu(frame));
    DrawMenuBar(frame);
    return 1;
}

int jFrameLoadMenu(HWND frame, int uiMode, int viewMode)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    HMENU old = GetMenu(frame);
    HWND mdi = jFrameGetMdiClient(frame);
    HMENU menu = jMenuLoadSet(jAppGetInstance(), uiMode, viewMode);
    if (!menu)
        return 0;  // no set for this view mode: the frame keeps what it has
    if (viewMode == kViewModeDocuments && mdi) {
        HMENU window = GetSubMenu(menu, kMenuWindowPos);
        SendMessageA(mdi, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), reinterpret_cast<LPARAM>(window));
    } else {
        // The client must let go of the old window menu before that menu is destroyed (a NULL
        // window menu would leave it holding the old one): it gets a hidden one of its own.
        static HMENU idleWindowMenu = CreatePopupMenu();
        if (mdi)
            SendMessageA(mdi, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), reinterpret_cast<LPARAM>(idleWindowMenu));
        SetMenu(frame, menu);
    }
    if (old && old != menu)
        DestroyMenu(old);
    if (viewMode == kViewModeDocuments) {
        jRecentFileMenu(&fi->recent, frame, menu, IDM_FILE_EXIT, TRUE);
        frameInsertWizardMenu(frame, menu, kMenuWizardPos);
    }
    jFrameRefreshMenuBar(frame);
    return 1;
}

int frameOnInitMenu(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    HMENU menu = GetMenu(frame);
    if (!fi || !menu)
        return 0;
    MenuState s = {};
    s.nNetEnv = fi->pEnv ? fi->pEnv->nNetEnv : -1;
    HWND view = jFrameGetActiveView(frame);
    if (view) {
        s.bView = 1;
        readSelection(view, &s);
        s.bCanUndo = SendMessageA(view, JM_VIEW_CANUNDO, 0, 0) ? 1 : 0;
        s.bCanRedo = SendMessageA(view, JM_VIEW_CANREDO, 0, 0) ? 1 : 0;
        s.bShowGrid = SendMessageA(view, JM_VIEW_GETSHOWGRID, 0, 0) ? 1 : 0;
        s.bSnapGrid = SendMessageA(view, JM_VIEW_GETSNAPGRID, 0, 0) ? 1 : 0;
        s.bShowGuide = SendMessageA(view, JM_VIEW_GETSHOWGUIDE, 0, 0) ? 1 : 0;
        s.bSnapGuide = SendMessageA(view, JM_VIEW_GETSNAPGUIDE, 0, 0) ? 1 : 0;
        s.bRibbonPreview = docRibbonPreview(jFrameGetActiveDoc(frame));
        s.bClipboard = jObjClipAvailable() ? 1 : 0;
    }
    for (int i = 0; i < jToolWinCmdPairCount(); ++i) {
        int id = 0;
        if (jToolWinCmdPair(i, &id, NULL))
            frameCheckToolWin(menu, frame, id);
    }
    jMenuApplyViewChecks(menu, &s);
    jMenuApplyEnabling(menu, &s);
    // Wizard plug-in commands need a document to work on.
    int wizards = jWizardListGetNum(fi->hWizards);
    for (int i = 0; i < wizards; ++i) {
        WizardInfo* w = jWizardListPointItem(fi->hWizards, i);
        if (w && w->nCmdId)
            EnableMenuItem(menu, w->nCmdId, MF_BYCOMMAND | (s.bView ? MF_ENABLED : MF_GRAYED));
    }
    return 1;
}
