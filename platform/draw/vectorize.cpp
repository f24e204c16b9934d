// Draw: tracing an image into outlines (dark pixels become one filled shape with its holes),
// the trace and raster dialogs, and cutting an image to an outline (transparent outside).
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "drawint.h"

namespace {

// Turns bitmaps into vector shapes, renders objects into bitmaps, and cuts bitmaps to a vector
// outline. Tracing marks ink pixels, chains their borders into closed loops in traceLoops, and
// maps those from pixel corners to drawing coordinates through the image's corner points; the cut
// runs the same mapping backwards to build a mask. Two of the entry points first ask for a number
// through askNumber, whose NumberDlg record carries the value in and out. The results are added as
// new objects, and the source objects stay as they were.
constexpr int kMaxTracePixels = 16 * 1024 * 1024;
constexpr int kMaxTracePoints = 4 * 1024 * 1024;

// One side of a pixel, directed from (x0, y0) to (x1, y1). used is set once a loop has taken it,
// so each side lands in one loop only.
struct Edge {
    int x0, y0, x1, y1;  // lattice points, y from the top row
    bool used;
};

// Boundary loops of the ink pixels, as lattice polygons with collinear runs merged.
void traceLoops(const std::vector<char>& ink, int w, int h, std::vector<std::vector<POINT>>& loops)
{
    // Positions outside the image count as not ink, so ink at the border gets edges there and its
    // loops close.
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<size_t>(y) * w + x]; };
    std::vector<Edge> edges;
    // Edges run around every ink pixel with the ink on their left (y down: clockwise on screen);
    // an edge is kept where the neighbour across it is not ink.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!at(x, y))
                continue;
            if (!at(x, y - 1))
                edges.push_back({x + 1, y, x, y, false});      // top, right to left
            if (!at(x - 1, y))
                edges.push_back({x, y, x, y + 1, false});      // left, downwards
            if (!at(x, y + 1))
                edges.push_back({x, y + 1, x + 1, y + 1, false});  // bottom, left to right
            if (!at(x + 1, y))
                edges.push_back({x + 1, y + 1, x + 1, y, false});  // right, upwards
        }
    // Corners run from 0 to w, one more than the pixels, so the factor is w + 1; with w the last
    // corner of one row would share a key with the first of the next.
    auto key = [&](int x, int y) { return static_cast<long long>(y) * (w + 1) + x; };
    std::unordered_multimap<long long, size_t> from;
    from.reserve(edges.size() * 2);
    for (size_t i = 0; i < edges.size(); ++i)
        from.emplace(key(edges[i].x0, edges[i].y0), i);
    // Each unused edge starts a new loop, so outer borders and holes are all found, whatever order
    // the edges were made in.
    for (size_t s = 0; s < edges.size(); ++s) {
        if (edges[s].used)
            continue;
        std::vector<POINT> loop;
        size_t e = s;
        while (!edges[e].used) {
            edges[e].used = true;
            loop.push_back({edges[e].x0, edges[e].y0});
            // Where two loops touch at a corner, turn so the ink stays on the left (sharpest left).
            auto range = from.equal_range(key(edges[e].x1, edges[e].y1));
            size_t next = SIZE_MAX;
            int best = -2;
            int dx = edges[e].x1 - edges[e].x0, dy = edges[e].y1 - edges[e].y0;
            for (auto it = range.first; it != range.second; ++it) {
                const Edge& c = edges[it->second];
                // The starting edge stays a candidate although it is used, because arriving back
                // at it is how a loop is known to be complete.
                if (c.used && it->second != s)
                    continue;
                int ndx = c.x1 - c.x0, ndy = c.y1 - c.y0;
                int cross = dx * ndy - dy * ndx;  // > 0: a turn to the right on screen
                // Left turns win over straight on, and straight on over right. With ink at (0,0)
                // and (1,1), the bottom edge of the first reaches corner (1,1) heading right;
                // going up gives cross -1 and wins over going down with +1. Pixels touching only
                // at a corner thus become separate loops.
                int score = cross < 0 ? 2 : cross == 0 ? 1 : 0;
                if (score > best) {
                    best = score;
                    next = it->second;
                }
            }
            if (next == SIZE_MAX || next == s)
                break;
            e = next;
        }
        // Merge straight runs.
        std::vector<POINT> out;
        size_t n = loop.size();
        // A corner is kept only where the direction changes. Neighbours are taken around the ends,
        // so a loop that began in the middle of a straight side loses that point as well. A row of
        // three pixels goes from 8 points to 4.
        for (size_t i = 0; i < n; ++i) {
            const POINT& a = loop[(i + n - 1) % n];
            const POINT& b = loop[i];
            const POINT& c = loop[(i + 1) % n];
            if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) != 0)
                out.push_back(b);
        }
        if (out.size() >= 3)
            loops.push_back(out);
    }
}

}  // namespace

