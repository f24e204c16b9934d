// Draw: DGX documents and their blocks, file kinds, the file dialog, image and EPS import,
// and the object clipboard. Included at the end of jdraw.h.
//
// Paths and texts are strings of the ANSI code page (Shift-JIS with the Japanese interface).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "jdraw.h"  // HGDB and the records; guarded, so either header may come first
#include "kvapi.h"

#pragma pack(push, 1)

// Strip-run (tiling) record, written into DGX documents by jFileSaveDGXSrun. Packed, no gaps;
// the fields the program touches are named, the rest keep what jSTRIPRUNInit gives them.
#ifndef KV_STRIPRUN_DEFINED
#define KV_STRIPRUN_DEFINED
typedef struct STRIPRUN {
    int nCopies;           // @0: copies, 1..100
    float fRollWidth;      // @4: mm
    int nRows;             // @8: rows along the roll, -1 = computed at print time
    int nOrient;           // @12: 0, or 3 when the copy lies turned
    int n5;                // @16
    float f6[4];           // @20
    float f10[4];          // @36
    float fSpaceX;         // @52: spacing across, mm (0..500)
    float fSpaceY;         // @56: spacing along, mm (0..500)
    int nCrop;             // @60: 0x20 crop marks on
    float f17[4];          // @64
    float f21;             // @80
    float f22;             // @84
    float f23;             // @88
    int dwFlags;           // @92: bits 4-7 page output method
    WORD w25;              // @96
    float f26, f27;        // @98, @102
    int n28;               // @106
    int n29;               // @110
    BYTE b30[4];           // @114
    int bPreRaster;        // @118
    BYTE b32[4];           // @122
} STRIPRUN;
#endif

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(STRIPRUN) == 126, "STRIPRUN is 126 bytes");
static_assert(offsetof(STRIPRUN, fSpaceX) == 52 && offsetof(STRIPRUN, nCrop) == 60, "STRIPRUN spacing");
static_assert(offsetof(STRIPRUN, dwFlags) == 92 && offsetof(STRIPRUN, w25) == 96, "STRIPRUN flags");
static_assert(offsetof(STRIPRUN, n28) == 106 && offsetof(STRIPRUN, bPreRaster) == 118, "STRIPRUN tail");
#endif

// ---- DGX blocks -------------------------------------------------------------------------------

// Named block of a DGX document ("kv29" holds the system's paper and print settings). Save
// rewrites the file with the block replaced or added (the file must be a readable DGX
// document); load copies the block only when it exists with exactly `size` bytes, otherwise
// it reports 0 and leaves the buffer untouched.
KVAPI int jFileSaveDGXTag(const char* path, const char* name, const void* data, int size);
KVAPI int jFileLoadDGXTag(const char* path, const char* name, void* data, int size);

// Strip-run block: save rewrites the file with the block replaced or added; load fills the
// record and returns non-zero, or returns 0 leaving it as it was when the block is missing or
// its values are out of range.
KVAPI int jFileSaveDGXSrun(const char* path, const STRIPRUN* srun);
KVAPI int jFileLoadDGXSrun(const char* path, STRIPRUN* srun);

// A document saved whole in one replacement of the file (one temporary, one rename): the
// drawing, then the strip-run block (srun NULL: none) and the named block (name NULL: none),
// byte for byte what jFileSave, jFileSaveDGXSrun and jFileSaveDGXTag write one after the
// other. 1 when the file was replaced; on any failure the old file stays as it was.
KVAPI int jFileSaveDGXWhole(HGDB gdb, const char* path, const STRIPRUN* srun, const char* name, const void* data,
                            int size);

// ---- why a file call failed -------------------------------------------------------------------

// The reason of the last jFileLoad, jFileLoadDGX, jFileSave (DGX) or jFileSaveDGXWhole of this
// thread that failed: a system error code (the file could not be opened, read or written), or
// one of the library's own below (bit 29 set: the file was read, its contents refused); 0 when
// the last call succeeded.
#define DFE_DAMAGED ((DWORD)0x20000001)    // not a readable file of its kind: damaged or cut short
#define DFE_NOPICTURE ((DWORD)0x20000002)  // EPS / Illustrator: neither paths alone nor a readable preview picture
#define DFE_TOOLARGE ((DWORD)0x20000003)   // larger than the library reads
KVAPI DWORD jFileGetLastError(void);

// ---- file kinds -------------------------------------------------------------------------------

