// The object clipboard: copy, cut and paste between documents in the library's own format,
// and bitmaps, metafiles and text put there by other programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jdraw.h"

namespace {

// "Another program": puts one format on the clipboard with a window of its own.
class Other {
public:
    // Style 0 leaves the window unseen. It is there to own the clipboard: SetClipboardData fails
    // after EmptyClipboard if the clipboard was opened without a window.
    Other() { hwnd = CreateWindowA("STATIC", "other program", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); }
    ~Other() { DestroyWindow(hwnd); }
    // Returns 1 once the data is on the clipboard and 0 if it could not be opened or set. Whatever
    // was there before is dropped, so afterwards the clipboard offers this one format and what
    // Windows derives from it.
    int put(UINT format, const void* data, size_t size)
    {
        // The clipboard takes memory handles only from GMEM_MOVEABLE blocks, hence the lock around
        // the copy. GlobalAlloc may round the size up.
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(GlobalLock(g), data, size);
        GlobalUnlock(g);
        if (!OpenClipboard(hwnd))
            return 0;
        EmptyClipboard();
        // On success the block belongs to the system, so it must not be freed or written here
        // afterwards.
        int ok = SetClipboardData(format, g) != nullptr;
        CloseClipboard();
        return ok;
    }
    // For formats whose handle is not global memory, such as an enhanced metafile. The clipboard
    // takes the handle over when this succeeds, so the caller must not delete it.
    int putHandle(UINT format, HANDLE h)
    {
        if (!OpenClipboard(hwnd))
            return 0;
        EmptyClipboard();
        int ok = SetClipboardData(format, h) != nullptr;
        CloseClipboard();
        return ok;
    }
    HWND hwnd;
};

// A packed DIB of 8 bits with a palette {red, green, blue}: colour index (x + y) % 3.
std::vector<BYTE> paletteDib(int w, int h, int ppm, int topDown)
{
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    int stride = (w + 3) & ~3;
    // Header, three palette entries and the rows in one block: 5 x 3 pixels take 40 + 12 + 24 = 76
    // bytes. The zero fill also covers the row padding.
    std::vector<BYTE> v(sizeof(BITMAPINFOHEADER) + 3 * 4 + size_t(stride) * h, 0);
    BITMAPINFOHEADER bh = {};
    bh.biSize = sizeof bh;
    bh.biWidth = w;
    // A negative height is how a DIB says that its first stored row is the top one.
    bh.biHeight = topDown ? -h : h;
    bh.biPlanes = 1;
    bh.biBitCount = 8;
    bh.biClrUsed = 3;
    bh.biXPelsPerMeter = bh.biYPelsPerMeter = ppm;
    memcpy(v.data(), &bh, sizeof bh);
    // RGBQUAD holds blue, green, red in that order, so {0, 0, 255, 0} is red.
    const RGBQUAD pal[3] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    memcpy(v.data() + sizeof bh, pal, sizeof pal);
    BYTE* bits = v.data() + sizeof bh + sizeof pal;
    for (int y = 0; y < h; ++y) {  // y counted from the top of the picture
        // Bottom-up storage reverses the rows: with h = 3 the top line y = 0 goes to row 2. Both
        // layouts therefore describe the same picture.
        int row = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x)
            bits[size_t(row) * stride + x] = BYTE((x + y) % 3);
    }
    return v;
}

// Copies the id list so that the library's array can be handed back at once. The tests index into
// the result and so depend on the order in which jObjIDOpen lists the objects.
std::vector<int> ids(HGDB gdb)
{
    int n = 0;
    int* p = jObjIDOpen(gdb, &n);
    std::vector<int> v(p, p + n);
    jObjIDClose(p);
    return v;
}

// A missing record or a null text gives "", so a failed lookup shows as a wrong comparison instead
// of a crash.
std::string textOf(HGDB gdb, int id)
{
    auto* r = static_cast<TextRec*>(jObjGetPos(gdb, id));
    return r && r->ti.pszText ? r->ti.pszText : "";
}

