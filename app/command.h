// The frame's command dispatch: wizard and palette-file id ranges (kvids.h), then one command table.
// frameOnCommand itself is declared with the frame's steps (framesteps.h).
#pragma once

#include <windows.h>

#include "twnotify.h"

#include "framesteps.h"
#include "kvids.h"

// Row flags of the view-command family.
enum : unsigned {
    kCmfNoEndInput = 0x01,  // no JM_VIEW_ENDINPUT first
    kCmfFocus = 0x02,       // the frame takes the keyboard focus back afterwards
    kCmfResult0 = 0x04,     // the command answers 0 (it then reaches the MDI child too)
    kCmfAsIs = 0x08,        // the label is not translated
    kCmfChildView = 0x10,   // the view of the active MDI child, whatever the view mode
    kCmfOneLookup = 0x20,   // the view is looked up once for all messages
    kCmfNoRefresh = 0x40,   // no status refresh of the active document afterwards
};

typedef int (*CmdHandler)(HWND frame, UINT id, WPARAM wParam, LPARAM lParam);

// One row of the command table: a handler of its own, or (handler NULL) a view command that
// ends input, opens an undo step under label (NULL: none) and sends msg with wp and lp.
struct CmdRow {
    UINT id;
    CmdHandler handler;
    const char* label;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    unsigned flags;
};

// The row of an id, NULL when the table does not hold it.
const CmdRow* cmdFindRow(UINT id);
int cmdRowCount(void);
const CmdRow* cmdRowAt(int index);

// The layout box's request of command 201 (LayoutRequest) is laid out in twnotify.h; the
// handlers' texts and view steps are in cmd_step.h.
