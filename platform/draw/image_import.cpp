// Image import through the platform's codecs (WIC): BMP, JPEG, PNG, GIF and TIFF become
// image objects at their resolution's size in millimetres (72 dpi when the file has none).
#include <windows.h>
#include <wincodec.h>

#include <string.h>

#include <vector>

#include "dgx_internal.h"
#include "file_internal.h"
#include "image_internal.h"

namespace {

template <class T>
struct ComPtr {
    T* p = nullptr;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T** put()
    {
        return &p;
    }
    T* operator->() const
    {
        return p;
    }
};

// COM for the length of one import; a thread that already has it keeps its own.
struct ComScope {
    HRESULT hr;
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
    int usable() const
    {
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }
};

}  // namespace

// Decodes the first frame into a library bitmap: 24 bits, or 32 when some pixel is not opaque.
HDBMP imageDecode(const uint8_t* data, size_t size)
{
    ComScope com;
    if (!com.usable() || size > 0xFFFFFFFFu)
        return nullptr;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.put()))))
        return nullptr;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size))))
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return nullptr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return nullptr;
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w < 1 || h < 1 || w > UINT(kImageMaxSide) || h > UINT(kImageMaxSide) ||
        (long long)w * h > kImageMaxPixels)
        return nullptr;
    ComPtr<IWICBitmapSource> bgra;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.p, bgra.put())))
        return nullptr;

    // The pixels come in bands so that the only full-size buffer is the bitmap itself.
    const UINT band = 256;
    const UINT stride = w * 4;
    std::vector<BYTE> rows;
    try {
        rows.resize(size_t(stride) * (h < band ? h : band));
    } catch (...) {
        return nullptr;
    }
    HDBMP bmp = jDbmpCreate(int(w), int(h), 32, 0);
    if (!bmp)
        return nullptr;
    DbmpDetail d;
    if (!jDbmpGetDetail(bmp, &d)) {
        jDBmpDelete(bmp);
        return nullptr;
    }
    int opaque = 1;
    for (UINT y0 = 0; y0 < h; y0 += band) {
        UINT n = h - y0 < band ? h - y0 : band;
        WICRect rc = {0, INT(y0), INT(w), INT(n)};
        if (FAILED(bgra->CopyPixels(&rc, stride, stride * n, rows.data()))) {
            jDBmpDelete(bmp);
            return nullptr;
        }
        for (UINT i = 0; i < n; ++i) {
            const BYTE* src = rows.data() + size_t(i) * stride;
            BYTE* dst = d.pBits + size_t(h - 1 - (y0 + i)) * d.w0;  // bottom-up
            memcpy(dst, src, stride);
            for (UINT x = 0; opaque && x < w; ++x)
                if (src[x * 4 + 3] != 255)
                    opaque = 0;
        }
    }
    if (!opaque)
        return bmp;
    HDBMP rgb = jDBmpCopy(bmp, 24);
    jDBmpDelete(bmp);
    return rgb;
}

HDBMP imageRenderEmf(HENHMETAFILE emf, int w, int h)
{
    if (!emf || w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels)
        return nullptr;
    HDBMP bmp = jDbmpCreate(w, h, 24, 0);
    if (!bmp)
        return nullptr;
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    void* sect = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP hb = dc ? CreateDIBSection(dc, d.pbi, DIB_RGB_COLORS, &sect, nullptr, 0) : nullptr;
    int ok = 0;
    if (hb && sect) {
        HGDIOBJ old = SelectObject(dc, hb);
        RECT rc = {0, 0, w, h};
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ok = PlayEnhMetaFile(dc, emf, &rc) != 0;
        GdiFlush();
        if (ok)
            memcpy(d.pBits, sect, size_t(d.w0) * d.nHeight);
        SelectObject(dc, old);
    }
    if (hb)
        DeleteObject(hb);
    if (dc)
        DeleteDC(dc);
    if (!ok) {
        jDBmpDelete(bmp);
        return nullptr;
    }
    return bmp;
}

