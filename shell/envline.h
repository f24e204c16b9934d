// Key = value lines of the settings and list files (Shift-JIS): matching a key, skipping
// blanks, bounded copies and numbers. Pure text functions, no windows.
#pragma once

#include <stddef.h>

// Longest line the settings readers take. The environment file writes lines of up to 670
// characters (a source-list line), so the readers take more than the 259 of the list files.
constexpr int kEnvLineMax = 1024;
// Lines of the list files (paper catalogue, folder list, printer lists, palettes).
constexpr int kListLineMax = 260;

// Skips ASCII white space and double-byte blanks (0x81 0x40).
const char* envSkipBlanks(const char* text);
// Index just after the first separator of the line (looked for outside double-byte
// characters) when the text before it, with every ASCII white-space character and every
// double-byte blank removed, equals key exactly (case-sensitive, same length); else -1 (also
// for an empty key, line or separator). *pos (may be NULL) gets the same.
int jStrMatchKey(const char* key, const char* line, const char* sep, int* pos);
// jStrMatchKey with the separator "=", as every settings and list file writes its keys.
int envMatchKey(const char* key, const char* line);
// Leading decimal integer (blanks skipped, optional sign), saturating at the int range;
// 0 when there is none.
int envReadInt(const char* text);
// Leading decimal number as float; 0 when there is none, and for an infinite or NaN value.
float envReadFloat(const char* text);
// Cuts text in place at any of the delimiters (runs count as one, empty fields skipped)
// into at most max - 1 pointers; returns the number of pointers.
int envTokens(int max, char** out, char* text, const char* delimiters);
// Every double quote becomes a blank, then leading blanks (ASCII and double-byte) go;
// returns the text (in place).
char* envUnquote(char* text);
