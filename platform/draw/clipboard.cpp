// The object clipboard: the library's own registered format (DGX document bytes of the
// copied objects) between documents and programs, and the paste of bitmaps (CF_DIB),
// metafiles and text that other programs put there.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "dgx_internal.h"
#include "file_internal.h"
#include "image_internal.h"
#include "drawint.h"

namespace {

// The format is registered under this name, and Windows gives the same number to each program that
// registers the same name. Changing the text would stop copies from being exchanged with programs
// that still use the old one.
const char kFormatName[] = "Kavira Draw Objects";
const char kOwnerClass[] = "VELLO_DRAWCLIP";
// Counted in UTF-16 units for Unicode text and in bytes for ANSI text; anything longer is cut off,
// not refused.
constexpr SIZE_T kMaxText = 1 << 20;
constexpr double kMetafileDpi = 150.0;
constexpr double kCopyDpi = 150.0;
constexpr int kCopyMaxSide = 2000;

// The order in which jObjClipPaste tries the types; only the first g_pasteCount entries count. By
// default the library's own objects win over a metafile, a metafile over a bitmap, and text comes
// last.
int g_pasteTypes[8] = {DCLIP_OBJECTS, DCLIP_METAFILE, DCLIP_BITMAP, DCLIP_TEXT};
int g_pasteCount = 4;

// Registers the format on the first call and keeps the number. It is 0 if registration failed, so
// callers test it before asking for the format.
UINT ownFormat()
{
    static UINT f = RegisterClipboardFormatA(kFormatName);
    return f;
}

// The clipboard is owned by a message-only window of the library (EmptyClipboard with no
// owner would make SetClipboardData fail).
HWND ownerWindow()
{
    static HWND h = nullptr;
    // Windows destroys a thread's windows when the thread ends, so the kept handle is checked on
    // each call and the window made again if it is gone.
    if (h && IsWindow(h))
        return h;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    // The class outlives its window, so a second creation finds it registered and skips this step.
    if (!GetClassInfoA(inst, kOwnerClass, &wc)) {
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = inst;
        wc.lpszClassName = kOwnerClass;
        RegisterClassA(&wc);
    }
    h = CreateWindowExA(0, kOwnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
    return h;
}

// Another program may hold the clipboard for a moment.
struct ClipOpen {
    int ok = 0;
    explicit ClipOpen(HWND owner)
    {
        // Up to 20 tries with 10 ms between them, so a caller may block for about 200 ms before ok
        // stays 0.
        for (int i = 0; i < 20 && !ok; ++i) {
            ok = OpenClipboard(owner) != 0;
            if (!ok)
                Sleep(10);
        }
    }
    ClipOpen(const ClipOpen&) = delete;
    ClipOpen& operator=(const ClipOpen&) = delete;
    ~ClipOpen()
    {
        if (ok)
            CloseClipboard();
    }
};

// Holds a global block locked for one scope; p is null when the handle is null or the lock fails.
// The paste functions let it go before their caller's ClipOpen closes the clipboard, after which
// the handle may no longer be used.
struct GlobalLock_ {
    HGLOBAL h;
    void* p;
    explicit GlobalLock_(HGLOBAL g) : h(g), p(g ? GlobalLock(g) : nullptr) {}
    GlobalLock_(const GlobalLock_&) = delete;
    GlobalLock_& operator=(const GlobalLock_&) = delete;
    ~GlobalLock_()
    {
        if (p)
            GlobalUnlock(h);
    }
};

// The caller owns the returned block and must free it until SetClipboardData accepts it.
HGLOBAL globalCopy(const void* data, size_t size)
{
    // A movable block of zero bytes would come back discarded and could not be locked, so at least
    // one byte is asked for.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!g)
        return nullptr;
    void* p = GlobalLock(g);
    if (!p) {
        GlobalFree(g);
        return nullptr;
    }
    memcpy(p, data, size);
    GlobalUnlock(g);
    return g;
}

int pasteObjects(HGDB gdb)
{
    HANDLE h = GetClipboardData(ownFormat());
    GlobalLock_ lock(h);
    if (!lock.p)
        return 0;
    // GlobalSize may round the block up past the document (Windows does): read the document's
    // own length from its chunks, within the block; a block without an END stays damaged.
    const uint8_t* p = static_cast<const uint8_t*>(lock.p);
    size_t block = GlobalSize(h);
    size_t n = dgxExtent(p, block);
    return dgxDocumentLoadBytes(gdb, p, n ? n : block, 1);
}

// A packed DIB from another program: every size in its header is checked against the block
// before GDI reads it. The picture becomes a 24-bit image at its resolution (72 dpi if none).
int pasteDib(HGDB gdb, const BYTE* p, SIZE_T size)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER bh;
    memcpy(&bh, p, sizeof bh);
    if (bh.biSize < sizeof(BITMAPINFOHEADER) || bh.biSize > size || bh.biPlanes != 1)
        return 0;
    // A negative height marks a top-down DIB; only its size matters here, as GDI reads the row
    // order from the header itself.
    LONG w = bh.biWidth, h = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels)
        return 0;
    WORD bits = bh.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    if (bh.biCompression != BI_RGB && bh.biCompression != BI_BITFIELDS)
        return 0;
    // Zero biClrUsed means a full palette up to 8 bits, so 256 entries at 8 bits, and no palette
    // above that.
    SIZE_T colours = bh.biClrUsed ? bh.biClrUsed : (bits <= 8 ? (SIZE_T(1) << bits) : 0);
    if (colours > 256)
        return 0;
    // Three 4-byte colour masks follow a plain 40-byte header; longer headers hold them inside
    // biSize.
    SIZE_T masks = (bh.biCompression == BI_BITFIELDS && bh.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0;
    SIZE_T head = bh.biSize + masks + colours * 4;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    SIZE_T stride = ((SIZE_T(w) * bits + 31) / 32) * 4;
    // The head is compared first because size - head is unsigned and would wrap to a huge number
    // if the head were larger.
    if (head > size || stride * SIZE_T(h) > size - head)
        return 0;

    HDBMP bmp = jDbmpCreate(int(w), int(h), 24, 0);
    if (!bmp)
        return 0;
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    // GDI converts any depth and either row order into the library's bottom-up 24 bits.
    BITMAPINFO* want = d.pbi;
    void* sect = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    // The section is made from the new image's own header, so its rows are laid out alike and can
    // be copied over in one piece.
    HBITMAP hb = dc ? CreateDIBSection(dc, want, DIB_RGB_COLORS, &sect, nullptr, 0) : nullptr;
    int ok = 0;
    if (hb && sect) {
        HGDIOBJ old = SelectObject(dc, hb);
        std::vector<BYTE> info(p, p + head);  // header, masks and colours as one BITMAPINFO
        ok = SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), p + head,
                               reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS) > 0;
        // GDI may batch drawing calls; the section's memory is complete only after the flush.
        GdiFlush();
        if (ok)
            memcpy(d.pBits, sect, size_t(d.w0) * d.nHeight);
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(dc, old);
    }
    if (hb)
        DeleteObject(hb);
    if (dc)
        DeleteDC(dc);
    if (!ok) {
        jDBmpDelete(bmp);
        return 0;
    }
    // Pixels per metre times 0.0254 gives dpi: 3780 becomes about 96. An axis without a value
    // takes the default, and if either result is out of range both axes do.
    double dpiX = bh.biXPelsPerMeter > 0 ? bh.biXPelsPerMeter * 0.0254 : kImageDefaultDpi;
    double dpiY = bh.biYPelsPerMeter > 0 ? bh.biYPelsPerMeter * 0.0254 : kImageDefaultDpi;
    if (dpiX < 1 || dpiX > 100000 || dpiY < 1 || dpiY > 100000)
        dpiX = dpiY = kImageDefaultDpi;
    return imageAddBitmap(gdb, bmp, float(imagePixelsToMm(int(w), dpiX)), float(imagePixelsToMm(int(h), dpiY))) != -1;
}

