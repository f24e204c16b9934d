// File > Print: the print command, applying and storing the dialog's result, printing at once
// through the print device or as a job for the printer station.
#pragma once

#include <windows.h>

#include "framerec.h"
#include "jdrawpdev.h"
#include "printsettings.h"

struct DocInfo;

// The whole command for a document window; 0 when nothing was printed, else jPrintExecute's result.
int jPrintDocDlg(HWND frame, HWND doc);
// Area of the database's paper, every object; 0 when an argument is missing.
int jPrintInitDevArea(HPDEV dev, HGDB gdb, FrameInfo* fi);
// Fills the dialog's record from the document, the frame and the device; 0 when something is
// missing or the machine folder cannot be opened (the dialog must not run then).
int jPrintLoadSettings(PrintDlgParam* p, HWND frame, HWND doc, HPDEV dev);
int jPrintApplyDevice(HPDEV dev, PrintDlgParam* p, FrameInfo* fi);
int jPrintStoreSettings(FrameInfo* fi, DocInfo* di, PrintDlgParam* p);
// Hot-folder job (viaHotFolder 1, unless printing directly only) or a print at once.
int jPrintExecute(HWND frame, HGDB gdb, HPDEV dev, STRIPRUN* sr, int viaHotFolder);
// Why a job could not be written: the file (or folder) that failed and the system's error code.
struct JobFailure {
    char szFile[MAX_PATH];
    DWORD dwError;
};
// 1 job written and station started, 0 writing the job failed (why, when given, says why), -1
// the station did not start.
int hotFolderSubmit(HWND frame, HGDB gdb, HPDEV dev, STRIPRUN* sr, JobFailure* why = NULL);
// The job file of a hot folder: written whole under a unique temporary name, then given its
// ".psx" name without ever replacing a waiting job. The job's path in out (size bytes); 1, or 0
// with why (when given) filled and nothing of the job left in the folder.
int hotFolderWriteJob(const char* folder, HGDB gdb, HPDEV dev, const STRIPRUN* sr, char* out, size_t size,
                      JobFailure* why = NULL);
// Prints the document at once on the machine "Ostara color"; 1 (also when no device opened).
int DirectPrintOstara(HWND frame, HWND doc);
// The print dialog (printdlg.cpp): 1 print, 0 cancelled or refused.
int jPrintRunDialog(HWND frame, PrintDlgParam* p);
// The roll width picker (paperwidth.cpp): 1 and the chosen width on OK, 0 (width unchanged)
// on cancel.
int jPaperWidthDlg(HWND owner, float* width);
INT_PTR CALLBACK PaperWidthDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The job name of a document window's caption: the file title cut at its last '.', at most
// 31 bytes (whole characters).
int jPrintJobName(const char* caption, char out[32]);
