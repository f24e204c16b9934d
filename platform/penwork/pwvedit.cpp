// Penwork: vector edit. The points of one selected shape show as marks; they are picked by
// click, Shift-click or a band, moved by dragging (only across, only up and down, or along the
// main direction as the mode says), deleted, added between neighbours, or the pick inverted.
// Every change is one undo step; Cancel takes the edit's steps back, OK keeps them.
#include <windows.h>
#include <windowsx.h>

#include <cmath>
#include <cstring>

#include "pwint.h"

namespace {

// Reshapes one selected shape point by point: a mode message starts the edit, pickShape ties it to
// the selected shape, and mouse or command messages then change its points in place. The picks
// live in pw->bPtSel, indexed like the point array, so code that shifts points has to clear or
// rebuild them. A change opens its step with beginChange, writes through the record that returns,
// and then resets the stored bounds. nVeditSteps counts the steps so that pwVeditEnd can take them
// back on Cancel.
const char kLabelPoints[] = "\x83\x7c\x83\x43\x83\x93\x83\x67\x95\xd2\x8f\x57";  // "ポイント編集"

// The shape's own point record (its pen record lies at +0x10 of it).
DrawVect* veditVect(PwInfo* pw)
{
    if (pw->nVeditId < 0 || jObjGetType(pw->gdb, pw->nVeditId) != DOBJ_SHAPE)
        return NULL;
    BYTE* pen = static_cast<BYTE*>(jObjGetPos(pw->gdb, pw->nVeditId));
    if (!pen)
        return NULL;
    DrawVect* v = reinterpret_cast<DrawVect*>(pen - offsetof(DrawVect, pen));
    // Loops over bPtSel run up to nCount, so a count beyond kPwMaxPoints is refused here to keep
    // them inside that array.
    if (!v->dwValid || v->nCount < 0 || v->nCount > kPwMaxPoints || !v->pPt)
        return NULL;
    return v;
}

// Opens the step of one change; the record is fetched anew after it (steps share records).
DrawVect* beginChange(PwInfo* pw)
{
    // The step has to open before any point is written, or undo would have no earlier state to
    // return to.
    pwBeginStep(pw, kLabelPoints);
    ++pw->nVeditSteps;
    return veditVect(pw);
}

void changed(PwInfo* pw, DrawVect* v)
{
    v->wAttr = 0;  // its min-max is no longer current
    jObjMinMaxReset(pw->gdb, pw->nVeditId);
    pwChanged(pw);
}

// Ties the edit to the selection if it is exactly one shape, otherwise to -1. Picks are cleared
// only when the id changes, so going from one mode to another on the same shape keeps them.
int pickShape(PwInfo* pw)
{
    int* ids = NULL;
    int n = pwSelIds(pw, &ids);
    int id = n == 1 ? ids[0] : -1;
    if (ids)
        jObjIDClose(ids);
    if (id >= 0 && jObjGetType(pw->gdb, id) != DOBJ_SHAPE)
        id = -1;
    if (id != pw->nVeditId) {
        pw->nVeditId = id;
        std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
    }
    return id >= 0 && veditVect(pw) != NULL;
}

// Searches from the last point back because pwVeditPaint draws in rising order: where marks
// overlap, the one on top is hit.
int pointAt(PwInfo* pw, const DrawVect* v, int px, int py)
{
    for (int i = v->nCount - 1; i >= 0; --i)
        if (std::abs(pwPxX(pw, v->pPt[i].x) - px) <= kPwHandleTol && std::abs(pwPxY(pw, v->pPt[i].y) - py) <= kPwHandleTol)
            return i;
    return -1;
}

int deletePoints(PwInfo* pw)
{
    DrawVect* v = veditVect(pw);
    if (!v)
        return 0;
    int keep = 0;
    for (int i = 0; i < v->nCount; ++i)
        keep += !pw->bPtSel[i];
    if (keep == v->nCount || keep < 2)
        return 0;  // nothing picked, or the shape would vanish
    v = beginChange(pw);
    if (!v)
        return 0;
    // Closes the gaps in place; out never passes i, so a kept point lands on one already read.
    // With points 0 to 3 and 1 picked, 2 goes to index 1 and 3 to index 2.
    int out = 0;
    int startNext = 0;
    for (int i = 0; i < v->nCount; ++i) {
        VECTPT p = v->pPt[i];
        int code = p.nCode & 0xFF;
        if (pw->bPtSel[i]) {
            if (code == DPT_START)
                startNext = 1;  // the figure now begins at the next point kept
            // DPT_CLOSE sits on the last point of a figure, so it is handed to the point kept
            // before: a closed figure of four that loses index 3 is closed by index 2.
            if ((p.nCode & DPT_CLOSE) && out > 0 && (v->pPt[out - 1].nCode & 0xFF) != DPT_START)
                v->pPt[out - 1].nCode |= DPT_CLOSE;
            continue;
        }
        if (startNext) {
            // The low byte holds the kind of point and DPT_CLOSE is a separate flag, so the flag
            // is carried over when the kind changes.
            p.nCode = DPT_START | (p.nCode & DPT_CLOSE);
            startNext = 0;
        } else if (code == DPT_ARCEND && (out == 0 || (v->pPt[out - 1].nCode & 0xFF) != DPT_ARCMID)) {
            p.nCode = DPT_LINE | (p.nCode & DPT_CLOSE);  // its arc lost its middle point
        }
        v->pPt[out++] = p;
    }
    v->nCount = out;
    std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
    changed(pw, v);
    return 1;
}

// A new point halfway to the next one after each picked point (within its figure).
int addPoints(PwInfo* pw)
{
    DrawVect* v = veditVect(pw);
    if (!v)
        return 0;
    // Insertions are counted first so that lack of room is found before a step opens. A point with
    // DPT_CLOSE, or one just before a new start, has no next point in its figure and adds nothing.
    int add = 0;
    for (int i = 0; i + 1 < v->nCount; ++i)
        add += pw->bPtSel[i] && (v->pPt[i + 1].nCode & 0xFF) != DPT_START && !(v->pPt[i].nCode & DPT_CLOSE);
    if (add == 0 || v->nCount + add > v->nMax || v->nCount + add > kPwMaxPoints)
        return 0;
    // The loop below still asks for the old picks while bPtSel is being refilled at the new
    // positions, hence the copy.
    BYTE sel[kPwMaxPoints];
    std::memcpy(sel, pw->bPtSel, sizeof sel);
    v = beginChange(pw);
    if (!v)
        return 0;
    int n = v->nCount;
    int out = n + add;
    std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
    // Runs from the end so that points move up before their old places are overwritten. Four
    // points with 0 and 1 picked give out = 6: 3 goes to 5, 2 to 4, a midpoint to 3, 1 to 2, a
    // midpoint to 1, and 0 stays.
    for (int i = n - 1; i >= 0; --i) {
        int between = i + 1 < n && sel[i] && (v->pPt[i + 1].nCode & 0xFF) != DPT_START && !(v->pPt[i].nCode & DPT_CLOSE);
        if (between) {
            VECTPT mid;
            mid.x = (v->pPt[i].x + v->pPt[i + 1].x) * 0.5f;
            mid.y = (v->pPt[i].y + v->pPt[i + 1].y) * 0.5f;
            mid.nCode = DPT_LINE;
            v->pPt[--out] = mid;
            pw->bPtSel[out] = 1;  // the new points are picked
        }
        v->pPt[--out] = v->pPt[i];
    }
    v->nCount = n + add;
    changed(pw, v);
    return 1;
}

}  // namespace

