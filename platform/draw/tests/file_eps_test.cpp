// EPS and Illustrator files: their preview pictures come in as one image object at the size
// of the bounding box; files without a readable preview fail with the drawing unchanged.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

std::string tempPath(const char* name)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    return std::string(dir) + "\\" + name;
}

std::string writeFile(const char* name, const std::string& bytes)
{
    std::string path = tempPath(name);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(h);
    return path;
}

// A w x h picture (left half red, right half blue) in a codec's container, in memory.
std::string encode(const GUID& container, UINT w, UINT h)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string out;
    IWICImagingFactory* f = nullptr;
    IStream* mem = nullptr;
    IWICBitmapEncoder* e = nullptr;
    IWICBitmapFrameEncode* fr = nullptr;
    UINT stride = (w * 3 + 3) & ~3u;
    std::vector<BYTE> px(size_t(stride) * h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            BYTE* p = &px[size_t(y) * stride + x * 3];
            p[0] = x < w / 2 ? 0 : 255;
            p[1] = 0;
            p[2] = x < w / 2 ? 255 : 0;
        }
    WICPixelFormatGUID fmt = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&f))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &mem)) && SUCCEEDED(f->CreateEncoder(container, nullptr, &e)) &&
        SUCCEEDED(e->Initialize(mem, WICBitmapEncoderNoCache)) && SUCCEEDED(e->CreateNewFrame(&fr, nullptr)) &&
        SUCCEEDED(fr->Initialize(nullptr)) && SUCCEEDED(fr->SetSize(w, h)) && SUCCEEDED(fr->SetPixelFormat(&fmt)) &&
        SUCCEEDED(fr->WritePixels(h, stride, stride * h, px.data())) && SUCCEEDED(fr->Commit()) &&
        SUCCEEDED(e->Commit())) {
        HGLOBAL g = nullptr;
        GetHGlobalFromStream(mem, &g);
        STATSTG st = {};
        mem->Stat(&st, STATFLAG_NONAME);
        const char* p = static_cast<const char*>(GlobalLock(g));
        out.assign(p, size_t(st.cbSize.QuadPart));
        GlobalUnlock(g);
    }
    if (fr)
        fr->Release();
    if (e)
        e->Release();
    if (mem)
        mem->Release();
    if (f)
        f->Release();
    CoUninitialize();
    return out;
}

std::string base64(const std::string& s)
{
    static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    size_t i = 0;
    for (; i + 2 < s.size(); i += 3) {
        uint32_t v = uint32_t(BYTE(s[i])) << 16 | uint32_t(BYTE(s[i + 1])) << 8 | BYTE(s[i + 2]);
        o += t[v >> 18];
        o += t[(v >> 12) & 63];
        o += t[(v >> 6) & 63];
        o += t[v & 63];
        if (o.size() % 76 == 0)
            o += "&#xA;";  // as Illustrator writes it
    }
    if (i < s.size()) {
        uint32_t v = uint32_t(BYTE(s[i])) << 16 | (i + 1 < s.size() ? uint32_t(BYTE(s[i + 1])) << 8 : 0);
        o += t[v >> 18];
        o += t[(v >> 12) & 63];
        o += i + 1 < s.size() ? t[(v >> 6) & 63] : '=';
        o += '=';
    }
    return o;
}

std::string dosEps(const std::string& ps, const std::string& wmf, const std::string& tiff)
{
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char(v >> (8 * i));
    };
    std::string h = "\xC5\xD0\xD3\xC6";
    uint32_t psOff = 30, wmfOff = wmf.empty() ? 0 : uint32_t(30 + ps.size());
    uint32_t tifOff = tiff.empty() ? 0 : uint32_t(30 + ps.size() + wmf.size());
    put32(h, psOff);
    put32(h, uint32_t(ps.size()));
    put32(h, wmfOff);
    put32(h, uint32_t(wmf.size()));
    put32(h, tifOff);
    put32(h, uint32_t(tiff.size()));
    h += "\xFF\xFF";
    return h + ps + wmf + tiff;
}

