// Start-up of KVFRONT: language, edition and mode file, the hand-over of a second start to the
// running program, the first show of the frame and the exit.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jtessel.h"

// ---- start-up -----------------------------------------------------------------------------
// 1 Japanese, 0 English: Base's rule (jLangDecideJapanese) applied once at start-up.
int appChooseLanguage(void);
// Edition named by the mode file's text: 00000001 -> 2, 00000002 -> 3, 00000003 -> 4, in
// this order; none -> 1.
int appEditionFromModeText(const char* text);
// Sets the edition from the mode file at path (edition 1 first; English never opens it).
// 1 when start-up may go on, 0 when the file is missing, unreadable or empty.
int appReadModeFileAt(const char* path, int japanese);
// The same with the program folder's mode file and the table's language.
int appReadModeFile(void);
// 1 when a running frame was found, restored and handed this process's command line.
int appPassToRunning(void);
// Deletes what killed saves left (jFilesAtomicSweep) in the program folder programDir, its
// ini\, printer\ (and each machine folder below it) and HotFolder\, and the job temporaries
// killed job writes left in HotFolder\ (jFilesJobSweep); returns how many.
int appSweepFolders(const char* programDir);
// The same for this program's own folder.
int appSweepOwnFolders(void);
// First show of the frame by the "main" descriptor (318) of the descriptor list: maximised
// when its placement is 4. 0 for no list; 1 otherwise.
int appFirstShowByDescs(HWND frame, HMTBUF descs);
int appFirstShow(HWND frame);
// Closes the translation table; returns code.
int appExit(int code);
// Takes a WM_COPYDATA hand-over as a text: at most size - 1 bytes (and at most
// kCopyDataMax), cut at the first NUL, always terminated. 0 for no data.
int jAppCopyDataText(const COPYDATASTRUCT* data, char* out, size_t size);
