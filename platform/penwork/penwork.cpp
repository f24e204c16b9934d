// Penwork: the view window, its record, its geometry and the messages that set it up.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "jbase.h"
#include "pwint.h"

namespace {

// Runs the view window over a drawing database. jCreatePenwork registers the class and creates the
// window, and WM_NCCREATE makes createInfo build a PwInfo record and attach it as a window
// property. PenworkProc then fetches that record for each message and offers view messages to
// coreMessage, pwEditMessage and pwInputMessage in turn, until one reports it handled. Scale and
// origin live in the database's view record: the geometry functions copy them into a PwXform,
// change the copy and write it back. freeInfo takes the record apart on WM_NCDESTROY.
HINSTANCE g_hInst;  // this library, owner of the window class
HWND g_hFrame;      // owner of the library's dialogs (jDC_SetWnd)

LRESULT CALLBACK PenworkProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp);

// A class that is already registered counts as success, so jCreatePenwork can call this for each
// new view. It relies on g_hInst, which DllMain sets at process attach.
int registerClass()
{
    WNDCLASSA wc;
    if (GetClassInfoA(g_hInst, PENWORK_CLASS, &wc))
        return 1;
    // The zeroed fields include hbrBackground: without a class brush nothing is painted ahead of
    // the buffer, in line with the answer to WM_ERASEBKGND.
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_DBLCLKS;  // repaint comes from the buffer, not from a size redraw
    wc.lpfnWndProc = PenworkProc;
    wc.hInstance = g_hInst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = PENWORK_CLASS;
    return RegisterClassA(&wc) != 0;
}

// Returns 0 on failure after releasing what it had got so far; PenworkProc then answers
// WM_NCCREATE with FALSE and CreateWindowExA returns NULL. Attaching the property is the last step
// that can fail, so pwGet finds only records whose database is open. rec may be NULL.
int createInfo(HWND hWnd, const PenworkCreate* rec)
{
    PwInfo* pw = static_cast<PwInfo*>(jMemAlloc(sizeof(PwInfo)));
    if (!pw)
        return 0;
    pw->hWnd = hWnd;
    // Kept for pwNotify, which falls back on it when GetParent returns NULL.
    pw->hParent = GetParent(hWnd);
    // Only an exact 2.0 selects the double quality; 1.5, or no record at all, gives 1.0.
    pw->fQuality = rec && rec->fViewScale == 2.0f ? 2.0f : 1.0f;
    DrawGDBOpenInfo oi;
    std::memset(&oi, 0, sizeof oi);
    oi.hOwner = hWnd;
    oi.nKind = 0;
    oi.nMaxObjects = 10000;
    oi.nUndoMax = 100;
    oi.nLayers = 8;
    oi.fScaleX = 1.0f;
    oi.fScaleY = 1.0f;
    pw->gdb = jDrawGDBOpen(&oi);
    if (!pw->gdb) {
        jMemFree(pw);
        return 0;
    }
    jDrawGDBSetWnd(pw->gdb, hWnd);
    // The depth is held twice: JM_VIEW_GETUNDOMAX answers from this field while the database
    // applies its own, so both are set together here and in JM_VIEW_SETUNDOMAX.
    pw->nUndoMax = 100;
    jUndoSetMax(pw->gdb, pw->nUndoMax);
    ViewRecord* v = jdxGDB_GetView(pw->gdb);
    if (v) {
        v->fQuality = pw->fQuality;
        v->dwFlags |= DVIEW_NOSELMARKS;  // the view draws its own marks over the image
        // The object-draw callback sees the objects flagged for the ribbon preview only.
        v->dwFlags |= DVIEW_RIBBON;
    }
    pw->guideStyle.dwSize = 8;
    pw->guideStyle.cr = RGB(0, 160, 255);
    pw->resize.bPenX = pw->resize.bPenY = 0;
    pw->resize.bText = 1;
    pw->nTextEditId = -1;
    pw->nVeditId = -1;
    pwShapeOptsDefault(&pw->shape);
    jCref2Init(&pw->crSel);
    if (!SetPropA(hWnd, PENWORK_PROP, pw)) {
        jDrawGDBClose(pw->gdb);
        jMemFree(pw);
        return 0;
    }
    pw->bDirty = 1;
    DragAcceptFiles(hWnd, TRUE);
    return 1;
}

// Order matters: the drag and the paint data go while the database is still open, and the property
// is removed before the memory is freed, so pwGet cannot hand out a dead pointer. Does nothing for
// a window whose createInfo failed.
void freeInfo(HWND hWnd)
{
    PwInfo* pw = pwGet(hWnd);
    if (!pw)
        return;
    pwDragEnd(pw);
    pwPaintFree(pw);
    if (pw->pLayers)
        jDrawLayerClose(pw->pLayers);
    if (pw->gdb)
        jDrawGDBClose(pw->gdb);
    RemovePropA(hWnd, PENWORK_PROP);
    jMemFree(pw);
}

