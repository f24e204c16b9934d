// Message filters of the modeless tool windows. The text, pen and shape tool windows do not
// exist yet, so no window is ever found and every message goes on to the loop.
#include "msgfilters.h"

int jTextWinIsDialogMessage(MSG*)
{
    return 0;
}

int jPenWinIsDialogMessage(HWND penWin, MSG*)
{
    if (!penWin)
        return 0;
    return 0;
}

int jShapeWinIsDialogMessage(HWND shapeWin, MSG*)
{
    if (!shapeWin)
        return 0;
    return 0;
}
