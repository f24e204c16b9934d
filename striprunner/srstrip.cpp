// StripRunner: the document, its copies along the roll in the view, the strip paper, printing
// and the cost estimate.
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jpenwork.h"
#include "jspool.h"
#include "jviewmsg.h"
#include "srapp.h"

int srLoadDocument(StripAppInfo* a, const char* path)
{
    if (!a->gdb || !path)
        return 0;
    // The load replaces the whole drawing, and only once the file has been read whole: a file
    // that does not load leaves the strip's document as it was.
    if (!jFileLoadDGX(a->gdb, path, NULL))
        return 0;
    const ViewPaper* p = jdxGDB_GetPaper(a->gdb);
    if (p) {
        a->x0 = p->x;
        a->y0 = p->y;
        a->x1 = p->x + p->w;
        a->y1 = p->y + p->h;
    }
    lstrcpynA(a->szDocPath, path, sizeof a->szDocPath);
    jObjDownFlg(a->gdb, -1, 8);
    // The strip prints in the colours KVFRONT prints with: its profiles came with the copy.
    a->nColourSetup = jCol2SetupProfileDGX(path, &a->pfHanded);
    return 1;
}

HWND srView(void)
{
    return g_sr && g_sr->hViewHost ? srViewOf(g_sr->hViewHost) : NULL;
}