int pwVeditActive(PwInfo* pw)
{
    return pw->nVedit != 0 && pw->nTool == 0;
}

void pwVeditEnd(PwInfo* pw, int keep)
{
    if (!keep) {
        for (int i = 0; i < pw->nVeditSteps; ++i)
            jUndoUndo(pw->gdb);
        if (pw->nVeditSteps > 0)
            pwChanged(pw);
    }
    pw->nVedit = 0;
    pw->nVeditId = -1;
    // Cleared on OK as well, since a later Cancel would otherwise undo steps that were kept.
    pw->nVeditSteps = 0;
    std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
    pwInvalidateOverlay(pw);
}

LRESULT pwVeditMessage(PwInfo* pw, UINT msg, WPARAM, LPARAM lp, int* handled)
{
    *handled = 1;
    switch (msg) {
    case JM_VIEW_VEDIT_POINTSELECT:
    case JM_VIEW_VEDIT_SHAPESELECT:
    case JM_VIEW_VEDIT_HANDLESELECT:
    case JM_VIEW_VEDIT_MOVEORTHO:
    case JM_VIEW_VEDIT_MOVEH:
    case JM_VIEW_VEDIT_MOVEV:
        pwEndInput(pw);
        // The count restarts only when no edit is running, so a change of mode midway leaves
        // Cancel able to take back the earlier steps too.
        if (!pw->nVedit)
            pw->nVeditSteps = 0;
        // The message number itself serves as the mode; pwVeditMove compares it to choose the
        // axis.
        pw->nVedit = static_cast<int>(msg);
        pw->nTool = 0;
        pickShape(pw);
        pwInvalidateOverlay(pw);
        return 1;
    case JM_VIEW_VEDIT_OK:
        pwVeditEnd(pw, 1);
        return 1;
    case JM_VIEW_VEDIT_CANCEL:
        pwVeditEnd(pw, 0);
        return 1;
    }
    if (!pwVeditActive(pw) || !veditVect(pw)) {
        *handled = msg >= JM_VIEW_VEDIT_POINTSELECT && msg <= JM_VIEW_VEDIT_CANCEL;
        return 0;
    }
    switch (msg) {
    case JM_VIEW_VEDIT_DELETEPOINTS:
        return deletePoints(pw);
    case JM_VIEW_VEDIT_ADDPOINT:
        return addPoints(pw);
    case JM_VIEW_VEDIT_INVERTSEL: {
        const DrawVect* v = veditVect(pw);
        for (int i = 0; i < v->nCount; ++i)
            pw->bPtSel[i] = !pw->bPtSel[i];
        pwInvalidateOverlay(pw);
        return 1;
    }
    case JM_VIEW_VEDIT_UNDO:
        // The count is tested first, so undo stops where the edit began.
        if (pw->nVeditSteps <= 0 || !jUndoUndo(pw->gdb))
            return 0;
        --pw->nVeditSteps;
        pwChanged(pw);
        return 1;
    case JM_VIEW_VEDIT_REDO:
        if (!jUndoRedo(pw->gdb))
            return 0;
        ++pw->nVeditSteps;
        pwChanged(pw);
        return 1;
    case JM_VIEW_VEDIT_TOLINE:
    case JM_VIEW_VEDIT_TOPOLYLINE: {
        // The picked points become corners of straight lines (arcs through them straighten).
        const DrawVect* cur = veditVect(pw);
        int any = 0;
        for (int i = 0; i < cur->nCount; ++i)
            any |= pw->bPtSel[i] && ((cur->pPt[i].nCode & 0xFF) == DPT_ARCMID || (cur->pPt[i].nCode & 0xFF) == DPT_ARCEND);
        if (!any)
            return 0;
        DrawVect* v = beginChange(pw);
        if (!v)
            return 0;
        for (int i = 0; i < v->nCount; ++i) {
            int code = v->pPt[i].nCode & 0xFF;
            if (pw->bPtSel[i] && (code == DPT_ARCMID || code == DPT_ARCEND))
                v->pPt[i].nCode = DPT_LINE | (v->pPt[i].nCode & DPT_CLOSE);
        }
        changed(pw, v);
        return 1;
    }
    case JM_VIEW_VEDIT_CLOSEJOIN: {
        // Every open figure closes with a line from its last point to its first.
        const DrawVect* cur = veditVect(pw);
        int open = 0;
        // A figure ends at the last point of the array or just before the next DPT_START.
        for (int i = 0; i < cur->nCount; ++i)
            if (i + 1 == cur->nCount || (cur->pPt[i + 1].nCode & 0xFF) == DPT_START)
                open |= !(cur->pPt[i].nCode & DPT_CLOSE);
        if (!open)
            return 0;
        DrawVect* v = beginChange(pw);
        if (!v)
            return 0;
        for (int i = 0; i < v->nCount; ++i)
            if (i + 1 == v->nCount || (v->pPt[i + 1].nCode & 0xFF) == DPT_START)
                v->pPt[i].nCode |= DPT_CLOSE;
        changed(pw, v);
        return 1;
    }
    case JM_VIEW_VEDIT_MOVESEL: {
        // The picked points one millimetre on: lParam 0 right, 1 up.
        DrawVect* v = beginChange(pw);
        if (!v)
            return 0;
        for (int i = 0; i < v->nCount; ++i)
            if (pw->bPtSel[i]) {
                v->pPt[i].x += lp ? 0.0f : 1.0f;
                v->pPt[i].y += lp ? 1.0f : 0.0f;
            }
        changed(pw, v);
        return 1;
    }
    }
    *handled = msg >= JM_VIEW_VEDIT_POINTSELECT && msg <= JM_VIEW_VEDIT_CANCEL;
    return 0;
}

