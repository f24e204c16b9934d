// The image inlay: in its screen mode a template with picture frames fills the single document
// window. A photograph dropped on a frame replaces the frame's picture, turned as the user
// asks, scaled to cover the frame and centred on it; a command carries the finished drawing
// over into a new ordinary document.
#include "imginlay.h"

#include <shellapi.h>
#include <string.h>

#include "choicedlg.h"
#include "docfile.h"
#include "docwin.h"
#include "jdrawfile.h"
#include "jknobset.h"
#include "kvapp.h"
#include "kvids.h"
#include "selection.h"
#include "trans.h"
#include "winfind.h"

namespace {

// The last rotation chosen, offered again until the program ends.
int g_rotation;

void stopMessage(HWND frame, const char* text)
{
    MessageBoxA(frame, jTransText(text, NULL), jAppGetTitle(), MB_OK | MB_ICONSTOP);
}

bool acceptedKind(DFKIND kind)
{
    return kind == 0x100 || kind == 0x200 || kind == 0x400 || kind == 0x800000000ull;
}

bool pointerPoint(HWND view, HGDB gdb, float out[2])
{
    const ViewRecord* v = jViewGetView(gdb);
    if (!v || !(v->fScaleX > 0.0f) || !(v->fScaleY > 0.0f))
        return false;
    RECT r;
    GetClientRect(view, &r);
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(view, &pt);
    out[0] = v->fOriginX + static_cast<float>(pt.x) / v->fScaleX;
    out[1] = v->fOriginY + static_cast<float>(r.bottom - pt.y) / v->fScaleY;
    return true;
}

// The point of the drop (view client coordinates, as the shell recorded it) when it lies in
// the view, else the pointer's position.
bool dropPointMm(HWND view, HGDB gdb, HDROP drop, float out[2])
{
    const ViewRecord* v = jViewGetView(gdb);
    RECT r;
    GetClientRect(view, &r);
    POINT pt;
    if (v && v->fScaleX > 0.0f && v->fScaleY > 0.0f && DragQueryPoint(drop, &pt) && PtInRect(&r, pt)) {
        out[0] = v->fOriginX + static_cast<float>(pt.x) / v->fScaleX;
        out[1] = v->fOriginY + static_cast<float>(r.bottom - pt.y) / v->fScaleY;
        return true;
    }
    return pointerPoint(view, gdb, out);
}

void clearNewMarks(HGDB gdb)
{
    jObjDownFlg(gdb, -1, 0x18);
}

}  // namespace

int imgInlayIsFrame(HBOX box)
{
    if (!box || jObjBOXGetType(box) != 12 || jdxBoxGetChildNum(box) != 2)
        return 0;
    HBOX shape = jObjBOXGetChild(box, 0), image = jObjBOXGetChild(box, 1);
    FILLINFO fill;
    if (!shape || !image || jObjBOXGetType(shape) != 1 || jObjBOXGetType(image) != 3 || !jObjTreeGetFillInfo(shape, &fill))
        return 0;
    return fill.dwKind == 2 ? 1 : 0;
}

HBOX imgInlayFindFrame(HGDB gdb, const float point[2])
{
    if (!gdb || !point)
        return NULL;
    HBOXS list = jBoxsOpenFromGDB(gdb);
    if (!list)
        return NULL;
    BoxSelectInfo sel;
    memset(&sel, 0, sizeof sel);
    sel.dwSize = sizeof sel;
    sel.dwMask = 0x41;
    sel.wFlags = 0x02;
    sel.nScopeId = -1;
    sel.hScopeBox = 0;
    sel.nScopeMode = 2;
    jBoxsSelect(list, &sel);
    HBOX found = NULL;
    for (int i = 0, n = jBoxsGetNum(list); i < n; ++i) {
        HBOX b = jBoxsGetBox(list, i);
        MinMax f;
        if (imgInlayIsFrame(b) && jObjTreeGetFrame(b, &f) && jMinMaxInner(&f, point[0], point[1]))
            found = b;  // the last one in list order wins
    }
    jBoxsClose(list);
    return found;
}

int imgInlayFit(HGDB gdb, HBOX frame, HBOX image, int rotation)
{
    (void)gdb;
    HBOX old = frame ? jObjBOXGetChild(frame, 1) : NULL;
    MinMax f, i;
    if (!old || !image || !jObjTreeGetFrame(frame, &f) || !jObjBOXGetFrame(image, &i))
        return 0;
    DPOINT centre = {(i.x0 + i.x1) / 2.0f, (i.y0 + i.y1) / 2.0f};
    float iw = i.x1 - i.x0, ih = i.y1 - i.y0;
    if (rotation == 1 || rotation == 3) {
        float t = iw;
        iw = ih;
        ih = t;
    }
    float fw = f.x1 - f.x0, fh = f.y1 - f.y0;
    // A picture of no extent cannot be scaled to anything: it keeps its size.
    float s = 1.0f;
    if (iw > 0.0f && ih > 0.0f) {
        float sx = fw / iw, sy = fh / ih;
        s = sx > sy ? sx : sy;
    }
    if (rotation >= 1 && rotation <= 3)
        jObjBOXRotate(image, &centre, static_cast<float>(rotation) * 90.0f);
    if (s > 0.0f && s != 1.0f)
        jObjBOXResize(image, s, s, &centre, NULL);
    jObjBOXMove(image, (f.x0 + f.x1) / 2.0f - centre.x, (f.y0 + f.y1) / 2.0f - centre.y);
    jObjBOXDetach(image);
    jObjBOXAttach(image, old, 1);
    jObjBOXDelete(old);
    return 0;
}

