// StripRunner's outside input read over buffers: the command line and the settings store's
// values. No windows and no drawing library here (the parsers are fuzzed natively).
#pragma once

#include <stddef.h>

#include "jregs.h"

// Command-line tokens after the program name: n >= 0 copies token n into out (size bytes) and
// answers 1, 0 when there is no such token, -1 when it does not fit; n < 0 answers the count.
int srCmdToken(const char* cmdLine, int n, char* out, int size);
// The landscape flag of the tokens after the first: the last "-L<number>" wins; keep when none.
int srCmdLandscape(const char* cmdLine, int keep);
// The document's name of the tokens after the first (KVFRONT's hand-over copy has a temporary
// name): the last "-N<name>" wins, its name cut to size - 1 bytes on a character boundary;
// 1 with a name, 0 (out empty) without one.
int srCmdDocName(const char* cmdLine, char* out, int size);
// The leading decimal number of a text (0 when none).
float srLeadingFloat(const char* text);

// What the settings file holds (directory \APP).
typedef struct SrSettings {
    char szMcnName[64];  // MCNNAME: the machine last printed on
    float fRollWidth;    // PAPERW: roll width in mm, taken only above 10 and below 3000
    int bShowCost;       // SHOWCOST: the cost panel shown
} SrSettings;
// Fields whose key the store lacks (or whose value is out of range) keep what they hold.
void srSettingsRead(RegsHandle regs, SrSettings* s);
// Sets the three keys; 1 when every value was set.
int srSettingsWrite(RegsHandle regs, const SrSettings* s);
