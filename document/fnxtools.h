// Developer font tools: FNX fonts built from glyph drawings (one row of three objects per
// character: the glyph outline and two marks whose distance is the advance), and the folder
// tools that extract characters into parts files, merge parts files back and adjust fonts.
// Every font is written to a scratch file and replaces its target only when it is whole.
#pragma once

#include <windows.h>

// Template and control ids (RC-includable).
#define IDC_FNX_CHARS 1231
#define IDC_FNX_HEIGHT 1232
#define IDC_FNX_LINEDIS 1233
#define IDC_FNX_BASELINE 1234
#define IDC_FNX_FILE 1235
#define IDC_FNX_SPACE 1236
#define IDC_FNX_ORIGINX 1063
#define IDC_FNX_ORIGIN_SET 1229
#define IDC_FNX_ORIGIN_AUTO 1230
#define IDC_FNX_BROWSE 1497
#define IDC_FNX_FILL 1182
#define IDC_FNX_ENABLE 1183
#define IDC_FNX2_DIR 1061
#define IDC_FNX2_BROWSE 1201

#ifndef RC_INVOKED

#include <stddef.h>

#include "jdraw.h"

#pragma pack(push, 1)
typedef struct MakeFnxParam {
    char* pStrChars;          // character order, Shift-JIS: character n is row n
    int cchStrChars;          // size of its buffer
    float fCharHeight;        // mm; becomes 10,000 font units
    float lineDis;            // mm between rows
    float fCharSpace;         // mm taken off every measured advance
    int bAutoOrigin;          // 1: origin X = smallest left edge of the placed objects
    float fOriginX;           // fixed origin X
    float highest_baseline_y; // baseline of row 0
    char szFile[260];         // output
    DWORD nMode;              // always 0
} MakeFnxParam;

typedef struct FnxRow {
    int nBox;       // objects assigned (keeps counting past 3)
    HBOX box[3];    // the first three, in the order assigned
    DWORD code;     // the row's character
    float w;        // advance, mm
} FnxRow;

typedef struct MakeFnxDirParam {
    char* pStrChars;
    int cchStrChars;
    char szDir[260];
} MakeFnxDirParam;
#pragma pack(pop)

static_assert(sizeof(MakeFnxParam) == 296 && offsetof(MakeFnxParam, szFile) == 32 &&
                  offsetof(MakeFnxParam, nMode) == 292,
              "font build parameters");
static_assert(sizeof(FnxRow) == 24 && offsetof(FnxRow, code) == 16 && offsetof(FnxRow, w) == 20, "font build row");
static_assert(sizeof(MakeFnxDirParam) == 268, "folder tool parameters");

// ---- building (fnxbuild.cpp) ----
// Sort order of glyph objects: rows from the top, left to right within a row.
int __cdecl fnxBoxCompare(HBOX a, HBOX b);
// Builds the font named by p->szFile from the drawing. 1 when a font with at least one glyph
// replaced the file; 0 when the parameters cannot place a row (line distance not above 0), no
// row was complete, or a file, buffer or list could not be had (the old file then stays).
int jFnxBuildFromBoxes(HGDB gdb, MakeFnxParam* p);
// Derives height, line distance, spacing, origin and baseline from a drawing whose characters
// are three consecutive objects each; 1, 0 for a missing argument.
int jFnxLayoutChars(HGDB gdb, MakeFnxParam* p);
// One font per EPS file of the folder (the same name with ".fnx"); the count of fonts built.
// failed (may be NULL) gets the count of EPS files that gave no font.
int fnxBuildEpsDir(MakeFnxDirParam* d, int* failed);
int fnxBuildEps(MakeFnxDirParam* d, const char* epsPath, const char* output, HGDB gdb);
// The commands: a dialog, the build, a message. 1 when they ran, 0 without an open document.
int jFnxMakeFromDoc(HWND frame);
int jFnxMakeFromEpsDir(HWND frame);
INT_PTR CALLBACK MakeFnxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The record W_MAKE_FNX starts from (program folder + "\out.fnx"); for the tests.
void jFnxDefaultParam(MakeFnxParam* p, char* chars, int size);

// ---- folder tools (fnxtools.cpp) ----
// The glyph at `offset` of the open source, as variant 0 or 1, into (row, cell) of the open
// destination. The source's file position is kept. 1 when read and written.
int jFnxCopyGlyph(HANDLE src, DWORD offset, HANDLE dst, int row, int cell, int variant, FnxInfo* dstInfo, DrawVect* v);
// Characters of the list copied into a new parts file; the count (0: the font holds none of
// them, no file is written), -1 for an empty list, -2 when the font cannot be read or the
// parts file cannot be written (an earlier parts file then stays as it was).
int jFnxExtractFile(const char* source, const char* output, const char* list);
// The glyphs of a parts file copied into its font (replaced whole); 1, 0 when either file
// cannot be read, an entry is damaged, the font has fewer rows than the parts file, or the
// font cannot be written (it then stays as it was).
int jFnxMergeFile(const char* parts, const char* font);
// The folder walks: files = entries processed, failed = of them those that failed. 0 when
// the folder or a composed path does not fit; the counts then stay 0.
int jFnxExtractDir(const char* dir, const char* list, int* files, int* failed);
int jFnxMergeDir(const char* dir, int* files, int* failed);
int jFnxAdjustFolder(const char* dir, int* files, int* failed);
// The commands: dialog, walk, message with the counts. Extract and merge return 1 always.
int jFnxExtractChars(HWND frame);
int jFnxMergeParts(HWND frame);
int jFnxAdjustDir(HWND frame);
INT_PTR CALLBACK MakeFnx2DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdjustFnxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The message of a tool run: its success or failure text and the counts.
void jFnxReport(HWND frame, int ok, const char* success, const char* failure, int files, int failed);

// Helpers the builder shares with the folder tools.
void fnxProgramFolder(char* out, size_t size);
void fnxFillDirParam(MakeFnxDirParam* d, char* chars, int size, const char* initial);
// Folder + "\" (when missing) + name + suffix into out (MAX_PATH bytes); 0 when it does not fit.
int fnxJoinPath(char* out, const char* dir, const char* name, const char* suffix);

#endif