// The picture turned upright by its orientation code (Exif 1-8); the result replaces bmp.
HDBMP imageOrient(HDBMP bmp, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return bmp;
    DbmpDetail s;
    if (!jDbmpGetDetail(bmp, &s))
        return bmp;
    int swap = orientation >= 5;
    int w = swap ? s.nHeight : s.nWidth, h = swap ? s.nWidth : s.nHeight;
    HDBMP out = jDbmpCreate(w, h, s.nBits, 0);
    if (!out)
        return bmp;
    DbmpDetail d;
    jDbmpGetDetail(out, &d);
    int bpp = s.nBits / 8;
    for (int y = 0; y < h; ++y) {  // y from the top of the upright picture
        BYTE* dst = d.pBits + size_t(h - 1 - y) * d.w0;
        for (int x = 0; x < w; ++x) {
            int sx, sy;  // the stored pixel shown at (x, y)
            switch (orientation) {
            case 2: sx = s.nWidth - 1 - x; sy = y; break;
            case 3: sx = s.nWidth - 1 - x; sy = s.nHeight - 1 - y; break;
            case 4: sx = x; sy = s.nHeight - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = s.nHeight - 1 - x; break;
            case 7: sx = s.nWidth - 1 - y; sy = s.nHeight - 1 - x; break;
            default: sx = s.nWidth - 1 - y; sy = x; break;  // 8
            }
            memcpy(dst + x * bpp, s.pBits + size_t(s.nHeight - 1 - sy) * s.w0 + sx * bpp, size_t(bpp));
        }
    }
    jDBmpDelete(bmp);
    return out;
}

// Adds the picture of a file as an image object flagged 0x10 at its size in millimetres,
// its bottom-left corner at (0, 0). The new id, or -1 with the drawing unchanged.
int imageImportFile(HGDB gdb, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!gdb || !dgxReadFile(path, &bytes) || bytes.empty())
        return -1;
    HDBMP bmp = imageDecode(bytes.data(), bytes.size());
    if (!bmp)
        return -1;
    // Photographs come upright, as the camera asked, with the resolution turned along.
    int orientation = imageOrientation(bytes.data(), bytes.size());
    bmp = imageOrient(bmp, orientation);
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    ImageRes res{kImageDefaultDpi, kImageDefaultDpi};
    imageResolution(bytes.data(), bytes.size(), &res);
    if (orientation >= 5) {
        double t = res.fDpiX;
        res.fDpiX = res.fDpiY;
        res.fDpiY = t;
    }
    // The picture keeps its resolution, so that what is made of it (a corrected copy) keeps
    // the physical size.
    d.pbi->bmiHeader.biXPelsPerMeter = static_cast<LONG>(res.fDpiX / 0.0254 + 0.5);
    d.pbi->bmiHeader.biYPelsPerMeter = static_cast<LONG>(res.fDpiY / 0.0254 + 0.5);
    return imageAddBitmap(gdb, bmp, float(imagePixelsToMm(d.nWidth, res.fDpiX)),
                          float(imagePixelsToMm(d.nHeight, res.fDpiY)));
}

int imageAddBitmap(HGDB gdb, HDBMP bmp, float wmm, float hmm)
{
    BmpPlace* rec = jdxObmpOpen();
    if (!rec) {
        jDBmpDelete(bmp);
        return -1;
    }
    if (!jdxObmpSetDbmp(rec, bmp)) {  // the record owns the bitmap from here
        jDBmpDelete(bmp);
        jdxObmpClose(rec);
        return -1;
    }
    ObmpInfo info;
    jdxObmpGetInfo(rec, &info);
    info.pt[0] = {0.0f, 0.0f};
    info.pt[1] = {0.0f, hmm};
    info.pt[2] = {wmm, hmm};
    info.pt[3] = {wmm, 0.0f};
    int id = -1;
    if (jdxObmpSetInfo(rec, &info))
        id = jdxGDB_BmpRegist(gdb, -1, nullptr, DPLACE_LAST, rec);
    if (id == -1)
        jdxObmpClose(rec);
    return id;
}
