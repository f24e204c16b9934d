// Start-up list files: the URL list (stored scrambled), the folder list handed to wizard
// plug-ins, the printer-name lists, the machine help and edit-limit tables, the palette-file
// list, the template sources and the default palette.
#pragma once

#include <windows.h>

#include "frameinfo.h"
#include "jdrawpaper.h"
#include "listparse.h"

// ---- URL list --------------------------------------------------------------------------------
// Scrambling, the line rule and keys: shell/listparse.h.
// One line of an open URL list file, read a byte at a time from its position; its length, 0 at
// the end of the file (or for a missing argument).
int jUrlFileGets(HANDLE file, char* buffer, int size);
// Reads the URL list at path into the five texts (others untouched); 1, 0 when not opened.
int jUrlListRead(const char* path, char (*urls)[kFrameUrlSize]);
// Translation key of the edition's URL list / printer-name file.
const char* jUrlListKey(int edition);
const char* jPrinterListKey(int edition);
int frameLoadUrlList(HWND frame, FrameInfo* fi);

// ---- folder list -----------------------------------------------------------------------------
// [ROOT] lines append to the root (bounded), [FOLDER] lines add name, path and tag.
int frameReadFolderList(FrameInfo* fi, const char* path);
int frameLoadFolderList(HWND frame, FrameInfo* fi);

// ---- printer-name lists, machine tables --------------------------------------------------------
int frameReadPrinterLists(FrameInfo* fi, const char* path);
int frameLoadPrinterLists(HWND frame, FrameInfo* fi);
// A CSV file into a text sheet (rows and cells from 0); 1, 0 when it cannot be opened.
int jListLoadCsvSheet(HTSH sheet, const char* path);
int frameLoadMcnHelp(HWND frame, FrameInfo* fi);
int frameLoadEditMax(HWND frame, FrameInfo* fi);

// ---- palettes and sources -------------------------------------------------------------------
// Empties the list and adds display name and path of every *.pal file of folder.
int jPaletteListFolder(HTLN list, const char* folder);
int jFrameListPalettes(HWND frame);
// The program folder's Palette folder, which jFrameListPalettes lists; 0 when it does not fit.
int jFramePaletteFolder(char* out, size_t size);
// Reads ini\KVFRONT.pal into palette; sets nPaletteParam 12 when a palette came. 0 for NULL.

// The built-in colour set: 12 greys, 24 colours, the rest white.
int paletteFillDefault(HDPALETTE palette);
// Template sources (jTmplAddIllustSources, jTmplAddImageSources): shell/lists.h.
// The Plugin folder of the program folder (buffer of 260).
void frameGetPluginDir(char* buffer);
