// Generator commands of the command table: crop marks and ruled tables on the active document.
#include "chartdlg.h"
#include "cmd_int.h"
#include "cmd_step.h"
#include "framerec.h"
#include "jviewmsg.h"
#include "winfind.h"

int cmdToolCropMark(HWND frame, UINT, WPARAM, LPARAM)
{
    // Ctrl held: four thin simple corner marks instead of the double marks with centre marks.
    const int ctrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
    return jCropMarkCommand(jFrameGetActiveView(frame), ctrl);
}

int cmdToolTable(HWND frame, UINT, WPARAM, LPARAM)
{
    // Kept for the run of the program: the next table starts from the last one's values.
    static TableParam kept = {0, 0, 100.0f, 100.0f, 5.0f, 2, 2};
    return jTableCommand(frame, jFrameGetActiveView(frame), &kept);
}

int cmdToolColorChart(HWND frame, UINT, WPARAM, LPARAM)
{
    // Kept for the run: the next chart starts from the last ranges (the colour follows the
    // selection every time).
    static ColorSpanParam kept = {RGB(204, 204, 102), 16.0, 0.16, 0.16, NULL};
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    jColorChartCommand(frame, jFrameGetMdiClient(frame), jFrameGetActiveChildView(frame), fi->hPalette, &kept);
    return 1;
}

int cmdDevPaletteTarget(HWND frame, UINT, WPARAM, LPARAM)
{
    // Successive uses alternate between the first 816 entries and the next 101.
    static int range = 0;
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND view = jFrameGetActiveChildView(frame);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    const ViewPaper* paper = gdb ? jdxGDB_GetPaper(gdb) : NULL;
    if (!fi || !paper || !fi->hPalette)
        return 1;
    PalChartParam p = {fi->hPalette, paper->ix + 10.0f, paper->iy + paper->ih - 10.0f, range};
    range = 1 - range;
    cmdBeginStep(view, "ﾊﾟﾚｯﾄﾀｰｹﾞｯﾄ作成", true);
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    framePaletteTargetChart(gdb, &p);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}
