// The frame as the in-process window tests start it: Japanese interface, Pro edition, no boot
// pause, 1000 x 800, shown. `pump` is the test's own message pump.
#pragma once

#include <windows.h>

#include "frame.h"
#include "kvapp.h"
#include "trans.h"
#include "winfind.h"

inline HWND kvTestFrameOpen(void (*pump)())
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    jAppSetInstance(inst);
    jAppSetEdition(EDITION_PRO);
    jTransOpen();
    jTransLoad(inst, kTransResourceId);
    jTransSetLang(1);
    frameRegisterClass(inst);
    frameSetBootDelay(0);
    HWND frame = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1000, 800, NULL, NULL, inst, NULL);
    ShowWindow(frame, SW_SHOW);
    // Let the start's own posted commands and the first turns of the stacking watch (the tool
    // windows raised again) run before the test drives anything: on a loaded machine they would
    // land mid-test.
    DWORD start = GetTickCount();
    do {
        pump();
        Sleep(20);
    } while (GetTickCount() - start < 600);
    pump();
    return frame;
}

// Closes its documents without questions, then the frame.
inline void kvTestFrameClose(HWND frame, void (*pump)())
{
    if (HWND client = jFrameGetMdiClient(frame))
        jWinDestroyDocuments(client);
    DestroyWindow(frame);
    pump();
}