// File kind: 64 bits, handed across as two 32-bit halves (low, high) where a call takes it.
typedef uint64_t DFKIND;
#define DFK_DGX ((DFKIND)0x10)
#define DFK_BMP ((DFKIND)0x100)
#define DFK_JPEG ((DFKIND)0x200)
#define DFK_PNG ((DFKIND)0x400)
#define DFK_EPS ((DFKIND)0x40000)        // EPS and Illustrator files
#define DFK_TEXT ((DFKIND)0x100000)
#define DFK_TIFF ((DFKIND)0x800000000ULL)  // TIFF and GIF: the other images the codecs read
#define DFK_IMAGES (DFK_BMP | DFK_JPEG | DFK_PNG | DFK_TIFF)
#define DFK_ANY ((DFKIND)0x8000000000000000ULL)  // any file: the kind follows from the path
#define DFK_UNKNOWN (~(DFKIND)0)                  // no known kind; also "cancelled"

#pragma pack(push, 1)
// Format record of one kind (jFileGetFinfo / jFileSetFinfo).
typedef struct FileFinfo {
    DWORD dwKindLo;      // @0
    DWORD dwKindHi;      // @4
    WORD wFlags;         // @8: DFF_*
    char szExt[8];       // @10: default extension, without the dot
    char szFilter[64];   // @18: dialog filter, "Name (*.EXT)|*.ext;*.ex2|"
} FileFinfo;

// Writer information stored in every DGX document (jFileGetDGXInfo / jFileSetDGXInfo).
typedef struct DGXINFO {
    DWORD dwSize;         // @0: sizeof(DGXINFO)
    WORD wMajor, wMinor;  // @4: version of the format written (read only)
    char szLibrary[56];   // @8: the library that writes (read only)
    char szCreator[92];   // @64: the program that writes
    char szComment[100];  // @156
} DGXINFO;
#pragma pack(pop)

enum { DFF_READ = 1, DFF_WRITE = 2, DFF_IMAGE = 4 };

#ifdef __cplusplus
static_assert(sizeof(FileFinfo) == 82 && offsetof(FileFinfo, szFilter) == 18, "format record");
static_assert(offsetof(DGXINFO, szCreator) == 64 && offsetof(DGXINFO, szComment) == 156, "DGX info");
#endif

// Kind of a path by its extension (or, for an unknown extension, by the file's first bytes);
// DFK_UNKNOWN when neither tells.
KVAPI DFKIND jDCL_FilePathToID(const char* path);
// Kind of an extension given with its dot (".png"); DFK_UNKNOWN when unknown.
KVAPI DFKIND jFileGetFtype(const char* ext);
// Index of the format record of a kind, -1 when none.
KVAPI int jFileGetFinfoNum(DWORD kindLo, DWORD kindHi);
KVAPI int jFileGetFinfo(int index, FileFinfo* out);
// Takes the filter text and default extension of the record (the kind stays).
KVAPI int jFileSetFinfo(int index, const FileFinfo* info);
KVAPI int jFileGetDGXInfo(DGXINFO* out);
// Takes the creator and comment texts.
KVAPI int jFileSetDGXInfo(const DGXINFO* info);

// ---- the library's file dialog ----------------------------------------------------------------

enum { DFO_TEXT = 0x01, DFO_OPEN = 0x11, DFO_SAVE = 0x12 };

// Initial folder of the file dialog ("" = the system's choice).
KVAPI int jFileSetPath(const char* folder);
// Open (DFO_OPEN, DFO_TEXT) or save (DFO_SAVE) dialog offering the kinds of the set; the
// filters are those of the format records (jFileSetFinfo), DFK_ANY adds "all files". The
// last kind chosen (two halves; 0 = none) picks the filter shown first. path (260 bytes)
// gives the initial name and takes the chosen path. Returns the chosen kind: the kind of
// the path when it is one of the set, else that of the chosen filter (DFK_ANY for "all
// files"); DFK_UNKNOWN when cancelled.
KVAPI DFKIND jFileOpen(HWND owner, int mode, DWORD kindLo, DWORD kindHi, char* path, DWORD lastLo, DWORD lastHi);

// ---- loading other kinds ----------------------------------------------------------------------

// Adds the content of a file of the given kind (DFK_ANY or DFK_UNKNOWN: the kind of the path)
// to the drawing, flagged 0x10: images (BMP, JPEG, PNG, GIF, TIFF) as one image object at the
// size their resolution gives (72 dpi when none), EPS / AI through jEpsfLoadAI, DGX documents
// inserted. 1 / 0 with the drawing unchanged.
KVAPI int jFileLoad(HGDB gdb, DWORD kindLo, DWORD kindHi, const char* path);
// EPS / Illustrator: a PostScript that paints only paths as shapes; else the preview picture
// the file carries (TIFF or metafile of a DOS EPS file, an EPSI bitmap, the XMP thumbnail of a
// PDF-based Illustrator file) as one image object at the bounding box's size (an Illustrator
// file's page size), flagged 0x10. A file with neither fails. 1 / 0.
KVAPI int jEpsfLoadAI(HGDB gdb, const char* path, int reserved1, int reserved2);

