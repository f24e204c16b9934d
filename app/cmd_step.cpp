// The command handlers' texts and view steps (cmd_step.h).
#include "cmd_step.h"

#include "jviewmsg.h"
#include "trans.h"

const char* cmdText(const char* japanese)
{
    return jTransText(japanese, NULL);
}

void cmdBeginStep(HWND view, const char* label, bool translate)
{
    if (!view)
        return;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    if (label)
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(translate ? cmdText(label) : label));
}