// Most tests copy from a or from another program and paste into b. The clipboard is shared by the
// whole desktop session, so it is emptied on both sides of a test to keep one test's data out of
// the next.
class Clipboard : public testing::Test {
protected:
    void SetUp() override
    {
        a = testOpenGdb(2);
        b = testOpenGdb(2);
        jObjClipEmpty();
    }
    void TearDown() override
    {
        jObjClipEmpty();
        jDrawGDBClose(a);
        jDrawGDBClose(b);
    }
    HGDB a = nullptr, b = nullptr;
};

}  // namespace

TEST_F(Clipboard, CopyAndPasteObjectsBetweenDocuments)
{
    int rect = testRect(a, 0, 0, 20, 10, RGB(255, 0, 0));
    int text = testText(a, "看板の文字", 5, 30, 6, 6, 0);
    testImage(a, 4, 4, RGB(0, 0, 255), 40, 0, 60, 20);  // not selected: stays behind
    jObjSetLayer(a, text, 1);
    // With DFLG_NEW cleared in the source, finding it on the pasted objects below proves that the
    // paste sets it and does not merely carry it over.
    jObjDownFlg(a, -1, DFLG_NEW);
    jObjUpFlg(a, rect, DFLG_SELECTED);
    jObjUpFlg(a, text, DFLG_SELECTED);

    // The copy returns the number of objects taken, here 2; the paste below returns 1 for success
    // however many objects arrive.
    ASSERT_EQ(2, jObjClipCopy(a));
    EXPECT_TRUE(jObjClipAvailable() & DCLIP_OBJECTS);
    EXPECT_GT(jObjClipGetSize(7), 0u);

    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_OBJECTS));
    std::vector<int> got = ids(b);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(DOBJ_SHAPE, jObjGetType(b, got[0]));
    EXPECT_EQ(DOBJ_TEXT, jObjGetType(b, got[1]));
    EXPECT_EQ("看板の文字", textOf(b, got[1]));
    EXPECT_EQ(1, jObjGetLayer(b, got[1]));
    MinMax fa, fb;
    jObjGetFrame(a, rect, &fa);
    jObjGetFrame(b, got[0], &fb);
    // The frames must match byte for byte: a paste into another document keeps the position and
    // adds no offset.
    EXPECT_EQ(0, memcmp(&fa, &fb, sizeof fa));
    for (int id : got) {
        EXPECT_TRUE(jObjGetFlg(b, id) & DFLG_NEW);
        EXPECT_FALSE(jObjGetFlg(b, id) & DFLG_SELECTED);
    }

    // Pasting into the same document adds copies with ids of their own.
    ASSERT_EQ(1, jObjClipPasteByType(a, DCLIP_OBJECTS));
    // Three objects were drawn in a and two of them copied: 3 + 2 = 5.
    EXPECT_EQ(5u, ids(a).size());
    EXPECT_EQ(1, jDrawCheck(a));

    // Windows may hand the block back larger than the data put in it: the bytes past the
    // document do not make it damaged.
    UINT own = RegisterClipboardFormatA("Kavira Draw Objects");
    std::vector<BYTE> data;
    {
        ASSERT_TRUE(OpenClipboard(NULL));
        HANDLE h = GetClipboardData(own);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
        ASSERT_NE(nullptr, p);
        // The handle stays the clipboard's property and is not to be used after CloseClipboard, so
        // the bytes are copied out first.
        data.assign(p, p + GlobalSize(h));
        GlobalUnlock(h);
        CloseClipboard();
    }
    data.resize(data.size() + 13, 0);
    Other other;
    ASSERT_TRUE(other.put(own, data.data(), data.size()));
    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_OBJECTS));
    // The two objects from the first paste are still in b, and the padded block adds two more.
    EXPECT_EQ(4u, ids(b).size());
}

