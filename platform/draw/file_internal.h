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

// Readers behind jFileLoad.
int imageImportFile(HGDB gdb, const char* path);  // new id or -1

// A drawing (or one object's tree, obj != -1) as DGX document bytes; 1 / 0.
struct DgxOut;
int dgxDocumentBytes(HGDB gdb, DOBJ obj, DgxOut* out);
// Reads DGX document bytes into the drawing: plain (replaces objects, paper, layers, guides,
// grid and palette) or insert (adds the objects with new ids). 1 / 0 with nothing changed.
int dgxDocumentLoadBytes(HGDB gdb, const uint8_t* bytes, size_t size, int insert);
