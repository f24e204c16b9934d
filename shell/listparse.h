// The start-up list files' texts, over buffers of the whole file: the URL list (stored
// scrambled), the folder list, the printer-name lists and the CSV tables (machine help and
// edit limits). Each line as Base's line reader hands it out (at most kListLineMax - 1 bytes);
// what a line gives goes to the caller's function. No windows and no frame here.
#pragma once

#include <stddef.h>

// ---- URL list ---------------------------------------------------------------------------------
// The per-byte transform of the stored URL list and its inverse (reversible, independent of
// the position).
unsigned char jUrlScramble(unsigned char plain);
unsigned char jUrlUnscramble(unsigned char stored);
// One line of stored bytes, unscrambled: CR, LF, a zero byte, the end of the bytes or a full
// buffer (size - 1 bytes) end it; line ends before the first character are skipped. Its length,
// 0 at the end. next() hands out the next stored byte, or -1 at the end: the bytes of a buffer
// (jUrlTextGets, from *pos) or of an open file (jUrlFileGets, app/listfiles.h).
typedef int (*UrlByteFn)(void* context);
int jUrlLineGets(UrlByteFn next, void* context, char* buffer, int bufferSize);
int jUrlTextGets(const unsigned char* bytes, size_t size, size_t* pos, char* buffer, int bufferSize);
// One "key,url" line into urls (count texts of urlSize bytes each, in key order); lines with
// another key or field count change nothing.
void listUrlLine(const char* line, char* urls, int count, int urlSize);
// Index of a URL key (dl_wizard, dl_palette, netnews, netlink, Patchling), -1 else.
int jUrlKeyIndex(const char* key);
// The longest line of the URL list, with its terminator.
constexpr int kUrlLineMax = 520;
// "key,url" lines of the stored bytes into urls (count texts of urlSize bytes each, in key
// order; others untouched); 0 for missing arguments.
int listParseUrls(const unsigned char* bytes, size_t size, char* urls, int count, int urlSize);

// ---- folder list ------------------------------------------------------------------------------
// [ROOT] lines append their unquoted value to root (kept inside rootSize), [FOLDER] lines
// "name, path, tag" go to add (fields missing: empty; blanks before each field skipped).
typedef void (*ListFolderFn)(void* context, const char* name, const char* path, const char* tag);
int listParseFolders(const char* text, size_t size, char* root, size_t rootSize, ListFolderFn add, void* context);

// ---- printer-name lists and CSV tables -----------------------------------------------------------
// "kind,name" lines with a kind of 0, 1 or 2 go to add.
typedef void (*ListPrinterFn)(void* context, int kind, const char* name);
int listParsePrinters(const char* text, size_t size, ListPrinterFn add, void* context);
// Every CSV line is a row (from 0), every field a cell (columns from 0).
typedef void (*ListCellFn)(void* context, int row, int column, const char* text);
int listParseCsvSheet(const char* text, size_t size, ListCellFn cell, void* context);
