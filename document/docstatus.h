// The document window's texts in the frame's status bar: what is selected, where and how big,
// the preview mode, and the feedback while the user drags.
#pragma once

#include <windows.h>

// JM_DOC_UPDATESTATUS: parts 1 to 5 from the selection of the window's view. translate: the
// document windows of the MDI client translate their texts, the single document window not.
int docStatusUpdate(HWND doc, HWND view, int preview, int translate);
// JM_DOC_SHOWCURSORPOS (x, y), JM_DOC_SHOWPOSSIZE (x, y, w, h), JM_DOC_SHOWVALUE (angle).
int docStatusCursor(HWND doc, const float* xy, int translate);
int docStatusPosSize(HWND doc, const float* xywh, int translate);
int docStatusAngle(HWND doc, const float* angle, int translate);
// The texts as the status bar gets them, for tests: buffers of 32 characters (31 kept).
int docStatusFormatOrigin(char* out32, float x, float y, int translate);
int docStatusFormatSize(char* out32, float w, float h, int trailingBlank, int translate);
