// Image import: pictures the test makes itself (WIC encoders, and a BMP written by hand)
// come in as one image object of the right pixel size and millimetre size, flagged 0x10.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "image_internal.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// Ties COM to a scope: the constructor joins this thread to a single-threaded apartment and the
// destructor leaves it. Declare it before the interface pointers that depend on it, and release
// those pointers before the scope ends.
struct ComInit {
    ComInit() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComInit() { CoUninitialize(); }
};

// Converts the wide temp folder to the ANSI code page, because jFileLoad and CreateFileA both take
// narrow paths here. It only builds the path; the callers create the file.
std::string tempPath(const char* name)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    return std::string(dir) + "\\" + name;
}

// Picture: a green band over the top quarter, below it the left half red and the right half
// blue (bands wide enough for JPEG's colour subsampling); alpha 128 in the top-left pixel
// when asked (formats with alpha only).
std::vector<BYTE> picture(UINT w, UINT h, int alpha)
{
    // Tightly packed rows of 4 bytes per pixel in B, G, R, A order, top row first. The writers
    // below repack from this layout into their own strides and row orders.
    std::vector<BYTE> px(size_t(w) * h * 4);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            BYTE* p = &px[(size_t(y) * w + x) * 4];
            // The band height rounds up, so even a very low picture has a green row: h = 10 gives
            // (10 + 3) / 4 = 3 rows, h = 100 gives 25. Blue is 0xFF0000 because the highest byte
            // goes to p[0], the B position.
            DWORD bgr = y < (h + 3) / 4 ? 0x00FF00 : (x < w / 2 ? 0x0000FF : 0xFF0000);  // as B, G, R bytes below
            p[0] = BYTE(bgr >> 16);
            p[1] = BYTE(bgr >> 8);
            p[2] = BYTE(bgr);
            p[3] = 255;
        }
    if (alpha)
        px[3] = 128;
    return px;
}

