// A few commands on the active document: trace a selected image into shapes, go back to the
// saved file (Revert), and load a template chosen in the source browser into the single
// window of the image-inlay screen; and the mode bars' buttons turned into their commands.
#include "doccmds.h"

#include <stdio.h>
#include <string.h>

#include "docfile.h"
#include "jknobset.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "kvids.h"
#include "selection.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

HGDB gdbOf(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

void addSelRect(HWND view, MMMUnion* u)
{
    MinMax r;
    if (SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&r)))
        jMMMSetMM(u, &r);
}

// The command of a bar's current button from its table; 0 without the bar or for a button the
// table does not have.
UINT barCommand(HWND frame, int barId, const UINT* table, int count, UINT always)
{
    HWND bar = frame ? jWinFindChild(frame, barId) : NULL;
    if (!bar)
        return 0;
    if (always)
        return always;
    const int index = static_cast<int>(SendMessageA(bar, JKS_TABGETSEL, 0, 0));
    return index >= 0 && index < count ? table[index] : 0;
}

}  // namespace

int jModeBarPostCommand(HWND frame)
{
    static const UINT kCommands[3] = {IDM_UI_MODE0, IDM_UI_MODE1, IDM_UI_MODE2};
    // Edition 4 has the roll-printer menus only, whatever button the bar shows.
    const UINT always = jAppGetEdition() == 4 ? IDM_UI_MODE2 : 0;
    if (UINT cmd = barCommand(frame, ID_MODETAB, kCommands, 3, always))
        PostMessageA(frame, WM_COMMAND, cmd, 0);
    return 0;
}

int jScreenBarPostCommand(HWND frame)
{
    static const UINT kCommands[3] = {IDM_SCREEN_DOCS, IDM_SCREEN_INLAY, IDM_SCREEN_BROWSE};
    if (UINT cmd = barCommand(frame, ID_SCREENTAB, kCommands, 3, 0))
        PostMessageA(frame, WM_COMMAND, cmd, 0);
    return 0;
}

int isNewDocCaption(HINSTANCE, const char* caption)
{
    if (!caption)
        return 0;
    char text[260];
    jStrCopyN(text, jTransText("新規図面", "IDS_CAPTION_NEWFILE"), sizeof text);
    size_t n = strlen(text);
    return (n > 0 && strncmp(caption, text, n) == 0) ? 1 : 0;
}

int jDocTrace(HWND view)
{
    HGDB gdb = gdbOf(view);
    HBOX image = gdb ? jSelGetFirstBox(gdb) : NULL;
    if (!image || jObjBOXGetType(image) != 3)
        return 0;
    int id = jObjBOXGetId(image);
    MMMUnion u;
    jMMMInit(&u);
    addSelRect(view, &u);
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾄﾚｰｽ", NULL)));
    const int record[5] = {20, 1, 0, 0, 0};
    if (!jVctrVectorizeDlg2(view, gdb, id, record))
        return 0;
    jSelPlaceNew(gdb, 1, view);
    jObjDownFlg(gdb, -1, 0x10);
    jEditDelete(gdb, id);
    addSelRect(view, &u);
    MinMax all;
    if (jMMMGetUnion(&u, &all))
        SendMessageA(view, JM_VIEW_REDRAWRECT, 1, reinterpret_cast<LPARAM>(&all));
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}

int jDocRestore(HWND frame, HWND doc)
{
    if (!frame || !doc)
        return 0;
    HWND view = jDocGetView(doc);
    if (!view || !SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0))
        return 1;
    char caption[260] = "";
    GetWindowTextA(doc, caption, sizeof caption);
    if (!caption[0] || isNewDocCaption(NULL, caption))
        return 1;
    char ask[600];
    snprintf(ask, sizeof ask, jTransText("%s を保存されている状態に戻しますか ?", NULL), caption);
    if (MessageBoxA(frame, ask, jAppGetTitle(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return 1;
    // The saved state is read into a window of its own first: when the file is gone or does
    // not load, the changed document stays as it is instead of being lost with its changes.
    HWND fresh = jDocOpenFileNew(frame, 0x10, 0, caption);
    HWND client = jFrameGetMdiClient(frame);
    if (!fresh) {
        if (IsWindow(doc))
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc), 0);
        return 1;
    }
    BOOL maximised = FALSE;
    SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(fresh), 0);
    if (maximised)
        SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(fresh), 0);
    return 1;
}

int jDocBrowseImport(HWND frame, const char* path, DWORD kindLo, DWORD kindHi)
{
    HWND doc = jFrameGetSingleDoc(frame);
    HWND view = jDocGetView(doc);
    HGDB gdb = gdbOf(view);
    if (!gdb || !path || kindLo != 0x10 || kindHi != 0)
        return 0;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", NULL)));
    jEditDelete(gdb, -1);
    // The template's drawing only: the paper, strip-run settings and tag of the window stay.
    static const int kPlain[5] = {0, 0, 2, 0, 0};
    int r = jFileLoadDGX(gdb, path, kPlain);
    if (r)
        jObjDownFlg(gdb, -1, 0x18);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    SendMessageA(view, JM_VIEW_VIEWALL, 0, 0);
    return r;
}
