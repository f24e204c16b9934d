// The printer station, Jobdock.exe: the whole program as it is started. The program's entry
// calls it; a test program may set the libraries' test aids first and then call it.
#pragma once

#include <windows.h>

// Prints the waiting jobs of the hot folder beside the program (and, opened with nothing to
// print, waits for jobs until closed); the program's exit code.
int jJobdockRun(HINSTANCE inst);
