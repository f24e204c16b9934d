// Base: memory, the settings store, files, strings and language texts.
#pragma once

#include <stddef.h>

#include "kvapi.h"

// Zero-filled block, NULL when memory is short.
KVAPI void* jMemAlloc(size_t size);
// Frees a jMemAlloc block; NULL is tolerated.
KVAPI void jMemFree(void* block);
// Leak test: reports the blocks still alive (debug output) and returns their count.
KVAPI int jMemCheck(void);
// Number of live jMemAlloc blocks, for tests.
KVAPI int jMemLiveCount(void);
// Bytes held by the live jMemAlloc blocks, for tests and the leak report.
KVAPI size_t jMemLiveBytes(void);
// The largest single jMemAlloc request since the last reset, for tests that bound what a
// reader asks at once; reset non-zero starts the count again after reading it.
KVAPI size_t jMemTestLargest(int reset);

// Installation texts: 0 the product text, 1 the language text ("" = decide by the system).
// Taken from Base.ini beside the program (section [Oem], keys Product and Language).
// Never NULL; the text stays valid until the next call with the same argument.
KVAPI const char* jOemText(int which);

// ---- paths, line files, strings ----
#include <windows.h>
// Folder and file-name parts of a path (DBCS-aware); NULL outputs are skipped.
KVAPI void jFilesSplitPath(const char* path, char* folder, char* name);
// Line files: open for reading (shared, existing only) / create (no sharing, replacing);
// NULL on failure. A writer that replaces a whole file uses jFilesAtomicBegin instead, so that
// a failure never destroys the previous file.
KVAPI HANDLE jFilesOpenRead(const char* path);
KVAPI HANDLE jFilesCreate(const char* path);
KVAPI int jFilesClose(HANDLE file);
// The whole file in one jMemAlloc block with a terminating zero (not counted in *size); NULL
// when it cannot be opened or read, or holds more than maxBytes. Free with jMemFree.
KVAPI char* jFilesReadWhole(const char* path, size_t maxBytes, size_t* size);
// Next line without its line end, at most size-1 bytes (the rest of a longer line is
// dropped); 0 at the end of the file.
KVAPI int jFilesGets(HANDLE file, char* buffer, int size);
// The same lines from a buffer of size bytes: the line at *pos, which moves past its end
// (LF); 0 at the end of the buffer. Readers that parse a whole file read it at once and take
// its lines with this.
KVAPI int jTextGets(const char* data, size_t size, size_t* pos, char* buffer, int bufferSize);
// Writes the text and CR LF; 0 when the write failed.
KVAPI int jFilesPuts(HANDLE file, const char* text);
// 1 when c begins a Shift-JIS double-byte character (0x81-0x9F, 0xE0-0xFC), whatever the
// system's code page.
KVAPI int jStrIsLead(unsigned char c);
// Case-insensitive compare of n characters, 0 when equal.
KVAPI int jStrCmpNI(const char* a, const char* b, int n);
// Copies at most size-1 bytes of src (NULL: empty) into dst, never splitting a Shift-JIS
// double-byte character, and terminates it; returns the bytes copied. Size 0 writes nothing;
// dst may be src.
KVAPI size_t jStrCopyBounded(char* dst, size_t size, const char* src);
// The file title of a path (what prints and jobs are named after): the part after its last
// '\\' or '/', without its extension (from its last '.'; a title that only begins with one keeps
// it), cut as jStrCopyBounded cuts; returns the bytes written. Shift-JIS aware.
KVAPI size_t jStrFileTitle(char* dst, size_t size, const char* path);

