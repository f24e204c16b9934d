// Application globals and start-up of KVFRONT: instance, frame, title, edition, language,
// the mode file and the hand-over of a second start to the running program.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jtessel.h"

// Editions: title, file filters, list files, bitmaps and default colour profiles.
enum Edition {
    EDITION_PRO = 1,  // "Kavira Pro", also every value not listed
    EDITION_LT = 2,   // "Kavira Lumatune"
    EDITION_STD = 3,  // "Kavira"
    EDITION_RJ = 4,   // "Kavira III"
};

// Window class of the frame; the same text names its window property.
constexpr char kFrameClass[] = "KAVIRA30J";
// Product text the Base library must report.
constexpr char kProductName[] = "KaviraPro";
// Mode file below the program folder.
constexpr char kModeFileName[] = "ini\\KVFRONTmode.ini";
// Bytes of the mode file that are looked at.
constexpr size_t kModeFileBytes = 256;
// Longest command line a running frame takes over from a second start.
constexpr size_t kCopyDataMax = 1024;
// Task-log message to the frame (wParam 0, lParam the line).
constexpr UINT JM_TASKLOG = 0xBFFF;
static_assert(JM_TASKLOG >= 0x8000 && JM_TASKLOG <= 0xBFFF, "private messages live in the WM_APP range");

// ---- globals ------------------------------------------------------------------------------
int jAppSetInstance(HINSTANCE instance);
HINSTANCE jAppGetInstance(void);
int jAppSetFrame(HWND frame);
HWND jAppGetFrame(void);
// Copies at most 63 characters (cut at a character boundary), always terminated; 1.
int jAppSetTitle(const char* title);
const char* jAppGetTitle(void);
// Stores the edition and sets the title by it; returns the previous edition.
int jAppSetEdition(int edition);
int jAppGetEdition(void);
// The system's button-face colour, read each time.
COLORREF jAppGetFaceColor(void);
// Stores the face colour of the environment file; returns the previous value.
COLORREF jAppSetFaceColor(COLORREF colour);
// Sends the line to the frame's task log; 0 without a frame.
LRESULT jAppTaskLog(const char* line);
// Developer flag word (bit 2: printing bypasses the hot-folder job).
unsigned jAppGetDevFlags(void);
void jAppSetDevFlags(unsigned flags);
// 1 when the colour-mode name leaves colour to the printer driver.
int jColorModeIsDriver(const char* name);
// Class icon name ("IDI_APP" once WinMain has filled it).
const char* appGetIconName(void);
int appSetIconName(const char* name);
// Character index (Shift-JIS characters) of position inside text; -1 when either is NULL or
// position is not the start of a character of the text.
int mbsIndexOfChar(const unsigned char* text, const unsigned char* position);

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
// First show of the frame by the "main" descriptor (318) of the descriptor list: maximised
// when its placement is 4. 0 for no list; 1 otherwise.
int appFirstShowByDescs(HWND frame, HMTBUF descs);
int appFirstShow(HWND frame);
// Closes the translation table; returns code.
int appExit(int code);
// Takes a WM_COPYDATA hand-over as a text: at most size - 1 bytes (and at most
// kCopyDataMax), cut at the first NUL, always terminated. 0 for no data.
int jAppCopyDataText(const COPYDATASTRUCT* data, char* out, size_t size);