// Traces an image object: pixels darker than the threshold (0-255) and not transparent become
// one filled shape (holes kept) over the image, flagged new. The new id, or -1.
KVAPI int jVctrTrace(HGDB gdb, DOBJ image, int threshold)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, image);
    // Brightness is at most 255, so a threshold of 256 takes every opaque pixel and 0 takes none.
    if (!b || b->nType != DOBJ_IMAGE || !b->img || threshold < 0 || threshold > 256)
        return -1;
    DrawBmp* bmp = bmpCheck(b->img->hBmp);
    if (!bmp)
        return -1;
    const PixStore* s = bmp->store;
    int w = s->nWidth, h = s->nHeight;
    // The product is formed in 64 bits so that large sides cannot overflow; 4096 x 4096 is just
    // allowed.
    if (static_cast<long long>(w) * h > kMaxTracePixels)
        return -1;
    std::vector<char> ink(static_cast<size_t>(w) * h, 0);
    int bpp = s->nBits / 8;
    for (int y = 0; y < h; ++y) {
        // The rows are stored bottom up, while ink and the lattice count from the top, hence h - 1
        // - y.
        const BYTE* row = s->pBits + static_cast<size_t>(h - 1 - y) * s->w0;
        for (int x = 0; x < w; ++x) {
            const BYTE* p = row + x * bpp;
            // Bytes run blue, green, red, and the weights add up to 1000. At threshold 128 pure
            // red gives 76 and is ink, pure green gives 149 and is not.
            int l = (p[2] * 299 + p[1] * 587 + p[0] * 114) / 1000;
            bool opaque = bpp < 4 || p[3] >= 128;
            ink[static_cast<size_t>(y) * w + x] = opaque && l < threshold;
        }
    }
    std::vector<std::vector<POINT>> loops;
    traceLoops(ink, w, h, loops);
    size_t total = 0;
    for (auto& l : loops)
        total += l.size();
    // An image without ink ends here with -1 and makes no empty shape.
    if (total == 0 || total > static_cast<size_t>(kMaxTracePoints))
        return -1;
    // The capacity is exactly the number of loop points, which is why the points below are stored
    // without a test for room.
    DrawVect* v = vectNew(static_cast<int>(total));
    if (!v)
        return -1;
    // Lattice point (i, j) maps through the corners: top-left + across + down.
    const DPOINT* c = b->img->pt;
    // pt[1] is the top-left corner, pt[2] the top-right and pt[0] the bottom-left. The two side
    // vectors carry rotation and shear along, so the trace lies over a turned image too; the
    // middle of the lattice gives u = t = 0.5, the image's centre.
    double ax = c[2].x - c[1].x, ay = c[2].y - c[1].y, dx = c[0].x - c[1].x, dy = c[0].y - c[1].y;
    for (auto& l : loops) {
        for (size_t i = 0; i < l.size(); ++i) {
            double u = static_cast<double>(l[i].x) / w, t = static_cast<double>(l[i].y) / h;
            v->pPt[v->nCount++] = {static_cast<float>(c[1].x + ax * u + dx * t), static_cast<float>(c[1].y + ay * u + dy * t),
                                   i == 0 ? DPT_START : DPT_LINE};
        }
        // A loop has at least three points, so the last one stored belongs to this loop and can
        // take the close flag.
        v->pPt[v->nCount - 1].nCode |= DPT_CLOSE;
    }
    v->pen.nLineType = 0;
    v->fill.dwKind = DFILL_SOLID;
    v->fill.wRule = 0;  // alternate: holes stay open
    jCref2Init(&v->fill.crFill);
    DrawBox* nb = boxNew(db, DOBJ_SHAPE);
    if (!nb) {
        vectFree(v);
        return -1;
    }
    nb->vect = v;
    int layer = b->nLayer;
    if (!boxFinishCreate(db, nb, b, DPLACE_AFTER)) {
        // The vector is still attached to the box here, so it is not freed separately as in the
        // branch above.
        boxFreeTree(nb);
        return -1;
    }
    // The shape goes on the same layer as the image it was traced from.
    nb->nLayer = layer;
    return nb->nId;
}