int pwVeditButtonDown(PwInfo* pw, WPARAM keys, int px, int py)
{
    if (!pwVeditActive(pw))
        return 0;
    const DrawVect* v = veditVect(pw);
    int i = v ? pointAt(pw, v, px, py) : -1;
    if (i >= 0) {
        if (keys & MK_SHIFT) {
            pw->bPtSel[i] = !pw->bPtSel[i];
            pw->nDrag = PD_NONE;
        } else {
            // A press on a picked point keeps the whole pick, so a group can be dragged; a press
            // on another point replaces it.
            if (!pw->bPtSel[i]) {
                std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
                pw->bPtSel[i] = 1;
            }
            pw->nDrag = PD_VPOINTS;
            pw->fAppliedDx = pw->fAppliedDy = 0.0f;
        }
        pwInvalidateOverlay(pw);
        return 1;
    }
    // Another shape under the pointer becomes the one edited; elsewhere a band picks points.
    PwXform xf;
    pwXform(pw, &xf);
    int id = pwHitTest(pw, pwMmX(pw, px), pwMmY(pw, py), pwLenToMm(&xf, static_cast<float>(kPwHitTol)));
    // The edited shape itself is excluded, so a press inside it starts a band.
    if (id >= 0 && id != pw->nVeditId && jObjGetType(pw->gdb, id) == DOBJ_SHAPE) {
        pwSelectOne(pw, id, 0);
        pickShape(pw);
        pwSelChanged(pw);
        pw->nDrag = PD_NONE;
        return 1;
    }
    if (!(keys & MK_SHIFT))
        std::memset(pw->bPtSel, 0, sizeof pw->bPtSel);
    pw->nDrag = PD_VRUBBER;
    pwInvalidateOverlay(pw);
    return 1;
}

