// Index print: the settings record, the file sheet and the page geometry (no windows here
// beyond the file-time call).
#include "indexprint.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "trans.h"

namespace {

// Job name of an index print on the printer station.
const char kJobName[] = "ｲﾝﾃﾞｯｸｽﾌﾟﾘﾝﾄ";

// Division rounded up: 10 files in 4 columns need (10 + 3) / 4 = 3 lines. No files give 0, and so
// does a divisor of 0 or less.
int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

int atLeast1(int n) { return n < 1 ? 1 : n; }

// A real available length is never negative; -1 stays the one "unlimited" mark.
float availLength(float v) { return v < 0.0f ? 0.0f : v; }

// The row comparison of jmtTSH_Sort has no context: the order of the sort running now.
int g_sortColumn = 0;
// idxSheetSort sets both values right before it sorts. They are shared by all sheets, so two sorts
// must not run at the same time.
int g_sortDescending = 0;

// Compares byte by byte, so paths differing in case are kept apart and "B" sorts before "a".
// Descending order swaps the operands, which moves files without a time text to the end.
int compareRows(HTSH sheet, int a, int b)
{
    const char* ta = jmtTSH_GetText(sheet, a, g_sortColumn);
    const char* tb = jmtTSH_GetText(sheet, b, g_sortColumn);
    // A file without time text sorts as an empty text: before every timed file when ascending.
    if (!ta) ta = "";
    if (!tb) tb = "";
    return g_sortDescending ? strcmp(tb, ta) : strcmp(ta, tb);
}

// Last backslash of a Shift-JIS text (a trail byte may be 0x5C).
const char* lastBackslash(const char* s)
{
    const char* last = NULL;
    for (const char* q = s; *q; ++q) {
        const unsigned char c = static_cast<unsigned char>(*q);
        if (jStrIsLead(c)) {
            // A lead byte at the very end has no trail byte; stepping over one would carry the
            // loop past the terminator.
            if (!q[1])
                break;
            ++q;
            continue;
        }
        if (c == '\\')
            last = q;
    }
    return last;
}

} // namespace

// Sets the handles to NULL and the header and footer defaults; the other fields keep what they
// held. The NULL handles matter when idxParamFill fails, because idxParamClose then finds nothing
// to release.
int idxParamInit(IndexPrintDlgParam* p)
{
    if (!p)
        return 0;
    p->hMcnDir = NULL;
    p->pSheet = NULL;
    p->bLandscape = 0;
    p->bHeader = 1;
    p->fHeaderSize = 6.5f;
    p->bPageNumber = 1;
    p->bFooter = 1;
    p->bLogo = 1;
    p->bDate = 1;
    p->fFooterSize = 3.0f;
    return 1;
}

// Takes what follows the last backslash: "C:\Photos\Trip" gives "Trip", while a folder ending in a
// backslash gives an empty title.
int idxTitleFromFolder(const char* folder, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    const char* bs = folder ? lastBackslash(folder) : NULL;
    if (!bs)
        return 1;
    jStrCopyBounded(out, size < 260 ? size : 260, bs + 1);
    return 1;
}

// The device's settings are read first and then partly overwritten, so rotation, scale, crop and
// job name do not carry over from the device. A job count below 1 becomes 1. Without a device the
// rest of p->di stays as it was.
int idxParamSetDefaults(IndexPrintDlgParam* p, HPDEV dev)
{
    if (!p)
        return 0;
    if (dev)
        jPdevGetDevInfo(dev, &p->di);
    p->fPaperWidth = 200.0f;
    p->fPaperLength = 287.0f;
    p->bAutoLength = 0;
    p->mmMargin[0] = p->mmMargin[1] = p->mmMargin[2] = p->mmMargin[3] = 5.0f;
    p->di.bRotate = 0;
    p->di.fScaleX = p->di.fScaleY = 1.0f;
    p->di.nCrop = 0;
    if (p->di.nJobs < 1)
        p->di.nJobs = 1;
    // The print job's name shows in the spooler's list: in the interface's language.
    jStrCopyBounded(p->di.szJob, sizeof p->di.szJob, jTransText(kJobName, NULL));
    return 1;
}

