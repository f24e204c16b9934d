// The few Windows types and constants the buffer parsers' headers name, for the native
// (Linux) fuzzing build only. Nothing here does anything: a parser that needs more than a type
// name has to keep its Windows calls out of the parsing code.
#pragma once

// Headers that also hold Windows calls leave those out when they see this.
#define KV_WINDOWS_STUB 1

#include <stddef.h>
#include <stdint.h>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int INT;
typedef unsigned int UINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef DWORD COLORREF;
typedef intptr_t LPARAM;
typedef uintptr_t WPARAM;
typedef intptr_t LRESULT;
typedef struct tagPOINT {
    LONG x, y;
} POINT;
typedef struct tagRECT {
    LONG left, top, right, bottom;
} RECT;
#define MAX_PATH 260
#define TRUE 1
#define FALSE 0
#define WINAPI
#define CALLBACK
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef struct HICON__* HICON;
typedef struct HCURSOR__* HCURSOR;
typedef struct HBITMAP__* HBITMAP;
// Named by the drawing library's headers (jdraw.h and its companions): names only.
typedef struct tagSIZE {
    LONG cx, cy;
} SIZE;
typedef struct tagBITMAPINFO BITMAPINFO;
typedef struct _OVERLAPPED OVERLAPPED;
typedef struct _SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef struct HRGN__* HRGN;
typedef struct HFONT__* HFONT;
typedef void* HGLOBAL;
#define IDCANCEL 2
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