void pwVeditMove(PwInfo* pw, WPARAM, int px, int py)
{
    if (pw->nDrag == PD_VRUBBER) {
        pw->ptLast.x = px;
        pw->ptLast.y = py;
        pwInvalidateOverlay(pw);
        return;
    }
    if (pw->nDrag != PD_VPOINTS)
        return;
    // Measured from the press, not from the last move; what was applied before is subtracted
    // below. With 5 mm applied, a total of 8 mm moves the points by 3 mm.
    float dx = pwMmX(pw, px) - pwMmX(pw, pw->ptDown.x);
    float dy = pwMmY(pw, py) - pwMmY(pw, pw->ptDown.y);
    if (pw->nVedit == JM_VIEW_VEDIT_MOVEH)
        dy = 0.0f;
    else if (pw->nVedit == JM_VIEW_VEDIT_MOVEV)
        dx = 0.0f;
    else if (pw->nVedit == JM_VIEW_VEDIT_MOVEORTHO)
        (std::fabs(dx) >= std::fabs(dy) ? dy : dx) = 0.0f;
    // The main direction can change during a drag: after (5, 0) was applied, a total of (5, 9)
    // becomes (0, 9), and the difference (-5, 9) also takes the points back across.
    float ix = dx - pw->fAppliedDx, iy = dy - pw->fAppliedDy;
    if (ix == 0.0f && iy == 0.0f)
        return;
    // The first real movement opens the step and later ones just fetch the record, so a drag is
    // one step and a press without movement opens none.
    DrawVect* v = pw->bUndoOpen ? veditVect(pw) : (pw->bUndoOpen = 1, beginChange(pw));
    if (!v)
        return;
    for (int i = 0; i < v->nCount; ++i)
        if (pw->bPtSel[i]) {
            v->pPt[i].x += ix;
            v->pPt[i].y += iy;
        }
    pw->fAppliedDx = dx;
    pw->fAppliedDy = dy;
    v->wAttr = 0;
    jObjMinMaxReset(pw->gdb, pw->nVeditId);
    pwInvalidate(pw);
}