// ---- DGX documents ----------------------------------------------------------------------------

// Writes the drawing as a DGX document (kind DFK_DGX): every object (obj -1) or the tree of
// one object, with its images, paper, layers, guides, grid and palette; or, with kind 0, the
// shown objects as EPS (paths, glyph outlines, images, an EPSI preview). The file is replaced
// in one step; on failure the old file stays. reserved: 0 or 1, not used. 1 / 0.
KVAPI int jFileSave(HGDB gdb, DWORD kind, int reserved, const char* path, DOBJ obj);
// Reads a DGX document. rec: five words; {0, 0, 2, 0, 0} or NULL replaces the drawing, its
// paper, layers, guides, grid and palette; {0, 0, 0, -1, 0} adds the objects (new ids) and
// keeps the rest. Loaded objects carry 0x10. 1 / 0 with the drawing unchanged.
KVAPI int jFileLoadDGX(HGDB gdb, const char* path, const int* rec);

// ---- the object clipboard ---------------------------------------------------------------------

// Clipboard contents and paste types: the library's own objects, a bitmap (CF_DIB), a
// metafile (pasted as a picture of it) and text (one text object).
enum { DCLIP_OBJECTS = 1, DCLIP_BITMAP = 2, DCLIP_METAFILE = 4, DCLIP_TEXT = 8 };

// Order in which jObjClipPaste tries the types (at most 8).
KVAPI int jObjClipSetPasteType(const int* types, int count);
// Bits of what the clipboard holds.
KVAPI int jObjClipAvailable(void);
// Bytes the clipboard holds in the formats of the mask.
KVAPI DWORD jObjClipGetSize(int mask);
KVAPI int jObjClipEmpty(void);
// Copies the selected objects (0x08) in the library's own format; their number, 0 when none.
KVAPI int jObjClipCopy(HGDB gdb);
// Copies, then deletes what was copied; the number.
KVAPI int jObjClipCut(HGDB gdb);
// Pastes one type; the new objects carry 0x10 (own objects keep their layers, new ids).
// 1 / 0 with the drawing unchanged.
KVAPI int jObjClipPasteByType(HGDB gdb, int type);
// Pastes the first available type of the paste order; that type, or 0.
KVAPI int jObjClipPaste(HGDB gdb);

// ---- text files, line lists and text sheets ---------------------------------------------------

// The lists and sheets are Tessel's (jtessel.h): one object type on both sides.
typedef struct MtLines* HTLN;
typedef struct MtSheet* HTSH;

// The next line of a file (a Win32 file handle) without its line end (CR LF, LF or CR), at
// most size - 1 bytes: a longer line is consumed whole and cut at a character boundary. 0 at
// the end of the file; a buffer of fewer than 3 bytes takes no line. mode: 1 (not used).
KVAPI int jFileGets(HANDLE file, char* buffer, int size, int mode);
// Up to maxLines lines of at most maxBytes bytes from the file position on, as a list
// {int count; int max bytes; char** texts} freed by jFileFreeA; NULL when there is none.
KVAPI void* jFileGetA(HANDLE file, int mode, int maxLines, int maxBytes);
KVAPI int jFileFreeA(void* list);
// A CSV file (fields split at commas outside double quotes) into the sheet, which is emptied
// first: row by line, column by field from 0. 1 / 0 when the file cannot be read.
KVAPI int jTSH_LoadCSV(HTSH sheet, const char* path, int reserved);
KVAPI HTLN jTLN_Open(void);
KVAPI int jTLN_Close(HTLN list);
// index -1 appends; the index used, or -1.
KVAPI int jTLN_SetText(HTLN list, int index, const char* text);
// A missing line gives "" (and 0).
KVAPI int jTLN_GetText(HTLN list, int index, char* buffer, int size);
KVAPI int jTLN_GetNum(HTLN list);
KVAPI const char* jTLN_PointText(HTLN list, int index);
// The Win32 file functions of the same names.
KVAPI HANDLE jFileCreateFile(const char* path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                             DWORD flags, HANDLE tmpl);
KVAPI BOOL jFileReadFile(HANDLE file, void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
KVAPI BOOL jFileWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
KVAPI DWORD jFileSetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
KVAPI BOOL jFileCloseHandle(HANDLE file);

// ---- preview pictures -------------------------------------------------------------------------

// Draws a file's picture (a DGX document with its paper, an EPS preview, an image) fitted into
// the caller's 24- or 32-bit bitmap of any size, centred on white. 0 when there is none.
KVAPI int jFilePreviewDIBits(const char* path, int reserved1, int reserved2, void* bits, BITMAPINFO* info);
// The drawing with its paper into a width x height 32-bit bottom-up buffer, on white.
KVAPI int jFileGetGDBPreview(HGDB gdb, int width, int height, void* buffer);