// Obtains the machine folder and the sheet before writing to the record, which is why a failure
// leaves it unchanged. On success the record owns both until idxParamClose.
int idxParamFill(IndexPrintDlgParam* p, HWND frame, HPDEV dev, HTLN paths)
{
    FrameInfo* fi = frame ? jFrameGetInfo(frame) : NULL;
    EnvSettings* env = frame ? jFrameGetEnvPtr(frame) : NULL;
    if (!p || !fi || !env)
        return 0;
    HMCNDIR dir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!dir)
        return 0;
    IndexSheet* s = idxSheetCreate();
    if (!s) {
        jdxPdevMcnClose(dir);
        return 0;
    }
    p->hPaperCatalogue = fi->hPaperCatalogue;
    p->hUserPapers = fi->hUserPapers;
    idxTitleFromFolder(env->szSosDir, p->szTitle, sizeof p->szTitle);
    p->hMcnDir = dir;
    // idxStoreSettings makes the same test on nUiMode, so the machine name is written back to the
    // field it was read from.
    const bool roll = fi->nUiMode == 2;
    p->hHideListA = roll ? fi->hPrnNames1 : fi->hPrnNames2;
    p->hHideListB = fi->hPrnNames0;
    jStrCopyBounded(p->szMcn, sizeof p->szMcn, roll ? env->szPrnNameRJ : env->szPrnName);
    // Only the machine's name is known at this point; -1 marks that no entry of the folder has
    // been chosen for it yet.
    p->nMcnIndex = -1;
    idxParamSetDefaults(p, dev);
    p->pSheet = s;
    idxSheetLoad(s, paths);
    idxSheetSort(s);
    return 1;
}

// Keeps the chosen machine name alone, in the environment settings of the current mode. The result
// is 1 even when there was nothing to store to.
int idxStoreSettings(FrameInfo* fi, IndexPrintDlgParam* p)
{
    EnvSettings* env = fi ? fi->pEnv : NULL;
    if (!p || !env)
        return 1;
    if (fi->nUiMode == 2)
        jStrCopyBounded(env->szPrnNameRJ, sizeof env->szPrnNameRJ, p->szMcn);
    else
        jStrCopyBounded(env->szPrnName, sizeof env->szPrnName, p->szMcn);
    return 1;
}

// Releases what idxParamFill obtained and clears both pointers, so a second call releases nothing
// twice.
int idxParamClose(IndexPrintDlgParam* p)
{
    if (!p)
        return 0;
    if (p->hMcnDir)
        jdxPdevMcnClose(p->hMcnDir);
    p->hMcnDir = NULL;
    idxSheetFree(p->pSheet);
    p->pSheet = NULL;
    return 1;
}

// The text size plus a fixed 10 mm, or 0 when switched off: 16.5 mm for the default 6.5 mm title.
// Layout, page size and printing all take the height from here, so they agree on it.
float idxHeaderHeight(const IndexPrintDlgParam* p) { return p && p->bHeader ? p->fHeaderSize + 10.0f : 0.0f; }

float idxFooterHeight(const IndexPrintDlgParam* p) { return p && p->bFooter ? p->fFooterSize + 10.0f : 0.0f; }

// Has to run again after a change to paper, margins, header, footer or sheet, because page size,
// centring and print range read its results. Header and footer always come off the vertical side.
// With the defaults portrait leaves 190 x 247.5 mm for the grid and landscape 277 x 160.5 mm.
int idxLayout(IndexPrintDlgParam* p)
{
    if (!p || !p->pSheet)
        return 0;
    const float w = p->fPaperWidth, l = p->fPaperLength;
    const float hb = idxHeaderHeight(p), fb = idxFooterHeight(p);
    const float* m = p->mmMargin;
    float across, along;
    if (!p->bLandscape) {
        across = availLength(w - (m[0] + m[2]));
        along = p->bAutoLength ? -1.0f : availLength(l - (m[1] + m[3]) - hb - fb);
    } else {
        across = p->bAutoLength ? -1.0f : availLength(l - (m[1] + m[3]));
        along = availLength(w - (m[0] + m[2]) - hb - fb);
    }
    idxSheetSetArea(p->pSheet, across, along);
    idxSheetLayout(p->pSheet);
    p->nPageCount = p->bAutoLength ? 1 : idxSheetPageCount(p->pSheet);
    // The range follows a shrinking layout, so no page past the last is ever printed.
    const int last = p->nPageCount - 1;
    // An empty sheet on fixed paper has no pages. The range is set to 0, and idxPrintRange refuses
    // to print because the count is 0.
    if (last < 0) {
        p->nFromPage = p->nToPage = 0;
    } else {
        // Pages 5 to 9 of a layout that shrinks to 4 pages become 3 to 3, so the last page remains
        // chosen.
        if (p->nFromPage > last) p->nFromPage = last;
        if (p->nToPage > last) p->nToPage = last;
        if (p->nFromPage < 0) p->nFromPage = 0;
        if (p->nToPage < 0) p->nToPage = 0;
    }
    return 1;
}