// The database takes the three callbacks and the user pointer as one set. Each of the four
// messages that change one of them stores it in pw and comes here to pass the whole set again.
void updatePaintProcs(PwInfo* pw)
{
    jViewSetPaintProcs(pw->gdb, pw->hWnd, pw->pfnPre, pw->pfnPost, pw->pfnObj, pw->pUser);
    pwInvalidate(pw);
}

// Clears the grid and guide bits together but sets only the grid bit again, so a change of
// bShowGuide reaches the screen through the repaint.
void updateDisplayFlags(PwInfo* pw)
{
    ViewRecord* v = jdxGDB_GetView(pw->gdb);
    if (!v)
        return;
    // Guides are drawn over the image by the view itself (pwpaint.cpp), so they show while dragging.
    v->dwFlags = (v->dwFlags & ~static_cast<DWORD>(DVIEW_GRID | DVIEW_GUIDES)) | (pw->bShowGrid ? DVIEW_GRID : 0);
    pwInvalidate(pw);
}

// The view record a host hands back: a ViewRecord, or the database's display record after
// jViewScroll (its view record lies inside it).
const ViewRecord* viewRecordOf(PwInfo* pw, WPARAM wp)
{
    if (!wp)
        return NULL;
    // Only the address tells the two kinds apart. A host must therefore pass the database's own
    // display record, not a copy of it, which would be read as a plain ViewRecord.
    if (reinterpret_cast<void*>(wp) == static_cast<void*>(&pw->gdb->disp))
        return &pw->gdb->disp.view;
    return reinterpret_cast<const ViewRecord*>(wp);
}

// Takes over scale and origin only; the size and flags of the view's own record stay as they are.
int setViewPos(PwInfo* pw, const ViewRecord* in)
{
    ViewRecord* v = jdxGDB_GetView(pw->gdb);
    if (!in || !v)
        return 0;
    // Written as !(x > 0) so that NaN is refused along with zero and negative scales, since a
    // comparison with NaN is false.
    if (!(in->fScaleX > 0.0f) || !(in->fScaleY > 0.0f) || !std::isfinite(in->fOriginX) ||
        !std::isfinite(in->fOriginY))
        return 0;
    // JM_VIEW_REFRESH hands out the address of the live record, so a host may have edited it in
    // place. Then there is nothing to copy and only the repaint remains.
    if (in != v) {
        v->fScaleX = in->fScaleX;
        v->fScaleY = in->fScaleY;
        v->fOriginX = in->fOriginX;
        v->fOriginY = in->fOriginY;
    }
    pwInvalidate(pw);
    return 1;
}

// The table returned belongs to the record: the host must not close it, and the next request
// refills it. It is kept while the layer count stays the same; going from 8 layers to 9 closes the
// old table, and pointers to it, and opens a new one.
LRESULT layerTable(PwInfo* pw)
{
    int n = jViewGetLayerNum(pw->gdb);
    if (n <= 0)
        return 0;
    if (!pw->pLayers || pw->pLayers->nCount != n) {
        if (pw->pLayers)
            jDrawLayerClose(pw->pLayers);
        // Storing the result directly also replaces the pointer just closed: if the open fails,
        // pLayers is NULL and freeInfo will not close the old table again.
        pw->pLayers = jDrawLayerOpen(n);
        if (!pw->pLayers)
            return 0;
    }
    if (!jDrawLayerGet(pw->gdb, pw->pLayers))
        return 0;
    return reinterpret_cast<LRESULT>(pw->pLayers);
}

// wp decides what lp points to: -1 means a whole LayerTable, 0 up to the layer count less one
// means a single LayerRow for that layer.
LRESULT setLayerInfo(PwInfo* pw, WPARAM wp, LPARAM lp)
{
    if (!lp)
        return 0;
    int index = static_cast<int>(wp);
    if (index == -1) {
        if (!jDrawLayerSet(pw->gdb, reinterpret_cast<const LayerTable*>(lp)))
            return 0;
    } else {
        const LayerRow* row = reinterpret_cast<const LayerRow*>(lp);
        if (index < 0 || index >= jViewGetLayerNum(pw->gdb))
            return 0;
        // The 64 name bytes of a row may be full, without a terminator, so a 65th byte supplies
        // it.
        char name[65];
        std::memcpy(name, row->szName, 64);
        name[64] = 0;
        jViewSetLayerName(pw->gdb, index, name);
        // DLAYER_CURRENT is not stored as a layer flag; it selects the write layer below. A row
        // without the bit leaves the write layer as it was.
        jViewSetLayerFlg(pw->gdb, index, row->wFlags & ~DLAYER_CURRENT);
        if (row->wFlags & DLAYER_CURRENT)
            jViewSetWriteLayer(pw->gdb, index);
    }
    pwSelChanged(pw);
    pwInvalidate(pw);
    return 1;
}

