// Generator commands of the command table: crop marks and ruled tables on the active document.
#include "chartdlg.h"
#include "cmd_int.h"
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
