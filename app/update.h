// Program update through the updater program (Patchling): the check in a worker thread that
// reports to the frame with command 40407, the frame's questions, and the download form, which
// runs once the frame has closed through its normal road.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "framerec.h"

// The check's three fields of FrameInfo, handed to the worker thread as one record.
struct UpdCheckState {
    int nUpdExitCode;
    HANDLE hUpdThread;
    char szUpdCmd[2048];
};
static_assert(offsetof(FrameInfo, hUpdThread) - offsetof(FrameInfo, nUpdExitCode) ==
                      offsetof(UpdCheckState, hUpdThread) &&
                  offsetof(FrameInfo, szUpdCmd) - offsetof(FrameInfo, nUpdExitCode) == offsetof(UpdCheckState, szUpdCmd),
              "UpdCheckState lies in FrameInfo as three consecutive fields");

// Parameters of the two starters.
struct UpdCmd {
    const char* pszUrl;      // the updater address of the URL list ("" when the list has none)
    const char* pszVersion;  // the version to report
    const char* pszProgram;  // the running program file
    char* pszUpdater;        // out: the updater copied into the work folder (MAX_PATH)
};

// The updater's files, copied in this order from the program folder (the first is the updater).
constexpr int kUpdFileCount = 6;
const char* jUpdFileName(int index);

// The work folder: the temporary folder + "kv3vu\" (MAX_PATH buffer). 1 on success.
int jUpdWorkFolder(char* out, size_t size);
// Empties and re-creates the work folder and copies the updater's files into it; every copy
// must succeed. updater receives the copied updater's path. 1 on success, 0 on any failure.
int jUpdPrepareFolder(const char* programDir, const char* workDir, char* updater, size_t size);
// An address fit for the updater's command line: no quotes, no control characters.
int jUpdAddressIsSafe(const char* address);
// The two command lines (address quoted); 0 when the address is unsafe or the line does not fit.
int jUpdFormatCheck(char* out, size_t size, const char* updater, const char* address, const char* version);
int jUpdFormatDownload(char* out, size_t size, const char* updater, const char* address, const char* program);

// Command 40404: -1 without FrameInfo, else jUpdStartCheckThread's result.
int jUpdCheckStart(HWND frame);
// Starts the check thread: 1 when it runs; 0 (with the failure message shown by the caller's
// road) without FrameInfo, while a check runs, for an unsafe address, a failed copy or a thread
// that could not be made.
int jUpdStartCheckThread(HWND frame, UpdCmd* cmd);
DWORD WINAPI UpdCheckThreadProc(LPVOID param);
// Command 40407: the thread ended; the questions by its exit code, then the download.
int jUpdCheckEnded(HWND frame, LPARAM result);
// After the user agreed: prepares the updater and closes the frame through WM_CLOSE (documents
// ask their questions); the download form starts when the frame is destroyed. 1 when the close
// was asked for, 0 when the updater could not be prepared (a message says so).
int jUpdDownloadStart(HWND frame);
// The frame's close road: a refused close drops the waiting download; the frame's WM_DESTROY
// starts it. jUpdRunDownload answers 1 when the updater process started.
void jUpdDownloadCancel(void);
int jUpdDownloadPending(void);
int jUpdRunDownload(void);