struct Got {
    int ok = 0;
    int w = 0, h = 0;
    float wmm = 0, hmm = 0;
    DbmpDetail d{};
    HGDB gdb = nullptr;
    ~Got() { jDrawGDBClose(gdb); }
    DWORD at(int x, int y) const
    {
        int r, g, b, a;
        jDIBitsGetColor(&d, x, y, &r, &g, &b, &a);
        return RGB(r, g, b);
    }
};

void load(const std::string& path, Got* g)
{
    g->gdb = testOpenGdb(1);
    g->ok = jFileLoad(g->gdb, DWORD(DFK_EPS), 0, path.c_str());
    int n = 0;
    int* ids = jObjIDOpen(g->gdb, &n);
    if (g->ok && n == 1 && jObjGetType(g->gdb, ids[0]) == DOBJ_IMAGE) {
        auto* p = static_cast<BmpPlace*>(jObjGetPos(g->gdb, ids[0]));
        g->wmm = p->pt[2].x - p->pt[1].x;
        g->hmm = p->pt[1].y - p->pt[0].y;
        jDbmpGetDetail(p->hBmp, &g->d);
        g->w = g->d.nWidth;
        g->h = g->d.nHeight;
    }
    jObjIDClose(ids);
}

const char kPsHead[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n%%BoundingBox: 10 20 82 56\n";

}  // namespace

