// Helper of the mutex test: a second process that loads Hueway, takes its named
// mutex, says so through an event and holds it until told to let go.
#include <windows.h>

#include "hueway.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    volatile int keep = Value100to255(50);  // binds the library into this process
    (void)keep;
    HANDLE m = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "_HUEWAY_MUTEX");
    if (!m) return 3;
    WaitForSingleObject(m, INFINITE);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
    if (!ready || !release) return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 30000);
    ReleaseMutex(m);
    CloseHandle(m);
    return 0;
}
