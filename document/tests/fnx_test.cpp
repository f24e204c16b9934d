// FNX fonts: built from drawings of rows of three objects and drawn by the drawing library,
// the layout derived from a drawing, the adjustment, extracting and merging, the folder walks.
#include <gtest/gtest.h>

#include <objbase.h>
#include <stdio.h>
#include <string.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "fnxfile.h"
#include "fnxtools.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "kvtest.h"

namespace {

struct Pt {
    float x, y;
};

int polygon(HGDB gdb, const std::vector<Pt>& pts, float dx = 0, float dy = 0)
{
    DrawVect* v = jdxVectOpen(static_cast<int>(pts.size()) + 4);
    for (size_t i = 0; i < pts.size(); ++i)
        jVectAddPoint(v, pts[i].x + dx, pts[i].y + dy, i ? DPT_LINE : DPT_START);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    if (id != -1) {
        jEditSetPaint(gdb, id, 0, 1);
        jEditSetColorRGB(gdb, id, 0);
    }
    return id;
}

int rect(HGDB gdb, float x0, float y0, float x1, float y1)
{
    return polygon(gdb, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

HGDB openGdb()
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 10000;
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

std::string tempPath(const char* name)
{
    return kvNarrow(kvTempDir()) + "\\" + name;
}

bool exists(const std::string& p)
{
    return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Font {
    std::vector<BYTE> bytes;
    FnxInfo info;
    FnxView view;
    bool ok = false;
    explicit Font(const std::string& path)
    {
        ok = fnxReadFontFile(path.c_str(), &bytes, &info) && fnxViewCheck(bytes.data(), bytes.size(), &info, &view);
    }
    FnxIndexEntry entry(int code) const
    {
        FnxIndexEntry e = {};
        fnxCodeEntry(&view, code, &e, NULL, NULL);
        return e;
    }
};

// A glyph written by hand: a square of `size` font units, advance 5,000.
struct HandGlyph {
    int row, cell, variant, size;
};

std::string writeFont(const char* name, int rows, const std::vector<HandGlyph>& glyphs)
{
    std::string path = tempPath(name);
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    FnxInfo info;
    jFontFNXInit(f, rows, &info);
    DrawVect* v = jdxVectOpen(16);
    for (const HandGlyph& g : glyphs) {
        jVectVecClear(v);
        jVectAddPoint(v, 0, 0, DPT_START);
        jVectAddPoint(v, static_cast<float>(g.size), 0, DPT_LINE);
        jVectAddPoint(v, static_cast<float>(g.size), static_cast<float>(g.size), DPT_LINE);
        jVectSetLoop(v);
        BYTE header[14] = {};
        FnxGlyphMetrics m = {};
        m.half[0].nAdvance = m.half[1].nAdvance = 5000;
        jFontFNXWriteGlyf(f, g.row, g.cell, g.variant == 0, g.variant == 1, header, &m, v, &info);
    }
    jdxVectClose(v);
    CloseHandle(f);
    return path;
}

// ---- rendering to pixels and PNG ----

struct Canvas {
    static constexpr int W = 400, H = 160;
    HDC dc = CreateCompatibleDC(NULL);
    DWORD* bits = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Canvas()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = W;
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
        old = SelectObject(dc, bmp);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    void draw(HGDB gdb, float scale)
    {
        ViewRecord v = *jViewGetView(gdb);
        v.fScaleX = v.fScaleY = scale;
        v.fOriginX = v.fOriginY = 0;
        v.dwFlags = DVIEW_NOSELMARKS;
        jViewSetView(gdb, &v);
        DrawCtx ctx;
        jViewCtxInit(&ctx, dc, gdb, NULL, W, H);
        jViewDrawGDB(&ctx, NULL);
        GdiFlush();
    }
    bool dark(int x, int y) const
    {
        DWORD p = bits[y * W + x];
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384;
    }
    int darkCount() const
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += dark(x, y);
        return n;
    }
    bool savePng(const std::string& path) const
    {
        bool ok = false;
        IWICImagingFactory* f = nullptr;
        IWICStream* s = nullptr;
        IWICBitmapEncoder* e = nullptr;
        IWICBitmapFrameEncode* fr = nullptr;
        std::wstring wpath(path.begin(), path.end());
        WICPixelFormatGUID fmt = GUID_WICPixelFormat32bppBGR;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(&f))) &&
            SUCCEEDED(f->CreateStream(&s)) && SUCCEEDED(s->InitializeFromFilename(wpath.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &e)) &&
            SUCCEEDED(e->Initialize(s, WICBitmapEncoderNoCache)) && SUCCEEDED(e->CreateNewFrame(&fr, nullptr)) &&
            SUCCEEDED(fr->Initialize(nullptr)) && SUCCEEDED(fr->SetSize(W, H)) && SUCCEEDED(fr->SetPixelFormat(&fmt)) &&
            SUCCEEDED(fr->WritePixels(H, W * 4, W * H * 4, reinterpret_cast<BYTE*>(bits))) &&
            SUCCEEDED(fr->Commit()) && SUCCEEDED(e->Commit()))
            ok = true;
        if (fr)
            fr->Release();
        if (e)
            e->Release();
        if (s)
            s->Release();
        if (f)
            f->Release();
        return ok;
    }
};

