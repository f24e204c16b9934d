// Document windows: the MDI document window (MdiChildProc) and the single plain-child window
// (DocWndProc), their record DocInfo on the property "VELLO_CTRL", and the accessors the rest
// of the program uses to reach a document's record, view and data frame.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "framerec.h"
#include "jdraw.h"
#include "kvids.h"  // JM_DOCACTIVATED and its record, the window ids
#include "printsettings.h"

// Creation parameter of a plain-child document window.
struct DocCreateInfo {
    DWORD nParam0;  // non-zero: no scroll bars
    DWORD nParam1;  // non-zero: no rulers
};

// The document's own file as this document last read or wrote it. Before a save replaces that
// file it looks whether the file there is still this one; another user's save in between (a
// shared folder) shows as another last-write time or size.
struct DocFileStamp {
    int bValid;              // 0: none (never read from or written to a file)
    char szPath[MAX_PATH];   // the file it belongs to
    FILETIME ftWrite;        // its last-write time then
    DWORD nSizeLo, nSizeHi;  // and its size
};

struct DocInfo {
    char szPath[260];        // stays empty: the caption carries the path
    float mmDataFrame[4];    // registered data frame, mm
    STRIPRUN srun;           // strip-run settings saved beside the drawing
    PaperInfo paper;         // with print: the "kv29" block, one run of bytes
    PrintSettings print;
    int nPreview;            // 0 standard, 1 ribbon preview
    FrameInfo* pFrameInfo;   // borrowed
    HWND hWnd;
    DocCreateInfo create;
    DocFileStamp stamp;      // its file as last read or written
};

// The "kv29" block is paper and print as they lie in memory, with nothing between them.
constexpr int kDocTagSize = 40252;
static_assert(offsetof(DocInfo, print) == offsetof(DocInfo, paper) + sizeof(PaperInfo), "paper and print adjacent");
static_assert(sizeof(PaperInfo) + sizeof(PrintSettings) == kDocTagSize, "kv29 block size");
static_assert(offsetof(DocInfo, mmDataFrame) == 260 && offsetof(DocInfo, srun) == 276, "DocInfo head");

struct MdiPlacement {
    DWORD dwStyle;  // 0 or WS_MAXIMIZE
    int nWidth;
    int nHeight;
};

constexpr char kDocProp[] = "VELLO_CTRL";
constexpr char kDocMdiClass[] = "MDI_DOCUMENT";
constexpr char kDocPlainClass[] = "DOCUMENT";

HWND jDocCreateWindow(HWND parent, HINSTANCE inst, BOOL bMdi, const DocCreateInfo* ci);
HWND jDocNew(HWND mdiClient);
// A document window of the MDI client that has not yet taken a new-document number (the open
// road: a file that does not load uses up none); jDocTakeNumber captions it with the next.
HWND jDocNewWindow(HWND mdiClient);
void jDocTakeNumber(HWND doc);
int jDocClose(HWND doc);
DocInfo* jDocGetInfo(HWND doc);
// The save question of a document window: 1 when its changes are safe (not modified, "No", or
// saved after "Yes"), 0 when it must stay open (Cancel, a cancelled or failed save).
int jDocQuerySave(HWND doc);
HWND jDocGetView(HWND doc);
HWND jDocGetParent(HWND doc);
int jDocGetDataFrame(HWND doc, float out[4]);
int jDocSetDataFrame(HWND doc, const float in[4]);
void jDocInitCreateInfo(DocCreateInfo* ci);
int jDocGetMdiPlacement(HWND frame, MdiPlacement* out);
int jDocSendScroll(HWND doc, UINT msg, int code);
// 1 when the caption begins with the translated new-document text (never saved).
int jDocIsUntitled(HWND doc);
// The translated new-document text (at most 31 characters).
const char* jDocNewFileText(void);
// The drawing database of a document window's view, NULL when there is none.
HGDB jDocGetGdb(HWND doc);
// The scroll step of a scroll code (the bar's range, page and position given), before limits.
int jDocScrollStep(int code, int minimum, int maximum, int page, int pos, int track);

LRESULT CALLBACK MdiChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- new-document defaults ----------------------------------------------------------------
int docApplyDefaults(HWND doc);
// A view's grid of 10 mm in grey, grid and guides neither shown nor snapped to, guides in the
// given colour (a new document's view, the print preview).
int jViewGridGuideDefaults(HWND view, COLORREF guide);
int jTextInfoInit(TextInfo* ti);
int jPaperSetInnerArea(ViewPaper* p, const float margins[4]);
int jPaperGetInnerMargins(const ViewPaper* p, float margins[4]);
int jPaperFromInnerArea(ViewPaper* p, float d);
int jDocPushPaper(HWND doc);
int jDocSetSingleViewColors(HWND frame, HWND doc);
// The default A4 paper of a new drawing.
int jViewPaperInitA4(ViewPaper* p);
