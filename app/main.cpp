// KVFRONT: program entry. From the instance handle to the exit code: translation table,
// language, edition, hand-over of a second start, frame, first show, message loop.
#include <windows.h>

#include <string.h>

#include "frame.h"
#include "framesteps.h"
#include "jbase.h"
#include "kvapp.h"
#include "startup.h"
#include "keys.h"
#include "trans.h"

namespace {

constexpr char kFailedStart[] = "ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました";
constexpr char kFailedLaunch[] = "起動に失敗しました";

int runMessageLoop(HWND frame)
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, NULL, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got == -1)
            return 0;
        frameLoopMessage(frame, &msg);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    jAppSetInstance(instance);
    jTransOpen();
    jTransLoad(instance, kTransResourceId);
    jTransSetLang(appChooseLanguage());

    if (!appReadModeFile()) {
        // The table has no row for this text: both languages show it in Japanese.
        MessageBoxA(NULL, jTransText(kFailedStart, ""), "Error", MB_OK);
        return appExit(0);
    }
    if (appPassToRunning())
        return appExit(0);
    appSweepOwnFolders();

    appSetIconName("IDI_APP");
    if (!frameRegisterClass(instance))
        return appExit(0);

    if (strcmp(jOemText(0), kProductName) != 0)
        MessageBoxA(NULL, jTransText(kFailedLaunch, ""), jAppGetTitle(), MB_ICONHAND);

    jAppSetDevFlags(0);
    HWND frame = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, jAppGetTitle(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, NULL, NULL, instance, NULL);
    if (!frame)
        return appExit(0);
    UpdateWindow(frame);
    appFirstShow(frame);
    frameDocOpenPath(frame, GetCommandLineA(), 0);

    return appExit(runMessageLoop(frame));
}