// Serves the guide messages coreMessage passes on. lp is a pointer whose type depends on the
// message, and wp is the guide's index where one is needed. Kinds are reduced to 0 or 1 before
// they are stored or searched for, so a kind of 5 counts as 1.
LRESULT guideMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp)
{
    GuideList* gl = jGDBPointXYG(pw->gdb);
    int index = static_cast<int>(wp);
    switch (msg) {
    case JM_VIEW_ADDGUIDE: {
        const GuideInfo* g = reinterpret_cast<const GuideInfo*>(lp);
        if (!g || !std::isfinite(g->fPos))
            return 0;
        int r = jGDBGuideAdd(pw->gdb, g->wKind ? 1 : 0, g->fPos);
        pwInvalidate(pw);
        // The host learns only whether the guide was added; the number jGDBGuideAdd returned is
        // not passed on.
        return r >= 0 ? 1 : 0;
    }
    case JM_VIEW_GETGUIDE:
        if (!gl || !lp || index < 0 || index >= gl->nCount)
            return 0;
        *reinterpret_cast<GuideInfo*>(lp) = gl->pItems[index];
        return 1;
    case JM_VIEW_SETGUIDE: {
        const GuideInfo* g = reinterpret_cast<const GuideInfo*>(lp);
        if (!gl || !g || index < 0 || index >= gl->nCount || !std::isfinite(g->fPos))
            return 0;
        gl->pItems[index].wKind = g->wKind ? 1 : 0;
        gl->pItems[index].fPos = g->fPos;
        pwInvalidate(pw);
        return 1;
    }
    case JM_VIEW_DELETEGUIDE: {
        int r = jGDBGuideDelete(pw->gdb, index);
        pwInvalidate(pw);
        return r;
    }
    case JM_VIEW_GETGUIDECOUNT:
        return gl ? gl->nCount : 0;
    case JM_VIEW_FINDGUIDE: {
        GuideFind* f = reinterpret_cast<GuideFind*>(lp);
        if (!f)
            return 0;
        PwXform xf;
        pwXform(pw, &xf);
        // The tolerance is three pixels turned into millimetres at the present scale, so a guide
        // is as easy to hit on screen at any zoom.
        int i = jGDBGuideFind(pw->gdb, f->nKind ? 1 : 0, f->fPos, pwLenToMm(&xf, 3.0f));
        // Written on a miss too, so nIndex then holds the negative result.
        f->nIndex = i;
        return i >= 0 ? 1 : 0;
    }
    case JM_VIEW_GETGUIDESTYLE:
        if (!lp)
            return 0;
        *reinterpret_cast<GuideStyle*>(lp) = pw->guideStyle;
        return 1;
    case JM_VIEW_SETGUIDESTYLE:
        if (!lp)
            return 0;
        pw->guideStyle = *reinterpret_cast<const GuideStyle*>(lp);
        // The caller's dwSize is not kept; the stored style carries the same value createInfo gave
        // it.
        pw->guideStyle.dwSize = 8;
        // The database holds a second copy of the style. JM_VIEW_GETGUIDESTYLE answers from pw, so
        // the two must change together.
        pw->gdb->guideStyle = pw->guideStyle;
        pwInvalidate(pw);
        return 1;
    }
    return 0;
}

