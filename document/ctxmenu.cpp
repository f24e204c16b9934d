/*
 * Builds a popup menu from the view's undo state and the selected objects, and shows it at the
 * mouse pointer. docContextMenu finds the view and database, has docBuildContextMenu put the menu
 * together, tracks it with the root window as owner and destroys it. The builder reads the
 * selection first and closes its list before adding items, so the rest depends on a few local
 * values. Undo, redo and the clipboard items are greyed when they do not apply, while items for
 * particular objects are left out. docMenuAddSep puts one separator above each group through a
 * flag its calls share.
 */
#include "ctxmenu.h"

#include "docwin.h"
#include "jviewmsg.h"
#include "selection.h"
#include "trans.h"

namespace {

constexpr UINT kGrey = MF_GRAYED | MF_DISABLED;

}  // namespace

// Calls for one group pass the same flag, so the first item actually added brings the separator
// and an empty group brings none. A NULL flag means no separator. The result tells of the item
// alone.
int docMenuAddSep(HMENU menu, UINT flags, UINT id, const char* text, int* bAddSep)
{
    if (bAddSep && *bAddSep == 0) {
        AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
        *bAddSep = 1;
    }
    return AppendMenuA(menu, MF_STRING | flags, id, text) ? 1 : 0;
}

HMENU docBuildContextMenu(HWND view, HGDB gdb)
{
    int count = 0;
    int* ids = jSelCount(gdb, &count);
    if (!ids)
        return NULL;
    // The kind stays -1 unless a single object of type 13 has a record, and -1 keeps all the
    // serial-number items out.
    int type = 0, mask = 0, seriesKind = -1;
    if (count == 1) {
        // Keeps the low 16 bits of the answer as a signed number, so 0xFFFF becomes -1.
        type = static_cast<int>(static_cast<short>(SendMessageA(view, JM_VIEW_GETSELTYPE, 0, 0)));
        if (type == 12)
            mask = SendMessageA(view, JM_VIEW_ISMASKSEL, 0, 0) != 0;
        if (type == 13) {
            const int* rec = static_cast<const int*>(jObjGetPos(gdb, ids[0]));
            if (rec)
                seriesKind = rec[0];
        }
    }
    // The list is released here, after the last use of ids; count, type, mask and seriesKind are
    // plain copies.
    jObjIDClose(ids);

    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | (SendMessageA(view, JM_VIEW_CANUNDO, 0, 0) ? 0 : kGrey), 40036, jTransShown("元に戻す"));
    AppendMenuA(menu, MF_STRING | (SendMessageA(view, JM_VIEW_CANREDO, 0, 0) ? 0 : kGrey), 40037, jTransShown("やり直す"));
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);

    HMENU show = CreatePopupMenu();
    AppendMenuA(show, MF_STRING, 40003, jTransShown("全体表示"));
    AppendMenuA(show, MF_STRING, 40032, jTransShown("ｽﾞｰﾑｲﾝ"));
    AppendMenuA(show, MF_STRING, 40033, jTransShown("ｽﾞｰﾑｱｳﾄ"));
    if (count >= 1)
        AppendMenuA(show, MF_STRING, 40072, jTransShown("ｵﾌﾞｼﾞｪｸﾄﾋﾞｭｰ"));
    // Attaching a submenu hands it to the parent menu, so destroying the parent frees it too.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(show), jTransShown("表示"));

    // Cut, copy and delete need a selection; paste does not and stays enabled.
    const UINT needSel = count ? 0 : kGrey;
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING | needSel, 40039, jTransShown("切り取り"));
    AppendMenuA(edit, MF_STRING | needSel, 40040, jTransShown("ｺﾋﾟｰ"));
    AppendMenuA(edit, MF_STRING, 40041, jTransShown("貼り付け"));
    AppendMenuA(edit, MF_STRING | needSel, 40020, jTransShown("削除"));
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), jTransShown("編集"));

    if (count >= 1) {
        HMENU shape = CreatePopupMenu();
        AppendMenuA(shape, MF_STRING, 40045, jTransShown("移動..."));
        AppendMenuA(shape, MF_STRING, 40046, jTransShown("変倍..."));
        AppendMenuA(shape, MF_STRING, 40047, jTransShown("回転..."));
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(shape), jTransShown("変形"));
    }
    if (count == 1) {
        HMENU arrange = CreatePopupMenu();
        AppendMenuA(arrange, MF_STRING, 40048, jTransShown("最前面へ"));
        AppendMenuA(arrange, MF_STRING, 40049, jTransShown("前面へ"));
        AppendMenuA(arrange, MF_STRING, 40050, jTransShown("背面へ"));
        AppendMenuA(arrange, MF_STRING, 40051, jTransShown("最背面へ"));
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(arrange), jTransShown("ｱﾚﾝｼﾞ"));
    }

    int sep = 0;
    if (count >= 2)
        docMenuAddSep(menu, 0, 40052, jTransShown("ｸﾞﾙｰﾌﾟ(&G)"), &sep);
    // The mask answer picks one of two commands for type 12: 40062 with a mask, 40053 without.
    if (count == 1 && type == 12 && mask)
        docMenuAddSep(menu, 0, 40062, jTransShown("ﾏｽｸ解除"), &sep);
    if (count == 1 && type == 12 && !mask)
        docMenuAddSep(menu, 0, 40053, jTransShown("ｸﾞﾙｰﾌﾟ解除(&R)"), &sep);
    // A text typed with the view's text tool (2) is set and edited as a text frame is.
    if (count == 1 && (type == 11 || type == 2 || type == 13))
        docMenuAddSep(menu, 0, 280, jTransShown("文字設定..."), &sep);
    if (count == 1 && (type == 11 || type == 2))
        docMenuAddSep(menu, 0, 154, jTransShown("文字編集"), &sep);
    // The serial-number items stay Japanese in both interfaces.
    if (count == 1 && type == 13 && seriesKind == 0)
        docMenuAddSep(menu, 0, 40446, "連番編集", &sep);
    if (count == 1 && type == 13 && seriesKind == 1)
        docMenuAddSep(menu, 0, 40448, "連文字編集", &sep);
    // A kind other than 0 or 1 gets this frame item alone; kinds 0 and 1 get it below their own
    // edit item.
    if (count == 1 && type == 13 && seriesKind != -1)
        docMenuAddSep(menu, 0, 40449, "連番文字枠の編集", &sep);
    if (count >= 1)
        docMenuAddSep(menu, 0, 40058, jTransShown("ｵﾌﾞｼﾞｪｸﾄ編集..."), &sep);

    // Clearing the flag starts a new group, so the chart item gets a separator of its own.
    sep = 0;
    docMenuAddSep(menu, 0, 40262, jTransShown("ｶﾗｰﾁｬｰﾄ作成..."), &sep);
    if (count >= 1)
        docMenuAddSep(menu, 0, 40221, jTransShown("ﾃﾞｰﾀ枠に登録"), &sep);
    return menu;
}

LRESULT docContextMenu(HWND doc, UINT, WPARAM, LPARAM)
{
    HWND view = jDocGetView(doc);
    HGDB gdb = jDocGetGdb(doc);
    if (!view || !gdb)
        return 0;
    HMENU menu = docBuildContextMenu(view, gdb);
    if (!menu)
        return 0;
    POINT pt;
    // The menu opens at the pointer; the position in the message is not used.
    GetCursorPos(&pt);
    HWND frame = GetAncestor(doc, GA_ROOT);
    // Without TPM_RETURNCMD the choice is posted to the root window as WM_COMMAND, so the menu can
    // be destroyed straight after.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, frame, NULL);
    DestroyMenu(menu);
    return 0;
}
