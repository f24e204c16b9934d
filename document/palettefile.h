// Colour-list palette files (ini\KVFRONT.pal and the files of the Palette folder).
#pragma once

#include "jdraw.h"

// A new palette with the file's colours in file order (the first line is a header); NULL
// when no palette can be opened, or the file cannot be opened or has no line at all.
HDPALETTE jPalFileLoad(const char* path);
// Empties the palette and stores each colour of the list at the same index; nothing for NULL.
void jPalSetFromList(HDPALETTE palette, HDPALETTE list);
// One colour line into a colour reference: 1 when the line is a colour line (at least nine
// fields, the first exactly one character), else 0 and the reference untouched.
int jPalParseLine(const char* line, Cref2* colour);
// The program's default palette file (ini\KVFRONT.pal) into palette; 0 for a NULL palette, 1
// otherwise (a missing or empty file leaves the palette as it was).
int jFrameLoadDefaultPalette(HDPALETTE palette, HWND frame);