int pasteBitmap(HGDB gdb)
{
    HANDLE h = GetClipboardData(CF_DIB);
    GlobalLock_ lock(h);
    if (!lock.p)
        return 0;
    return pasteDib(gdb, static_cast<const BYTE*>(lock.p), GlobalSize(h));
}

// A metafile comes in as a picture of it at 150 dpi on white.
int pasteMetafile(HGDB gdb)
{
    // The handle stays the clipboard's property, so it is not deleted here.
    HENHMETAFILE emf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    if (!emf)
        return 0;
    ENHMETAHEADER eh;
    if (GetEnhMetaFileHeader(emf, sizeof eh, &eh) < sizeof eh)
        return 0;
    // The frame is in 0.01 mm.
    double wmm = (eh.rclFrame.right - eh.rclFrame.left) / 100.0;
    double hmm = (eh.rclFrame.bottom - eh.rclFrame.top) / 100.0;
    if (!(wmm > 0 && hmm > 0 && wmm < 10000 && hmm < 10000))
        return 0;
    // An A4 frame of 210 x 297 mm gives 1240 x 1754 pixels. A frame under about 0.08 mm rounds to
    // 0 and is raised to 1 below.
    int w = int(wmm / 25.4 * kMetafileDpi + 0.5), h = int(hmm / 25.4 * kMetafileDpi + 0.5);
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    if (w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels)
        return 0;
    HDBMP bmp = imageRenderEmf(emf, w, h);
    if (!bmp)
        return 0;
    // The object takes its size from the frame, not from the rounded pixel counts.
    return imageAddBitmap(gdb, bmp, float(wmm), float(hmm)) != -1;
}

