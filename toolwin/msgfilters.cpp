// Message filters of the modeless tool windows: the text window's visible page and the pen
// and shape windows' child dialogs see the loop's messages first, so that Tab, the arrow keys
// and Enter work inside them.
#include "msgfilters.h"

#include "jknobset.h"
#include "kvids.h"
#include "kvapp.h"

namespace {

// The first visible dialog at or below the window (a tool window's content, or a page of it).
HWND visibleDialog(HWND top)
{
    for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        char cls[16];
        if (GetClassNameA(c, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0) {
            HWND inner = visibleDialog(c);
            return inner ? inner : c;
        }
        HWND below = visibleDialog(c);
        if (below)
            return below;
    }
    return NULL;
}

int filter(HWND toolWin, MSG* msg)
{
    if (!toolWin || !msg || !IsWindow(toolWin))
        return 0;
    // Only a message for the tool window or one of its windows can be its dialog's.
    if (msg->hwnd != toolWin && !IsChild(toolWin, msg->hwnd))
        return 0;
    HWND dlg = visibleDialog(toolWin);
    if (!dlg || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)))
        return 0;
    return IsDialogMessageA(dlg, msg) ? 1 : 0;
}

}  // namespace

HWND jToolWinAround(HWND frame, HWND w, int id)
{
    if (!frame)
        return NULL;
    for (HWND a = w; a; a = GetAncestor(a, GA_PARENT)) {
        if (GetWindowLongA(a, GWL_STYLE) & WS_CHILD) {
            if (GetWindowLongA(a, GWL_ID) == id && IsChild(frame, a))
                return a;
        } else {
            // A top-level window: a floating tool window of the frame, or the end of the walk.
            return GetWindow(a, GW_OWNER) == frame && jTW_GetID(a) == id ? a : NULL;
        }
    }
    return NULL;
}

int jTextWinIsDialogMessage(MSG* msg)
{
    HWND frame = jAppGetFrame();
    return frame && msg ? filter(jToolWinAround(frame, msg->hwnd, ID_TEXT), msg) : 0;
}

int jPenWinIsDialogMessage(HWND penWin, MSG* msg)
{
    return filter(penWin, msg);
}

int jShapeWinIsDialogMessage(HWND shapeWin, MSG* msg)
{
    return filter(shapeWin, msg);
}
