// Texts of the engine's records, for the parts of the engine that keep out of windows.h.
#pragma once

// The interface language decided at attach (hwframe.cpp): 1 Japanese, 0 English.
extern int g_hwJapanese;

// The name a new record takes: "無題" (Shift-JIS) with the Japanese interface, and a name an
// English user can read (the same in any code page) with the English one.
inline const char* hwUntitled()
{
    return g_hwJapanese ? "\x96\xb3\x91\xe8" : "Untitled";
}