// The two glyph drawings of the "AB" font, in mm with their baseline at y = 0 and x from 0: an
// "A" of two legs under a point and a "B" with a notch between its bowls.
const std::vector<Pt> kGlyphA = {{0, 0}, {2, 0}, {2.6f, 2}, {5.4f, 2}, {6, 0}, {8, 0}, {5, 10}, {3, 10}};
const std::vector<Pt> kGlyphB = {{0, 0}, {5, 0}, {7, 2}, {7, 4}, {5.5f, 5}, {7, 6}, {7, 8}, {5, 10}, {0, 10}};

MakeFnxParam abParam(char* chars, const std::string& out)
{
    MakeFnxParam p = {};
    strcpy(chars, "AB");
    p.pStrChars = chars;
    p.cchStrChars = 16;
    p.fCharHeight = 10;
    p.lineDis = 20;
    p.fCharSpace = 0;
    p.bAutoOrigin = 1;
    p.highest_baseline_y = 100;
    strcpy(p.szFile, out.c_str());
    return p;
}

}  // namespace

// The drawing of "AB": each row a glyph and two marks; the advance is the distance from the
// glyph's left edge to the nearer mark (A: 9 mm, B: 8 mm).
TEST(FnxBuild, RowsOfThreeBuildAFontWhoseTextsDrawTheGlyphOutlines)
{
    HGDB gdb = openGdb();
    ASSERT_NE(gdb, nullptr);
    polygon(gdb, kGlyphA, 10, 100);
    rect(gdb, 19, 100, 19.5f, 100.5f);
    rect(gdb, 40, 100, 40.5f, 100.5f);
    polygon(gdb, kGlyphB, 10, 80);
    rect(gdb, 18, 80, 18.5f, 80.5f);
    rect(gdb, 30, 80, 30.5f, 80.5f);
    char chars[16];
    std::string out = tempPath("ab.fnx");
    DeleteFileA(out.c_str());
    MakeFnxParam p = abParam(chars, out);
    ASSERT_EQ(jFnxBuildFromBoxes(gdb, &p), 1);
    jDrawGDBClose(gdb);

    Font font(out);
    ASSERT_TRUE(font.ok);
    for (int code : {'A', 'B'}) {
        SCOPED_TRACE(static_cast<char>(code));
        EXPECT_NE(font.entry(code).offH, 0u);
        EXPECT_NE(font.entry(code).offV, 0u);
    }
    EXPECT_EQ(font.entry('C').offH, 0u);
    EXPECT_EQ(font.entry('a').offH, 0u);

    // "ABA" in that font against the glyph drawings placed where the text puts them.
    FontRegistInfo reg = {12, "KvAB", "", 13, 2};
    strcpy(reg.szPath, out.c_str());
    jFontClear();
    ASSERT_GE(jFontRegist(-2, reg), 0);
    HGDB text = openGdb();
    TextRec* r = jTextOpen(16);
    jTextSetText(r, "ABA");
    strcpy(r->ti.szFont, "KvAB");
    r->ti.x = 5;
    r->ti.y = 30;
    r->ti.fCharW = r->ti.fCharH = 10;
    r->ti.fLinePitch = 0;
    r->ti.fLetterPitch = 0;
    ASSERT_GE(jTextCreate(text, r), 0);
    jTextClose(r);
    HGDB source = openGdb();
    polygon(source, kGlyphA, 5, 20);
    polygon(source, kGlyphB, 5 + 9, 20);
    polygon(source, kGlyphA, 5 + 9 + 8, 20);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Canvas a, b;
    a.draw(text, 4.0f);
    b.draw(source, 4.0f);
    // Both renderings stay beside the test program for a look.
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string here(exe);
    here.resize(here.find_last_of('\\'));
    EXPECT_TRUE(a.savePng(here + "\\fnx-text-ABA.png"));
    EXPECT_TRUE(b.savePng(here + "\\fnx-source-ABA.png"));
    CoUninitialize();
    int differ = 0;
    for (int y = 0; y < Canvas::H; ++y)
        for (int x = 0; x < Canvas::W; ++x)
            differ += a.dark(x, y) != b.dark(x, y);
    const int ink = b.darkCount();
    EXPECT_GT(ink, 2000) << "the glyphs are drawn large enough to compare";
    EXPECT_LT(differ, ink / 50) << differ << " of " << ink << " dark pixels differ";
    jDrawGDBClose(text);
    jDrawGDBClose(source);
    jFontClear();
}

