// Texts, numbers and the command line: tokens, trims, bounded copies, clamps, the program's
// arguments, line counts and the key state. Texts are Shift-JIS byte strings in both interface
// languages: a scan never takes the second byte of a double-byte character (jStrIsLead), which
// may be 0x5C ("表", "ソ", "能"), for a "\" or a cut. The settings-file key matcher
// jStrMatchKey is envline.h's.
#pragma once

#include <stddef.h>
#include <stdio.h>

#include "envline.h"

// With delimiters: cuts text in place into at most n - 1 tokens (empty fields skipped) and
// returns their number. Without: out[0] = text after leading blanks, result 0.
int jStrTokens(int n, char** out, char* text, const char* delims);
char* jStrTrimLeft(char* text);
char* jStrUnquote(char* text);
// At most n - 1 bytes, never half a double-byte character, always terminated.
int jStrCopyN(char* dst, const char* src, int n);
// A translated text with its line breaks written as backslash and n, with real line breaks; at
// most size - 1 bytes, never half a double-byte character.
void jStrUnescapeLines(char* out, size_t size, const char* text);
int jMbsGetChar(const char* p);
int jClampFloat(float* v, int hasMin, float minimum, int hasMax, float maximum);
int jClampInt(int* v, int hasMin, int minimum, int hasMax, int maximum);
int jSwapFloat(float* a, float* b);
int jSwapInt(int* a, int* b);
// Longest argument jCmdLineGetArg copies (its callers' buffers are 1,024 bytes).
constexpr int kCmdArgMax = 1024;
// n >= 0 and an argument n (after the program path) exists: it is copied (quotes removed, cut
// to kCmdArgMax - 1 bytes) and its length returned. Otherwise the number of arguments is
// returned and out, when given, becomes "" so that no stale text is read.
int jCmdLineGetArg(const char* line, int n, char* out);
// Same, with the size of out.
int jCmdLineGetArgN(const char* line, int n, char* out, int outSize);
// Lines from the current position (a line starts at the first byte and after each CR LF);
// the position is restored.
int jFileCountLines(FILE* file);
int jKeyIsDown(int vk);