// ---- atomic file replacement ----------------------------------------------------------------
// Every writer of a whole file goes through these: the new contents are written to a temporary
// file beside the target ("~kvXXXX.tmp"), flushed and moved over it. On any failure the
// temporary is deleted and the previous file stays as it was, byte for byte. A folder or a
// read-only file is never replaced. Paths are in the ANSI code page.
typedef struct AtomicWrite {
    HANDLE hFile;          // the temporary, open for writing; INVALID_HANDLE_VALUE when none
    char szPath[MAX_PATH];  // the target (full path)
    char szTemp[MAX_PATH];  // the temporary
    int bFailed;           // set by a failed write: the commit then refuses
} AtomicWrite;
// Whole buffer in one call; 1 when the file was replaced.
KVAPI int jFilesWriteAtomic(const char* path, const void* data, size_t size);
// Streaming form: Begin returns the temporary's handle (INVALID_HANDLE_VALUE on failure; call
// Abort or nothing then). Write with jFilesAtomicWrite or jFilesPuts/WriteFile on the handle
// (a caller that writes by itself sets bFailed when a write fails). Commit flushes, closes and
// replaces (1) or deletes the temporary and returns 0. Abort deletes the temporary; it is
// harmless after Commit or a failed Begin.
KVAPI HANDLE jFilesAtomicBegin(AtomicWrite* aw, const char* path);
KVAPI int jFilesAtomicWrite(AtomicWrite* aw, const void* data, size_t size);
KVAPI int jFilesAtomicCommit(AtomicWrite* aw);
KVAPI void jFilesAtomicAbort(AtomicWrite* aw);
// Deletes what killed saves left in folder: files named "~kv" + four hex digits + ".tmp" that
// no running save holds open (a save holds its temporary from creation until after the final
// rename). Nothing else is touched. Every begin sweeps its target's folder; a program also
// sweeps its own folders at start. Returns the number deleted.
KVAPI int jFilesAtomicSweep(const char* folder);
// Job files of a watched folder: a job is written under a temporary name prefix + four hex
// digits + ".tmp" (the folder's reader takes other names only), then renamed by its writer.
// Begin sweeps the folder, then claims a fresh temporary (created empty, closed: the writer
// may write it by path in several steps) and holds its guard, prefix + digits + ".lck", until
// End, which the writer calls once the temporary has its final name or is deleted. The guard
// goes by itself when the writer ends in any way, so a temporary whose guard is free was left
// by a killed writer. 1 / 0 (then szTemp is empty).
typedef struct JobWrite {
    HANDLE hGuard;
    char szTemp[MAX_PATH];
} JobWrite;
KVAPI int jFilesJobBegin(JobWrite* jw, const char* folder, const char* prefix);
KVAPI void jFilesJobEnd(JobWrite* jw);
// Deletes the temporaries of folder with that prefix (1 to 4 hex digits) that no running
// writer guards, and guards left alone; nothing else. Returns the number of temporaries deleted.
KVAPI int jFilesJobSweep(const char* folder, const char* prefix);
// Tests only: the number (0 to 0xFFFF) every following claim tries first; -1 undoes it.
KVAPI void jFilesJobTestStart(int number);
// Tests only: make every following atomic write fail at one step (0 off, 1 creating the
// temporary, 2 half way through writing, as on a full disk (ERROR_DISK_FULL), 3 flushing, 4 the
// final move). A failed write leaves the failing step's error for GetLastError.
KVAPI void jFilesAtomicTestFail(int step);
// Tests only: the next commits atomic writes succeed, every later one fails before its final
// move (the target as it was); -1 undoes it.
KVAPI void jFilesAtomicTestFailAfter(int commits);

// ---- interface language ---------------------------------------------------------------------
// Japanese exactly when the text is "japanese" (case-sensitive); an empty or NULL text
// decides by the system's default language (0x0411 Japanese).
KVAPI int jLangIsJapanese(const char* langText, unsigned sysLangId);
// The rule applied to jOemText(1) and GetSystemDefaultLangID().
KVAPI int jLangDecideJapanese(void);

// ---- small drawing, file dialog, dates ----
// A line from (x1, y1) to (x2, y2); style 0 solid, 2 dotted.
KVAPI int jLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int style);
// A rectangle with a border in `pen`, filled with `brush`; style 1 draws the outline only.
KVAPI int jRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF pen, COLORREF brush, int style);
// Clamps the three components to 0-255 in place; the colour to show on the screen.
KVAPI COLORREF jRGBcorrect(int* r, int* g, int* b);
// Clamps the four inks to 0-255 in place; C<<24 | M<<16 | Y<<8 | K.
KVAPI unsigned jCMYKcorrect(int* c, int* m, int* y, int* k);
// File dialog: mode 0 open, 1 save. The buffer (MAX_PATH bytes) holds the start folder (ending
// in "\") or a start path and receives the chosen path; filter "label|pattern|...".
// 1 when a file was chosen, -1 when cancelled.
KVAPI int jFilesOpen(HWND owner, int mode, char* path, const char* filter);
// The buffer (at least 32 bytes) carries a date format in ("%04d/%02d/%02d": year, month, day)
// and the file's local modification date out; 0 (buffer empty) when the file has none.
KVAPI int jFilesGetFileTime(const char* path, char* buffer);
// The folder chooser opened on start; non-zero when a folder was chosen (buffer, size bytes, holds it).
KVAPI int jFilesGetFolderName(HWND owner, const char* start, char* buffer, int size);
// Tidies a text typed into an edit control in place: control characters removed, leading and
// trailing blanks (also the double-byte blank) trimmed.
KVAPI int jStrCorrect(char* text);

// ---- call log for tests -------------------------------------------------------------------
// jTestRecord(1) empties the log and starts recording, jTestRecord(0) empties it and stops.
// Stand-ins append one line per recorded call ("jmtSetMainWnd 0x000100A2") with
// jTestRecordCall; jTestLog copies the log (cut to size - 1 bytes) and returns its length.
KVAPI int jTestRecord(int on);
KVAPI int jTestRecording(void);
KVAPI int jTestRecordCall(const char* line);
KVAPI int jTestLog(char* out, int size);

// The Windows version: 95, 98 or 1000 (Me) on the old family; on NT 2000 for Windows 2000,
// else major x 1000 + minor x 100 (XP 5100, 7 6100, 10 10000); 0 when it cannot be read.
KVAPI int jWindowsOS(void);