// Text of another program becomes one text object with the attributes for new text; lines
// end in CR LF as the library's texts do.
int pasteText(HGDB gdb)
{
    std::string text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        GlobalLock_ lock(h);
        if (!lock.p)
            return 0;
        const wchar_t* w = static_cast<const wchar_t*>(lock.p);
        // The search for the terminator stops at the end of the block, so text without one is not
        // read past it.
        size_t n = wcsnlen(w, GlobalSize(h) / sizeof(wchar_t));
        if (n > kMaxText)
            n = kMaxText;
        // The first call only measures. The length is passed explicitly, so no terminator is
        // counted or written.
        int len = n ? WideCharToMultiByte(CP_ACP, 0, w, int(n), nullptr, 0, nullptr, nullptr) : 0;
        if (len > 0) {
            text.resize(size_t(len));
            WideCharToMultiByte(CP_ACP, 0, w, int(n), &text[0], len, nullptr, nullptr);
        }
    } else if (HANDLE a = GetClipboardData(CF_TEXT)) {
        GlobalLock_ lock(a);
        if (!lock.p)
            return 0;
        const char* s = static_cast<const char*>(lock.p);
        size_t n = strnlen(s, GlobalSize(a));
        text.assign(s, n < kMaxText ? n : kMaxText);
    } else {
        return 0;
    }
    std::string norm;
    norm.reserve(text.size() + 16);
    // CR, LF and CR LF each become one CR LF: "a\rb\nc\r\n" turns into "a\r\nb\r\nc\r\n", and the
    // loop after this one strips the last break.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            norm += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            norm += "\r\n";
        } else {
            norm += c;
        }
    }
    while (norm.size() >= 2 && norm.compare(norm.size() - 2, 2, "\r\n") == 0)
        norm.resize(norm.size() - 2);
    // Text made only of line breaks is empty by now and creates no object.
    if (norm.empty())
        return 0;
    // One more byte for the terminating zero.
    TextRec* r = jTextOpen(int(norm.size()) + 1);
    if (!r)
        return 0;
    jTextGetNewTextInfo(gdb, &r->ti);
    jTextSetText(r, norm.c_str());
    int id = jTextCreate(gdb, r);
    jTextClose(r);
    return id != -1;
}

// Needs no open clipboard. Windows converts between the two formats of each pair, so either one is
// enough for the paste functions, which ask for CF_DIB and CF_ENHMETAFILE.
int typeAvailable(int type)
{
    switch (type) {
    case DCLIP_OBJECTS:
        return ownFormat() && IsClipboardFormatAvailable(ownFormat());
    case DCLIP_BITMAP:
        return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
    case DCLIP_METAFILE:
        return IsClipboardFormatAvailable(CF_ENHMETAFILE) || IsClipboardFormatAvailable(CF_METAFILEPICT);
    case DCLIP_TEXT:
        return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    default:
        return 0;
    }
}

// The clipboard must already be open. The result is the block's size, which may be larger than the
// data in it.
SIZE_T formatSize(UINT format)
{
    HANDLE h = GetClipboardData(format);
    return h ? GlobalSize(h) : 0;
}

}  // namespace

KVAPI int jObjClipSetPasteType(const int* types, int count)
{
    if (!types || count < 1 || count > 8)
        return 0;
    drawRecord("jObjClipSetPasteType %d %d %d %d", count, types[0], count > 1 ? types[1] : 0, count > 2 ? types[2] : 0);
    // All entries are checked before any is stored, so a bad one leaves the previous order in
    // force.
    for (int i = 0; i < count; ++i)
        if (types[i] != DCLIP_OBJECTS && types[i] != DCLIP_BITMAP && types[i] != DCLIP_METAFILE && types[i] != DCLIP_TEXT)
            return 0;
    memcpy(g_pasteTypes, types, sizeof(int) * size_t(count));
    g_pasteCount = count;
    return 1;
}

