// Penwork: mouse and keyboard editing: selection, rubber band, dragging, handles, drawing
// tools, text input in place and the input method. Each gesture is one undo step.
#include <windows.h>
#include <imm.h>
#include <windowsx.h>

#include <cmath>
#include <cstring>

#include "pwint.h"
#include "jbase.h"

namespace {

// Undo labels of the view's own gestures (code page 932).
const char kLabelMove[] = "移動";
const char kLabelResize[] = "変倍";
const char kLabelRotate[] = "回転";
const char kLabelShape[] = "図形作成";
const char kLabelText[] = "文字入力";
const char kLabelTextEdit[] = "文字変更";

// The tools drawn with one press, drag and release. pts[0] stays where the press was and pts[1]
// follows the pointer, so each of them needs exactly two points when pwCreateShape is called.
int isShapeTool(int tool)
{
    switch (tool) {
    case JM_VIEW_TOOL_LINE:
    case JM_VIEW_TOOL_RECT:
    case JM_VIEW_TOOL_ROUNDRECT:
    case JM_VIEW_TOOL_CIRCLE:
    case JM_VIEW_TOOL_ELLIPSE:
    case JM_VIEW_TOOL_POLYGON:
    case JM_VIEW_TOOL_BURST:
    case JM_VIEW_TOOL_SQUAREBAR:
    case JM_VIEW_TOOL_ROUNDBAR:
    case JM_VIEW_TOOL_ARC:
        return 1;
    }
    return 0;
}

// The tools that collect points click by click with no button held between them. They never enter
// a drag state, so other code recognises an unfinished shape by this test together with nPts > 0.
int isPointTool(int tool)
{
    return tool == JM_VIEW_TOOL_POLYLINE || tool == JM_VIEW_TOOL_BEZIER;
}

// The message that picks a tool is also the value kept in nTool, so one number serves as command
// and state. nTool 0 is the selection tool and has no message here.
int isTool(UINT msg)
{
    return isShapeTool(static_cast<int>(msg)) || isPointTool(static_cast<int>(msg)) ||
           msg == JM_VIEW_TOOL_FREEHAND || msg == JM_VIEW_TOOL_NEWTEXT || msg == JM_VIEW_TOOL_HANDSCROLL ||
           msg == JM_VIEW_TOOL_ZOOM || msg == JM_VIEW_SETORIGINTOOL || msg == JM_VIEW_TOOL_CUTOUT;
}

// The reach is a fixed screen length converted through the current transform, so it has to be
// worked out again whenever the zoom may have changed and cannot be cached in millimetres.
float snapTolMm(PwInfo* pw)
{
    PwXform xf;
    pwXform(pw, &xf);
    return pwLenToMm(&xf, static_cast<float>(kPwSnapTol));
}

// Collects the positions of one sort of guide and returns how many were written, never more than
// max. Any wKind other than 0 counts as kind 1. Callers use kind 0 for x positions and kind 1 for
// y positions. A missing guide list gives 0.
int guidePositions(PwInfo* pw, int kind, float* out, int max)
{
    const GuideList* gl = jGDBPointXYG(pw->gdb);
    int n = 0;
    for (int i = 0; gl && i < gl->nCount && n < max; ++i)
        if ((gl->pItems[i].wKind ? 1 : 0) == kind)
            out[n++] = gl->pItems[i].fPos;
    return n;
}

// A point snapped to the grid and then to a near guide, as switched on.
void snapPoint(PwInfo* pw, float* x, float* y)
{
    if (pw->bSnapGrid) {
        const GridInfo* g = jGDBGetGrid(pw->gdb);
        if (g) {
            *x = pwSnapGrid(*x, g->fOriginX, g->fSpaceX);
            *y = pwSnapGrid(*y, g->fOriginY, g->fSpaceY);
        }
    }
    // Guides come after the grid and look at the point the grid has already moved, so a guide
    // within reach has the last word.
    if (pw->bSnapGuide) {
        float pos[256];
        int n = guidePositions(pw, 0, pos, 256);
        *x = pwSnapList(*x, pos, n, snapTolMm(pw), NULL);
        // The same buffer is filled again for the other axis, so the x result must be finished
        // before this call.
        n = guidePositions(pw, 1, pos, 256);
        *y = pwSnapList(*y, pos, n, snapTolMm(pw), NULL);
    }
}

// Offset of a dragged selection after snapping: the grid takes the selection's lower-left
// corner, a guide takes whichever edge comes within reach.
void snapOffset(PwInfo* pw, const PwRectF* r, float* dx, float* dy)
{
    // The snapped corner is turned back into an offset. With x0 = 12 and dx = 4 the corner would
    // land at 16; if the grid gives 15, dx becomes 15 - 12 = 3.
    if (pw->bSnapGrid) {
        const GridInfo* g = jGDBGetGrid(pw->gdb);
        if (g) {
            *dx = pwSnapGrid(r->x0 + *dx, g->fOriginX, g->fSpaceX) - r->x0;
            *dy = pwSnapGrid(r->y0 + *dy, g->fOriginY, g->fSpaceY) - r->y0;
        }
    }
    if (pw->bSnapGuide) {
        float pos[256];
        float tol = snapTolMm(pw);
        int hit = 0;
        int n = guidePositions(pw, 0, pos, 256);
        float s = pwSnapList(r->x0 + *dx, pos, n, tol, &hit);
        // The left edge has priority, and the right edge is tried only when the left found no
        // guide. The comma expression refills s and hit before hit is tested. The lower and upper
        // edges are treated the same way below.
        if (hit)
            *dx = s - r->x0;
        else if (s = pwSnapList(r->x1 + *dx, pos, n, tol, &hit), hit)
            *dx = s - r->x1;
        n = guidePositions(pw, 1, pos, 256);
        s = pwSnapList(r->y0 + *dy, pos, n, tol, &hit);
        if (hit)
            *dy = s - r->y0;
        else if (s = pwSnapList(r->y1 + *dy, pos, n, tol, &hit), hit)
            *dy = s - r->y1;
    }
}

// The signed GET_X_LPARAM and GET_Y_LPARAM matter here: while the mouse is captured the pointer
// can be left of or above the client area, and the coordinates are then negative.
void mmOf(PwInfo* pw, LPARAM lp, float* x, float* y)
{
    *x = pwMmX(pw, GET_X_LPARAM(lp));
    *y = pwMmY(pw, GET_Y_LPARAM(lp));
}

// The pair of floats lives on the stack, so its address is good only while the notification is
// being handled. The other notifications that pass local values work the same way.
void notifyCursor(PwInfo* pw, float x, float y)
{
    float pt[2] = {x, y};
    pwNotify(pw, JM_DOC_NOTIFYCURSOR, 0, reinterpret_cast<LPARAM>(pt));
}

// Sends four floats in the order left, lower edge, width, height. The width and height come out
// positive only if the rectangle is ordered, which is why callers with two loose corners go
// through pwRectOf first.
void notifyPosSize(PwInfo* pw, const PwRectF* r)
{
    float v[4] = {r->x0, r->y0, r->x1 - r->x0, r->y1 - r->y0};
    pwNotify(pw, JM_DOC_SHOWPOSSIZE, 0, reinterpret_cast<LPARAM>(v));
}

// ---- text input -------------------------------------------------------------------------------

void startText(PwInfo* pw, float x, float y)
{
    // Puts the whole typing state back to an empty new text at x, y. The host is asked for the
    // attributes first, and the defaults are used when it answers 0. Anything a caller wants to
    // differ, such as the edited object's id or a wrap frame, has to be set after this call.
    std::memset(&pw->tiText, 0, sizeof pw->tiText);
    if (!pwNotify(pw, JM_DOC_GETTEXTINFO, 0, reinterpret_cast<LPARAM>(&pw->tiText)))
        jTextInfoInitDefault(&pw->tiText);
    // The typed characters live in szText, so tiText carries attributes only and must not keep a
    // buffer pointer that belongs to someone else.
    pw->tiText.pszText = NULL;
    pw->tiText.nTextMax = 0;
    pw->tiText.x = x;
    pw->tiText.y = y;
    pw->bText = 1;
    // -1 marks a new text; an id of 0 or more means that an existing object is being edited.
    // commitText and cancelText both decide by this.
    pw->nTextEditId = -1;
    pw->fTextX = x;
    pw->fTextY = y;
    pw->fTextMtx[0] = pw->fTextMtx[3] = 1.0f;
    pw->fTextMtx[1] = pw->fTextMtx[2] = 0.0f;
    pw->nTextLen = 0;
    pw->nCaret = 0;
    pw->szText[0] = 0;
    pw->bLead = 0;
    pw->szComp[0] = 0;
    CreateCaret(pw->hWnd, NULL, 2, 16);
    pwInvalidateOverlay(pw);
}

// Starts editing the selected text and returns 1. It returns 0 and changes nothing unless exactly
// one object is selected and it is a text or a text frame.
int editText(PwInfo* pw)
{
    int* ids = NULL;
    int n = pwSelIds(pw, &ids);
    int id = n == 1 ? ids[0] : -1;
    if (ids)
        jObjIDClose(ids);
    if (id < 0)
        return 0;
    int type = jObjGetType(pw->gdb, id);
    if (type != DOBJ_TEXT && type != DOBJ_TEXTFRAME)
        return 0;
    TextRec* rec = static_cast<TextRec*>(jObjGetPos(pw->gdb, id));
    if (!rec)
        return 0;
    // startText resets the attributes, matrix, id and buffer, so it has to run before the object's
    // own values are copied over them.
    startText(pw, rec->ti.x, rec->ti.y);
    std::memcpy(&pw->tiText, &rec->ti, sizeof pw->tiText);
    pw->tiText.pszText = NULL;
    pw->tiText.nTextMax = 0;
    pw->nTextEditId = id;
    // The object's matrix replaces the identity set by startText, so the copy being edited keeps
    // the object's transformation.
    std::memcpy(pw->fTextMtx, rec->fMtx, sizeof pw->fTextMtx);
    if (rec->ti.pszText) {
        std::strncpy(pw->szText, rec->ti.pszText, kPwTextMax - 1);
        pw->szText[kPwTextMax - 1] = 0;
        pw->nTextLen = static_cast<int>(std::strlen(pw->szText));
        pw->nCaret = pw->nTextLen;  // typing goes on at the end
    }
    // The text tool window shows the attributes of the text being edited.
    pwNotify(pw, JM_DOC_SETTEXTINFO, 0, reinterpret_cast<LPARAM>(&rec->ti));
    pwInvalidate(pw);  // the object is drawn again without itself: only the copy being edited shows
    return 1;
}

// The text tool gives one text: when its input ends the selection tool is back.
void endTextTool(PwInfo* pw)
{
    if (pw->nTool == JM_VIEW_TOOL_NEWTEXT)
        pw->nTool = 0;
}

// Ends the typing state for both commit and cancel. It wipes the buffer and the edited id, so
// whatever is still needed from them must be read before this call.
void clearTextInput(PwInfo* pw)
{
    pw->bText = 0;
    DestroyCaret();
    pw->nTextLen = 0;
    pw->nCaret = 0;
    pw->szText[0] = 0;
    pw->szComp[0] = 0;
    pw->bLead = 0;
    pw->nTextEditId = -1;
    endTextTool(pw);
}

// Escape: nothing typed is kept; a text being edited stays as it was.
int cancelText(PwInfo* pw)
{
    // Has to be read before clearTextInput, which sets the id to -1.
    int edited = pw->nTextEditId >= 0;
    clearTextInput(pw);
    if (edited)
        pwInvalidate(pw);  // the hidden object shows again
    else
        pwInvalidateOverlay(pw);
    return 1;
}

// Inserts at the insertion point.
void appendText(PwInfo* pw, const char* s, int len)
{
    // An insertion that does not fit is refused as a whole, so a double-byte character or a CR LF
    // pair is never stored by halves. The >= keeps one byte for the terminator.
    if (len <= 0 || pw->nTextLen + len >= kPwTextMax)
        return;
    // The + 1 moves the terminator along with the tail. Inserting B into AC with the caret at 1
    // moves two bytes, C and the 0, from 1 to 2, and leaves ABC with a length of 3 and the caret
    // at 2.
    std::memmove(pw->szText + pw->nCaret + len, pw->szText + pw->nCaret,
                 static_cast<size_t>(pw->nTextLen - pw->nCaret + 1));
    std::memcpy(pw->szText + pw->nCaret, s, static_cast<size_t>(len));
    pw->nTextLen += len;
    pw->nCaret += len;
    pwInvalidateOverlay(pw);
}

// Length of the character at byte i: a line break and a double-byte character count as one.
int charLen(const PwInfo* pw, int i)
{
    // Zero at the end of the text makes the Right key stay put there and makes Delete ask for an
    // empty range, which removeText ignores.
    if (i >= pw->nTextLen)
        return 0;
    if (pw->szText[i] == '\r' && i + 1 < pw->nTextLen && pw->szText[i + 1] == '\n')
        return 2;
    if (jStrIsLead(static_cast<BYTE>(pw->szText[i])) && i + 1 < pw->nTextLen)
        return 2;
    return 1;
}

// Start of the character before byte i (text scanned from its start: trail bytes look like leads).
int charBefore(const PwInfo* pw, int at)
{
    // Walks whole characters from byte 0 and remembers the last start before at. For a double-byte
    // character followed by B, at = 3 gives 2 and at = 2 gives 0. At the start of the text it
    // gives 0.
    int i = 0, last = 0;
    while (i < at) {
        last = i;
        int n = charLen(pw, i);
        // Falls back to one byte so the loop moves on even where charLen gives 0.
        i += n > 0 ? n : 1;
    }
    return last;
}

// Removes the bytes from from up to but not including to. Both ends must be character boundaries,
// which callers get from charBefore and charLen. An empty or out-of-range request does nothing.
void removeText(PwInfo* pw, int from, int to)
{
    if (from < 0 || to > pw->nTextLen || to <= from)
        return;
    std::memmove(pw->szText + from, pw->szText + to, static_cast<size_t>(pw->nTextLen - to + 1));
    pw->nTextLen -= to - from;
    // The caret keeps its place in the remaining text. With bytes 2 to 4 removed, a caret at 6
    // goes to 4, one at 3 goes to 2 and one at 1 stays.
    if (pw->nCaret >= to)
        pw->nCaret -= to - from;
    else if (pw->nCaret > from)
        pw->nCaret = from;
    pwInvalidateOverlay(pw);
}

// Removes the character before the insertion point, double-byte characters whole.
void backspaceText(PwInfo* pw)
{
    if (pw->nCaret <= 0)
        return;
    removeText(pw, charBefore(pw, pw->nCaret), pw->nCaret);
}

// The arrow, Home, End and Delete keys while typing; 1 when the key was one of them.
int caretKey(PwInfo* pw, WPARAM vk)
{
    switch (vk) {
    case VK_LEFT:
        if (pw->nCaret > 0)
            pw->nCaret = charBefore(pw, pw->nCaret);
        break;
    case VK_RIGHT:
        pw->nCaret += charLen(pw, pw->nCaret);
        break;
    case VK_HOME: {
        int i = pw->nCaret;
        // Goes back until the byte before the caret is a line feed, or to the start of the text.
        // Testing single bytes is enough because a code page 932 trail byte is never as low as a
        // control character.
        while (i > 0 && pw->szText[i - 1] != '\n')
            i = charBefore(pw, i);
        pw->nCaret = i;
        break;
    }
    case VK_END:
        // Stops in front of the carriage return, so the caret stays on its line and does not land
        // between CR and LF.
        while (pw->nCaret < pw->nTextLen && pw->szText[pw->nCaret] != '\r')
            pw->nCaret += charLen(pw, pw->nCaret);
        break;
    case VK_DELETE:
        removeText(pw, pw->nCaret, pw->nCaret + charLen(pw, pw->nCaret));
        break;
    default:
        return 0;
    }
    pwInvalidateOverlay(pw);
    return 1;
}

// Distance from a point to a segment, squared.
double segDist2(float px, float py, const float seg[4])
{
    double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
    double l2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, held to 0..1 on the next
    // line so that points beyond an end measure to that end. For the segment (0,0)-(10,0) and the
    // point (13,4), t is 1.3, held to 1, and the result is 9 + 16 = 25. A segment of no length
    // uses its first point.
    double t = l2 > 0 ? ((px - seg[0]) * dx + (py - seg[1]) * dy) / l2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = seg[0] + t * dx - px, ey = seg[1] + t * dy - py;
    return ex * ex + ey * ey;
}

// A click on the text being typed puts the insertion point at the nearest character boundary;
// 0 when the point lies outside the text (then the click ends the input).
constexpr int kPwCaretClickMax = 2000;  // longer texts: every boundary would need a layout

// Tries every character boundary: the text is cut there, laid out in a temporary record, and the
// insertion mark at its end is measured against the click. Returns 1 when the click was within tol
// of the text's box, even if the caret did not move.
int placeCaretAt(PwInfo* pw, float mx, float my, float tol)
{
    if (pw->nTextLen > kPwCaretClickMax)
        return 0;
    TextRec* r = pwInputRecord(pw, pw->szText);
    if (!r)
        return 0;
    MinMax mm;
    float seg[4];
    int inside = 0;
    // The box has to be taken before the loop, because the loop replaces the record's text with
    // ever longer beginnings of it.
    if (jTextGetMinMax(r, &mm))
        inside = mx >= mm.x0 - tol && mx <= mm.x1 + tol && my >= mm.y0 - tol && my <= mm.y1 + tol;
    if (inside) {
        // The present caret is the fallback when no boundary yields a mark. A negative bestD means
        // nothing has been measured yet.
        int best = pw->nCaret;
        double bestD = -1;
        char save = 0;
        for (int i = 0;; i += charLen(pw, i)) {
            // szText is cut in place for one layout and restored at once, so charLen in the loop
            // header always sees the full text.
            save = pw->szText[i];
            pw->szText[i] = 0;
            jTextSetText(r, pw->szText);
            pw->szText[i] = save;
            if (jTextInsertMark(r, seg)) {
                double d = segDist2(mx, my, seg);
                if (bestD < 0 || d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            // The test stands after the measurement, so the boundary behind the last character is
            // tried too. An empty text gets exactly one round.
            if (i >= pw->nTextLen)
                break;
        }
        pw->nCaret = best;
        pwInvalidateOverlay(pw);
    }
    jTextClose(r);
    return inside;
}

// Takes typed input one byte at a time. A lead byte waits in bLead until its partner comes, so
// 0x83 followed by 0x41 goes into the text as one pair, and the caret never stands inside it.
void typeByte(PwInfo* pw, BYTE c)
{
    // Must be tested first: a trail byte can have a value that would otherwise pass for an
    // ordinary letter or for another lead byte.
    if (pw->bLead) {
        char two[2] = {static_cast<char>(pw->bLead), static_cast<char>(c)};
        pw->bLead = 0;
        appendText(pw, two, 2);
        return;
    }
    if (c == '\b') {
        backspaceText(pw);
        return;
    }
    if (c == '\r' || c == '\n') {  // Shift+Enter gives CR, Ctrl+Enter LF: a new line
        appendText(pw, "\r\n", 2);
        return;
    }
    // Other control characters, such as Tab or the codes of Ctrl with a letter, do not go into the
    // text.
    if (c < 0x20)
        return;
    if (jStrIsLead(c)) {
        pw->bLead = c;
        return;
    }
    char one = static_cast<char>(c);
    appendText(pw, &one, 1);
}

// Writes the typed text to the drawing and ends the input. Returns 1 only if the drawing changed.
// An edit that left the text as it was and a new text with nothing in it open no undo step.
int commitText(PwInfo* pw)
{
    pw->bText = 0;
    DestroyCaret();
    int done = 0;
    int edited = pw->nTextEditId >= 0;
    if (edited) {
        TextRec* rec = static_cast<TextRec*>(jObjGetPos(pw->gdb, pw->nTextEditId));
        const char* old = rec ? rec->ti.pszText : NULL;
        // A record without a buffer compares as an empty string.
        if (rec && std::strcmp(old ? old : "", pw->szText) != 0) {
            pwBeginStep(pw, kLabelTextEdit);
            // The step shares the records it keeps until they are written: fetch the record anew.
            rec = static_cast<TextRec*>(jObjGetPos(pw->gdb, pw->nTextEditId));
            if (pw->nTextLen == 0) {
                jEditDelete(pw->gdb, pw->nTextEditId);  // all typed away: the text goes
            } else if (rec) {
                // The record gets its new text first, and only then is the object relocated in the
                // database.
                jTextSetText(rec, pw->szText);
                jTextRelocate(pw->gdb, pw->nTextEditId);
            }
            done = 1;
        }
    } else if (pw->nTextLen > 0) {
        // The record is a temporary of this function, handed to jTextCreate and closed whether or
        // not an object came of it.
        TextRec* rec = jTextOpen(pw->nTextLen + 16);
        if (rec) {
            // The attributes come from the host; the text buffer stays the record's own.
            char* own = rec->ti.pszText;
            // Copying the TextInfo overwrites pszText and nTextMax with the cleared values from
            // tiText, so the record's own pair is saved first and put back afterwards.
            int max = rec->ti.nTextMax;
            std::memcpy(&rec->ti, &pw->tiText, sizeof(TextInfo));
            rec->ti.pszText = own;
            rec->ti.nTextMax = max;
            rec->ti.x = pw->fTextX;
            rec->ti.y = pw->fTextY;
            jTextSetText(rec, pw->szText);
            pwBeginStep(pw, kLabelText);
            int id = jTextCreate(pw->gdb, rec);
            jTextClose(rec);
            if (id >= 0) {
                jObjDownFlg(pw->gdb, id, DFLG_NEW);
                pwSelectOne(pw, id, 0);
                done = 1;
            }
        }
    }
    // Comes after the last use of nTextLen, szText and nTextEditId, and before the redraw, which
    // must no longer find the object marked as being edited.
    clearTextInput(pw);
    if (done)
        pwChanged(pw);
    else if (edited)
        pwInvalidate(pw);  // unchanged: the object hidden while it was edited shows again
    else
        pwInvalidateOverlay(pw);
    return done;
}

// Takes finished characters into the text and keeps the unfinished ones in szComp. One message can
// carry both; the result goes in first, then szComp is filled with what is still being composed.
void imeComposition(PwInfo* pw, LPARAM flags)
{
    HIMC imc = ImmGetContext(pw->hWnd);
    if (!imc)
        return;
    if (flags & GCS_RESULTSTR) {
        char buf[512];
        // The call returns a byte count and does not terminate the string. It gives 0 for nothing
        // and a negative number for an error, so only a positive count is used.
        LONG n = ImmGetCompositionStringA(imc, GCS_RESULTSTR, buf, sizeof buf - 1);
        if (n > 0)
            appendText(pw, buf, static_cast<int>(n));
        pw->szComp[0] = 0;
    }
    if (flags & GCS_COMPSTR) {
        LONG n = ImmGetCompositionStringA(imc, GCS_COMPSTR, pw->szComp, sizeof pw->szComp - 1);
        // Terminates the string at its length, or empties it when the count is zero or an error.
        // The size passed above leaves room for this byte.
        pw->szComp[n > 0 ? n : 0] = 0;
    }
    ImmReleaseContext(pw->hWnd, imc);
    pwInvalidateOverlay(pw);
}

// ---- gestures ---------------------------------------------------------------------------------

void beginGestureStep(PwInfo* pw, const char* label)
{
    if (!pw->bUndoOpen) {
        pwBeginStep(pw, label);
        pw->bUndoOpen = 1;
    }
}

// Millimetres grow upwards and pixels downwards, so the top in pixels comes from y1 and the bottom
// from y0.
void selPixelRect(PwInfo* pw, const PwRectF* r, float* l, float* t, float* rr, float* b)
{
    *l = static_cast<float>(pwPxX(pw, r->x0));
    *rr = static_cast<float>(pwPxX(pw, r->x1));
    *t = static_cast<float>(pwPxY(pw, r->y1));
    *b = static_cast<float>(pwPxY(pw, r->y0));
}

// Angle of a point about the rotation centre, degrees counter-clockwise (y upwards).
float angleOf(PwInfo* pw, float x, float y)
{
    return static_cast<float>(std::atan2(y - pw->fRotCy, x - pw->fRotCx) * 180.0 / 3.14159265358979);
}

// Finds a selected object whose rectangle contains the point, for objects that the normal hit test
// misses inside their outline. The search runs from the end of the list, so of overlapping
// rectangles the later one wins. Gives -1 for none.
int selectedFrameAt(PwInfo* pw, float mx, float my, float tol)
{
    int* ids = NULL;
    int n = pwSelIds(pw, &ids);
    int found = -1;
    for (int i = n - 1; i >= 0 && found < 0; --i) {
        PwRectF r;
        if (pwObjRect(pw, ids[i], &r) && pwRectHas(&r, mx, my, tol))
            found = ids[i];
    }
    if (ids)
        jObjIDClose(ids);
    return found;
}

// Works in pixels, so the handles keep the same grab size at every zoom. Gives -1 when nothing is
// selected or no handle is near.
int handleUnder(PwInfo* pw, int px, int py)
{
    PwRectF r;
    if (!pwSelRect(pw, &r))
        return -1;
    float l, t, rr, b;
    selPixelRect(pw, &r, &l, &t, &rr, &b);
    return pwHandleHit(l, t, rr, b, static_cast<float>(px), static_cast<float>(py), static_cast<float>(kPwHandleTol));
}

void onButtonDown(PwInfo* pw, WPARAM keys, LPARAM lp)
{
    SetFocus(pw->hWnd);
    float mx, my;
    mmOf(pw, lp, &mx, &my);
    pw->ptDown.x = pw->ptLast.x = GET_X_LPARAM(lp);
    pw->ptDown.y = pw->ptLast.y = GET_Y_LPARAM(lp);
    // Each gesture starts with nothing applied. The later steps work with differences from these
    // totals, and the scale starts at 1 because it is divided by, not subtracted.
    pw->bUndoOpen = 0;
    pw->fAppliedDx = pw->fAppliedDy = 0.0f;
    pw->fPendDx = pw->fPendDy = 0.0f;
    pw->fAppliedSx = pw->fAppliedSy = 1.0f;
    if (pw->bText) {
        PwXform cx;
        pwXform(pw, &cx);
        // A click inside the text being typed only moves the caret. Any other click finishes the
        // text and then goes on as a normal press.
        if (placeCaretAt(pw, mx, my, pwLenToMm(&cx, static_cast<float>(kPwHitTol))))
            return;
        commitText(pw);
    }
    // The vector edit is offered the press before the tools. When it takes it, the capture is set
    // here only if it began a drag.
    if (pwVeditButtonDown(pw, keys, pw->ptDown.x, pw->ptDown.y)) {
        if (pw->nDrag != PD_NONE)
            SetCapture(pw->hWnd);
        return;
    }
    int tool = pw->nTool;
    PwXform xf;
    pwXform(pw, &xf);
    float tol = pwLenToMm(&xf, static_cast<float>(kPwHitTol));
    if (tool == 0) {
        int h = handleUnder(pw, pw->ptDown.x, pw->ptDown.y);
        // rcStart stays as it was at the press for the whole gesture; scales and offsets are
        // worked out from it, not from the selection as it changes.
        if (h >= 0 && pwSelRect(pw, &pw->rcStart)) {
            pw->nHandle = h;
            // Even handle numbers are the corners, as the cursor table in setCursor shows. Ctrl on
            // a corner rotates, while Ctrl on a side handle still resizes.
            if ((keys & MK_CONTROL) && (h & 1) == 0) {
                pw->nDrag = PD_ROTATE;
                // The centre is fixed at the press. The selection's box changes as it turns, and a
                // centre taken from it each time would wander.
                pw->fRotCx = (pw->rcStart.x0 + pw->rcStart.x1) * 0.5f;
                pw->fRotCy = (pw->rcStart.y0 + pw->rcStart.y1) * 0.5f;
                pw->fRotStart = angleOf(pw, mx, my);
                pw->fRotApplied = 0.0f;
            } else {
                pw->nDrag = PD_RESIZE;
            }
        } else {
            int id = pwHitTest(pw, mx, my, tol);
            if (id < 0 && !(keys & MK_SHIFT))
                id = selectedFrameAt(pw, mx, my, tol);  // a selected outline is grabbed anywhere inside
            pw->nHitId = id;
            if (id >= 0) {
                // An object that is already selected keeps the whole selection when pressed
                // without Shift, so that several can be dragged together. Narrowing to the one
                // object waits for the release in onButtonUp.
                int wasSel = (jObjGetFlg(pw->gdb, id) & DFLG_SELECTED) != 0;
                if (keys & MK_SHIFT) {
                    pwSelectOne(pw, id, 1);
                    pwSelChanged(pw);
                } else if (!wasSel) {
                    pwSelectOne(pw, id, 0);
                    pwSelChanged(pw);
                }
                // The flag is read again because the Shift click may have left the object
                // unselected; then there is nothing to drag.
                if (jObjGetFlg(pw->gdb, id) & DFLG_SELECTED) {
                    pwSelRect(pw, &pw->rcStart);
                    pw->nDrag = PD_PENDING;
                } else {
                    pw->nDrag = PD_NONE;
                }
            } else {
                if (!(keys & MK_SHIFT) && pwSelCount(pw) > 0) {
                    pwSelectNone(pw);
                    pwSelChanged(pw);
                }
                pw->nDrag = PD_RUBBER;
            }
        }
    } else if (isShapeTool(tool)) {
        snapPoint(pw, &mx, &my);
        pw->nDrag = PD_CREATE;
        pw->nPts = 2;
        pw->pts[0].x = pw->pts[1].x = mx;
        pw->pts[0].y = pw->pts[1].y = my;
    } else if (isPointTool(tool)) {
        snapPoint(pw, &mx, &my);
        // The first click stores its point and a follower on top of it. Each later click adds
        // another follower and so leaves the former one fixed. After three clicks nPts is 4: three
        // fixed points and the one that moves.
        if (pw->nPts == 0) {
            pw->pts[0].x = mx;
            pw->pts[0].y = my;
            pw->nPts = 1;
        }
        if (pw->nPts < kPwMaxPoints) {
            pw->pts[pw->nPts].x = mx;  // the point that follows the pointer
            pw->pts[pw->nPts].y = my;
            ++pw->nPts;
        }
        pw->nDrag = PD_NONE;
    } else if (tool == JM_VIEW_TOOL_FREEHAND) {
        pw->nDrag = PD_FREEHAND;
        pw->nPts = 1;
        pw->pts[0].x = mx;
        pw->pts[0].y = my;
    } else if (tool == JM_VIEW_TOOL_NEWTEXT) {
        pw->nDrag = PD_TEXTBOX;
    } else if (tool == JM_VIEW_TOOL_HANDSCROLL) {
        pw->nDrag = PD_HAND;
    } else if (tool == JM_VIEW_TOOL_ZOOM) {
        pwZoom(pw, (keys & MK_SHIFT) ? 1.0f / kPwZoomStep : kPwZoomStep, pw->ptDown.x, pw->ptDown.y);
        pw->nDrag = PD_NONE;
    } else if (tool == JM_VIEW_SETORIGINTOOL) {
        snapPoint(pw, &mx, &my);
        float d[2] = {mx, my};
        // Setting the origin is a single use of the tool, so the selection tool is back before the
        // host is told.
        pwSetTool(pw, 0);
        pwNotify(pw, JM_DOC_SHIFTORIGIN, 0, reinterpret_cast<LPARAM>(d));
        pw->nDrag = PD_NONE;
    } else {
        pw->nDrag = PD_NONE;
    }
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    if (pw->nDrag != PD_NONE)
        SetCapture(pw->hWnd);
}

void onMouseMove(PwInfo* pw, WPARAM keys, LPARAM lp)
{
    float mx, my;
    mmOf(pw, lp, &mx, &my);
    int px = GET_X_LPARAM(lp), py = GET_Y_LPARAM(lp);
    notifyCursor(pw, mx, my);
    // The offset is the total since the press, not the step since the last move, so snapping and
    // rounding do not add up during the drag.
    float dmx = mx - pwMmX(pw, pw->ptDown.x);
    float dmy = my - pwMmY(pw, pw->ptDown.y);
    switch (pw->nDrag) {
    case PD_VPOINTS:
    case PD_VRUBBER:
        pwVeditMove(pw, keys, px, py);
        break;
    case PD_PENDING:
        // Until the pointer has gone kPwDragThreshold pixels in one direction the press still
        // counts as a click. Once it has, this same move goes on into PD_MOVE.
        if (std::abs(px - pw->ptDown.x) < kPwDragThreshold && std::abs(py - pw->ptDown.y) < kPwDragThreshold)
            break;
        pw->nDrag = PD_MOVE;
        pwDragBegin(pw);
        // fall through
    case PD_MOVE: {
        float dx = dmx, dy = dmy;
        snapOffset(pw, &pw->rcStart, &dx, &dy);
        // Only the wanted offset is noted here. With layers the overlay alone is redrawn and the
        // objects are moved later by pwFlushDrag; without them they are moved and redrawn at once.
        if (dx != pw->fPendDx || dy != pw->fPendDy) {
            pw->fPendDx = dx;
            pw->fPendDy = dy;
            if (pw->bLayers) {
                pwInvalidateOverlay(pw);  // the objects follow when the drag ends or someone asks
            } else {
                pwFlushDrag(pw);
                pwInvalidate(pw);
            }
        }
        float pos[2] = {pw->rcStart.x0 + dx, pw->rcStart.y0 + dy};
        pwNotify(pw, JM_DOC_SHOWCURSORPOS, 0, reinterpret_cast<LPARAM>(pos));
        break;
    }
    case PD_RESIZE: {
        float sx = mx, sy = my;
        snapPoint(pw, &sx, &sy);
        float ax, ay, scx, scy;
        PwXform xf;
        pwXform(pw, &xf);
        pwHandleScale(pw->nHandle, &pw->rcStart, sx, sy, pwLenToMm(&xf, 1.0f), &ax, &ay, &scx, &scy);
        if (scx != pw->fAppliedSx || scy != pw->fAppliedSy) {
            beginGestureStep(pw, kLabelResize);
            // pwHandleScale gives the scale against rcStart, but the objects already carry the
            // applied part, so only the quotient is passed on. From 1.5 to 1.8 the selection is
            // scaled by 1.2.
            pwResizeSel(pw, ax, ay, scx / pw->fAppliedSx, scy / pw->fAppliedSy);
            pw->fAppliedSx = scx;
            pw->fAppliedSy = scy;
            pwInvalidate(pw);
        }
        PwRectF now;
        if (pwSelRect(pw, &now))
            notifyPosSize(pw, &now);
        break;
    }
    case PD_ROTATE: {
        float a = angleOf(pw, mx, my) - pw->fRotStart;
        // Brings the turn into the range above -180 up to 180. A start at 170 and a pointer now at
        // -170 give -340, which becomes 20, so crossing the ±180 line causes no jump.
        while (a > 180.0f)
            a -= 360.0f;
        while (a <= -180.0f)
            a += 360.0f;
        if (keys & MK_SHIFT)
            a = std::round(a / 15.0f) * 15.0f;  // Shift holds the turn to steps of 15 degrees
        if (a != pw->fRotApplied) {
            beginGestureStep(pw, kLabelRotate);
            int* ids = NULL;
            int n = pwSelIds(pw, &ids);
            // The objects already carry fRotApplied, so only the difference is turned. Going from
            // 30 to 45 degrees rotates them by 15.
            for (int i = 0; i < n; ++i)
                jEditRotate(pw->gdb, ids[i], pw->fRotCx, pw->fRotCy, a - pw->fRotApplied);
            if (ids)
                jObjIDClose(ids);
            pw->fRotApplied = a;
            pwInvalidate(pw);
        }
        pwNotify(pw, JM_DOC_SHOWVALUE, 0, reinterpret_cast<LPARAM>(&a));
        break;
    }
    case PD_RUBBER:
    case PD_TEXTBOX:
        pw->ptLast.x = px;
        pw->ptLast.y = py;
        pwInvalidateOverlay(pw);
        break;
    case PD_CREATE: {
        float sx = mx, sy = my;
        snapPoint(pw, &sx, &sy);
        pw->pts[1].x = sx;
        pw->pts[1].y = sy;
        PwRectF r = pwRectOf(pw->pts[0].x, pw->pts[0].y, sx, sy);
        notifyPosSize(pw, &r);
        if (pw->nTool == JM_VIEW_TOOL_LINE) {
            float deg = static_cast<float>(std::atan2(sy - pw->pts[0].y, sx - pw->pts[0].x) * 180.0 / 3.14159265358979);
            pwNotify(pw, JM_DOC_SHOWVALUE, 0, reinterpret_cast<LPARAM>(&deg));
        }
        pwInvalidateOverlay(pw);
        break;
    }
    case PD_FREEHAND:
        // Takes no more points once the array is full, and none for a move of less than 2 pixels
        // in both directions.
        if (pw->nPts < kPwMaxPoints &&
            (std::abs(px - pw->ptLast.x) >= 2 || std::abs(py - pw->ptLast.y) >= 2)) {
            pw->pts[pw->nPts].x = mx;
            pw->pts[pw->nPts].y = my;
            ++pw->nPts;
            pwInvalidateOverlay(pw);
        }
        break;
    case PD_HAND:
        // Scrolls by the step since the last move, so ptLast may be updated only after the switch.
        pwScroll(pw, pw->ptLast.x - px, pw->ptLast.y - py);
        break;
    default:
        // The point tools hold no drag state, so their follower, the last entry of pts, is moved
        // here.
        if (isPointTool(pw->nTool) && pw->nPts > 1) {
            float sx = mx, sy = my;
            snapPoint(pw, &sx, &sy);
            pw->pts[pw->nPts - 1].x = sx;
            pw->pts[pw->nPts - 1].y = sy;
            pwInvalidateOverlay(pw);
        }
        break;
    }
    (void)keys;
    if (pw->nDrag != PD_RUBBER && pw->nDrag != PD_TEXTBOX && pw->nDrag != PD_VRUBBER) {
        pw->ptLast.x = px;
        pw->ptLast.y = py;
    }
}

// Finishes the gesture that nDrag names. pwEndInput also calls this with the last pointer position
// when a command cuts a gesture short.
void onButtonUp(PwInfo* pw, WPARAM keys, LPARAM lp)
{
    int drag = pw->nDrag;
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away; with
    // nDrag still set, that handler would take the release for a lost mouse and end the gesture
    // itself.
    pw->nDrag = PD_NONE;
    if (GetCapture() == pw->hWnd)
        ReleaseCapture();
    int px = GET_X_LPARAM(lp), py = GET_Y_LPARAM(lp);
    switch (drag) {
    case PD_VPOINTS:
    case PD_VRUBBER:
        pw->nDrag = drag;
        pwVeditButtonUp(pw, keys, px, py);
        break;
    case PD_PENDING:
        // A plain click on one of several selected objects keeps just that one.
        if (!(keys & MK_SHIFT) && pw->nHitId >= 0 && pwSelCount(pw) > 1) {
            pwSelectOne(pw, pw->nHitId, 0);
            pwSelChanged(pw);
        }
        break;
    case PD_MOVE:
    case PD_RESIZE:
    case PD_ROTATE:
        // pwFlushDrag acts only while nDrag is PD_MOVE, so the state is put back for that one
        // call. For a resize or a turn it returns at once, since their changes are already
        // applied.
        pw->nDrag = drag;
        pwFlushDrag(pw);
        pw->nDrag = PD_NONE;
        pwDragEnd(pw);
        // bUndoOpen is set only when something was really changed, so a drag that came to nothing
        // is not reported.
        if (pw->bUndoOpen)
            pwChanged(pw);
        break;
    case PD_RUBBER: {
        pwInvalidateOverlay(pw);
        // Too small to be a band: it was a click on empty ground, and the press has already dealt
        // with the selection.
        if (std::abs(px - pw->ptDown.x) < kPwDragThreshold && std::abs(py - pw->ptDown.y) < kPwDragThreshold)
            break;
        PwRectF band = pwRectOf(pwMmX(pw, pw->ptDown.x), pwMmY(pw, pw->ptDown.y), pwMmX(pw, px), pwMmY(pw, py));
        pwSelectBand(pw, &band, (keys & MK_SHIFT) != 0);
        pwSelChanged(pw);
        break;
    }
    case PD_TEXTBOX: {
        float x0 = pwMmX(pw, pw->ptDown.x), y0 = pwMmY(pw, pw->ptDown.y);
        float x1 = pwMmX(pw, px), y1 = pwMmY(pw, py);
        snapPoint(pw, &x0, &y0);
        snapPoint(pw, &x1, &y1);
        // Judged by the raw pointer positions, not the snapped corners, so snapping cannot turn a
        // click into a frame or a drag into a click.
        int dragged = std::abs(px - pw->ptDown.x) >= kPwDragThreshold || std::abs(py - pw->ptDown.y) >= kPwDragThreshold;
        if (!dragged) {
            // On an existing text the tool edits it rather than starting another on top.
            PwXform xf;
            pwXform(pw, &xf);
            int hit = pwHitTest(pw, pwMmX(pw, pw->ptDown.x), pwMmY(pw, pw->ptDown.y),
                                pwLenToMm(&xf, static_cast<float>(kPwHitTol)));
            int type = hit >= 0 ? jObjGetType(pw->gdb, hit) : 0;
            if (type == DOBJ_TEXT || type == DOBJ_TEXTFRAME) {
                pwSelectOne(pw, hit, 0);
                pwSelChanged(pw);
                if (editText(pw))
                    break;
            }
            startText(pw, x0, y0);
            break;
        }
        // A frame: the text starts at its top-left corner and wraps at its width.
        PwRectF r = pwRectOf(x0, y0, x1, y1);
        // startText resets tiText, so the frame is set after it. The frame is relative to the
        // starting point: a drag from (20,80) to (60,50) starts the text at (20,80) with a frame
        // 40 wide and 30 high.
        startText(pw, r.x0, r.y1);
        pw->tiText.bAutoWrap = 1;
        pw->tiText.fFrameX0 = 0.0f;
        pw->tiText.fFrameY0 = 0.0f;
        pw->tiText.fFrameX1 = r.x1 - r.x0;
        pw->tiText.fFrameY1 = r.y1 - r.y0;
        break;
    }
    case PD_CREATE: {
        // The size is taken from the snapped points, so a drag whose two ends snap to the same
        // place makes no shape.
        int ax = pwPxX(pw, pw->pts[0].x), ay = pwPxY(pw, pw->pts[0].y);
        int bx = pwPxX(pw, pw->pts[1].x), by = pwPxY(pw, pw->pts[1].y);
        pw->nPts = 0;
        if (std::abs(bx - ax) < kPwDragThreshold && std::abs(by - ay) < kPwDragThreshold) {
            pwInvalidateOverlay(pw);
            break;
        }
        pwBeginStep(pw, kLabelShape);
        if (pwCreateShape(pw, pw->nTool, pw->pts, 2) >= 0)
            pwChanged(pw);
        break;
    }
    case PD_FREEHAND: {
        int n = pw->nPts;
        pw->nPts = 0;
        // A single point is no stroke, so a click with the freehand tool leaves nothing and opens
        // no step.
        if (n >= 2) {
            pwBeginStep(pw, kLabelShape);
            if (pwCreateShape(pw, JM_VIEW_TOOL_FREEHAND, pw->pts, n) >= 0)
                pwChanged(pw);
        }
        pwInvalidateOverlay(pw);
        break;
    }
    }
    pw->bUndoOpen = 0;
}

// Escape during a drag puts everything back where the press found it.
int cancelDrag(PwInfo* pw)
{
    int drag = pw->nDrag;
    if (drag == PD_NONE)
        return 0;
    if (drag == PD_VPOINTS)
        pwVeditMove(pw, 0, pw->ptDown.x, pw->ptDown.y);  // the points back where they were picked up
    // Cleared before ReleaseCapture for the same reason as in onButtonUp: the capture message must
    // not find a gesture still running.
    pw->nDrag = PD_NONE;
    if (GetCapture() == pw->hWnd)
        ReleaseCapture();
    // Only the applied part is taken back. If 5 mm were applied and 8 mm are pending, the objects
    // go back by 5 and the rest is dropped. With nothing applied no step is open and no move is
    // needed.
    if (drag == PD_MOVE && pw->bUndoOpen)
        pwMoveSel(pw, -pw->fAppliedDx, -pw->fAppliedDy);
    else if (drag == PD_ROTATE && pw->bUndoOpen) {
        int* ids = NULL;
        int n = pwSelIds(pw, &ids);
        for (int i = 0; i < n; ++i)
            jEditRotate(pw->gdb, ids[i], pw->fRotCx, pw->fRotCy, -pw->fRotApplied);
        if (ids)
            jObjIDClose(ids);
    } else if (drag == PD_RESIZE && pw->bUndoOpen) {
        float ax, ay, scx, scy;
        // Called only for the fixed point ax, ay. The pointer position passed is a dummy and the
        // scales that come back are not used; the inverse of the applied scale does the work, so
        // 1.25 is undone by 0.8.
        pwHandleScale(pw->nHandle, &pw->rcStart, 0.0f, 0.0f, 0.0f, &ax, &ay, &scx, &scy);
        pwResizeSel(pw, ax, ay, 1.0f / pw->fAppliedSx, 1.0f / pw->fAppliedSy);
    }
    pwDragEnd(pw);
    pw->bUndoOpen = 0;
    pw->nPts = 0;
    pwInvalidate(pw);
    return 1;
}

int setCursor(PwInfo* pw)
{
    LPCSTR id = IDC_ARROW;
    POINT pt;
    // WM_SETCURSOR carries no coordinates, so the position is asked for.
    GetCursorPos(&pt);
    ScreenToClient(pw->hWnd, &pt);
    if (pw->nTool == JM_VIEW_TOOL_NEWTEXT || pw->bText)
        id = IDC_IBEAM;
    else if (pw->nTool == JM_VIEW_TOOL_HANDSCROLL)
        id = IDC_HAND;
    else if (pw->nTool != 0)
        id = IDC_CROSS;
    else {
        // During a resize the grabbed handle decides, because snapping can leave the pointer away
        // from the handle it is moving.
        int h = pw->nDrag == PD_RESIZE ? pw->nHandle : handleUnder(pw, pt.x, pt.y);
        // Indexed by handle number going round the box, so opposite handles, four apart, share a
        // shape.
        static const LPCSTR kSize[8] = {IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                                        IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
        if (h >= 0)
            id = kSize[h];
        else if (pw->nDrag == PD_MOVE)
            id = IDC_SIZEALL;
    }
    SetCursor(LoadCursor(NULL, id));
    return 1;
}

void onWheel(PwInfo* pw, WPARAM wp, LPARAM lp)
{
    // The wheel is ignored during a drag, while typing and while points are being collected,
    // because scrolling or zooming would move the drawing under the unfinished input.
    if (pwIsBusy(pw))
        return;
    int delta = GET_WHEEL_DELTA_WPARAM(wp);
    UINT keys = GET_KEYSTATE_WPARAM(wp);
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // Wheel messages give screen coordinates, unlike the other mouse messages handled here; pwZoom
    // needs client ones.
    ScreenToClient(pw->hWnd, &pt);
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    int notches = delta / WHEEL_DELTA;
    // Fine wheels send less than one full notch at a time, which the division rounds to 0. A delta
    // of 40 then counts as one notch and -40 as one the other way.
    if (notches == 0)
        notches = delta > 0 ? 1 : -1;
    if (keys & MK_SHIFT) {
        pwScroll(pw, notches * (rc.right / 20 > 0 ? rc.right / 20 : 1), 0);
    } else if (keys & MK_CONTROL) {
        // Each notch multiplies the zoom, so two notches give the step squared, and turning the
        // wheel back gives its inverse.
        float f = std::pow(kPwZoomStep, static_cast<float>(notches));
        pwZoom(pw, f, pt.x, pt.y);
    } else {
        // One notch is a twentieth of the client height but at least one pixel. A 600 pixel window
        // scrolls by 30.
        pwScroll(pw, 0, -notches * (rc.bottom / 20 > 0 ? rc.bottom / 20 : 1));
    }
}

}  // namespace

// Brings the dragged objects to where the pointer took them (a move drag shows them there before
// the drawing follows).
void pwFlushDrag(PwInfo* pw)
{
    if (pw->nDrag != PD_MOVE)
        return;
    // Moves by what is pending less what is already applied, so repeated calls are harmless: with
    // 5 applied and 8 pending the objects move by 3, and a second call finds 0 and returns.
    float ix = pw->fPendDx - pw->fAppliedDx, iy = pw->fPendDy - pw->fAppliedDy;
    if (ix == 0.0f && iy == 0.0f)
        return;
    beginGestureStep(pw, kLabelMove);
    pwMoveSel(pw, ix, iy);
    pw->fAppliedDx = pw->fPendDx;
    pw->fAppliedDy = pw->fPendDy;
}

// A press that has not yet become a drag does not count as busy. An unfinished polyline or curve
// does, although no button is held.
int pwIsBusy(PwInfo* pw)
{
    return pw->bText || (pw->nDrag != PD_NONE && pw->nDrag != PD_PENDING) || (isPointTool(pw->nTool) && pw->nPts > 0);
}

void pwSetTool(PwInfo* pw, int tool)
{
    // Open input is finished while nTool still holds the old tool, because the point tools create
    // their shape by that value.
    pwEndInput(pw);
    if (pw->nVedit)
        pwVeditEnd(pw, 1);  // a drawing tool ends the vector edit, keeping it
    pw->nTool = tool;
    pw->nPts = 0;
    pwInvalidateOverlay(pw);
}

// Finishes whatever is open: first the drag, then the text, then the collected points. The text
// comes after the drag because releasing a text box starts a text input. A text that is committed
// sets the result by itself.
int pwEndInput(PwInfo* pw)
{
    int done = 0;
    if (pw->nDrag != PD_NONE) {
        // A command in the middle of a gesture finishes it where the pointer was last.
        int drag = pw->nDrag;
        onButtonUp(pw, 0, MAKELPARAM(pw->ptLast.x, pw->ptLast.y));
        done = drag != PD_PENDING && drag != PD_HAND;
    }
    if (pw->bText)
        done = commitText(pw);
    if (isPointTool(pw->nTool) && pw->nPts > 0) {
        // The last point follows the pointer; it counts only when it lies apart from the one before.
        int n = pw->nPts;
        // After a double-click the follower usually lies on the last fixed point and is dropped.
        // With clicks at A and B and the follower still at B, n goes from 3 to 2. A single click
        // is left with 1 point and makes no shape.
        if (n >= 2 && pw->pts[n - 1].x == pw->pts[n - 2].x && pw->pts[n - 1].y == pw->pts[n - 2].y)
            --n;
        pw->nPts = 0;
        if (n >= 2) {
            pwBeginStep(pw, kLabelShape);
            if (pwCreateShape(pw, pw->nTool, pw->pts, n) >= 0) {
                pwChanged(pw);
                done = 1;
            }
        }
        pwInvalidateOverlay(pw);
    }
    return done;
}

int pwCancelInput(PwInfo* pw)
{
    return cancelDrag(pw);
}

// Central entry for the view's input. handled starts as 1, and a message that still needs other
// processing sets it back to 0, even if something was done for it here.
LRESULT pwInputMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled)
{
    *handled = 1;
    if (isTool(msg)) {
        // Choosing the hand tool while it is active switches back to the selection tool. The other
        // tools simply stay chosen.
        pwSetTool(pw, pw->nTool == static_cast<int>(msg) && msg == JM_VIEW_TOOL_HANDSCROLL ? 0 : static_cast<int>(msg));
        return 1;
    }
    if (msg >= JM_VIEW_VEDIT_POINTSELECT && msg <= JM_VIEW_VEDIT_CANCEL) {
        LRESULT r = pwVeditMessage(pw, msg, wp, lp, handled);
        // A message of this range that the vector edit does not take is still reported as handled,
        // with the result 0.
        if (*handled)
            return r;
        *handled = 1;
        return 0;
    }
    switch (msg) {
    case JM_VIEW_CROSSCURSOR:
        return isShapeTool(pw->nTool) || isPointTool(pw->nTool) || pw->nTool == JM_VIEW_TOOL_FREEHAND ? 8 : 0;
    case JM_VIEW_GETTOOL: {
        ViewToolRecord* t = reinterpret_cast<ViewToolRecord*>(lp);
        if (!t)
            return 0;
        t->nState = pw->nTool ? JM_VIEW_ENDINPUT : 0;
        t->nReserved = 0;
        t->nTool = pw->nTool;
        return 1;
    }
    case JM_VIEW_TEXTEDIT:
    case JM_VIEW_EDITOBJECT:
        // Whatever is open is finished first, since startText would overwrite the state of a text
        // still being typed.
        pwEndInput(pw);
        return editText(pw);
    case WM_LBUTTONDOWN:
        onButtonDown(pw, wp, lp);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (isPointTool(pw->nTool)) {
            pwEndInput(pw);
        } else if (pw->nTool == 0) {
            onButtonDown(pw, wp, lp);
            // The press has just selected the object, so editText can find it. nDrag is cleared so
            // that the pointer cannot drag the object while its text is edited; the release that
            // follows then only gives the capture back.
            if (pw->nDrag == PD_PENDING && editText(pw))
                pw->nDrag = PD_NONE;
        } else {
            onButtonDown(pw, wp, lp);
        }
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(pw, wp, lp);
        return 0;
    case WM_LBUTTONUP:
        onButtonUp(pw, wp, lp);
        return 0;
    case WM_CAPTURECHANGED:
        // lp names the window that gets the capture. The gesture ends here only if that is another
        // window or none and a drag is still running, which is not so after a normal release.
        if (reinterpret_cast<HWND>(lp) != pw->hWnd && pw->nDrag != PD_NONE) {
            // Lost the mouse mid-gesture: keep what was done as one step.
            pwFlushDrag(pw);
            int drag = pw->nDrag;
            pw->nDrag = PD_NONE;
            pwDragEnd(pw);
            if ((drag == PD_MOVE || drag == PD_RESIZE || drag == PD_ROTATE) && pw->bUndoOpen)
                pwChanged(pw);
            pw->bUndoOpen = 0;
            pwInvalidateOverlay(pw);
        }
        return 0;
    case WM_RBUTTONDOWN: {
        SetFocus(pw->hWnd);
        if (pw->nDrag != PD_NONE || pw->bText || pw->nPts > 0)
            pwEndInput(pw);
        float mx, my;
        mmOf(pw, lp, &mx, &my);
        PwXform xf;
        pwXform(pw, &xf);
        int id = pwHitTest(pw, mx, my, pwLenToMm(&xf, static_cast<float>(kPwHitTol)));
        // A right click on a selected object keeps the whole selection, so the menu can apply to
        // all of it. On an unselected one it selects just that.
        if (id >= 0 && !(jObjGetFlg(pw->gdb, id) & DFLG_SELECTED)) {
            pwSelectOne(pw, id, 0);
            pwSelChanged(pw);
        }
        return 0;
    }
    case WM_RBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
        ClientToScreen(pw->hWnd, &pt);
        pwNotify(pw, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pw->hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_MOUSEWHEEL:
        onWheel(pw, wp, lp);
        return 0;
    case WM_SETCURSOR:
        // Borders and scroll bars keep their standard cursors, because only the client area is
        // handled here.
        if (LOWORD(lp) == HTCLIENT)
            return setCursor(pw);
        *handled = 0;
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE) {
            // Each press of Escape takes back one level, in this order: drag, text, collected
            // points, vector edit, tool, selection.
            if (cancelDrag(pw))
                return 0;
            if (pw->bText) {
                cancelText(pw);
                return 0;
            }
            if (pw->nPts > 0) {
                // Points already clicked are not thrown away: this finishes the shape with them if
                // at least two remain.
                pwEndInput(pw);
                return 0;
            }
            if (pw->nVedit) {
                pwVeditEnd(pw, 0);  // Escape cancels the vector edit; the host releases its buttons
                pwNotify(pw, JM_DOC_NOTIFYTOOL, JM_VIEW_VEDIT_CANCEL, 0);
                return 0;
            }
            if (pw->nTool) {
                pwSetTool(pw, 0);
                return 0;
            }
            if (pwSelCount(pw) > 0) {
                pwSelectNone(pw);
                pwSelChanged(pw);
            }
            return 0;
        }
        if (pw->bText) {
            // Enter ends the input; with Shift or Ctrl it is a new line (WM_CHAR brings it).
            if (wp == VK_RETURN && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0)
                commitText(pw);
            else
                caretKey(pw, wp);
            return 0;  // typed keys belong to the text; WM_CHAR carries them
        }
        if (wp == VK_RETURN && isPointTool(pw->nTool) && pw->nPts > 0) {
            pwEndInput(pw);
            return 0;
        }
        pwNotify(pw, msg, wp, lp);  // shortcuts are the host's
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // The host did not get the key press while typing, so it does not get the release either.
        // System keys are passed on in both cases.
        if (pw->bText && msg == WM_KEYUP)
            return 0;
        pwNotify(pw, msg, wp, lp);
        return 0;
    case WM_CHAR:
        if (pw->bText)
            typeByte(pw, static_cast<BYTE>(wp));
        return 0;
    case WM_IME_CHAR:
        if (pw->bText) {
            // A double-byte character comes in one message with the lead byte in the high half:
            // 0x8341 is split into 0x83 and 0x41. A single byte goes the same way as WM_CHAR.
            if (wp > 0xFF) {
                char two[2] = {static_cast<char>((wp >> 8) & 0xFF), static_cast<char>(wp & 0xFF)};
                appendText(pw, two, 2);
            } else {
                typeByte(pw, static_cast<BYTE>(wp));
            }
        }
        return 0;
    case WM_IME_STARTCOMPOSITION:
        if (pw->bText) {
            HIMC imc = ImmGetContext(pw->hWnd);
            if (imc) {
                COMPOSITIONFORM cf;
                // Places the composition window at the text's starting point. The message is then
                // left unhandled so that the default processing still runs.
                cf.dwStyle = CFS_POINT;
                cf.ptCurrentPos.x = pwPxX(pw, pw->fTextX);
                cf.ptCurrentPos.y = pwPxY(pw, pw->fTextY);
                ImmSetCompositionWindow(imc, &cf);
                ImmReleaseContext(pw->hWnd, imc);
            }
        }
        *handled = 0;
        return 0;
    case WM_IME_COMPOSITION:
        if (!pw->bText) {
            *handled = 0;
            return 0;
        }
        // The message counts as handled. The default processing would send the finished characters
        // again as WM_IME_CHAR, and they would go into the text twice.
        imeComposition(pw, lp);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        // Also covers a composition that was given up, whose characters must not stay on show.
        pw->szComp[0] = 0;
        pwInvalidateOverlay(pw);
        *handled = 0;
        return 0;
    case WM_KILLFOCUS:
        // The system has one caret for the whole message queue, so it is given up when another
        // window gets the keyboard. The text typed so far and bText stay as they are.
        if (pw->bText)
            DestroyCaret();
        *handled = 0;
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog this keeps Enter, Escape, Tab and the arrow keys coming to the view; the
        // dialog would otherwise use them itself.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    }
    *handled = 0;
    return 0;
}
