// The drawing library's record header (jdraw.h) for the native fuzzing build: the shared
// type-name stand-in plus the few GDI and file type names its declarations mention. Only the
// records' layouts matter to the parsers; nothing here does anything.
#pragma once

#include "../windows.h"

typedef struct HRGN__* HRGN;
typedef struct tagSIZE {
    LONG cx, cy;
} SIZE;
typedef struct tagBITMAPINFO BITMAPINFO;
typedef struct _OVERLAPPED OVERLAPPED;
typedef struct _SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