namespace {

// Shared between askNumber and its dialog procedure. value is the number shown at first and, after
// OK, the one entered; lo and hi are both allowed. Cancelling leaves value alone.
struct NumberDlg {
    const char* caption;
    const char* label;
    int value, lo, hi;
};

INT_PTR CALLBACK numberDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // This is null until WM_INITDIALOG has stored the pointer, and messages can arrive before
    // that, so only the cases below may use it.
    auto* st = reinterpret_cast<NumberDlg*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        st = reinterpret_cast<NumberDlg*>(lp);
        SetWindowTextA(dlg, st->caption);
        SetDlgItemTextA(dlg, 200, st->label);
        SetDlgItemInt(dlg, 201, static_cast<UINT>(st->value), TRUE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            BOOL ok = FALSE;
            int v = static_cast<int>(GetDlgItemInt(dlg, 201, &ok, TRUE));
            // ok is false for an empty or unreadable field. Bad input keeps the dialog open with
            // the focus back in the field, so a result of 1 implies a value in range.
            if (!ok || v < st->lo || v > st->hi) {
                MessageBeep(MB_ICONWARNING);
                SetFocus(GetDlgItem(dlg, 201));
                return TRUE;
            }
            st->value = v;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// A one-number modal dialog from an in-memory template; 1 after OK with a value in range.
int askNumber(HWND owner, NumberDlg* st)
{
    // Holds a DLGTEMPLATE as raw 16-bit words, so the order of the pushes is the binary layout and
    // must not change.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s) {
        for (; *s; ++s)
            t.push_back(*s);
        t.push_back(0);
    };
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls) {
        // Windows expects each item to start on a 4-byte boundary, and the strings before it can
        // end on an odd word.
        if (t.size() % 2)
            t.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        t.push_back(x);
        t.push_back(y);
        t.push_back(cx);
        t.push_back(cy);
        t.push_back(id);
        // 0xFFFF announces that the next word is a predefined class (0x80 button, 0x81 edit, 0x82
        // static) and not a class name.
        t.push_back(0xFFFF);
        t.push_back(cls);
        text(cls == 0x80 ? (id == IDOK ? L"OK" : L"Cancel") : L"");
        t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
    dword(0);
    // The number of items, which must match the item() calls below.
    t.push_back(4);
    t.push_back(0);
    t.push_back(0);
    t.push_back(180);
    t.push_back(60);
    t.push_back(0);
    t.push_back(0);
    // The title is empty because numberDlgProc sets it from the caption. The font size and face
    // that follow are there because of DS_SETFONT.
    text(L"");
    t.push_back(9);
    text(L"MS Shell Dlg");
    item(SS_LEFT, 6, 8, 100, 10, 200, 0x82);
    item(ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 6, 64, 13, 201, 0x81);
    item(BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 40, 50, 14, IDOK, 0x80);
    item(BS_PUSHBUTTON | WS_TABSTOP, 124, 40, 50, 14, IDCANCEL, 0x80);
    if (t.size() % 2)
        t.push_back(0);
    // Finds the module that holds this code by the function's own address, which works in a DLL as
    // well as in a program. The reference count is left alone, so nothing has to be released.
    HMODULE self = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&askNumber), &self);
    // A cancelled dialog returns 0 and a failed one -1; both become 0 for the caller.
    return DialogBoxIndirectParamA(self, reinterpret_cast<const DLGTEMPLATE*>(t.data()), owner, numberDlgProc,
                                   reinterpret_cast<LPARAM>(st)) == 1
               ? 1
               : 0;
}

}  // namespace