// Writes a picture with a WIC encoder; dpi 0 = leave the encoder's default.
int writeWic(const std::string& path, const GUID& container, UINT w, UINT h, double dpi, int alpha)
{
    // Declared first so that it is destroyed last, after the Release calls on each return path.
    ComInit com;
    IWICImagingFactory* f = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&f))))
        return 0;
    int ok = 0;
    IWICStream* s = nullptr;
    IWICBitmapEncoder* e = nullptr;
    IWICBitmapFrameEncode* fr = nullptr;
    wchar_t wpath[MAX_PATH * 2];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, MAX_PATH * 2);
    std::vector<BYTE> px = picture(w, h, alpha);
    int gif = IsEqualGUID(container, GUID_ContainerFormatGif);
    // GIF gets 8-bit palette indices, a picture with alpha gets 32-bit BGRA and the rest get
    // 24-bit BGR. The pixel buffer built below must match this choice.
    WICPixelFormatGUID want = gif ? GUID_WICPixelFormat8bppIndexed
                                  : alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat writes the format the encoder really accepts back into its argument. A
    // separate copy lets the chain below compare it with the wanted one and refuse a substitute
    // that would misread the buffer.
    WICPixelFormatGUID fmt = want;
    std::vector<BYTE> packed;
    const BYTE* src = px.data();
    UINT stride = w * 4;
    IWICPalette* pal = nullptr;
    if (gif) {
        // GIF takes indexed pixels: 0 red, 1 green, 2 blue.
        WICColor colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        if (FAILED(f->CreatePalette(&pal)) || FAILED(pal->InitializeCustom(colors, 3))) {
            f->Release();
            return 0;
        }
        // Rows are padded to a multiple of 4 bytes: a width of 16 stays 16, while 17 would become
        // 20.
        stride = (w + 3) & ~3u;
        packed.resize(size_t(stride) * h);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const BYTE* p = &px[(size_t(y) * w + x) * 4];
                // Finds the palette index from the colour bytes: a green byte means 1, otherwise a
                // red byte means 0, and what remains is blue, 2. This works only because picture()
                // uses three pure colours.
                packed[size_t(y) * stride + x] = p[1] ? 1 : p[2] ? 0 : 2;
            }
        src = packed.data();
    } else if (!alpha) {
        // Three bytes per pixel, padded to 4: w = 50 needs 150 bytes and gets a stride of 152. The
        // copy below drops the fourth, alpha byte of each source pixel.
        stride = (w * 3 + 3) & ~3u;
        packed.resize(size_t(stride) * h);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                memcpy(&packed[size_t(y) * stride + x * 3], &px[(size_t(y) * w + x) * 4], 3);
        src = packed.data();
    }
    // WIC demands this order: stream, encoder, frame, then the frame's Initialize before its size,
    // resolution, format and palette, and those before the pixels. The frame is committed before
    // the encoder, which finishes the file. The first failure stops the chain and leaves ok at 0.
    if (SUCCEEDED(f->CreateStream(&s)) && SUCCEEDED(s->InitializeFromFilename(wpath, GENERIC_WRITE)) &&
        SUCCEEDED(f->CreateEncoder(container, nullptr, &e)) && SUCCEEDED(e->Initialize(s, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(e->CreateNewFrame(&fr, nullptr)) && SUCCEEDED(fr->Initialize(nullptr)) &&
        SUCCEEDED(fr->SetSize(w, h)) && (dpi <= 0 || SUCCEEDED(fr->SetResolution(dpi, dpi))) &&
        SUCCEEDED(fr->SetPixelFormat(&fmt)) && IsEqualGUID(fmt, want) && (!pal || SUCCEEDED(fr->SetPalette(pal))) &&
        SUCCEEDED(fr->WritePixels(h, stride, stride * h, const_cast<BYTE*>(src))) && SUCCEEDED(fr->Commit()) &&
        SUCCEEDED(e->Commit()))
        ok = 1;
    // The chain may have stopped at any step, so pointers that were never filled are still null
    // and are skipped. Letting go of the stream also closes the file, which the importer opens
    // afterwards.
    if (pal)
        pal->Release();
    if (fr)
        fr->Release();
    if (e)
        e->Release();
    if (s)
        s->Release();
    f->Release();
    return ok;
}

// A 24-bit BMP written byte by byte, with the given pels per metre (0 = none stated).
std::string writeBmp(const char* name, int w, int h, int ppm)
{
    // BMP rows are padded to 4 bytes: w = 30 needs 90 bytes and gets 92, so a picture 20 rows high
    // makes a file of 54 + 92 * 20 = 1894 bytes.
    int stride = (w * 3 + 3) & ~3;
    // Zero filling supplies the header fields not set below, among them the compression field,
    // where 0 means plain RGB, and the row padding.
    std::vector<BYTE> f(54 + size_t(stride) * h, 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    // Pixels start at byte 54, after the 14-byte file header and the 40-byte info header whose
    // size is stored next.
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height marks the rows as bottom-up, which is why the copy loop below writes row y
    // to file row h - 1 - y.
    put32(22, uint32_t(h));
    f[26] = 1;
    f[28] = 24;
    put32(38, uint32_t(ppm));
    put32(42, uint32_t(ppm));
    std::vector<BYTE> px = picture(UINT(w), UINT(h), 0);
    for (int y = 0; y < h; ++y)  // bottom-up
        for (int x = 0; x < w; ++x)
            memcpy(&f[54 + size_t(h - 1 - y) * stride + x * 3], &px[(size_t(y) * w + x) * 4], 3);
    std::string path = tempPath(name);
    HANDLE hf = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(hf, f.data(), DWORD(f.size()), &done, nullptr);
    CloseHandle(hf);
    return path;
}

// Opens a new drawing with the same settings for each import. The handle may be null, which
// callers check, and the caller closes it with jDrawGDBClose.
HGDB openGdb()
{
    DrawGDBOpenInfo info = {nullptr, 0, 10000, 256, 8, 0, 1.0f, 1.0f};
    return jDrawGDBOpen(&info);
}

// What one import produced, copied out of the drawing so that it outlives it. An id of -1 means
// the load failed or did not leave exactly one image object; count tells these cases apart
// further.
struct Imported {
    int id = -1;
    int w = 0, h = 0, bits = 0;
    float wmm = 0, hmm = 0;
    DWORD topLeft = 0, bottomLeft = 0, bottomRight = 0;
    int alpha = 255;
    int flags = 0;
    int count = 0;
};

// Loads the file into a fresh drawing, reads the single image object and its bitmap, then closes
// the drawing. It asserts nothing itself: on failure the defaults stay, and the tests judge the
// result.
Imported importFile(const std::string& path, DFKIND kind)
{
    Imported r;
    HGDB gdb = openGdb();
    if (!gdb)
        return r;
    // The kind is a 64-bit mask passed as low and high halves. TIFF and GIF use DFK_TIFF, whose
    // low half is 0, so dropping the high half would lose the kind.
    if (jFileLoad(gdb, DWORD(kind), DWORD(kind >> 32), path.c_str())) {
        int n = 0;
        int* ids = jObjIDOpen(gdb, &n);
        r.count = n;
        if (ids && n == 1 && jObjGetType(gdb, ids[0]) == DOBJ_IMAGE) {
            r.id = ids[0];
            r.flags = jObjGetFlg(gdb, r.id);
            const BmpPlace* p = static_cast<const BmpPlace*>(jObjGetPos(gdb, r.id));
            // The corner points give the size in millimetres: pt[1] to pt[2] runs along the width
            // and pt[0] to pt[1] along the height.
            r.wmm = p->pt[2].x - p->pt[1].x;
            r.hmm = p->pt[1].y - p->pt[0].y;
            DbmpDetail d;
            if (jDbmpGetDetail(p->hBmp, &d)) {
                r.w = d.nWidth;
                r.h = d.nHeight;
                r.bits = d.nBits;
                int cr, cg, cb, ca;
                // Row 0 is the top of the picture for this call, so the green band is expected
                // here and the red and blue halves at nHeight - 1.
                jDIBitsGetColor(&d, 0, 0, &cr, &cg, &cb, &ca);
                r.topLeft = RGB(cr, cg, cb);
                r.alpha = ca;
                jDIBitsGetColor(&d, 0, d.nHeight - 1, &cr, &cg, &cb, &ca);
                r.bottomLeft = RGB(cr, cg, cb);
                jDIBitsGetColor(&d, d.nWidth - 1, d.nHeight - 1, &cr, &cg, &cb, &ca);
                r.bottomRight = RGB(cr, cg, cb);
            }
        }
        jObjIDClose(ids);
    }
    // Closed only after everything needed has been copied into r, since p and the bitmap detail
    // come from objects of this drawing.
    jDrawGDBClose(gdb);
    return r;
}

}  // namespace

TEST(FileImage, PngJpegAndBmpComeInAtTheirPixelAndMillimetreSize)
{
    struct Case {
        const char* name;
        const GUID* container;  // NULL: BMP written by hand
        DFKIND kind;
        UINT w, h;
        double dpi;  // 0: none stated
        int ppm;     // BMP pels per metre
        double wantDpi;
        int lossy;
    } cases[] = {
        {"a.png", &GUID_ContainerFormatPng, DFK_PNG, 200, 100, 300.0, 0, 300.0, 0},
        {"b.jpg", &GUID_ContainerFormatJpeg, DFK_JPEG, 64, 48, 150.0, 0, 150.0, 1},
        {"c.bmp", nullptr, DFK_BMP, 30, 20, 0, 0, 72.0, 0},
        {"d.bmp", nullptr, DFK_BMP, 40, 10, 0, 11811, 11811 * 0.0254, 0},
        {"e.tif", &GUID_ContainerFormatTiff, DFK_TIFF, 50, 25, 200.0, 0, 200.0, 0},
        {"f.gif", &GUID_ContainerFormatGif, DFK_TIFF, 16, 8, 0, 0, 72.0, 0},
    };
    // A picture that cannot be made is reported and skipped, but a failed ASSERT on the import
    // ends the whole test, so later cases do not run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        if (c.container) {
            path = tempPath(c.name);
            if (!writeWic(path, *c.container, c.w, c.h, c.dpi, 0)) {
                ADD_FAILURE() << "the test could not make the picture";
                continue;
            }
        } else {
            path = writeBmp(c.name, int(c.w), int(c.h), c.ppm);
        }
        Imported r = importFile(path, c.kind);
        ASSERT_EQ(1, r.count);
        ASSERT_NE(-1, r.id);
        EXPECT_EQ(int(c.w), r.w);
        EXPECT_EQ(int(c.h), r.h);
        // All cases lack alpha and must arrive as 24-bit, even the GIF, which is stored as 8-bit
        // indices.
        EXPECT_EQ(24, r.bits);
        // Pixels / dpi * 25.4 gives millimetres: 200 pixels at 300 dpi are 16.93 mm. Files that
        // state no resolution are expected at 72 dpi, so 30 pixels become 10.58 mm. The margin
        // covers PNG's rounding to whole pixels per metre.
        EXPECT_NEAR(c.w * 25.4 / c.wantDpi, r.wmm, 0.01);
        EXPECT_NEAR(c.h * 25.4 / c.wantDpi, r.hmm, 0.01);
        EXPECT_TRUE(r.flags & DFLG_NEW);
        // Orientation: the top row is green, the bottom row red on the left, blue on the right.
        int tol = c.lossy ? 60 : 0;
        // Compares channel by channel. Lossless formats must match exactly; JPEG may differ by up
        // to 60 in each channel, still far less than the 255 between the test colours.
        auto alike = [&](DWORD a, DWORD b) {
            return abs(int(GetRValue(a)) - int(GetRValue(b))) <= tol && abs(int(GetGValue(a)) - int(GetGValue(b))) <= tol &&
                   abs(int(GetBValue(a)) - int(GetBValue(b))) <= tol;
        };
        EXPECT_TRUE(alike(RGB(0, 255, 0), r.topLeft)) << std::hex << r.topLeft;
        EXPECT_TRUE(alike(RGB(255, 0, 0), r.bottomLeft)) << std::hex << r.bottomLeft;
        EXPECT_TRUE(alike(RGB(0, 0, 255), r.bottomRight)) << std::hex << r.bottomRight;
    }
}

