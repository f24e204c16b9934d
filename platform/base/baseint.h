// Base's own helpers shared between its source files (not exported).
#pragma once

#include <stddef.h>

// The full path of the file `name` in the folder of the process's program; 0 when it does not
// fit into `size` bytes.
int baseFileBesideProgram(const char* name, char* out, size_t size);
