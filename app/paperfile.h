// Paper files: the paper catalogue (ini\KVFRONTPaper.ini, read at start) and the user papers
// (KVFRONTPaper.env, read at start and written at exit).
#pragma once

#include <windows.h>

#include "jdrawpaper.h"

// Sizes of papers from the files are kept inside what the paper set-up accepts.
constexpr float kPaperMinMm = 5.0f;
constexpr float kPaperMaxMm = 30000.0f;

// Appends the catalogue file to the catalogue: groups by runs of the machine field. 1 when
// the file was read, 0 when it cannot be opened (the catalogue is then untouched).
int jPaperIniRead(HPAPERLIST catalogue, const char* path);
// Appends the user paper file to the list. 1 / 0 as above.
int jPaperEnvRead(HPAPERLIST users, const char* path);
// Writes every user paper "name,width,height" (name quoted when it holds a comma or a quote),
// replacing the file atomically. 1, or 0 when it cannot be written (the old file stays).
int jPaperEnvWrite(HPAPERLIST users, const char* path);
// Size of a paper read from a file: inside [kPaperMinMm, kPaperMaxMm].
float jPaperClampMm(float mm);

// The frame's files (program folder + the texts of IDS_FILE_PAPERINI / IDS_FILE_PAPERENV).
int jPaperIniLoad(HINSTANCE instance, HWND frame);
int jPaperEnvLoad(HINSTANCE instance, HWND frame);
int jPaperEnvSave(HINSTANCE instance, HWND frame);
// Program folder + "\" + the text of a translation key (or fallback); 1/0.
int jFrameFilePath(HINSTANCE instance, const char* key, const char* fallback, char* path, size_t size);
