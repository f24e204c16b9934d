// The program's current text attributes: new text objects take them, the text tool window
// shows and edits them, a selected text object hands its own to them. One record for the whole
// program, with or without the text window.
#pragma once

#include <windows.h>

#include "jdraw.h"

// Kinds of the text object whose attributes arrive.
enum : WORD {
    kTextKindFrame = 0xB,   // a text (frame) object: automatic line break allowed
    kTextKindSeries = 0xD,  // a series text: no automatic line break
};

// Takes the attributes (the text buffer is not kept): clears the reserved word, clears the
// automatic line break for a series text, converts a layout word of the older form (1 to 5) to
// the current one and gives a word without alignment "front" (0x20). 0 for NULL.
int jTextAttrSet(const TextInfo* info, WORD kind);
// Copies the current attributes out (the defaults on first use); 0 for NULL.
int jTextAttrGet(TextInfo* out);
// The record itself, for the text window's pages (the defaults on first use).
TextInfo* jTextAttrCurrent(void);
// The kind of the last attributes taken (0xB at start).
WORD jTextAttrKind(void);

// The attributes of the selected text object of a drawing (one selected text, text frame or
// series text), with its kind; 0 when the selection is not one such object.
int jTextAttrFromSelection(HGDB gdb, TextInfo* out, WORD* kind);