TEST(FileImage, TransparentPixelsKeepTheirAlpha)
{
    std::string path = tempPath("alpha.png");
    ASSERT_TRUE(writeWic(path, GUID_ContainerFormatPng, 8, 8, 96.0, 1));
    Imported r = importFile(path, DFK_ANY);  // the kind follows from the path
    ASSERT_NE(-1, r.id);
    // Alpha must bring the bitmap in at 32 bits; the opaque pictures above come in at 24.
    EXPECT_EQ(32, r.bits);
    EXPECT_EQ(128, r.alpha);
}

TEST(FileImage, BrokenOrHostilePicturesFailWithTheDrawingUnchanged)
{
    std::string good = tempPath("good.png");
    ASSERT_TRUE(writeWic(good, GUID_ContainerFormatPng, 32, 32, 0, 0));
    std::vector<uint8_t> bytes;
    {
        HANDLE h = CreateFileA(good.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        bytes.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr);
        CloseHandle(h);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty.png", {}});
    // Sixteen bytes hold the 8-byte signature plus the length and type of the first chunk, so the
    // file looks like a PNG but ends just before its width.
    cases.push_back({"header.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16)});
    cases.push_back({"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}});
    {
        // A header claiming 1,000,000 x 1,000,000 pixels.
        std::vector<uint8_t> huge = bytes;
        // PNG numbers are big-endian: 0x000F4240 is 1,000,000. Width and height sit at bytes 16
        // and 20, so the one 8-byte copy replaces both.
        const uint8_t big[8] = {0x00, 0x0F, 0x42, 0x40, 0x00, 0x0F, 0x42, 0x40};
        memcpy(&huge[16], big, 8);
        cases.push_back({"huge.png", huge});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tempPath(c.name);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        // An empty vector writes nothing; CREATE_ALWAYS has already left a file of zero length,
        // which is the case wanted.
        if (!c.data.empty())
            WriteFile(h, c.data.data(), DWORD(c.data.size()), &done, nullptr);
        CloseHandle(h);
        HGDB gdb = openGdb();
        ASSERT_NE(nullptr, gdb);
        EXPECT_EQ(0, jFileLoad(gdb, DWORD(DFK_PNG), 0, path.c_str()));
        // The drawing is new for each case, so any object counted here would be left over from the
        // failed load.
        EXPECT_EQ(0, jObjGetNum(gdb));
        jDrawGDBClose(gdb);
    }
    HGDB gdb = openGdb();
    EXPECT_EQ(0, jFileLoad(gdb, DWORD(DFK_PNG), 0, tempPath("missing.png").c_str()));
    jDrawGDBClose(gdb);
}

TEST(FileImage, ResolutionReadersTakeOnlySaneValues)
{
    // PNG with a pHYs of 0 pixels per metre, and one with the aspect-only unit.
    auto png = [](uint32_t ppu, uint8_t unit) {
        // Only the signature and a pHYs chunk: length 9, type, two 4-byte densities, the unit byte
        // and 4 checksum bytes, 29 bytes in all. There is no image header, so the reader must find
        // the resolution without decoding a picture.
        std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 9, 'p', 'H', 'Y', 's'};
        for (int k = 0; k < 2; ++k)
            for (int i = 3; i >= 0; --i)
                v.push_back(uint8_t(ppu >> (8 * i)));
        v.push_back(unit);
        for (int i = 0; i < 4; ++i)
            v.push_back(0);  // the checksum is not the resolution reader's business
        return v;
    };
    ImageRes r{};
    std::vector<uint8_t> a = png(11811, 1);
    // 11811 pixels per metre * 0.0254 = 299.9994 dpi, inside the margin of 0.01.
    ASSERT_EQ(1, imageResolution(a.data(), a.size(), &r));
    EXPECT_NEAR(300.0, r.fDpiX, 0.01);
    std::vector<uint8_t> b = png(0, 1);
    EXPECT_EQ(0, imageResolution(b.data(), b.size(), &r));
    std::vector<uint8_t> c = png(11811, 0);
    EXPECT_EQ(0, imageResolution(c.data(), c.size(), &r));
    // The largest 32-bit density would be about 109 million dpi, so it must be refused as out of
    // range.
    std::vector<uint8_t> d = png(0xFFFFFFFFu, 1);
    EXPECT_EQ(0, imageResolution(d.data(), d.size(), &r));
    // A chunk length running past the end.
    std::vector<uint8_t> e = a;
    // Byte 11 is the lowest byte of the chunk length, so 9 becomes 127 while only 13 bytes follow
    // the chunk type.
    e[11] = 0x7F;
    EXPECT_EQ(0, imageResolution(e.data(), e.size(), &r));
    // JPEG with a JFIF density in dots per centimetre.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 2, 0, 118, 0, 118, 0, 0, 0xFF, 0xD9};
    // The unit byte 2 means per centimetre, so 118 becomes 118 * 2.54 = 299.72 dpi.
    ASSERT_EQ(1, imageResolution(jpeg, sizeof jpeg, &r));
    EXPECT_NEAR(118 * 2.54, r.fDpiY, 0.01);
}

TEST(FileImage, PhotographsComeUprightAsTheirExifOrientationAsks)
{
    std::string plain = tempPath("camera.jpg");
    ASSERT_TRUE(writeWic(plain, GUID_ContainerFormatJpeg, 32, 16, 150.0, 0));
    std::vector<uint8_t> jpeg;
    {
        HANDLE h = CreateFileA(plain.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        jpeg.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, jpeg.data(), DWORD(jpeg.size()), &got, nullptr);
        CloseHandle(h);
    }
    ASSERT_GT(jpeg.size(), 20u);
    // The insertion point below is worked out from the APP0 segment, so the encoder must have put
    // one straight after the two-byte start marker.
    ASSERT_EQ(0xE0, jpeg[3]);
    // The segment length is big-endian and counts its own two bytes, which start at offset 4. A
    // usual length of 16 therefore ends the segment at offset 20.
    size_t afterApp0 = 4 + (size_t(jpeg[4]) << 8 | jpeg[5]);
    // APP1 "Exif" with one tag: orientation 6 (the picture is to be turned a quarter clockwise).
    const uint8_t app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', '*', 0, 8, 0, 0, 0,
                            1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    // The segment is 36 bytes: the 2-byte marker plus the stated length 0x22 = 34. If the array
    // changes, that length must change with it.
    jpeg.insert(jpeg.begin() + afterApp0, app1, app1 + sizeof app1);
    std::string turned = tempPath("turned.jpg");
    {
        HANDLE h = CreateFileA(turned.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        WriteFile(h, jpeg.data(), DWORD(jpeg.size()), &done, nullptr);
        CloseHandle(h);
    }
    HGDB gdb = openGdb();
    ASSERT_EQ(1, jFileLoad(gdb, DWORD(DFK_JPEG), 0, turned.c_str()));
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    ASSERT_EQ(1, n);
    auto* p = static_cast<BmpPlace*>(jObjGetPos(gdb, ids[0]));
    jObjIDClose(ids);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(p->hBmp, &d));
    // The stored picture is 32 x 16; the quarter turn swaps the sides, and the millimetre size
    // below must swap with them.
    EXPECT_EQ(16, d.nWidth);
    EXPECT_EQ(32, d.nHeight);
    EXPECT_NEAR(16 * 25.4 / 150, p->pt[2].x - p->pt[1].x, 0.01);
    EXPECT_NEAR(32 * 25.4 / 150, p->pt[1].y - p->pt[0].y, 0.01);
    // A clockwise turn takes stored pixel (x, y) to (15 - y, x). So at(15, 2) shows stored (2, 0)
    // in the green band, and at(2, 29) shows stored (29, 13) in the blue half.
    auto at = [&](int x, int y) {
        int r, g, b, a;
        jDIBitsGetColor(&d, x, y, &r, &g, &b, &a);
        return RGB(r, g, b);
    };
    auto alike = [](DWORD a, DWORD b) {
        return abs(int(GetRValue(a)) - int(GetRValue(b))) <= 60 && abs(int(GetGValue(a)) - int(GetGValue(b))) <= 60 &&
               abs(int(GetBValue(a)) - int(GetBValue(b))) <= 60;
    };
    // The stored left (red) half is now the top, the stored top band (green) the right side.
    EXPECT_TRUE(alike(RGB(255, 0, 0), at(2, 2))) << std::hex << at(2, 2);
    EXPECT_TRUE(alike(RGB(0, 255, 0), at(15, 2))) << std::hex << at(15, 2);
    EXPECT_TRUE(alike(RGB(0, 0, 255), at(2, 29))) << std::hex << at(2, 29);
    jDrawGDBClose(gdb);
}
