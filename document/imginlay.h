// The image inlay screen: photographs dropped on the picture frames of a template in the
// single document window, and the commands that leave that screen.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "jpenwork.h"

// JM_DOC_NOTIFYDROP with code 0 from the single window (control 446): 0 for another sender,
// else 1 (the drop released). One picture file on a frame replaces the frame's picture after
// the rotation question (one undo step); Cancel there leaves the template unchanged.
int jImgInlayDrop(HWND frame, WPARAM wParam, const DropNotify* dn);
// A group of exactly a shape with fill kind 2 and an image: 1.
int imgInlayIsFrame(HBOX box);
// The frame under the point (mm); the last in list order when several overlap; NULL when none.
HBOX imgInlayFindFrame(HGDB gdb, const float point[2]);
// The new image turned by rotation quarter turns, scaled to cover the frame, centred on it and
// put in the place of the frame's picture. 0.
int imgInlayFit(HGDB gdb, HBOX frame, HBOX image, int rotation);
// 40430 the drawing into a new document, then (and for 40437) back to the documents screen.
// 1; 0 without the frame's record.
int jImgInlayCommand(HWND frame, UINT id);
