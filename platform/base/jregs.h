// Base: the settings store (.rgs files).
//
// A store is a tree of directories, each holding keys with text values in writing order.
// Directories are paths such as "\DEVICE\PRINTER"; a path without a leading backslash is taken
// below the current directory. The file is plain text (Shift-JIS bytes as they are, CR LF):
//     [\DEVICE]
//     TITLE=...
// and is written whole by jRegsFlash through a temporary file that replaces the old one.
// A handle is memory beginning with the zero-terminated text "REGS", so a device module can
// tell it from a text parameter.
#pragma once

#include <windows.h>

#include "kvapi.h"

typedef void* RegsHandle;

// NULL: the installation's default store (Kavira.rgs beside the program); "": memory only;
// else the file (created by the first flush when missing). NULL when the file exists but cannot
// be read, or its folder does not exist.
KVAPI RegsHandle jRegsOpen(const char* path);
// Writes the store to its file; 1 on success (memory-only stores: 1).
KVAPI int jRegsFlash(RegsHandle regs);
KVAPI int jRegsClose(RegsHandle regs);
// Empties the store (every directory and key); the current directory becomes "\".
KVAPI int jRegsClear(RegsHandle regs);

// Makes a directory current (absolute, or relative to the current one). The directory itself
// comes into being with its first key, so reading a missing one finds nothing.
KVAPI int jRegsOpenDirectory(RegsHandle regs, const char* dir);
// The current directory's path, bounded to size bytes.
KVAPI int jRegsGetDirectory(RegsHandle regs, char* out, int size);
// 1 when the directory (absolute or relative) holds keys or sub-directories.
KVAPI int jRegsDirExists(RegsHandle regs, const char* dir);
// Sub-directories of the current directory: count, and the name of one (at most 63 characters).
KVAPI int jRegsGetDirCount(RegsHandle regs);
KVAPI int jRegsGetDirName(RegsHandle regs, int index, char* out, int size);

// Keys of the current directory. Readers return 1 when the key exists and leave the caller's
// value alone when it does not; numbers are read from the leading digits (0 when none).
KVAPI int jRegsGetString(RegsHandle regs, const char* key, char* out, int size);
KVAPI int jRegsGetInt(RegsHandle regs, const char* key, int* value);
// Writers: 0 for a key that cannot be stored (empty, '=', line ends) or a value with a line end.
KVAPI int jRegsSetString(RegsHandle regs, const char* key, const char* value);
KVAPI int jRegsSetInt(RegsHandle regs, const char* key, int value);
KVAPI int jRegsDeleteKey(RegsHandle regs, const char* key);

// State of a sub-directory (relative to the current directory, or absolute): 0 active, other
// values switched off; a directory never given a state is active. -1 for a NULL argument.
KVAPI int jRegsGetDirState(RegsHandle regs, const char* dir);
KVAPI int jRegsSetDirState(RegsHandle regs, const char* dir, int state);
// Modal editor of the sub-directories of the current directory: one tick box per entry (ticked
// = active). Non-zero when the user changed something and chose OK; the store is changed in
// memory only (the caller flushes it).
KVAPI int jRegsEditDlg(HWND owner, RegsHandle regs, const char* title);