int jImgInlayDrop(HWND frame, WPARAM, const DropNotify* dn)
{
    if (!dn || dn->nId != ID_SINGLEDOC)
        return 0;
    HWND doc = dn->hSender;
    HDROP drop = dn->hDrop;
    HWND view = jDocGetView(doc);
    HGDB gdb = jDocGetGdb(doc);
    if (!view || !gdb) {
        if (drop)
            DragFinish(drop);
        return 1;
    }
    clearNewMarks(gdb);
    UINT count = drop ? DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0) : 0;
    char path[MAX_PATH + 1] = "";
    UINT len = count == 1 ? DragQueryFileA(drop, 0, NULL, 0) : 0;
    if (count != 1) {
        stopMessage(frame, "一つずつﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟして下さい");
    } else if (len == 0 || len >= MAX_PATH || !DragQueryFileA(drop, 0, path, sizeof path)) {
        // A longer name is not cut to another file's name.
        jDocFileFailed(frame, "ﾌｧｲﾙの読込に失敗しました", NULL, ERROR_FILENAME_EXCED_RANGE);
    } else if (!acceptedKind(jDCL_FilePathToID(path))) {
        stopMessage(frame, "画像ﾌｧｲﾙのみﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟ可能です");
    } else {
        float at[2];
        HBOX target = dropPointMm(view, gdb, drop, at) ? imgInlayFindFrame(gdb, at) : NULL;
        // The rotation is asked before anything is loaded: Cancel leaves the template exactly
        // as it was, with no step in the undo history.
        int rotation = g_rotation;
        if (target && jIilRotateDlg(frame, &rotation) == 1) {
            g_rotation = rotation;
            DFKIND kind = jDCL_FilePathToID(path);
            jObjDownFlg(gdb, -1, 0x10);
            SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", NULL)));
            int loaded = jDocLoadFile(frame, doc, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path, 1);
            HBOX image = loaded == 1 ? jSelGetFirstBoxAny(gdb) : NULL;
            // Which file, and why: as an open or an import that failed says it.
            if (loaded == 0)
                jDocFileFailed(frame, "ﾌｧｲﾙの読込に失敗しました", path, jDocLastReason());
            // The frame's box may have been replaced by the step's copy: find it again.
            HBOX frameBox = image ? imgInlayFindFrame(gdb, at) : NULL;
            if (image && frameBox)
                imgInlayFit(gdb, frameBox, image, rotation);
            clearNewMarks(gdb);
            SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
            SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
            InvalidateRect(view, NULL, FALSE);
        }
    }
    if (drop)
        DragFinish(drop);
    return 1;
}

int jImgInlayCommand(HWND frame, UINT id)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    if (id == IDM_INLAY_TOEDIT) {
        HGDB inlay = jDocGetGdb(jFrameGetSingleDoc(frame));
        PaperInfo paper = {};
        if (fi->pEnv)
            paper = fi->pEnv->paper;
        HWND doc = inlay ? jDocNewFromPaper(frame, &paper) : NULL;
        HGDB gdb = jDocGetGdb(doc);
        DocInfo* di = jDocGetInfo(doc);
        if (!doc || !gdb || !di) {
            // Nothing to copy into: the user is told and stays in the inlay screen.
            stopMessage(frame, "ﾌｧｲﾙの読込に失敗しました");
            return 1;
        }
        jdxGDB_BoxGDBCopy(gdb, -1, 0, 7, inlay, -1, 0);
        clearNewMarks(gdb);
        const ViewPaper* ip = jViewGetPaper(inlay);
        memset(&di->paper, 0, sizeof di->paper);
        if (ip) {
            di->paper.fWidth = ip->w;
            di->paper.fHeight = ip->h;
        }
        di->paper.bLandPaper = 0;
        jDocPushPaper(doc);
        SendMessageA(jDocGetView(doc), JM_VIEW_VIEWALL, 0, 0);
    }
    if (id == IDM_INLAY_TOEDIT || id == IDM_INLAY_BACK) {
        PostMessageA(frame, WM_COMMAND, IDM_SCREEN_DOCS, 0);
        if (HWND bar = jWinFindChild(frame, ID_SCREENTAB))
            PostMessageA(bar, JKS_TABSELECT, 0, 0);
    }
    return 1;
}