KVAPI int jObjClipAvailable(void)
{
    int bits = 0;
    for (int t : {DCLIP_OBJECTS, DCLIP_BITMAP, DCLIP_METAFILE, DCLIP_TEXT})
        if (typeAvailable(t))
            bits |= t;
    return bits;
}

KVAPI DWORD jObjClipGetSize(int mask)
{
    ClipOpen open(ownerWindow());
    if (!open.ok)
        return 0;
    SIZE_T n = 0;
    if ((mask & DCLIP_OBJECTS) && ownFormat())
        n += formatSize(ownFormat());
    if (mask & DCLIP_BITMAP)
        n += formatSize(CF_DIB);
    if (mask & DCLIP_METAFILE) {
        // A metafile handle is not a global memory block, so its size comes from
        // GetEnhMetaFileBits, which returns the byte count when given no buffer.
        HENHMETAFILE emf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
        if (emf)
            n += GetEnhMetaFileBits(emf, 0, nullptr);
    }
    // Only one text format is counted, Unicode first, since Windows offers the same text in both.
    if (mask & DCLIP_TEXT)
        n += formatSize(CF_UNICODETEXT) ? formatSize(CF_UNICODETEXT) : formatSize(CF_TEXT);
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(n);
}

KVAPI int jObjClipEmpty(void)
{
    drawRecord("jObjClipEmpty");
    ClipOpen open(ownerWindow());
    return open.ok && EmptyClipboard();
}

KVAPI int jObjClipCopy(HGDB gdb)
{
    drawRecord("jObjClipCopy");
    // The bytes and the picture are made before the clipboard is opened, so a failure to build the
    // document leaves the old contents alone and other programs are kept out only briefly.
    DgxOut o;
    int count = 0;
    try {
        if (!dgxSelectionBytes(gdb, &o, &count))
            return 0;
    } catch (...) {
        return 0;
    }
    HGLOBAL g = globalCopy(o.buf.data(), o.buf.size());
    if (!g)
        return 0;
    // A picture of the objects for other programs, besides the library's own format.
    HGLOBAL dib = previewPackedDib(o.buf.data(), o.buf.size(), kCopyDpi, kCopyMaxSide);
    ClipOpen open(ownerWindow());
    // After SetClipboardData succeeds the system owns g. When any of the three steps fails both
    // blocks are still ours and are freed.
    if (!open.ok || !EmptyClipboard() || !SetClipboardData(ownFormat(), g)) {
        GlobalFree(g);
        if (dib)
            GlobalFree(dib);
        return 0;
    }
    // The picture is optional: if it is refused, it is freed and the copy still counts as done.
    if (dib && !SetClipboardData(CF_DIB, dib))
        GlobalFree(dib);
    return count;
}

KVAPI int jObjClipCut(HGDB gdb)
{
    drawRecord("jObjClipCut");
    int n = jObjClipCopy(gdb);
    // The selection is deleted only once its copy is on the clipboard; a failed copy leaves the
    // drawing as it was.
    if (n)
        dgxDeleteSelection(gdb);
    return n;
}

KVAPI int jObjClipPasteByType(HGDB gdb, int type)
{
    if (!gdb)
        return 0;
    drawRecord("jObjClipPasteByType %d", type);
    ClipOpen open(ownerWindow());
    if (!open.ok)
        return 0;
    // The text and pixel buffers can throw when memory runs out; the exception ends here as a 0,
    // and the ClipOpen destructor still closes the clipboard.
    try {
        switch (type) {
        case DCLIP_OBJECTS:
            return pasteObjects(gdb);
        case DCLIP_BITMAP:
            return pasteBitmap(gdb);
        case DCLIP_METAFILE:
            return pasteMetafile(gdb);
        case DCLIP_TEXT:
            return pasteText(gdb);
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

// The first available type in the set order decides: if pasting it fails the result is 0, and
// later types are not tried. On success the type pasted is returned.
KVAPI int jObjClipPaste(HGDB gdb)
{
    for (int i = 0; i < g_pasteCount; ++i)
        if (typeAvailable(g_pasteTypes[i]))
            return jObjClipPasteByType(gdb, g_pasteTypes[i]) ? g_pasteTypes[i] : 0;
    return 0;
}
