// Commands on the active document: trace, revert, a template into the image-inlay window; the
// mode bars' current buttons replayed as their commands.
#pragma once

#include <windows.h>

#include "jdraw.h"

// 1 when the caption begins with the new-document text (a document never saved); NULL: 0.
int isNewDocCaption(HINSTANCE unused, const char* caption);
// The single selected image traced into shapes that replace it (one undo step); 1 when
// replaced, 0 without one selected image or when the trace was cancelled.
int jDocTrace(HWND view);
// Back to the saved file after asking. The saved state is loaded into a new window first and
// the changed one is closed only when that succeeded. 1; 0 when an argument is NULL.
int jDocRestore(HWND frame, HWND doc);
// A DGX template chosen in the source browser replaces the drawing of the image-inlay
// window (one undo step); the load's result, 0 without that window or for another kind.
int jDocBrowseImport(HWND frame, const char* path, DWORD kindLo, DWORD kindHi);
// The command of the mode bar's current button (frame child 323: advanced 40301, beginner 40303,
// roll printer 40302; always 40302 in edition 4) posted to the frame; 0.
int jModeBarPostCommand(HWND frame);
// The command of the screen-mode bar's current button (frame child 447: documents 449, image
// inlay 450, browse 468) posted to the frame; 0.
int jScreenBarPostCommand(HWND frame);