// The row each object lands in, complete rows only, and what a failed build leaves behind.
TEST(FnxBuild, RowAssignmentAndFailures)
{
    struct Obj {
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* what;
        const char* chars;
        float lineDis;
        std::vector<Obj> objs;
        int result;
        std::vector<int> present;  // codes with a glyph
        std::vector<int> absent;
        int advanceOfA;            // font units; -1 unchecked
    };
    const Case cases[] = {
        {"row 0 and row 1 of three each", "AB", 20,
         {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}, {30, 100, 30.5f, 100.5f},
          {10, 80, 18, 90}, {19, 80, 19.5f, 80.5f}, {30, 80, 30.5f, 80.5f}},
         1, {'A', 'B'}, {}, 9000},
        // The third object of A's row sits low enough to compute as row 1; row 0 still lacks
        // one, so it goes there, and B's row stays at two objects.
        {"an object below a short row joins it", "AB", 20,
         {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}, {30, 85, 30.5f, 85.5f}, {10, 80, 18, 90}, {19, 80, 19.5f, 80.5f}},
         1, {'A'}, {'B'}, 9000},
        // A fourth object of a full row moves on to the next row, except in the last row.
        {"the last row with four objects writes no glyph", "AB", 20,
         {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}, {30, 100, 30.5f, 100.5f},
          {10, 80, 18, 90}, {19, 80, 19.5f, 80.5f}, {30, 80, 30.5f, 80.5f}, {40, 80, 40.5f, 80.5f}},
         1, {'A'}, {'B'}, 9000},
        // The thin mark's centre lies left of the wide glyph's: it is assigned first, and the
        // advance runs from its left edge, though the glyph (smallest left edge) is the other.
        {"the advance comes from the first assigned object", "A", 20,
         {{10, 100, 30, 110}, {12, 100, 12.5f, 110}, {40, 100, 40.5f, 110}},
         1, {'A'}, {}, 2000},
        {"objects outside the rows are skipped", "A", 20,
         {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}, {30, 100, 30.5f, 100.5f}, {10, 300, 18, 310}, {10, 10, 18, 20}},
         1, {'A'}, {}, 9000},
        {"no complete row is a failure", "AB", 20, {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}}, 0, {}, {}, -1},
        {"a line distance of 0 is refused", "A", 0,
         {{10, 100, 18, 110}, {19, 100, 19.5f, 100.5f}, {30, 100, 30.5f, 100.5f}}, 0, {}, {}, -1},
        // More characters than the 94 rows of the table: rows past 94 have their place too.
        // The objects computed for row 61 go to row 60 ("I"), the short row above them.
        {"a long order", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 1,
         {{10, 100, 18, 100.8f}, {19, 100, 19.5f, 100.5f}, {30, 100, 30.5f, 100.5f},
          {10, 39.2f, 18, 40.0f}, {19, 39.2f, 19.5f, 40.0f}, {30, 39.2f, 30.5f, 40.0f}},
         1, {'A', 'I'}, {'B'}, -1},
    };
    const std::string out = tempPath("rows.fnx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string earlier = "an earlier file of that name";
        ASSERT_TRUE(kvWriteFile(kvTempDir() + L"\\rows.fnx", earlier));
        HGDB gdb = openGdb();
        for (const Obj& o : c.objs)
            rect(gdb, o.x0, o.y0, o.x1, o.y1);
        char chars[128];
        MakeFnxParam p = abParam(chars, out);
        strcpy(chars, c.chars);
        p.cchStrChars = sizeof chars;
        p.lineDis = c.lineDis;
        p.fCharHeight = strlen(c.chars) > 2 ? 0.8f : 10.0f;
        EXPECT_EQ(jFnxBuildFromBoxes(gdb, &p), c.result);
        jDrawGDBClose(gdb);
        if (!c.result) {
            EXPECT_EQ(kvReadFile(kvTempDir() + L"\\rows.fnx"), earlier) << "a failed build keeps the file";
            continue;
        }
        Font font(out);
        ASSERT_TRUE(font.ok);
        for (int code : c.present)
            EXPECT_NE(font.entry(code).offH, 0u) << static_cast<char>(code);
        for (int code : c.absent)
            EXPECT_EQ(font.entry(code).offH, 0u) << static_cast<char>(code);
        if (c.advanceOfA >= 0) {
            const BYTE* rec = font.bytes.data() + font.entry('A').offH;
            short adv;
            memcpy(&adv, rec + 22 + 4, 2);
            EXPECT_NEAR(adv, c.advanceOfA, 2);
        }
    }
}

