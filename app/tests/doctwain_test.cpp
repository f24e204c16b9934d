// Import from a TWAIN source at the scan's physical size, and the capture of a bitmap.
#include "docextras.h"

namespace {

using namespace docextras;

// ---- TWAIN import and bitmap capture ----------------------------------------------------------

TEST(TwainScanSize, PhysicalSizeFromTheResolution)
{
    // 11811 pixels a metre is 300 dpi: 2480 * 1000 / 11811 gives 209.97 mm and 3508 * 1000 / 11811
    // gives 297.01 mm. The last row must give the same positive size, so the signs are dropped
    // from the pixels and the resolution alike.
    struct Case {
        long w, h, rx, ry;
        float mmW, mmH;
    } cases[] = {
        {2480, 3508, 11811, 11811, 209.97f, 297.01f},    // 300 dpi A4
        {100, 50, 0, 0, 100.0f, 50.0f},                  // no resolution: a millimetre a pixel
        {100, 50, 11811, 0, 100.0f, 50.0f},              // half a resolution is none
        {2480, -3508, -11811, -11811, 209.97f, 297.01f}, // top-down and negative values
    };
    for (const Case& c : cases) {
        float w = 0, h = 0;
        twainScanSize(c.w, c.h, c.rx, c.ry, &w, &h);
        EXPECT_NEAR(c.mmW, w, 0.005f) << c.w << "x" << c.h;
        EXPECT_NEAR(c.mmH, h, 0.005f) << c.w << "x" << c.h;
    }
}

// A packed DIB of w x h pixels, 24 bits; rows given top first; stored top-down when asked.
HGLOBAL packedDib(int w, int h, long ppm, bool topDown, const std::function<Rgba(int, int)>& pixel)
{
    // Rows of a DIB start on 4-byte boundaries: w = 3 takes 9 bytes and gets a stride of 12, while
    // w = 2480 takes 7440 and needs no padding.
    int stride = (w * 3 + 3) & ~3;
    // The zero fill matters: it leaves biCompression at BI_RGB and biClrUsed at 0, and makes the
    // picture black when no pixel function is given.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
    auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    bi->biSize = sizeof *bi;
    bi->biWidth = w;
    // A negative height is how a DIB header marks rows stored top-down.
    bi->biHeight = topDown ? -h : h;
    bi->biPlanes = 1;
    bi->biBitCount = 24;
    bi->biXPelsPerMeter = bi->biYPelsPerMeter = ppm;
    // At 24 bits without a colour table the pixels follow the header directly.
    BYTE* bits = reinterpret_cast<BYTE*>(bi + 1);
    if (pixel)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = pixel(x, y);
                // Bottom-up storage puts the picture's top row last: with h = 2, y = 0 lands in
                // stored row 1.
                BYTE* p = bits + static_cast<size_t>(topDown ? y : h - 1 - y) * stride + x * 3;
                // A 24-bit DIB holds blue, green, red, whereas Rgba starts with red.
                p[0] = static_cast<BYTE>(c[2]);
                p[1] = static_cast<BYTE>(c[1]);
                p[2] = static_cast<BYTE>(c[0]);
            }
    GlobalUnlock(mem);
    return mem;
}

// The stand-in source of the tests: hands over what the test put in, once.
struct TestScanner {
    // Left empty, or returning NULL, it acts as a scan the user cancelled.
    std::function<HGLOBAL()> next;
    int calls = 0;
};
HGLOBAL __cdecl testAcquire(HWND, void* user)
{
    auto* t = static_cast<TestScanner*>(user);
    ++t->calls;
    return t->next ? t->next() : NULL;
}

// Registration lasts as long as the scope, even when a failed ASSERT leaves the test early.
// Declare the scanner before the scope, so that it outlives the registration that points to it.
struct SourceScope {
    SourceScope(TestScanner* t) { jTwainRegisterSource("Kavira test scanner", testAcquire, t); }
    ~SourceScope() { jTwainUnregisterAll(); }
};

// Runs the import command and answers at most one message box with OK. An empty result means that
// no box came up during the wait.
std::vector<std::wstring> twainCommand(HWND frame)
{
    std::vector<std::wstring> boxes;
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame, WM_COMMAND, IDM_FILE_TWAIN, 0)); },
               [&] {
                   if (HWND box = kvWaitDialog(0xFFFF, 1500))
                       boxes.push_back(kvAnswerBox(box, IDOK).text);
               });
    pump();
    return boxes;
}

