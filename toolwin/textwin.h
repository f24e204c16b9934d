// The text tool window (347): three pages on a tab control (typeface and size, spacing, other)
// over the program's current text attributes (textattr.h). Each change is applied at once to
// the active document's selected texts, in one undo step.
#pragma once

#include <windows.h>

#include "jdraw.h"

HWND jTextWinCreate(HINSTANCE instance, HWND frame, int id);
HWND jTextWinGetWnd(void);
// Takes the attributes (textattr.h's rules) and refreshes the open pages; 1.
int jTextWinSetInfo(const TextInfo* info, WORD kind);
int jTextWinGetInfo(TextInfo* out);
// Page 0 to 2 when it is visible; -1: the first visible page; else NULL.
HWND textWinGetPage(int index);

// Control ids of the pages (their templates use the same numbers).
enum : int {
    kTxtTab = 157,
    kTxtRefresh = 158,      // internal: rewrite a page from the attributes
    kTxtUpdateFields = 144, // internal: page 1 shows its fields in the chosen unit
    kTxtAutoWrapState = 241,
    kTxtApply = 1101,       // invisible default button of each page
    kTxtWidth = 1048,
    kTxtHeight = 1049,
    kTxtLibrary = 1231,
    kTxtFace = 1042,
    kTxtFit = 1040,
    kTxtMm = 1095,
    kTxtLetter = 1050,
    kTxtChapter = 1058,
    kTxtLine = 1052,
    kTxtLetterUnit = 1096,
    kTxtChapterUnit = 1097,
    kTxtLineUnit = 1098,
    kTxtLayout = 1131,
    kTxtAutoWrap = 1133,
    kTxtVertical = 1042,    // page 2 (page 0 uses the same number for its typeface list)
    kTxtItalic = 1053,
};

// Font-registry helpers of page 0, for tests.
int textFontFindByName(const char* name);
int textFontFindLibrary(int index);
// A size typed into page 0: the leading number clamped to 0..30000; a text that does not begin
// with a number keeps the previous size (a slip must not shrink the selected text to nothing).
float textWinParseSize(const char* text, float previous);
// A percentage from millimetres on an axis of the given size; the previous percentage when the
// size is 0 (no defined ratio).
float textWinPercentFromMm(float mm, float axis, float previous);
