// The text layout dialog IDD_TEXTLAY (English twin IDD_TEXTLAY_ENG): one text's TextInfo - the
// text (typed or loaded from a text file), size, font, layout frame, spacing in percent or
// millimetres, fitting, vertical writing, line breaks, italic angle, justification - and the
// frame's text-edit command (280, the Enter key) that opens it on the selected text.
#pragma once

#include <windows.h>

#include "jdraw.h"

// 1 after OK, 0 after Cancel or for a NULL record. A record without a justification code is
// laid out as front-justified (0x20).
int jTextLayDlg(HWND parent, TextInfo* ti);
// Command 280: the selected text frame, series text or serial number; 0.
int jTextLayEdit(HWND frame);
int textLayEditIn(HWND owner, HWND view);

// Millimetre spacing of a ratio (percent) and back, for the running (letters, phrases) or the
// cross size (lines) of the writing direction.
float textLaySpacingMm(const TextInfo* ti, int which, float percent);
float textLaySpacingPercent(const TextInfo* ti, int which, float mm);
// Appends the lines of a text file to an emptied buffer of size bytes as the load button does
// (first line as it is, each further line after CR LF; stops before the line that would bring
// the length to size - 3 or more). 1 when the file was read, 0 when it could not be opened.
int textLayLoadFile(const char* path, char* buffer, int size);
