// Keyboard shortcuts of the frame (no accelerator table): WM_KEYDOWN decoded into the menus'
// command ids, posted to the frame; arrow keys nudge the selection, or scroll without one.
// frameOnKeyDown and frameOnKeyUp are declared with the frame's steps (framesteps.h).
#pragma once

#include <windows.h>

#include "framesteps.h"

constexpr int kNudgeIdle = VK_HOME;  // nLastNudgeKey outside a nudge run

// Modifier state as the decoder reads it.
enum : unsigned { kKeyCtrl = 1, kKeyShift = 2, kKeyAlt = 4 };
// The command a key gives with these modifiers; 0 when the key map holds none.
UINT keyCommandFor(UINT vk, unsigned modifiers);
// Ends a nudge run: the next arrow press opens an undo step of its own. Called on key-up, by
// every command, and where the key-up may be lost (deactivation, focus loss).
void frameNudgeEnd(HWND frame);
// The frame's key decoding for a shortcut (Ctrl with a key of the map, Delete) that went to a
// tool window, a bar or panel, or to the frame without a focus: a click on a tool window's
// button or list, or Escape from the menu bar, must not cost the user Undo, Select all or
// Delete. A text box keeps the keys it edits with (Delete, Ctrl+Z, Y, X, C, V, A, H, and keys
// with Alt); the others (Ctrl+S after a width typed into the pen window) reach the frame, once
// the box has taken what was typed into it as if the user had left it (the command sees the
// width the box shows). Document windows pass theirs on themselves. 1 when the key was decoded (the message then
// goes no further).
int frameRouteKey(HWND frame, const MSG* msg);
// After a mouse click on a button, a list or a closed drop-down list of a tool window, a bar or
// panel (the frame side, as for frameRouteKey), the active view takes the keyboard focus back, so
// that the arrows nudge the selection and typing reaches the drawing; a text box or another
// control the user goes on with by keyboard keeps it, and nothing moves while a modal dialog is
// up. 1 when the view took the focus.
int frameFocusAfterClick(HWND frame, HWND clicked);
// One message of the program's loop (main.cpp): the frame's shortcuts wherever the focus went,
// the modeless tool windows (text, pen, shape) as dialog messages, then translated and
// dispatched.
void frameLoopMessage(HWND frame, MSG* msg);
