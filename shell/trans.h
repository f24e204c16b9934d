// The translation table: every user text, undo label, resource name and most settings-file
// names pass through jTransText, which gives the text of the interface language.
#pragma once

#include <windows.h>

#include <stddef.h>

// Resource of the table in the program: id 314, type RT_HTML (23).
constexpr int kTransResourceId = 314;
// Longest table line as loaded (CR LF included); longer lines are cut into such pieces.
constexpr size_t kTransLineMax = 1023;

// Closes an open table, then creates an empty one; 1 when it exists.
int jTransOpen(void);
// Closes the table; nothing when none is open.
void jTransClose(void);
// Fills the open table from the module's resource; always 0 (callers ignore it).
int jTransLoad(HINSTANCE module, int resourceId);
// 1 = Japanese, any other value = English.
void jTransSetLang(int lang);
int jTransGetLang(void);
// Text of the interface language for a row found by Japanese text and/or key; see trans.cpp.
const char* jTransText(const char* japanese, const char* key);
// The text a user sees for a Japanese text: its row's text in the interface language, or the
// Japanese itself where that cell is empty or there is no row, so no label or message is blank.
const char* jTransShown(const char* japanese);

// One line of the resource into buffer (at most size - 1 bytes); bytes consumed, 0 at the end.
size_t transReadLine(const unsigned char* bytes, size_t size, size_t position, char* buffer, size_t bufferSize);
// Cuts the trailing CR/LF run; returns the cut position (NULL for NULL).
char* transTrimEol(char* line);
