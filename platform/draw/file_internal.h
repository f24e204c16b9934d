// Internals shared by the file-kind table, the file dialog, the readers and the clipboard.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "jdraw.h"

// The format records in dialog order, with the extensions that name each kind.
int fileKindCount();
FileFinfo* fileKindRecord(int index);
const char* fileKindExts(int index);  // "bmp;dib"
DFKIND fileKindOf(const FileFinfo* rec);
// Extension of a path (after the last dot of its last component), lower case, without the
// dot; stepping over double-byte characters. 1 / 0 when there is none or it does not fit.
int filePathExt(const char* path, char* ext, size_t size);
// Kind by a file's first bytes (at least 16 given when the file has them); DFK_UNKNOWN.
DFKIND fileKindSniff(const uint8_t* head, size_t size);
// The writer information saved into documents.
const DGXINFO* fileDgxInfo();
// 1 with the Japanese interface (the ANSI code page is Shift-JIS).
int fileJapanese();

// The reason jFileGetLastError gives (file_error.cpp): a code as it is; the system's last
// error, or fallback when the system gave none; the one recorded.
void fileErrorSet(DWORD code);
void fileErrorSetSystem(DWORD fallback);
DWORD fileErrorGet();

// Readers behind jFileLoad.
int imageImportFile(HGDB gdb, const char* path);  // new id or -1
// The first picture of an image file's bytes (WIC) as a 24-bit bitmap (32 with transparency).
HDBMP imageDecode(const uint8_t* data, size_t size);
// A metafile played into a w x h pixel 24-bit bitmap on white.
HDBMP imageRenderEmf(HENHMETAFILE emf, int w, int h);
// A new image object of the bitmap (which it takes, also on failure), its bottom-left corner
// at (0, 0), w x h mm, flagged 0x10; the id or -1.
int imageAddBitmap(HGDB gdb, HDBMP bmp, float wmm, float hmm);

// A drawing (or one object's tree, obj != -1) as DGX document bytes; 1 / 0.
struct DgxOut;
int dgxDocumentBytes(HGDB gdb, DOBJ obj, DgxOut* out);
// Reads DGX document bytes into the drawing: plain (replaces objects, paper, layers, guides,
// grid and palette) or insert (adds the objects with new ids). 1 / 0 with nothing changed.
int dgxDocumentLoadBytes(HGDB gdb, const uint8_t* bytes, size_t size, int insert);
// The selected objects (0x08, without their selected descendants twice) as document bytes;
// 0 when nothing is selected. count takes how many trees were written.
int dgxSelectionBytes(HGDB gdb, DgxOut* out, int* count);
// Deletes those objects; their number.
int dgxDeleteSelection(HGDB gdb);
// A picture of document bytes (their objects' extent) as a packed 24-bit DIB in movable
// memory, at dpi with the longer side at most maxSide pixels; NULL when none.
HGLOBAL previewPackedDib(const uint8_t* bytes, size_t size, double dpi, int maxSide);
// The rectangle r (mm) of the drawing fitted into a width x height 32-bit bottom-up buffer.
int previewGdbRect(HGDB gdb, const MinMax& r, int width, int height, void* buffer);
// The drawing as EPS (jFileSave kind 0); 1 / 0, the old file kept on failure.
int epsWriteFile(HGDB gdb, const char* path);