TEST_F(DocExtrasTest, TwainWithoutASourceSaysThereIsNone)
{
    jTwainUnregisterAll();
    std::string label = undoLabel();
    std::vector<std::wstring> boxes = twainCommand(frame_);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"このｺﾝﾋﾟｭｰﾀにはTWAINｿｰｽがありません", boxes[0]);
    EXPECT_TRUE(topLevelIds(jDocGetGdb(doc_)).empty());
    EXPECT_EQ(label, undoLabel());
}

TEST_F(DocExtrasTest, TwainScanComesInAtItsPhysicalSizeSelected)
{
    TestScanner scanner;
    SourceScope source(&scanner);
    HGDB gdb = jDocGetGdb(doc_);
    scanner.next = [] { return packedDib(2480, 3508, 11811, false, nullptr); };
    EXPECT_TRUE(twainCommand(frame_).empty());
    EXPECT_EQ(1, scanner.calls);
    std::vector<int> ids = topLevelIds(gdb);
    ASSERT_EQ(1u, ids.size());
    MinMax f;
    ASSERT_TRUE(jObjGetFrame(gdb, ids[0], &f));
    EXPECT_NEAR(209.97f, f.x1 - f.x0, 0.01f);
    EXPECT_NEAR(297.01f, f.y1 - f.y0, 0.01f);
    EXPECT_EQ(ids[0], jObjBOXGetId(jSelGetFirstBox(gdb)));
    EXPECT_EQ("Twainｲﾝﾎﾟｰﾄ", undoLabel());
    // One undo has to take the whole import back.
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    EXPECT_TRUE(topLevelIds(gdb).empty());

    // Cancelled at the source: nothing changed, nothing said, no step.
    std::string label = undoLabel();
    // The cast gives the lambda a pointer return type; a bare NULL would be deduced as an integer,
    // which does not convert to HGLOBAL.
    scanner.next = [] { return static_cast<HGLOBAL>(NULL); };
    EXPECT_TRUE(twainCommand(frame_).empty());
    EXPECT_TRUE(topLevelIds(gdb).empty());
    EXPECT_EQ(label, undoLabel());

    // A DIB the library cannot read is reported.
    scanner.next = [] {
        HGLOBAL m = packedDib(4, 4, 0, false, nullptr);
        // 7 is no bit depth a DIB can have; the rest of the header stays well formed.
        static_cast<BITMAPINFOHEADER*>(GlobalLock(m))->biBitCount = 7;
        GlobalUnlock(m);
        return m;
    };
    std::vector<std::wstring> boxes = twainCommand(frame_);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"TWAINｿｰｽからの「画像生成」に失敗しました", boxes[0]);
    EXPECT_TRUE(topLevelIds(gdb).empty());
}

// Bottom-up and top-down scans of one picture give the same image, the right way up.
TEST_F(DocExtrasTest, TwainTopDownAndBottomUpScansAgree)
{
    TestScanner scanner;
    SourceScope source(&scanner);
    HGDB gdb = jDocGetGdb(doc_);
    // Red changes with x and green with y, so all six pixels differ and a flipped or mirrored
    // image fails.
    auto picture = [](int x, int y) { return Rgba{x * 60, y * 80, 200, 255}; };
    for (bool topDown : {false, true}) {
        // Removes the first pass's image, so that onlyImagePixels finds just the new one.
        jEditDelete(gdb, -1);
        scanner.next = [&] { return packedDib(3, 2, 0, topDown, picture); };
        EXPECT_TRUE(twainCommand(frame_).empty());
        std::vector<Rgba> px = onlyImagePixels(gdb);
        ASSERT_EQ(6u, px.size()) << topDown;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(picture(x, y), px[y * 3 + x]) << (topDown ? "top-down " : "bottom-up ") << x << "," << y;
    }
}

// A bitmap whose rows are padded (3 pixels: 9 bytes of 12) is copied pixel for pixel.
TEST(CaptureToDbmp, CopiesTheBitmapRowByRow)
{
    EXPECT_EQ(nullptr, jCaptureToDbmp(NULL));
    HDC screen = GetDC(NULL);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // another one.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 5);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(dc, x, y, RGB(x * 100, y * 50, 7));
    // GDI reads a bitmap's bits reliably only while it is selected into no DC, so it comes out
    // before the capture.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    HDBMP copy = jCaptureToDbmp(bmp);
    ASSERT_NE(nullptr, copy);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(copy, &d));
    EXPECT_EQ(3, d.nWidth);
    EXPECT_EQ(5, d.nHeight);
    EXPECT_EQ(24, d.nBits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            Rgba c = {};
            ASSERT_TRUE(jDIBitsGetColor(&d, x, y, &c[0], &c[1], &c[2], &c[3]));
            EXPECT_EQ((Rgba{x * 100, y * 50, 7, 255}), c) << x << "," << y;
        }
    jDBmpDelete(copy);
    DeleteObject(bmp);
}

}  // namespace
