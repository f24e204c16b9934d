// The generator commands on a document view: each is one undo step on the view's drawing.
#include <stdio.h>
#include <string.h>

#include "chartdlg.h"
#include "dlgtext.h"
#include "docfile.h"
#include "docwin.h"
#include "framerec.h"
#include "jdrawpdev.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "palsheet.h"
#include "selection.h"
#include "trans.h"
#include "winfind.h"

namespace {

// A NULL view gives a NULL database, so the commands below test only this result and need no check
// of the view itself.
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

// Returns 1 on each path, also when there is no drawing, so the result does not tell whether marks
// were made. The DFLG_NEW flag is what ties the steps together: lowered first, it then singles out
// the marks for grouping.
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
    // The selection counts only when it holds an object and its rectangle can be read; otherwise
    // the marks go round the printable area of the paper.
    if (SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0) >= 1 &&
        SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(sel))) {
        rectSet(&rc, sel[0], sel[1], sel[2], sel[3]);
    } else {
        const ViewPaper* p = jdxGDB_GetPaper(gdb);
        if (!p)
            return 1;
        // The paper holds an origin and a size, while CropRect wants two corners: origin 5, 5 with
        // size 200 x 287 gives 5, 5 to 205, 292.
        rectSet(&rc, p->ix, p->iy, p->ix + p->iw, p->iy + p->ih);
    }
    jCropMarkCreate(gdb, &rc, ctrl ? 1 : 0);
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (ids) {
        // Both filters work on the same id array and hand back the new count, so the second sees
        // only what the first left.
        count = jObjSelectByFlag(gdb, count, ids, 1, DFLG_NEW);
        count = jObjSelectByScope(gdb, count, ids, -1, 2);
        if (count > 0)
            jEditBuiltGroup(gdb, count, ids);
        jObjIDClose(ids);
    }
    // Only after the grouping may DFLG_NEW go, since the filter above finds the marks by it.
    // DFLG_SELECTED goes too, so nothing stays selected.
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    redrawWithSelection(view);
    return 1;
}

