// The frame's small children: the web panel of the browse view and the task log.
#pragma once

#include <windows.h>

#include <stddef.h>

// ---- web panel ("J_CONTROL", control id 448) ---------------------------------------------------
// A child holding the web view (Pagelens) 7 pixels inside its border; 0x9101-0x9105 are passed
// on to the view and its answer returned (0 without a view). NULL when the class cannot be
// registered.
HWND jWebPanelCreate(HWND parent);
// The panel's web view, NULL when it could not be made.
HWND jWebPanelGetView(HWND panel);
constexpr int kWebPanelBorder = 7;

// ---- task log (dialog "IDDC_W_TASK", control id 440) --------------------------------------------
enum : int {
    IDC_TASKLOG_EDIT = 1051,
    IDC_TASKLOG_CLEAR = 1101,
};
// The log keeps at most this many characters; the oldest lines go first, the newest line is
// always kept (cut to half of this when it alone is longer).
constexpr int kTaskLogMaxChars = 60000;

HWND jTaskLogCreate(HWND parent, int id);
// Appends "[%08d] %s\r\n", numbered from 1 since the log was made or cleared. 0 for a NULL
// text (or log), else 1.
int jTaskLogAddLine(HWND log, const char* text);
// The line as the log shows it: "[%08d] " + text + CR LF, the text cut (at a character) so
// that the whole fits in cap bytes. Returns the length, 0 when cap is too small for the number.
size_t jTaskLogFormatLine(char* out, size_t cap, int number, const char* text);

// ---- strip window 470 ("rjtanzaku") --------------------------------------------------------------
// Sheets the chooser lists at first ("1" to "499"), and the most it grows to for the active
// document's series data (JM_TZK_SETSHEET's lParam: the number of entries of its longest
// series text; 0 leaves the list as it is) or a later sheet the view shows.
constexpr int kTanzakuSheets = 499;
constexpr int kTanzakuMaxSheets = 10000;
// Modes 4 and 5 docked, 1 floating (resizable), others NULL.
HWND jTanzakuCreate(HWND parent, HINSTANCE instance, int id, int mode);
// Moves the window onto rc, then empties rc at its top-left corner (the space is taken).
int jTanzakuPlace(HWND hwnd, RECT* rc);
// The sheet chooser dialog IDD_RJTANZAKU, NULL without one.
HWND jTanzakuGetDialog(HWND strip);