TEST_F(Clipboard, CutRemovesWhatItCopied)
{
    int keep = testRect(a, 0, 0, 1, 1, 0);
    int gone = testRect(a, 2, 2, 3, 3, 0);
    jObjDownFlg(a, -1, DFLG_NEW);
    jObjUpFlg(a, gone, DFLG_SELECTED);
    ASSERT_EQ(1, jObjClipCut(a));
    EXPECT_EQ((std::vector<int>{keep}), ids(a));
    EXPECT_EQ(1, jObjClipPasteByType(b, DCLIP_OBJECTS));
    // The copy has to live on the clipboard itself, since its source object is already gone from
    // a.
    EXPECT_EQ(1u, ids(b).size());
    // Nothing selected: nothing copied, the clipboard keeps what it had.
    jObjDownFlg(a, -1, DFLG_SELECTED);
    EXPECT_EQ(0, jObjClipCopy(a));
    EXPECT_TRUE(jObjClipAvailable() & DCLIP_OBJECTS);
}

TEST_F(Clipboard, BitmapsOfOtherProgramsBecomeImages)
{
    Other other;
    struct Case {
        const char* what;
        int topDown;
        int ppm;
        // A DIB gives its resolution in pixels per metre: 11811 * 0.0254 is about 300 dpi. With 0,
        // no resolution is stated and 72 dpi is expected.
        double dpi;
    } cases[] = {{"bottom-up, 300 dpi", 0, 11811, 11811 * 0.0254}, {"top-down, no resolution", 1, 0, 72.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> dib = paletteDib(5, 3, c.ppm, c.topDown);
        ASSERT_TRUE(other.put(CF_DIB, dib.data(), dib.size()));
        EXPECT_TRUE(jObjClipAvailable() & DCLIP_BITMAP);
        // Both cases paste into b, so the image of the previous one has to go or the count of 1
        // below would fail.
        jEditDelete(b, -1);
        ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_BITMAP));
        std::vector<int> got = ids(b);
        ASSERT_EQ(1u, got.size());
        ASSERT_EQ(DOBJ_IMAGE, jObjGetType(b, got[0]));
        auto* p = static_cast<BmpPlace*>(jObjGetPos(b, got[0]));
        DbmpDetail d;
        ASSERT_TRUE(jDbmpGetDetail(p->hBmp, &d));
        EXPECT_EQ(5, d.nWidth);
        EXPECT_EQ(3, d.nHeight);
        // The corners pt[1] to pt[2] span the width and pt[0] to pt[1] the height, in mm. Five
        // pixels at 72 dpi are 5 * 25.4 / 72 = 1.76 mm, at 300 dpi 0.42 mm.
        EXPECT_NEAR(5 * 25.4 / c.dpi, p->pt[2].x - p->pt[1].x, 0.01);
        EXPECT_NEAR(3 * 25.4 / c.dpi, p->pt[1].y - p->pt[0].y, 0.01);
        const DWORD want[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                int r, g, bl, al;
                jDIBitsGetColor(&d, x, y, &r, &g, &bl, &al);
                // The same colours are wanted for both row orders, so a picture read upside down
                // fails: (0, 0) is red, but (0, 2), its mirror, is blue.
                EXPECT_EQ(want[(x + y) % 3], RGB(r, g, bl)) << x << "," << y;
            }
        EXPECT_TRUE(jObjGetFlg(b, got[0]) & DFLG_NEW);
    }
}