// The vertical glyph is the horizontal one turned clockwise by 90 degrees and lifted by the
// advance; the glyph header carries the flag.
TEST(FnxBuild, VerticalGlyphAndHeader)
{
    HGDB gdb = openGdb();
    rect(gdb, 10, 100, 14, 110);  // 4 x 10 mm: 4,000 x 10,000 units
    rect(gdb, 19, 100, 19.5f, 100.5f);
    rect(gdb, 30, 100, 30.5f, 100.5f);
    char chars[16];
    std::string out = tempPath("vert.fnx");
    MakeFnxParam p = abParam(chars, out);
    strcpy(chars, "A");
    ASSERT_EQ(jFnxBuildFromBoxes(gdb, &p), 1);
    jDrawGDBClose(gdb);
    Font font(out);
    ASSERT_TRUE(font.ok);
    HANDLE f = CreateFileA(out.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    DrawVect* v = jdxVectOpen(1000);
    BYTE header[14];
    FnxGlyphMetrics m;
    ASSERT_EQ(jFontFNXReadGlyf(f, font.entry('A').offV, 1, header, &m, v), 1);
    CloseHandle(f);
    EXPECT_EQ(header[3], 1);
    EXPECT_EQ(header[0] | header[1] | header[2] | header[4] | header[13], 0);
    EXPECT_EQ(m.half[0].nAdvance, 9000);
    EXPECT_EQ(m.half[0].nOffset, 500);
    MinMax mm;
    ASSERT_EQ(jVectGetMinMax(v, &mm), 1);
    // (x, y) -> (y, -x) then up by 9,000: x 0..4,000, y 0..10,000 -> x 0..10,000, y 5,000..9,000.
    EXPECT_NEAR(mm.x0, 0, 2);
    EXPECT_NEAR(mm.x1, 10000, 2);
    EXPECT_NEAR(mm.y0, 5000, 2);
    EXPECT_NEAR(mm.y1, 9000, 2);
    jdxVectClose(v);
}

// The parameters read off a drawing of three objects per character.
TEST(FnxLayout, ParametersFromTheDrawing)
{
    HGDB gdb = openGdb();
    // "A-Z": rows 6 mm apart, baseline of the first at 50; "-" is lower than the others.
    const float y[] = {50, 44, 38};
    const float h[] = {7, 1, 7};
    for (int k = 0; k < 3; ++k) {
        rect(gdb, 10, y[k], 15, y[k] + h[k]);
        rect(gdb, 16.5f, y[k], 17, y[k] + 0.5f);
        rect(gdb, 30, y[k], 30.5f, y[k] + 0.5f);
    }
    char chars[16] = "A-Z";
    MakeFnxParam p = {};
    p.pStrChars = chars;
    p.cchStrChars = sizeof chars;
    ASSERT_EQ(jFnxLayoutChars(gdb, &p), 1);
    EXPECT_FLOAT_EQ(p.fCharHeight, 7);
    EXPECT_FLOAT_EQ(p.highest_baseline_y, 50);
    EXPECT_FLOAT_EQ(p.fOriginX, 10);
    EXPECT_FLOAT_EQ(p.fCharSpace, 1.5f);
    EXPECT_FLOAT_EQ(p.lineDis, 6);  // (57 - 45) / 2
    EXPECT_EQ(p.bAutoOrigin, 0);
    // Characters whose objects are missing leave the line distance 0, and the build refuses.
    strcpy(chars, "AxyzZ");
    ASSERT_EQ(jFnxLayoutChars(gdb, &p), 1);
    EXPECT_EQ(p.lineDis, 0);
    std::string out = tempPath("layout.fnx");
    strcpy(p.szFile, out.c_str());
    DeleteFileA(out.c_str());
    EXPECT_EQ(jFnxBuildFromBoxes(gdb, &p), 0);
    EXPECT_FALSE(exists(out));
    jDrawGDBClose(gdb);
}

// The adjustment: single-byte glyphs flagged, digits and letters shared with JIS row 3.
TEST(FnxPatch, RowThreeCopiesAndIdempotence)
{
    std::string path = writeFont("patch.fnx", 94, {{0, '0', 0, 1000}, {0, 'A', 0, 1000}, {0, 'A', 1, 1000},
                                                   {0, 'z', 0, 1000}, {0, '7', 1, 1000}, {0, 0x3A, 0, 1000},
                                                   {3, 40, 0, 1000}});
    ASSERT_EQ(fnxPatchFile(path.c_str()), 1);
    const std::string once = kvReadFile(std::wstring(path.begin(), path.end()));
    ASSERT_EQ(fnxPatchFile(path.c_str()), 1);
    EXPECT_EQ(kvReadFile(std::wstring(path.begin(), path.end())), once) << "a second run changes nothing";
    Font font(path);
    ASSERT_TRUE(font.ok);
    struct Case {
        int code, row, cell;
    };
    for (const Case& c : {Case{'0', 3, 16}, Case{'A', 3, 33}, Case{'z', 3, 90}, Case{0x3A, 3, 26}, Case{'7', 3, 23}}) {
        SCOPED_TRACE(c.code);
        FnxIndexEntry single = font.entry(c.code), copy;
        ASSERT_EQ(fnxReadEntry(&font.view, c.row, c.cell, &copy), 1);
        EXPECT_EQ(copy.row, c.row);
        EXPECT_EQ(copy.cell, c.cell);
        EXPECT_EQ(copy.offH, single.offH);
        EXPECT_EQ(copy.offV, single.offV);
        for (DWORD off : {single.offH, single.offV})
            if (off)
                EXPECT_EQ(font.bytes[off + 8 + 3], 1) << "glyph header flagged";
    }
    // "7" has only a vertical glyph: its copy carries only that. Row 3 cell 40 ("H") had a
    // glyph of its own and is cleared, since "H" has none.
    FnxIndexEntry seven;
    fnxReadEntry(&font.view, 3, 23, &seven);
    EXPECT_EQ(seven.offH, 0u);
    EXPECT_NE(seven.offV, 0u);
    FnxIndexEntry h;
    fnxReadEntry(&font.view, 3, 40, &h);
    EXPECT_EQ(h.offH, 0u);
}

// Fonts the adjustment must not touch: too few rows for row 3, or an index pointing outside.
TEST(FnxPatch, DamagedOrShortFontsStayUntouched)
{
    std::string shortFont = writeFont("short.fnx", 2, {{0, 'A', 0, 1000}});
    std::string bad = writeFont("badoff.fnx", 94, {{0, 'A', 0, 1000}});
    {
        std::wstring w(bad.begin(), bad.end());
        std::string s = kvReadFile(w);
        DWORD offIndex;
        memcpy(&offIndex, s.data() + 20, 4);
        DWORD past = static_cast<DWORD>(s.size() - 5);  // a record that cannot fit its header
        memcpy(&s[offIndex + 8 + 'B' * 10 + 2], &past, 4);
        ASSERT_TRUE(kvWriteFile(w, s));
    }
    for (const std::string& path : {shortFont, bad, tempPath("none.fnx")}) {
        SCOPED_TRACE(path);
        std::wstring w(path.begin(), path.end());
        const std::string before = kvReadFile(w);
        EXPECT_EQ(fnxPatchFile(path.c_str()), 0);
        EXPECT_EQ(kvReadFile(w), before);
    }
}

TEST(FnxExtract, CharactersIntoPartsFiles)
{
    std::string font = writeFont("ex.fnx", 94, {{0, 'A', 0, 1000}, {0, 'A', 1, 1200}, {0, 'B', 0, 1000}, {4, 2, 0, 1000}});
    std::string parts = font + ".parts";
    DeleteFileA(parts.c_str());
    EXPECT_EQ(jFnxExtractFile(font.c_str(), parts.c_str(), ""), -1) << "an empty list";
    EXPECT_EQ(jFnxExtractFile(font.c_str(), parts.c_str(), "xyz"), 0);
    EXPECT_FALSE(exists(parts)) << "a font lacking every listed character leaves no parts file";
    // "A", "\r\n" (nothing), "A" again, the double-byte "あ" (0x82A0: row 4, cell 2).
    EXPECT_EQ(jFnxExtractFile(font.c_str(), parts.c_str(), "A\r\nA\x82\xA0"), 3);
    Font p(parts);
    ASSERT_TRUE(p.ok);
    EXPECT_NE(p.entry('A').offH, 0u);
    EXPECT_NE(p.entry('A').offV, 0u);
    EXPECT_EQ(p.entry('B').offH, 0u);
    EXPECT_NE(p.entry(0x82A0).offH, 0u);
    // The source cannot be read: the earlier parts file stays.
    const std::string earlier = kvReadFile(std::wstring(parts.begin(), parts.end()));
    EXPECT_EQ(jFnxExtractFile(tempPath("missing.fnx").c_str(), parts.c_str(), "A"), -2);
    EXPECT_EQ(kvReadFile(std::wstring(parts.begin(), parts.end())), earlier);
    // A later extract that copies nothing removes it.
    EXPECT_EQ(jFnxExtractFile(font.c_str(), parts.c_str(), "xyz"), 0);
    EXPECT_FALSE(exists(parts)) << "no stale parts file for a merge to take";
    // A font with fewer rows has no entry for characters of later rows.
    std::string shortFont = writeFont("exshort.fnx", 2, {{0, 'A', 0, 1000}});
    std::string shortParts = shortFont + ".parts";
    DeleteFileA(shortParts.c_str());
    EXPECT_EQ(jFnxExtractFile(shortFont.c_str(), shortParts.c_str(), "\x82\xA0"), 0);
    EXPECT_FALSE(exists(shortParts));
}

TEST(FnxMerge, PartsReplaceTheirGlyphsOnly)
{
    std::string font = writeFont("mg.fnx", 94, {{0, 'A', 0, 1000}, {0, 'B', 0, 1000}});
    std::string parts = writeFont("mg.fnx.parts", 94, {{0, 'A', 0, 3000}, {0, 'C', 1, 3000}});
    ASSERT_EQ(jFnxMergeFile(parts.c_str(), font.c_str()), 1);
    Font f(font);
    ASSERT_TRUE(f.ok);
    auto size = [&](DWORD off) {
        short x;
        memcpy(&x, f.bytes.data() + off + 34 + 5, 2);  // second point: (size, 0)
        return x;
    };
    EXPECT_EQ(size(f.entry('A').offH), 3000) << "replaced by the parts glyph";
    EXPECT_EQ(size(f.entry('B').offH), 1000) << "kept";
    EXPECT_NE(f.entry('C').offV, 0u);
    // A font with fewer rows than the parts file is refused and stays as it was.
    std::string shortFont = writeFont("mgshort.fnx", 2, {{0, 'A', 0, 1000}});
    std::wstring w(shortFont.begin(), shortFont.end());
    const std::string before = kvReadFile(w);
    EXPECT_EQ(jFnxMergeFile(parts.c_str(), shortFont.c_str()), 0);
    EXPECT_EQ(kvReadFile(w), before);
    EXPECT_EQ(jFnxMergeFile(parts.c_str(), tempPath("nofont.fnx").c_str()), 0);
}

// Every entry the search matches is looked at; folders are matched but not processed, and a
// file that fails is counted, not taken for a success.
TEST(FnxFolders, WalksCountFilesAndFailures)
{
    std::string dir = tempPath("fnxdir");
    CreateDirectoryA(dir.c_str(), NULL);
    CreateDirectoryA((dir + "\\sub.fnx").c_str(), NULL);
    std::string a = writeFont("fnxdir\\a.fnx", 94, {{0, 'A', 0, 1000}});
    std::string b = writeFont("fnxdir\\b.fnx", 94, {{0, 'B', 0, 1000}});
    // Left by an earlier extract of another list: this one copies nothing from b.
    writeFont("fnxdir\\b.fnx.parts", 94, {{0, 'B', 0, 3000}});
    ASSERT_TRUE(kvWriteFile(std::wstring(dir.begin(), dir.end()) + L"\\broken.fnx", "not a font"));
    int files = -1, failed = -1;
    EXPECT_EQ(jFnxExtractDir(dir.c_str(), "A", &files, &failed), 4);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(failed, 1) << "the broken font";
    EXPECT_TRUE(exists(a + ".parts"));
    EXPECT_FALSE(exists(b + ".parts")) << "b has no A: its older parts file is gone";
    EXPECT_EQ(jFnxMergeDir(dir.c_str(), &files, &failed), 1);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(jFnxAdjustFolder(dir.c_str(), &files, &failed), 4);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(failed, 1);
    std::string empty = tempPath("fnxempty");
    CreateDirectoryA(empty.c_str(), NULL);
    EXPECT_EQ(jFnxAdjustFolder(empty.c_str(), &files, &failed), 0);
    std::string longDir(300, 'x');
    EXPECT_EQ(jFnxExtractDir(longDir.c_str(), "A", &files, &failed), -1);
}

// The whole default character order drawn as a designer would: each glyph (here the outline of
// a TrueType face, 5 mm high) with its two marks, rows 6 mm apart from the default baseline.
// The built font holds every character; it is left beside the test program as KvSans.fnx.
TEST(FnxBuild, WholeDefaultOrder)
{
    jFontClear();
    FontRegistInfo ttf = {21, "", "", 3, 1};
    jFontRegistTTF(ttf);
    void* face = nullptr;
    for (const char* name : {"Tahoma", "Arial", "DejaVu Sans", "Liberation Sans"})
        if (!face)
            face = jFontOpen(NULL, name, 0);
    for (int i = 0; i < jFontGetRegistNum() && !face; ++i)
        face = jFontOpen(NULL, jFontGetFontName(i), 0);
    ASSERT_NE(face, nullptr);
    char chars[260];
    MakeFnxParam p;
    jFnxDefaultParam(&p, chars, sizeof chars);
    EXPECT_FLOAT_EQ(p.fCharHeight, 5.0f);
    EXPECT_FLOAT_EQ(p.lineDis, 6.0f);
    EXPECT_FLOAT_EQ(p.highest_baseline_y, 198.52f);
    EXPECT_EQ(p.bAutoOrigin, 1);
    std::string out = tempPath("KvSans.fnx");
    strcpy(p.szFile, out.c_str());
    HGDB gdb = openGdb();
    DrawVect* v = jdxVectOpen(100000);
    const int n = static_cast<int>(strlen(chars));
    const float k = 5.0f / 7000.0f;  // cap height of about 7,000 units to 5 mm
    for (int i = 0; i < n; ++i) {
        jVectVecClear(v);
        FnxMetrics m;
        ASSERT_EQ(jFontGlyphVect(face, NULL, static_cast<unsigned char>(chars[i]), 0, &m, v), 1) << chars[i];
        const float base = p.highest_baseline_y - i * p.lineDis;
        jVectResize(v, 0, 0, k, k, 0);
        jVectMove(v, 10, base);
        ASSERT_GT(v->nCount, 2);
        ASSERT_NE(jVectCreate(gdb, v), -1);
        float adv = m.half[0].nAdvance * k;
        // The marks stand at the glyph's origin plus the advance, measured from the glyph's
        // left edge: a glyph whose outline starts right of its origin gets its marks further.
        MinMax mm;
        jVectGetMinMax(v, &mm);
        float left = mm.x0;
        rect(gdb, left + adv, base + 1, left + adv + 0.3f, base + 1.3f);
        rect(gdb, left + adv + 20, base + 1, left + adv + 20.3f, base + 1.3f);
    }
    jdxVectClose(v);
    jFontClose(face);
    ASSERT_EQ(jFnxBuildFromBoxes(gdb, &p), 1);
    jDrawGDBClose(gdb);
    Font font(out);
    ASSERT_TRUE(font.ok);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(font.entry(static_cast<unsigned char>(chars[i])).offH, 0u) << chars[i];
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string here(exe);
    here.resize(here.find_last_of('\\'));
    CopyFileA(out.c_str(), (here + "\\KvSans.fnx").c_str(), FALSE);
    // A drawing with texts set in the font, beside it, to look at in the program.
    FontRegistInfo reg = {12, "KvSans", "", 13, 2};
    strcpy(reg.szPath, out.c_str());
    ASSERT_GE(jFontRegist(-2, reg), 0);
    HGDB sample = openGdb();
    const char* lines[] = {"Kavira FNX", "ABCDEFGHIJKLM", "nopqrstuvwxyz", "0123456789 ?!&"};
    for (int i = 0; i < 4; ++i) {
        TextRec* t = jTextOpen(64);
        jTextSetText(t, lines[i]);
        strcpy(t->ti.szFont, "KvSans");
        t->ti.x = 20;
        t->ti.y = 260 - 30.0f * i;
        t->ti.fCharW = t->ti.fCharH = i == 0 ? 24.0f : 16.0f;
        t->ti.fLinePitch = 0;
        t->ti.bFit = 0;  // each line at its own length
        jTextCreate(sample, t);
        jTextClose(t);
    }
    jObjDownFlg(sample, -1, 0x18);
    EXPECT_EQ(jFileSave(sample, DFK_DGX, 0, (here + "\\KvSans-sample.dgx").c_str(), -1), 1);
    jDrawGDBClose(sample);
    jFontClear();
}

// The EPS road: each EPS of a folder read for its paths, the parameters read off the drawing,
// one font per file; a file that paints text (no paths to read, no preview) gives none.
TEST(FnxBuild, OneFontPerEpsOfAFolder)
{
    std::string dir = tempPath("epsdir");
    CreateDirectoryA(dir.c_str(), NULL);
    const std::string row = "0 %d m 20 %d l 20 %d l 0 %d l h f 25 %d m 26 %d l 26 %d l 25 %d l h f "
                            "60 %d m 61 %d l 61 %d l 60 %d l h f\n";
    auto rowAt = [&](int y) {
        char b[256];
        snprintf(b, sizeof b, row.c_str(), y, y, y + 28, y + 28, y, y, y + 1, y + 1, y, y, y + 1, y + 1);
        return std::string(b);
    };
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
                      "/m {moveto} def /l {lineto} def /h {closepath} def /f {fill} def\n" +
                      rowAt(60) + rowAt(0) + "showpage\n";
    std::wstring wdir(dir.begin(), dir.end());
    ASSERT_TRUE(kvWriteFile(wdir + L"\\az.eps", eps));
    ASSERT_TRUE(kvWriteFile(wdir + L"\\text.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto (A) show\n"));
    char chars[16] = "AZ";
    MakeFnxDirParam d = {};
    d.pStrChars = chars;
    d.cchStrChars = sizeof chars;
    strcpy(d.szDir, dir.c_str());
    int failed = -1;
    EXPECT_EQ(fnxBuildEpsDir(&d, &failed), 1);
    EXPECT_EQ(failed, 1);
    Font font(dir + "\\az.fnx");
    ASSERT_TRUE(font.ok);
    EXPECT_NE(font.entry('A').offH, 0u);
    EXPECT_NE(font.entry('Z').offH, 0u);
    EXPECT_FALSE(exists(dir + "\\text.fnx"));
    // Advance 25 points less the 5-point spacing the layout found, at 28 points to 10,000.
    short adv;
    memcpy(&adv, font.bytes.data() + font.entry('A').offH + 26, 2);
    EXPECT_NEAR(adv, 20 * 10000 / 28, 2);
}
