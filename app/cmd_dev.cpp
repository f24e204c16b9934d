// The developer menu's commands that live in the frame: the font sheet, the EPS save, the
// bitmap-resource test, the colour-mode change, rasterising the selection, the restart test,
// the hexagon and step charts, the dialogs of devdlgs.h, the font tools of the documents
// library, and the drive snapshot taken at start.
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "choicedlg.h"
#include "cmd_int.h"
#include "chartgen.h"
#include "devdlgs.h"
#include "fnxtools.h"
#include "framesteps.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jdrawpaper.h"
#include "kvguard.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "menus.h"
#include "textwin.h"
#include "trans.h"
#include "winfind.h"

namespace {

// A null view gives a null handle, so callers cover both "no view" and "no drawing" with one test
// of the result.
HGDB viewGdb(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

// The view is told first that its whole picture is out of date, then the window is queued for
// painting without erasing its background.
void redraw(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

using Vect = KvOwner<DrawVect*, jdxVectClose>;

// Percent components to the drawing library's 0-255 packing.
DWORD cmykPercentTo255(DWORD p)
{
    // Works on one byte at a time from the top, rounding down: 50 becomes 127 and 100 becomes 255.
    // Each byte must be at most 100, since 101 would give 257 and spill into the neighbouring
    // component.
    DWORD out = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        out |= (((p >> shift) & 0xFF) * 255 / 100) << shift;
    return out;
}

// A filled, outlined figure of the vector registered as an object.
void registerFigure(HGDB gdb, DrawVect* v, const Cref2& fill, const Cref2& pen)
{
    // Fill and pen are set on the vector itself, so a caller that clears and refills the same
    // vector for its next figure gets them set afresh here.
    v->fill.dwKind = DFILL_SOLID;
    v->fill.crFill = fill;
    v->pen.nLineType = 1;
    v->pen.fWidth = 0.18f;
    v->pen.crPen = pen;
    jdxGDB_VectCopyRegist(gdb, -1, 0, 7, reinterpret_cast<intptr_t>(v));
}

// Drive letters seen by the last frameCheckDrives, bit 0 for A. It means nothing until
// g_driveKnown is set.
unsigned g_driveMask;
// False until the first frameCheckDrives, which therefore records the drives without reporting
// them all as new.
bool g_driveKnown;

}  // namespace

// The part common to cyan, magenta and yellow moves wholly into black, and what remains is not
// rescaled. Red sits in the low byte of the input; the result packs whole percents with cyan on
// top and black lowest. RGB(204, 153, 102) gives 51, 102, 153, so k is 51 and the result is 0, 20,
// 40, 20 percent.
DWORD chartRgbToCmyk(DWORD rgb)
{
    int c = 255 - static_cast<int>(rgb & 0xFF), m = 255 - static_cast<int>((rgb >> 8) & 0xFF),
        y = 255 - static_cast<int>((rgb >> 16) & 0xFF);
    int k = std::min(c, std::min(m, y));
    c -= k;
    m -= k;
    y -= k;
    auto pc = [](int v) { return static_cast<DWORD>(v * 100 / 255); };
    return pc(c) << 24 | pc(m) << 16 | pc(y) << 8 | pc(k);
}

// Draws one hexagon centred on (x, y), with corners to the left and right and flat sides above and
// below. The vector is the caller's scratch space: its old points are dropped, and it can be used
// again after the call.
void devHexagon(HGDB gdb, float x, float y, float s, float width, DWORD rgb, DrawVect* v)
{
    (void)width;
    jVectVecClear(v);
    DPOINT centre = {x, y};
    // A corner lies s/√3 from the centre, which puts opposite sides exactly s apart: for s = 10
    // the radius is about 5.77. Hexagons whose centres are s apart across a side therefore meet
    // without gaps.
    DPOINT first = {x + s / sqrtf(3.0f), y};
    jVectAddPoint(v, static_cast<float>(first.x), static_cast<float>(first.y), DPT_START);
    // Each corner is turned from the first one, not from the one before it, so rounding errors do
    // not add up round the figure.
    for (int k = 1; k <= 5; ++k) {
        DPOINT p = first;
        jPointRotate(&p, &centre, static_cast<float>(k * 60.0));
        jVectAddPoint(v, static_cast<float>(p.x), static_cast<float>(p.y), DPT_LINE);
    }
    // The start point is repeated before the loop is set, which makes seven points; devSquare
    // gives its four corners only.
    jVectAddPoint(v, static_cast<float>(first.x), static_cast<float>(first.y), DPT_LINE);
    jVectSetLoop(v);
    Cref2 fill, pen;
    jCref2Init(&fill);
    // Two conversions are chained: chartRgbToCmyk yields percents, while the colour record takes
    // 0-255 components.
    jCref2SetCMYK(&fill, cmykPercentTo255(chartRgbToCmyk(rgb)));
    jCref2Init(&pen);
    // No ink in any component, so the outline is white.
    jCref2SetCMYK(&pen, 0);
    registerFigure(gdb, v, fill, pen);
}

// Draws a square of side s centred on (x, y), in RGB for both fill and outline, where devHexagon
// works in CMYK. The vector is scratch space here too.
void devSquare(HGDB gdb, float x, float y, float s, float width, DWORD rgb, DrawVect* v)
{
    (void)width;
    jVectVecClear(v);
    jVectAddPoint(v, x - s / 2, y - s / 2, DPT_START);
    jVectAddPoint(v, x - s / 2, y + s / 2, DPT_LINE);
    jVectAddPoint(v, x + s / 2, y + s / 2, DPT_LINE);
    jVectAddPoint(v, x + s / 2, y - s / 2, DPT_LINE);
    jVectSetLoop(v);
    Cref2 fill, pen;
    jCref2Init(&fill);
    jCref2SetRGB(&fill, rgb);
    jCref2Init(&pen);
    jCref2SetRGB(&pen, RGB(255, 255, 255));
    registerFigure(gdb, v, fill, pen);
}

// Lays out three faces of the RGB cube as rhombs that meet in white at the origin and together
// form a large hexagon. Along an edge shared by two faces both compute the same places and
// colours, so those cells are registered twice: 363 figures cover 331 places.
int devHexChart(HWND frame)
{
    HGDB gdb = viewGdb(jFrameGetActiveView(frame));
    if (!gdb)
        return 0;
    const int N = 10;
    const float s = 10.0f, r3 = sqrtf(3.0f) / 2;
    Vect v(jdxVectOpen(8));
    if (!v.p)
        return 0;
    // Step 0 is full intensity and step 10 is zero; integer division makes step 5 come out as 128.
    auto level = [](int k) { return 255 - (k * 255 / 10); };
    // For each face, the direction of a step in i and in j. All are unit vectors 120 degrees
    // apart, so neighbouring centres lie exactly s apart, as devHexagon's size requires.
    const struct {
        float ux, uy, vx, vy;
    } faces[3] = {{-r3, -0.5f, r3, -0.5f}, {r3, -0.5f, 0, 1}, {0, 1, -r3, -0.5f}};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i <= N; ++i)
            for (int j = 0; j <= N; ++j) {
                // Each face holds one channel at 255 and lets i and j lower the other two. The
                // order of i and j must match the directions in faces, or the colours would no
                // longer agree along the shared edges.
                DWORD c = f == 0   ? RGB(255, level(i), level(j))
                          : f == 1 ? RGB(level(j), 255, level(i))
                                   : RGB(level(i), level(j), 255);
                float x = (i * faces[f].ux + j * faces[f].vx) * s, y = (i * faces[f].uy + j * faces[f].vy) * s;
                devHexagon(gdb, x, y, s, 0.18f, c, v.p);
            }
    return 1;  // no undo step, no redraw: the chart shows with the view's next repaint
}

// Draws nine touching squares in a row centred on the origin, with red changing by 5 from one to
// the next and green and blue held constant.
int devStepChart(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 0;
    // Starting colour when the view reports no paint for the selection.
    int r = 204, g = 153, b = 102;
    PAINTINFO paint = {};
    if (SendMessageA(view, JM_VIEW_GETSELPAINT, 0, reinterpret_cast<LPARAM>(&paint)) == 1) {
        DWORD rgb = jCref2GetRGB(jFillinfoGetColor(jPaintinfoRefFillinfo(&paint)));
        r = rgb & 0xFF;
        g = (rgb >> 8) & 0xFF;
        b = (rgb >> 16) & 0xFF;
    }
    Vect v(jdxVectOpen(8));
    if (!v.p)
        return 0;
    // The middle square comes first, then those to the right, then those to the left. Red wraps
    // round instead of stopping at the ends: 250 at k = 4 gives 270, hence 14, and 10 at k = -4
    // gives -10, hence 246. The added 256 is needed because % keeps a negative sign.
    for (int k : {0, 1, 2, 3, 4, -1, -2, -3, -4})
        devSquare(gdb, k * 10.0f, 0, 10.0f, 0.18f, RGB(((r + 5 * k) % 256 + 256) % 256, g, b), v.p);
    return 1;  // no undo step, no redraw, as with the hexagon chart
}

// Sets the text window's font out on the active paper, ten characters to a row from the top left,
// each glyph with two frames around it. The whole sheet belongs to one undo step.
int devFontSheet(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!jFrameGetInfo(frame) || !gdb)
        return 0;
    const ViewPaper* paper = jdxGDB_GetPaper(gdb);
    if (!paper)
        return 0;
    const float cell = 23.0f;
    TextInfo ti = {};
    jTextWinGetInfo(&ti);
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("ﾊﾟﾚｯﾄﾃﾞｰﾀ作成", NULL)));
    HWND desk = GetDesktopWindow();
    HDC dc = GetDC(desk);
    void* font = jFontOpen(dc, ti.szFont, 0);
    Vect v(jdxVectOpen(100000));
    const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ    abcdefghijklmnopqrstuvwxyz    0123456789";
    // If the font or the vector could not be opened, the loop body is skipped and the clean-up
    // below still runs.
    for (int n = 0; font && v.p && text[n]; ++n) {
        // A blank draws nothing but still uses up its cell. The runs of four fill 26 letters up to
        // 30 cells, so each group starts on a new row: 'a' is n = 30, '0' is n = 60.
        if (text[n] == ' ')
            continue;
        const int column = n % 10, row = n / 10;
        // Cells are 23 wide on a pitch of 25, measured down from the paper's top edge. For 'e', n
        // = 34, column 4 and row 3 give x0 = ix + 102 and y1 = iy + ih - 77.
        const float x0 = paper->ix + 25.0f * column + 2, y1 = paper->iy + paper->ih - (25.0f * row + 2), y0 = y1 - cell;
        jVectVecClear(v.p);
        FnxMetrics m = {};
        if (!jFontGlyphVect(font, dc, static_cast<unsigned char>(text[n]), 0, &m, v.p))
            continue;
        // The advance is in ten-thousandths of the cell: 5000 gives 11.5.
        const float advance = m.half[0].nAdvance * cell / 10000.0f;
        // Two frames from the same left edge: the full cell, then the width the glyph really
        // advances.
        for (const float x1 : {x0 + cell, x0 + advance}) {
            int id = jPolyCreate(gdb, x0, y0, x1, y1);
            if (id != -1) {
                jEditSetPaint(gdb, id, 1, 0);
                jEditSetColorRGB(gdb, id, 0);
            }
        }
        // Scaling comes before moving; the other way round the cell's offset would be shrunk as
        // well.
        jVectResize(v.p, 0, 0, cell / 10000.0f, cell / 10000.0f, 0);
        jVectMove(v.p, x0, y0);
        HBOX box = jdxGDB_VectCopyRegist(gdb, -1, 0, 7, reinterpret_cast<intptr_t>(v.p));
        if (box) {
            jObjTreeSetPaint(box, 0, 1, 0);
            jEditSetColorRGB(gdb, reinterpret_cast<DOBJ>(box), 0);
        }
    }
    // The font was opened on this device context, so it is closed before the context is released.
    if (font)
        jFontClose(font);
    ReleaseDC(desk, dc);
    redraw(view);
    return 1;
}

