// The document window's status-bar texts.
#include "docstatus.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include "jdraw.h"
#include "jviewmsg.h"
#include "selection.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// The two format functions write up to this many bytes without being told the size of the caller's
// buffer, so a buffer handed to them must hold at least this much, terminator included.
constexpr int kTextSize = 32;

const char* maybe(const char* japanese, int translate)
{
    return translate ? jTransText(japanese, NULL) : japanese;
}

HWND statusBar(HWND doc)
{
    // The frame is the document window's parent's parent (MDI) or its parent (single window).
    for (HWND w = GetParent(doc); w; w = GetParent(w)) {
        // An ancestor without a bar does not end the search, so the single window and the MDI
        // child need no separate paths here.
        HWND bar = jFrameGetStatusBar(w);
        if (bar)
            return bar;
    }
    return NULL;
}

// Untranslated texts are the Japanese originals: shown through code page 932 so that an
// English interface (code page 1252) reads them as Japanese instead of as garbage.
void setPart(HWND bar, int part, const char* text, int translated)
{
    // The drag functions pass the result of statusBar straight in, so a frame without a bar ends
    // here quietly.
    if (!bar)
        return;
    if (translated)
        SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text ? text : ""));
    else
        jStatusSetTextSjis(bar, part, text);
}

// The kind of a single selected object.
const char* kindText(HWND view, HGDB gdb, int type)
{
    switch (type) {
    case 1: return "図形";
    case 2: return "文字";
    case 3: return "画像";
    case 4:
    case 5: return "ﾒﾀﾌｧｲﾙ";
    case 6: return "ﾊﾟﾀｰﾝ";
    case 9: return "3D";
    case 11: return "文字枠";
    // Type 12 covers two kinds that only the view can tell apart, so it is asked.
    case 12: return SendMessageA(view, JM_VIEW_ISMASKSEL, 0, 0) ? "ﾏｽｸ" : "ｸﾞﾙｰﾌﾟ";
    // Type 13 is told apart by the first int of the object's position record: 0 and 1 have names.
    // The start value -1 makes a missing record come out as an empty text.
    case 13: {
        int n = 0;
        int* ids = jSelCount(gdb, &n);
        const char* t = "";
        if (ids && n == 1) {
            const void* pos = jObjGetPos(gdb, ids[0]);
            int word = -1;
            if (pos)
                memcpy(&word, pos, sizeof word);
            t = word == 0 ? "連番" : word == 1 ? "連文字" : "";
        }
        // The list is released on every path of this case; t points at a literal and outlives it.
        if (ids)
            jObjIDClose(ids);
        return t;
    }
    default: return "";
    }
}

// The name of the selection's layer; empty when nothing is selected.
const char* layerText(HWND view, HGDB gdb)
{
    const int layer = static_cast<int>(SendMessageA(view, JM_VIEW_GETSELLAYER, 0, 0));
    const char* name = layer >= 0 && gdb ? jViewGetLayerName(gdb, layer) : NULL;
    return name ? name : "";
}

// New objects take the pen and fill of the one selected object, so that the next shape drawn
// looks like it.
void newObjectsFollow(HWND view)
{
    PAINTINFO paint;
    memset(&paint, 0, sizeof paint);
    // On any answer but 1 the current pen and fill stay, and the zeroed record is not sent on as
    // if it were a selection's paint.
    if (SendMessageA(view, JM_VIEW_GETSELPAINT, 0, reinterpret_cast<LPARAM>(&paint)) != 1)
        return;
    SendMessageA(view, JM_VIEW_SETPENCOLOR, 0, reinterpret_cast<LPARAM>(&paint.pen.crPen));
    // A line type of 0 switches the pen off for new objects; type 3, say, sends 1. The fill kind
    // is treated the same way below.
    SendMessageA(view, JM_VIEW_SETPENUSE, paint.pen.nLineType != 0 ? 1 : 0, 0);
    SendMessageA(view, JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&paint.fill.crFill));
    SendMessageA(view, JM_VIEW_SETFILLUSE, paint.fill.dwKind != 0 ? 1 : 0, 0);
}

}  // namespace