// The trace dialog: asks the threshold, then traces. 0 when cancelled or nothing was made.
KVAPI int jVctrVectorizeDlg2(HWND view, HGDB gdb, DOBJ image, const void* record)
{
    const DWORD* rec = static_cast<const DWORD*>(record);
    // The record is optional. When given, its first DWORD must be 20, and nothing else in it is
    // read.
    if (!dbOf(gdb) || (rec && rec[0] != 20) || jObjGetType(gdb, image) != DOBJ_IMAGE)
        return 0;
    NumberDlg st = {"Trace", "Threshold (0-255)", 128, 0, 255};
    if (!askNumber(view, &st))
        return 0;
    return jVctrTrace(gdb, image, st.value) != -1 ? 1 : 0;
}

// The raster dialog: asks the resolution (dpi) and makes a raster image of the listed objects
// in front of them; its id, or -1.
KVAPI int jRastDlg(HWND owner, HGDB gdb, int count, int* ids)
{
    DrawDB* db = dbOf(gdb);
    if (!db || count < 1 || !ids)
        return -1;
    NumberDlg st = {"Raster", "Resolution (dpi)", 150, 10, 1200};
    if (!askNumber(owner, &st))
        return -1;
    MinMax area;
    mmEmpty(&area);
    DrawBox* front = nullptr;
    for (int i = 0; i < count; ++i)
        if (DrawBox* b = boxResolve(db, ids[i])) {
            mmAddRect(&area, b->frame);
            // Only tells that at least one id was found. Unknown ids are skipped here and add
            // nothing to the area.
            front = b;
        }
    if (!front || mmIsEmpty(area))
        return -1;
    RastRequest rq = {count, ids, 1, area};
    RastInfo info;
    jRastInfoInit(&info);
    info.fResX = info.fResY = static_cast<float>(st.value);
    HDBMP bmp = jDBmpCreateRastEx(gdb, &rq, &info, 0);
    if (!bmp)
        return -1;
    int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    if (id == -1) {
        // The bitmap is deleted here because no object took it over.
        jDBmpDelete(bmp);
        return -1;
    }
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    place->wStyle = jMAKE_BMPINFOSTYLE(1, 0xFF);
    // The corners run bottom-left, top-left, top-right, bottom-right, the order jVctrTrace relies
    // on when it maps pixels to the drawing.
    place->pt[0] = {area.x0, area.y0};
    place->pt[1] = {area.x0, area.y1};
    place->pt[2] = {area.x1, area.y1};
    place->pt[3] = {area.x1, area.y0};
    // The corners were written straight into the object's record, so its extent has to be worked
    // out again.
    jObjMinMaxReset(gdb, id);
    return id;
}

