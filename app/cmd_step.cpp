// The step a command handler opens on a view (cmd_step.h).
#include "cmd_step.h"

#include "jviewmsg.h"
#include "trans.h"

void cmdBeginStep(HWND view, const char* label, bool translate)
{
    if (!view)
        return;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (label)
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(translate ? jTransShown(label) : label));
}
