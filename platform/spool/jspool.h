// Spool: the printer stream of a job.
//
// A job goes to a Windows printer in RAW mode (szDevice), or is appended to a file when the
// port is a file path; a port naming a folder (ending in a backslash, or a folder that exists)
// takes each job as a file of its own, "<document> <date> <time>.prn", which appears whole when
// the job ended well (it is written as "....prn.part" until then, and removed when the job
// fails). With nMode 1 or 2 a job is first gathered in the spool file and sent when the job
// ends. Appended bytes go out at jSplWritePrinter (or when the buffer is full).
#pragma once

#include <stddef.h>

#include "kvapi.h"

struct SpoolOpenInfo {
    char szDocName[64];
    char szDevice[260];
    char szPort[260];
    char szSpoolFile[260];  // "" = no spool file
    int nMode;              // 1 or 2: through the spool file
    int nOne;               // always 1
    int nBufMB;             // buffer in MB, 0 = the default
};
static_assert(offsetof(SpoolOpenInfo, szDevice) == 64, "spool record");
static_assert(offsetof(SpoolOpenInfo, szPort) == 324, "spool record");
static_assert(offsetof(SpoolOpenInfo, szSpoolFile) == 584, "spool record");
static_assert(offsetof(SpoolOpenInfo, nMode) == 844, "spool record");
static_assert(sizeof(SpoolOpenInfo) == 856, "spool record");

typedef void* SplJob;

// The device and port a machine set up for the first time prints to: no device, and as the port
// the folder "Output" beside the program (a folder port, below).
KVAPI int jSplGetPort(char device[260], char port[260]);
// Why the last job of this process could not open, go on or end (its first failure, with the
// printer or file it concerns and the system's error), "" when nothing failed; the length.
KVAPI int jSplGetLastError(char* out, int size);
// Where the last job that ended well went: the printer's name, the port file, or the file a
// folder port made for it; "" when none did. The length.
KVAPI int jSplGetLastOutput(char* out, int size);
// The file a folder port made for the last job that ended well (the place a user cannot know
// beforehand); "" when the job went to a printer or a port file, or did not end well. The length.
KVAPI int jSplGetLastMade(char* out, int size);
// Whether bytes of the last job reached its destination and stayed there: 1, or 0 when none
// went out (or a failed job's file of a folder port was removed again).
KVAPI int jSplGetLastSent(void);
// Forgets all three, for a print that may fail before it opens a job.
KVAPI int jSplClearLast(void);
// Called right before the first bytes of a job go to its destination (the printer, the port
// file, the folder port's file): a caller that must know whether a job's output may have begun
// (the printer station's mark) learns it there. A hook that answers 0 stops the job before
// anything is sent; it then fails. One hook for the process; NULL removes it.
typedef int (*SplSendHook)(void* context);
KVAPI int jSplSetSendHook(SplSendHook hook, void* context);
KVAPI SplJob jSplOpen(const SpoolOpenInfo* info);
KVAPI int jSplWrite_s(SplJob job, const char* bytes);
KVAPI int jSplWrite_c(SplJob job, int byte);
// count bytes appended in one call (zeros included). Every write gives 0 when its bytes were not
// taken: the job ended, or what was gathered before could not go out (the status is then 0).
KVAPI int jSplWrite_b(SplJob job, const void* bytes, int count);
KVAPI int jSplWritePrinter(SplJob job);
// 1 while the job may go on; 0 after a failed output or a cancel.
KVAPI int jSplGetStatus(SplJob job);
KVAPI int jSplSetAbortPoint(SplJob job);
KVAPI int jSplAbort(SplJob job);
KVAPI int jSplEnd(SplJob job);
KVAPI int jSplClose(SplJob job);
KVAPI int jSplGetDevicePortDlg(void* owner, char device[260], char port[260]);
KVAPI int jSplGetDevicePortNetworkDlg(void* owner, char device[260], char port[260], const char* deviceRgs);

// Test aid: the status turns 0 after this many further jSplGetStatus calls of every job
// opened afterwards (-1 = never, the default).
KVAPI int jSplTestFailStatusAfter(int calls);
// Test aid: a write that would carry a job past this many appended bytes fails, as a full disk
// or a lost printer would (status 0), for every job opened afterwards (-1 = never, the default).
KVAPI int jSplTestFailWriteAfter(int bytes);
// Test aid: the destination of every job opened afterwards takes this many bytes and refuses
// the rest, as a full disk does (-1 = never, the default).
KVAPI int jSplTestFailSendAfter(int bytes);
// Recording mode: jSplTestRecord(1) clears the log and records one letter a call of every job:
// O open, P jSplWritePrinter, A abort point, X abort, E end, C close.
KVAPI int jSplTestRecord(int on);
KVAPI int jSplTestLog(char* out, int size);
