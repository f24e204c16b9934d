// Routing of the private messages that tool windows, bars, controls, document windows and the
// layer list send to the frame.
#pragma once

#include <windows.h>

// 1 when msg is a routed private message whose answer is *result; 0 when the default frame
// procedure answers (also for every message that is not routed here).
int frameRouteMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// View tool code (0x8168-0x818B) to the tool-button command id; 0 for any other code.
int frameToolCodeToCmd(int code);
// Presses the command's button on the vector-edit tool bar, releasing all others; 0 without it.
int frameSetToolButton(int cmd);

enum : int {
    kSideMinWidth = 20,     // narrowest side column a drag leaves
    kSideItemMinHeight = 20,
    kPaletteFilesMax = 20,  // palette files listed in the pop-up (4600-4619)
};
// TN_SIDEMODE: the new side-column mode for the payload (-1 toggles between 1 and 2).
int frameSideModeFor(int current, int payload);