TEST(FileEps, EpsiPreviewBitmap)
{
    std::string ps = std::string(kPsHead) +
                     "%%BeginPreview: 8 2 1 2\n% F0\n% 0F\n%%EndPreview\nnewpath 0 0 moveto showpage\n%%EOF\n";
    Got g;
    load(writeFile("epsi.eps", ps), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_EQ(8, g.w);
    EXPECT_EQ(2, g.h);
    EXPECT_NEAR(25.4, g.wmm, 0.01);  // 72 points
    EXPECT_NEAR(12.7, g.hmm, 0.01);
    EXPECT_EQ(RGB(255, 255, 255), g.at(0, 0));  // 1 is white
    EXPECT_EQ(RGB(0, 0, 0), g.at(7, 0));
    EXPECT_EQ(RGB(0, 0, 0), g.at(0, 1));
    EXPECT_EQ(RGB(255, 255, 255), g.at(7, 1));
}

TEST(FileEps, DosEpsWithTiffPreview)
{
    std::string tiff = encode(GUID_ContainerFormatTiff, 20, 10);
    ASSERT_FALSE(tiff.empty());
    Got g;
    load(writeFile("tiff.eps", dosEps(std::string(kPsHead) + "showpage\n", "", tiff)), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_EQ(20, g.w);
    EXPECT_EQ(10, g.h);
    EXPECT_NEAR(25.4, g.wmm, 0.01);
    EXPECT_EQ(RGB(255, 0, 0), g.at(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), g.at(19, 9));
}

TEST(FileEps, DosEpsWithMetafilePreview)
{
    HDC mf = CreateMetaFileA(nullptr);
    ASSERT_NE(nullptr, mf);
    SetWindowOrgEx(mf, 0, 0, nullptr);
    SetWindowExtEx(mf, 100, 100, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(mf, red);
    SelectObject(mf, GetStockObject(NULL_PEN));
    Rectangle(mf, 0, 0, 101, 101);
    HMETAFILE hm = CloseMetaFile(mf);
    DeleteObject(red);
    UINT n = GetMetaFileBitsEx(hm, 0, nullptr);
    std::string wmf(n, '\0');
    GetMetaFileBitsEx(hm, n, &wmf[0]);
    DeleteMetaFile(hm);
    Got g;
    load(writeFile("wmf.eps", dosEps(std::string(kPsHead) + "showpage\n", wmf, "")), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_NEAR(25.4, g.wmm, 0.01);
    EXPECT_NEAR(12.7, g.hmm, 0.01);
    EXPECT_EQ(150, g.w);  // played at 150 dpi
    EXPECT_EQ(RGB(255, 0, 0), g.at(g.w / 2, g.h / 2));
}

TEST(FileEps, IllustratorThumbnailFromItsXmpPacket)
{
    std::string jpeg = encode(GUID_ContainerFormatJpeg, 16, 8);
    ASSERT_FALSE(jpeg.empty());
    std::string ai = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<</Type/Metadata/Subtype/XML>>stream\n"
                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><xmpTPg:MaxPageSize><stDim:w>144.000000</stDim:w>"
                     "<stDim:h>72.000000</stDim:h><stDim:unit>Points</stDim:unit></xmpTPg:MaxPageSize>"
                     "<xmp:Thumbnails><rdf:Alt><rdf:li><xmpGImg:width>16</xmpGImg:width><xmpGImg:format>JPEG"
                     "</xmpGImg:format><xmpGImg:image>" +
                     base64(jpeg) + "</xmpGImg:image></rdf:li></rdf:Alt></xmp:Thumbnails></x:xmpmeta>\nendstream\n%%EOF\n";
    Got g;
    load(writeFile("logo.ai", ai), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_EQ(16, g.w);
    EXPECT_EQ(8, g.h);
    EXPECT_NEAR(50.8, g.wmm, 0.01);
    EXPECT_NEAR(25.4, g.hmm, 0.01);
}

TEST(FileEps, FilesWithoutAReadablePreviewFail)
{
    // PostScript that sets text: not readable as paths, and no preview.
    std::string noPreview = std::string(kPsHead) + "/Helvetica findfont 12 scalefont setfont 0 0 moveto (A) show showpage\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain.eps", noPreview},
        {"huge.eps", std::string(kPsHead) + "%%BeginPreview: 100000 100000 8 1\n% FF\n%%EndPreview\n"},
        {"short.eps", std::string(kPsHead) + "%%BeginPreview: 64 64 8 64\n% FFEE\n%%EndPreview\n"},
        {"depth.eps", std::string(kPsHead) + "%%BeginPreview: 2 2 3 1\n% FFFF\n%%EndPreview\n"},
        {"offsets.eps", dosEps(noPreview, "", "") .replace(4, 4, "\xF0\xFF\xFF\x7F", 4)},
        {"tiffpast.eps", dosEps(noPreview, "", "II*\0").replace(24, 4, "\x00\x00\x01\x00", 4)},
        {"brokentiff.eps", dosEps(noPreview, "", std::string("II*\0\x08\0\0\0", 8))},
        {"nothumb.ai", "%PDF-1.4\n<xmpGImg:image>!!!!</xmpGImg:image>\n"},
        {"empty.eps", ""},
        {"text.eps", "just some text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeFile(c.name, c.bytes);
        HGDB gdb = testOpenGdb(1);
        testRect(gdb, 0, 0, 1, 1, 0);
        std::string before = testDump(gdb);
        EXPECT_EQ(0, jEpsfLoadAI(gdb, path.c_str(), 0, 0));
        EXPECT_EQ(before, testDump(gdb));
        jDrawGDBClose(gdb);
    }
}

// What drawing programs write: a procset of abbreviations, gsave/grestore around a
// translation, curves, a compound path with a hole, a stroke. Each painted path comes in as one
// shape, in millimetres from the bounding box's lower-left corner.
TEST(FileEps, PathsComeInAsShapesWithTheirBoundingBox)
{
    const std::string ps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: hand\n%%BoundingBox: 100 200 244 272\n%%BeginProlog\n"
        "/m {moveto} bind def /l /lineto load def /c {curveto} bind def /h {closepath} def\n"
        "/f {fill} def /rg {setrgbcolor} bind def\n%%EndProlog\n"
        "gsave 100 200 translate\n"
        "1 0 0 rg 0 0 m 72 0 l 72 72 l 0 72 l h 18 18 m 18 54 l 54 54 l 54 18 l h f\n"
        "grestore\n"
        "0 0 1 setrgbcolor 172 200 moveto 244 200 244 272 172 272 curveto closepath eofill\n"
        "2 setlinewidth 100 272 moveto 244 272 lineto stroke\n"
        "newpath 0 0 moveto 5 5 lineto\n"  // never painted
        "showpage\n%%EOF\n";
    HGDB gdb = testOpenGdb(1);
    ASSERT_EQ(1, jEpsfLoadAI(gdb, writeFile("paths.eps", ps).c_str(), 0, 0));
    HBOXS list = jBoxsOpenFromGDB(gdb);
    BoxSelectInfo sel = {};
    sel.dwSize = 72;
    sel.dwMask = 0x40;
    sel.nScopeId = -1;
    sel.nScopeMode = 2;
    jBoxsSelect(list, &sel);
    ASSERT_EQ(3, jBoxsGetNum(list));
    const double k = 25.4 / 72;
    struct Want {
        float x0, y0, x1, y1;
    };
    // The square (with its hole) at the box's corner; the curve from 172 points bulging to
    // 226 (three quarters of its control points' reach); the line along the top.
    const Want want[] = {{0, 0, float(72 * k), float(72 * k)},
                         {float(72 * k), 0, float(126 * k), float(72 * k)},
                         {0, float(72 * k), float(144 * k), float(72 * k)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MinMax mm;
        ASSERT_EQ(1, jObjBOXGetMinMax(&mm, jBoxsGetBox(list, i)));
        const double tol = i == 2 ? 0.4 : 0.05;  // a stroke's extent may count its pen
        EXPECT_NEAR(want[i].x0, mm.x0, tol);
        EXPECT_NEAR(want[i].y0, mm.y0, tol);
        EXPECT_NEAR(want[i].x1, mm.x1, tol);
        EXPECT_NEAR(want[i].y1, mm.y1, tol);
    }
    jBoxsClose(list);
    // The first shape holds two figures (outline and hole), filled red.
    HBOXS again = jBoxsOpenFromGDB(gdb);
    jBoxsSelect(again, &sel);
    DrawVect* v = jdxVectOpen(1000);
    ASSERT_EQ(1, jObjTreeVectCopyObject(jBoxsGetBox(again, 0), v));
    int starts = 0;
    for (int i = 0; i < v->nCount; ++i)
        starts += (v->pPt[i].nCode & 0xFF) == DPT_START;
    EXPECT_EQ(2, starts);
    jdxVectClose(v);
    jBoxsClose(again);
    jDrawGDBClose(gdb);
}

TEST(FileEps, DrawingsExportAsEpsWithAPreviewThisReaderTakes)
{
    HGDB gdb = testOpenGdb(1);
    testRect(gdb, 0, 0, 72 / 2.834645f, 36 / 2.834645f, RGB(255, 0, 0));  // 72 x 36 points
    testText(gdb, "EPS", 2, 10, 4, 4, 0);
    testImage(gdb, 3, 2, RGB(0, 0, 255), 5, 2, 15, 8);
    int hidden = testRect(gdb, 0, 0, 100, 100, RGB(0, 255, 0));
    jObjDownFlg(gdb, hidden, DFLG_VISIBLE);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    std::string path = tempPath("export.eps");
    ASSERT_EQ(1, jFileSave(gdb, 0, 1, path.c_str(), -1));

    std::string text;
    {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        text.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, &text[0], DWORD(text.size()), &got, nullptr);
        CloseHandle(h);
    }
    EXPECT_EQ(0u, text.find("%!PS-Adobe-3.0 EPSF-3.0\n"));
    // The box is that of the shown objects; the hidden green square is neither drawn nor counted.
    EXPECT_NE(std::string::npos, text.find("%%BoundingBox: 0 0 72 36\n"));
    EXPECT_NE(std::string::npos, text.find("1 0 0 setrgbcolor"));
    EXPECT_EQ(std::string::npos, text.find("0 1 0 setrgbcolor"));
    EXPECT_NE(std::string::npos, text.find("colorimage"));
    size_t figures = 0;
    for (size_t at = text.find("moveto"); at != std::string::npos; at = text.find("moveto", at + 1))
        ++figures;
    EXPECT_GE(figures, 4u) << "the rectangle and the outlines of E, P and S";
    EXPECT_NE(std::string::npos, text.find("%%BeginPreview:"));
    EXPECT_NE(std::string::npos, text.find("%%EOF"));

    Got g;
    load(path, &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_NEAR(25.4, g.wmm, 0.4);
    EXPECT_NEAR(12.7, g.hmm, 0.4);
    EXPECT_LE(g.w, 128);

    HGDB empty = testOpenGdb(1);
    EXPECT_EQ(0, jFileSave(empty, 0, 1, tempPath("empty-export.eps").c_str(), -1));
    jDrawGDBClose(empty);
    jDrawGDBClose(gdb);
}

// A path filled inside gsave / grestore and then stroked (what drawing programs and this
// library's export write for a filled shape with a pen) is kept for the stroke: two shapes.
TEST(FileEps, FillInsideGsaveKeepsThePathForTheStroke)
{
    const std::string ps = std::string(kPsHead) +
                           "newpath 10 20 moveto 82 20 lineto 82 56 lineto closepath\n"
                           "gsave 1 0 0 setrgbcolor fill grestore 0 0 1 setrgbcolor 2 setlinewidth stroke\n"
                           "showpage\n%%EOF\n";
    HGDB gdb = testOpenGdb(1);
    ASSERT_EQ(1, jEpsfLoadAI(gdb, writeFile("fillstroke.eps", ps).c_str(), 0, 0));
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    ASSERT_EQ(2, n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        MinMax mm;
        ASSERT_EQ(1, jObjGetFrame(gdb, ids[i], &mm));
        EXPECT_NEAR(0, mm.x0, 0.4);
        EXPECT_NEAR(72 * 25.4 / 72, mm.x1, 0.4);
    }
    jObjIDClose(ids);
    jDrawGDBClose(gdb);
}

// Small files that make the reader work hard: a million figures through nested procedures is
// read (the path's points are capped) instead of taking minutes; a large path kept by hundreds
// of gsave is not read as paths (and, without a preview, fails) instead of taking gigabytes.
TEST(FileEps, HeavyFilesStayBounded)
{
    std::string nest = std::string(kPsHead) + "/a {0 0 moveto 1 1 lineto} def\n";
    const char* prev = "a";
    static const char* names[] = {"b", "c", "d", "e", "f", "g"};
    for (const char* name : names) {
        nest += std::string("/") + name + " {";
        for (int i = 0; i < 10; ++i)
            nest += std::string(prev) + " ";
        nest += "} def\n";
        prev = name;
    }
    {
        HGDB gdb = testOpenGdb(1);
        EXPECT_EQ(1, jEpsfLoadAI(gdb, writeFile("million.eps", nest + "g stroke\nshowpage\n").c_str(), 0, 0));
        EXPECT_EQ(1, jObjGetNum(gdb));
        jDrawGDBClose(gdb);
    }
    std::string keep = nest + "f ";  // 200,000 points
    for (int i = 0; i < 256; ++i)
        keep += "gsave ";
    keep += "stroke\nshowpage\n";
    HGDB gdb = testOpenGdb(1);
    testRect(gdb, 0, 0, 1, 1, 0);
    std::string before = testDump(gdb);
    EXPECT_EQ(0, jEpsfLoadAI(gdb, writeFile("kept.eps", keep).c_str(), 0, 0));
    EXPECT_EQ(before, testDump(gdb));
    jDrawGDBClose(gdb);
}
