// Helpers of the Draw tests.
#include "drawtest.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "jbase.h"

// Fields not set here stay zero. The caller owns the drawing and must end it with jDrawGDBClose.
HGDB testOpenGdb(int layers, int undoMax)
{
    DrawGDBOpenInfo info = {};
    info.nKind = 0;
    info.nMaxObjects = 10000;
    info.nUndoMax = undoMax;
    info.nLayers = layers;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

// Builds the outline from three lines and a loop mark that closes the fourth side. The temporary
// vector is closed here whether or not the shape was created, and colour and paint are set only on
// a valid id; -1 reports failure.
int testRect(HGDB gdb, float x0, float y0, float x1, float y1, DWORD rgb)
{
    DrawVect* v = jdxVectOpen(8);
    if (!v)
        return -1;
    jVectAddPoint(v, x0, y0, DPT_START);
    jVectAddPoint(v, x1, y0, DPT_LINE);
    jVectAddPoint(v, x1, y1, DPT_LINE);
    jVectAddPoint(v, x0, y1, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    if (id != -1) {
        jEditSetPaint(gdb, id, 0, 1);
        jEditSetColorRGB(gdb, id, rgb);
    }
    return id;
}

int testText(HGDB gdb, const char* text, float x, float y, float w, float h, int vertical, const char* face)
{
    // The extra character is room for the terminating null.
    TextRec* r = jTextOpen(static_cast<int>(strlen(text)) + 1);
    if (!r)
        return -1;
    jTextSetText(r, text);
    r->ti.x = x;
    r->ti.y = y;
    r->ti.fCharW = w;
    r->ti.fCharH = h;
    r->ti.bVertical = static_cast<short>(vertical);
    r->ti.fLinePitch = 0;
    // Without a face the record keeps the font name jTextOpen gave it; a given name is copied
    // bounded by the field's size.
    if (face)
        jStrCopyBounded(r->ti.szFont, sizeof r->ti.szFont, face);
    int id = jTextCreate(gdb, r);
    jTextClose(r);
    return id;
}

int testImage(HGDB gdb, int w, int h, DWORD rgb, float x0, float y0, float x1, float y1)
{
    HDBMP bmp = jDbmpCreate(w, h, 24, 0);
    if (!bmp)
        return -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            jDBmpSetColor(bmp, x, y, rgb);
    int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    // When no object was made the bitmap still belongs to this function and is deleted here; after
    // success it is left to the drawing.
    if (id == -1) {
        jDBmpDelete(bmp);
        return -1;
    }
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    // The corners run round the rectangle, along the x0 side first. They are written straight into
    // the object's record, so the frame has to be reset afterwards to follow them.
    place->pt[0] = {x0, y0};
    place->pt[1] = {x0, y1};
    place->pt[2] = {x1, y1};
    place->pt[3] = {x1, y0};
    jObjMinMaxReset(gdb, id);
    return id;
}

static void hexBytes(std::string& s, const void* p, size_t n)
{
    // Read as unsigned, a byte such as 0xF0 prints as "f0"; a signed char would be widened to
    // "fffffff0" and cut by the small buffer.
    const unsigned char* b = static_cast<const unsigned char*>(p);
    char t[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(t, sizeof t, "%02x", b[i]);
        s += t;
    }
}

// Writes one line per object, then the paper and the layers. Records go in as raw bytes in hex, so
// even a difference too small for the three decimals of the frame shows up when two dumps are
// compared.
std::string testDump(HGDB gdb)
{
    std::string s;
    char line[512];
    HBOXS list = jBoxsOpenFromGDB(gdb);
    int n = jBoxsGetNum(list);
    for (int i = 0; i < n; ++i) {
        HBOX b = jBoxsGetBox(list, i);
        HBOX parent = jObjGetParent(b);
        MinMax mm = {};
        jObjBOXGetFrame(b, &mm);
        int id = jObjBOXGetId(b);
        // An object directly under the main root is given parent 0 in place of the root box's own
        // id.
        snprintf(line, sizeof line, "id=%d parent=%d type=%d flags=%x layer=%d mask=%d children=%d frame=%.3f,%.3f,%.3f,%.3f ",
                 id, parent == jObjGetMainRootBox(gdb) ? 0 : jObjBOXGetId(parent), jObjBOXGetType(b),
                 jObjBOXGetFlg(b), jObjGetLayer(gdb, id), jObjIsMaskPict(gdb, id), jdxBoxGetChildNum(b), mm.x0,
                 mm.y0, mm.x1, mm.y1);
        s += line;
        void* pos = jObjBOXGetPos(b);
        switch (jObjBOXGetType(b)) {
        case DOBJ_SHAPE: {
            // For a shape the position pointer lies 0x10 bytes inside its DrawVect, so stepping
            // back gives the whole structure. The dump then reads pen and fill as one run of
            // bytes, which needs the two to stay adjacent.
            auto* v = reinterpret_cast<DrawVect*>(static_cast<char*>(pos) - 0x10);
            hexBytes(s, &v->pen, sizeof(PENINFO) + sizeof(FILLINFO));
            s += " pts=";
            hexBytes(s, v->pPt, sizeof(VECTPT) * v->nCount);
            break;
        }
        case DOBJ_TEXT:
        case DOBJ_TEXTFRAME: {
            auto* r = static_cast<TextRec*>(pos);
            // The first 8 bytes of the TextInfo are left out, and the text is appended as
            // characters.
            hexBytes(s, reinterpret_cast<const char*>(&r->ti) + 8, sizeof(TextInfo) - 8);
            s += " text=";
            s += r->ti.pszText ? r->ti.pszText : "(null)";
            break;
        }
        case DOBJ_IMAGE: {
            auto* p = static_cast<BmpPlace*>(pos);
            // Only the corners are dumped; two images that differ just in their pixels give the
            // same text here.
            hexBytes(s, p->pt, sizeof p->pt);
            break;
        }
        default:
            break;
        }
        s += "\n";
    }
    jBoxsClose(list);
    s += "paper=";
    hexBytes(s, jViewGetPaper(gdb), sizeof(ViewPaper));
    s += "\nlayers=";
    for (int i = 0; i < jViewGetLayerNum(gdb); ++i) {
        snprintf(line, sizeof line, "%s/%x;", jViewGetLayerName(gdb, i), jViewGetLayerFlg(gdb, i));
        s += line;
    }
    snprintf(line, sizeof line, " write=%d\n", jViewGetWriteLayer(gdb));
    s += line;
    return s;
}

bool testWriteSquareFnx(const wchar_t* path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    FnxInfo info;
    bool ok = jFontFNXInit(f, 94, &info) == 1;
    DrawVect* v = jdxVectOpen(16);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 8000, 0, DPT_LINE);
    jVectAddPoint(v, 8000, 10000, DPT_LINE);
    jVectAddPoint(v, 0, 10000, DPT_LINE);
    jVectSetLoop(v);
    BYTE header[14] = {0, 0, 0, 1};
    FnxMetrics m = {};
    m.half[0].nAdvance = m.half[1].nAdvance = 10000;
    // The glyph is written only if the file's start was; either failure ends in false after the
    // vector and the file have been closed.
    ok = ok && jFontFNXWriteGlyf(f, 0, 'A', 1, 0, header, &m, v, &info) == 1;
    jdxVectClose(v);
    // CloseHandle stands first so that the file is closed even when ok is already false.
    return CloseHandle(f) && ok;
}

double testTextWidth(const wchar_t* face, const wchar_t* text, double w, bool ink)
{
    LOGFONTW lf = {};
    // A negative height asks for an em of 1,000 pixels, so advances come out in thousandths of w:
    // six letters of 500 pixels add up to 3,000, which at w = 20 gives 60 mm.
    lf.lfHeight = -1000;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    HDC dc = CreateCompatibleDC(NULL);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    double sum = 0;
    const size_t n = wcslen(text);
    for (size_t i = 0; i < n; ++i) {
        SIZE sz = {};
        GetTextExtentPoint32W(dc, text + i, 1, &sz);
        sum += sz.cx;
        ABC abc = {};
        // A one-letter text loses both bearings, being first and last at once. If the face gives
        // no ABC widths, the full advance stays in the sum.
        if (ink && GetCharABCWidthsW(dc, text[i], text[i], &abc))
            sum -= (i == 0 ? abc.abcA : 0) + (i + 1 == n ? abc.abcC : 0);
    }
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
    return sum / 1000.0 * w;
}