TEST_F(Clipboard, HostileBitmapsAndDamagedObjectDataFailWithTheDrawingUnchanged)
{
    Other other;
    testRect(b, 0, 0, 1, 1, 0);
    // The drawing holds one rectangle, so the dump would show an object lost as well as one added
    // by a failed paste.
    const std::string before = testDump(b);
    std::vector<BYTE> good = paletteDib(5, 3, 0, 0);
    auto header = [](std::vector<BYTE>& v) { return reinterpret_cast<BITMAPINFOHEADER*>(v.data()); };
    // Each case spoils one thing in the good 76-byte block. A height of 300, for instance, would
    // need 300 * 8 = 2400 bytes of rows, and 30 bytes do not even hold the 40-byte header.
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER*, std::vector<BYTE>*);
    } cases[] = {
        {"header larger than the block", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biSize = 0x10000; }},
        {"a million pixels wide", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biWidth = 1000000; }},
        {"rows past the block", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biHeight = 300; }},
        {"thousand colours", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biClrUsed = 1000; }},
        {"no width", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biWidth = 0; }},
        {"odd depth", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biBitCount = 7; }},
        {"compressed", [](BITMAPINFOHEADER* h, std::vector<BYTE>*) { h->biCompression = BI_RLE8; }},
        {"cut short", [](BITMAPINFOHEADER*, std::vector<BYTE>* v) { v->resize(30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damage from adding up.
        std::vector<BYTE> v = good;
        c.spoil(header(v), &v);
        ASSERT_TRUE(other.put(CF_DIB, v.data(), v.size()));
        EXPECT_EQ(0, jObjClipPasteByType(b, DCLIP_BITMAP));
        EXPECT_EQ(before, testDump(b));
    }
    // Object data of the library's format that is no document, or one cut short.
    UINT own = RegisterClipboardFormatA("Kavira Draw Objects");
    const char junk[] = "KVDGX but not really";
    ASSERT_TRUE(other.put(own, junk, sizeof junk));
    EXPECT_EQ(0, jObjClipPasteByType(b, DCLIP_OBJECTS));
    testRect(a, 0, 0, 5, 5, 0);
    jObjUpFlg(a, -1, DFLG_SELECTED);
    ASSERT_EQ(1, jObjClipCopy(a));
    {
        OpenClipboard(other.hwnd);
        HANDLE h = GetClipboardData(own);
        // Leaves off the last 20 bytes of the block. The two GlobalLock calls give the same
        // address but count twice, hence the two unlocks. The copy is needed because put empties
        // the clipboard, which frees h.
        std::vector<BYTE> data(static_cast<BYTE*>(GlobalLock(h)), static_cast<BYTE*>(GlobalLock(h)) + GlobalSize(h) - 20);
        GlobalUnlock(h);
        GlobalUnlock(h);
        CloseClipboard();
        ASSERT_TRUE(other.put(own, data.data(), data.size()));
    }
    EXPECT_EQ(0, jObjClipPasteByType(b, DCLIP_OBJECTS));
    EXPECT_EQ(before, testDump(b));
    // A type the clipboard does not hold.
    EXPECT_EQ(0, jObjClipPasteByType(b, DCLIP_TEXT));
    EXPECT_EQ(before, testDump(b));
}

TEST_F(Clipboard, TextOfOtherProgramsBecomesOneTextObject)
{
    Other other;
    // A lone \n is to become \r\n and the line end after the last line is to be dropped. sizeof
    // counts bytes and includes the ending zero that the format requires.
    const wchar_t wide[] = L"\x770B\x677F\nSecond line\r\n";  // 看板
    ASSERT_TRUE(other.put(CF_UNICODETEXT, wide, sizeof wide));
    EXPECT_TRUE(jObjClipAvailable() & DCLIP_TEXT);
    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_TEXT));
    std::vector<int> got = ids(b);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(DOBJ_TEXT, jObjGetType(b, got[0]));
    // The text arrives in the ANSI code page. Where that is not Japanese, each of the two kanji is
    // expected as one question mark.
    if (GetACP() == 932)
        EXPECT_EQ("看板\r\nSecond line", textOf(b, got[0]));
    else
        EXPECT_EQ("??\r\nSecond line", textOf(b, got[0]));

    // A lone \r counts as a line end too and becomes \r\n.
    const char ansi[] = "plain\rtext";
    ASSERT_TRUE(other.put(CF_TEXT, ansi, sizeof ansi));
    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_TEXT));
    got = ids(b);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("plain\r\ntext", textOf(b, got[1]));
}

