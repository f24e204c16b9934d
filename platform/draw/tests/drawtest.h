// Helpers of the Draw tests: building small drawings through the library's calls and
// describing a drawing completely so that two states can be compared.
#pragma once

#include <string>

#include "jdraw.h"

HGDB testOpenGdb(int layers = 4, int undoMax = 0);
// A closed rectangle shape (x0, y0)-(x1, y1) mm filled with rgb, no pen; its id.
int testRect(HGDB gdb, float x0, float y0, float x1, float y1, DWORD rgb);
// A text object at (x, y) (top-left), character size w x h mm; in face (the library's
// default when NULL).
int testText(HGDB gdb, const char* text, float x, float y, float w, float h, int vertical, const char* face = nullptr);
// An image object of w x h pixels in one colour, its corners at (x0, y0)-(x1, y1) mm.
int testImage(HGDB gdb, int w, int h, DWORD rgb, float x0, float y0, float x1, float y1);
// An FNX font of one glyph at path: "A" (code 0x41), a square 8,000 wide and 10,000 high
// (the character height), advance 10,000; false when it could not be written.
bool testWriteSquareFnx(const wchar_t* path);
// The width in mm of a text of half-width characters at a character width of w mm, as the
// system lays it out in a face named in UTF-16 (its advances at 1,000 pixels); ink: less the
// first letter's left and the last letter's right side bearing.
double testTextWidth(const wchar_t* face, const wchar_t* text, double w, bool ink = false);
// Every object with its place in the tree, flags, layer, frame and own record; paper and layers.
std::string testDump(HGDB gdb);