// The drawing as EPS to a fixed file in the temporary folder; the result is shown.
int devSaveEps(HWND frame)
{
    HGDB gdb = viewGdb(jFrameGetActiveView(frame));
    if (!gdb)
        return 0;
    char dir[MAX_PATH] = "", path[MAX_PATH];
    DWORD n = GetTempPathA(sizeof dir, dir);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small, so both
    // are refused. Its path ends in a backslash, so the file name follows directly; the last test
    // rejects a truncated path.
    if (!n || n >= sizeof dir || snprintf(path, sizeof path, "%skv3save.eps", dir) >= static_cast<int>(sizeof path))
        return 0;
    int ok = jFileSave(gdb, 0, 1, path, -1);
    char msg[MAX_PATH + 64];
    snprintf(msg, sizeof msg, "%s\n%s", jTransText(ok ? "EPSﾌｧｲﾙを保存しました" : "EPSﾌｧｲﾙの保存に失敗しました", NULL), path);
    MessageBoxA(frame, msg, jAppGetTitle(), MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONSTOP));
    return ok;
}

// A GDI bitmap copied into a new 24-bit bitmap of the drawing library, row by row with the
// smaller of the two strides.
HDBMP devCaptureToDbmp(HBITMAP hbm)
{
    // Returns NULL when there is no usable bitmap or none can be created; otherwise the caller
    // owns the result. The source bitmap stays the caller's.
    BITMAP bm;
    if (!hbm || !GetObject(hbm, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;
    HDBMP out = jDbmpCreate(bm.bmWidth, bm.bmHeight, 24, 0);
    if (!out)
        return NULL;
    DbmpDetail d;
    jDbmpGetDetail(out, &d);
    HDC screen = GetDC(NULL);
    HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = bm.bmHeight;  // bottom-up, as the library's rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(bm.bmWidth * bm.bmHeight * 3);
    BYTE* bits = NULL;
    // The blit into this 24-bit section converts whatever depth the source has. The bits belong to
    // the section and vanish when it is deleted.
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
    if (dib && bits && d.pBits) {
        HGDIOBJ o1 = SelectObject(src, hbm), o2 = SelectObject(dst, dib);
        BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        // GDI may batch its calls; the flush makes sure the blit has reached memory before the
        // rows are read directly.
        GdiFlush();
        // Rows of a DIB are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
        const int dibStride = (bm.bmWidth * 3 + 3) & ~3;
        const int line = std::min(dibStride, d.w0);
        for (int y = 0; y < bm.bmHeight && y < d.nHeight; ++y)
            memcpy(d.pBits + static_cast<size_t>(y) * d.w0, bits + static_cast<size_t>(y) * dibStride, static_cast<size_t>(line));
        // A bitmap still selected into a device context cannot be deleted, so both are taken out
        // before the section is deleted here and the source by the caller.
        SelectObject(src, o1);
        SelectObject(dst, o2);
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(src);
    DeleteDC(dst);
    ReleaseDC(NULL, screen);
    return out;
}

int devBitmapToObject(HWND frame)
{
    HGDB gdb = viewGdb(jFrameGetActiveChildView(frame));
    if (!gdb)
        return 0;
    HBITMAP hbm = LoadBitmapA(jAppGetInstance(), MAKEINTRESOURCEA(IDB_BOOT_PRO));
    HDBMP bmp = devCaptureToDbmp(hbm);
    int ok = 0;
    if (bmp) {
        DbmpDetail d;
        jDbmpGetDetail(bmp, &d);
        BmpPlace* place = jdxObmpOpen();
        if (place && jdxObmpSetDbmp(place, bmp)) {
            const double w = d.nWidth, h = d.nHeight;  // one millimetre per pixel
            place->pt[0] = {0, 0};
            place->pt[1] = {0, h};
            place->pt[2] = {w, h};
            place->pt[3] = {w, 0};
            ok = jdxGDB_BmpRegist(gdb, -1, 0, 7, place) != -1;
        }
        if (place)
            jdxObmpClose(place);
        // After a successful registration the bitmap is left to the drawing; on any failure it is
        // still ours to delete.
        if (!ok)
            jDBmpDelete(bmp);
    }
    if (hbm)
        DeleteObject(hbm);
    return ok;  // no undo step, no redraw
}

int devChangeColorMode(HWND frame)
{
    HGDB gdb = viewGdb(jFrameGetActiveView(frame));
    if (!gdb)
        return 0;
    int flags = 0;
    // Asked before the undo step is opened, so cancelling leaves no empty step behind.
    if (jChgClrModeDlg(frame, &flags) != 1)
        return 0;
    SendMessageA(jFrameGetActiveView(frame), JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(""));
    // The dialog's two low bits become separate 0/1 arguments: flags of 2 pass 0 and 1.
    jdxGDB_BoxChgColMode(gdb, -1, 0, (flags & 1) ? 1 : 0, (flags & 2) ? 1 : 0);
    MessageBoxA(frame, jTransText("処理が完了しました", NULL), jTransText("カラーモード変更", NULL), MB_OK);
    return 1;
}

int devRasterize(HWND frame)
{
    HWND view = jFrameGetActiveView(frame);
    HGDB gdb = viewGdb(view);
    if (!gdb)
        return 0;
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (!ids)
        return 0;
    int n = jObjSelectByFlag(gdb, count, ids, 1, 8);
    int made = -1;
    if (n > 0) {
        // The selection's extent is read before the dialog, because afterwards the new object is
        // the selection and the old area could no longer be asked for.
        MinMax sel = {};
        MMMUnion u;
        jMMMInit(&u);
        bool hadRect = SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&sel)) != 0;
        if (hadRect)
            jMMMSetMM(&u, &sel);
        made = jRastDlg(frame, gdb, n, ids);
        if (made != -1) {
            // The flags come down first and then go up on the new object alone; in the other order
            // its own flag would be cleared again.
            jObjDownFlg(gdb, -1, 0x18);
            jObjUpFlg(gdb, made, 8);
            if (hadRect)
                SendMessageA(view, JM_VIEW_REDRAWRECT, 0, reinterpret_cast<LPARAM>(&sel));
            SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
            InvalidateRect(view, NULL, FALSE);
        }
    }
    jObjIDClose(ids);
    return made != -1;
}

// Restarts Windows, but only after the question is answered Yes (the default is No).
int devRestartWindows(HWND frame)
{
    if (MessageBoxA(frame, jTransText("Windowsを再起動します。よろしいですか？", NULL), "Debug Check",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    HANDLE token = NULL;
    BOOL rs = FALSE;
    // ExitWindowsEx needs the shutdown privilege, which a process normally holds but has disabled,
    // so it is enabled in our own token first.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES tp = {};
        if (LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            AdjustTokenPrivileges(token, FALSE, &tp, 0, NULL, NULL);
            // AdjustTokenPrivileges reports success even when the privilege was not granted; only
            // the last error tells the difference.
            if (GetLastError() == ERROR_SUCCESS)
                rs = ExitWindowsEx(EWX_REBOOT, 0);
        }
        CloseHandle(token);
    }
    DWORD err = GetLastError();
    char msg[64];
    snprintf(msg, sizeof msg, " rs(%d), err(%d)", rs ? 1 : 0, static_cast<int>(err));
    MessageBoxA(NULL, msg, "Debug Check", MB_OK);
    return rs ? 1 : 0;
}

// Compares the present drives with those of the previous call and shows at most one message, for
// the lowest letter that changed. With C and D known (0x0C) and 0x1C now, bit 4 differs and E is
// reported as added.
void frameCheckDrives(void)
{
    const unsigned now = GetLogicalDrives();
    if (g_driveKnown) {
        for (int i = 0; i < 26; ++i) {
            const unsigned bit = 1u << i, was = g_driveMask & bit, is = now & bit;
            if (was == is)
                continue;
            char msg[96];
            snprintf(msg, sizeof msg, jTransText(is ? "%c ドライブが増えました" : "%c ドライブが減りました", NULL), 'A' + i);
            MessageBoxA(jAppGetFrame(), msg, "Debug Msg", MB_OK);
            break;
        }
    }
    // Stored after every call, changed or not, so the next comparison starts from the present
    // state.
    g_driveMask = now;
    g_driveKnown = true;
}

// ---- command rows ----

int cmdDevCommand(HWND frame, UINT id, WPARAM, LPARAM)
{
    // May be null when no document is open; the rows below that use it directly pass it on as it
    // is.
    HWND view = jFrameGetActiveView(frame);
    switch (id) {
    case IDM_W_RASTERIZE:
        devRasterize(frame);
        break;
    case IDM_W_WIDENPATH:
        jWidenPathDlg(frame);
        break;
    case IDM_W_SHUTDOWN:
        devRestartWindows(frame);
        break;
    case IDM_W_HEXCHART:
        devHexChart(frame);
        break;
    case IDM_W_CHART1:
        devStepChart(frame);
        break;
    case IDM_W_CHGCLRMODE:
        devChangeColorMode(frame);
        break;
    case IDM_W_HBITMAP_TO_OBJ:
        devBitmapToObject(frame);
        break;
    case IDM_W_SAVEEPS:
        devSaveEps(frame);
        break;
    case IDM_W_MAKE_FONTSHEET:
        devFontSheet(frame);
        break;
    case IDM_W_FNX_EXTRACT:
        jFnxExtractChars(frame);
        break;
    case IDM_W_FNX_MERGE:
        jFnxMergeParts(frame);
        break;
    case IDM_W_MAKE_FNX3:
        jFnxAdjustDir(frame);
        break;
    case IDM_W_MAKE_FNX:
        // Input still under way in the view is ended first, as the font is made from the document.
        SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
        jFnxMakeFromDoc(frame);
        break;
    case IDM_W_MAKE_FNX2:
        jFnxMakeFromEpsDir(frame);
        break;
    case IDM_W_0:
        if (HMCNDIR dir = jdxPdevMcnOpenDir("", 1))
            jdxPdevMcnClose(dir);
        break;
    case IDM_TEST:
        jFrameRefreshMenuBar(frame);
        return 1;
    case IDM_W_DISPMENU:
        devMenuListDlg(frame);
        break;
    case IDM_W_CHILDWINLIST:
        jChildWinListDlg(frame, frame);
        return 1;
    case IDM_W_VIEWHOOK:
        jDevViewHook(frame, viewGdb(view));
        return 1;
    case IDM_W_PAPERSIZE: {
        if (!jFrameGetActiveDoc(frame) || !view)
            return 0;
        const ViewPaper* current = reinterpret_cast<const ViewPaper*>(SendMessageA(view, JM_VIEW_GETPAPER, 0, 0));
        if (!current)
            return 0;
        // The dialog edits a copy, so cancelling leaves the view's own paper as it was.
        ViewPaper paper = *current;
        SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);
        if (!jPaperSizeDlg(frame, &paper))
            return 0;
        // Opened only once the dialog is confirmed and before the paper changes, so one Undo
        // brings the old size back.
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("用紙ｻｲｽﾞ設定", NULL)));
        SendMessageA(view, JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&paper), 0);
        redraw(view);
        SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
        SendMessageA(view, JM_VIEW_REFRESH, 0, 0);
        return 1;
    }
    default:
        return 0;
    }
    // The developer commands go on to the default frame procedure, as the menu's others do.
    return 0;
}