// handled is 1 for each case of the switch, so a 0 returned from a case is an answer (failed,
// none, off) and goes back to the sender. Only a message without a case clears it and moves on to
// pwEditMessage. Several answers are pointers to live data, not copies: the database, its draw
// parameters, the paper and the view record.
LRESULT coreMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled)
{
    *handled = 1;
    // May be NULL. The cases below test it: getters then answer 0, the two use setters still
    // answer 1, and the colour setters answer 0.
    DrawParam* dp = jGDBGetDrawParam(pw->gdb);
    switch (msg) {
    case JM_VIEW_GETGDB:
        return reinterpret_cast<LRESULT>(pw->gdb);
    case JM_VIEW_GETSELCOUNT:
        return pwSelCount(pw);
    case JM_VIEW_GETSELRECT: {
        PwRectF r;
        if (!pwSelRect(pw, &r))
            return 0;
        // lp may be NULL when the sender only wants to know whether the selection has a rectangle.
        if (lp)
            std::memcpy(reinterpret_cast<void*>(lp), &r, sizeof r);
        return 1;
    }
    case JM_VIEW_SCROLLED:
    case JM_VIEW_NOTIFYCHANGED:
        // Repaints without JM_DOC_UPDATERULERS, which pwViewChanged would send back to the parent.
        pwSyncSize(pw);
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_ISBUSY:
        return pwIsBusy(pw);
    case JM_VIEW_GETFILLUSE:
        // Only the low 16 bits come back: a stored -1 reads as 65535.
        return dp ? static_cast<WORD>(dp->bFill) : 0;
    case JM_VIEW_SETFILLUSE:
        if (dp)
            dp->bFill = static_cast<int>(wp);
        return 1;
    case JM_VIEW_GETPENUSE:
        return dp ? static_cast<WORD>(dp->bPen) : 0;
    case JM_VIEW_SETPENUSE:
        if (dp)
            dp->bPen = static_cast<int>(wp);
        return 1;
    case JM_VIEW_GETFILLCOLOR:
        if (!dp || !lp)
            return 0;
        *reinterpret_cast<Cref2*>(lp) = dp->crFill;
        return 1;
    case JM_VIEW_SETFILLCOLOR:
        if (!dp || !lp)
            return 0;
        dp->crFill = *reinterpret_cast<const Cref2*>(lp);
        return 1;
    case JM_VIEW_GETPENCOLOR:
        if (!dp || !lp)
            return 0;
        *reinterpret_cast<Cref2*>(lp) = dp->crPen;
        return 1;
    case JM_VIEW_SETPENCOLOR:
        if (!dp || !lp)
            return 0;
        dp->crPen = *reinterpret_cast<const Cref2*>(lp);
        return 1;
    case JM_VIEW_GETDRAWPARAM:
        return reinterpret_cast<LRESULT>(dp);
    case JM_VIEW_GETPAPERMODE:
        return pw->nPaperMode;
    case JM_VIEW_SETPAPERMODE:
        pw->nPaperMode = static_cast<int>(wp);
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_SETSELECTAREA:
        pw->nSelectArea = wp ? 1 : 0;
        return 1;
    case JM_VIEW_GETSELECTAREA:
        return pw->nSelectArea;
    case JM_VIEW_GETRESIZEOPT:
        if (!lp)
            return 0;
        *reinterpret_cast<ResizeOptions*>(lp) = pw->resize;
        return 1;
    case JM_VIEW_SETRESIZEOPT:
        if (!lp)
            return 0;
        pw->resize = *reinterpret_cast<const ResizeOptions*>(lp);
        return 1;
    case JM_VIEW_SETPREVIEWSCALE:
        // The scale arrives through a pointer, as a float does not fit a message parameter by
        // value; a NULL pointer sets it to 0.
        pw->fPreviewScale = lp ? *reinterpret_cast<const float*>(lp) : 0.0f;
        return 1;
    case JM_VIEW_SETPREVIEWMODE:
        pw->nPreviewMode = static_cast<int>(wp);
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_SETPREPAINTPROC:
        pw->pfnPre = reinterpret_cast<DrawPaintProc>(lp);
        updatePaintProcs(pw);
        return 1;
    case JM_VIEW_SETPOSTPAINTPROC:
        pw->pfnPost = reinterpret_cast<DrawPaintProc>(lp);
        updatePaintProcs(pw);
        return 1;
    case JM_VIEW_SETOBJDRAWPROC:
        pw->pfnObj = reinterpret_cast<DrawObjProc>(lp);
        updatePaintProcs(pw);
        return 1;
    case JM_VIEW_SETUSERDATA:
        pw->pUser = reinterpret_cast<void*>(wp);
        updatePaintProcs(pw);
        return 1;
    case JM_VIEW_GETSNAPGRID:
        return pw->bSnapGrid;
    case JM_VIEW_SETSNAPGRID:
        pw->bSnapGrid = wp ? 1 : 0;
        return 1;
    case JM_VIEW_GETSNAPGUIDE:
        return pw->bSnapGuide;
    case JM_VIEW_SETSNAPGUIDE:
        pw->bSnapGuide = wp ? 1 : 0;
        return 1;
    case JM_VIEW_GETSHOWGRID:
        return pw->bShowGrid;
    case JM_VIEW_SETSHOWGRID:
        pw->bShowGrid = wp ? 1 : 0;
        updateDisplayFlags(pw);
        return 1;
    case JM_VIEW_GETSHOWGUIDE:
        return pw->bShowGuide;
    case JM_VIEW_SETSHOWGUIDE:
        pw->bShowGuide = wp ? 1 : 0;
        updateDisplayFlags(pw);
        return 1;
    case JM_VIEW_REFRESH:
        pwSyncSize(pw);
        pwInvalidate(pw);
        return reinterpret_cast<LRESULT>(jdxGDB_GetView(pw->gdb));
    case JM_VIEW_SETVIEWPOS:
        return setViewPos(pw, viewRecordOf(pw, wp));
    case JM_VIEW_GETPAPER:
        return reinterpret_cast<LRESULT>(jdxGDB_GetPaper(pw->gdb));
    case JM_VIEW_SETPAPER: {
        // The paper may come in either parameter; wp wins when both are set.
        const ViewPaper* p = reinterpret_cast<const ViewPaper*>(wp ? wp : static_cast<WPARAM>(lp));
        if (!p || !jViewSetPaper(pw->gdb, p))
            return 0;
        pwInvalidate(pw);
        return 1;
    }
    case JM_VIEW_GETGRID: {
        GridInfo* g = jGDBGetGrid(pw->gdb);
        if (!g || !lp)
            return 0;
        *reinterpret_cast<GridInfo*>(lp) = *g;
        return 1;
    }
    case JM_VIEW_SETGRID:
        if (!lp || !jGDBSetGrid(pw->gdb, reinterpret_cast<const GridInfo*>(lp)))
            return 0;
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_ADDGUIDE:
    case JM_VIEW_GETGUIDE:
    case JM_VIEW_SETGUIDE:
    case JM_VIEW_DELETEGUIDE:
    case JM_VIEW_GETGUIDECOUNT:
    case JM_VIEW_FINDGUIDE:
    case JM_VIEW_GETGUIDESTYLE:
    case JM_VIEW_SETGUIDESTYLE:
        return guideMessage(pw, msg, wp, lp);
    case JM_VIEW_UPDATESEL:
        // Counts as a change of the drawing only while bStepOpen is set; otherwise the message
        // just repaints. JM_VIEW_REDRAWALL keeps the same rule.
        if (pw->bStepOpen)
            pwChanged(pw);
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_REDRAWALL:
        if (pw->bStepOpen)
            pwChanged(pw);
        pwSyncSize(pw);
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_REDRAWRECT: {
        const float* mm = reinterpret_cast<const float*>(lp);
        if (!mm) {
            pwInvalidate(pw);
            return 1;
        }
        RECT rc;
        int xa = pwPxX(pw, mm[0]), xb = pwPxX(pw, mm[2]);
        int ya = pwPxY(pw, mm[1]), yb = pwPxY(pw, mm[3]);
        // The corners may come in either order, so each axis is sorted after conversion and then
        // widened by two pixels. The far side gets 3 because a RECT excludes its right and bottom
        // edges: xa = 50 and xb = 20 give left 18 and right 53, which covers pixels 18 to 52.
        SetRect(&rc, (xa < xb ? xa : xb) - 2, (ya < yb ? ya : yb) - 2, (xa > xb ? xa : xb) + 3, (ya > yb ? ya : yb) + 3);
        pwInvalidateRect(pw, &rc);
        return 1;
    }
    case JM_VIEW_GETLAYERTABLE:
        return layerTable(pw);
    case JM_VIEW_SETLAYERINFO:
        return setLayerInfo(pw, wp, lp);
    case JM_VIEW_SETWRITELAYER:
        return jViewSetWriteLayer(pw->gdb, static_cast<int>(wp));
    case JM_VIEW_ENDINPUT:
        pwEndInput(pw);
        return 1;
    case JM_VIEW_SETUNDOMAX: {
        int depth = static_cast<int>(wp);
        // A negative depth becomes 0. With depth 0, JM_VIEW_CANUNDO and JM_VIEW_CANREDO answer 0
        // without asking the database.
        if (depth < 0)
            depth = 0;
        pw->nUndoMax = depth;
        jUndoSetMax(pw->gdb, depth);
        return 1;
    }
    case JM_VIEW_GETUNDOMAX:
        return pw->nUndoMax;
    case JM_VIEW_ISMODIFIED:
        return pw->bModified;
    case JM_VIEW_CLEARMODIFIED:
        pw->bModified = 0;
        // Closed as well, or the next JM_VIEW_UPDATESEL would report a change again.
        pw->bStepOpen = 0;
        return 1;
    case JM_VIEW_BEGINUNDO:
        // Input is ended before the new step begins. Setting bStepOpen afterwards is what lets a
        // later JM_VIEW_UPDATESEL or JM_VIEW_REDRAWALL report the change.
        pwEndInput(pw);
        pwBeginStep(pw, lp ? reinterpret_cast<const char*>(lp) : "");
        pw->bStepOpen = 1;
        return 1;
    case JM_VIEW_UNDO:
    case JM_VIEW_REDO: {
        pwEndInput(pw);
        const ViewPaper* paper = jdxGDB_GetPaper(pw->gdb);
        // Copied as numbers because paper points into the database, where the step may overwrite
        // the position; afterwards these are the only trace of the old one.
        const float paperX = paper ? paper->x : 0.0f, paperY = paper ? paper->y : 0.0f;
        int r = msg == JM_VIEW_UNDO ? jUndoUndo(pw->gdb) : jUndoRedo(pw->gdb);
        if (r) {
            // A step that moved the paper (an origin shift moves paper and view together) brings
            // the view along, so the paper stays where it is shown.
            paper = jdxGDB_GetPaper(pw->gdb);
            ViewRecord* v = jdxGDB_GetView(pw->gdb);
            if (paper && v) {
                // If the step moves the paper from x = 10 to x = 4, the origin moves by -6 too,
                // and the distance between paper and view origin is unchanged.
                v->fOriginX += paper->x - paperX;
                v->fOriginY += paper->y - paperY;
            }
            pw->bStepOpen = 0;
            pwChanged(pw);
        }
        return r;
    }
    case JM_VIEW_CANUNDO:
        return pw->nUndoMax > 0 && jUndoCanUndo(pw->gdb);
    case JM_VIEW_CANREDO:
        return pw->nUndoMax > 0 && jUndoCanRedo(pw->gdb);
    case JM_VIEW_GETUNDOLABEL:
        return reinterpret_cast<LRESULT>(jUndoGetLabel(pw->gdb, wp ? 1 : 0));
    case JM_VIEW_ZOOMIN:
    case JM_VIEW_ZOOMOUT: {
        RECT rc;
        GetClientRect(pw->hWnd, &rc);
        // Zooms about the middle of the client area. The reciprocal factor makes one step out the
        // inverse of one step in.
        return pwZoom(pw, msg == JM_VIEW_ZOOMIN ? kPwZoomStep : 1.0f / kPwZoomStep, rc.right / 2, rc.bottom / 2);
    }
    case JM_VIEW_ZOOMRECT: {
        const float* mm = reinterpret_cast<const float*>(lp);
        if (!mm)
            return 0;
        PwRectF r = pwRectOf(mm[0], mm[1], mm[2], mm[3]);
        return pwFit(pw, &r);
    }
    case JM_VIEW_VIEWALL:
        return pwViewAll(pw);
    case JM_VIEW_OBJECTVIEW: {
        PwRectF r;
        if (!pwSelRect(pw, &r))
            return 0;
        return pwFit(pw, &r);
    }
    case JM_VIEW_SETSERIESINDEX:
        pw->nSeries = static_cast<int>(wp);
        pwInvalidate(pw);
        return 1;
    // Reads back the index that JM_VIEW_SETSERIESINDEX stored.
    case JM_VIEW_CMD471:
        return pw->nSeries;
    case JM_VIEW_RELAY: {
        HWND target = reinterpret_cast<HWND>(wp);
        RelayInfo ri;
        // Points at a local variable. That holds because pwNotify sends synchronously, but the
        // parent must not keep the pointer after it has answered.
        ri.pTarget = &target;
        ri.dwValue = static_cast<DWORD>(lp);
        pwNotify(pw, JM_DOC_RELAY, 0, reinterpret_cast<LPARAM>(&ri));
        return 1;
    }
    }
    *handled = 0;
    return 0;
}

