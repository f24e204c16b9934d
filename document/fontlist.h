// The font list: which outline-font files the drawing library offers besides the system's
// TrueType faces. The list file (ini\KVFRONT.ini) is text stored through a byte-wise transform
// of its own, in one of three versions; the fonts of its named blocks are registered with the
// Japanese interface only, after the TrueType groups.
#pragma once

#include <windows.h>

#include <stddef.h>

#include <vector>

#include "jdraw.h"

// ---- the text (fontlistparse.cpp: over buffers) ----
// One stored byte of the list file from its plain byte, and back.
unsigned char jFontListEncodeByte(unsigned char plain);
unsigned char jFontListDecodeByte(unsigned char stored);
// The next line of the stored bytes from *pos, transform undone, into buffer (bufferSize
// bytes, terminated): the number of characters read, 0 at the end. Empty lines are skipped; a
// line longer than bufferSize - 1 loses the byte where it was cut and goes on as the next line.
int jFontListReadLine(const unsigned char* data, size_t size, size_t* pos, char* buffer, int bufferSize);
// The version of the stored bytes: 1 (no version line), 2 or 3.
int jFontListVersionOf(const unsigned char* data, size_t size);
// The group headings and fonts of the list's blocks as they would be registered, in order;
// fontFolder completes relative file fields. Entries whose path or name does not fit their
// field are left out. 1 (0 only without out).
int jFontListParse(const unsigned char* data, size_t size, const char* fontFolder, std::vector<FontRegistInfo>* out);
// A group heading's record of the name (cut at a character boundary to fit).
int jFontListHeading(const char* name, FontRegistInfo* r);

// ---- the file and the registration (fontlist.cpp) ----
// The file's version: 1 (no version line), 2 or 3; 0 when it cannot be opened.
int jFontListVersion(const char* path);
// jFontListParse of the file; 0 when it cannot be opened or read (out stays empty).
int jFontListRead(const char* path, const char* fontFolder, std::vector<FontRegistInfo>* out);
// Clears the drawing library's fonts, registers the TrueType groups and (Japanese interface)
// the list's fonts, and chooses the current font. 0 when a path is NULL.
int jFontListLoad(const char* path, const char* fontFolder);