// With automatic length the paper's length follows the grid, so idxLayout must have set the
// columns and rows. Three rows of 44.5 mm with 3 mm gaps are 139.5 mm; margins of 5 mm and the
// default header and footer bring a portrait page to 179 mm.
int idxPageSize(const IndexPrintDlgParam* p, float* width, float* height)
{
    if (!p)
        return 0;
    const float w = p->fPaperWidth, l = p->fPaperLength;
    float pw, ph;
    if (p->bAutoLength) {
        float cw = 0.0f, ch = 0.0f;
        idxSheetContentSize(p->pSheet, &cw, &ch);
        if (p->bLandscape) {
            pw = cw + p->mmMargin[1] + p->mmMargin[3];
            ph = w;
        } else {
            pw = w;
            ph = ch + p->mmMargin[1] + p->mmMargin[3] + idxHeaderHeight(p) + idxFooterHeight(p);
        }
    } else if (p->bLandscape) {
        pw = l;
        ph = w;
    } else {
        pw = w;
        ph = l;
    }
    if (width) *width = pw;
    if (height) *height = ph;
    return 1;
}

// Takes off the margins only, so header and footer lie inside this area. It reads the first margin
// of each pair, which relies on opposite margins being equal.
int idxPrintableArea(const IndexPrintDlgParam* p, float area[4])
{
    float w = 0.0f, h = 0.0f;
    if (!area || !idxPageSize(p, &w, &h))
        return 0;
    const float mw = p->mmMargin[0], ml = p->mmMargin[1];
    const float sx = p->bLandscape ? ml : mw, sy = p->bLandscape ? mw : ml;
    area[0] = sx;
    area[1] = sy;
    area[2] = w - sx;
    area[3] = h - sy;
    return 1;
}

// Half of what the grid leaves free becomes the margin on both sides: a 169 mm grid on 200 mm
// paper gets 15.5 mm. In landscape with automatic length the page is already grid plus margins, so
// equal margins come out unchanged.
int idxCentre(IndexPrintDlgParam* p)
{
    float pw = 0.0f, cw = 0.0f;
    if (!p || !p->pSheet || !idxPageSize(p, &pw, NULL) || !idxSheetContentSize(p->pSheet, &cw, NULL))
        return 0;
    const float m = (pw - cw) / 2.0f;
    if (p->bLandscape)
        p->mmMargin[1] = p->mmMargin[3] = m;
    else
        p->mmMargin[0] = p->mmMargin[2] = m;
    return 1;
}

int idxPrintRange(const IndexPrintDlgParam* p, int* first, int* last)
{
    if (!p || p->nPageCount <= 0)
        return 0;
    int a = 0, b = p->nPageCount - 1;
    if (!p->bAllPages) {
        a = p->nFromPage;
        b = p->nToPage;
        if (a < 0 || b > p->nPageCount - 1 || a > b)
            return 0;  // a range outside the pages or backwards prints nothing: refused, not "done"
    }
    if (first) *first = a;
    if (last) *last = b;
    return 1;
}

