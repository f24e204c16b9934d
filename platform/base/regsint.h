// The settings store's two halves: the tree with its text (regs.cpp, no windows) and the file
// (regsfile.cpp). Not exported.
#pragma once

#include <stddef.h>

#include <string>

#include "jregs.h"

// A store parsed from the text of a settings file (any bytes: lines that are neither a
// directory nor a key are skipped); memory only until regsSetFile names its file.
RegsHandle regsOpenText(const char* text, size_t size);
int regsSetFile(RegsHandle regs, const char* path);
const char* regsFile(RegsHandle regs);
// The store as its file's text.
int regsFormat(RegsHandle regs, std::string* text);