// The record exists only between WM_NCCREATE and WM_NCDESTROY, so these two frame everything else.
// A view message passes through coreMessage, pwEditMessage and pwInputMessage; other messages not
// dealt with in the switch go straight to pwInputMessage. What nobody handles ends in
// DefWindowProcA, except view messages, which answer 0.
LRESULT CALLBACK PenworkProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
        if (!createInfo(hWnd, static_cast<const PenworkCreate*>(cs->lpCreateParams)))
            return FALSE;
        return DefWindowProcA(hWnd, msg, wp, lp);
    }
    PwInfo* pw = pwGet(hWnd);
    // Windows can send messages before the record is attached or after it is gone; those get the
    // default treatment.
    if (!pw)
        return DefWindowProcA(hWnd, msg, wp, lp);
    switch (msg) {
    case WM_NCDESTROY:
        // pw is dead after this call, so the default procedure gets only the window handle.
        freeInfo(hWnd);
        return DefWindowProcA(hWnd, msg, wp, lp);
    case WM_SIZE:
        pwSyncSize(pw);
        pwInvalidate(pw);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the buffer covers every pixel
    case WM_PAINT: {
        // BeginPaint also validates the update region; without this pair Windows would keep
        // sending WM_PAINT.
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        pwPaint(pw, hdc);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DROPFILES: {
        DropNotify dn;
        dn.hSender = hWnd;
        dn.nId = static_cast<UINT>(GetWindowLongA(hWnd, GWL_ID));
        dn.nCode = 0;
        dn.nMessage = WM_DROPFILES;
        // DragFinish is not called here, so releasing the drop handle falls to the parent that
        // gets the notification. The DropNotify itself is valid only during the call.
        dn.hDrop = reinterpret_cast<HDROP>(wp);
        pwNotify(pw, JM_DOC_NOTIFYDROP, 0, reinterpret_cast<LPARAM>(&dn));
        return 0;
    }
    }
    if (msg >= JM_VIEW_FIRST && msg <= JM_VIEW_LAST) {
        pwRecord(msg, wp, lp);
        pwFlushDrag(pw);  // whoever asks sees the dragged objects where they are shown
        int handled = 0;
        LRESULT r = coreMessage(pw, msg, wp, lp, &handled);
        if (handled)
            return r;
        r = pwEditMessage(pw, msg, wp, lp, &handled);
        if (handled)
            return r;
    }
    int handled = 0;
    LRESULT r = pwInputMessage(pw, msg, wp, lp, &handled);
    if (handled)
        return r;
    if (msg >= JM_VIEW_FIRST && msg <= JM_VIEW_LAST)
        return 0;  // accepted, nothing to do in this view
    return DefWindowProcA(hWnd, msg, wp, lp);
}

}  // namespace

