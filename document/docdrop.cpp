// Files dropped from the shell on a document view: imported at the drop point, one undo step.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "docfile.h"
#include "docwin.h"
#include "jdrawfile.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "selection.h"
#include "trans.h"

namespace {

// The drop point in mm (y upwards) from the pointer's position over the view.
// The point the shell recorded with the drop is used when it lies in the view; otherwise the
// pointer's position now.
bool dropPoint(HWND view, HGDB gdb, HDROP drop, float out[2])
{
    const ViewRecord* v = gdb ? jViewGetView(gdb) : NULL;
    if (!v || !(v->fScaleX > 0.0f) || !(v->fScaleY > 0.0f))
        return false;
    RECT r;
    GetClientRect(view, &r);
    POINT pt;
    if (!DragQueryPoint(drop, &pt) || !PtInRect(&r, pt)) {
        GetCursorPos(&pt);
        ScreenToClient(view, &pt);
    }
    out[0] = v->fOriginX + static_cast<float>(pt.x) / v->fScaleX;
    out[1] = v->fOriginY + static_cast<float>(r.bottom - pt.y) / v->fScaleY;
    return true;
}

}  // namespace

int docDropFiles(HWND frame, HWND doc, HDROP drop)
{
    HWND view = jDocGetView(doc);
    HGDB gdb = jDocGetGdb(doc);
    if (!view || !gdb) {
        if (drop)
            DragFinish(drop);
        return 1;
    }
    jObjDownFlg(gdb, static_cast<DOBJ>(-1), 0x10 | 0x08);
    UINT count = drop ? DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0) : 0;
    if (count > 0) {
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", NULL)));
        float at[2] = {0.0f, 0.0f};
        bool havePoint = dropPoint(view, gdb, drop, at);
        for (UINT i = 0; i < count; ++i) {
            char path[MAX_PATH + 1] = "";
            UINT len = DragQueryFileA(drop, i, NULL, 0);
            // A longer path cannot be opened by the loaders; it is not cut to another file's name.
            if (len == 0 || len >= MAX_PATH || !DragQueryFileA(drop, i, path, sizeof path)) {
                jDocFileFailed(frame, "ﾌｧｲﾙの読込に失敗しました", NULL, ERROR_FILENAME_EXCED_RANGE);
                continue;
            }
            DFKIND kind = jDCL_FilePathToID(path);
            if (kind == DFK_UNKNOWN) {
                MessageBoxA(frame, jTransText("不明なﾌｧｲﾙﾀｲﾌﾟです", NULL), jAppGetTitle(), MB_OK | MB_ICONSTOP);
                continue;
            }
            // jDocLoadFile clears flag 0x10 before it loads: keep the earlier files' marks.
            int n = 0;
            int* ids = jObjIDOpen(gdb, &n);
            std::vector<int> earlier;
            if (ids) {
                for (int k = 0; k < n; ++k)
                    if (jObjGetFlg(gdb, ids[k]) & 0x10)
                        earlier.push_back(ids[k]);
                jObjIDClose(ids);
            }
            int r = jDocLoadFile(frame, doc, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path, 1);
            for (int id : earlier)
                jObjUpFlg(gdb, id, 0x10);
            if (r == 0)
                jDocFileFailed(frame, "ﾌｧｲﾙの読込に失敗しました", path, jDocLastReason());
        }
        jObjDownFlg(gdb, static_cast<DOBJ>(-1), 0x08);
        if (havePoint)
            jSelPlace(gdb, 5, view, at);
        SendMessageA(view, JM_VIEW_CLEARFLAGS, 0x10, 0);
        SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
        SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
        InvalidateRect(view, NULL, FALSE);
        jObjDownFlg(gdb, static_cast<DOBJ>(-1), 0x10);
    }
    if (drop)
        DragFinish(drop);
    return 1;
}
