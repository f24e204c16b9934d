// The printer station on a full disk, for the station's tests: Jobdock itself (the same code as
// Jobdock.exe) with the libraries' test aids making the writes fail as a full disk does.
//   --hot-full   the hot folder's disk: every whole-file write (a job's .failed mark) fails half
//                way through;
//   --port-full  the port's disk: a job's output takes no byte (--port-full=N: N bytes).
// Jobdock.log beside them is the test's to make unwritable (a folder of that name).
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "jobdock.h"
#include "jspool.h"

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmd, int)
{
    if (strstr(cmd, "--hot-full"))
        jFilesAtomicTestFail(2);
    if (const char* port = strstr(cmd, "--port-full"))
        jSplTestFailSendAfter(port[11] == '=' ? atoi(port + 12) : 0);
    return jJobdockRun(inst);
}