PwInfo* pwGet(HWND hWnd)
{
    return static_cast<PwInfo*>(GetPropA(hWnd, PENWORK_PROP));
}

// Asks for the parent each time, so a view moved to another parent notifies the new one. Returns
// the parent's answer, or 0 when there is no live window to ask. The call is synchronous: the
// parent may send messages back to this view before it returns.
LRESULT pwNotify(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND parent = GetParent(pw->hWnd);
    if (!parent)
        parent = pw->hParent;
    if (!parent || !IsWindow(parent))
        return 0;
    return SendMessageA(parent, msg, wp, lp);
}

// ---- geometry ---------------------------------------------------------------------------------

void pwXform(PwInfo* pw, PwXform* xf)
{
    // Fills a snapshot: changing it has no effect on the view until pwSetXform. Without a view
    // record, or with a scale that is not positive, the scale is 1 and a missing origin is 0. The
    // size comes from the window itself, not from the record, which may lag until pwSyncSize.
    const ViewRecord* v = jdxGDB_GetView(pw->gdb);
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    xf->sx = v && v->fScaleX > 0.0f ? v->fScaleX : 1.0f;
    xf->sy = v && v->fScaleY > 0.0f ? v->fScaleY : 1.0f;
    xf->ox = v ? v->fOriginX : 0.0f;
    xf->oy = v ? v->fOriginY : 0.0f;
    xf->w = rc.right;
    xf->h = rc.bottom;
}

