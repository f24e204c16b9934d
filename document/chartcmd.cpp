// The generator commands on a document view: each is one undo step on the view's drawing.
#include <string.h>

#include "chartdlg.h"
#include "jviewmsg.h"
#include "selection.h"
#include "trans.h"

namespace {

HGDB viewGdb(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

void redrawWithSelection(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

}  // namespace

int jCropMarkCommand(HWND view, int ctrl)
{
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 1;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    SendMessageA(view, JM_VIEW_CLEARFLAGS, DFLG_NEW, 0);
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾄﾝﾎﾞ作成", NULL)));
    CropRect rc = {0, 0, 0, 0};
    float sel[4];
    if (SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0) >= 1 &&
        SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(sel))) {
        rectSet(&rc, sel[0], sel[1], sel[2], sel[3]);
    } else {
        const ViewPaper* p = jdxGDB_GetPaper(gdb);
        if (!p)
            return 1;
        rectSet(&rc, p->ix, p->iy, p->ix + p->iw, p->iy + p->ih);
    }
    jCropMarkCreate(gdb, &rc, ctrl ? 1 : 0);
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (ids) {
        count = jObjSelectByFlag(gdb, count, ids, 1, DFLG_NEW);
        count = jObjSelectByScope(gdb, count, ids, -1, 2);
        if (count > 0)
            jEditBuiltGroup(gdb, count, ids);
        jObjIDClose(ids);
    }
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    redrawWithSelection(view);
    return 1;
}

int jTableCommand(HWND owner, HWND view, TableParam* kept)
{
    HGDB gdb = viewGdb(view);
    if (!gdb || !kept)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (!jKeisenDlg(owner, kept))
        return 0;
    // Checked before the step is opened: a record that makes no table leaves no empty step.
    if (!tableCellSize(kept, NULL, NULL))
        return 0;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾃｰﾌﾞﾙ作成", NULL)));
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    if (!jTableCreate(gdb, kept))
        return 0;
    jSelPlaceNew(gdb, 3, view);
    redrawWithSelection(view);
    return 0;
}