// A new image in front of the old one: its pixels outside the cutting outline transparent.
KVAPI HBOX jdxGDB_TransparentBmp(HWND owner, HGDB gdb, HBOX image, HBOX cut, const void* options)
{
    (void)owner;
    (void)options;
    DrawDB* db = dbOf(gdb);
    DrawBox* ib = boxCheck(image);
    DrawBox* cb = boxCheck(cut);
    if (!db || !ib || !cb || ib->db != db || cb->db != db || ib->nType != DOBJ_IMAGE || !ib->img || !cb->vect)
        return NULL;
    // The copy has 32 bits so that each pixel has an alpha value; the cut changes only this copy.
    HDBMP copy = jDBmpCopy(ib->img->hBmp, 32);
    DbmpDetail d;
    if (!copy || !jDbmpGetDetail(copy, &d)) {
        jDBmpDelete(copy);
        return NULL;
    }
    // The outline drawn into a mask on the image's own pixel grid (inverse of the corner mapping).
    const DPOINT* c = ib->img->pt;
    double ax = c[2].x - c[1].x, ay = c[2].y - c[1].y, dx = c[0].x - c[1].x, dy = c[0].y - c[1].y;
    double det = ax * dy - ay * dx;
    // With no area between the sides the mapping cannot be inverted.
    if (fabs(det) < 1e-12) {
        jDBmpDelete(copy);
        return NULL;
    }
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    vectFlatten(cb->vect, 0.02, pts, counts, closed);
    std::vector<POINT> gp(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        double px = pts[i].x - c[1].x, py = pts[i].y - c[1].y;
        // Solves point = top-left + u * across + t * down. For an image 40 wide and 20 high, a
        // point 10 right of and 5 below the top-left has det = -800 and u = t = 0.25, which is
        // pixel (100, 50) at 400 x 200.
        double u = (px * dy - py * dx) / det, t = (ax * py - ay * px) / det;
        gp[i] = {static_cast<LONG>(lround(u * d.nWidth)), static_cast<LONG>(lround(t * d.nHeight))};
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = d.nWidth;
    // A negative height makes the rows run from the top, like t, so the mask can be indexed by y
    // directly.
    bi.bmiHeader.biHeight = -d.nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* mask = nullptr;
    HDC mem = CreateCompatibleDC(NULL);
    HBITMAP hb = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&mask), NULL, 0);
    if (!hb) {
        DeleteDC(mem);
        jDBmpDelete(copy);
        return NULL;
    }
    HGDIOBJ old = SelectObject(mem, hb);
    SelectObject(mem, GetStockObject(WHITE_BRUSH));
    // Without a pen only the filled inside is drawn, and no border line alters the mask along the
    // edge.
    SelectObject(mem, GetStockObject(NULL_PEN));
    // The cutting shape's own fill rule decides whether inner figures are holes. PolyPolygon
    // closes each figure itself, so the closed marks are not needed.
    SetPolyFillMode(mem, cb->vect->fill.wRule == 1 ? WINDING : ALTERNATE);
    if (!counts.empty())
        PolyPolygon(mem, gp.data(), counts.data(), static_cast<int>(counts.size()));
    // GDI may still hold the drawing in its batch, and the mask is read directly from memory next.
    GdiFlush();
    for (int y = 0; y < d.nHeight; ++y)
        for (int x = 0; x < d.nWidth; ++x)
            if (!(mask[static_cast<size_t>(y) * d.nWidth + x] & 0xFFFFFF)) {
                int r, g, bl, a;
                jDIBitsGetColor(&d, x, y, &r, &g, &bl, &a);
                // The colour read just before is written back, so only the alpha changes.
                jDIBitsSetColor(&d, x, y, r, g, bl, 0);
            }
    SelectObject(mem, old);
    DeleteObject(hb);
    DeleteDC(mem);
    BmpPlace* rec = jdxObmpOpen();
    if (!rec) {
        jDBmpDelete(copy);
        return NULL;
    }
    *rec = *ib->img;
    // The record takes over the source's corners and style, so the new image lies exactly on the
    // old one; its bitmap handle must then be replaced, or both objects would share one.
    rec->hBmp = copy;
    int id = jdxGDB_BmpRegist(gdb, -1, reinterpret_cast<HBOX>(ib), DPLACE_AFTER, rec);
    if (id == -1) {
        jdxObmpClose(rec);
        return NULL;
    }
    return jObjGetBox(gdb, id);
}
