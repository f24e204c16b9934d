// The wizard plug-in list as the settings store describes it, and a plug-in's description of
// itself: both outside input, read here without windows or libraries (the frame loads the
// plug-ins, app/wizards.cpp).
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jregs.h"

// Filled by a plug-in's jPI_GetRegistInfo.
struct WizardRegistInfo {
    char szPath[260];
    char szName[260];
    int nKind;    // 1 centre the new objects and select them; 2 the drawing was rebuilt; else select in place
    HICON hIcon;  // owned by the plug-in: the host copies it
};
#if defined(_WIN32)
static_assert(sizeof(WizardRegistInfo) == 528, "WizardRegistInfo layout");
#endif

// The store's directory of the plug-ins: one subdirectory each, state 0 when active, its PATH
// the library ("@" stands for the plug-in folder).
constexpr char kWizardDir[] = "\\PLUGINS\\WIZARD";

// A PATH value to the library's full path (folder ends in a backslash). The result must fit 259
// characters and size bytes; 0 when it does not.
int wizardPath(const char* value, const char* folder, char* out, size_t size);
// Hands take the full path of every active plug-in with a usable PATH, in the store's order,
// until take answers 0; the number of paths handed. The store's current directory moves.
typedef int (*WizardPathFn)(void* context, const char* path);
int wizardListWalk(RegsHandle regs, const char* folder, WizardPathFn take, void* context);
// The name a plug-in gave into name (size bytes, whole characters), read within its field
// whether or not the plug-in terminated it.
void wizardNameOf(const WizardRegistInfo* info, char* name, size_t size);