// Writes scale and origin only and does not repaint. The size is left to pwSyncSize, and callers
// must follow up, mostly with pwViewChanged.
void pwSetXform(PwInfo* pw, const PwXform* xf)
{
    ViewRecord* v = jdxGDB_GetView(pw->gdb);
    if (!v)
        return;
    v->fScaleX = xf->sx;
    v->fScaleY = xf->sy;
    v->fOriginX = xf->ox;
    v->fOriginY = xf->oy;
}

void pwSyncSize(PwInfo* pw)
{
    ViewRecord* v = jdxGDB_GetView(pw->gdb);
    RECT rc;
    GetClientRect(pw->hWnd, &rc);
    if (v) {
        v->nWidth = rc.right;
        v->nHeight = rc.bottom;
    }
}

// Reads the whole transform anew on each call. Code that converts many points can take one PwXform
// and use pwToMmX directly, as long as the view does not change meanwhile.
float pwMmX(PwInfo* pw, int px)
{
    PwXform xf;
    pwXform(pw, &xf);
    return pwToMmX(&xf, static_cast<float>(px));
}

float pwMmY(PwInfo* pw, int py)
{
    PwXform xf;
    pwXform(pw, &xf);
    return pwToMmY(&xf, static_cast<float>(py));
}

int pwPxX(PwInfo* pw, float mm)
{
    PwXform xf;
    pwXform(pw, &xf);
    // floor(x + 0.5) rounds to the nearest pixel on both sides of zero: -2.7 becomes -3, where a
    // bare cast would give -2. pwPxY rounds the same way.
    return static_cast<int>(std::floor(pwToPxX(&xf, mm) + 0.5f));
}

int pwPxY(PwInfo* pw, float mm)
{
    PwXform xf;
    pwXform(pw, &xf);
    return static_cast<int>(std::floor(pwToPxY(&xf, mm) + 0.5f));
}

// To be called after scale or origin was written. The size is synced first, so the view record
// sent to the parent for its rulers is up to date.
void pwViewChanged(PwInfo* pw)
{
    pwSyncSize(pw);
    pwInvalidate(pw);
    pwNotify(pw, JM_DOC_UPDATERULERS, 0, reinterpret_cast<LPARAM>(jdxGDB_GetView(pw->gdb)));
}

// Keeps to the pattern shared with pwFit: the change is tried on a local transform and written
// back only if accepted, so a return of 0 leaves the view untouched.
int pwZoom(PwInfo* pw, float factor, int px, int py)
{
    PwXform xf;
    pwXform(pw, &xf);
    if (!pwZoomAbout(&xf, factor, static_cast<float>(px), static_cast<float>(py)))
        return 0;
    pwSetXform(pw, &xf);
    pwViewChanged(pw);
    return 1;
}