void pwVeditButtonUp(PwInfo* pw, WPARAM keys, int px, int py)
{
    int drag = pw->nDrag;
    pw->nDrag = PD_NONE;
    if (drag == PD_VPOINTS && pw->bUndoOpen)
        pwChanged(pw);
    if (drag == PD_VRUBBER) {
        const DrawVect* v = veditVect(pw);
        PwRectF band = pwRectOf(pwMmX(pw, pw->ptDown.x), pwMmY(pw, pw->ptDown.y), pwMmX(pw, px), pwMmY(pw, py));
        // With no record the loop ends at once. The band sets picks and clears none, which is how
        // Shift adds to them.
        for (int i = 0; v && i < v->nCount; ++i)
            if (pwRectHas(&band, v->pPt[i].x, v->pPt[i].y, 0.0f))
                pw->bPtSel[i] = 1;
        pwInvalidateOverlay(pw);
    }
    (void)keys;
    pw->bUndoOpen = 0;
}

void pwVeditPaint(PwInfo* pw, HDC hdc)
{
    if (!pwVeditActive(pw))
        return;
    const DrawVect* v = veditVect(pw);
    if (!v)
        return;
    HBRUSH fill = CreateSolidBrush(RGB(0, 120, 215));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    for (int i = 0; i < v->nCount; ++i) {
        int x = pwPxX(pw, v->pPt[i].x), y = pwPxY(pw, v->pPt[i].y);
        // The right and bottom edges are left out when filling, so this is a mark of 7 by 7 pixels
        // centred on the point.
        RECT r = {x - 3, y - 3, x + 4, y + 4};
        FillRect(hdc, &r, pw->bPtSel[i] ? fill : white);
        FrameRect(hdc, &r, fill);
    }
    DeleteObject(fill);
    if (pw->nDrag == PD_VRUBBER) {
        RECT rc;
        // The band can be pulled in any direction, so its corners are sorted first.
        SetRect(&rc, pw->ptDown.x < pw->ptLast.x ? pw->ptDown.x : pw->ptLast.x,
                pw->ptDown.y < pw->ptLast.y ? pw->ptDown.y : pw->ptLast.y,
                (pw->ptDown.x > pw->ptLast.x ? pw->ptDown.x : pw->ptLast.x) + 1,
                (pw->ptDown.y > pw->ptLast.y ? pw->ptDown.y : pw->ptLast.y) + 1);
        DrawFocusRect(hdc, &rc);
    }
}
