// Jobdock.exe: the printer station (jobdock.cpp), started by KVFRONT with no arguments.
#include <windows.h>

#include "jobdock.h"

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    return jJobdockRun(inst);
}