// The result is 0 on each path, whether or not a table was made. The order matters: the dialog and
// the size check come before the undo step, and the flags are lowered before the table exists, so
// that older objects are not placed along with it.
int jTableCommand(HWND owner, HWND view, TableParam* kept)
{
    HGDB gdb = viewGdb(view);
    if (!gdb || !kept)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (!jKeisenDlg(owner, kept))
        return 0;
    // Checked before the step is opened: a record that makes no table leaves no empty step, and
    // the user learns why nothing came.
    if (!tableCellSize(kept, NULL, NULL)) {
        dlgMessage(owner, jTransText("この寸法では表の枠が作れません。線幅を細くするか全体を大きくしてください。", NULL),
                   jAppGetTitle(), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾃｰﾌﾞﾙ作成", NULL)));
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    if (!jTableCreate(gdb, kept))
        return 0;
    jSelPlaceNew(gdb, 3, view);
    redrawWithSelection(view);
    return 0;
}

// Gives 1 only when the whole path fits. snprintf returns the length it needed, so a value equal
// to size already means that the last character was cut off.
int colorChartTemplatePath(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    char dir[MAX_PATH] = "";
    if (!jmtGetModuleDirectory(GetModuleHandleA(NULL), dir))
        dir[0] = '\0';
    const int n = snprintf(out, static_cast<size_t>(size), "%s\\%s", dir, jTransText(NULL, "IDS_FILE_CHARTTMPL"));
    return n > 0 && n < size ? 1 : 0;
}

namespace {

// The colour as 0xBBGGRR, or 0xFFFFFFFF for none. Masking to 24 bits keeps the two apart: white is
// 0x00FFFFFF and can't be taken for "none".
DWORD selectionColour(HWND view)
{
    PAINTINFO paint = {};
    if (SendMessageA(view, JM_VIEW_GETSELPAINT, 0, reinterpret_cast<LPARAM>(&paint)) == 1)
        return jCref2GetRGB(&paint.fill.crFill) & 0xFFFFFF;
    const Cref2* c = reinterpret_cast<const Cref2*>(SendMessageA(view, JM_VIEW_GETSELCOLOR, 0, 0));
    return c ? jDcolGetRGB(c) & 0xFFFFFF : 0xFFFFFFFFu;
}

// Runs a build under a progress window with the frame disabled; the build's result.
template <typename Build>
int withProgress(HWND frame, const char* caption, Build build)
{
    // The former state is kept so that a frame that was already disabled by someone else is not
    // enabled at the end.
    const BOOL wasEnabled = frame ? IsWindowEnabled(frame) : FALSE;
    if (frame)
        EnableWindow(frame, FALSE);
    HPROGRESS progress = jdxProgressStart(frame);
    // The window's own caption speaks of printing: name the work instead.
    if (progress)
        dlgSetText(jdxProgressGetWnd(progress), jTransText(caption, NULL));
    // The callback record lives on this stack frame, so a build may use it only until it returns.
    // Without a progress window the build gets NULL and runs with no reports and no way to cancel.
    ProgressCallbackRec cb = {jProgressCallback, progress};
    const int r = build(progress ? &cb : NULL);
    if (progress)
        jdxProgressEnd(progress);
    if (frame && wasEnabled)
        EnableWindow(frame, TRUE);
    return r;
}

// Nothing fits across the page: said plainly, and the drawing stays as it was.
void sayNothingFits(HWND frame)
{
    dlgMessage(frame, jTransText("ﾍﾟｰｼﾞに収まるﾁｯﾌﾟがありません。ﾁｯﾌﾟを小さくするか間隔を狭くしてください。", NULL),
               jAppGetTitle(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// Returns the new document window, or NULL when any step fails or is cancelled. The steps that
// need no window (colour, dialog, template path) come first, so that leaving early has nothing to
// clean up.
HWND jColorChartCommand(HWND frame, HWND mdiClient, HWND view, HDPALETTE palette, ColorSpanParam* kept)
{
    if (!kept)
        return NULL;
    if (view) {
        SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
        // Read before the dialog opens so that it starts from the selected colour; without one,
        // the reference colour of the last run stays in the kept record.
        const DWORD rgb = selectionColour(view);
        if (rgb != 0xFFFFFFFFu)
            kept->crBase = rgb;
    }
    if (!palette)
        return NULL;
    kept->pPalette = palette;
    if (!jColorSpanDlg(frame, kept))
        return NULL;
    char path[MAX_PATH * 2];
    if (!colorChartTemplatePath(path, sizeof path) || !mdiClient)
        return NULL;
    HWND doc = jDocNew(mdiClient);
    if (!doc)
        return NULL;
    // A template that does not load leaves no empty window behind (the loader has said why).
    HGDB gdb = jDocLoadFile(frame, doc, 0x10, 0, path, 0) == 1 ? jDocGetGdb(doc) : NULL;
    // A failed load and a drawing without paper both end as NULL here. The build is then skipped,
    // built stays 0 and the branch below removes the window.
    const ViewPaper* paper = gdb ? jdxGDB_GetPaper(gdb) : NULL;
    int built = 0, chips = 0;
    if (paper) {
        // The chart is a change of the loaded template: one undo step, and the window holds a
        // modified document that asks before it closes.
        SendMessageA(jDocGetView(doc), JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ｶﾗｰﾁｬｰﾄ作成", NULL)));
        // Width and height are the paper's less 10 each, so a paper 297 high gives a chart height
        // of 287, from which the build derives its vertical positions.
        ColorChartParam cp = {kept->crBase, kept->dHueRange, kept->dLightRange, kept->dSatRange,
                              paper->w - 10.0f, paper->h - 10.0f, 6.0f, 6.0f, 0.5f, 2.0f};
        built = withProgress(frame, "ｶﾗｰﾁｬｰﾄ作成",
                             [&](const ProgressCallbackRec* cb) { return chartMakeColorSpanEx(gdb, &cp, cb, &chips); });
    }
    if (built != 1 || chips == 0) {
        // Cancelled, failed or without a chip: the half-made chart goes with its window, and a
        // chart of labels alone is said plainly.
        SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
        if (built == 1)
            sayNothingFits(frame);
        return NULL;
    }
    HWND docView = jDocGetView(doc);
    SendMessageA(docView, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(docView, JM_VIEW_VIEWALL, 0, 0);
    InvalidateRect(docView, NULL, FALSE);
    return doc;
}

// ---- palette sheets ---------------------------------------------------------------------------

namespace {

// Set only after OK in the dialog. Until then the kept records are reset to their defaults on each
// request, so values from a cancelled first dialog are not carried over.
bool g_keptUsed = false, g_kept2Used = false;
ColorListParam g_kept;
ColorList2Param g_kept2;

struct SheetTarget {
    FrameInfo* fi;
    HWND view;
    HGDB gdb;
};

void printableSize(HGDB gdb, float* w, float* h)
{
    const ViewPaper* p = jdxGDB_GetPaper(gdb);
    *w = p ? p->iw : 0;
    *h = p ? p->ih : 0;
}


// The undo step is opened before the build so that all its objects fall into it. Only the result 1
// repaints the view; other results are passed on as they are.
template <typename Build>
int runSheet(HWND frame, const SheetTarget& t, Build build)
{
    SendMessageA(t.view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾊﾟﾚｯﾄﾃﾞｰﾀ作成", NULL)));
    const int r = withProgress(frame, "ﾊﾟﾚｯﾄﾃﾞｰﾀ作成", build);
    if (r == 1) {
        SendMessageA(t.view, JM_VIEW_REDRAWALL, 0, 0);
        InvalidateRect(t.view, NULL, FALSE);
    }
    return r;
}

}  // namespace

// The pointer is to static storage and stays valid, but before the first OK another call resets
// the contents. Fill in the palette and paper size after this call, not before.
ColorListParam* palChartKept(void)
{
    if (!g_keptUsed) {
        g_kept = {};
        g_kept.nFrom = g_kept.nTo = 1;
        g_kept.fCellW = 30.0f;
        g_kept.fChipH = 5.0f;
    }
    return &g_kept;
}

ColorList2Param* palChartKept2(void)
{
    if (!g_kept2Used) {
        g_kept2 = {};
        // The sample in the interface language, so that it shows in the dialog's font.
        lstrcpynA(g_kept2.szSample, jTransText("美しい文字", NULL), sizeof g_kept2.szSample);
        g_kept2.fChipW = g_kept2.fChipH = 10.0f;
        g_kept2.bLabelValue = 1;
        g_kept2.fFontSize = 2.0f;
        g_kept2.fGapX = g_kept2.fGapY = 2.0f;
        g_kept2.nPerRow = 12;
        g_kept2.nFrom = g_kept2.nTo = 1;
    }
    return &g_kept2;
}

// Runs dialog, column check, colour range check and build in that order, and opens the undo step
// only in runSheet, once there is something to make. Gives 0 when there is no drawing, the dialog
// is cancelled or nothing fits, 1 when the range holds no colour, otherwise the build's result.
int palSheetCommand(HWND frame, HWND view, HDPALETTE palette, int second)
{
    SheetTarget t = {NULL, view, viewGdb(view)};
    if (!t.gdb)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (second) {
        ColorList2Param* p = palChartKept2();
        // Palette and paper size belong to the present frame and drawing, so they are set anew on
        // each run and not taken from the kept record.
        p->hPalette = palette;
        printableSize(t.gdb, &p->fPaperW, &p->fPaperH);
        if (!jColorList2Dlg(frame, p))
            return 0;
        g_kept2Used = true;
        if (palChartColumns2(p) <= 0) {
            sayNothingFits(frame);
            return 0;
        }
        if (palChartRange(p->hPalette, p->bRange, p->nFrom, p->nTo, NULL) < 1)
            return 1;  // no colour in the range: nothing to make, no empty step
        return runSheet(frame, t, [&](const ProgressCallbackRec* cb) { return palChartBuild2(t.gdb, p, cb); });
    }
    ColorListParam* p = palChartKept();
    p->hPalette = palette;
    printableSize(t.gdb, &p->fPaperW, &p->fPaperH);
    if (!jColorListDlg(frame, p))
        return 0;
    g_keptUsed = true;
    if (palChartColumns(p) <= 0) {
        sayNothingFits(frame);
        return 0;
    }
    if (palChartRange(p->hPalette, p->bRange, p->nFrom, p->nTo, NULL) < 1)
        return 1;
    return runSheet(frame, t, [&](const ProgressCallbackRec* cb) { return palChartBuild(t.gdb, p, cb); });
}

int jPalChartCreate(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    return fi ? palSheetCommand(frame, jFrameGetActiveView(frame), fi->hPalette, 0) : 0;
}

int jPalChartCreate2(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    return fi ? palSheetCommand(frame, jFrameGetActiveView(frame), fi->hPalette, 1) : 0;
}