int docStatusFormatOrigin(char* out, float x, float y, int translate)
{
    if (!out)
        return 0;
    out[0] = '\0';
    // The translated text is itself the format, so a translation must keep both number conversions
    // in this order. A value of 12.5 fills eight places, three of them leading blanks.
    snprintf(out, kTextSize, maybe("原点 %8.2f %8.2f mm", translate), x, y);
    return 1;
}

int docStatusFormatSize(char* out, float w, float h, int trailingBlank, int translate)
{
    if (!out)
        return 0;
    out[0] = '\0';
    snprintf(out, kTextSize, maybe(trailingBlank ? "ｻｲｽﾞ %8.2f %8.2f mm " : "ｻｲｽﾞ %8.2f %8.2f mm", translate), w, h);
    return 1;
}

// Fills parts 1 to 5 afresh, which also replaces whatever the drag functions left there. 0 without
// a bar or a view, and then nothing is sent to the view.
int docStatusUpdate(HWND doc, HWND view, int preview, int translate)
{
    HWND bar = statusBar(doc);
    if (!bar || !view)
        return 0;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    int n = 0;
    int* ids = gdb ? jSelCount(gdb, &n) : NULL;
    // Without a list the count is not relied on: the status shows "nothing selected".
    if (!ids)
        n = 0;
    // Only the count is needed from here on; kindText fetches its own list when it has to look at
    // the object.
    if (ids)
        jObjIDClose(ids);
    const char* kind;
    if (n == 0) {
        kind = "選択無し";
    } else if (n > 1) {
        kind = "複数選択";
    } else {
        // Only the low 16 bits count, with their sign: 0xFFFF becomes -1 and gets the empty text
        // in kindText.
        int type = static_cast<short>(SendMessageA(view, JM_VIEW_GETSELTYPE, 0, 0));
        kind = kindText(view, gdb, type);
    }
    bool threeD = strcmp(kind, "3D") == 0;
    setPart(bar, 1, threeD ? kind : maybe(kind, translate), translate);
    char origin[kTextSize] = "", size[kTextSize] = "";
    MinMax mm;
    // mm is read only after the view answered 1. Otherwise both texts stay empty, and setting them
    // wipes the old numbers. With x0 = 10 and x1 = 35 the width shown is 25.00.
    if (n > 0 && SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&mm)) == 1) {
        docStatusFormatOrigin(origin, mm.x0, mm.y0, translate);
        docStatusFormatSize(size, mm.x1 - mm.x0, mm.y1 - mm.y0, 1, translate);
    }
    setPart(bar, 2, origin, translate);
    setPart(bar, 3, size, translate);
    // Part 4 has two uses: the preview mode in the MDI windows, the layer of the selection in the
    // single window.
    if (translate)
        setPart(bar, 4, maybe(preview ? "単色ﾘﾎﾞﾝﾌﾟﾚﾋﾞｭｰ" : "標準ﾌﾟﾚﾋﾞｭｰ", 1), 1);
    else
        setPart(bar, 4, layerText(view, gdb), 0);
    // Clears the angle that docStatusAngle wrote during a drag.
    setPart(bar, 5, "", 1);
    if (n == 1)
        newObjectsFollow(view);
    if (!translate) {
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        InvalidateRect(view, NULL, FALSE);
    }
    return 1;
}

int docStatusCursor(HWND doc, const float* xy, int translate)
{
    if (!xy)
        return 0;
    char origin[kTextSize];
    docStatusFormatOrigin(origin, xy[0], xy[1], translate);
    setPart(statusBar(doc), 2, origin, translate);
    return 1;
}

int docStatusPosSize(HWND doc, const float* v, int translate)
{
    if (!v)
        return 0;
    char origin[kTextSize], size[kTextSize];
    docStatusFormatOrigin(origin, v[0], v[1], translate);
    docStatusFormatSize(size, v[2], v[3], 0, translate);
    HWND bar = statusBar(doc);
    setPart(bar, 2, origin, translate);
    setPart(bar, 3, size, translate);
    return 1;
}

// The angle stays in part 5 until the next docStatusUpdate empties it.
int docStatusAngle(HWND doc, const float* angle, int translate)
{
    if (!angle)
        return 0;
    char text[kTextSize] = "";
    snprintf(text, sizeof text, maybe("角度 %8.2f °", translate), *angle);
    setPart(statusBar(doc), 5, text, translate);
    return 1;
}