HGDB srViewGdb(void)
{
    HWND v = srView();
    return v ? reinterpret_cast<HGDB>(SendMessageA(v, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

void srBuildCopies(StripAppInfo* a)
{
    HGDB view = srViewGdb();
    if (!view)
        return;
    HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
    jEditDelete(view, -1);
    float across, along;
    srDesignSize(a, &across, &along);
    if (a->nPerRow > 0 && a->gdb) {
        for (int i = 0; i < a->srunv.nCopies; ++i) {
            int column = i % a->nPerRow, row = i / a->nPerRow;
            float x = (a->srunv.fSpaceX + across) * column;
            float y = -(a->srunv.fSpaceY + along) * row;
            jObjDownFlg(view, -1, 16);
            if (!jdxGDB_BoxGDBCopy(view, -1, NULL, DPLACE_LAST, a->gdb, -1, NULL))
                continue;
            HBOXS boxes = jBoxsOpenFromGDB(view);
            if (!boxes)
                continue;
            // The copies just made carry the new-object flag, as direct children of the root.
            BoxSelectInfo sel = {};
            sel.dwSize = sizeof sel;
            sel.dwMask = 0x41;
            sel.wFlags = 16;
            sel.nScopeId = -1;
            sel.hScopeBox = 0;
            sel.nScopeMode = 2;
            int n = jBoxsSelect(boxes, &sel);
            for (int k = 0; k < n; ++k) {
                HBOX b = jBoxsGetBox(boxes, k);
                jObjTreeMove(b, x - a->x0, y - a->y1);
                jObjTreeDtxtRebuild(b, view, i, 0);
                if (a->srunv.nRotate & 1) {
                    jObjTreeRotate(b, -90.0f, x, y);
                    jObjTreeMove(b, across, 0.0f);
                }
            }
            jBoxsClose(boxes);
        }
        // The copies are for looking at: none stays marked new or selected.
        jObjDownFlg(view, -1, DFLG_NEW | DFLG_SELECTED);
    }
    SetCursor(old ? LoadCursor(NULL, IDC_ARROW) : NULL);
}

void srSizePaper(StripAppInfo* a)
{
    HGDB view = srViewGdb();
    if (!view)
        return;
    ViewPaper* p = jdxGDB_GetPaper(view);
    if (!p)
        return;
    float len = srStripLength(a);
    p->x = p->ix = 0.0f;
    p->y = p->iy = -len;
    p->w = p->iw = a->srunv.fRollWidth;
    p->h = p->ih = len;
    HWND v = srView();
    if (v)
        SendMessageA(v, JM_VIEW_REDRAWALL, 0, 0);
}

void srRelayout(StripAppInfo* a)
{
    srLayout(a);
    srBuildCopies(a);
    srSizePaper(a);
}

int srPrint(StripAppInfo* a)
{
    if (srMessage(a->hMain, L"プリントを実行します。\nよろしいですか？", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return 0;
    const int ok = srPrintNow(a, NULL, 0);
    // A folder port names the file itself: the user learns which, as the printer station says
    // where KVFRONT's prints went.
    char made[MAX_PATH];
    if (ok && srPrintMade(made, sizeof made))
        srTellMade(a, made);
    return ok;
}

int srPrintMade(char* out, int size)
{
    return jSplGetLastMade(out, size) > 0 ? 1 : 0;
}

void srTellMade(const StripAppInfo* a, const char* made)
{
    // Both came through the system's code page (the command line, the spooler's path).
    char job[32];
    srJobName(a, job);
    wchar_t name[64] = L"", path[MAX_PATH] = L"", text[MAX_PATH + 128];
    MultiByteToWideChar(CP_ACP, 0, job, -1, name, 64);
    MultiByteToWideChar(CP_ACP, 0, made, -1, path, MAX_PATH);
    _snwprintf(text, sizeof text / sizeof *text, L"「%ls」のプリントを次のファイルに出力しました。\n\n%ls", name, path);
    text[sizeof text / sizeof *text - 1] = 0;
    srMessage(a->hMain, text, MB_ICONINFORMATION | MB_OK);
}

int srPrintNow(StripAppInfo* a, char* error, int errorSize)
{
    // The print clears some of the block's fields for the library; they are put back after it,
    // so the strip shown afterwards keeps its length.
    SrPrintFields kept;
    srSavePrintFields(&a->srunv, &kept);
    const float roll = a->srunv.fRollWidth;
    srPreparePrint(&a->srunv);
    float across, along;
    srDesignSize(a, &across, &along);
    if (jSrunvGetSrunWidth(&a->srunv) < across) {
        if (srMessage(a->hMain, L"データサイズが用紙幅からはみ出ています。\n印刷を続行しますか？",
                      MB_ICONQUESTION | MB_YESNO) != IDYES) {
            srRestorePrintFields(&a->srunv, &kept);
            return 0;
        }
        float off[4] = {0, 0, 0, 0};
        jSrunvGetPaperOfset(&a->srunv, off, 0, 0);
        a->srunv.fRollWidth = off[2] + off[0] + across;
    }
    int ok = 0;
    HPDEV dev = jPdevOpen();
    if (dev) {
        // The copy printed is the document's paper, as the strip shows it and its totals count
        // it (the extent of the objects alone would print other copies at other places).
        float area[4] = {a->x0, a->y0, a->x1, a->y1};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        // The job carries the document's name (the spooler shows it, a folder port names its
        // file after it).
        PdevDevInfo* di = static_cast<PdevDevInfo*>(jMemAlloc(sizeof(PdevDevInfo)));
        if (di && a->szDocPath[0] && jPdevGetDevInfo(dev, di)) {
            srJobName(a, di->szJob);
            jPdevSetDevInfo(dev, di);
        }
        jMemFree(di);
        jPdevSetObj(dev, -1, 0);
        jPdevSelectMcn(dev, a->hMcnDir, a->nMcn);
        jSplClearLast();  // a Windows printer's print goes past the spooler: no earlier job's file
        ok = jPdevPrintTile2(a->hMain, a->gdb, dev, &a->srunv, 0, 0);
        if (error && errorSize > 0)
            jStrCopyBounded(error, static_cast<size_t>(errorSize), jPdevGetLastError(dev));
        jPdevClose(dev);
    } else if (error && errorSize > 0) {
        jStrCopyBounded(error, static_cast<size_t>(errorSize), "no print device");
    }
    a->srunv.fRollWidth = roll;
    srRestorePrintFields(&a->srunv, &kept);
    return ok;
}

int srPriceOfKind(int kind)
{
    return kind == 1 ? 392 : 148;
}

void srCostText(int cost, wchar_t* out, int count)
{
    _snwprintf(out, static_cast<size_t>(count),
               L"ロールジェットでこのプリントを行った場合のコストは、１ページ当たり約 %d円(※)です。\n\n(※)標準価格での価格です。",
               cost);
    out[count - 1] = 0;
}

int srMessage(HWND owner, const wchar_t* text, UINT type)
{
    wchar_t title[256];
    srWide(g_sr ? g_sr->szTitle : "", title, 256);
    return MessageBoxW(owner, text, title, type);
}

int srSetTextA(HWND hwnd, const char* sjis)
{
    wchar_t w[600];
    srWide(sjis, w, 600);
    return SetWindowTextW(hwnd, w) ? 1 : 0;
}