int pwScroll(PwInfo* pw, int dx, int dy)
{
    PwXform xf;
    pwXform(pw, &xf);
    if (!pwScrollBy(&xf, static_cast<float>(dx), static_cast<float>(dy)))
        return 0;
    // Stored before the choice below, so both the full redraw and the strips start from the new
    // origin.
    pwSetXform(pw, &xf);
    DrawCtx* disp = &pw->gdb->disp;
    int w = xf.w, h = xf.h;
    // Moving the image pays only if it is up to date, has the window's size and still overlaps the
    // new view. At a width of 800, dx = 800 leaves nothing to reuse and takes the full redraw,
    // while dx = 799 still keeps one column.
    if (pw->bDirty || pw->bLayers || !disp->hdc || disp->nWidth != w || disp->nHeight != h || std::abs(dx) >= w ||
        std::abs(dy) >= h) {
        pwViewChanged(pw);
        return 1;
    }
    // The image moves with the drawing; only the strips that come into view are drawn.
    jViewScroll(disp, -dx, -dy);
    pwSyncSize(pw);
    RECT strip;
    if (dx > 0) {
        // With w = 800, dx = 30 exposes columns 770 to 799 at the right and dx = -30 exposes 0 to
        // 29 at the left. A diagonal scroll draws the corner shared by both strips twice.
        SetRect(&strip, w - dx, 0, w, h);
        jViewDisplayDraw(pw->gdb, &strip);
    } else if (dx < 0) {
        SetRect(&strip, 0, 0, -dx, h);
        jViewDisplayDraw(pw->gdb, &strip);
    }
    if (dy > 0) {
        SetRect(&strip, 0, h - dy, w, h);
        jViewDisplayDraw(pw->gdb, &strip);
    } else if (dy < 0) {
        SetRect(&strip, 0, 0, w, -dy);
        jViewDisplayDraw(pw->gdb, &strip);
    }
    // The image is already current here, so pwInvalidate is not needed as it is in pwViewChanged.
    pwInvalidateOverlay(pw);
    pwNotify(pw, JM_DOC_UPDATERULERS, 0, reinterpret_cast<LPARAM>(jdxGDB_GetView(pw->gdb)));
    return 1;
}

int pwFit(PwInfo* pw, const PwRectF* r)
{
    PwXform xf;
    pwXform(pw, &xf);
    if (!pwFitRect(&xf, r, 16.0f))
        return 0;
    pwSetXform(pw, &xf);
    pwViewChanged(pw);
    return 1;
}

int pwViewAll(PwInfo* pw)
{
    // Joins the paper and the rectangles of the top-level objects and fits the view to the result.
    // Paper without width or height does not count; with no rectangle at all it returns 0 and
    // leaves the view alone.
    const ViewPaper* p = jdxGDB_GetPaper(pw->gdb);
    PwRectF r = {0.0f, 0.0f, 0.0f, 0.0f};
    // Tells whether r holds a real rectangle yet. Without it the zero rectangle would join in, and
    // a lone object from 50 to 80 would be shown as 0 to 80.
    int has = 0;
    if (p && p->w > 0.0f && p->h > 0.0f) {
        r = pwRectOf(p->x, p->y, p->x + p->w, p->y + p->h);
        has = 1;
    }
    int* ids = NULL;
    int n = pwTopIds(pw, &ids);
    for (int i = 0; i < n; ++i) {
        PwRectF o;
        if (!pwObjRect(pw, ids[i], &o))
            continue;
        if (!has) {
            r = o;
            has = 1;
        } else {
            r.x0 = std::fmin(r.x0, o.x0);
            r.y0 = std::fmin(r.y0, o.y0);
            r.x1 = std::fmax(r.x1, o.x1);
            r.y1 = std::fmax(r.y1, o.y1);
        }
    }
    // The list belongs to this function and is released whenever one was handed out, whatever the
    // count.
    if (ids)
        jObjIDClose(ids);
    return has ? pwFit(pw, &r) : 0;
}

// ---- exports ----------------------------------------------------------------------------------

KVAPI HWND jCreatePenwork(const PenworkCreate* rec)
{
    if (!rec || !rec->hParent || !IsWindow(rec->hParent))
        return NULL;
    if (!registerClass())
        return NULL;
    RECT rc;
    GetClientRect(rec->hParent, &rc);
    // CreateWindowExA delivers WM_NCCREATE before it returns, and createInfo reads the record only
    // then, so a local copy lives long enough.
    PenworkCreate copy = *rec;
    // Fills the parent's client area once, at creation; following later size changes is up to the
    // host.
    return CreateWindowExA(0, PENWORK_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                           rc.right, rc.bottom, rec->hParent, NULL, g_hInst, &copy);
}

KVAPI int jDC_SetWnd(HWND hFrame)
{
    g_hFrame = hFrame;
    return 1;
}

// Only tells whether both handles are non-null; neither box is touched.
KVAPI int jDC_BoxLabelCopy(HBOX newBox, HBOX oldBox)
{
    // Objects carry no labels of their own in this library; the replacement keeps its own.
    return newBox && oldBox ? 1 : 0;
}

// Sets the instance handle that registerClass and jCreatePenwork depend on. Windows does not drop
// a DLL's window classes when it unloads, so the class is unregistered at detach; left behind, it
// would point to a window procedure no longer in memory.
BOOL WINAPI DllMain(HINSTANCE hInst, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_hInst = hInst;
    else if (reason == DLL_PROCESS_DETACH && g_hInst)
        UnregisterClassA(PENWORK_CLASS, g_hInst);
    return TRUE;
}
