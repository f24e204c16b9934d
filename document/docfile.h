// Opening, importing and saving documents, and the "kv29" block that carries a document's
// paper and print settings in its DGX file.
#pragma once

#include <windows.h>

#include "docwin.h"

constexpr char kDocTagName[] = "kv29";

// ---- saving ---------------------------------------------------------------------------------
// Both ask before they replace the document's own file when another program or user saved it
// since this document read or last wrote it (Overwrite, Save As, Cancel).
// 1 saved; 0 cancelled or failed (a message told the failure).
int jDocSaveAsDlg(HWND frame, HWND doc);
// 1 saved; 0 when nothing was written (message shown) or Save As was cancelled.
int jDocSave(HWND frame, HWND doc);
// Writes the drawing, the strip-run settings and the "kv29" block to path in one replacement
// of the file; 1 when it was replaced, 0 with the old file as it was (jDocLastReason says why).
// It asks nothing.
int jDocWriteFile(HWND doc, DWORD kindLo, DWORD kindHi, const char* path);
// The last-write time and size of the file at path now (bValid 0 when there is none).
int jDocStampOf(const char* path, DocFileStamp* out);
// Records path, as it is on disk now, as the document's file (after a load or a save).
int jDocStampKeep(HWND doc, const char* path);
// 1 when path is the file the document read or last wrote and the file there is no longer
// that one (another session saved it); a file that is gone counts as unchanged.
int jDocFileChanged(HWND doc, const char* path);
// The "kv29" block alone into the document at path (the file rewritten with it).
int jDocSaveTag(const char* path, const PaperInfo* paper);
// Reads the block into a temporary and copies it over paper and print only when it is whole
// and its values are sound; 1 when copied.
int jDocLoadTag(const char* path, PaperInfo* paper);
// The check and repair of a block read from a file: terminators forced; 0 when unusable.
int jDocTagSanitise(unsigned char* block, int size);

// ---- why a file failed ------------------------------------------------------------------------
// The reason of a failed read or write in the interface language: the system's text of an error
// code, or the row of one of the drawing library's own reasons (DFE_*); "" for 0.
void jDocReasonText(DWORD code, char* out, size_t size);
// The message of a failed load or save: the sentence (translated), and on the lines below the
// file and why (no reason line when none is known).
void jDocFileFailed(HWND owner, const char* sentence, const char* path, DWORD reason);
// Why the last jDocLoadFile or jDocWriteFile failed (a code as above); 0 after a success.
DWORD jDocLastReason(void);
void docSetLastReason(DWORD code);

// ---- opening and importing --------------------------------------------------------------------
HWND jDocNewFromPaper(HWND frame, const PaperInfo* paper);
// 1 loaded, 0 failed, -1 the user cancelled a question on the way (nothing to report).
int jDocLoadFile(HWND frame, HWND doc, DWORD kindLo, DWORD kindHi, const char* path, int insert);
// Files dropped on a document: each known file imported, all new objects centred on the drop
// point and selected, one undo step; an unknown kind is reported and skipped. Releases the drop.
int docDropFiles(HWND frame, HWND doc, HDROP drop);
HWND jDocOpenFile(HWND frame, DWORD kindLo, DWORD kindHi, const char* path);
// The file in a new document window even when another window already shows it (Revert loads
// the saved state beside the changed one); NULL when it did not load (the user was told).
HWND jDocOpenFileNew(HWND frame, DWORD kindLo, DWORD kindHi, const char* path);
int jDocOpenDlg(HWND frame);
int jDocImportDlg(HWND frame, HWND doc);
// File > Open in the image-inlay view mode (into the single document window) and in the
// browse mode (a Word or Excel file for the browse panel).
int jDocOpenInPlaceDlg(HWND frame);
int jOfficeFileDlg(HWND frame);
// 1 imported, 0 failed, -1 cancelled by the user (the document unchanged).
int jDocImportFile(HWND frame, HWND doc, const char* path, DWORD kindLo, DWORD kindHi);
int jDocOpenPath(HWND frame, const char* cmdLine, int checkOnly);
DFKIND jDocKindFromExt(const char* path);
// Opens the document of a recent-file menu item (190 to 194); 1 when a window shows it.
int jDocOpenRecent(HWND frame, int slot);