// With 4 x 5 cells and 45 files, page 2 shows rows 40 to 44, so end is 45, and page 3 has none.
// When the result is 0 the outputs are left untouched.
int idxPageRows(const IndexSheet* s, int page, int* first, int* end)
{
    if (!s || page < 0 || !s->hRows)
        return 0;
    const int per = s->nCols * s->nRows;
    const int n = jmtTSH_GetRowNum(s->hRows);
    if (per <= 0)
        return 0;
    // Multiplied in 64 bits, so a very large page number cannot overflow and pass for an existing
    // page.
    const long long f = static_cast<long long>(page) * per;
    if (f >= n)
        return 0;
    const int e = static_cast<int>(f + per < n ? f + per : n);
    if (first) *first = static_cast<int>(f);
    if (end) *end = e;
    return 1;
}

int idxCellOrigin(const IndexSheet* s, int i, float originX, float originY, float* x, float* y)
{
    if (!s || s->nCols <= 0 || s->nRows <= 0 || i < 0)
        return 0;
    const int k = i % (s->nCols * s->nRows);
    const int c = k % s->nCols, r = k / s->nCols;
    if (x) *x = originX + c * (s->fCellWidth + s->fGapX);
    if (y) *y = originY + r * (s->fCellHeight + s->fGapY);
    return 1;
}

IndexSheet* idxSheetCreate(void)
{
    IndexSheet* s = static_cast<IndexSheet*>(jMemAlloc(sizeof(IndexSheet)));
    if (!s)
        return NULL;
    s->hRows = jmtTSH_Open();
    if (!s->hRows) {
        jMemFree(s);
        return NULL;
    }
    s->fThumbSize = 40.0f;
    s->fGapX = 3.0f;
    s->fGapY = 3.0f;
    s->bShowName = 1;
    s->fNameSize = 3.0f;
    s->bShowExt = 1;
    s->fNameGapRatio = 0.5f;
    return s;
}

int idxSheetFree(IndexSheet* s)
{
    if (!s)
        return 1;
    if (s->hRows)
        jmtTSH_Close(s->hRows);
    jMemFree(s);
    return 1;
}

// The format must take six integers, from year to second. The file is opened sharing reading only,
// so one that another program holds open for writing fails here; on failure out is not written.
int idxFileTimeText(const char* path, const char* format, char* out, size_t size)
{
    if (!path || !format || !out || size == 0)
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    FILETIME ft, local;
    SYSTEMTIME st;
    int ok = GetFileTime(h, NULL, NULL, &ft) && FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st);
    CloseHandle(h);
    if (!ok)
        return 0;
    char text[64];
    snprintf(text, sizeof text, format, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    jStrCopyBounded(out, size, text);
    return 1;
}

// Replaces the sheet's rows with one per path, in list order. A missing path becomes an empty text
// so that row numbers keep matching the list, and a file whose time cannot be read simply gets no
// time text.
int idxSheetLoad(IndexSheet* s, HTLN paths)
{
    if (!s || !s->hRows || !paths)
        return 0;
    jmtTSH_Clear(s->hRows);
    const int n = jmtTLN_GetNum(paths);
    for (int i = 0; i < n; ++i) {
        const char* path = jmtTLN_PointText(paths, i);
        if (!path)
            path = "";
        jmtTSH_SetText(s->hRows, i, 0, path);
        char t[32];
        if (idxFileTimeText(path, IDX_TIME_FORMAT, t, sizeof t))
            jmtTSH_SetText(s->hRows, i, 1, t);
    }
    return 1;
}

// Any key other than 1 sorts by path. The rows themselves change order, so page contents taken
// from row numbers change with them.
int idxSheetSort(IndexSheet* s)
{
    if (!s || !s->hRows)
        return 0;
    g_sortColumn = s->nSortKey == 1 ? 1 : 0;
    g_sortDescending = s->bDescending ? 1 : 0;
    jmtTSH_Sort(s->hRows, compareRows);
    return 1;
}

int idxSheetSetArea(IndexSheet* s, float across, float along)
{
    if (!s)
        return 0;
    s->fAvailAcross = across;
    s->fAvailAlong = along;
    return 1;
}