TEST_F(Clipboard, MetafilesComeInAsTheirPicture)
{
    Other other;
    RECT frame = {0, 0, 2000, 1000};  // 20 x 10 mm in 0.01 mm
    HDC ref = GetDC(nullptr);
    // Without a file name the metafile is kept in memory; ref only supplies the device resolution
    // and can be released straight away.
    HDC mf = CreateEnhMetaFileA(ref, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, ref);
    ASSERT_NE(nullptr, mf);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // In device units and far larger than the frame, so red covers the whole picture. The size
    // expected below comes from the frame, not from this fill.
    RECT all = {0, 0, 4000, 4000};
    FillRect(mf, &all, red);
    DeleteObject(red);
    HENHMETAFILE emf = CloseEnhMetaFile(mf);
    ASSERT_TRUE(other.putHandle(CF_ENHMETAFILE, emf));
    EXPECT_TRUE(jObjClipAvailable() & DCLIP_METAFILE);
    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_METAFILE));
    std::vector<int> got = ids(b);
    ASSERT_EQ(1u, got.size());
    auto* p = static_cast<BmpPlace*>(jObjGetPos(b, got[0]));
    EXPECT_NEAR(20.0, p->pt[2].x - p->pt[1].x, 0.01);
    EXPECT_NEAR(10.0, p->pt[1].y - p->pt[0].y, 0.01);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(p->hBmp, &d));
    int r, g, bl, al;
    jDIBitsGetColor(&d, d.nWidth / 2, d.nHeight / 2, &r, &g, &bl, &al);
    EXPECT_EQ(RGB(255, 0, 0), RGB(r, g, bl));
}

TEST_F(Clipboard, PasteFollowsThePasteOrderAndEmptyClearsIt)
{
    const int order[3] = {DCLIP_OBJECTS, DCLIP_METAFILE, DCLIP_BITMAP};
    ASSERT_EQ(1, jObjClipSetPasteType(order, 3));
    testRect(a, 0, 0, 5, 5, 0);
    jObjUpFlg(a, -1, DFLG_SELECTED);
    ASSERT_EQ(1, jObjClipCopy(a));
    // Unlike jObjClipPasteByType, this returns the type it pasted, or 0 when there was nothing to
    // paste.
    EXPECT_EQ(DCLIP_OBJECTS, jObjClipPaste(b));
    ASSERT_EQ(1, jObjClipEmpty());
    EXPECT_EQ(0, jObjClipAvailable());
    EXPECT_EQ(0u, jObjClipGetSize(7));
    EXPECT_EQ(0, jObjClipPaste(b));
    const int bad[1] = {3};
    EXPECT_EQ(0, jObjClipSetPasteType(bad, 1));
}

TEST_F(Clipboard, CopyAlsoGivesOtherProgramsAPicture)
{
    int rect = testRect(a, 10, 10, 30, 20, RGB(255, 0, 0));  // 20 x 10 mm
    jObjDownFlg(a, -1, DFLG_NEW);
    jObjUpFlg(a, rect, DFLG_SELECTED);
    ASSERT_EQ(1, jObjClipCopy(a));
    EXPECT_EQ(DCLIP_OBJECTS | DCLIP_BITMAP, jObjClipAvailable() & (DCLIP_OBJECTS | DCLIP_BITMAP));
    // Pasted back as a bitmap it is the rectangle's size and colour.
    ASSERT_EQ(1, jObjClipPasteByType(b, DCLIP_BITMAP));
    std::vector<int> got = ids(b);
    ASSERT_EQ(1u, got.size());
    auto* p = static_cast<BmpPlace*>(jObjGetPos(b, got[0]));
    // A bitmap has whole pixels, and one pixel at 150 dpi is 0.17 mm, hence the wider tolerance
    // than for the metafile.
    EXPECT_NEAR(20.0, p->pt[2].x - p->pt[1].x, 0.2);
    EXPECT_NEAR(10.0, p->pt[1].y - p->pt[0].y, 0.2);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(p->hBmp, &d));
    // 20 mm / 25.4 * 150 = 118.1 pixels; one more or less is allowed for rounding.
    EXPECT_NEAR(118, d.nWidth, 1);  // 150 dpi
    int r, g, bl, al;
    jDIBitsGetColor(&d, d.nWidth / 2, d.nHeight / 2, &r, &g, &bl, &al);
    EXPECT_EQ(RGB(255, 0, 0), RGB(r, g, bl));
}
