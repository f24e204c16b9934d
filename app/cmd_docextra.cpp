// Commands on the active document that live in the documents library: trace, leaving the
// image inlay and the developer menu's pixel effects; and the screen and interface modes.
#include <windows.h>

#include "bmpfx.h"
#include "cmd_int.h"
#include "doccmds.h"
#include "docwin.h"
#include "imginlay.h"
#include "jviewmsg.h"
#include "toolhost.h"
#include "winfind.h"

int cmdToolTrace(HWND frame, UINT, WPARAM, LPARAM)
{
    HWND view = jFrameGetActiveView(frame);
    if (!view)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
    jDocTrace(view);
    return 1;
}

// The interface modes are taken (1). The screen modes answer 0, so the active document window
// sees them too; the image inlay shows its whole drawing.
int cmdFrameMode(HWND frame, UINT id, WPARAM, LPARAM)
{
    const int taken = toolWinModeCommand(frame, static_cast<int>(id));
    if (id != IDM_SCREEN_DOCS && id != IDM_SCREEN_INLAY && id != IDM_SCREEN_BROWSE)
        return taken;
    if (taken && id == IDM_SCREEN_INLAY)
        SendMessageA(jFrameGetSingleDocView(frame), JM_VIEW_VIEWALL, 0, 0);
    return 0;
}

// Leaving the image-inlay screen, with its drawing in a new document (40430) or without; 0, so
// the command goes on to the document window as well.
int cmdInlayLeave(HWND frame, UINT id, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetSingleDocView(frame), JM_VIEW_ENDINPUT, 0, 0);
    jImgInlayCommand(frame, id);
    return 0;
}

// The effects answer 0, so the command goes on to the default frame procedure as well.
int cmdDevBitmapEffect(HWND frame, UINT id, WPARAM, LPARAM)
{
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_ENDINPUT, 0, 0);
    jBfxCommand(frame, id);
    return 0;
}
