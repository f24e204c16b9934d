// The steps the three source panels (selector, finder, browser) share: creation in a side
// column or floating, the record hung on the window, the Knobset frame around the content,
// the caption strip, the layout of frame and content, and passing a notification on.
#pragma once

#include <windows.h>

#include <stddef.h>

// Modes 4 and 5 docked, 1 floating (one pixel taller than the dialog's own size); any other
// mode, or a panel that destroyed itself while building its content, gives NULL. iccClasses,
// when not 0, are the common-control classes registered first. The panel gets the title (as
// shown, already translated) and reports TN_OPENED to the parent.
HWND jSrcPanelCreate(HINSTANCE instance, HWND parent, int id, int mode, WNDPROC proc, LPARAM initParam,
                     const char* title, DWORD iccClasses);
// A zero-filled record of size bytes hung on the panel as property prop; on failure the panel
// is destroyed (it could not build anything) and NULL comes back.
void* jSrcPanelAttach(HWND panel, const char* prop, size_t size);
// Takes the record off the panel and frees it (the panel's WM_DESTROY).
void jSrcPanelDetach(HWND panel, const char* prop);
// The frame control around the content, set up, below every other child and shown; NULL when
// it could not be made.
HWND jSrcPanelFrame(HWND panel, HINSTANCE instance, int id);
// The caption strip of the panel hidden (the second panel of a kind shows none).
void jSrcPanelHideCaption(HWND panel);
// The panel's content area inside its margins, in content coordinates; 0 when the window has
// none.
int jSrcPanelContentRect(HWND panel, RECT* r);
// Below the bars already taken off area: the frame placed (when there is one) and the content
// laid over what the frame leaves, never of negative size.
void jSrcPanelFill(HWND frame, RECT* area, HWND content);
// Moves the panel onto the area and leaves the area empty; 0 for a NULL window or area.
int jSrcPanelPlace(HWND w, RECT* area);
// Sends the notification on to the parent as coming from the panel with its tool-window id.
LRESULT jSrcPanelPassUp(HWND panel, NMHDR* h);
