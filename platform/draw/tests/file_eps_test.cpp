// EPS and Illustrator files: their preview pictures come in as one image object at the size
// of the bounding box; files without a readable preview fail with the drawing unchanged.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jbase.h"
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

// A metafile as the system's recorder writes it: a red square over its whole extent.
std::string redSquareWmf()
{
    HDC mf = CreateMetaFileA(nullptr);
    if (!mf)
        return std::string();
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
    return wmf;
}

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
    std::string wmf = redSquareWmf();
    ASSERT_FALSE(wmf.empty());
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

namespace {

// ---- damaged metafile previews ---------------------------------------------------------------

std::string le16(unsigned v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
}

std::string le32s(uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// The standard metafile header (memory metafile, version 3) with its object table size.
std::string wmfHeader(unsigned objects)
{
    return le16(1) + le16(9) + le16(0x0300) + le32s(0) + le16(objects) + le32s(0) + le16(0);
}

// A record of the given size in words (as it claims it), function and parameter bytes.
std::string wmfRaw(uint32_t words, unsigned function, const std::string& params)
{
    return le32s(words) + le16(function) + params;
}

// A record whose size agrees with its parameter words.
std::string wmfRecord(unsigned function, std::initializer_list<unsigned> words)
{
    std::string params;
    for (unsigned w : words)
        params += le16(w);
    return wmfRaw(uint32_t(3 + words.size()), function, params);
}

const std::string kWmfEnd = wmfRecord(0, {});

// PostScript that paints text: read through its preview only.
const std::string kTextPs = std::string(kPsHead) + "/Helvetica findfont 12 scalefont setfont 0 0 moveto (A) show\n";

struct LoadJob {
    HGDB gdb;
    std::string path;
    int result;
};

DWORD WINAPI loadJob(LPVOID p)
{
    auto* j = static_cast<LoadJob*>(p);
    j->result = jEpsfLoadAI(j->gdb, j->path.c_str(), 0, 0);
    return 0;
}

// jEpsfLoadAI on a thread of its own: a read that spins fails the test within the time instead
// of holding the whole suite until its time-out.
int loadWithin(HGDB gdb, const std::string& path, DWORD ms)
{
    LoadJob job{gdb, path, -1};
    HANDLE t = CreateThread(nullptr, 0, loadJob, &job, 0, nullptr);
    if (WaitForSingleObject(t, ms) != WAIT_OBJECT_0) {
        ADD_FAILURE() << path << ": still reading after " << ms << " ms";
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    CloseHandle(t);
    return job.result;
}

// A stretched picture record: a 2 x 2 picture of 32 bits in one colour over (0, 0)-(10, 10).
std::string stretchDibRecord(DWORD bgr)
{
    std::string dib = le32s(40) + le32s(2) + le32s(2) + le16(1) + le16(32) + std::string(24, '\0');
    for (int i = 0; i < 4; ++i)
        dib += le32s(bgr);
    return wmfRaw(uint32_t(3 + 11 + dib.size() / 2), 0x0F43,
                  le32s(SRCCOPY) + le16(DIB_RGB_COLORS) + le16(2) + le16(2) + le16(0) + le16(0) + le16(10) + le16(10) +
                      le16(0) + le16(0) + dib);
}

// The recorder's red square with a blue picture record made by hand before its end (this
// recorder writes such a record without the picture's bits).
std::string recordedWmf()
{
    std::string wmf = redSquareWmf();
    if (wmf.size() < kWmfEnd.size())
        return wmf;
    return wmf.substr(0, wmf.size() - kWmfEnd.size()) + stretchDibRecord(0x0000FF) + kWmfEnd;
}

}  // namespace

// A DOS EPS whose metafile preview holds a record claiming 2^31 words made the system's
// metafile code step by nothing for ever; each damaged record below is refused before that
// code sees it, at once and with the drawing as it was. The recorder's own metafile plays.
TEST(FileEps, DamagedMetafilePreviewsAreRefusedAtOnce)
{
    // The hand-made picture record with its header claiming 8192 x 4096 pixels.
    std::string hugeDib = stretchDibRecord(0xFF);
    hugeDib.replace(6 + 22 + 4, 8, le32s(8192) + le32s(4096));
    struct Case {
        const char* what;
        std::string wmf;
    };
    const Case cases[] = {
        {"a record claiming 2^31 words", wmfHeader(1) + wmfRaw(0x80000000u, 0x0102, le16(1)) + kWmfEnd},
        {"a record running past the preview", wmfHeader(1) + wmfRaw(0x1000, 0x0102, le16(1)) + kWmfEnd},
        {"a record of two words", wmfHeader(1) + wmfRaw(2, 0x0102, "") + kWmfEnd},
        {"no end record", wmfHeader(1) + wmfRecord(0x0102, {1})},
        {"a picture claiming 8192 x 4096 pixels from 16 bytes", wmfHeader(1) + hugeDib + kWmfEnd},
        {"an object beyond the object table", wmfHeader(1) + wmfRecord(0x012D, {5}) + kWmfEnd},
        {"a polygon of 30,000 points in one word", wmfHeader(1) + wmfRecord(0x0324, {30000}) + kWmfEnd},
        {"a face name without its end", wmfHeader(1) + wmfRaw(3 + 11, 0x02FB, std::string(22, 'x')) + kWmfEnd},
        {"a record no metafile player knows", wmfHeader(1) + wmfRecord(0x0999, {1, 2}) + kWmfEnd},
        {"a header of another size", le16(1) + le16(10) + wmfHeader(1).substr(4) + le16(0) + kWmfEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HGDB gdb = testOpenGdb(1);
        testRect(gdb, 0, 0, 1, 1, 0);
        const std::string before = testDump(gdb);
        EXPECT_EQ(0, loadWithin(gdb, writeFile("badwmf.eps", dosEps(kTextPs, c.wmf, "")), 20000));
        EXPECT_EQ(before, testDump(gdb));
        jDrawGDBClose(gdb);
    }
    Got g;
    load(writeFile("goodwmf.eps", dosEps(kTextPs, recordedWmf(), "")), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_EQ(150, g.w);
    EXPECT_EQ(RGB(255, 0, 0), g.at(g.w / 2, g.h / 2));
    EXPECT_EQ(RGB(0, 0, 255), g.at(2, 2)) << "the picture inside it plays too";
}

// A small preview under a huge bounding box (1.09 m square) took 10 s and 128 MB for its
// picture: the picture is bounded by the preview's own size (its resolution falls), its size
// on paper is the bounding box's.
TEST(FileEps, ASmallPreviewOfAHugeBoxMakesASmallPicture)
{
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 3100 3100\n/Helvetica findfont setfont (A) show\n";
    const std::string wmf = recordedWmf();
    Got g;
    load(writeFile("hugebox.eps", dosEps(ps, wmf, "")), &g);
    ASSERT_EQ(1, g.ok);
    EXPECT_NEAR(3100 * 25.4 / 72, g.wmm, 0.1);
    EXPECT_NEAR(3100 * 25.4 / 72, g.hmm, 0.1);
    EXPECT_LE(double(g.w) * g.h, double(1 << 20)) << g.w << " x " << g.h << " from " << wmf.size() << " bytes";
    EXPECT_GT(g.w, 500);
    EXPECT_EQ(RGB(255, 0, 0), g.at(g.w / 2, g.h / 2));
}

// Paths whose points or pen, once transformed, are not finite or lie beyond what a drawing
// holds are dropped; a file left with none could not be read. What comes in saves into a
// document that opens again.
TEST(FileEps, PathsBeyondTheDrawingAreDropped)
{
    const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n";
    const std::string good = "0 0 moveto 50 0 lineto 50 50 lineto closepath fill\n";
    struct Case {
        const char* what;
        std::string body;
        int shapes;
    };
    const Case cases[] = {
        {"points of 1e308 and a pen scaled by -1e308", "0 0 moveto 1e308 1e308 lineto -1e308 dup scale stroke\n", 0},
        {"a point of 1e308", "0 0 moveto 1e308 1e308 lineto stroke\n", 0},
        {"a pen scaled by 1e308", "0 0 moveto 10 10 lineto 1e300 1e300 scale 1e10 setlinewidth stroke\n", 0},
        {"a concatenated scale of 1e30", "[1e30 0 0 1e30 0 0] concat 0 0 moveto 10 10 lineto stroke\n", 0},
        {"a point 1e9 mm away", "0 0 moveto 2.9e9 0 lineto stroke\n", 0},
        {"a good fill beside an infinite stroke", good + "0 0 moveto 1e308 1e308 lineto stroke\n", 1},
        {"a fill under a huge pen it does not paint", "1e300 setlinewidth " + good, 1},
        {"a good stroke", "2 setlinewidth 0 0 moveto 10 10 lineto stroke\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HGDB gdb = testOpenGdb(1);
        EXPECT_EQ(c.shapes ? 1 : 0, jEpsfLoadAI(gdb, writeFile("far.eps", head + c.body + "showpage\n").c_str(), 0, 0));
        EXPECT_EQ(c.shapes, jObjGetNum(gdb));
        if (c.shapes) {
            const std::string doc = tempPath("far.dgx");
            ASSERT_EQ(1, jFileSave(gdb, 0x10, 0, doc.c_str(), -1));
            HGDB back = testOpenGdb(1);
            EXPECT_EQ(1, jFileLoadDGX(back, doc.c_str(), nullptr)) << "the saved document opens";
            EXPECT_EQ(testDump(gdb), testDump(back));
            jDrawGDBClose(back);
        }
        jDrawGDBClose(gdb);
    }
}

namespace {

// What reading the file asked of memory at once (bytes), and how long it took (ms, reported).
struct Measured {
    int result;
    size_t largest;
    double ms;
};

Measured loadMeasured(HGDB gdb, const std::string& path)
{
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    jMemTestLargest(1);
    QueryPerformanceCounter(&t0);
    const int result = jEpsfLoadAI(gdb, path.c_str(), 0, 0);
    QueryPerformanceCounter(&t1);
    return {result, jMemTestLargest(1), double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart)};
}

}  // namespace

// A 134-byte file whose procedure defines itself again and calls itself twice, painting a
// one-point path at each call, made millions of paths (one request of 128 MB) and kept the
// reader busy for seconds; its relatives paint two-point paths, or unfold procedures of
// procedures without calling themselves. A real file does neither: each is refused, asking
// little of memory, with the drawing as it was.
TEST(FileEps, RunawayProceduresAreRefused)
{
    const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: vim\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";
    // Procedures b to last, each calling the one before ten times.
    auto unfold = [](const char* a, char last) {
        std::string s = std::string("/a {") + a + "} def\n";
        for (char c = 'b'; c <= last; ++c) {
            s += std::string("/") + c + " {";
            for (int i = 0; i < 10; ++i)
                s += std::string(1, char(c - 1)) + " ";
            s += "} def\n";
        }
        return s;
    };
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"one-point paths from a procedure calling itself", "/r { { r } def r 0 0 moveto stroke r } def r\n"},
        {"two-point paths from a procedure calling itself", "/r { { r } def r 0 0 moveto 1 1 lineto stroke r } def r\n"},
        {"a procedure calling itself, painting nothing", "/r { { r } def r r } def r\n"},
        {"ten million paths unfolded from eight procedures", unfold("0 0 moveto 1 1 lineto stroke", 'h') + "h\n"},
        {"a path of a hundred million segments unfolded", unfold("0 0 moveto 1 1 lineto", 'i') + "i stroke\n"},
    };
    EXPECT_EQ(134u, head.size() + strlen(cases[0].body.c_str()) + strlen("showpage\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HGDB gdb = testOpenGdb(1);
        testRect(gdb, 0, 0, 1, 1, 0);
        const std::string before = testDump(gdb);
        const Measured m = loadMeasured(gdb, writeFile("runaway.eps", head + c.body + "showpage\n"));
        EXPECT_EQ(0, m.result);
        EXPECT_LE(m.largest, size_t(4) << 20) << "bytes asked at once";
        EXPECT_EQ(before, testDump(gdb));
        printf("[ measured ] %s: %.0f ms, largest request %lu bytes\n", c.what, m.ms, (unsigned long)m.largest);
        jDrawGDBClose(gdb);
    }
}

// What drawing programs write, at a size they write it: ten thousand paths, each filled and
// stroked by the procset's one operator, come in as twenty thousand shapes.
TEST(FileEps, ManyPathsOfARealFileComeIn)
{
    std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n"
                     "/m {moveto} def /l {lineto} def /h {closepath} def /B {gsave fill grestore stroke} def\n";
    char line[128];
    for (int i = 0; i < 10000; ++i) {
        const int x = i % 100 * 10, y = i / 100 * 10;
        snprintf(line, sizeof line, "%d %d m %d %d l %d %d l h B\n", x, y, x + 8, y, x + 8, y + 8);
        ps += line;
    }
    HGDB gdb = testOpenGdb(1);
    const Measured m = loadMeasured(gdb, writeFile("real.eps", ps + "showpage\n"));
    EXPECT_EQ(1, m.result);
    EXPECT_EQ(20000, jObjGetNum(gdb));
    printf("[ measured ] %lu bytes, 20,000 shapes: %.0f ms, largest request %lu bytes\n", (unsigned long)ps.size(), m.ms,
           (unsigned long)m.largest);
    jDrawGDBClose(gdb);
}

namespace {

// A PDF-based Illustrator file as small as it comes: catalog, pages, one page (with its
// MediaBox when one is given) and the metadata stream, whose XMP packet holds what `page` says
// of the page size and a 256 x 128 pixel thumbnail.
std::string illustratorFile(const std::string& page, const std::string& mediaBox)
{
    static const std::string jpeg = encode(GUID_ContainerFormatJpeg, 256, 128);
    const std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmpTPg=\"http://ns.adobe.com/xap/1.0/t/pg/\""
        " xmlns:stDim=\"http://ns.adobe.com/xap/1.0/sType/Dimensions#\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">" +
        page +
        "<xmp:Thumbnails><rdf:Alt><rdf:li rdf:parseType=\"Resource\"><xmpGImg:width>256</xmpGImg:width>"
        "<xmpGImg:height>128</xmpGImg:height><xmpGImg:format>JPEG</xmpGImg:format><xmpGImg:image>" +
        base64(jpeg) +
        "</xmpGImg:image></rdf:li></rdf:Alt></xmp:Thumbnails></rdf:Description></rdf:RDF></x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>";
    return "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<</Type/Catalog/Pages 2 0 R/Metadata 4 0 R>>\nendobj\n"
           "2 0 obj\n<</Type/Pages/Kids[3 0 R]/Count 1>>\nendobj\n3 0 obj\n<</Type/Page/Parent 2 0 R" +
           (mediaBox.empty() ? std::string() : "/MediaBox" + mediaBox) +
           "/ArtBox[0.0 0.0 10.0 10.0]>>\nendobj\n4 0 obj\n<</Type/Metadata/Subtype/XML/Length " +
           std::to_string(xmp.size()) + ">>stream\n" + xmp + "\nendstream\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";
}

std::string maxPageSize(const char* w, const char* h, const char* unit)
{
    return std::string("<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>") + w + "</stDim:w><stDim:h>" + h +
           "</stDim:h><stDim:unit>" + unit + "</stDim:unit></xmpTPg:MaxPageSize>";
}

}  // namespace

// An Illustrator file of a 200 x 100 mm page whose XMP packet gives the page in millimetres
// came in at its thumbnail's size (256 x 128 pixels at 72 dpi: 90.31 x 45.16 mm). The page size
// is read in every unit the packet names, the page's MediaBox standing in when it names none
// (or one unknown); the thumbnail's own size is the last resort.
TEST(FileEps, IllustratorPagesInEveryUnitComeInAtTheirSize)
{
    const std::string page = "[0.0 0.0 566.929 283.465]";  // 200 x 100 mm
    struct Case {
        const char* what;
        std::string xmp, mediaBox;
        double wmm, hmm;
    };
    const Case cases[] = {
        {"millimetres, as Illustrator writes a page set up in mm", maxPageSize("200.000000", "100.000000", "Millimeters"),
         page, 200, 100},
        {"millimetres, no MediaBox", maxPageSize("200.000000", "100.000000", "Millimeters"), "", 200, 100},
        {"points", maxPageSize("566.929134", "283.464567", "Points"), "", 200, 100},
        {"centimetres", maxPageSize("20", "10", "Centimeters"), "", 200, 100},
        {"inches", maxPageSize("7.874016", "3.937008", "Inches"), "", 200, 100},
        {"picas", maxPageSize("47.244094", "23.622047", "Picas"), "", 200, 100},
        {"pixels at 72 to the inch", maxPageSize("566.929134", "283.464567", "Pixels"), "", 200, 100},
        {"pixels at the packet's 300 to the inch",
         "<tiff:XResolution>300/1</tiff:XResolution><tiff:YResolution>150/1</tiff:YResolution>" +
             maxPageSize("2362.2047", "590.5512", "Pixels"),
         "", 200, 100},
        {"pixels at the packet's 100 to the centimetre",
         "<tiff:XResolution>100</tiff:XResolution><tiff:YResolution>100</tiff:YResolution>"
         "<tiff:ResolutionUnit>3</tiff:ResolutionUnit>" + maxPageSize("2000", "1000", "Pixels"),
         "", 200, 100},
        {"the size as attributes",
         "<xmpTPg:MaxPageSize stDim:w=\"200\" stDim:h='100' stDim:unit=\"Millimeters\"/>", "", 200, 100},
        {"a unit not known: the MediaBox", maxPageSize("2", "1", "Furlongs"), "[0 0 283.465 141.732]", 100, 50},
        {"no page size: the MediaBox", "", "[ 10 20 576.929 303.465 ]", 200, 100},
        {"a MediaBox by reference: the thumbnail", "", " 7 0 R", 90.31, 45.16},
        {"a MediaBox cut short: the thumbnail", "", "[0 0 566.929", 90.31, 45.16},
        {"a MediaBox of no height: the thumbnail", "", "[0 0 566.929 0]", 90.31, 45.16},
        {"a page size beyond what a page measures: the MediaBox", maxPageSize("1e9", "1", "Inches"), page, 200, 100},
        {"nothing: the thumbnail at 72 dpi", "", "", 90.31, 45.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Got g;
        load(writeFile("page.ai", illustratorFile(c.xmp, c.mediaBox)), &g);
        ASSERT_EQ(1, g.ok);
        EXPECT_EQ(256, g.w);
        EXPECT_EQ(128, g.h);
        EXPECT_NEAR(c.wmm, g.wmm, 0.01);
        EXPECT_NEAR(c.hmm, g.hmm, 0.01);
    }
}