// Works out cell size, columns, rows and pages from the area set by idxSheetSetArea. Columns and
// rows are at least 1 even when not one cell fits, which keeps the divisions by them valid here
// and in the functions that use the grid.
int idxSheetLayout(IndexSheet* s)
{
    if (!s)
        return 0;
    const int n = s->hRows ? jmtTSH_GetRowNum(s->hRows) : 0;
    s->fCellWidth = s->fThumbSize;
    // The name adds its own height and the gap above it: 40 + 1.5 x 3 = 44.5 mm with the default
    // sizes.
    s->fCellHeight = s->fThumbSize + (s->bShowName ? (1.0f + s->fNameGapRatio) * s->fNameSize : 0.0f);
    // -1 is the exact "unlimited" mark; any other negative length counts as none.
    const bool freeAlong = s->fAvailAlong == -1.0f, freeAcross = s->fAvailAcross == -1.0f;
    const float across = availLength(s->fAvailAcross), along = availLength(s->fAvailAlong);
    // One unlimited direction takes all files on a single page, even when there are none. If both
    // are unlimited this branch wins, and the width, clamped to 0, leads to at least one column.
    if (freeAlong) {
        s->nCols = atLeast1(jStripRunChk(across, s->fCellWidth, s->fGapX));
        s->nRows = atLeast1(ceilDiv(n, s->nCols));
        s->nPages = 1;
    } else if (freeAcross) {
        s->nRows = atLeast1(jStripRunChk(along, s->fCellHeight, s->fGapY));
        s->nCols = atLeast1(ceilDiv(n, s->nRows));
        s->nPages = 1;
    } else {
        s->nCols = atLeast1(jStripRunChk(across, s->fCellWidth, s->fGapX));
        // 45 files in 4 columns make 12 lines, and with 5 rows to a page that is 3 pages. No files
        // give 0 pages.
        const int lines = ceilDiv(n, s->nCols);
        s->nRows = atLeast1(jStripRunChk(along, s->fCellHeight, s->fGapY));
        s->nPages = ceilDiv(lines, s->nRows);
    }
    return 1;
}

int idxSheetPageCount(const IndexSheet* s) { return s ? s->nPages : 0; }

// There is one gap fewer than cells: 4 columns of 40 mm with 3 mm gaps are 169 mm. The size is
// that of the full grid, even if the last page is partly empty.
int idxSheetContentSize(const IndexSheet* s, float* width, float* height)
{
    if (!s)
        return 0;
    if (width) *width = s->nCols * s->fCellWidth + (s->nCols - 1) * s->fGapX;
    if (height) *height = s->nRows * s->fCellHeight + (s->nRows - 1) * s->fGapY;
    return 1;
}

int idxDisplayName(const char* path, int withExt, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    if (!path)
        return 0;
    const char* bs = lastBackslash(path);
    const char* name = bs ? bs + 1 : path;
    // A plain byte search will do for the slash and for the dot below, since neither value occurs
    // as a Shift-JIS trail byte.
    const char* slash = strrchr(name, '/');
    if (slash) name = slash + 1;
    jStrCopyBounded(out, size, name);
    if (!withExt) {
        char* dot = strrchr(out, '.');
        // Only the last extension goes, so "a.tar.gz" shows as "a.tar". A name whose only dot
        // comes first stays whole, as it would otherwise be empty.
        if (dot && dot != out)
            *dot = '\0';
    }
    return 1;
}

// Lists pages in the order indexPrintExecute prints them: two jobs of pages 2 to 4 give 2, 3, 4,
// 2, 3, 4, numbered 1 to 3 each time. With out NULL nothing is written and the full count is
// returned, which tells how large an array is needed.
int idxPlanJobs(const IndexPrintDlgParam* p, IdxJob* out, int max)
{
    int first = 0, last = 0;
    if (!p || !idxPrintRange(p, &first, &last))
        return 0;
    const int jobs = p->di.nJobs < 1 ? 1 : (p->di.nJobs > 100 ? 100 : p->di.nJobs);
    const int of = last - first + 1;
    int k = 0;
    for (int j = 0; j < jobs; ++j)
        for (int pg = first; pg <= last; ++pg) {
            if (out && k < max) {
                out[k].nPage = pg;
                out[k].nNumber = pg - first + 1;
                out[k].nOf = of;
            }
            ++k;
        }
    return out ? (k < max ? k : max) : k;
}

int idxPageNumberText(int number, int of, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    // The translated text is itself the format, so each translation must keep two integer places,
    // the page number first and the count second.
    snprintf(out, size, jTransText("%d/%dページ", NULL), number, of);
    return 1;
}
